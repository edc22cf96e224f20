#include "platform/app/web_page.h"

#include <SDL.h>
#include <emscripten.h>

#include <utility>

namespace hr::web {
namespace {

EM_ASYNC_JS(void, hitroom_next_animation_frame, (), {
    if (!Module.hitroomFirstFrameDrawn) {
        Module.hitroomFirstFrameDrawn = true;
        if (Module.hitroomFirstFrame)
            Module.hitroomFirstFrame();
    }
    await new Promise(resolve => requestAnimationFrame(resolve));
});

EM_JS(void, hitroom_show_stopped, (const char* title, const char* text), {
    if (Module.hitroomShowStopped)
        Module.hitroomShowStopped(UTF8ToString(title), UTF8ToString(text));
});

std::function<void(bool)>& visibilityHandler()
{
    static std::function<void(bool)> handler;
    return handler;
}

// SDL turns the page's visibilitychange into these window events; a watch sees them as they
// are sent, not when the (standing) loop would poll them.
int watchVisibility(void*, SDL_Event* e)
{
    if (e->type == SDL_WINDOWEVENT && visibilityHandler()) {
        if (e->window.event == SDL_WINDOWEVENT_HIDDEN)
            visibilityHandler()(false);
        else if (e->window.event == SDL_WINDOWEVENT_SHOWN)
            visibilityHandler()(true);
    }
    return 1;
}

} // namespace

void nextFrame() { hitroom_next_animation_frame(); }

void onVisibility(std::function<void(bool visible)> handler)
{
    const bool had = static_cast<bool>(visibilityHandler());
    visibilityHandler() = std::move(handler);
    if (visibilityHandler() && !had)
        SDL_AddEventWatch(watchVisibility, nullptr);
    else if (!visibilityHandler() && had)
        SDL_DelEventWatch(watchVisibility, nullptr);
}

void showStopped(const std::string& title, const std::string& text)
{
    hitroom_show_stopped(title.c_str(), text.c_str());
}

} // namespace hr::web
