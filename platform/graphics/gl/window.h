// The game's window and its GL context (SDL2). Asks for GL 3.3 core with 4x multisampling and
// an sRGB framebuffer, and steps down gracefully (fewer samples, no sRGB, then GLES 3.0) when
// the machine cannot give them. Works on SDL's offscreen driver.
#pragma once
#include "platform/graphics/bitmap.h"

#include <glm/glm.hpp>

#include <functional>
#include <string>

union SDL_Event;
struct SDL_Window;

namespace hr::gfx {

struct WindowOptions {
    std::string title;
    Bitmap icon;                    // empty: the system's
    int width = 1280, height = 720; // screen coordinates; the drawable may have more pixels
    bool fullscreen = false;
    bool resizable = true;
    bool highDpi = true;
    bool vsync = true;
    int samples = 4;                // multisampling wanted; 0 for none
    bool srgb = true;
};

// What the context turned out to be.
struct ContextInfo {
    int major = 0, minor = 0;
    bool gles = false;
    int samples = 0;
    bool srgbCapable = false;
    bool vsync = false;
};

class Window {
public:
    using EventHandler = std::function<void(const SDL_Event&)>;

    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // False (with the reason in the log) when no window or context can be made at all.
    bool create(const WindowOptions& options);
    bool create(const std::string& title, int width, int height, bool fullscreen = false, bool resizable = true,
                bool highDpi = true);
    void destroy();
    bool isOpen() const { return window_ != nullptr; }

    // Pixels of the framebuffer (what the renderer and screenshots use).
    glm::ivec2 drawableSize() const;
    // Window size in screen coordinates (differs from the drawable on high-DPI screens).
    glm::ivec2 windowSize() const;
    void swap();
    // Makes this window's context the current one (when several windows exist).
    void makeCurrent();

    // Takes every pending event, notes quit, focus and size changes, then passes each raw event on.
    void pumpEvents(const EventHandler& handler = {});
    bool closeRequested() const { return closeRequested_; }
    bool focused() const { return focused_; }

    const ContextInfo& context() const { return context_; }
    SDL_Window* sdlWindow() const { return window_; }
    void* glContext() const { return context_handle_; }

private:
    bool tryCreate(const WindowOptions& options, bool gles, int samples, bool srgb);

    SDL_Window* window_ = nullptr;
    void* context_handle_ = nullptr;
    ContextInfo context_;
    bool closeRequested_ = false;
    bool focused_ = true;
    bool ownsVideo_ = false;
};

// Rumbles every open game controller; true when at least one did (false with no device).
bool vibrate(float strength = 0.6f, int milliseconds = 120);

// Keeps every library loaded now (the graphics driver's, once a context exists) to the end of
// the process in sanitizer builds, so that leak reports can name the driver; nothing elsewhere.
void keepDriverLibrariesLoaded();

// A message in a small window of its own, waiting until the player closes it (for what stops
// the game before its window opens); false where no window can be shown.
bool showMessage(const std::string& title, const std::string& text);

// Diagonal dots per inch of a display, or 0 where the system does not know.
float screenDpi(int display = 0);

// Whether a window would show on a screen: false when SDL can only reach its offscreen or dummy
// driver by itself. A driver asked for by name (SDL_VIDEODRIVER) counts as the caller's choice.
bool displayAvailable();

} // namespace hr::gfx
