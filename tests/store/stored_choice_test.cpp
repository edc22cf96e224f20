// The chosen room and character as stored, when the store holds a value the game never writes
// (a damaged or hand-edited store): both shipped scenes start in full on entry 0, say so once,
// and leave the stored value for the player's next choice to replace.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "boot/game_systems.h"
#include "platform/ads/ads.h"
#include "platform/app/engine.h"
#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui.h"

using namespace hr;

namespace {

struct Fresh {
    Fresh()
    {
        Prefs::setBackend(nullptr);
        Prefs::resetMemory();
        AdService::instance().reset();
        content::clearTemplates(); // other tests' stand-ins must not replace the real templates
    }
    ~Fresh()
    {
        Prefs::resetMemory();
        AdService::instance().reset();
    }
};

bool shown(World& w, const std::string& path)
{
    Handle<GameObject> h = w.findPath(path);
    return h && h->activeInHierarchy();
}

std::string label(World& w, const std::string& path)
{
    Handle<GameObject> h = w.findPath(path);
    return h && h->get<Text>() ? h->get<Text>()->text : "(no label at " + path + ")";
}

} // namespace

TEST(StoredChoice, ARoomOrCharacterOutsideTheListsShowsEntryZeroInBothScenes)
{
    // Both scenes list three rooms and three characters.
    const int values[] = {-1, 3, INT_MAX};
    for (const std::string scene : {"game", "charSelect"}) {
        for (const std::string key : {"CurrentBg", "CurrentPlayer"}) {
            for (const int value : values) {
                SCOPED_TRACE(scene + ": " + key + " = " + std::to_string(value));
                Fresh fresh;
                Prefs::setInt("coin", 321);
                Prefs::setInt(key, value);
                log::Capture cap;
                cap.mute();
                Engine engine{boot::gameEngineOptions()};
                ASSERT_TRUE(engine.loadScene(scene));
                engine.frames(3);
                World& w = engine.world();

                EXPECT_EQ(cap.count(log::Level::error), 0) << "the start-up ran to its end, and every frame after it";
                EXPECT_EQ(cap.count(log::Level::warning), 1);
                for (const auto& l : cap.lines()) {
                    if (l.level == log::Level::warning) {
                        EXPECT_NE(l.text.find("\"" + key + "\" holds " + std::to_string(value)), std::string::npos) << l.text;
                    }
                }
                EXPECT_EQ(Prefs::getInt(key), value) << "left as stored";

                if (scene == "game") {
                    EXPECT_TRUE(shown(w, "gameManage/livingRoom"));
                    EXPECT_TRUE(shown(w, "hero"));
                    EXPECT_FALSE(shown(w, "policeman"));
                    EXPECT_FALSE(shown(w, "robot"));
                    EXPECT_EQ(label(w, "Canvas/coins/coinText"), "321");
                    EXPECT_EQ(w.findAllWithTag("btnAtkObj").size(), 8u) << "the whole bar";
                } else {
                    EXPECT_TRUE(shown(w, "rooms/livingRoom"));
                    EXPECT_FALSE(shown(w, "rooms/office"));
                    EXPECT_TRUE(shown(w, "players/hero"));
                    EXPECT_FALSE(shown(w, "players/policeman"));
                    EXPECT_FALSE(shown(w, "players/robot"));
                    EXPECT_EQ(label(w, "Canvas/coinBar/coinText"), "321");
                    EXPECT_TRUE(cap.contains(log::Level::info, "Current Player 0"));
                }
            }
        }
    }
}
