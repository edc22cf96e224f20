// The shipped battle scene on a real engine (physics, interface, content from content/), with a
// fresh in-memory store: the common ground of the tests that look at the battle as a player does.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "battle/gameManage.h"
#include "boot/game_systems.h"
#include "platform/ads/ads.h"
#include "platform/app/engine.h"
#include "platform/core/content.h"
#include "platform/core/world.h"
#include "platform/store/prefs.h"

class ShippedBattle : public ::testing::Test {
protected:
    void SetUp() override
    {
        hr::Prefs::setBackend(nullptr);
        hr::Prefs::resetMemory();
        hr::content::clearTemplates(); // other tests' stand-ins must not replace the real templates
        gameManage::autoFCurrent = 0;
    }
    void TearDown() override
    {
        engine.reset();
        hr::AdService::instance().reset();
        hr::Prefs::resetMemory();
        hr::content::clearTemplates();
    }
    // A new engine at a window size, the battle loaded and run for `settle` seconds.
    void openBattle(int width, int height, std::uint64_t seed = 1, double settle = 0.3)
    {
        engine.reset();
        hr::EngineOptions o = boot::gameEngineOptions();
        o.width = width;
        o.height = height;
        o.seed = seed;
        engine = std::make_unique<hr::Engine>(o);
        ASSERT_TRUE(engine->loadScene("game"));
        engine->run(settle);
    }
    hr::GameObject& at(const std::string& path) { return *engine->world().findPath(path).require(); }

    std::unique_ptr<hr::Engine> engine;
};
