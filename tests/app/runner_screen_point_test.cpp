// `print screen` of an interface element answers in the pointer commands' pixels: a script that
// asks where a button is and taps there presses that button, on every screen shape.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/ads/ads.h"
#include "platform/app/engine.h"
#include "platform/app/runner.h"
#include "platform/app/script.h"
#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/graphics/screen.h"
#include "platform/store/prefs.h"

using namespace hr;

namespace {

struct ScriptSession {
    explicit ScriptSession(Engine& e) : engine(e) {}
    Engine& engine;
    HeadlessDriver driver{engine.world()};
    std::vector<std::string> out;
    ScriptRunner runner{engine, driver, [this](const std::string& l) { out.push_back(l); }, 1.0 / 60};

    int script(const std::string& text)
    {
        std::vector<ScriptCommand> commands;
        ScriptError error;
        EXPECT_TRUE(parseScript(text, commands, error)) << error.message();
        return runner.run(commands);
    }
    // "screen PATH = X Y" as the pair "X Y".
    std::string screenOf(const std::string& path)
    {
        out.clear();
        EXPECT_EQ(script("print screen " + path + "\n"), 0);
        const std::string prefix = "screen " + path + " = ";
        if (out.size() != 1 || out[0].rfind(prefix, 0) != 0) {
            ADD_FAILURE() << (out.empty() ? "(nothing)" : out[0]);
            return "-1 -1";
        }
        return out[0].substr(prefix.size());
    }
};

} // namespace

TEST(RunnerScreenPoint, TappingWhereAnElementIsSaidToBePressesIt)
{
    struct Shape {
        int w, h;
    };
    for (const Shape s : {Shape{1280, 720}, Shape{720, 1280}, Shape{2400, 1080}}) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        Prefs::setBackend(nullptr);
        Prefs::resetMemory();
        AdService::instance().reset();
        content::clearTemplates();
        log::Capture cap;
        cap.mute();
        EngineOptions o;
        o.width = s.w;
        o.height = s.h;
        Engine engine(o);
        ASSERT_TRUE(engine.loadScene("game"));
        ScriptSession run{engine};
        ASSERT_EQ(run.script("set pref atkObj3 1\nset pref coin 20000\nframes 2\n"), 0);

        // The weapon button of weapon 3 (pivot at its centre): the weapon to place becomes 3.
        const std::string weapon = run.screenOf("Canvas/bar/btn#4/btnAtkObj");
        int x = -1, y = -1;
        std::istringstream(weapon) >> x >> y;
        EXPECT_GE(x, 0);
        EXPECT_LE(x, s.w);
        EXPECT_GE(y, 0);
        EXPECT_LE(y, s.h);
        run.out.clear();
        ASSERT_EQ(run.script("tap " + weapon + "\nframes 1\nprint field gameManage control objNum\n"), 0);
        EXPECT_EQ(run.out, std::vector<std::string>{"field gameManage control.objNum = 3"}) << "tapped at " << weapon;

        // The unlock button of weapon 2: bought.
        const std::string unlock = run.screenOf("Canvas/bar/btn#3/btnUnlock");
        run.out.clear();
        ASSERT_EQ(run.script("tap " + unlock + "\nframes 1\nprint pref atkObj2\n"), 0);
        EXPECT_EQ(run.out, std::vector<std::string>{"pref atkObj2 = 1"}) << "tapped at " << unlock;

        // The new-weapon panel that the purchase opened closes by its own button.
        const std::string close = run.screenOf("Canvas/getAtkObjUI/btnClose");
        run.out.clear();
        ASSERT_EQ(run.script("tap " + close + "\nframes 1\nprint active Canvas/getAtkObjUI\n"), 0);
        EXPECT_EQ(run.out, std::vector<std::string>{"active Canvas/getAtkObjUI = false"}) << "tapped at " << close;

        // The back button stands by its top-right corner: that corner is still the button.
        const std::string back = run.screenOf("Canvas/btnBack");
        ASSERT_EQ(run.script("tap " + back + "\nframes 2\n"), 0);
        EXPECT_EQ(engine.world().sceneName(), "charSelect") << "tapped at " << back;
        engine.world().unloadScene();
        Prefs::resetMemory();
    }
}
