/*
 * Walks the current world's canvases from parent to child and works out each interface object's
 * rectangle and its map to the screen. placeInterface orders the outermost canvases, and visit
 * appends a Placed for each object ahead of its children. When layout is asked for, arrange moves
 * a group's children before visit descends to them, so one pass yields the final places.
 */
#include "platform/ui/detail/placement.h"

#include <algorithm>
#include <cmath>

#include "platform/core/component_list.h"
#include "platform/core/world.h"

namespace hr::ui {

bool Placed::contains(const glm::vec2& p) const
{
    // A collapsed map, such as one with a scale of 0, has no inverse and contains no point. NaN
    // needs the isfinite test because it would pass the comparison.
    const float det = glm::determinant(toScreen.linear);
    if (!std::isfinite(det) || std::abs(det) < 1e-12f)
        return false;
    return area.contains(glm::inverse(toScreen.linear) * (p - toScreen.offset));
}

namespace {

// The outermost active canvases; a canvas inside another is placed while visiting that one.
void findCanvases(std::vector<GameObject*>& out)
{
    for (Canvas* c : ComponentList<Canvas>::items()) {
        GameObject* o = &c->gameObject();
        if (c->removalPending() || o->removalPending() || !o->activeInHierarchy() || o->world() != &World::current())
            continue;
        bool nested = false;
        for (GameObject* p = o->parentPtr(); p && !nested; p = p->parentPtr())
            nested = p->getPtr<Canvas>() != nullptr;
        if (!nested)
            out.push_back(o);
    }
    // Creation order stands for the scene's depth-first order.
    std::sort(out.begin(), out.end(), [](const GameObject* a, const GameObject* b) { return a->serial() < b->serial(); });
}

// An inactive object cuts off its whole subtree. The area and map passed down are those of the
// nearest ancestor that is a canvas or has a RectTransform.
void visit(GameObject* o, const RectTransform::Rect& parentArea, const RectTransform::Affine& parentMap, bool layout,
           std::vector<Placed>& out)
{
    if (o->removalPending() || !o->activeInHierarchy())
        return;
    RectTransform::Rect area = parentArea;
    RectTransform::Affine map = parentMap;
    RectTransform* rt = o->getPtr<RectTransform>();
    if (auto c = o->get<Canvas>()) {
        // A canvas is a screen plane of its own, wherever it hangs.
        area = c->plane();
        map = c->planeToScreen();
    } else if (rt) {
        area = rt->rectIn(parentArea);
        map = rt->localToScreenIn(parentArea, parentMap);
    } else {
        // A plain object in between is transparent.
        for (GameObject* child : o->children())
            visit(child, parentArea, parentMap, layout, out);
        return;
    }
    // rt is null here for a canvas that has no RectTransform.
    out.push_back({o, rt, area, map});
    // Must run before the descent, so that the children are measured from the positions arrange
    // has just set.
    if (layout && rt)
        for (const auto& g : o->getAll<LayoutGroup>())
            arrange(*g, area);
    for (std::size_t i = 0; i < o->children().size(); ++i)
        visit(o->children()[i], area, map, layout, out);
}

} // namespace

std::vector<Placed> placeInterface(bool layout)
{
    std::vector<Placed> out;
    if (!World::hasCurrent())
        return out;
    std::vector<GameObject*> canvases;
    findCanvases(canvases);
    // Stable, so canvases with equal sortOrder keep the creation order findCanvases gave them.
    std::stable_sort(canvases.begin(), canvases.end(), [](const GameObject* a, const GameObject* b) {
        return a->get<Canvas>()->sortOrder < b->get<Canvas>()->sortOrder;
    });
    // The empty area and map are never used, since each object here is a canvas and takes its own
    // plane.
    for (GameObject* c : canvases)
        visit(c, {}, {}, layout, out);
    return out;
}

// Measures the children first, then walks a cursor along each line and sets local x and y. Padding
// counts only when the group is not centred.
void arrange(const LayoutGroup& group, const RectTransform::Rect& area)
{
    struct Item {
        GameObject* object;
        RectTransform* rt;
        glm::vec2 size;  // in the child's own units
        glm::vec2 scale; // of the child
    };
    std::vector<Item> items;
    // Skipped children take no slot, so they leave no gap in the line.
    for (GameObject* c : group.gameObject().children()) {
        if (c->removalPending() || !c->activeSelf())
            continue;
        RectTransform* rt = c->getPtr<RectTransform>();
        if (!rt)
            continue;
        const glm::vec3 s = c->localScale();
        items.push_back({c, rt, rt->rectIn(area).size, glm::vec2(s.x, s.y)});
    }
    // Keeps perLine at 1 or more and lines - 1 from wrapping below zero.
    if (items.empty())
        return;

    // Axis numbers index the vectors: 0 is x, 1 is y. A direction other than 1 makes rows.
    const int main = group.direction == 1 ? 1 : 0;
    const int cross = 1 - main;
    // Room taken in the parent's units; abs makes a mirrored child take as much as an unmirrored
    // one.
    auto footprint = [](const Item& it) { return it.size * glm::abs(it.scale); };
    const std::size_t perLine = group.lineLength > 0 ? std::size_t(group.lineLength) : items.size();
    // Rounds up: 7 items at 3 per line give (7 + 2) / 3 = 3 lines.
    const std::size_t lines = (items.size() + perLine - 1) / perLine;

    // Each line's thickness across the run, and the whole block's, so lines stack without gaps.
    std::vector<float> thickness(lines, 0.0f);
    for (std::size_t i = 0; i < items.size(); ++i)
        thickness[i / perLine] = std::max(thickness[i / perLine], footprint(items[i])[cross]);
    float block = group.spacing * float(lines - 1);
    for (float t : thickness)
        block += t;

    // Rows run left to right, columns top to bottom; further rows go down, further columns right.
    const float sign = main == 0 ? 1.0f : -1.0f;
    const float crossSign = cross == 1 ? -1.0f : 1.0f;
    float lineStart; // the block's leading edge across the run
    if (group.center)
        lineStart = area.center()[cross] - crossSign * block * 0.5f;
    else
        lineStart = cross == 1 ? area.max().y - group.padding.y : area.min.x + group.padding.x;

    for (std::size_t line = 0; line < lines; ++line) {
        const std::size_t first = line * perLine;
        const std::size_t last = std::min(items.size(), first + perLine);
        float total = group.spacing * float(last - first - 1);
        for (std::size_t i = first; i < last; ++i)
            total += footprint(items[i])[main];
        float cursor;
        if (group.center)
            cursor = area.center()[main] - sign * total * 0.5f;
        else
            cursor = main == 0 ? area.min.x + group.padding.x : area.max().y - group.padding.y;
        // For centred rows 20 and 30 thick, spacing 10 and an area centred on y = 0, block is 60
        // and lineStart 30. The first row's centre is 20, lineStart moves to 0, and the second
        // row's centre is -15.
        const float lineCentre = lineStart + crossSign * thickness[line] * 0.5f;

        // For an uncentred row from x = 0 with padding 10, spacing 5 and widths 40 and 60, the
        // centres fall at 30 and 85.
        for (std::size_t i = first; i < last; ++i) {
            const Item& it = items[i];
            const glm::vec2 f = footprint(it);
            glm::vec2 centre;
            centre[main] = cursor + sign * f[main] * 0.5f;
            // Items in several lines are centred on their line's thickness; a single uncentred
            // line aligns their top or left edges instead.
            if (lines > 1 || group.center)
                centre[cross] = lines > 1 ? lineCentre : area.center()[cross];
            else if (cross == 1)
                centre[cross] = area.max().y - group.padding.y - f.y * 0.5f;
            else
                centre[cross] = area.min.x + group.padding.x + f.x * 0.5f;
            cursor += sign * (f[main] + group.spacing);

            // The local position is the pivot's offset from the child's anchor reference.
            const glm::vec2 pivotAt = centre + (it.rt->pivot - 0.5f) * it.size * it.scale;
            const glm::vec2 local = pivotAt - it.rt->anchorReferenceIn(area);
            const glm::vec3 before = it.object->localPosition();
            // Tiny differences are not written, so a group already in place leaves its children
            // untouched. Depth is kept.
            if (std::abs(before.x - local.x) > 1e-4f || std::abs(before.y - local.y) > 1e-4f)
                it.object->setLocalPosition(glm::vec3(local, before.z));
        }
        lineStart += crossSign * (thickness[line] + group.spacing);
    }
}

} // namespace hr::ui
