// Firing cadences over minutes of play: a gun fires in the first physics step past its last
// shot plus atkCD, so consecutive shots are exactly the smallest whole number of steps longer
// than atkCD apart. Cooldowns are floats and the clock a double: a cooldown that is a whole
// number of steps must still wait for the step after it, at every moment of a long game.
#include "tests/weapons/weapons_support.h"

#include <cfloat>

#include "platform/core/time.h"
#include "weapons/gun.h"

using namespace hr;
using namespace weapons_test;

namespace {

struct Cadence {
    int atkCDms; // the cooldown as content writes it, in milliseconds (exact)
    const char* what;
};

// Whole numbers of steps at 50 or 60 steps a second, and values that are neither.
const std::vector<Cadence> kCadences = {
    {0, "every step"},
    {10, "under one step"},
    {50, "minigun: 2.5 steps at 50/s, 3 at 60/s"},
    {60, "flamethrower: 3 steps at 50/s, 3.6 at 60/s"},
    {100, "machine gun: 5 steps at 50/s, 6 at 60/s"},
    {130, "6.5 steps at 50/s, 7.8 at 60/s"},
    {450, "pistol: 22.5 steps at 50/s, 27 at 60/s"},
    {700, "laser: 35 steps at 50/s, 42 at 60/s"},
    {750, "shotgun: 37.5 steps at 50/s, 45 at 60/s"},
    {1500, "tank: 75 steps at 50/s, 90 at 60/s"},
    {5000, "periodic save: 250 steps at 50/s, 300 at 60/s"},
};

// Steps between two shots by the rule: the smallest m with m * h > atkCD.
long long ruleSteps(int atkCDms, int stepsPerSecond)
{
    if (atkCDms <= 0)
        return 1;
    return (static_cast<long long>(atkCDms) * stepsPerSecond) / 1000 + 1;
}

// Reads the clock in every fixed step.
struct ClockReader : Behaviour {
    std::vector<double> readings;
    void onFixedStep() override { readings.push_back(Time::game()); }
};

class WeaponsCadence : public WeaponsFixture {
protected:
    TemplateRef shot = marker("shot"), flash = marker("flash");
    TemplateRef turret(int atkCDms)
    {
        auto root = std::make_unique<GameObject>("turret");
        auto* muzzle = new GameObject("firePoint");
        muzzle->setParent(root.get(), false);
        gun& g = root->add<gun>();
        g.atkCD = float(atkCDms) / 1000.0f; // a float, as content loads it
        g.bullet = shot;
        g.fxFire = flash;
        g.firePoint = Handle<GameObject>(muzzle);
        return store("test/turret" + std::to_string(atkCDms), std::move(root));
    }
    void sweep()
    {
        for (GameObject* o : world().objects())
            if (o->name == "shot" || o->name == "flash")
                destroy(o);
    }
};

} // namespace

TEST_F(WeaponsCadence, ShotsAreExactlyTheRulesStepsApartForMinutes)
{
    aimPoint("playerPoint (0)", {0, 1, 2});
    for (const int stepsPerSecond : {50, 60}) {
        const double h = 1.0 / stepsPerSecond;
        world().setFixedStep(h);
        engine.frames(7, h); // the guns arrive in the middle of a game, off any round time
        std::vector<GameObject*> guns;
        std::vector<float> lastStamp;
        std::vector<std::vector<long long>> shotSteps(kCadences.size());
        for (const Cadence& c : kCadences) {
            guns.push_back(instantiate(turret(c.atkCDms), glm::vec3(0, 0, -3), glm::quat(1, 0, 0, 0)));
            lastStamp.push_back(guns.back()->get<gun>()->timeTemp);
        }
        const long long steps = 3LL * 60 * stepsPerSecond; // three minutes of game time
        for (long long s = 1; s <= steps; ++s) {
            engine.frames(1, h); // exactly one fixed step per frame
            for (std::size_t i = 0; i < guns.size(); ++i) {
                const float stamp = guns[i]->get<gun>()->timeTemp;
                if (stamp != lastStamp[i])
                    shotSteps[i].push_back(s); // timeTemp moves with every shot and only then
                lastStamp[i] = stamp;
            }
            if (s % 200 == 0)
                sweep();
        }
        for (std::size_t i = 0; i < kCadences.size(); ++i) {
            const Cadence& c = kCadences[i];
            const long long rule = ruleSteps(c.atkCDms, stepsPerSecond);
            const std::vector<long long>& shots = shotSteps[i];
            ASSERT_FALSE(shots.empty());
            EXPECT_EQ(shots.front(), 1) << "no initial delay";
            long long shortest = rule, longest = rule;
            for (std::size_t k = 1; k < shots.size(); ++k) {
                shortest = std::min(shortest, shots[k] - shots[k - 1]);
                longest = std::max(longest, shots[k] - shots[k - 1]);
            }
            EXPECT_EQ(shortest, rule) << c.what << " at " << stepsPerSecond << " steps a second: an interval shorter than the rule";
            EXPECT_EQ(longest, rule) << c.what << " at " << stepsPerSecond << " steps a second: an interval longer than the rule";
            EXPECT_EQ(static_cast<long long>(shots.size()), (steps - 1) / rule + 1) << c.what;
        }
        for (GameObject* g : guns)
            destroy(g);
        sweep();
        engine.frames(1, h);
    }
}

