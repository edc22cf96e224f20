/*
 * Finds an element's centre and the input-taking element under a screen point. Both rely on
 * RectTransform::screenRect, so a turned element is judged by its bounding box.
 */
#include "platform/core/world.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_query.h"

namespace hr::ui {

glm::vec2 elementCenter(const GameObject& element)
{
    auto rt = element.get<RectTransform>();
    // Without a rectangle the answer is (0, 0), which is also the screen's bottom-left corner.
    if (!rt)
        return glm::vec2(0.0f);
    const RectTransform::Rect r = rt->screenRect();
    return r.min + r.size * 0.5f;
}

Handle<GameObject> hitTest(const glm::vec2& p)
{
    // Later objects draw over earlier ones: walk back from the newest.
    const std::vector<GameObject*> objects = World::current().objects();
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        GameObject* o = *it;
        if (!o->activeInHierarchy())
            continue;
        auto rt = o->get<RectTransform>();
        if (!rt)
            continue;
        auto img = o->get<Image>();
        // A label alone, or an image with raycastTarget off, lets the point through to what lies
        // beneath.
        const bool takesInput = (img && img->raycastTarget) || o->get<Button>() || o->get<Slider>() || o->get<InputField>();
        if (!takesInput)
            continue;
        const RectTransform::Rect r = rt->screenRect();
        if (p.x >= r.min.x && p.y >= r.min.y && p.x <= r.max().x && p.y <= r.max().y)
            return Handle<GameObject>(o);
    }
    return {};
}

} // namespace hr::ui
