// A real engine for the shipped scenes (content from content/) on a fresh in-memory store, with
// no ad ready and the debug log captured: the common ground of the tests that load "boot",
// "charSelect" or "game" by name and look at them through their object paths.
#pragma once
#include <string>

#include <gtest/gtest.h>

#include "platform/ads/ads.h"
#include "platform/app/engine.h"
#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/store/prefs.h"

class ShippedScene : public ::testing::Test {
protected:
    ShippedScene()
    {
        hr::Prefs::setBackend(nullptr);
        hr::Prefs::resetMemory();
        hr::AdService::instance().reset();
        hr::content::clearTemplates(); // other tests' stand-ins must not replace the real templates
    }
    ~ShippedScene() override
    {
        hr::Prefs::resetMemory();
        hr::AdService::instance().reset();
    }
    hr::GameObject& at(const std::string& path)
    {
        hr::Handle<hr::GameObject> h = engine.world().findPath(path);
        EXPECT_TRUE(h) << path;
        return *h.require();
    }

    hr::log::Capture log;
    hr::Engine engine;
};
