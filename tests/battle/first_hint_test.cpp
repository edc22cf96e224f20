/*
 * Runs two battles, each with a fresh engine, over one in-memory preference store: in the first
 * the hint hides once the control holds a weapon and a flag is stored, and in the second that flag
 * keeps it hidden.
 */
#include <gtest/gtest.h>

#include "battle/FirstHint.h"
#include "battle/control.h"
#include "platform/app/engine.h"
#include "platform/store/prefs.h"

using namespace hr;

TEST(FirstHint, ShowsUntilTheFirstWeaponIsDroppedThenNeverAgain)
{
    // Reset once, outside the loop, so the flag from battle 0 reaches battle 1.
    Prefs::resetMemory();
    for (int battle = 0; battle < 2; ++battle) {
        EngineOptions o;
        o.physics = false;
        Engine engine(o);
        auto gm = std::make_unique<GameObject>("gm");
        gm->tag = "gameManage";
        auto& placement = gm->add<control>();
        placement.setEnabled(false); // only its held weapon matters here
        engine.world().spawn(std::move(gm));
        auto hint = std::make_unique<GameObject>("hint");
        hint->add<FirstHint>();
        GameObject* h = engine.world().spawn(std::move(hint));
        engine.frames(3);
        if (battle == 0) {
            EXPECT_TRUE(h->activeSelf());
            // Set by hand, as the disabled control drops nothing itself.
            placement.atkObjTemp = Handle<GameObject>(engine.world().createObject("knife"));
            engine.frames(1);
            EXPECT_FALSE(h->activeSelf());
            EXPECT_EQ(Prefs::getInt("tutorial.weaponDropped"), 1);
        } else {
            EXPECT_FALSE(h->activeSelf()); // a later battle starts without it
        }
    }
}
