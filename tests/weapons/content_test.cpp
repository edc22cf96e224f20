// The weapon, projectile and effect templates as stored: they load, and they carry what the
// behaviours rely on but do not set themselves.
#include "tests/weapons/weapons_support.h"

#include <filesystem>

#include "battle/autoFireCD.h"
#include "platform/graphics/particle_system.h"
#include "platform/physics/rigidbody.h"
#include "weapons/atkTank.h"
#include "weapons/atkTankGun.h"
#include "weapons/bullet.h"
#include "weapons/bullet_fire.h"
#include "weapons/bullet_light.h"
#include "weapons/coinMove.h"
#include "weapons/destroyMe.h"
#include "weapons/existTime.h"
#include "weapons/gun.h"
#include "weapons/instantiateEffectCaller.h"
#include "weapons/knife.h"
#include "weapons/weaponInfo.h"

using namespace hr;
using namespace weapons_test;

namespace {

// Checks the stored templates in place, without instantiating them, so the expectations are about
// what content wrote and not what a behaviour sets later. load returns a reference to the template
// itself, so the tests only read through it. Colliders are gathered from the whole tree, while the
// two behaviour helpers look only at the components of the object they are given.
class WeaponsContent : public WeaponsFixture {
protected:
    static GameObject& load(const std::string& path) { return *content::requireTemplate(path); }
    // Visits the root and its descendants with an explicit stack, so a collider on a child part is
    // held to the same rules as one on the root. The pointers are borrowed from the template.
    static std::vector<Collider*> colliders(const GameObject& root)
    {
        std::vector<Collider*> out;
        std::vector<const GameObject*> todo{&root};
        while (!todo.empty()) {
            const GameObject* o = todo.back();
            todo.pop_back();
            for (auto& c : o->getAll<Collider>())
                out.push_back(c.get());
            for (const GameObject* ch : o->children())
                todo.push_back(ch);
        }
        return out;
    }
    // Compares the full type name, so a projectile carrying bullet_fire does not pass for one
    // carrying bullet. Children are not searched.
    static bool hasBehaviour(const GameObject& o, const std::string& type)
    {
        for (const auto& c : o.components())
            if (c->isBehaviour() && c->typeName() == type)
                return true;
        return false;
    }
    // Behaviours that act: what the player is told about the weapon (weaponInfo) does nothing.
    static int behaviourCount(const GameObject& o)
    {
        int n = 0;
        // The condition adds 1 or 0: a root with weaponInfo and one acting behaviour counts 1,
        // which is what the tank strike must have.
        for (const auto& c : o.components())
            n += c->isBehaviour() && !dynamic_cast<const weaponInfo*>(c.get());
        return n;
    }
};

} // namespace

TEST_F(WeaponsContent, EveryTemplateLoads)
{
    const std::filesystem::path dir = std::filesystem::path(content::root()) / "templates";
    int seen = 0;
    for (const char* folder : {"Weapons", "Projectiles", "FX"})
        for (const auto& e : std::filesystem::directory_iterator(dir / folder)) {
            const std::string path = std::string(folder) + "/" + e.path().stem().string();
            // A template that throws is reported by its path and the loop goes on, so one run can
            // name several broken files.
            EXPECT_NO_THROW(load(path)) << path;
            ++seen;
        }
    EXPECT_NO_THROW(load("atkTank"));
    // Empty folders would otherwise let the loop pass without testing anything.
    EXPECT_GT(seen, 0);
}

