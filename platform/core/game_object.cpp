/*
 * Keeps a tree of named objects with their components, transforms and activity. World transforms
 * are worked out on demand by walking up the parents, and a world value being set is converted
 * back to a local one through the parent. Changes then travel down: transformChanged tells the
 * components and after them the children, and refreshActiveInHierarchy re-derives the activity
 * flag. While an object is in a scene, the world is also told of activity, parent and component
 * changes. The rest resolves slash-separated paths and converts rotations.
 */
#include "platform/core/game_object.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/world.h"

namespace hr {

GameObject::GameObject(std::string n) : name(std::move(n)) {}

GameObject::~GameObject()
{
    // Children belong to their parent; components before children so that nothing they point to
    // is gone while they go.
    components_.clear();
    for (GameObject* c : children_) {
        // Cut first, so that nothing run by the child's destructor can climb into this
        // half-destroyed object.
        c->parent_ = nullptr;
        delete c;
    }
}

void GameObject::setActive(bool active)
{
    if (activeSelf_ == active)
        return;
    activeSelf_ = active;
    refreshActiveInHierarchy(true);
}

void GameObject::refreshActiveInHierarchy(bool notify)
{
    // Relies on the parent's flag being up to date, which is why the walk goes from parent to
    // child. It stops where the result stays the same: a child switched off itself stays inactive
    // when its parent is switched on, so its subtree needs no visit.
    const bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    if (now == activeInHierarchy_) {
        return;
    }
    activeInHierarchy_ = now;
    if (notify && inScene_ && world_ && !removalPending())
        world_->notifyActivity(*this, now);
    for (std::size_t i = 0; i < children_.size(); ++i)
        children_[i]->refreshActiveInHierarchy(notify);
}

Handle<GameObject> GameObject::childAt(int index) const
{
    if (index < 0 || index >= childCount())
        throw IndexOutOfRange("child index " + std::to_string(index) + " out of range");
    return Handle<GameObject>(children_[std::size_t(index)]);
}

bool GameObject::isDescendantOf(const GameObject* other) const
{
    // Starts at the parent, so an object is not its own descendant; setParent tests that case
    // separately.
    for (const GameObject* p = parent_; p; p = p->parent_)
        if (p == other)
            return true;
    return false;
}

void GameObject::setParent(GameObject* p, bool keepWorld)
{
    if (p == parent_)
        return;
    if (p == this || (p && p->isDescendantOf(this)))
        throw std::logic_error("cannot make \"" + name + "\" a child of its own descendant");
    // Read before the links change, because these are computed through the parent chain and would
    // otherwise describe the new place.
    const glm::vec3 wp = position();
    const glm::quat wr = rotation();
    const glm::vec3 ws = lossyScale();
    GameObject* old = parent_;
    if (old) {
        auto& sib = old->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = p;
    if (p)
        p->children_.push_back(this);
    // Both child lists are already correct here, but the local transform is still the one relative
    // to the old parent.
    if (world_ && inScene_)
        world_->notifyReparent(*this, old, p);
    if (keepWorld) {
        const glm::vec3 ps = p ? p->lossyScale() : glm::vec3(1.0f);
        setPositionAndRotation(wp, wr);
        // Dividing by the new parent's scale cancels it: world scale 2 under a parent of scale 4
        // becomes local 0.5. On an axis where the parent's scale is 0 the world value is kept,
        // avoiding a division by zero.
        localScale_ = glm::vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                                ps.z != 0 ? ws.z / ps.z : ws.z);
    }
    refreshActiveInHierarchy(true);
    // Needed even after setPositionAndRotation, since the scale was written directly, and without
    // keepWorld the world transform moves while the local one stays the same.
    transformChanged();
}

Handle<GameObject> GameObject::child(std::string_view childName) const
{
    for (GameObject* c : children_)
        if (c->name == childName && !c->removalPending())
            return Handle<GameObject>(c);
    return {};
}

namespace {
// Splits "name#3" into ("name", 3); a plain name is index 0.
std::pair<std::string_view, int> splitSegment(std::string_view seg)
{
    // "coin#2" gives ("coin", 2). "coin#", "coin#x", "coin#-1" and a number too large for an int
    // are taken whole as names with index 0. The last '#' counts, so "a#b#1" is the second object
    // named "a#b".
    const auto hash = seg.rfind('#');
    if (hash != std::string_view::npos && hash + 1 < seg.size()) {
        int n = 0;
        auto [p, ec] = std::from_chars(seg.data() + hash + 1, seg.data() + seg.size(), n);
        if (ec == std::errc() && p == seg.data() + seg.size() && n >= 0)
            return {seg.substr(0, hash), n};
    }
    return {seg, 0};
}
} // namespace

Handle<GameObject> findPathIn(const std::vector<GameObject*>& list, std::string_view path)
{
    const std::vector<GameObject*>* level = &list;
    GameObject* found = nullptr;
    std::size_t pos = 0;
    // The bound includes path.size() so that an empty last segment is still looked up: "a/" asks
    // for a child of "a" with an empty name.
    while (pos <= path.size()) {
        const auto slash = path.find('/', pos);
        const std::string_view seg = path.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos);
        auto [segName, index] = splitSegment(seg);
        found = nullptr;
        int seen = 0;
        for (GameObject* o : *level) {
            if (o->removalPending() || o->name != segName)
                continue;
            // The index counts from 0 among siblings of the same name that are not pending
            // removal, so "coin#1" passes over the first such coin.
            if (seen++ == index) {
                found = o;
                break;
            }
        }
        if (!found)
            return {};
        if (slash == std::string_view::npos)
            break;
        level = &found->children();
        pos = slash + 1;
    }
    return Handle<GameObject>(found);
}

