/*
 * Checks that a price label takes its colour from comparing the number in its text with the live
 * coin count of the object tagged gameManage, read again in every frame, and that text without a
 * number changes nothing.
 */
#include <gtest/gtest.h>

#include "battle/gameManage.h"
#include "platform/app/engine.h"
#include "platform/ui/ui.h"
#include "widgets/PriceTag.h"

using namespace hr;

TEST(PriceTag, ColorsByWhetherTheLiveCoinsCoverThePrice)
{
    EngineOptions o;
    o.physics = false;
    Engine engine(o);
    auto gmObj = std::make_unique<GameObject>("gm");
    gmObj->tag = "gameManage";
    auto& gm = gmObj->add<gameManage>();
    gm.setEnabled(false); // only its live count matters here
    engine.world().spawn(std::move(gmObj));
    auto label = std::make_unique<GameObject>("piece");
    auto& text = label->add<Text>();
    auto& tag = label->add<PriceTag>();
    text.color = Color(0, 0, 1, 1);
    engine.world().spawn(std::move(label));

    struct Case {
        const char* text;
        int coins;
        Color expected;
    };
    // 299 is one short and 300 just enough. Order matters: the last two texts hold no number and
    // keep the colour of the case before.
    const std::vector<Case> cases = {
        {"300", 299, tag.unaffordable}, {"300", 300, tag.affordable}, {"0", 0, tag.affordable},
        {"", 0, tag.affordable /* unchanged from the last */}, {"Owned", 0, tag.affordable},
    };
    for (const auto& c : cases) {
        text.text = c.text;
        gm.coinCount = c.coins;
        engine.frames(1);
        EXPECT_EQ(text.color, c.expected) << c.text << " with " << c.coins;
    }
}
