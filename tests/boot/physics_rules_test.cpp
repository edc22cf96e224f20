// The game's physics rules come with the options every engine of the game starts from: what a
// projectile or a coin falls through, and what it lands on. An engine not given them lets
// every layer meet.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "boot/game_systems.h"
#include "platform/app/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/rigidbody.h"
#include "weapons/names.h"

using namespace hr;

namespace {

// One drop: the layers of the falling box and the floor, whether the game's options are used, and
// whether the box should be stopped.
struct Fall {
    std::string name;
    int falling, floor;
    bool gameRules;
    bool lands;
};

// The last row repeats the second with default options and the opposite result, which shows that
// the rules cause the fall-through rather than the shapes or the timing.
const Fall falls[] = {
    {"ProjectileOnScenery", layers::projectiles, 0, true, true},
    {"ProjectileThroughCoins", layers::projectiles, layers::coins, true, false},
    {"ProjectileThroughWeapons", layers::projectiles, layers::weapons, true, false},
    {"ProjectileThroughCasings", layers::projectiles, layers::casings, true, false},
    {"ProjectileThroughProjectiles", layers::projectiles, layers::projectiles, true, false},
    {"CoinThroughCoins", layers::coins, layers::coins, true, false},
    {"CasingThroughCoins", layers::casings, layers::coins, true, false},
    {"CoinOnWeapons", layers::coins, layers::weapons, true, true},
    {"ProjectileOnCoinsWithoutTheRules", layers::projectiles, layers::coins, false, true},
};

} // namespace

TEST(GamePhysicsRules, WhatFallsThroughWhat)
{
    for (const Fall& f : falls) {
        SCOPED_TRACE(f.name);
        // A new engine for each row keeps layer rules and bodies from carrying over to the next.
        Engine engine(f.gameRules ? boot::gameEngineOptions() : EngineOptions{});
        World& w = engine.world();
        auto floor = std::make_unique<GameObject>("floor");
        floor->layer = f.floor;
        // With no Rigidbody the floor stays put. Its top is at y 0.1.
        floor->add<BoxCollider>().size = {20, 0.2f, 20};
        w.spawn(std::move(floor));
        auto box = std::make_unique<GameObject>("box");
        box->layer = f.falling;
        box->setLocalPosition({0, 1, 0});
        box->add<Rigidbody>().mass = 1;
        box->add<BoxCollider>().size = {0.3f, 0.3f, 0.3f};
        // Spawning hands ownership to the world, so the box is reached through the returned
        // pointer, valid while this row's engine lives.
        GameObject* b = w.spawn(std::move(box));
        engine.run(1.5);
        // A box that lands rests with its centre near 0.1 + 0.15 = 0.25, while one that passes
        // through is far below -0.5 after 1.5 seconds.
        EXPECT_EQ(b->position().y > -0.5f, f.lands) << "at y " << b->position().y;
    }
}
