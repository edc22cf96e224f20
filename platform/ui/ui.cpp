/*
 * Turns anchors, pivots and object transforms into rectangles and screen maps, and runs the
 * operations bound to buttons and sliders. Geometry is worked out on demand: an element asks its
 * nearest ancestor element or canvas for a rectangle and a map, and that climb ends at a canvas or
 * at the bare screen. No result is kept here, so a changed screen size or local position shows in
 * the next call. Controls run their bindings one at a time, and a failing one is logged without
 * stopping the rest.
 */
#include "platform/ui/ui.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/audio/audio_source.h"
#include "platform/audio/sound_bridge.h"
#include "platform/core/component_list.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/device/screen.h"
#include "platform/graphics/camera.h"

namespace hr {

// Failure is reported by throwing, so a caller with several bindings has to catch around each one,
// as Button::click and Slider::setValue do.
void Binding::invoke(const Arg* extra) const
{
    GameObject* o = target.get();
    if (!o)
        throw MissingReference("binding to a missing object");
    for (const auto& c : o->components()) {
        // A component awaiting removal is passed over, so a later one of the same type can still
        // match.
        if (c->removalPending())
            continue;
        const TypeInfo* t = c->type();
        if (!t || t->name != type)
            continue;
        const OperationInfo* op = t->operation(operation);
        if (!op)
            throw MissingReference(type + " has no operation \"" + operation + "\"");
        op->call(*c, arg.kind == ParamType::none && extra ? *extra : arg);
        // Leaving at once also keeps the loop from stepping through a component list that the
        // operation may have changed.
        return;
    }
    throw MissingComponent("no " + type + " on \"" + o->name + "\" for \"" + operation + "\"");
}

// ---- rectangles ----
Canvas::~Canvas() { ComponentList<Canvas>::remove(this); }
// The destructor takes the canvas off this list as well, so one destroyed without being detached
// leaves no stale pointer behind.
void Canvas::onAttach() { ComponentList<Canvas>::add(this); }
void Canvas::onDetach() { ComponentList<Canvas>::remove(this); }

float Canvas::scale() const
{
    // The tests are negated so that NaN ends up here too; the divisions and logarithms below need
    // positive values.
    if (!(referenceResolution.x > 0) || !(referenceResolution.y > 0))
        return 1;
    // With a 1280x720 reference on a 2560x720 screen the ratios are 2 and 1, and a match of 0.5
    // gives the square root of 2, about 1.41.
    const float sw = float(screen::width()) / referenceResolution.x;
    const float sh = float(screen::height()) / referenceResolution.y;
    // Blend in log space, so width and height matching meet in the middle.
    return std::exp(std::log(sw) * (1 - matchWidthOrHeight) + std::log(sh) * matchWidthOrHeight);
}

namespace {
using Rect = RectTransform::Rect;
using Affine = RectTransform::Affine;

// The plane of a canvas: the screen in reference units, origin bottom-left.
void canvasSpace(const Canvas& c, Rect& rect, Affine& toScreen)
{
    const float k = c.scale();
    // The plane follows the screen's shape, not the reference's: 2560x720 pixels at a scale of
    // 1.41 make about 1810x509 units.
    rect = {glm::vec2(0.0f), glm::vec2(float(screen::width()), float(screen::height())) / k};
    toScreen = {glm::mat2(k), glm::vec2(0.0f)};
}

// The rectangle and plane an element is placed in: its nearest ancestor that is an element or
// a canvas. Outside any canvas the screen itself, one unit a pixel.
void parentSpace(const GameObject& o, Rect& rect, Affine& toScreen)
{
    // The climb starts at the parent, so an element is never placed inside itself. Canvas is
    // tested first because an object may carry both components, and then its plane is the
    // canvas's.
    for (const GameObject* p = o.parentPtr(); p; p = p->parentPtr()) {
        if (auto c = p->get<Canvas>()) {
            canvasSpace(*c, rect, toScreen);
            return;
        }
        if (auto rt = p->get<RectTransform>()) {
            // Both calls climb the remaining ancestors again, which a walk over many elements
            // avoids by passing results down through the In variants.
            rect = rt->rect();
            toScreen = rt->localToScreen();
            return;
        }
    }
    rect = {glm::vec2(0.0f), glm::vec2(float(screen::width()), float(screen::height()))};
    toScreen = {};
}

// Rotation about z and scale of the object, as they act on its plane.
glm::mat2 planeLinear(const GameObject& o)
{
    const glm::mat3 r = glm::mat3_cast(o.localRotation());
    const glm::vec3 s = o.localScale();
    // Scaling the columns applies the scale before the rotation. The z parts are dropped, so a
    // turn about x or y only foreshortens the element.
    return glm::mat2(glm::vec2(r[0]) * s.x, glm::vec2(r[1]) * s.y);
}
} // namespace

RectTransform::Rect Canvas::plane() const
{
    Rect r;
    Affine m;
    canvasSpace(*this, r, m);
    return r;
}

RectTransform::Affine Canvas::planeToScreen() const
{
    Rect r;
    Affine m;
    canvasSpace(*this, r, m);
    return m;
}

RectTransform::Rect RectTransform::rectIn(const Rect& parent) const
{
    // Size = the anchors' span of the parent plus sizeDelta.
    const glm::vec2 size = (anchorMax - anchorMin) * parent.size + sizeDelta;
    // The pivot is the origin, so the min corner lies at minus its share of the size: a 1280 wide
    // parent, anchors 0 and 1 and a sizeDelta of -100 give a width of 1180, and a pivot of 0.5
    // puts min.x at -590.
    return {-pivot * size, size};
}

// For anchors 0 and 1 with a pivot of 0.25, a parent 1280 wide starting at 0 gives 320.
glm::vec2 RectTransform::anchorReferenceIn(const Rect& parent) const
{
    // With split anchors the reference point is weighted by the pivot.
    return parent.min + parent.size * (anchorMin + (anchorMax - anchorMin) * pivot);
}

RectTransform::Affine RectTransform::localToScreenIn(const Rect& parent, const Affine& toScreen) const
{
    // The pivot is the element's own origin, so where it lands on the screen is the map's whole
    // offset; the element's rotation and scale act before the parent's.
    const glm::vec2 origin = anchorReferenceIn(parent) + anchored();
    return {toScreen.linear * planeLinear(gameObject()), toScreen.apply(origin)};
}

RectTransform::Rect RectTransform::rect() const
{
    Rect parent;
    Affine unused;
    // A canvas object fills the screen whatever its own anchors and sizeDelta say; localToScreen
    // makes the same exception, so the two stay consistent.
    if (auto c = gameObject().get<Canvas>()) {
        canvasSpace(*c, parent, unused);
        return parent;
    }
    parentSpace(gameObject(), parent, unused);
    return rectIn(parent);
}

glm::vec2 RectTransform::anchorReference() const
{
    Rect parent;
    Affine unused;
    parentSpace(gameObject(), parent, unused);
    return anchorReferenceIn(parent);
}

RectTransform::Affine RectTransform::localToScreen() const
{
    Rect parent;
    Affine toScreen;
    if (auto c = gameObject().get<Canvas>()) {
        canvasSpace(*c, parent, toScreen);
        return toScreen;
    }
    parentSpace(gameObject(), parent, toScreen);
    return localToScreenIn(parent, toScreen);
}

RectTransform::Rect RectTransform::screenRect() const
{
    const Rect r = rect();
    const Affine m = localToScreen();
    // All four corners are needed because rotation can make any of them the extreme: a 100 unit
    // square turned by 45 degrees spans about 141.
    const glm::vec2 corners[4] = {m.apply(r.min), m.apply(r.max()), m.apply({r.min.x, r.max().y}),
                                  m.apply({r.max().x, r.min.y})};
    glm::vec2 lo = corners[0], hi = corners[0];
    for (const glm::vec2& c : corners) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    return {lo, hi - lo};
}

bool RectTransform::screenPointToLocal(const glm::vec2& sp, Handle<GameObject> camera, glm::vec2& local) const
{
    local = glm::vec2(0.0f);
    // Interfaces are screen overlays: a camera changes nothing, but one that was given and is
    // gone makes the conversion fail.
    if (camera.isSet() && !camera)
        return false;
    const Affine m = localToScreen();
    // A zero scale on either axis makes the determinant 0 and the map impossible to invert; the
    // finite test also stops NaN and infinity.
    const float det = glm::determinant(m.linear);
    if (!std::isfinite(det) || std::abs(det) < 1e-12f)
        return false;
    local = glm::inverse(m.linear) * (sp - m.offset);
    return true;
}

void RectTransform::onLoaded()
{
    // A plain "position" of the object stands unless the content gave an anchored position.
    if (anchoredPosition == glm::vec2(0.0f))
        return;
    // Only x and y are replaced; the object's depth stays as it was.
    const glm::vec3 p = gameObject().localPosition();
    gameObject().setLocalPosition(glm::vec3(anchoredPosition, p.z));
}

// Reads the live local position and not the anchoredPosition field, so moving the object after
// loading moves the element.
glm::vec2 RectTransform::anchored() const { return glm::vec2(gameObject().localPosition()); }

ClipRef Button::sound() const
{
    // With an audio source present this may return an empty clip, which ends the search before any
    // canvas is asked.
    if (clickSound || gameObject().get<AudioSource>())
        return clickSound;
    // A canvas without a click is passed over, so an outer canvas can still supply one.
    for (const GameObject* p = &gameObject(); p; p = p->parentPtr())
        if (auto c = p->get<Canvas>(); c && c->clickSound)
            return c->clickSound;
    return {};
}

void Button::pressDown()
{
    if (const ClipRef s = sound(); s && !audio::muted())
        soundBridge().play(s.path, 1.0f, false, -1);
    // Set even when muted or without a clip, so the flag records that the press was handled, not
    // that something was heard.
    pressSounded = true;
}

void Button::click(bool withSound)
{
    if (const ClipRef s = sound(); withSound && s && !audio::muted())
        soundBridge().play(s.path, 1.0f, false, -1);
    for (const Binding& b : onClick) {
        try {
            b.invoke();
        } catch (const std::exception& e) {
            log::error(gameObject().name + " Button.onClick: " + e.what());
        }
    }
}

void Slider::setValue(float v)
{
    // std::clamp needs its bounds in order, so a slider whose minValue is above its maxValue still
    // works.
    float nv = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    if (wholeNumbers)
        nv = std::round(nv);
    // Compared after rounding: a whole-number slider at 3 that is given 3.4 stays at 3 and calls
    // nothing.
    if (nv == value)
        return;
    // Stored before the bindings run, so an operation that reads the slider sees the new value,
    // and one that sets the same value again stops at the test above.
    value = nv;
    const Arg a = Arg::ofFloat(value);
    for (const Binding& b : onValueChanged) {
        try {
            b.invoke(&a);
        } catch (const std::exception& e) {
            log::error(gameObject().name + " Slider.onValueChanged: " + e.what());
        }
    }
}

float Slider::normalizedValue() const
{
    // An empty range gives 0 instead of dividing by zero. A reversed range works too: from 10 to
    // 0, a value of 2.5 gives 0.75.
    return maxValue == minValue ? 0.0f : (value - minValue) / (maxValue - minValue);
}

namespace ui {
namespace {
struct Selection {
    Handle<GameObject> object;
};
Handle<GameObject>& selection() { return engineState<Selection>().object; }
} // namespace
Handle<GameObject> selected() { return selection(); }
void setSelected(GameObject* o) { selection() = Handle<GameObject>(o); }
} // namespace ui

} // namespace hr