// Inside the k-th step the clock reads k * h itself, not a sum of k steps that drifts away
// from it as a game goes on (and the same from where a new step length began).
TEST_F(WeaponsCadence, TheFixedClockReadsKTimesTheStep)
{
    ClockReader& r = world().createObject("clock")->add<ClockReader>();
    const long long steps = 20 * 60 * 50; // twenty minutes
    for (long long i = 0; i < steps; i += 1000)
        engine.frames(1000, 0.02);
    ASSERT_EQ(static_cast<long long>(r.readings.size()), steps);
    for (long long k = 1; k <= steps; ++k)
        ASSERT_EQ(r.readings[std::size_t(k - 1)], double(k) * 0.02) << "step " << k;

    r.readings.clear();
    world().setFixedStep(1.0 / 60);
    const double origin = engineClock().fixed;
    engine.frames(6000, 1.0 / 60);
    ASSERT_EQ(r.readings.size(), 6000u);
    for (long long k = 1; k <= 6000; ++k)
        ASSERT_EQ(r.readings[std::size_t(k - 1)], origin + double(k) * (1.0 / 60)) << "step " << k << " of 1/60";
}

// The decision itself, at clock readings a short test cannot reach by playing: two hours into a
// game a float holds a moment only to about a thousandth of a second, still well inside a step.
TEST(TimePast, AStoredMomentOnAStepBoundaryIsPassedOnlyByTheNextStepAtAnyHour)
{
    for (const int stepsPerSecond : {50, 60}) {
        const double h = 1.0 / stepsPerSecond;
        for (const long long startStep : {1LL, 3LL * 60 * stepsPerSecond, 3600LL * stepsPerSecond, 2 * 3600LL * stepsPerSecond}) {
            for (const Cadence& c : kCadences) {
                const float atkCD = float(c.atkCDms) / 1000.0f;
                const long long rule = ruleSteps(c.atkCDms, stepsPerSecond);
                // Two hundred shots from that moment on, as a gun takes them.
                long long step = startStep;
                for (int shot = 0; shot < 200; ++shot) {
                    const float stamp = static_cast<float>(double(step) * h + atkCD);
                    long long next = step + 1;
                    while (!Time::isPast(double(next) * h, stamp, h))
                        ++next;
                    ASSERT_EQ(next - step, rule) << c.what << " at " << stepsPerSecond << " steps a second, "
                                                 << double(step) * h << " s into the game";
                    step = next;
                }
            }
        }
    }
}

TEST(TimePast, MomentsBetweenStepsAndOddStoredValues)
{
    const double h = 0.02;
    struct Case {
        double now;
        float moment;
        bool past;
        const char* why;
    };
    const std::vector<Case> cases = {
        {0.02, 0.0f, true, "a stamp of 0 (never fired) is passed by the first step"},
        {0.12, 0.12f, false, "a boundary is not past itself, whichever way the float rounded"},
        {0.14, 0.12f, true, "the next step passes it"},
        {0.12, 0.11f, true, "0.11 lies between steps: 0.12 is past it"},
        {0.10, 0.11f, false, "and 0.10 is not"},
        {5.02, 5.02f, false, "the periodic save's boundary (a float just below 5.02)"},
        {5.04, 5.02f, true, "the step after it"},
        {1.0, -1.0f, true, "a moment in the past"},
        {1.0, FLT_MAX, false, "a moment that never comes"},
        {1.0, std::numeric_limits<float>::quiet_NaN(), false, "no moment at all is never passed"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Time::isPast(c.now, c.moment, h), c.past) << c.why;
    // A grid that began elsewhere (the step length changed during the game): its own boundaries.
    EXPECT_FALSE(Time::isPast(1.01 + 6 * h, static_cast<float>(1.01 + 6 * h), h, 1.01));
    EXPECT_TRUE(Time::isPast(1.01 + 7 * h, static_cast<float>(1.01 + 6 * h), h, 1.01));
}
