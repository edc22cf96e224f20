// Fixtures for the weapon, projectile and effect tests: an engine without a simulation, a physics
// bridge that records the forces it is asked for, a stand-in battle manager that records payments,
// and small builders for templates and scene objects.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/app/engine.h"
#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/physics/physics_bridge.h"

namespace weapons_test {

// Records forces and body changes instead of simulating them.
struct RecordingBridge : hr::PhysicsBridge {
    struct Push {
        hr::Handle<hr::Component> body;
        glm::vec3 force;
        hr::ForceMode mode;
    };
    std::vector<Push> pushes;
    void addForce(hr::Rigidbody& b, const glm::vec3& f, hr::ForceMode m) override
    {
        pushes.push_back({hr::Handle<hr::Component>(&b), f, m});
    }
    int pushesOn(const hr::Rigidbody& b) const
    {
        int n = 0;
        for (const auto& p : pushes)
            n += p.body.get() == &b;
        return n;
    }
};

// Stands in for the battle manager on the object tagged "gameManage": remembers every payment.
struct CoinLedger : hr::Behaviour {
    std::vector<int> paid;
    void coinAdd(int coins) { paid.push_back(coins); }
};

inline bool near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) { return glm::length(a - b) <= eps; }

class WeaponsFixture : public ::testing::Test {
protected:
    WeaponsFixture() : engine(options())
    {
        previousBridge = &hr::physicsBridge();
        hr::setPhysicsBridge(&bridge);
        hr::content::clearTemplates();
    }
    ~WeaponsFixture() override
    {
        hr::content::clearTemplates();
        hr::setPhysicsBridge(previousBridge);
    }
    static hr::EngineOptions options()
    {
        hr::EngineOptions o;
        o.physics = false; // hooks are driven by hand; the bridge records what they ask for
        o.seed = 7;
        return o;
    }

    hr::World& world() { return engine.world(); }

    // A live object at a world position.
    hr::GameObject* object(const std::string& name, glm::vec3 at = glm::vec3(0), hr::GameObject* parent = nullptr)
    {
        hr::GameObject* o = world().createObject(name, parent);
        o->setPosition(at);
        return o;
    }
    // The stand-in battle manager.
    CoinLedger& ledger()
    {
        if (!ledger_) {
            hr::GameObject* gm = object("gameManage");
            gm->tag = "gameManage";
            ledger_ = &gm->add<CoinLedger>();
        }
        return *ledger_;
    }
    hr::GameObject* aimPoint(const std::string& name, glm::vec3 at)
    {
        hr::GameObject* p = object(name, at);
        p->tag = "playerPoint";
        return p;
    }
    // Stores a template built by code under a resource path and returns a reference to it.
    static hr::TemplateRef store(const std::string& path, std::unique_ptr<hr::GameObject> root)
    {
        hr::GameObject* r = hr::content::registerTemplate(path, std::move(root));
        return hr::TemplateRef{path, hr::Handle<hr::GameObject>(r)};
    }
    // An empty template: its copies are easy to count by name.
    static hr::TemplateRef marker(const std::string& name)
    {
        return store("test/" + name, std::make_unique<hr::GameObject>(name));
    }
    int count(const std::string& name)
    {
        int n = 0;
        for (hr::GameObject* o : world().objects())
            n += o->name == name;
        return n;
    }
    std::vector<hr::GameObject*> all(const std::string& name)
    {
        std::vector<hr::GameObject*> out;
        for (hr::GameObject* o : world().objects())
            if (o->name == name)
                out.push_back(o);
        return out;
    }
    // One frame holding exactly one fixed step.
    void step(int n = 1) { engine.frames(n, 0.02); }

    RecordingBridge bridge;
    hr::PhysicsBridge* previousBridge = nullptr;
    hr::Engine engine;
    CoinLedger* ledger_ = nullptr;
};

} // namespace weapons_test
