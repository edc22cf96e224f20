#include "platform/app/web_page.h"

#include <SDL.h>
#include <emscripten.h>

#include <cmath>
#include <string>
#include <utility>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/graphics/screen.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui_query.h"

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

// What the page's checks (tools/web/browser) may ask the running game; nothing here changes it.
extern "C" {

// The scene being played ("" before the first).
EMSCRIPTEN_KEEPALIVE const char* hitroom_scene()
{
    static std::string name;
    name = hr::World::current().sceneName();
    return name.c_str();
}

// "X Y": the centre of the interface element at PATH in canvas pixels from the top-left, or ""
// when there is no such element or it is hidden.
EMSCRIPTEN_KEEPALIVE const char* hitroom_element_center(const char* path)
{
    static std::string text;
    text.clear();
    hr::GameObject* o = hr::World::current().findPath(path).get();
    if (o && o->activeInHierarchy()) {
        const glm::vec2 c = hr::ui::elementCenter(*o);
        text = std::to_string(std::lround(c.x)) + " " + std::to_string(std::lround(double(hr::screen::height()) - c.y));
    }
    return text.c_str();
}

// A value of the saved progress as the game holds it, or fallback when the key is absent.
EMSCRIPTEN_KEEPALIVE int hitroom_saved_value(const char* key, int fallback)
{
    return hr::Prefs::hasKey(key) ? hr::Prefs::getInt(key) : fallback;
}

} // extern "C"
