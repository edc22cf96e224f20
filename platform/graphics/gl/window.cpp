/*
 * Opens a window together with a GL context by working down a list of configurations until one
 * yields both, then records in context_ what the driver really gave. create closes whatever was
 * open, starts SDL's video if it is not yet running and notes that in ownsVideo_, so that destroy
 * shuts down only what this window started. pumpEvents turns SDL's events into the close and focus
 * flags before passing them on. The free functions after the class work without a Window and ask
 * SDL directly.
 */
#include "platform/graphics/gl/window.h"

#include "platform/core/log.h"
#include "platform/graphics/gl/gl.h"

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

namespace hr::gfx {
namespace {

// Starts SDL's video with standard error sent nowhere: the display libraries it tries on the way
// print their own complaints there (Wayland's "XDG_RUNTIME_DIR is invalid or not set"), ahead of
// what the game says about it. SDL's own reasons stay in SDL_GetError.
int startVideoQuietly()
{
    // Text still buffered must reach the real standard error before descriptor 2 is pointed
    // elsewhere.
    std::fflush(stderr);
    const int saved = ::dup(2);
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Redirect only when the old descriptor could be saved; otherwise there would be no way to put
    // it back.
    if (saved >= 0 && nowhere >= 0)
        ::dup2(nowhere, 2);
    const int rc = SDL_InitSubSystem(SDL_INIT_VIDEO);
    // Flushed while descriptor 2 still leads nowhere, so that complaints buffered during the start
    // are dropped and do not appear after the restore.
    std::fflush(stderr);
    if (saved >= 0 && nowhere >= 0)
        ::dup2(saved, 2);
    if (nowhere >= 0)
        ::close(nowhere);
    if (saved >= 0)
        ::close(saved);
    return rc;
}

} // namespace


// The leak checker runs after exit, when the graphics driver's libraries (opened with the
// context) have been closed again: their allocations then show as "unknown module" and no
// suppression can name them. In sanitizer builds they stay loaded to the end.
void keepDriverLibrariesLoaded()
{
#if defined(__SANITIZE_ADDRESS__)
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            // The main program is listed with an empty name and is skipped. RTLD_NOLOAD loads
            // nothing new, it only finds what is already there, and RTLD_NODELETE then pins it for
            // the rest of the process.
            if (info->dlpi_name && info->dlpi_name[0] != '\0')
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            // Zero tells dl_iterate_phdr to go on to the next library.
            return 0;
        },
        nullptr);
#endif
}

Window::~Window() { destroy(); }

bool Window::create(const std::string& title, int width, int height, bool fullscreen, bool resizable, bool highDpi)
{
    WindowOptions o;
    o.title = title;
    o.width = width;
    o.height = height;
    o.fullscreen = fullscreen;
    o.resizable = resizable;
    o.highDpi = highDpi;
    return create(o);
}

// One attempt at a window and context. The members are set only once both exist; a failed attempt
// destroys its own window and leaves them alone, so create can simply try the next.
bool Window::tryCreate(const WindowOptions& o, bool gles, int samples, bool srgb)
{
    // SDL keeps these attributes globally, so the values of the previous attempt are cleared
    // first. They must all be set before the window is created.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    SDL_GL_SetAttribute(SDL_GL_FRAMEBUFFER_SRGB_CAPABLE, srgb ? 1 : 0);

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (o.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (o.resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    if (o.highDpi)
        flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    // Pixel formats are chosen with the window on some systems, so each attempt gets a new one.
    SDL_Window* w = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!w)
        return false;
    SDL_GLContext ctx = SDL_GL_CreateContext(w);
    if (!ctx) {
        SDL_DestroyWindow(w);
        return false;
    }
    // Has to follow the context's creation, since that is what brings in the driver's libraries.
    keepDriverLibrariesLoaded();
    window_ = w;
    context_handle_ = ctx;
    // Attributes are only requests, so the version, samples and sRGB are read back. Clearing the
    // struct also drops the vsync result of an earlier window.
    context_ = {};
    context_.gles = gles;
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &context_.major);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &context_.minor);
    GLint realSamples = 0;
    // Works only because SDL_GL_CreateContext has just made the new context current.
    glGetIntegerv(GL_SAMPLES, &realSamples);
    context_.samples = realSamples;
    int srgbCapable = 0;
    SDL_GL_GetAttribute(SDL_GL_FRAMEBUFFER_SRGB_CAPABLE, &srgbCapable);
    context_.srgbCapable = srgbCapable != 0;
    return true;
}

bool Window::create(const WindowOptions& o)
{
    // Comes before the video check: it may shut video down, which must then be started again
    // below.
    destroy();
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (startVideoQuietly() != 0) {
            log::error(std::string("window: cannot start video: ") + SDL_GetError());
            return false;
        }
        ownsVideo_ = true;
    }
    struct Attempt {
        bool gles;
        int samples;
        bool srgb;
    };
#ifdef __EMSCRIPTEN__
    // A browser offers WebGL 2, which is GLES 3.0; its page is never sRGB.
    const Attempt attempts[] = {{true, o.samples, false}, {true, 0, false}};
#else
    // The order is the preference. With 4 samples and sRGB wanted, it tries core 4 with sRGB, core
    // 0 with sRGB, core 4 without, core 0 without, then GLES 4 with sRGB and GLES 0 without; so
    // sRGB is kept in preference to multisampling.
    const Attempt attempts[] = {
        {false, o.samples, o.srgb}, {false, 0, o.srgb}, {false, o.samples, false}, {false, 0, false},
        {true, o.samples, o.srgb},  {true, 0, false},
    };
