// The synthesised clips: each one sounds (not silent), fits its use, never clips and
// starts and ends without a click.
#include "assets/clips.h"
#include "platform/audio/synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace hr::audio;
using namespace hr::assets;

namespace {

// The largest distance from zero on either side, so a negative swing counts as much as a positive
// one. An empty clip gives 0 and so fails the 0.2 lower bound below.
float peak(const Clip& c)
{
    float m = 0;
    for (float v : c.samples)
        m = std::max(m, std::abs(v));
    return m;
}

// Root mean square, the overall loudness rather than the highest point. An empty clip gives 0
// instead of dividing by zero.
float rms(const Clip& c)
{
    // Summed in double, because adding many small squares to a growing float would lose their low
    // digits.
    double sum = 0;
    for (float v : c.samples)
        sum += double(v) * v;
    return c.samples.empty() ? 0.0f : float(std::sqrt(sum / c.samples.size()));
}

// The permitted length of one clip, with both ends included.
struct Expect {
    std::string_view path;
    double minSeconds, maxSeconds;
};

// Interface sounds must be short enough not to blur rapid taps; shots short enough for rapid fire.
const Expect expectations[] = {
    {clips::gunShot, 0.1, 0.6},       {clips::shotgunShot, 0.2, 1.0}, {clips::machineGunShot, 0.05, 0.2},
    {clips::minigunShot, 0.05, 0.15}, {clips::coinTick, 0.1, 0.3},    {clips::unlock, 0.3, 1.2},
    {clips::reward, 0.3, 1.5},
    {clips::flameWhoosh, 0.3, 1.5},   {clips::laserBeam, 0.2, 1.0},   {clips::knifeThrow, 0.1, 0.6},
    {clips::knifeHit, 0.1, 0.5},      {clips::bodyHit, 0.1, 0.4},     {clips::coinDing, 0.2, 0.8},
    {clips::tankEngine, 0.5, 3.0},    {clips::tankShot, 0.3, 1.5},    {clips::explosion, 0.5, 2.5},
    {clips::buttonDown, 0.02, 0.15},  {clips::buttonUp, 0.02, 0.15},  {clips::buttonHover, 0.01, 0.1},
    {clips::purchase, 0.3, 1.2},
};

} // namespace

TEST(AudioSynth, EveryClipSoundsRightAndFitsItsUse)
{
    // A clip added to the list without a row here fails on the count.
    EXPECT_EQ(std::size(expectations), clips::all.size());
    for (const Expect& e : expectations) {
        SCOPED_TRACE(std::string(e.path));
        ASSERT_TRUE(exists(e.path));
        auto clip = synthesize(e.path);
        // A fatal check: the lines below dereference the clip, so a failure ends the test and
        // leaves the later rows unchecked.
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->sampleRate, synthRate);
        EXPECT_GE(clip->seconds(), e.minSeconds);
        EXPECT_LE(clip->seconds(), e.maxSeconds);
        EXPECT_GT(rms(*clip), 0.01f) << "too quiet to hear";
        EXPECT_LE(peak(*clip), 0.95f) << "too close to clipping";
        EXPECT_GE(peak(*clip), 0.2f);
        for (float v : clip->samples)
            ASSERT_TRUE(std::isfinite(v));
        // The engine loops, so its ends must meet each other rather than fall to zero; the loop
        // test below covers that.
        if (e.path != clips::tankEngine) {
            EXPECT_LT(std::abs(clip->samples.front()), 0.01f) << "clicks at the start";
            EXPECT_LT(std::abs(clip->samples.back()), 0.01f) << "clicks at the end";
        }
    }
}

TEST(AudioSynth, ClipsAreTheSameEveryRun)
{
    for (std::string_view path : clips::all) {
        SCOPED_TRACE(std::string(path));
        // Exact equality, sample by sample: any noise in a recipe must restart from the same state
        // on each call.
        EXPECT_EQ(synthesize(path)->samples, synthesize(path)->samples);
    }
}

TEST(AudioSynth, LoopingEngineJoinsWithoutAJump)
{
    auto engine = synthesize(clips::tankEngine);
    ASSERT_TRUE(engine);
    const auto& s = engine->samples;
    // The step across the loop point is no bigger than the usual step between samples.
    float joinStep = std::abs(s.front() - s.back());
    // This ends up as the largest step inside the clip, not the average. If it is 0.04, the join
    // may be up to 0.06.
    float typical = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        typical = std::max(typical, std::abs(s[i] - s[i - 1]));
    EXPECT_LE(joinStep, typical * 1.5f);
}

TEST(AudioSynth, UnknownPathsHaveNoClip)
{
    // Lookup needs the exact path: a bare prefix or a trailing space is not forgiven.
    for (std::string_view path : {"", "sounds/", "sounds/gunshot", "gunShot", "sounds/gunShot "}) {
        EXPECT_FALSE(exists(path)) << path;
        EXPECT_FALSE(synthesize(path)) << path;
    }
}
