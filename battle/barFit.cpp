/*
 * Sizes, places and scales the weapon bar around its visible children. It measures the largest
 * item, converts the screen to canvas units, lays out rows or one column, and shrinks the result
 * if it is too long. The size is computed from the children on each run, so buttons that appear or
 * vanish are picked up the next time.
 */
#include "battle/barFit.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/device/screen.h"
#include "platform/ui/ui.h"

void barFit::fit()
{
    hr::GameObject& bar = gameObject();
    hr::RectTransform& box = *bar.get<hr::RectTransform>();
    hr::LayoutGroup& group = *bar.get<hr::LayoutGroup>();

    // The shown items (the inactive template among them is not one).
    int count = 0;
    glm::vec2 item(0.0f);
    for (const hr::GameObject* c : bar.children()) {
        if (c->removalPending() || !c->activeSelf())
            continue;
        if (const auto* rt = c->getPtr<hr::RectTransform>()) {
            item = glm::max(item, rt->sizeDelta);
            ++count;
        }
    }
    // Nothing to measure: the previous layout stays.
    if (count == 0)
        return;

    // The canvas's plane in reference units.
    const hr::GameObject* root = &bar;
    while (root->parentPtr())
        root = root->parentPtr();
    const hr::Canvas* canvas = root->getPtr<hr::Canvas>();
    const float scale = canvas ? canvas->scale() : 1.0f;
    const glm::vec2 plane = glm::vec2(float(hr::screen::width()), float(hr::screen::height())) / scale;
    const bool tall = plane.y > plane.x;

    const int perLine = tall ? std::max(1, std::min(rowLength, count)) : count;
    // Rounds up: six items at four per line give (6 + 4 - 1) / 4 = 2 lines.
    const int lines = (count + perLine - 1) / perLine;
    auto run = [&](int n, float each) { return float(n) * each + float(n - 1) * group.spacing; };
    glm::vec2 size;
    if (tall)
        size = glm::vec2(run(perLine, item.x), run(lines, item.y)) + group.padding * 2.0f;
    else
        size = glm::vec2(item.x, run(count, item.y)) + group.padding * 2.0f;

    // Shrunk (never grown) until the bar fits along the edge it stands on.
    const float room = (tall ? plane.x : plane.y) - 2.0f * margin;
    // A 500-unit row with 400 units of room is scaled by 0.8. The floor of 0.1 keeps the scale
    // positive when the window leaves no room.
    const float fitScale = std::clamp(room / (tall ? size.x : size.y), 0.1f, 1.0f);

    group.direction = tall ? 0 : 1;
    group.lineLength = tall ? perLine : 0;
    box.sizeDelta = size;
    if (tall) {
        box.anchorMin = box.anchorMax = glm::vec2(0.5f, 0.0f);
        box.pivot = glm::vec2(0.5f, 0.0f);
    } else {
        box.anchorMin = box.anchorMax = glm::vec2(0.0f, 0.5f);
        box.pivot = glm::vec2(0.0f, 0.5f);
    }
    const glm::vec3 local = tall ? glm::vec3(0.0f, margin, 0.0f) : glm::vec3(margin, 0.0f, 0.0f);
    // Written only on a change, since fit runs every frame.
    if (bar.localPosition() != local)
        bar.setLocalPosition(local);
    const glm::vec3 s(fitScale, fitScale, 1.0f);
    if (bar.localScale() != s)
        bar.setLocalScale(s);
}