#endif
    bool made = false;
    for (const Attempt& a : attempts)
        if ((made = tryCreate(o, a.gles, a.samples, a.srgb)))
            break;
    if (!made) {
        // The text describes the last attempt, and is read before destroy makes further SDL calls
        // that could replace it.
        log::error(std::string("window: no GL context: ") + SDL_GetError());
        destroy();
        return false;
    }
    // Adaptive vsync first (no stutter when a frame is late), then plain vsync.
    if (o.vsync)
        context_.vsync = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    else
        SDL_GL_SetSwapInterval(0);

    Image icon = makeWindowIcon(64);
    // The surface borrows the picture's pixels without copying them, so icon must outlive it. The
    // pitch is four bytes per pixel, 256 for a row of 64.
    if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(icon.data(), icon.width(), icon.height(), 32,
                                                            icon.width() * 4, SDL_PIXELFORMAT_RGBA32)) {
        SDL_SetWindowIcon(window_, s);
        SDL_FreeSurface(s);
    }
    // A Window can be opened again after a close request, so the old answer must not carry over.
    closeRequested_ = false;
    focused_ = true;
    return true;
}

// Undoes create in reverse: context, window, then video if this window started it. Handles and
// flag are reset, so a second call, such as the destructor's after an explicit destroy, does
// nothing.
void Window::destroy()
{
    if (context_handle_)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_handle_));
    if (window_)
        SDL_DestroyWindow(window_);
    context_handle_ = nullptr;
    window_ = nullptr;
    if (ownsVideo_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        ownsVideo_ = false;
    }
}

// Gives 0 by 0 while no window is open, so callers dividing by the height must check first.
glm::ivec2 Window::drawableSize() const
{
    glm::ivec2 s{0, 0};
    if (window_)
        SDL_GL_GetDrawableSize(window_, &s.x, &s.y);
    return s;
}

glm::ivec2 Window::windowSize() const
{
    glm::ivec2 s{0, 0};
    if (window_)
        SDL_GetWindowSize(window_, &s.x, &s.y);
    return s;
}

void Window::swap()
{
    if (window_)
        SDL_GL_SwapWindow(window_);
}

void Window::makeCurrent()
{
    if (window_)
        SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_handle_));
}

// Flags are updated before the handler runs, so it sees the state that includes its event.
// closeRequested_ stays set until the next successful create.
void Window::pumpEvents(const EventHandler& handler)
{
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT)
            closeRequested_ = true;
        // Other windows' events are told apart by ID. window_ is tested for each event because the
        // handler may have closed the window. The close event is needed besides SDL_QUIT, which
        // SDL sends only when the last window closes.
        if (e.type == SDL_WINDOWEVENT && window_ && e.window.windowID == SDL_GetWindowID(window_)) {
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                focused_ = true;
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                focused_ = false;
            else if (e.window.event == SDL_WINDOWEVENT_CLOSE)
                closeRequested_ = true;
        }
        if (handler)
            handler(e);
    }
}

#ifdef __EMSCRIPTEN__
// The strings arrive as addresses in the program's memory and become JavaScript strings through
// UTF8ToString. A page that defines no hook shows nothing.
EM_JS(void, hitroom_page_message, (const char* title, const char* text), {
    if (Module.hitroomShowStopped)
        Module.hitroomShowStopped(UTF8ToString(title), UTF8ToString(text));
});
#endif

bool showMessage(const std::string& title, const std::string& text)
{
#ifdef __EMSCRIPTEN__
    // The page shows it over the canvas (a browser's alert box would stop the page).
    hitroom_page_message(title.c_str(), text.c_str());
    return true;
#endif
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
}

// Starts SDL's controller subsystem on first use and leaves it running for later calls.
bool vibrate(float strength, int milliseconds)
{
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        return false;
    // Maps 0..1 onto SDL's 16-bit range: 0.6 becomes 39321. Clamping comes first, as a larger
    // value would not fit in Uint16.
    auto level = static_cast<Uint16>(SDL_clamp(strength, 0.0f, 1.0f) * 0xffff);
    bool rumbled = false;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i))
            continue;
        // Opening an already open controller only adds a reference; close to keep it balanced.
        if (SDL_GameController* c = SDL_GameControllerOpen(i)) {
            // One success is enough for true, and a controller that cannot rumble does not keep
            // the others from being tried.
            rumbled |= SDL_GameControllerRumble(c, level, level, static_cast<Uint32>(milliseconds)) == 0;
            SDL_GameControllerClose(c);
        }
    }
    return rumbled;
}

float screenDpi(int display)
{
    // Video is not started for this: before a window or other code has done so, the answer is 0.
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return 0;
    float ddpi = 0;
    if (SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) != 0)
        return 0;
    return ddpi > 0 ? ddpi : 0;
}

// Leaves video as it found it: if it was down, it is started just for the question and stopped
// again.
bool displayAvailable()
{
    // A variable that is set but empty counts as not set.
    if (const char* asked = std::getenv("SDL_VIDEODRIVER"); asked && *asked)
        return true;
    const bool wasUp = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (!wasUp && startVideoQuietly() != 0)
        return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    // Decided before video is shut down, while the driver's name still applies.
    const bool real = driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
    if (!wasUp)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return real;
}

} // namespace hr::gfx
