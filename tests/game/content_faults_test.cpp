// Scenes with a piece missing, run through the real executable: each fault is one error line
// naming the object, behaviour and hook (once, or again in every step that meets it), the run
// ends normally, and the frames keep coming. Each fixture carries a "witness" whose clock
// proves the behaviours after the faulty one still ran in every frame.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/game_process.h"

using namespace game_process;

namespace {

enum class Times { once, everyStep };

struct Expected {
    std::string line;
    Times times;
};

struct FaultCase {
    const char* scene;
    std::string script; // runs after a first "wait 0.5"; the witness is read half a second later
    std::vector<Expected> errors;
    std::map<std::string, std::string> answers; // print prefix -> value
};

const std::vector<FaultCase>& cases()
{
    static const std::vector<FaultCase> all = {
        {"faultNoRooms", "wait 0.5\n",
         {{"[error] gameManage gameManage.onStart: index 0 out of range (count 0)", Times::once}}, {}},
        {"faultGunNoBullet", "wait 0.5\n",
         {{"[error] turret gun.onFixedStep: missing template", Times::everyStep}}, {}},
        {"faultKnifeNoTarget", "wait 0.5\n",
         {{"[error] knife knife.onFixedStep: index 0 out of range (count 0)", Times::everyStep}}, {}},
        // The entry without effect stops the pass from its time on, so the one after never plays.
        {"faultEffectChainGap", "wait 0.5\nprint field chain instantiateEffectCaller timer\n",
         {{"[error] chain instantiateEffectCaller.onFrame: missing reference to object", Times::everyStep}}, {}},
        {"faultColorChangerGap", "wait 0.5\nprint field recolour particleColorChanger applyChanges\n",
         {{"[error] recolour particleColorChanger.onFrame: missing reference to component", Times::everyStep}},
         {{"field recolour particleColorChanger.applyChanges", "true"}}},
        {"faultBallNoMask", "wait 0.5\nprint local Canvas/ball/top\n",
         {{"[error] Canvas/ball BallMask.onStart: missing reference to component", Times::once},
          {"[error] Canvas/ball BallMask.onLateFrame: missing reference to component", Times::everyStep}},
         {{"local Canvas/ball/top", "0.000 0.000 0.000"}}},
        {"faultSignNoCamera", "wait 0.5\n",
         {{"[error] sign LookAtCamera.onFrame: missing reference to component", Times::everyStep}}, {}},
        // The browsing buttons are still drawn; each change fails again.
        {"faultPreviewEmpty", "tap 70 30\nwait 0.2\ntap 220 30\nwait 0.2\nprint field stage KrennoDemoGUI currentInstance\n",
         {{"[error] stage KrennoDemoGUI.onStart: index 0 out of range (count 0)", Times::once},
          {"[error] stage KrennoDemoGUI.onImmediateGui: index -1 out of range (count 0)", Times::once},
          {"[error] stage KrennoDemoGUI.onImmediateGui: index 0 out of range (count 0)", Times::once}},
         {{"field stage KrennoDemoGUI.currentInstance", "none"}}},
        {"faultPreviewNoAnimator", "tap 70 70\nwait 0.2\nprint field stage KrennoDemoGUI currentInstance\n",
         {{"[error] stage KrennoDemoGUI.onImmediateGui: missing reference to component", Times::once}},
         {{"field stage KrennoDemoGUI.currentInstance", "statue"}}},
        // No parent: the error comes at creation. A parent that is no rectangle: presses fail, drags
        // do nothing.
        {"faultPanelNoParent",
         "down 340 360\nframes 1\nmove 370 380\nframes 1\nup 370 380\nframes 1\n"
         "down 940 360\nframes 1\nmove 990 400\nframes 1\nup 990 400\nwait 0.2\n"
         "print local Canvas/handle\nprint field Canvas/resizer RectTransform sizeDelta\n",
         {{"[error] grip DragPanel.onCreated: missing reference to object", Times::once},
          {"[error] corner ResizePanel.onCreated: missing reference to object", Times::once},
          {"[error] Canvas/handle DragPanel.onCreated: missing reference to component", Times::once},
          {"[error] Canvas/handle DragPanel.onPointerPressed: missing reference to component", Times::once},
          {"[error] Canvas/resizer ResizePanel.onPointerPressed: missing reference to component", Times::once}},
         {{"local Canvas/handle", "-300.000 0.000 0.000"},
          {"field Canvas/resizer RectTransform.sizeDelta", "(100, 100)"}}},
        {"faultWidgetGaps",
         "call Canvas/sounds PlayButtonDown\nclick Canvas/toggles/toggle\ncall Canvas/form ValidateField\n"
         "wait 1\nprint active Canvas/toggles\n",
         {{"[error] Canvas/sounds GUISoundManager.PlayButtonDown: missing reference to component", Times::once},
          {"[error] toggle Button.onClick: missing reference to object", Times::once},
          {"[error] Canvas/form Validate.ValidateField: missing reference to component", Times::once},
          {"[error] Canvas/focus FocusOnEnable.routine: missing reference to component", Times::once}},
         {{"active Canvas/toggles", "true"}}},
        // Resource paths from content never leave the game's resources: the game's own clip
        // plays, a path out of them loads nothing.
        {"faultSoundPaths",
         "call speaker play sounds/coinDing\nprint field speaker AudioSource clip\n"
         "call speaker play \"../sounds/coinDing\"\ncall speaker play /etc/passwd\n"
         "call speaker play sounds/../../../../etc/passwd\ncall speaker play \"\"\nwait 0.1\n"
         "print field speaker soundResources clip\n",
         {{"[error] 1", Times::once}, {"[error] 1", Times::once}, {"[error] 1", Times::once}, {"[error] 1", Times::once}},
         {{"field speaker AudioSource.clip", "sounds/coinDing"}, {"field speaker soundResources.clip", "none"}}},
        // An object tagged "gameManage" with neither manager: the reward is stored and shown.
        {"faultRewardNoManager",
         "ad ready rewarded on\ncall gameManage freeCoinCheck\nclick Canvas/free\nframes 1\nad finish completed\nframes 1\n"
         "print pref coin\nprint label Canvas/coins\nprint active Canvas/free\n",
         {},
         {{"pref coin", "190"}, {"label Canvas/coins", "190"}, {"active Canvas/free", "false"}}},
    };
    return all;
}

} // namespace

