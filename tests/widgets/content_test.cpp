// The widgets' templates and scene, played through the real pointer.
#include <gtest/gtest.h>

#include <algorithm>

#include "boot/game_systems.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/device/vibration.h"
#include "platform/store/prefs.h"
#include "platform/ui/immediate.h"
#include "tests/support/ui_fixture.h"
#include "widgets/BallMask.h"
#include "widgets/GaugeFill.h"
#include "widgets/KrennoDemoGUI.h"
#include "widgets/settings.h"

using namespace hr;

namespace {

// Puts widget templates on a canvas, or loads a scene, and works them by pointer taps, drags and
// simulated button clicks, then reads the outcome from the objects, the preferences and the audio
// and vibration switches. SetUp must run before place(), which hangs its copies under the root
// canvas. The preferences and switches are shared by the whole process, so TearDown puts them back
// for the next test.
class WidgetContent : public ::testing::Test {
protected:
    void SetUp() override
    {
        Prefs::resetMemory();
        root = uitest::canvas(w);
        quiet.mute();
    }
    void TearDown() override
    {
        Prefs::resetMemory();
        // Runs after the reset, so what it puts in force no longer comes from this test's stored
        // values; a test that ended muted would otherwise leave the next one silent.
        widgets::settings::apply();
    }
    GameObject* place(const char* templatePath)
    {
        GameObject* t = content::requireTemplate(templatePath);
        return w.instantiate(*t, root, false);
    }
    void tap(GameObject& element)
    {
        // An empty text means a click would reach the element. Otherwise the text says what is in
        // the way, which tells more than a tap that changes nothing.
        ASSERT_EQ(ui::clickProblem(element), "") << element.name;
        pointer.tap(ui::elementCenter(element));
    }
    // Must stay the first of these members: they are built in order of declaration, and the world
    // reference and the pointer are both taken from the engine.
    Engine engine{boot::gameEngineOptions(uitest::logicOnly())};
    World& w = engine.world();
    uitest::Pointer pointer{engine};
    GameObject* root = nullptr;
    log::Capture quiet;
};

} // namespace

TEST_F(WidgetContent, SettingsPanelSwitchesAreRememberedUnderTheirOwnKeys)
{
    GameObject* panel = place("UI/settingsPanel");
    engine.frames(1);
    GameObject& sound = *panel->find("window/pages/options/btnSound");
    GameObject& vibration = *panel->find("window/pages/options/btnVibration");
    // No key is stored yet, so this label shows the default.
    EXPECT_EQ(sound.find("label")->get<Text>()->text, "Sound on");

    tap(sound);
    // The fallback of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(Prefs::getInt("settings.sound", -1), 0);
    EXPECT_TRUE(audio::muted());
    EXPECT_EQ(sound.find("label")->get<Text>()->text, "Sound off");
    EXPECT_FALSE(sound.find("check")->activeSelf());

    // Music beside sound: its own key, and only the music falls silent.
    GameObject& music = *panel->find("window/pages/options/btnMusic");
    EXPECT_EQ(music.find("label")->get<Text>()->text, "Music on");
    // Sound has to be on before the music is switched off, or the later check that the effects
    // stay on would only see the earlier mute.
    tap(sound); // sound on again
    tap(music);
    EXPECT_EQ(Prefs::getInt("settings.music", -1), 0);
    EXPECT_TRUE(audio::musicMuted());
    EXPECT_FALSE(audio::muted()) << "the effects stay on";
    EXPECT_EQ(music.find("label")->get<Text>()->text, "Music off");
    EXPECT_FALSE(music.find("check")->activeSelf());
    EXPECT_EQ(sound.find("label")->get<Text>()->text, "Sound on");
    tap(music);
    EXPECT_EQ(Prefs::getInt("settings.music", -1), 1);
    EXPECT_FALSE(audio::musicMuted());

    // Switched off and on again, so both stored values, 0 and 1, are seen beside the state of the
    // device.
    tap(vibration);
    EXPECT_EQ(Prefs::getInt("settings.vibration", -1), 0);
    EXPECT_FALSE(device::vibrationEnabled());
    tap(vibration);
    EXPECT_EQ(Prefs::getInt("settings.vibration", -1), 1);
    EXPECT_TRUE(device::vibrationEnabled());
    EXPECT_EQ(vibration.find("label")->get<Text>()->text, "Vibration on");

    // Only our keys were written.
    for (const auto& [key, value] : Prefs::all())
        EXPECT_EQ(key.rfind("settings.", 0), 0u) << key;
}

TEST_F(WidgetContent, StoredSettingsHoldFromTheNextScene)
{
    w.setSceneBuilder([](World&, const std::string&) { return true; }); // an empty scene
    struct Case {
        int sound, music, vibration; // -1: never stored
        bool muted, musicMuted, vibrates;
    };
    // The first two rows silence sound and music separately, so mixing up the two keys would fail.
    // The last stores nothing and expects everything on.
    for (const Case& c : {Case{0, 1, 0, true, false, false}, Case{1, 0, 0, false, true, false},
                          Case{-1, -1, -1, false, false, true}}) {
        Prefs::resetMemory();
        if (c.sound >= 0)
            Prefs::setInt("settings.sound", c.sound);
        if (c.music >= 0)
            Prefs::setInt("settings.music", c.music);
        if (c.vibration >= 0)
            Prefs::setInt("settings.vibration", c.vibration);
        // Each switch is first set to the opposite of what the case expects, so only loading the
        // scene can put it right. The first row starts with sound on, music muted and vibration
        // on, and must end with all three reversed.
        audio::setMuted(!c.muted);
        audio::setMusicMuted(!c.musicMuted);
        device::setVibrationEnabled(!c.vibrates);
        ASSERT_TRUE(engine.loadScene("next"));
        EXPECT_EQ(audio::muted(), c.muted) << c.sound;
        EXPECT_EQ(audio::musicMuted(), c.musicMuted) << c.music;
        EXPECT_EQ(device::vibrationEnabled(), c.vibrates) << c.vibration;
    }
}

