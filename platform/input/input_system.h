// The input layer's engine side: raw events from the window or the runner's script are queued
// and applied once per frame in the input phase, so a scripted tap and a real tap take the
// same road.
#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/system.h"

namespace hr::input {

struct RawEvent {
    enum Kind { pointerDown, pointerUp, pointerMove, keyDown, keyUp, padDown, padUp, stick, padConnected, padDisconnected };
    Kind kind;
    glm::vec2 position{0.0f}; // pointer: window pixels, origin bottom-left; stick: axes
    std::string key;
    int slot = 0;
};

void queue(const RawEvent& e);
// The pointer's events applied in this frame's input phase, in order (down, up and move, with
// their positions), for the interface, which must see a release and the next press apart.
const std::vector<RawEvent>& pointerEventsThisFrame();
// Clears every state (between tests, at scene changes nothing is kept pressed).
void reset();

// Applies the queued events in the input phase; registered with the world by the app.
class InputSystem : public EngineSystem {
public:
    void input() override;
};

// Stick speed of the virtual cursor: full deflection moves it this many pixels per real second.
constexpr float kCursorSpeed = 1000.0f;

} // namespace hr::input
