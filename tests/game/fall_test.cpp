// A knife thrown past everything in the room touches nothing, so nothing removes it: it used to
// fall for the rest of the run (y -78,000 after minutes of soak), simulated all the while.
// Bodies that fall below the kill height are removed with their objects; a body resting on a
// floor, and a kinematic one placed low, are not.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/game_process.h"

using namespace game_process;
using namespace prefs_test;

TEST(FallGame, AKnifeThrownOutOfTheRoomIsRemovedOnceItFallsBelowTheKillHeight)
{
    struct Case {
        const char* settings; // the scene's settings
        const char* wait;     // after the throw, before the count
        int left;             // thrown knives still there
    };
    const std::vector<Case> cases = {
        {"{}", "2", 1},                      // -20 m: still falling
        {"{}", "5", 0},                      // past -100 m after about 4.5 s
        {R"({"killHeight": -1000})", "5", 1}, // a scene that sets its own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.settings) + " after " + c.wait + " s");
        TempDir dir;
        fs::create_directories(dir.path() / "scenes");
        fs::create_directory_symlink(fs::path(gameContent()) / "templates", dir.path() / "templates");
        // The knife aims at a point far beyond the room and flies off; a crate lies on a floor
        // and a lift hangs far below, kinematic.
        std::ofstream(dir / "scenes/fall.json") << R"({"settings": )" << c.settings << R"(, "objects": [
            {"name": "aim", "tag": "playerPoint", "position": [0, 0, 50]},
            {"name": "thrown", "template": "Weapons/knife", "tag": "thrown", "position": [0, 1, 0]},
            {"name": "floor", "position": [30, 0, 0], "components": [{"type": "BoxCollider", "size": [4, 0.2, 4]}]},
            {"name": "crate", "tag": "kept", "position": [30, 0.6, 0], "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]},
            {"name": "lift", "tag": "kept", "position": [0, -300, 0],
             "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider"}]}]})";
        std::ofstream(dir / "s.txt") << "wait 0.1\ncall thrown mouseUp\nwait " << c.wait << "\nprint count thrown\nprint count kept\n";
        Launch l;
        l.content = dir.path().string();
        l.args = {"--headless", "--scene", "fall", "--prefs", dir / "p.db", "--script", dir / "s.txt"};
        const Result r = run(l);
        SCOPED_TRACE(r.out);
        ASSERT_EQ(r.code, 0);
        EXPECT_EQ(r.answer("count thrown"), std::to_string(c.left));
        EXPECT_EQ(r.answer("count kept"), "2");
    }
}
