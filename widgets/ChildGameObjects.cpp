#include "widgets/ChildGameObjects.h"

#include "platform/core/registry.h"

using namespace hr;

void ChildGameObjects::CloseAllChildren()
{
    // A snapshot: a child's disabled hook may change the hierarchy.
    const std::vector<GameObject*> children = gameObject().children();
    for (GameObject* child : children) {
        // Only the last child visited stays listed.
        childrenGO.clear();
        childrenGO.emplace_back(child);
        if (child->activeSelf())
            child->setActive(false);
    }
}

void ChildGameObjects::ToggleCurrentGameObject(Handle<GameObject> go) { go->setActive(!go->activeSelf()); }
