// One walk over the interface: every element under the canvases in draw order, each placed
// once from its parent's result, laying out groups on the way when asked. Hit testing, layout
// and drawing share it, so they agree on where everything is.
#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/ui.h"

namespace hr::ui {

struct Placed {
    GameObject* object;
    RectTransform* rect;            // null for a canvas object without one
    RectTransform::Rect area;       // in the element's own coordinates
    RectTransform::Affine toScreen; // its coordinates to screen pixels
    bool contains(const glm::vec2& screenPoint) const;
};

// Root canvases by sortOrder (ties in hierarchy order), each depth-first: parents before
// children, earlier siblings before later ones. Inactive or removed objects are left out.
std::vector<Placed> placeInterface(bool layoutGroups);

// Arranges the active children of a group whose element has the rectangle `area`.
void arrange(const LayoutGroup& group, const RectTransform::Rect& area);

} // namespace hr::ui