TEST(ContentFaults, EachFaultIsReportedAndTheFramesGoOn)
{
    prefs_test::TempDir dir;
    for (const FaultCase& c : cases()) {
        SCOPED_TRACE(c.scene);
        const std::string script = "set pref coin 40\nwait 0.5\n" + c.script +
                                   "wait 0.5\nprint field witness instantiateEffectCaller timer\nprint pref coin\n";
        const Result r = play(c.scene, script, dir / "script.txt", dir / (std::string(c.scene) + ".db"));
        ASSERT_EQ(r.code, 0) << r.out;

        // Every error line is one of those expected, each as often as expected.
        std::map<std::string, int> seen;
        for (const auto& l : r.lines("[error]"))
            ++seen[l];
        std::map<std::string, int> once;
        std::map<std::string, bool> repeating;
        for (const Expected& e : c.errors) {
            if (e.times == Times::once)
                ++once[e.line];
            else
                repeating[e.line] = true;
        }
        for (const auto& [line, n] : seen)
            EXPECT_TRUE(once.count(line) || repeating.count(line)) << "unexpected: " << line << "\n" << r.out;
        for (const auto& [line, n] : once)
            EXPECT_EQ(seen[line], n) << line;
        for (const auto& [line, yes] : repeating)
            EXPECT_GE(seen[line], 20) << line << ": not met again in later steps";

        // The frames went on: the witness after the faulty object counted every one of them.
        const double witnessed = std::stod("0" + r.answer("field witness instantiateEffectCaller.timer"));
        EXPECT_GT(witnessed, 0.9) << r.out;
        for (const auto& [prefix, value] : c.answers)
            EXPECT_EQ(r.answer(prefix), value) << prefix << "\n" << r.out;
        // No fault costs the player coins (only the reward case adds some).
        if (!c.answers.count("pref coin")) {
            EXPECT_EQ(r.answer("pref coin"), "40") << r.out;
        }
    }
}

// A scene that names a template that does not exist cannot be loaded at all: one clear line and
// the content exit code, before anything has played.
TEST(ContentFaults, SceneNamingAMissingTemplateIsNotLoaded)
{
    prefs_test::TempDir dir;
    const Result r = play("faultUnknownTemplate", "wait 1\nprint pref coin\n", dir / "s.txt", dir / "p.db");
    EXPECT_EQ(r.code, 3) << r.out;
    const auto errors = r.lines("[error]");
    ASSERT_EQ(errors.size(), 1u) << r.out;
    EXPECT_NE(errors[0].find("no template \"fixture/nowhere\""), std::string::npos) << errors[0];
    EXPECT_TRUE(r.lines("pref coin").empty()) << "the script ran on a scene that did not load";
}
