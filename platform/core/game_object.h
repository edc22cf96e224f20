// Scene objects: name, tag, activity, hierarchy, transform and components.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/component.h"
#include "platform/core/entity.h"

namespace hr {

class Behaviour;
class World;

enum class Space { self, world };

class GameObject : public Entity {
public:
    static const char* kindName() { return "object"; }
    explicit GameObject(std::string name = "GameObject");
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    // Activity: the own flag, and whether this and every ancestor are active.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    // Hierarchy.
    Handle<GameObject> parent() const { return Handle<GameObject>(parent_); }
    GameObject* parentPtr() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Handle<GameObject> childAt(int index) const;
    // Makes this a child of p (null: a root), appended last. keepWorld keeps the world placement.
    void setParent(GameObject* p, bool keepWorld = true);
    void setParent(Handle<GameObject> p, bool keepWorld = true) { setParent(p.get(), keepWorld); }
    // Direct child by name (the first of that name).
    Handle<GameObject> child(std::string_view childName) const;
    // Descendant by '/'-separated path of names; a segment may end in "#N" for the N-th sibling.
    Handle<GameObject> find(std::string_view path) const;
    bool isDescendantOf(const GameObject* other) const;
    // Path of names from the root, with "#N" where a name repeats among siblings.
    std::string path() const;

    // Transform: local values are stored, world values derived through the parents.
    glm::vec3 localPosition() const { return localPosition_; }
    glm::quat localRotation() const { return localRotation_; }
    glm::vec3 localScale() const { return localScale_; }
    void setLocalPosition(const glm::vec3& p);
    void setLocalRotation(const glm::quat& q);
    void setLocalScale(const glm::vec3& s);
    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossyScale() const;
    void setPosition(const glm::vec3& p);
    void setRotation(const glm::quat& q);
    void setPositionAndRotation(const glm::vec3& p, const glm::quat& q);
    // Euler angles in degrees, R = Ry * Rx * Rz.
    glm::vec3 eulerAngles() const;
    glm::vec3 localEulerAngles() const;
    void setEulerAngles(const glm::vec3& degrees);
    void setLocalEulerAngles(const glm::vec3& degrees);
    glm::vec3 forward() const; // local +Z in world space
    glm::vec3 up() const;      // local +Y
    glm::vec3 right() const;   // local +X
    glm::mat4 localToWorld() const;
    glm::mat4 worldToLocal() const;
    glm::mat4 localMatrix() const;
    void translate(const glm::vec3& delta, Space space = Space::self);
    void rotate(const glm::vec3& axis, float degrees, Space space = Space::self);
    // Turns so that the forward axis points at target, with worldUp as the up hint.
    void lookAt(const glm::vec3& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

    // Components.
    template <class T>
    Handle<T> get() const
    {
        for (const auto& c : components_)
            if (!c->removalPending())
                if (auto* t = dynamic_cast<T*>(c.get()))
                    return Handle<T>(t);
        return {};
    }
    template <class T>
    T* getPtr() const { return get<T>().get(); }
    template <class T>
    std::vector<Handle<T>> getAll() const
    {
        std::vector<Handle<T>> out;
        for (const auto& c : components_)
            if (!c->removalPending())
                if (auto* t = dynamic_cast<T*>(c.get()))
                    out.emplace_back(t);
        return out;
    }
    // Finds T here or on the nearest ancestor.
    template <class T>
    Handle<T> getInParent() const
    {
        for (const GameObject* o = this; o; o = o->parent_)
            if (auto h = o->get<T>())
                return h;
        return {};
    }
    template <class T, class... Args>
    T& add(Args&&... args)
    {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        addComponent(std::move(c));
        return ref;
    }
    Component& addComponent(std::unique_ptr<Component> c);
    // Takes the component off: it leaves physics and hooks at once and is freed at frame end.
    void removeComponent(Component& c);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    World* world() const { return world_; }
    // Part of the live scene (not a stored template).
    bool inScene() const { return inScene_; }

private:
    friend class World;
    void refreshActiveInHierarchy(bool notify);
    void transformChanged(bool own = true);

    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool inScene_ = false;
    // Per-frame and per-step hooks none of its behaviours takes (Behaviour::Hook bits): the
    // walks for them pass it by. Learned by those walks, forgotten when a component is added.
    unsigned char skipHooks_ = 0;
    // None of its components mirrors the transform: a move tells only the children. Learned
    // when one is told, forgotten when a component is added.
    bool deafToMoves_ = false;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    World* world_ = nullptr;
    double removeAt_ = 1e300; // earliest delayed removal asked for, in game time
};

// Object at a '/'-separated path of names ("a/b#1/c") starting from a list of siblings.
Handle<GameObject> findPathIn(const std::vector<GameObject*>& list, std::string_view path);

// Rotation helpers shared by the game.
glm::quat eulerToQuat(const glm::vec3& degrees);
glm::vec3 quatToEuler(const glm::quat& q);
// The rotation whose forward axis is `forward`, with `up` as the up hint.
glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));
// Spherical interpolation with the factor clamped to [0, 1].
glm::quat slerpClamped(const glm::quat& a, const glm::quat& b, float t);

} // namespace hr