TEST_F(WidgetContent, SettingsPanelPagesDragResizeFocusAndClose)
{
    GameObject* panel = place("UI/settingsPanel");
    GameObject& window = *panel->find("window");
    GameObject& options = *panel->find("window/pages/options");
    GameObject& name = *panel->find("window/pages/name");
    engine.frames(1);
    EXPECT_TRUE(options.activeSelf());
    EXPECT_FALSE(name.activeSelf());

    tap(*panel->find("window/tabs/btnTabName"));
    EXPECT_FALSE(options.activeSelf());
    EXPECT_TRUE(name.activeSelf());
    tap(*panel->find("window/pages/name/btnCheck")); // the name check runs without a fault
    tap(*panel->find("window/tabs/btnTabOptions"));
    EXPECT_TRUE(options.activeSelf());
    EXPECT_FALSE(name.activeSelf());

    // The title bar drags the window, which stays on the screen.
    const glm::vec2 bar = ui::elementCenter(*panel->find("window/titleBar"));
    pointer.down(bar);
    pointer.move(bar + glm::vec2(-2000, 2000));
    pointer.up(bar + glm::vec2(-2000, 2000));
    const RectTransform::Rect r = window.get<RectTransform>()->screenRect();
    // The pull went far up and to the left, and y grows upward, so the window must rest in the top
    // left corner: left edge at 0, top edge at 720.
    EXPECT_NEAR(r.min.x, 0, 1e-3f);
    EXPECT_NEAR(r.max().y, 720, 1e-3f);

    // The grip makes it bigger, up to its maximum.
    const glm::vec2 grip = ui::elementCenter(*panel->find("window/grip"));
    pointer.down(grip);
    // Right and down both enlarge the window. The pull is far longer than the room left to grow,
    // so the size must end exactly at the maximum on both axes.
    pointer.move(grip + glm::vec2(1000, -1000));
    pointer.up(grip + glm::vec2(1000, -1000));
    EXPECT_EQ(window.get<RectTransform>()->sizeDelta, glm::vec2(720, 560));

    // The close button becomes the selection a second after the panel shows, and closes it.
    ui::setSelected(nullptr);
    // The panel has been showing for many frames by now. Hiding and showing it starts the wait
    // anew, and with the selection cleared above, the close button can only be selected by this
    // showing.
    panel->setActive(false);
    panel->setActive(true);
    engine.frames(61);
    GameObject& close = *panel->find("window/titleBar/btnClose");
    EXPECT_EQ(ui::selected().get(), &close);
    tap(close);
    // Closing hides the panel and does not destroy it, so it can be shown again.
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(WidgetContent, BallGaugeShowsAValueFedFromASlider)
{
    GameObject* gauge = place("UI/ballGauge");
    GameObject* sliderObject = uitest::panel(w, root, "loading", {{0, -200}, {400, 20}});
    auto& slider = sliderObject->add<Slider>();
    slider.maxValue = 100;
    // The binding names its target's component type and operation as text, so renaming either one
    // breaks the link at run time and not in the build.
    Binding b;
    b.target = gauge;
    b.type = "GaugeFill";
    b.operation = "SetValue";
    slider.onValueChanged.push_back(b);

    struct Case {
        float value, height;
    };
    // The surface rises 1.72 units for each point of value: 50 gives 86 and 100 gives 172. The
    // last case goes down to 25 and must read 43, which shows that the height is set from the
    // value and not added up.
    for (const Case& c : {Case{50, 86}, Case{100, 172}, Case{25, 43}}) {
        slider.setValue(c.value);
        engine.frames(1);
        EXPECT_FLOAT_EQ(gauge->find("surface")->localPosition().y, c.height) << c.value;
    }
}

TEST_F(WidgetContent, PreviewSceneBrowsesTheCharactersAndPlaysTheirStates)
{
    ASSERT_TRUE(engine.loadScene("preview"));
    engine.frames(1);
    auto p = engine.world().findPath("Preview")->get<KrennoDemoGUI>();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Prefabs.count(), 3);
    EXPECT_EQ(p->currentInstance->name, "hero");
    ASSERT_TRUE(p->anim);
    // Every button's label is a state of the shown character.
    for (const char* const* column : {KrennoDemoGUI::kLeftColumn, KrennoDemoGUI::kRightColumn}) {
        // The columns are bare pointers without a length, so these counts must change together
        // with the lists of labels.
        const int n = column == KrennoDemoGUI::kLeftColumn ? 12 : 9;
        for (int i = 0; i < n; ++i)
            EXPECT_TRUE(std::count(p->anim->parameters.begin(), p->anim->parameters.end(), column[i])) << column[i];
    }

    imgui::headless().click("Jump");
    // The click is followed by a short run, since the state and the raised pelvis can only be seen
    // once the animation has played.
    engine.run(0.3);
    EXPECT_EQ(p->anim->state(), "Jump");
    EXPECT_GT(p->currentInstance->find("body/pelvis")->position().y, 1.2f);

    imgui::headless().click("PREVIOUS");
    engine.frames(1);
    EXPECT_EQ(p->currentInstance->name, "robot");
    // The jump asked of the hero must not carry over to the character now shown.
    EXPECT_FALSE(p->anim->getBool("Jump"));
    // One more frame with the new character, so errors it logs while running are counted below
    // too.
    engine.frames(1);
    EXPECT_EQ(quiet.count(log::Level::error), 0);
}
