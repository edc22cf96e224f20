/*
 * Walks its object's whole subtree once, at creation; components added later are left as they are.
 */
#include "widgets/Puppet.h"

#include <functional>

#include "platform/core/game_object.h"
#include "platform/physics/rigidbody.h"

using namespace hr;

void Puppet::onCreated()
{
    // A named std::function, because the lambda must call itself for each child.
    const std::function<void(GameObject&)> hold = [&](GameObject& o) {
        for (const auto& c : o.components()) {
            if (auto* body = dynamic_cast<Rigidbody*>(c.get()))
                body->setKinematic(true);
            else if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b != this)
                b->setEnabled(false);
        }
        for (GameObject* child : o.children())
            hold(*child);
    };
    hold(gameObject());
}
