// Small interface scenes built in code, and a pointer driven through the input queue.
#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/app/engine.h"
#include "platform/core/world.h"
#include "platform/device/screen.h"
#include "platform/input/input_system.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui.h"

namespace uitest {

struct Placement {
    glm::vec2 position{0.0f};
    glm::vec2 size{100.0f};
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
};

inline hr::GameObject* canvas(hr::World& w, const std::string& name = "Canvas", int sortOrder = 0)
{
    hr::GameObject* o = w.createObject(name);
    auto& c = o->add<hr::Canvas>();
    c.sortOrder = sortOrder;
    return o;
}

inline hr::GameObject* element(hr::World& w, hr::GameObject* parent, const std::string& name, const Placement& p = {})
{
    hr::GameObject* o = w.createObject(name, parent);
    auto& rt = o->add<hr::RectTransform>();
    rt.anchorMin = p.anchorMin;
    rt.anchorMax = p.anchorMax;
    rt.pivot = p.pivot;
    rt.sizeDelta = p.size;
    o->setLocalPosition(glm::vec3(p.position, 0.0f));
    return o;
}

// An element with an image that takes the pointer.
inline hr::GameObject* panel(hr::World& w, hr::GameObject* parent, const std::string& name, const Placement& p = {})
{
    hr::GameObject* o = element(w, parent, name, p);
    o->add<hr::Image>();
    return o;
}

// The primary pointer, in screen pixels with the origin at the bottom-left; each call runs
// one frame so the event system sees it.
struct Pointer {
    hr::Engine& engine;
    void send(hr::input::RawEvent::Kind k, glm::vec2 p)
    {
        hr::input::RawEvent e{};
        e.kind = k;
        e.position = p;
        hr::input::queue(e);
        engine.frames(1);
    }
    void down(glm::vec2 p) { send(hr::input::RawEvent::pointerDown, p); }
    void move(glm::vec2 p) { send(hr::input::RawEvent::pointerMove, p); }
    void up(glm::vec2 p) { send(hr::input::RawEvent::pointerUp, p); }
    void tap(glm::vec2 p)
    {
        down(p);
        up(p);
    }
};

inline hr::EngineOptions logicOnly(int width = 1280, int height = 720)
{
    hr::EngineOptions o;
    o.physics = false;
    o.width = width;
    o.height = height;
    return o;
}

} // namespace uitest
