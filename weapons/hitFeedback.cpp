#include "weapons/hitFeedback.h"

#include <algorithm>
#include <string>

#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/graphics/camera.h"
#include "platform/ui/ui.h"
#include "weapons/names.h"

using namespace hr;

namespace {
Color mix(const Color& a, const Color& b, float t) { return Color(glm::mix(glm::vec3(a), glm::vec3(b), t), a.a); }
std::string plus(int n) { return std::string("+").append(std::to_string(n)); }
constexpr int middleLeft = 3, middleRight = 5; // text alignments
} // namespace

void hitFeedback::report(const GameObject* payer, GameObject* part, const glm::vec3& point, int coins)
{
    const Handle<GameObject> manager = findWithTag(tags::gameManage);
    if (!manager)
        return;
    if (hitFeedback* fb = manager->getPtr<hitFeedback>(); fb && fb->isActiveAndEnabled()) {
        // One weapon's shots share their projectile and their pay; the knives theirs.
        const std::string kind = (payer ? payer->name : std::string()) + "/" + std::to_string(coins);
        fb->show(kind, part, point, coins);
    }
}

void hitFeedback::show(const std::string& kind, GameObject* part, const glm::vec3& point, int coins)
{
    if (part)
        flash(*part);
    if (!label || !label->parentPtr())
        return;
    for (Shown& s : labels_)
        if (s.kind == kind && s.fading < 0 && s.object) {
            s.total += coins;
            s.sinceHit = 0;
            s.world = point;
            s.object->get<Text>()->setText(plus(s.total));
            place(s);
            return;
        }
    open(kind, point, coins);
}

bool hitFeedback::headOnScreen(glm::vec2& centre, float& radius) const
{
    const Handle<Camera> cam = Camera::main();
    if (!cam)
        return false;
    const GameObject* top = nullptr;
    for (const Handle<GameObject>& p : findAllWithTag(tags::playerPoint))
        if (!top || p->position().y > top->position().y)
            top = p.get();
    if (!top)
        return false;
    // The aiming point sits on the face; the head's centre is its parent, when it has one.
    const glm::vec3 head = top->parentPtr() ? top->parentPtr()->position() : top->position();
    const glm::vec3 at = cam->worldToScreenPoint(head);
    if (at.z <= 0)
        return false;
    const glm::vec3 edge = cam->worldToScreenPoint(head + cam->gameObject().right() * headRadius);
    centre = glm::vec2(at);
    radius = glm::length(glm::vec2(edge) - centre);
    return true;
}

void hitFeedback::open(const std::string& kind, const glm::vec3& point, int coins)
{
    const int perSide = std::max(1, (std::max(1, maxLabels) + 1) / 2);
    // Beyond the limit the oldest goes, a fading one first.
    while (!labels_.empty() && int(labels_.size()) >= std::max(1, maxLabels)) {
        auto fadingOne = std::find_if(labels_.begin(), labels_.end(), [](const Shown& s) { return s.fading >= 0; });
        retire(std::size_t((fadingOne != labels_.end() ? fadingOne : labels_.begin()) - labels_.begin()));
    }

    // On the side of the head the hit came from, unless that side already shows more totals
    // than the other; in the highest free slot there, else on the other side.
    int side = 1;
    glm::vec2 head;
    float r = 0;
    if (const Handle<Camera> cam = Camera::main(); cam && headOnScreen(head, r))
        side = cam->worldToScreenPoint(point).x < head.x ? -1 : 1;
    auto onSide = [&](int which) {
        return std::count_if(labels_.begin(), labels_.end(), [&](const Shown& s) { return s.side == which; });
    };
    if (onSide(side) > onSide(-side))
        side = -side;
    auto freeSlot = [&](int onSide) {
        for (int k = 0; k < perSide; ++k)
            if (std::none_of(labels_.begin(), labels_.end(),
                             [&](const Shown& s) { return s.side == onSide && s.slot == k; }))
                return k;
        return -1;
    };
    int slot = freeSlot(side);
    if (slot < 0) {
        side = -side;
        slot = freeSlot(side);
    }
    if (slot < 0)
        slot = 0;

    GameObject* shown = instantiate(*label, label->parentPtr(), false);
    shown->get<Text>()->setText(plus(coins));
    shown->setActive(true);
    labels_.push_back({shown, kind, coins, side, slot, 0.0f, -1.0f, point});
    place(labels_.back());
}

void hitFeedback::retire(std::size_t i)
{
    if (labels_[i].object)
        world().destroy(labels_[i].object.get());
    labels_.erase(labels_.begin() + long(i));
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
    // The label's parent is the canvas or a layer of it that covers it from its lower left
    // corner (so that the panels, drawn later, cover the totals); either way its local
    // positions are the canvas's reference units.
    const GameObject* layer = label->parentPtr();
    const Canvas* canvas = layer ? layer->getInParent<Canvas>().get() : nullptr;
    glm::vec2 head;
    float radius = 0;
    if (!canvas || !s.object || !headOnScreen(head, radius)) {
        if (s.object)
            s.object->setActive(false);
        return;
    }
    s.object->setActive(true);
    const float scale = canvas->scale();
    const float t = s.fading < 0 ? 0.0f : std::clamp(s.fading / std::max(labelLife, 0.01f), 0.0f, 1.0f);
    // Quick at first, settling as it fades.
    const float up = rise * (1.0f - (1.0f - t) * (1.0f - t));
    // The total's inner edge sits `clearance` beyond the head's side; it grows outwards.
    const glm::vec2 edge(head.x / scale + float(s.side) * (radius / scale + clearance),
                         head.y / scale + slotHeight * (0.5f - float(s.slot)) + up);
    if (auto rect = s.object->get<RectTransform>())
        rect->pivot = glm::vec2(s.side > 0 ? 0.0f : 1.0f, 0.5f);
    s.object->setLocalPosition(glm::vec3(edge, 0.0f));
    // Each hit makes it pop; the pop settles within a fifth of a second.
    const float pop = 1.0f + 0.3f * std::max(0.0f, 1.0f - s.sinceHit * 5.0f);
    s.object->setLocalScale(glm::vec3(pop, pop, 1.0f));
    Text& text = *s.object->get<Text>();
    text.alignment = s.side > 0 ? middleLeft : middleRight;
    const float alpha = t < 0.3f ? 1.0f : 1.0f - (t - 0.3f) / 0.7f;
    text.color.a = alpha;
    text.outline.a = std::min(label->get<Text>()->outline.a, alpha);
}

void hitFeedback::onLateFrame()
{
    const float dt = static_cast<float>(Time::delta());
    for (Shown& s : labels_) {
        s.sinceHit += dt;
        if (s.fading >= 0)
            s.fading += dt;
        else if (s.sinceHit >= mergeTime)
            s.fading = 0; // no hit of its kind for a while: it stops growing
        place(s);
    }
    for (std::size_t i = labels_.size(); i-- > 0;)
        if (labels_[i].fading >= labelLife || !labels_[i].object)
            retire(i);

    for (Flash& f : flashes_) {
        f.age += dt;
        if (!f.renderer)
            continue;
        const float t = std::clamp(f.age / std::max(flashTime, 0.01f), 0.0f, 1.0f);
        f.renderer->color = t >= 1.0f ? f.original : mix(f.original, flashColor, flashAmount * (1.0f - t));
    }
    std::erase_if(flashes_, [&](const Flash& f) { return f.age >= flashTime || !f.renderer; });
}