Handle<GameObject> GameObject::find(std::string_view path) const
{
    if (path.empty() || path == ".")
        return Handle<GameObject>(const_cast<GameObject*>(this));
    return findPathIn(children_, path);
}

std::string GameObject::path() const
{
    std::string seg = name;
    if (parent_) {
        int index = 0, total = 0;
        for (GameObject* s : parent_->children_) {
            if (s->name != name)
                continue;
            if (s == this)
                index = total;
            ++total;
        }
        // Only a name shared among siblings gets a number: the second of three "coin" children
        // ends in "coin#1", a lone one in "coin". Objects without a parent get none.
        if (total > 1)
            seg.append("#").append(std::to_string(index));
        return parent_->path() + "/" + seg;
    }
    return seg;
}

// Setting a transform to the value it already has tells nobody: a turret re-aiming at a still
// target every step would otherwise re-place its body and colliders each time.
void GameObject::setLocalPosition(const glm::vec3& p)
{
    if (p == localPosition_)
        return;
    localPosition_ = p;
    transformChanged();
}
void GameObject::setLocalRotation(const glm::quat& q)
{
    // Normalised before the comparison, as the unit form is what is kept. q and -q are the same
    // turn but compare unequal, so going from one to the other still notifies.
    const glm::quat n = glm::normalize(q);
    if (n == localRotation_)
        return;
    localRotation_ = n;
    transformChanged();
}
void GameObject::setLocalScale(const glm::vec3& s)
{
    if (s == localScale_)
        return;
    localScale_ = s;
    transformChanged();
}

glm::mat4 GameObject::localMatrix() const
{
    // Applied to a point, this scales first, then rotates, then moves.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

glm::mat4 GameObject::localToWorld() const
{
    return parent_ ? parent_->localToWorld() * localMatrix() : localMatrix();
}

glm::mat4 GameObject::worldToLocal() const { return glm::inverse(localToWorld()); }

glm::vec3 GameObject::position() const
{
    return parent_ ? glm::vec3(parent_->localToWorld() * glm::vec4(localPosition_, 1.0f)) : localPosition_;
}

glm::quat GameObject::rotation() const
{
    return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

glm::vec3 GameObject::lossyScale() const
{
    // Multiplies axis by axis and ignores rotation. Under a parent of scale (2, 1, 1), a child
    // turned 90 degrees about z is really stretched along its own y, yet this reports (2, 1, 1).
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void GameObject::setPosition(const glm::vec3& p)
{
    // The parent's matrix must be invertible, so no ancestor may have a scale of 0 on an axis.
    const glm::vec3 local = parent_ ? glm::vec3(glm::inverse(parent_->localToWorld()) * glm::vec4(p, 1.0f)) : p;
    if (local == localPosition_)
        return;
    localPosition_ = local;
    transformChanged();
}

void GameObject::setRotation(const glm::quat& q)
{
    // World rotation is parent * local, so the parent's inverse goes on the left.
    const glm::quat local = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q);
    if (local == localRotation_)
        return;
    localRotation_ = local;
    transformChanged();
}

void GameObject::setPositionAndRotation(const glm::vec3& p, const glm::quat& q)
{
    const glm::vec3 local = parent_ ? glm::vec3(glm::inverse(parent_->localToWorld()) * glm::vec4(p, 1.0f)) : p;
    const glm::quat turn = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q);
    // Both parts are compared and stored together, so listeners hear of one change and never see
    // the new position with the old rotation.
    if (local == localPosition_ && turn == localRotation_)
        return;
    localPosition_ = local;
    localRotation_ = turn;
    transformChanged();
}

glm::vec3 GameObject::eulerAngles() const { return quatToEuler(rotation()); }
glm::vec3 GameObject::localEulerAngles() const { return quatToEuler(localRotation_); }
void GameObject::setEulerAngles(const glm::vec3& d) { setRotation(eulerToQuat(d)); }
void GameObject::setLocalEulerAngles(const glm::vec3& d) { setLocalRotation(eulerToQuat(d)); }

glm::vec3 GameObject::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 GameObject::up() const { return rotation() * glm::vec3(0, 1, 0); }
glm::vec3 GameObject::right() const { return rotation() * glm::vec3(1, 0, 0); }

void GameObject::translate(const glm::vec3& d, Space space)
{
    // The offset is turned but not scaled, so d keeps world units: an object turned 90 degrees
    // about y moves along world +x for d = (0, 0, 1).
    if (space == Space::self)
        setPosition(position() + rotation() * d);
    else
        setPosition(position() + d);
}

void GameObject::rotate(const glm::vec3& axis, float degrees, Space space)
{
    // The axis may have any length except zero, which cannot be normalised.
    const glm::quat r = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::self)
        setLocalRotation(localRotation_ * r);
    else
        setRotation(r * rotation());
}

