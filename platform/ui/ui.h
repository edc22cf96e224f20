// The retained interface model: rectangles on a screen-space canvas, labels, images, buttons,
// sliders, input fields, and bindings of interface events to public operations.
#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/component.h"
#include "platform/core/entity.h"
#include "platform/core/errors.h"
#include "platform/core/registry.h"
#include "platform/core/types.h"

namespace hr {

// One interface event bound to a public operation: target object, behaviour type, operation
// and an optional argument ("arg" in content: a number, a string, true/false, or an object path
// written as {"object": "path"}).
struct Binding {
    Handle<GameObject> target;
    std::string type;
    std::string operation;
    Arg arg;
    // Calls the operation on the first behaviour of `type` on target (with `extra` as the
    // argument when the binding has none, as a slider passes its value).
    void invoke(const Arg* extra = nullptr) const;
};
using Bindings = List<Binding>;

// Placement of an interface element inside its parent's rectangle (the canvas at the top).
//
// Coordinates: every element has its own plane whose origin is its pivot, in reference units
// of its canvas. The object's local position (x, y) is the pivot's offset from the anchor
// reference point in the parent's plane; its local scale and its rotation about z map its
// plane into the parent's. A canvas's plane is the whole screen in reference units with its
// origin at the bottom-left corner. Plain objects between two elements are transparent.
class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    // Content writes the pivot's offset from the anchors here; it becomes the object's local
    // position (x, y), which is where the element's position lives from then on.
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f};
    void onLoaded() override;
    glm::vec2 anchored() const;

    // The rectangle in its own coordinates (relative to the pivot): min corner and size.
    struct Rect {
        glm::vec2 min{0.0f};
        glm::vec2 size{0.0f};
        glm::vec2 max() const { return min + size; }
        glm::vec2 center() const { return min + size * 0.5f; }
        bool contains(const glm::vec2& p) const
        {
            return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
        }
    };
    // A 2D affine map: p -> linear * p + offset.
    struct Affine {
        glm::mat2 linear{1.0f};
        glm::vec2 offset{0.0f};
        glm::vec2 apply(const glm::vec2& p) const { return linear * p + offset; }
    };
    Rect rect() const;
    // The bounding box of the rectangle in screen pixels (origin bottom-left).
    Rect screenRect() const;
    // Maps this rectangle's coordinates to screen pixels.
    Affine localToScreen() const;
    // The point in the parent's coordinates that the local position is measured from.
    glm::vec2 anchorReference() const;
    // The same, given the parent's rectangle and map (a walk over a whole interface places
    // each element once from its parent's results).
    Rect rectIn(const Rect& parentRect) const;
    glm::vec2 anchorReferenceIn(const Rect& parentRect) const;
    Affine localToScreenIn(const Rect& parentRect, const Affine& parentToScreen) const;
    // Screen point to the rectangle's local coordinates (relative to the pivot). False (with
    // (0, 0)) when the point cannot be converted: the camera given no longer exists, or the
    // element is scaled flat.
    bool screenPointToLocal(const glm::vec2& screenPoint, Handle<GameObject> camera, glm::vec2& local) const;
};

// The root of a screen-space interface, scaled to a reference resolution.
class Canvas : public Component {
public:
    glm::vec2 referenceResolution{1280.0f, 720.0f};
    float matchWidthOrHeight = 0.5f; // 0: match width, 1: match height
    int sortOrder = 0;
    // The click of every button under this canvas that has no click of its own and no audio
    // source of its own (a button with a source makes its own sounds).
    ClipRef clickSound;
    Canvas() = default;
    Canvas(const Canvas& o) = default;
    ~Canvas() override;
    void onAttach() override;
    void onDetach() override;
    // Pixels per reference unit on the current screen: the width and height ratios blended
    // geometrically by matchWidthOrHeight; 1 for a reference resolution that is not positive.
    float scale() const;
    // The canvas's plane: the screen in reference units, origin bottom-left, and its map to pixels.
    RectTransform::Rect plane() const;
    RectTransform::Affine planeToScreen() const;
};

class Text : public Component {
public:
    std::string text;
    float fontSize = 32;
    Color color{1, 1, 1, 1};
    int alignment = 4;     // 0..8: rows top/middle/bottom by columns left/centre/right
    bool bold = false;
    Color outline{0, 0, 0, 0};
    bool bestFit = false; // a text wider than its rectangle is drawn smaller, so it fits
    void setText(const std::string& t) { text = t; }
};

class Image : public Component {
public:
    SpriteRef sprite;
    Color color{1, 1, 1, 1};
    float fillAmount = 1;
    int fillMethod = 0; // 0 none, 1 horizontal, 2 vertical, 3 radial
    bool raycastTarget = true;
    bool preserveAspect = false;
};

// Press, release, leave and click from the pointer; click runs the bound operations.
class Button : public Component {
public:
    bool interactable = true;
    Bindings onClick;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.8f, 0.8f, 0.8f, 1};
    Color hoverColor{0.95f, 0.95f, 0.95f, 1};
    ClipRef clickSound;
    bool pressed = false; // pointer is down on it
    bool hovered = false;
    bool pressSounded = false; // the current press has made the click heard already
    // Clicked: the bound operations run, with the click heard unless the press already made it.
    void click(bool withSound = true);
    // A pointer went down on it: the click is heard at once, as a button that acts on the press
    // (or hides itself) must sound too.
    void pressDown();
    // The click heard: its own, else its canvas's (none when its object has an audio source).
    ClipRef sound() const;
};

class Slider : public Component {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    float value = 0;
    Bindings onValueChanged; // called with the new value unless the binding has its own argument
    // Sends value-changed only when the value changes.
    void setValue(float v);
    float normalizedValue() const;
};

class InputField : public Component {
public:
    std::string text;
    std::string placeholder;
    int characterLimit = 0;
    Bindings onEndEdit;
};

// Arranges active children side by side (bars of buttons).
class LayoutGroup : public Component {
public:
    int direction = 0; // 0 horizontal, 1 vertical
    float spacing = 8;
    glm::vec2 padding{8.0f};
    bool center = true;
    // Children per line (0: all on one line). Further lines follow along the cross axis: rows
    // stack downwards, columns to the right; each line is placed like a group of its own.
    int lineLength = 0;
};

namespace ui {
// The event system's current selection (gamepad focus).
Handle<GameObject> selected();
void setSelected(GameObject* object);
} // namespace ui

} // namespace hr
