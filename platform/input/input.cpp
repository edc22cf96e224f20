/*
 * Turns the raw events queued since the last frame into the state that behaviours read during this
 * one. InputSystem::input() clears the last frame's edges, takes the whole queue, applies it in
 * order, runs the back action, and then updates the gamepads and the virtual cursor. The query
 * functions only look at the result, so their answers hold until the next input() or reset().
 */
#include "platform/input/input.h"

#include <algorithm>
#include <set>
#include <utility>

#include "platform/core/context.h"
#include "platform/core/time.h"
#include "platform/device/screen.h"
#include "platform/input/back.h"
#include "platform/input/input_system.h"

namespace hr {
namespace input {
namespace {

struct State {
    std::vector<RawEvent> queued;
    std::vector<RawEvent> pointerEvents; // applied this frame
    bool pointerDown = false, pointerWasDown = false;
    bool pointerPressedThisFrame = false, pointerReleasedThisFrame = false;
    glm::vec2 pointer{0.0f};
    // What is down now, then this frame's changes only. std::less<> lets the queries look up a
    // string_view without building a string.
    std::set<std::string, std::less<>> keys, keysDown, keysUp;
    bool padConnected[GamepadLibrary::kSlots] = {};
    bool padA[GamepadLibrary::kSlots] = {};
    // Kept between frames, so a stick held still goes on steering without new events.
    glm::vec2 padStick[GamepadLibrary::kSlots] = {};
};

State& state() { return engineState<State>(); }

} // namespace

void queue(const RawEvent& e) { state().queued.push_back(e); }
const std::vector<RawEvent>& pointerEventsThisFrame() { return state().pointerEvents; }

// Events still waiting in the queue are dropped too, and each pad's longPressDuration returns to
// its default. On a 1280 by 720 screen the cursor goes to (640, 360).
void reset()
{
    state() = State{};
    GamepadLibrary::instance().gamepads() = {};
    VirtualCursor::current().setPosition(glm::vec2(float(screen::width()) / 2, float(screen::height()) / 2));
}

void InputSystem::input()
{
    State& s = state();
    s.pointerPressedThisFrame = s.pointerReleasedThisFrame = false;
    s.keysDown.clear();
    s.keysUp.clear();
    s.pointerEvents.clear();
    bool pointerMoved = false;
    int backPresses = 0;
    // The queue is emptied before anything runs, so an event queued by a back handler waits for
    // the next frame.
    const auto events = std::exchange(s.queued, {});
    for (const RawEvent& e : events) {
        if (e.kind == RawEvent::pointerDown || e.kind == RawEvent::pointerUp || e.kind == RawEvent::pointerMove)
            s.pointerEvents.push_back(e);
        switch (e.kind) {
        case RawEvent::pointerDown:
            s.pointer = e.position;
            pointerMoved = true;
            // Only a change from up to down is a press. A down and an up in one batch set both
            // edges and leave pointerDown false, so a quick tap is still seen.
            if (!s.pointerDown)
                s.pointerPressedThisFrame = true;
            s.pointerDown = true;
            break;
        case RawEvent::pointerUp:
            s.pointer = e.position;
            pointerMoved = true;
            if (s.pointerDown)
                s.pointerReleasedThisFrame = true;
            s.pointerDown = false;
            break;
        case RawEvent::pointerMove:
            s.pointer = e.position;
            pointerMoved = true;
            break;
        case RawEvent::keyDown:
            // A repeated keyDown for a held key makes no new edge and no second back action; down,
            // up, down in one batch counts as two presses.
            if (!s.keys.count(e.key)) {
                s.keysDown.insert(e.key);
                if (isBackKey(e.key))
                    ++backPresses;
            }
            s.keys.insert(e.key);
            break;
        case RawEvent::keyUp:
            // A release without a known press makes no edge.
            if (s.keys.count(e.key))
                s.keysUp.insert(e.key);
            s.keys.erase(e.key);
            break;
        case RawEvent::padDown:
        case RawEvent::padUp:
            // Other slots would index past the arrays. Button and stick events also mark their pad
            // as connected.
            if (e.slot >= 0 && e.slot < GamepadLibrary::kSlots) {
                s.padConnected[e.slot] = true;
                s.padA[e.slot] = e.kind == RawEvent::padDown;
            }
            break;
        case RawEvent::stick:
            if (e.slot >= 0 && e.slot < GamepadLibrary::kSlots) {
                s.padConnected[e.slot] = true;
                s.padStick[e.slot] = glm::clamp(e.position, glm::vec2(-1.0f), glm::vec2(1.0f));
            }
            break;
        case RawEvent::padConnected:
        case RawEvent::padDisconnected:
            if (e.slot >= 0 && e.slot < GamepadLibrary::kSlots) {
                s.padConnected[e.slot] = e.kind == RawEvent::padConnected;
                if (!s.padConnected[e.slot]) {
                    // Otherwise a pad connected again would start with its button held and its
                    // stick tilted.
                    s.padA[e.slot] = false;
                    s.padStick[e.slot] = glm::vec2(0.0f);
                }
            }
            break;
        }
    }
    // After the keys are applied, so that what back does sees this frame's keys.
    for (; backPresses > 0; --backPresses)
        back();

    auto& pads = GamepadLibrary::instance().gamepads();
    // Every slot is updated each frame, events or not: this is what ends the just-pressed state
    // and lets the held time grow.
    for (int i = 0; i < GamepadLibrary::kSlots; ++i)
        pads[std::size_t(i)].update(s.padConnected[i], s.padA[i], s.padStick[i], Time::realDelta());

    // The cursor jumps to the pointer when it moves and is steered by the first pad's stick.
    VirtualCursor& cursor = VirtualCursor::current();
    if (pointerMoved)
        cursor.setPosition(s.pointer);
    // The tilt adds to any pointer jump made just above. Full tilt along one axis for 0.016 s
    // moves the cursor 16 pixels.
    const glm::vec2 st = pads[0].stick();
    if (st != glm::vec2(0.0f))
        cursor.setPosition(cursor.position() + st * kCursorSpeed * float(Time::realDelta()));
}

bool pointerWentDown() { return state().pointerPressedThisFrame; }
bool pointerWentUp() { return state().pointerReleasedThisFrame; }
bool pointerIsDown() { return state().pointerDown; }
glm::vec2 pointerPosition() { return state().pointer; }
bool keyWentDown(std::string_view name) { return state().keysDown.count(name) > 0; }
bool keyWentUp(std::string_view name) { return state().keysUp.count(name) > 0; }
bool keyIsDown(std::string_view name) { return state().keys.count(name) > 0; }

} // namespace input

void VirtualCursor::setPosition(const glm::vec2& p)
{
    // A pointer outside the window leaves the cursor on the nearest edge, while pointerPosition()
    // keeps the raw value.
    position_ = glm::clamp(p, glm::vec2(0.0f), glm::vec2(float(screen::width()), float(screen::height())));
}

VirtualCursor& VirtualCursor::current() { return engineState<VirtualCursor>(); }

void GamepadSlot::update(bool connected, bool aDown, const glm::vec2& stick, double realDelta)
{
    // Saved before aDown_ is overwritten, because aJustPressed() and aJustReleased() compare the
    // two.
    aWasDown_ = aDown_;
    connected_ = connected;
    aDown_ = connected && aDown;
    stick_ = stick;
    // The frame of the press counts as 0. With frames of 0.125 s the hold reads 0, 0.125, 0.25,
    // 0.375, so the default limit of 0.3 is passed on the fourth.
    if (aDown_)
        heldFor_ = aWasDown_ ? heldFor_ + realDelta : 0.0;
    else
        heldFor_ = 0;
}

GamepadLibrary& GamepadLibrary::instance() { return engineState<GamepadLibrary>(); }

} // namespace hr
