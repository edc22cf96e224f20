// Turns the window's SDL events into the engine's raw input: mouse button 0 and the first
// finger alike as the primary pointer (window pixels converted to drawable pixels with the
// origin at the bottom-left), keys by SDL's lower-case key name, and button A, the left stick
// and the d-pad of the first game controller as gamepad slot 0.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/input/input_system.h"

union SDL_Event;

namespace hr::present {

class SdlInput {
public:
    // Opens the controller at a device index and gives its instance id (SDL's by default).
    using ControllerOpener = std::function<std::optional<std::int32_t>(int deviceIndex)>;
    SdlInput();
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    void setOpener(ControllerOpener opener) { opener_ = std::move(opener); }
    // Window size in screen coordinates and the drawable size in pixels.
    void setSizes(glm::ivec2 window, glm::ivec2 drawable);

    // The raw input an event stands for (often none).
    std::vector<input::RawEvent> translate(const SDL_Event& e);
    // Events that end a press in progress (the pointer is taken away from the game by a dialog).
    std::vector<input::RawEvent> release();

    bool pointerDown() const { return pointerDown_; }
    // A controller's name for a key code, lower case ("space", "escape", "f12", "a").
    static std::string keyName(std::int32_t keycode);

private:
    glm::vec2 fromWindow(float x, float y) const;
    glm::vec2 fromTouch(float x, float y) const;
    input::RawEvent stickEvent() const;

    ControllerOpener opener_;
    glm::ivec2 window_{1280, 720}, drawable_{1280, 720};
    bool pointerDown_ = false;
    glm::vec2 last_{0.0f};
    std::optional<std::int64_t> finger_;
    std::optional<std::int32_t> controller_;
    void* controllerHandle_ = nullptr;
    glm::vec2 axes_{0.0f};
    glm::ivec2 dpad_{0};
};

// Stick deflection with a dead zone, rescaled to [-1, 1] and rounded to 1/1024 so it is
// written and read back exactly in a recording.
float stickAxis(std::int16_t raw);

} // namespace hr::present