void GameObject::lookAt(const glm::vec3& target, const glm::vec3& worldUp)
{
    const glm::vec3 dir = target - position();
    // A target practically at the object's position gives no direction, so the rotation stays as
    // it was.
    if (glm::dot(dir, dir) < 1e-12f)
        return;
    setRotation(lookRotation(dir, worldUp));
}

Component& GameObject::addComponent(std::unique_ptr<Component> c)
{
    c->owner_ = this;
    Component& ref = *c;
    skipHooks_ = 0;
    // The newcomer may listen to moves, so the remembered finding that no component does is
    // dropped.
    deafToMoves_ = false;
    components_.push_back(std::move(c));
    if (inScene_ && world_)
        world_->componentAdded(*this, ref);
    return ref;
}

void GameObject::removeComponent(Component& c)
{
    if (c.removalPending() || c.owner_ != this)
        return;
    // In a scene the world handles the removal. Otherwise the component is destroyed right here,
    // and c must not be used after the call.
    if (inScene_ && world_)
        world_->componentRemoved(*this, c);
    else {
        components_.erase(std::remove_if(components_.begin(), components_.end(),
                                         [&](const auto& p) { return p.get() == &c; }),
                          components_.end());
    }
}

// own is true for the object that moved and false for descendants carried along with it.
void GameObject::transformChanged(bool own)
{
    if (!inScene_)
        return;
    if (!deafToMoves_) {
        const std::size_t n = components_.size();
        bool listens = false;
        // A callback may add or remove components: n leaves newcomers out of this pass, and the
        // second test guards against a list that shrank.
        for (std::size_t i = 0; i < n && i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (c->ignoresTransform_)
                continue;
            if (!c->removalPending() && c->attached())
                c->onTransformChanged(own);
            // Read again because the call itself may have set the flag. A component passed over as
            // unattached or pending removal still counts as a listener.
            listens |= !c->ignoresTransform_;
        }
        // If the count changed, a component may have gone unasked, so nothing is remembered.
        // Children are visited below either way.
        if (!listens && n == components_.size())
            deafToMoves_ = true;
    }
    for (GameObject* ch : children_)
        ch->transformChanged(false);
}

glm::quat eulerToQuat(const glm::vec3& d)
{
    const glm::quat qx = glm::angleAxis(glm::radians(d.x), glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(glm::radians(d.y), glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(glm::radians(d.z), glm::vec3(0, 0, 1));
    // Read from right to left: z is applied first, then x, then y. quatToEuler undoes exactly this
    // order.
    return glm::normalize(qy * qx * qz);
}

glm::vec3 quatToEuler(const glm::quat& q)
{
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q)); // m[col][row]
    const float m12 = m[2][1];
    float x, y, z;
    // For that order m12 equals -sin(x). The clamp keeps rounding just past 1 from making asin
    // return NaN.
    x = std::asin(std::clamp(-m12, -1.0f, 1.0f));
    if (std::abs(m12) < 0.9999999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // With x at 90 or -90 degrees, y and z turn about the same line and cannot be told apart,
        // so y takes the whole turn: (90, 30, 10) comes back as (90, 20, 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    // Brings angles into the range above -180 up to 180, so -180 becomes 180. One step is enough,
    // as asin and atan2 stay within half a turn.
    auto wrap = [](float deg) {
        if (deg <= -180.0f)
            deg += 360.0f;
        if (deg > 180.0f)
            deg -= 360.0f;
        return deg == 0.0f ? 0.0f : deg; // no -0
    };
    return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

glm::quat lookRotation(const glm::vec3& forwardIn, const glm::vec3& upIn)
{
    if (glm::dot(forwardIn, forwardIn) < 1e-12f)
        return glm::quat(1, 0, 0, 0);
    const glm::vec3 f = glm::normalize(forwardIn);
    glm::vec3 up = upIn;
    // An up vector that is zero or parallel to the direction has no usable cross product. Looking
    // straight up with up (0, 1, 0) switches to the z axis; looking along z switches to x.
    if (glm::length(glm::cross(up, f)) < 1e-6f)
        up = std::abs(f.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
    const glm::vec3 r = glm::normalize(glm::cross(up, f));
    const glm::vec3 u = glm::cross(f, r);
    glm::mat3 m;
    // The columns are where the local x, y and z axes end up, so local +z points along the
    // direction.
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

glm::quat slerpClamped(const glm::quat& a, const glm::quat& b, float t)
{
    // Beyond the ends the result stays at a or b: t = 1.5 gives b.
    t = std::clamp(t, 0.0f, 1.0f);
    return glm::normalize(glm::slerp(a, b, t));
}

} // namespace hr
