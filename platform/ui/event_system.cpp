/*
 * Routes the frame's pointer events to interface objects and answers which element a screen point
 * or a tap would reach. Queries place elements without laying groups out, so input() calls
 * layoutAll() first, then drops targets that can no longer receive, then replays the events in
 * order. Each event updates the hover, then becomes a press, a drag or a release. These steps
 * share pressed_, hovered_ and lastPosition_, and they test handles again after hooks, because a
 * hook may hide or remove the object.
 */
#include "platform/ui/event_system.h"

#include <algorithm>
#include <memory>

#include "platform/core/world.h"
#include "platform/device/screen.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/ui/detail/placement.h"
#include "platform/ui/layout.h"
#include "platform/ui/ui.h"

namespace hr::ui {

namespace {

bool underCanvas(const GameObject& o)
{
    // The walk starts at the object itself, so a canvas object counts as under a canvas.
    for (const GameObject* p = &o; p; p = p->parentPtr())
        if (p->get<Canvas>())
            return true;
    return false;
}

bool isControl(const GameObject& o) { return o.get<Button>() || o.get<Slider>() || o.get<InputField>(); }

bool takesPointer(const GameObject& o)
{
    if (!o.get<RectTransform>())
        return false;
    if (isControl(o))
        return true;
    for (const auto& img : o.getAll<Image>())
        if (img->raycastTarget)
            return true;
    return false;
}

bool hasEnabledBehaviour(const GameObject& o)
{
    for (const auto& c : o.components())
        if (c->isBehaviour() && !c->removalPending() && static_cast<const Behaviour&>(*c).isEnabled())
            return true;
    return false;
}

// Still able to hear events: alive, active in the hierarchy, under a canvas.
bool canReceive(const Handle<GameObject>& h)
{
    return h && h->activeInHierarchy() && underCanvas(*h);
}

// Calls a pointer hook on every enabled behaviour of the object, each call guarded.
template <class F>
void deliver(GameObject& o, const char* hook, F&& f)
{
    World& w = World::current();
    // Handles are collected before the first call, because a hook may add or remove components
    // while o.components() is being walked.
    std::vector<Handle<Behaviour>> targets;
    for (const auto& c : o.components())
        if (c->isBehaviour())
            targets.emplace_back(static_cast<Behaviour*>(c.get()));
    for (const auto& h : targets) {
        Behaviour* b = h.get();
        // Tested before each call, not once: an earlier hook may have disabled this behaviour or
        // hidden the whole object.
        if (!b || b->removalPending() || !b->isEnabled() || o.removalPending() || !o.activeInHierarchy())
            continue;
        w.guarded(*b, hook, [&] { f(*b); });
    }
}

void sliderFromPointer(Slider& s, const glm::vec2& pos)
{
    auto rt = s.gameObject().get<RectTransform>();
    glm::vec2 local;
    if (!rt || !rt->screenPointToLocal(pos, {}, local))
        return;
    const RectTransform::Rect r = rt->rect();
    // Written as a negation so that a NaN width is refused along with zero and negative ones,
    // before the division below.
    if (!(r.size.x > 0))
        return;
    // With r.min.x -100, width 200 and local.x 50, t is 0.75; a slider from 0 to 10 is then set to
    // 7.5. The clamp holds the value at an end when a drag runs past the edge.
    const float t = std::clamp((local.x - r.min.x) / r.size.x, 0.0f, 1.0f);
    s.setValue(s.minValue + t * (s.maxValue - s.minValue));
}

} // namespace

std::vector<GameObject*> drawOrder()
{
    std::vector<GameObject*> out;
    for (const Placed& p : placeInterface(false))
        out.push_back(p.object);
    return out;
}

Handle<GameObject> hitTest(const glm::vec2& p)
{
    const std::vector<Placed> placed = placeInterface(false);
    // Walked backwards because what is drawn last lies on top, so the first match is the visible
    // one.
    for (auto it = placed.rbegin(); it != placed.rend(); ++it)
        if (takesPointer(*it->object) && it->contains(p))
            return Handle<GameObject>(it->object);
    return {};
}

Handle<GameObject> eventTarget(const glm::vec2& p)
{
    const Handle<GameObject> hit = hitTest(p);
    // The climb stops below the canvas object, so behaviours on the canvas itself are not chosen.
    // A button that is not interactable still counts as a control and keeps the event from going
    // further up.
    for (GameObject* o = hit.get(); o && !o->get<Canvas>(); o = o->parentPtr())
        if (isControl(*o) || hasEnabledBehaviour(*o))
            return Handle<GameObject>(o);
    // With no control or behaviour above it, the hit itself is the target; a plain image thus
    // still blocks what lies beneath.
    return hit;
}

glm::vec2 elementCenter(const GameObject& element)
{
    auto rt = element.get<RectTransform>();
    if (!rt)
        return glm::vec2(element.position());
    return rt->localToScreen().apply(rt->rect().center());
}

bool elementScreenPoint(const GameObject& element, glm::vec2& point)
{
    auto rt = element.get<RectTransform>();
    if (!rt || !underCanvas(element))
        return false;
    // This is the element's local origin, which need not be the centre of its rectangle. When
    // false is returned, the caller's point is left unchanged.
    point = rt->localToScreen().apply(glm::vec2(0.0f));
    return true;
}

bool isShown(const GameObject& element)
{
    if (element.removalPending() || !element.activeInHierarchy() || !underCanvas(element))
        return false;
    auto rt = element.get<RectTransform>();
    if (!rt)
        return false;
    const RectTransform::Rect r = rt->screenRect();
    if (!(r.size.x > 0) || !(r.size.y > 0))
        return false;
    const glm::vec2 c = elementCenter(element);
    return c.x >= 0 && c.y >= 0 && c.x <= float(screen::width()) && c.y <= float(screen::height());
}

std::string clickProblem(const GameObject& element)
{
    if (!isShown(element))
        return "is hidden";
    const glm::vec2 c = elementCenter(element);
    // Tested at the same point a tap would use. No hit means that nothing there covers the
    // element.
    const Handle<GameObject> hit = hitTest(c);
    if (!hit || hit.get() == &element)
        return "";
    // A decoration of the element (its icon, its label) passes the tap on to it.
    if (hit->isDescendantOf(&element) && eventTarget(c).get() == &element)
        return "";
    // Something under the element, which does not take the pointer itself, is not covering it.
    const std::vector<GameObject*> order = drawOrder();
    // Index in draw order, larger being nearer the top. An object not in the list gets the list's
    // size, as if drawn after everything.
    const auto at = [&](const GameObject* o) { return std::find(order.begin(), order.end(), o) - order.begin(); };
    // If the hit has index 2 and the element 5, the hit lies underneath and is no obstacle. A
    // descendant that takes the event for itself is reported as covering.
    if (!hit->isDescendantOf(&element) && at(hit.get()) < at(&element))
        return "";
    return "is covered by " + World::current().pathOf(hit.get());
}

// ---- the system ----

PointerEvent EventSystem::event(const glm::vec2& pos)
{
    PointerEvent e;
    e.position = pos;
    e.pressPosition = pressPosition_;
    // Measured from lastPosition_, so an event must be built before that field is moved to pos.
    e.delta = pos - lastPosition_;
    return e; // interfaces are screen overlays: no camera
}

void EventSystem::input()
{
    layoutAll();

    // An element hidden, disabled or removed meanwhile takes nothing more.
    if (pressed_.isSet() && !canReceive(pressed_)) {
        if (auto b = pressed_.get() ? pressed_.get()->get<Button>() : Handle<Button>())
            b->pressed = b->pressSounded = false;
        pressed_.reset();
    }
    if (hovered_.isSet() && !canReceive(hovered_)) {
        if (auto b = hovered_.get() ? hovered_.get()->get<Button>() : Handle<Button>())
            b->hovered = false;
        hovered_.reset();
    }

    // The frame's pointer events in order: a release and the next press in one frame stay
    // apart, each at its own position.
    using input::RawEvent;
    const std::vector<RawEvent> events = input::pointerEventsThisFrame();
    for (const RawEvent& e : events) {
        const glm::vec2 pos = e.position;
        pointerSeen_ = true;
        // Hover changes first, so an object hears that the pointer entered before it hears of the
        // press.
        setHovered(eventTarget(pos), event(pos));
        // down_ pairs presses with releases. A second down without an up between them is no new
        // press, and at a new position it counts as a drag.
        if (e.kind == RawEvent::pointerDown && !down_) {
            down_ = true;
            press(pos);
        } else if (e.kind == RawEvent::pointerUp && down_) {
            down_ = false;
            // A release may carry the last movement with it; dragging first brings a slider to the
            // final position.
            if (pressed_ && pos != lastPosition_)
                drag(pos);
            release(pos);
        } else if (pressed_ && pos != lastPosition_) {
            drag(pos);
        }
        lastPosition_ = pos;
    }
    // Elements may move under a pointer that stands still.
    if (events.empty() && pointerSeen_)
        setHovered(eventTarget(lastPosition_), event(lastPosition_));

    if (input::keyWentDown("return"))
        submit();
}

void EventSystem::draw() { layoutAll(); }

void EventSystem::sceneUnloading() { forget(); }

void EventSystem::sceneLoaded() { layoutAll(); }

void EventSystem::forget()
{
    // With down_ cleared, the release of a press begun before the unload is ignored. lastPosition_
    // and pointerSeen_ are kept, so hovering resumes without a new event.
    down_ = false;
    pressed_.reset();
    hovered_.reset();
}

void EventSystem::setHovered(Handle<GameObject> next, const PointerEvent& e)
{
    if (next == hovered_)
        return;
    const Handle<GameObject> old = hovered_;
    // Stored before the hooks run, so that a hook asking hovered() already gets the new target.
    hovered_ = next;
    if (old) {
        if (auto b = old->get<Button>()) {
            b->hovered = false;
            // Only the look is cleared. pressed_ still holds the button, so returning to it shows
            // it pressed again.
            b->pressed = false;
        }
        deliver(*old, "onPointerLeft", [&](Behaviour& b) { b.onPointerLeft(e); });
    }
    if (next) {
        if (auto b = next->get<Button>()) {
            b->hovered = true;
            // Coming back over the button it was pressed on.
            b->pressed = next == pressed_ && b->interactable;
        }
        deliver(*next, "onPointerEntered", [&](Behaviour& b) { b.onPointerEntered(e); });
    }
}

void EventSystem::press(const glm::vec2& pos)
{
    // Moving lastPosition_ here gives the press event a delta of zero.
    pressPosition_ = lastPosition_ = pos;
    pressed_ = eventTarget(pos);
    if (!pressed_)
        return;
    GameObject& o = *pressed_;
    const PointerEvent e = event(pos);
    if (auto b = o.get<Button>(); b && b->interactable) {
        b->pressed = true;
        b->pressDown();
    }
    // Pressing something that is not a control leaves the selection as it was.
    if (isControl(o))
        setSelected(&o);
    if (auto s = o.get<Slider>())
        sliderFromPointer(*s, pos);
    deliver(o, "onPointerPressed", [&](Behaviour& b) { b.onPointerPressed(e); });
}

void EventSystem::drag(const glm::vec2& pos)
{
    // Built before lastPosition_ moves, or the delta would be zero. Callers must have checked that
    // pressed_ is alive; the pointer itself may be far outside the element.
    const PointerEvent e = event(pos);
    lastPosition_ = pos;
    GameObject& o = *pressed_;
    if (auto s = o.get<Slider>())
        sliderFromPointer(*s, pos);
    deliver(o, "onDragged", [&](Behaviour& b) { b.onDragged(e); });
}

void EventSystem::release(const glm::vec2& pos)
{
    const Handle<GameObject> p = pressed_;
    pressed_.reset();
    if (!canReceive(p))
        return;
    GameObject& o = *p;
    const PointerEvent e = event(pos);
    auto button = o.get<Button>();
    // Read before the flag is cleared, as click() below is told whether the press has already
    // sounded.
    const bool sounded = button && button->pressSounded;
    if (button)
        button->pressed = button->pressSounded = false;
    deliver(o, "onPointerReleased", [&](Behaviour& b) { b.onPointerReleased(e); });
    // Pressing A and releasing over B gives A the release hook but no click. The test follows that
    // hook because it may have hidden or moved the element.
    if (!canReceive(p) || eventTarget(pos) != p)
        return;
    deliver(o, "onPointerClicked", [&](Behaviour& b) { b.onPointerClicked(e); });
    // p and interactable are read again, since onPointerClicked may have removed the object or
    // switched the button off.
    if (button && p && button->interactable)
        button->click(!sounded);
}

void EventSystem::submit()
{
    const Handle<GameObject> s = selected();
    // Covers both an empty selection and a selected element that has since been hidden or removed.
    if (!canReceive(s))
        return;
    if (auto b = s->get<Button>(); b && b->interactable)
        b->click();
}


} // namespace hr::ui
