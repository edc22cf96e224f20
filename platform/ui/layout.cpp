#include "platform/ui/layout.h"

#include <cmath>
#include <vector>

#include "platform/core/world.h"
#include "platform/ui/ui.h"

namespace hr::ui {

void layout(const LayoutGroup& group)
{
    const GameObject& owner = group.gameObject();
    auto box = owner.get<RectTransform>();
    if (!box)
        return;
    struct Item {
        GameObject* object;
        RectTransform* rt;
        glm::vec2 size; // footprint in the group's coordinates
    };
    std::vector<Item> items;
    for (GameObject* c : owner.children()) {
        if (c->removalPending() || !c->activeSelf())
            continue;
        auto rt = c->get<RectTransform>();
        if (!rt)
            continue;
        const glm::vec3 s = c->localScale();
        items.push_back({c, rt.get(), rt->rect().size * glm::abs(glm::vec2(s.x, s.y))});
    }
    if (items.empty())
        return;

    const int main = group.direction == 1 ? 1 : 0;
    const int cross = 1 - main;
    const RectTransform::Rect area = box->rect();
    float total = group.spacing * float(items.size() - 1);
    for (const Item& it : items)
        total += it.size[main];

    // Rows run left to right, columns top to bottom.
    const float sign = main == 0 ? 1.0f : -1.0f;
    float cursor;
    if (group.center)
        cursor = area.center()[main] - sign * total * 0.5f;
    else
        cursor = main == 0 ? area.min.x + group.padding.x : area.max().y - group.padding.y;

    for (const Item& it : items) {
        glm::vec2 centre;
        centre[main] = cursor + sign * it.size[main] * 0.5f;
        if (group.center)
            centre[cross] = area.center()[cross];
        else if (cross == 1)
            centre[cross] = area.max().y - group.padding.y - it.size.y * 0.5f;
        else
            centre[cross] = area.min.x + group.padding.x + it.size.x * 0.5f;
        cursor += sign * (it.size[main] + group.spacing);

        // The local position is the pivot's offset from the child's anchor reference.
        const glm::vec3 s = it.object->localScale();
        const glm::vec2 pivotAt = centre + (it.rt->pivot - 0.5f) * it.rt->rect().size * glm::vec2(s.x, s.y);
        const glm::vec2 local = pivotAt - it.rt->anchorReference();
        const glm::vec3 before = it.object->localPosition();
        if (std::abs(before.x - local.x) > 1e-4f || std::abs(before.y - local.y) > 1e-4f)
            it.object->setLocalPosition(glm::vec3(local, before.z));
    }
}

void layoutAll()
{
    if (!World::hasCurrent())
        return;
    // Creation order puts a scene's parents before their children.
    for (GameObject* o : World::current().objects()) {
        if (!o->activeInHierarchy())
            continue;
        for (const auto& g : o->getAll<LayoutGroup>())
            layout(*g);
    }
}

} // namespace hr::ui