TEST_F(WeaponsContent, WeaponsAreOnTheirLayerIgnoreRaysAndKnowTheirRole)
{
    // The role picks the checks: a strike leaves the loop body after its behaviour check, a
    // throwing weapon after its knife checks, and only turrets go on to the gun.
    enum Role { throwing, turret, strike };
    struct Case {
        const char* path;
        Role role;
        const char* projectileKind; // for turrets
    };
    const std::vector<Case> cases = {
        {"Weapons/knife", throwing, ""},
        {"Weapons/pistol", turret, "bullet"},
        {"Weapons/shotgun", turret, "bullet"},
        {"Weapons/machineGun", turret, "bullet"},
        {"Weapons/flamethrower", turret, "bullet_fire"},
        {"Weapons/tankStrike", strike, ""},
        {"Weapons/laser", turret, "bullet_light"},
        {"Weapons/minigun", turret, "bullet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        GameObject& w = load(c.path);
        EXPECT_EQ(w.layer, 2);
        // ASSERT ends the whole test here because the next lines dereference the component; a
        // failed EXPECT lets the remaining weapons be checked.
        ASSERT_TRUE(w.get<weaponInfo>()) << "a weapon says what it is and how it is used";
        EXPECT_FALSE(w.get<weaponInfo>()->title.empty());
        EXPECT_EQ(w.get<weaponInfo>()->howTo, c.role == turret ? "Hold to fire"
                                              : c.role == throwing ? "Release to throw"
                                                                   : "Tap to call the tank");
        for (Collider* col : colliders(w))
            EXPECT_FALSE(col->takesRays) << "the placement ray must reach the floor under a held weapon";
        // Weapon 0 and the tank strike have no auto-fire; every other weapon can be placed by it.
        EXPECT_EQ(bool(w.get<autoFireCD>()), c.role == turret);
        if (c.role == strike) {
            EXPECT_EQ(behaviourCount(w), 1);
            EXPECT_TRUE(w.get<atkTankGun>());
            continue;
        }
        ASSERT_TRUE(w.get<Rigidbody>());
        EXPECT_TRUE(w.get<Rigidbody>()->isKinematic) << "held still until released";
        if (c.role == throwing) {
            EXPECT_FALSE(w.get<Collider>()->enabled) << "the knife's collider wakes on release";
            EXPECT_GT(w.get<knife>()->forceCount, 0);
            EXPECT_TRUE(w.get<knife>()->fxHit);
            continue;
        }
        const gun& g = *w.get<gun>();
        ASSERT_TRUE(g.bullet);
        EXPECT_TRUE(hasBehaviour(*g.bullet.object, c.projectileKind));
        EXPECT_TRUE(g.fxFire);
        ASSERT_TRUE(g.firePoint.get());
        // A muzzle outside the weapon's own tree would stay behind when the weapon moves or turns.
        EXPECT_TRUE(g.firePoint.get()->isDescendantOf(&w));
        // Casings are optional, but a gun that asks for them needs both the prefab and a place on
        // the weapon to eject from.
        if (g.gunHasCasing) {
            EXPECT_TRUE(g.gunCasingPrefab);
            ASSERT_TRUE(g.gunCasingPositionRef.get());
            EXPECT_TRUE(g.gunCasingPositionRef.get()->isDescendantOf(&w));
        }
        // Flames and beams carry other behaviours and skip this speed check. One push lasts a 0.02
        // s step and changes the speed by force times time over mass: a force of 150 on a mass of
        // 0.1 gives 150 * 0.02 / 0.1 = 30 m/s, which passes and crosses 8 m in about 0.27 s.
        if (auto b = g.bullet.object->get<::bullet>()) {
            // Punchy: a bullet crosses a room of about 8 m in well under half a second.
            const float dv = g.forceCount * 0.02f / g.bullet.object->get<Rigidbody>()->mass;
            EXPECT_GE(dv, 25.0f) << "speed from one push";
        }
    }
    // The turrets differ in play, not only in look.
    EXPECT_GT(load("Weapons/shotgun").get<gun>()->piancha, 3 * load("Weapons/pistol").get<gun>()->piancha);
    // With the cooldowns the cadence tests list, 0.1 s for the machine gun and 0.45 s for the
    // pistol, this compares 0.1 with 0.15.
    EXPECT_LT(load("Weapons/machineGun").get<gun>()->atkCD, load("Weapons/pistol").get<gun>()->atkCD / 3);
    EXPECT_TRUE(load("Weapons/machineGun").get<gun>()->gunHasCasing);
}

TEST_F(WeaponsContent, ProjectilesCarryTheBodiesTheirBehavioursExpect)
{
    for (const char* path : {"Projectiles/bullet", "Projectiles/slug", "Projectiles/shell"}) {
        SCOPED_TRACE(path);
        GameObject& p = load(path);
        EXPECT_EQ(p.layer, 3);
        ASSERT_TRUE(p.get<Rigidbody>());
        // At 25 m/s a 0.02 s step carries a shot 0.5 m, so testing for contact only where each
        // step ends could miss a wall 0.2 m thick.
        EXPECT_TRUE(p.get<Rigidbody>()->continuous) << "fast: continuous collision detection";
        EXPECT_FALSE(p.get<Rigidbody>()->isKinematic);
        EXPECT_FALSE(p.get<Rigidbody>()->useGravity) << "gravity comes on with the hit";
        EXPECT_TRUE(p.get<SphereCollider>());
        EXPECT_FALSE(p.get<Collider>()->isTrigger);
        EXPECT_FALSE(p.get<Collider>()->takesRays);
        EXPECT_TRUE(p.get<::bullet>()->fxHit);
    }
    GameObject& flame = load("Projectiles/flame");
    EXPECT_EQ(flame.layer, 3);
    EXPECT_TRUE(flame.get<Collider>()->isTrigger);
    EXPECT_FALSE(flame.get<Collider>()->takesRays);
    EXPECT_GT(flame.get<Rigidbody>()->initialSpeed, 0) << "flames drift toward the character";
    EXPECT_FALSE(flame.get<Rigidbody>()->useGravity);
    EXPECT_TRUE(flame.get<existTime>()) << "flames remove themselves even when they touch nothing";

    GameObject& beam = load("Projectiles/beam");
    EXPECT_EQ(beam.layer, 3);
    EXPECT_TRUE(beam.get<Collider>()->isTrigger);
    EXPECT_FALSE(beam.get<Collider>()->takesRays);
    EXPECT_GT(beam.get<bullet_light>()->scaleSpeed, 0);
    ASSERT_TRUE(beam.child("hitPoint"));
    // For a box one unit long, a centre at z 0.5 puts the back face at 0, and scaling along z
    // leaves that face in place: at scale 4 the box spans 0 to 4, where a centred one would span
    // -2 to 2 and reach behind the muzzle.
    EXPECT_NEAR(beam.get<BoxCollider>()->center.z, 0.5f, 1e-6) << "grows forward from the muzzle";
}

TEST_F(WeaponsContent, TankAndEffectsAreBuiltToPlay)
{
    GameObject& tank = load("atkTank");
    EXPECT_EQ(tank.tag, "atkTank");
    const atkTank& t = *tank.get<atkTank>();
    EXPECT_GT(t.speed, 0);
    ASSERT_TRUE(tank.child("head"));
    EXPECT_TRUE(t.firePoint.get()->isDescendantOf(tank.child("head").get())) << "shots follow the turret";
    EXPECT_TRUE(t.bullet.object->get<::bullet>());
    EXPECT_TRUE(t.fxFire.object->get<instantiateEffectCaller>()) << "the shot is an effect chain";

    GameObject& coin = load("FX/coin");
    EXPECT_TRUE(coin.get<coinMove>());
    EXPECT_TRUE(coin.child("coin"));

    // Every effect goes by itself: a timed removal on the effect's own root.
    const std::filesystem::path dir = std::filesystem::path(content::root()) / "templates" / "FX";
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string path = "FX/" + e.path().stem().string();
        SCOPED_TRACE(path);
        GameObject& fx = load(path);
        EXPECT_TRUE(fx.layer == 4 || fx.layer == 5);
        // One of the three is enough, but it has to be on the root: a timer on a child could
        // remove the child and leave the root behind.
        EXPECT_TRUE(fx.get<existTime>() || fx.get<destroyMe>() || fx.get<coinMove>());
        for (Collider* col : colliders(fx))
            EXPECT_FALSE(col->takesRays);
    }
}
