// Input as behaviours read it: the primary pointer (mouse button 0 and touch alike), keys by
// name, the virtual cursor and the gamepad library. Updated once per frame in the input phase.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

namespace hr {

namespace input {
bool pointerWentDown(); // this frame
bool pointerWentUp();   // this frame
bool pointerIsDown();
glm::vec2 pointerPosition(); // screen pixels, origin bottom-left
// Keys by SDL's lower-case name ("space", "escape", "return", "a").
bool keyWentDown(std::string_view name);
bool keyWentUp(std::string_view name);
bool keyIsDown(std::string_view name);
} // namespace input

// The on-screen cursor whose position the placement control uses.
class VirtualCursor {
public:
    glm::vec2 position() const { return position_; }
    void setPosition(const glm::vec2& p);
    static VirtualCursor& current();

private:
    glm::vec2 position_{640.0f, 360.0f};
};

// One slot of the gamepad library; an absent gamepad reports nothing.
class GamepadSlot {
public:
    bool connected() const { return connected_; }
    bool aJustPressed() const { return connected_ && aDown_ && !aWasDown_; }
    bool aJustReleased() const { return connected_ && !aDown_ && aWasDown_; }
    // Held longer than the long-press duration, in real time.
    bool aLongPress() const { return connected_ && aDown_ && heldFor_ > longPressDuration; }
    glm::vec2 stick() const { return connected_ ? stick_ : glm::vec2(0.0f); }
    float longPressDuration = 0.3f;

    // Input layer side.
    void update(bool connected, bool aDown, const glm::vec2& stick, double realDelta);

private:
    bool connected_ = false;
    bool aDown_ = false;
    bool aWasDown_ = false;
    double heldFor_ = 0;
    glm::vec2 stick_{0.0f};
};

class GamepadLibrary {
public:
    static constexpr int kSlots = 8;
    static GamepadLibrary& instance();
    std::array<GamepadSlot, kSlots>& gamepads() { return slots_; }

private:
    std::array<GamepadSlot, kSlots> slots_{};
};

} // namespace hr
