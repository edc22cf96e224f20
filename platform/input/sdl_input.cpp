/*
 * Turns SDL window, touch, keyboard and controller events into the engine's raw input events. Each
 * SDL event goes through translate, which returns zero or one raw event and updates the state kept
 * between calls: the pressed flag, the last pointer position, the finger that owns the pointer,
 * and the open controller with its stick and d-pad. That state lets mouse and touch share one
 * pointer and drops repeated presses or releases. Positions need setSizes to have been given the
 * current window and drawable sizes.
 */
#include "platform/input/sdl_input.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <SDL.h>

namespace hr::present {

using input::RawEvent;

// Maps a raw axis to -1..1 with a dead zone, rescaled so the output starts from 0 at its edge
// instead of jumping to 0.2. For example 16384 is about 0.5, and (0.5 - 0.2) / 0.8 gives 0.375.
float stickAxis(std::int16_t raw)
{
    constexpr float dead = 0.2f;
    // -32768 / 32767 falls just below -1, hence the clamp.
    float v = std::max(-1.0f, float(raw) / 32767.0f);
    const float m = std::abs(v);
    v = m < dead ? 0.0f : std::copysign((m - dead) / (1.0f - dead), v);
    // Steps of 1/1024 make tiny jitter land on the same value, so the axis case in translate sees
    // no change and sends nothing.
    return std::round(v * 1024.0f) / 1024.0f;
}

SdlInput::SdlInput()
{
    // Takes a device index but returns the instance id, which is what later button, axis and
    // removal events carry. An empty result means it is no game controller or could not be opened.
    opener_ = [this](int index) -> std::optional<std::int32_t> {
        if (!SDL_IsGameController(index))
            return std::nullopt;
        SDL_GameController* c = SDL_GameControllerOpen(index);
        if (!c)
            return std::nullopt;
        controllerHandle_ = c;
        return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    };
}

SdlInput::~SdlInput()
{
    // Removal nulls the handle after closing it, so a controller already unplugged is not closed
    // twice here.
    if (controllerHandle_)
        SDL_GameControllerClose(static_cast<SDL_GameController*>(controllerHandle_));
}

void SdlInput::setSizes(glm::ivec2 window, glm::ivec2 drawable)
{
    // At least 1 in each direction, because fromWindow divides by the window size.
    window_ = glm::max(window, glm::ivec2(1));
    drawable_ = glm::max(drawable, glm::ivec2(1));
}

glm::vec2 SdlInput::fromWindow(float x, float y) const
{
    // Whole drawable pixels, so a recorded position replays exactly.
    const glm::vec2 ratio = glm::vec2(drawable_) / glm::vec2(window_);
    // With a window 100 high and a drawable 200 high, y = 25 becomes 50 from the top, and so 150
    // from the bottom.
    const float px = std::round(x * ratio.x), py = std::round(y * ratio.y);
    return {px, float(drawable_.y) - py};
}

glm::vec2 SdlInput::fromTouch(float x, float y) const
{
    // Touch coordinates are fractions of the window, so they scale by the drawable size directly;
    // the clamp holds them inside it.
    const float px = std::round(std::clamp(x, 0.0f, 1.0f) * float(drawable_.x));
    const float py = std::round(std::clamp(y, 0.0f, 1.0f) * float(drawable_.y));
    return {px, float(drawable_.y) - py};
}

std::string SdlInput::keyName(std::int32_t keycode)
{
    std::string name = SDL_GetKeyName(SDL_Keycode(keycode));
    for (char& c : name)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

RawEvent SdlInput::stickEvent() const
{
    // Up is positive, as on the screen whose origin is the bottom-left; the d-pad adds full steps.
    glm::vec2 v = axes_ + glm::vec2(dpad_);
    // Stick and d-pad pushed the same way would exceed full deflection: 0.5 + 1 is held to 1.
    v = glm::clamp(v, glm::vec2(-1.0f), glm::vec2(1.0f));
    RawEvent e{RawEvent::stick, v};
    return e;
}

// Ends a held press at the last known position. Forgetting the finger as well means its later
// motion and lift are ignored until a new finger goes down.
std::vector<RawEvent> SdlInput::release()
{
    std::vector<RawEvent> out;
    if (pointerDown_)
        out.push_back({RawEvent::pointerUp, last_});
    pointerDown_ = false;
    finger_.reset();
    return out;
}

std::vector<RawEvent> SdlInput::translate(const SDL_Event& e)
{
    std::vector<RawEvent> out;
    // Pointer events all pass through here, so last_ and pointerDown_ stay in step with what was
    // sent; release relies on both.
    auto pointer = [&](RawEvent::Kind k, glm::vec2 p) {
        last_ = p;
        if (k == RawEvent::pointerDown)
            pointerDown_ = true;
        else if (k == RawEvent::pointerUp)
            pointerDown_ = false;
        out.push_back({k, p});
    };
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Touches also arrive as mouse events; the finger events below carry them.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || finger_)
            break;
        // Only a change of state is passed on: a second down, or an up after release has already
        // ended the press, sends nothing.
        if ((e.type == SDL_MOUSEBUTTONDOWN) != pointerDown_)
            pointer(e.type == SDL_MOUSEBUTTONDOWN ? RawEvent::pointerDown : RawEvent::pointerUp,
                    fromWindow(float(e.button.x), float(e.button.y)));
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || finger_)
            break;
        pointer(RawEvent::pointerMove, fromWindow(float(e.motion.x), float(e.motion.y)));
        break;
    case SDL_FINGERDOWN:
        // The first finger down is the pointer until it lifts; others are ignored.
        if (finger_ || pointerDown_)
            break;
        finger_ = std::int64_t(e.tfinger.fingerId);
        pointer(RawEvent::pointerDown, fromTouch(e.tfinger.x, e.tfinger.y));
        break;
    case SDL_FINGERMOTION:
        if (finger_ && *finger_ == std::int64_t(e.tfinger.fingerId))
            pointer(RawEvent::pointerMove, fromTouch(e.tfinger.x, e.tfinger.y));
        break;
    case SDL_FINGERUP:
        if (finger_ && *finger_ == std::int64_t(e.tfinger.fingerId)) {
            finger_.reset();
            pointer(RawEvent::pointerUp, fromTouch(e.tfinger.x, e.tfinger.y));
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Auto-repeat of a held key is dropped, leaving one down per press; keys SDL has no name
        // for are dropped below.
        if (e.key.repeat)
            break;
        std::string name = keyName(e.key.keysym.sym);
        if (name.empty())
            break;
        RawEvent k{e.type == SDL_KEYDOWN ? RawEvent::keyDown : RawEvent::keyUp};
        k.key = std::move(name);
        out.push_back(k);
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
        // One controller at a time: others are ignored while one is open. If opening fails,
        // controller_ stays empty and the next device added gets its turn.
        if (!controller_)
            if ((controller_ = opener_(e.cdevice.which)))
                out.push_back({RawEvent::padConnected});
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (controller_ && *controller_ == e.cdevice.which) {
            controller_.reset();
            if (controllerHandle_)
                SDL_GameControllerClose(static_cast<SDL_GameController*>(controllerHandle_));
            controllerHandle_ = nullptr;
            // The stick state is cleared so that the next controller does not start with the old
            // one's deflection.
            axes_ = glm::vec2(0.0f);
            dpad_ = glm::ivec2(0);
            out.push_back({RawEvent::padDisconnected});
        }
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        if (!controller_ || *controller_ != e.cbutton.which)
            break;
        const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A:
            out.push_back({down ? RawEvent::padDown : RawEvent::padUp});
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            // A release clears the axis only if it still points this way. Left down, right down,
            // left up goes -1, 1, 1: the later press wins.
            dpad_.x = down ? -1 : (dpad_.x < 0 ? 0 : dpad_.x);
            out.push_back(stickEvent());
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            dpad_.x = down ? 1 : (dpad_.x > 0 ? 0 : dpad_.x);
            out.push_back(stickEvent());
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            dpad_.y = down ? 1 : (dpad_.y > 0 ? 0 : dpad_.y);
            out.push_back(stickEvent());
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            dpad_.y = down ? -1 : (dpad_.y < 0 ? 0 : dpad_.y);
            out.push_back(stickEvent());
            break;
        default:
            break;
        }
        break;
    }
    case SDL_CONTROLLERAXISMOTION: {
        if (!controller_ || *controller_ != e.caxis.which)
            break;
        // Compared after the dead zone and rounding, so movement within the dead zone sends no
        // events. The right stick and triggers leave through the else branch.
        const glm::vec2 before = axes_;
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
            axes_.x = stickAxis(e.caxis.value);
        else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
            axes_.y = -stickAxis(e.caxis.value); // SDL's y grows downwards
        else
            break;
        if (axes_ != before)
            out.push_back(stickEvent());
        break;
    }
    default:
        break;
    }
    return out;
}

} // namespace hr::present
