/*
 * Checks that the two battle hints teach the player something once and then stay quiet, in later
 * battles too. Each battle is a small world without physics, built by hand around an object tagged
 * gameManage that carries a disabled control. The tests play the part of that control: they write
 * the picked weapon and the held weapon into it, run a frame or more and look at the hint. What
 * was learnt is kept in Prefs, which outlives an Engine, so each test clears it before its first
 * battle.
 */
#include <gtest/gtest.h>

#include "battle/FirstHint.h"
#include "battle/HowToHint.h"
#include "battle/control.h"
#include "platform/app/engine.h"
#include "platform/core/content.h"
#include "platform/core/world.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui.h"
#include "weapons/weaponInfo.h"

using namespace hr;

TEST(FirstHint, ShowsUntilTheFirstWeaponIsDroppedThenNeverAgain)
{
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
            // Filling the held-weapon handle is all the hint needs to see; this knife is a bare
            // object without a weaponInfo.
            placement.atkObjTemp = Handle<GameObject>(engine.world().createObject("knife"));
            engine.frames(1);
            EXPECT_FALSE(h->activeSelf());
            EXPECT_EQ(Prefs::getInt("tutorial.weaponDropped"), 1);
        } else {
            EXPECT_FALSE(h->activeSelf()); // a later battle starts without it
        }
    }
}

namespace {

// A battle manager's object with its placement control and three weapon kinds, and the hint.
struct HowToBattle {
    Engine engine{options()};
    control* placement = nullptr;
    GameObject* hint = nullptr;
    // Static because it runs while the engine member is being initialised, before the rest of the
    // struct is ready.
    static EngineOptions options()
    {
        EngineOptions o;
        o.physics = false;
        return o;
    }
    HowToBattle()
    {
        auto gm = std::make_unique<GameObject>("gm");
        gm->tag = "gameManage";
        placement = &gm->add<control>();
        placement->setEnabled(false); // the test holds and lets go of weapons itself
        // Each row is name, line and kind. The row number is what pick() takes: 0 knife, 1 pistol,
        // 2 laser, 3 tankStrike. Pistol and laser share the kind "turret".
        const char* kinds[][3] = {{"knife", "Release to throw", "knife"},
                                  {"pistol", "Hold to fire", "turret"},
                                  {"laser", "Hold to fire", "turret"},
                                  {"tankStrike", "Tap to call the tank", "tank"}};
        for (const auto& k : kinds) {
            auto w = std::make_unique<GameObject>(k[0]);
            weaponInfo& info = w->add<weaponInfo>();
            info.howTo = k[1];
            info.kind = k[2];
            const std::string path = std::string("test/") + k[0];
            placement->atkObj.push_back(TemplateRef{path, Handle<GameObject>(content::registerTemplate(path, std::move(w)))});
        }
        engine.world().spawn(std::move(gm));
        auto h = std::make_unique<GameObject>("howTo");
        h->add<Text>();
        h->add<HowToHint>();
        hint = engine.world().spawn(std::move(h));
        engine.frames(1);
    }
    // Templates are registered with the content module and not with this engine, so they are
    // cleared here, before the next battle registers the same paths.
    ~HowToBattle() { content::clearTemplates(); }
    std::string line() const { return hint->get<Text>()->text; }
    void pick(int weapon)
    {
        placement->objNum = weapon;
        engine.frames(1);
    }
    // Drops the picked weapon, holds it a moment and lets it go, as the placement control does.
    void dropAndLetGo()
    {
        // A copy of the template, so the held weapon carries the weaponInfo of its kind.
        placement->atkObjTemp = Handle<GameObject>(instantiate(*placement->atkObj[placement->objNum].object));
        engine.frames(2);
        // Letting go empties the handle; the weapon itself stays in the world.
        placement->atkObjTemp.reset();
        engine.frames(1);
    }
};

} // namespace

TEST(HowToHint, EachKindIsToldWhenFirstPickedUntilOneHasBeenDroppedAndLetGo)
{
    Prefs::resetMemory();
    {
        // The inner block ends this battle, and clears its templates, before the next one is
        // built.
        HowToBattle b;
        EXPECT_EQ(b.line(), "Release to throw") << "the knife is picked when a first battle starts";
        // Done step by step instead of with dropAndLetGo(), so the line can be checked while the
        // knife is still held.
        b.placement->atkObjTemp = Handle<GameObject>(instantiate(*b.placement->atkObj[0].object));
        b.engine.frames(2);
        EXPECT_EQ(b.line(), "Release to throw") << "still told while the knife is held";
        b.placement->atkObjTemp.reset();
        b.engine.frames(1);
        EXPECT_EQ(b.line(), "");
        EXPECT_EQ(Prefs::getInt("tutorial.howTo.knife"), 1);

        b.pick(1);
        EXPECT_EQ(b.line(), "Hold to fire");
        b.pick(3);
        EXPECT_EQ(b.line(), "Tap to call the tank");
        b.pick(0);
        EXPECT_EQ(b.line(), "") << "a kind already used says nothing";
        b.pick(2);
        EXPECT_EQ(b.line(), "Hold to fire") << "picked but never used: told again";
        b.dropAndLetGo();
        EXPECT_EQ(b.line(), "");
        // The pistol itself was never dropped here; the laser was, and it is of the same kind.
        b.pick(1);
        EXPECT_EQ(b.line(), "") << "one turret used teaches every turret";
    }
    HowToBattle next;
    next.pick(3);
    EXPECT_EQ(next.line(), "Tap to call the tank") << "a later battle still teaches what was never used";
    next.pick(1);
    EXPECT_EQ(next.line(), "");
    // Leaves nothing learnt behind for tests that run later in the same process.
    Prefs::resetMemory();
}
