/*
 * Checks the start-up path: what the first launch writes to the store, when the main scene
 * replaces the boot scene, how the loading bar fills and how numbers are written. The scene tests
 * build their objects by hand on an engine without physics and step it frame by frame, since the
 * exact frame of each change matters. Preferences and locale variables belong to the whole
 * process, so helper objects reset or restore them around each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <locale>
#include <optional>
#include <string>
#include <vector>

#include "boot/LoadingScene.h"
#include "boot/LoadingSimulation.h"
#include "boot/SliderManager.h"
#include "boot/number_format.h"
#include "platform/app/engine.h"
#include "platform/core/log.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui.h"

using namespace hr;

namespace {

EngineOptions logicOnly()
{
    EngineOptions o;
    o.physics = false;
    return o;
}

// Clears the in-memory store before and after each test, so neither an earlier test nor this one
// leaves keys behind. The capture lives as long as the test and gathers its log lines.
class Boot : public ::testing::Test {
protected:
    Boot() { Prefs::resetMemory(); }
    ~Boot() override { Prefs::resetMemory(); }
    log::Capture log;
};

// Constructing a std::locale from a name throws std::runtime_error when the system lacks it, so
// the attempt itself is the check.
bool localeExists(const char* name)
{
    try {
        std::locale l(name);
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

// Sets the locale variables for one test and puts the old ones back.
class LocaleEnvironment {
public:
    LocaleEnvironment()
    {
        for (const char* v : kVars) {
            const char* old = std::getenv(v);
            // The text is copied at once, as a later setenv or unsetenv may invalidate the pointer
            // from getenv. An empty optional means the variable was not set, which is different
            // from set but empty.
            saved_.push_back(old ? std::optional<std::string>(old) : std::nullopt);
            unsetenv(v);
        }
    }
    ~LocaleEnvironment()
    {
        // saved_ was filled in the order of kVars, so index i names the same variable in both. One
        // that did not exist before is removed again, not left as an empty string.
        for (std::size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i])
                setenv(kVars[i], saved_[i]->c_str(), 1);
            else
                unsetenv(kVars[i]);
        }
    }
    // Only the names in kVars are restored, so setting another variable here would leak into later
    // tests.
    void set(const char* var, const char* value) { setenv(var, value, 1); }

private:
    static constexpr const char* kVars[] = {"LC_ALL", "LC_NUMERIC", "LANG"};
    std::vector<std::optional<std::string>> saved_;
};

} // namespace

TEST_F(Boot, GrantsTheFirstCharacterAndRoomAndLeavesEverythingElse)
{
    struct Case {
        const char* what;
        std::function<void()> before;
        // Compared as a list, so the order counts: keys are in byte order, with capitals first,
        // which puts "CurrentBg" before "coin". Comparing the whole store also catches any extra
        // key.
        std::vector<std::pair<std::string, int>> after; // the whole store afterwards
    };
    const std::vector<Case> cases = {
        {"first run", [] {}, {{"BG_0", 1}, {"CurrentBg", 0}, {"player0", 1}}},
        {"a chosen room stays",
         [] { Prefs::setInt("CurrentBg", 3); },
         {{"BG_0", 1}, {"CurrentBg", 3}, {"player0", 1}}},
        {"purchases stay",
         [] {
             Prefs::setInt("CurrentBg", 1);
             Prefs::setInt("BG_1", 1);
             Prefs::setInt("player2", 1);
             Prefs::setInt("coin", 70);
         },
         {{"BG_0", 1}, {"BG_1", 1}, {"CurrentBg", 1}, {"coin", 70}, {"player0", 1}, {"player2", 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture clears the store once per test, but each case here needs its own clean
        // start.
        Prefs::resetMemory();
        c.before();
        Engine engine(logicOnly());
        // A builder that accepts any name lets the requested scene load without real content.
        engine.world().setSceneBuilder([](World&, const std::string&) { return true; });
        GameObject* o = engine.world().createObject("boot");
        o->add<LoadingScene>().mainScene = "charSelect";
        engine.frames(1);
        EXPECT_EQ(Prefs::all(), c.after);
    }
}

TEST_F(Boot, TheMainSceneReplacesTheBootSceneAtTheEndOfTheNextFrame)
{
    Engine engine(logicOnly());
    std::vector<std::string> built;
    engine.world().setSceneBuilder([&](World&, const std::string& name) {
        built.push_back(name);
        return true;
    });
    GameObject* o = engine.world().createObject("boot");
    o->add<LoadingScene>().mainScene = "charSelect";
    engine.frames(1); // starts, asks for the load
    EXPECT_TRUE(built.empty());
    engine.frames(1);
    EXPECT_EQ(built, std::vector<std::string>{"charSelect"});
    EXPECT_EQ(engine.world().sceneName(), "charSelect");
}

TEST_F(Boot, LoadingBarFillsPerPhysicsStepAndSwitchesWindowsWhenFull)
{
    Engine engine(logicOnly());
    // The bar is put together outside the world, so enabling waits for spawn() and finds every
    // field already set. Moving the unique_ptr does not move the object, so the slider and sim
    // references stay valid.
    auto bar = std::make_unique<GameObject>("bar");
    auto& slider = bar->add<Slider>();
    slider.maxValue = 100;
    slider.value = 40; // whatever the scene left: enabling starts over
    auto& sim = bar->add<LoadingSimulation>();
    sim.loadingSpeed = 30;
    GameObject* next = engine.world().createObject("menu");
    GameObject* loading = engine.world().createObject("loading");
    next->setActive(false);
    sim.openWindowAfterLoading = next;
    sim.closeWindowAfterLoading = loading;
    engine.world().spawn(std::move(bar));
    // No frame has run yet: spawning alone must have reset the 40 to 0 and found the slider on the
    // same object.
    EXPECT_EQ(slider.value, 0);
    EXPECT_EQ(sim.sliderComp.get(), &slider);

    std::vector<float> values;
    std::vector<bool> switched;
    for (int step = 0; step < 5; ++step) {
        engine.frames(1, 0.02); // one physics step a frame
        values.push_back(slider.value);
        switched.push_back(next->activeSelf() && !loading->activeSelf());
    }
    // Each step adds 30, and the fourth would reach 120 but stops at maxValue. The windows switch
    // in that same step, and the fifth changes nothing more.
    EXPECT_EQ(values, (std::vector<float>{30, 60, 90, 100, 100}));
    EXPECT_EQ(switched, (std::vector<bool>{false, false, false, true, true}));

    // Enabling again must restart a bar that is already full, here going from 100 back to 0.
    sim.setEnabled(false);
    sim.setEnabled(true);
    EXPECT_EQ(slider.value, 0);
}

TEST_F(Boot, SliderLabelFollowsTheValueChanges)
{
    // Comes before the engine so that no locale variable of the machine is in force. Under a
    // German setting the last case would read "45,7" instead of "45.7".
    LocaleEnvironment env;
    Engine engine(logicOnly());
    auto bar = std::make_unique<GameObject>("bar");
    auto& slider = bar->add<Slider>();
    slider.maxValue = 100;
    auto& manager = bar->add<SliderManager>();
    auto label = std::make_unique<GameObject>("label");
    auto& text = label->add<Text>();
    // Taken before release(), which leaves label empty. From then on the bar holds the label
    // object, and the binding needs this pointer to name it.
    GameObject* labelObj = label.get();
    label.release()->setParent(bar.get(), false);
    Binding b;
    b.target = bar.get();
    b.type = "SliderManager";
    b.operation = "SliderValueChange";
    b.arg = Arg::ofObject(labelObj);
    slider.onValueChanged.push_back(b);
    engine.world().spawn(std::move(bar));
    engine.frames(1);

    struct Case {
        bool noDecimals;
        float value;
        const char* shown;
    };
    // The three values all differ, so every setValue is a real change that fires the binding. The
    // flag is set first because the label is written during that call.
    for (const auto& c : std::vector<Case>{{true, 57, "57"}, {true, 12.34f, "12"}, {false, 45.67f, "45.7"}}) {
        manager.noDecimals = c.noDecimals;
        slider.setValue(c.value);
        EXPECT_EQ(text.text, c.shown);
    }
    EXPECT_EQ(log.count(log::Level::error), 0);
}

TEST(NumberFormat, InvariantWholeAndOneDecimal)
{
    const numberFormat::Culture c = numberFormat::invariant();
    struct Case {
        double value;
        const char* n0;
        const char* f1;
    };
    // N0 rounds to a whole number and groups thousands, while F1 keeps one decimal and does not
    // group: 1234567.8 gives "1,234,568" and "1234567.8". The value 0.25 is exact in binary, so it
    // is a true tie and rounds up to 0.3.
    const std::vector<Case> cases = {
        {12.34, "12", "12.3"},
        {12000, "12,000", "12000.0"},
        {1234567.8, "1,234,568", "1234567.8"},
        {999.5, "1,000", "999.5"},  // halves away from zero
        {0.5, "1", "0.5"},
        {2.5, "3", "2.5"},
        {0.25, "0", "0.3"},
        {0.35, "0", "0.3"},         // 0.35 is a little under in binary: not a tie
        {99.96, "100", "100.0"},
        {0, "0", "0.0"},
        {-0.4, "0", "-0.4"},        // no "-0"
        {-2.5, "-3", "-2.5"},
        {-1234.56, "-1,235", "-1234.6"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.value);
        EXPECT_EQ(numberFormat::N0(k.value, c), k.n0);
        EXPECT_EQ(numberFormat::F1(k.value, c), k.f1);
    }
    // Widening the float gives about 12.34000015, and that small excess must not reach the text.
    EXPECT_EQ(numberFormat::N0(double(12.34f), c), "12"); // a slider's float
    EXPECT_EQ(numberFormat::F1(double(12.34f), c), "12.3");
}

TEST(NumberFormat, CultureComesFromTheEnvironment)
{
    const bool german = localeExists("de_DE.UTF-8");
    struct Case {
        const char* lcAll;
        const char* lcNumeric;
        const char* lang;
        bool expectGerman;
    };
    const std::vector<Case> cases = {
        {nullptr, nullptr, nullptr, false},
        {"C", nullptr, "de_DE.UTF-8", false},      // LC_ALL first
        {"POSIX", nullptr, nullptr, false},
        {nullptr, nullptr, "de_DE.UTF-8", true},
        {"", "de_DE.UTF-8", "C", true},            // an empty variable does not count
        {"xx_NOWHERE.UTF-8", nullptr, nullptr, false}, // missing on the machine
    };
    for (const auto& c : cases) {
        // Without the German locale, the two cases that need it are passed over and the others
        // still run.
        if (c.expectGerman && !german)
            continue;
        SCOPED_TRACE(::testing::Message() << (c.lcAll ? c.lcAll : "-") << " " << (c.lcNumeric ? c.lcNumeric : "-")
                                          << " " << (c.lang ? c.lang : "-"));
        // Created inside the loop, so each case starts with all three variables unset and the old
        // values return at the end of the pass.
        LocaleEnvironment env;
        // A null leaves the variable unset, while "" really sets it to empty. The fifth case
        // depends on that difference.
        if (c.lcAll)
            env.set("LC_ALL", c.lcAll);
        if (c.lcNumeric)
            env.set("LC_NUMERIC", c.lcNumeric);
        if (c.lang)
            env.set("LANG", c.lang);
        const numberFormat::Culture k = numberFormat::current();
        EXPECT_EQ(numberFormat::N0(12000, k), c.expectGerman ? "12.000" : "12,000");
        EXPECT_EQ(numberFormat::F1(12.34, k), c.expectGerman ? "12,3" : "12.3");
    }
    // The skip comes last, so the cases that need no German locale have already been checked when
    // it is reported.
    if (!german)
        GTEST_SKIP() << "de_DE.UTF-8 is not installed; only the invariant culture was checked";
}

TEST(NumberFormat, MultibyteGroupSeparatorsStayWhole)
{
    if (!localeExists("fr_FR.UTF-8"))
        GTEST_SKIP() << "fr_FR.UTF-8 is not installed";
    const numberFormat::Culture fr = numberFormat::named("fr_FR.UTF-8");
    // The separator is taken from the culture itself, because its exact character depends on the
    // installed locale data. The size check below then makes sure it was not cut to its first
    // byte.
    EXPECT_EQ(numberFormat::N0(12000, fr), "12" + fr.groupSeparator + "000");
    EXPECT_GE(fr.groupSeparator.size(), 2u); // a narrow no-break space, all of its bytes
    EXPECT_EQ(numberFormat::F1(12.34, fr), "12,3");
}

// Held until a window shows: the loaded scene waits, however many frames, and takes over at
// the end of the frame in which that window shows.
TEST_F(Boot, AHeldMainSceneWaitsForTheFullBarsWindow)
{
    Engine engine(logicOnly());
    std::vector<std::string> built;
    engine.world().setSceneBuilder([&](World&, const std::string& name) {
        built.push_back(name);
        return true;
    });
    GameObject* ready = engine.world().createObject("ready");
    ready->setActive(false);
    GameObject* o = engine.world().createObject("boot");
    auto& boot = o->add<LoadingScene>();
    boot.mainScene = "charSelect";
    boot.holdUntilShown = ready;
    // Without a hold the second frame would already have switched scenes, so 30 frames leave ample
    // room for an early switch to show.
    engine.frames(30);
    EXPECT_TRUE(built.empty()) << "loaded long ago, still held";
    EXPECT_TRUE(engine.world().sceneActivationHeld());
    // Showing the window is the only change before the next frame, so the switch can be put down
    // to it alone.
    ready->setActive(true);
    engine.frames(1);
    EXPECT_EQ(built, std::vector<std::string>{"charSelect"});
}
