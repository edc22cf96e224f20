/*
 * Turns a reported hit into a label and a flash. The static report finds the manager's instance
 * and calls show, which flashes the part and adds a label to labels_; onLateFrame then ages both
 * lists, redraws their entries and drops the finished ones. A label keeps its world point and is
 * projected again on each update, so it stays with the spot when the camera moves.
 */
#include "weapons/hitFeedback.h"

#include <algorithm>
#include <string>

#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/ui/ui.h"
#include "platform/view/camera.h"
#include "weapons/names.h"

using namespace hr;

namespace {
// Blends the colour channels only; alpha stays that of a.
Color mix(const Color& a, const Color& b, float t) { return Color(glm::mix(glm::vec3(a), glm::vec3(b), t), a.a); }
} // namespace

void hitFeedback::report(GameObject* part, const glm::vec3& point, int coins)
{
    const Handle<GameObject> manager = findWithTag(tags::gameManage);
    if (!manager)
        return;
    if (hitFeedback* fb = manager->getPtr<hitFeedback>(); fb && fb->isActiveAndEnabled())
        fb->show(part, point, coins);
}

void hitFeedback::show(GameObject* part, const glm::vec3& point, int coins)
{
    if (part)
        flash(*part);
    if (!label || !label->parentPtr())
        return;
    // Makes room before adding: with 24 shown and a limit of 24, one goes and the new one is the
    // 24th. A limit of 0 or less counts as 1.
    while (!labels_.empty() && int(labels_.size()) >= std::max(1, maxLabels)) {
        if (labels_.front().object)
            world().destroy(labels_.front().object.get());
        labels_.erase(labels_.begin());
    }
    GameObject* shown = instantiate(*label, label->parentPtr(), false);
    shown->get<Text>()->setText(std::string("+").append(std::to_string(coins)));
    shown->setActive(true);
    static constexpr float fan[] = {0.0f, -34.0f, 30.0f, -16.0f, 46.0f, -50.0f, 14.0f};
    // The sideways offsets repeat after seven labels, so the eighth gets 0 again.
    labels_.push_back({shown, point, 0.0f, fan[shownCount_++ % 7]});
    place(labels_.back());
}

void hitFeedback::flash(GameObject& part)
{
    // The part's own looks and those of its decorations (a face, a cap), not of the next part.
    std::vector<GameObject*> todo{&part};
    while (!todo.empty()) {
        GameObject* o = todo.back();
        todo.pop_back();
        for (const auto& c : o->components()) {
            auto* r = dynamic_cast<MeshRenderer*>(c.get());
            if (!r)
                continue;
            auto same = [r](const Flash& f) { return f.renderer.get() == r; };
            // Only the age restarts. Recording r->color here would take a half-flashed colour for
            // the original and leave the part tinted.
            if (auto it = std::find_if(flashes_.begin(), flashes_.end(), same); it != flashes_.end())
                it->age = 0; // flashing already: start again from its own colour
            else
                flashes_.push_back({Handle<MeshRenderer>(r), r->color, 0.0f});
        }
        for (GameObject* child : o->children())
            if (child->tag != tags::body)
                todo.push_back(child);
    }
}

void hitFeedback::place(Shown& s)
{
    const Handle<Camera> cam = Camera::main();
    GameObject* canvasObject = label->parentPtr();
    const Canvas* canvas = canvasObject ? canvasObject->getPtr<Canvas>() : nullptr;
    if (!cam || !canvas || !s.object)
        return;
    const glm::vec3 screenPoint = cam->worldToScreenPoint(s.world);
    // The floor of 0.01 avoids dividing by zero. With the defaults, age 0.4 gives t 0.5 and a rise
    // of 67.5 out of 90.
    const float t = std::clamp(s.age / std::max(labelLife, 0.01f), 0.0f, 1.0f);
    // Quick at first, settling as it fades.
    const float up = rise * (1.0f - (1.0f - t) * (1.0f - t));
    const glm::vec2 local = glm::vec2(screenPoint) / canvas->scale() + glm::vec2(s.side * t, up);
    // A point behind the camera would still project onto the screen, so its label is hidden.
    s.object->setActive(screenPoint.z > 0);
    s.object->setLocalPosition(glm::vec3(local, 0.0f));
    // Starts at 1.35 times the size and is back to 1 at a sixth of the life.
    const float pop = 1.0f + 0.35f * std::max(0.0f, 1.0f - t * 6.0f);
    s.object->setLocalScale(glm::vec3(pop, pop, 1.0f));
    Text& text = *s.object->get<Text>();
    // Opaque up to t 0.6, then linear to 0: t 0.8 gives 0.5.
    const float alpha = t < 0.6f ? 1.0f : 1.0f - (t - 0.6f) / 0.4f;
    text.color.a = alpha;
    text.outline.a = std::min(text.outline.a, alpha);
}

void hitFeedback::onLateFrame()
{
    const float dt = static_cast<float>(Time::delta());
    for (Shown& s : labels_) {
        s.age += dt;
        place(s);
    }
    for (Shown& s : labels_)
        if (s.age >= labelLife && s.object)
            world().destroy(s.object.get());
    std::erase_if(labels_, [&](const Shown& s) { return s.age >= labelLife || !s.object; });

    for (Flash& f : flashes_) {
        f.age += dt;
        if (!f.renderer)
            continue;
        const float t = std::clamp(f.age / std::max(flashTime, 0.01f), 0.0f, 1.0f);
        // With flashTime 0.14, age 0.07 gives t 0.5 and a blend of 0.325; at t 1 the recorded
        // colour is restored before the entry is dropped.
        f.renderer->color = t >= 1.0f ? f.original : mix(f.original, flashColor, flashAmount * (1.0f - t));
    }
    std::erase_if(flashes_, [&](const Flash& f) { return f.age >= flashTime || !f.renderer; });
}
