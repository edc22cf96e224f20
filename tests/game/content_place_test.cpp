// Where the executable finds its content: --content, then $HITROOM_CONTENT, then content/
// beside it (a build tree) or share/games/hitroom/content beside its games/ (an installed tree). When
// the folder cannot be used: one line naming it, exit 3, and the store left untouched.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/game_process.h"
#include "tests/support/prefs_support.h"

namespace fs = std::filesystem;
using game_process::Launch;
using game_process::Result;

namespace {

// A folder to lay trees out in, with the executable placed where a tree keeps it: a hard link
// (the kernel then names the link as the running executable), or a copy across file systems.
struct Trees {
    prefs_test::TempDir dir;

    std::string placeBinary(const std::string& relative) const
    {
        const fs::path to = dir.path() / relative;
        fs::create_directories(to.parent_path());
        std::error_code ec;
        fs::create_hard_link(HITROOM_BINARY, to, ec);
        if (ec)
            fs::copy_file(HITROOM_BINARY, to);
        return to.string();
    }
    void linkContent(const std::string& relative) const
    {
        const fs::path at = dir.path() / relative;
        fs::create_directories(at.parent_path());
        fs::create_directory_symlink(game_process::fixtureContent(), at);
    }
    std::string path(const std::string& relative) const { return (dir.path() / relative).string(); }
};

const char* kScript = "print label \"Canvas/coin label\"\n";
const char* kAnswer = "label Canvas/coin label = 500\n";

} // namespace

TEST(ContentPlace, FoundBesideTheExecutableOrInItsShareFolderAndNamedLookupsWin)
{
    struct Case {
        const char* what;
        const char* binary;                 // where the executable is placed in the tree
        std::vector<const char*> contentAt; // where the fixture content is linked in the tree
        std::vector<const char*> emptyAt;   // folders with no scenes, which must not be taken
        std::string env;                    // $HITROOM_CONTENT ("" unset; "@x" a path in the tree)
        std::string option;                 // --content, the same way
        int code;
        std::string says; // the one line of a failure (with @ for the tree's folder)
    };
    const std::string fixture = game_process::fixtureContent();
    const std::vector<Case> cases = {
        {"build tree", "build/hitroom", {"build/content"}, {}, "", "", 0, ""},
        {"installed tree", "usr/games/hitroom", {"usr/share/games/hitroom/content"}, {}, "", "", 0, ""},
        {"beside the executable comes first", "opt/games/hitroom", {"opt/games/content"}, {"opt/share/games/hitroom/content"}, "",
         "", 0, ""},
        {"nothing to find", "usr/games/hitroom", {}, {}, "", "", 3,
         "hitroom: cannot load content: the folder \"@/usr/games/content\" does not exist; nor is there one in "
         "\"@/usr/share/games/hitroom/content\" (--content DIR names another)"},
        {"the variable wins over the lookup", "usr/games/hitroom", {}, {"usr/share/games/hitroom/content"}, fixture, "", 0, ""},
        {"a variable naming nothing is not passed over", "usr/games/hitroom", {"usr/share/games/hitroom/content"}, {},
         "@/gone", "", 3, "hitroom: cannot load content: the folder \"@/gone\" does not exist"},
        {"the option wins over the variable", "usr/games/hitroom", {}, {}, "@/gone", fixture, 0, ""},
        {"the option naming nothing", "usr/games/hitroom", {"usr/share/games/hitroom/content"}, {}, "", "@/gone", 3,
         "hitroom: cannot load content: the folder \"@/gone\" does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Trees t;
        const std::string root = t.dir.path().string();
        auto inTree = [&](std::string s) {
            for (auto at = s.find('@'); at != std::string::npos; at = s.find('@', at + root.size()))
                s.replace(at, 1, root);
            return s;
        };
        Launch l;
        l.binary = t.placeBinary(c.binary);
        for (const char* at : c.contentAt)
            t.linkContent(at);
        for (const char* at : c.emptyAt)
            fs::create_directories(t.path(at));
        std::ofstream(t.path("s.txt")) << kScript;
        l.content = inTree(c.env);
        l.args = {"--headless", "--scene", "runnerFixture", "--prefs", t.path("p.db"), "--script", t.path("s.txt")};
        if (!c.option.empty()) {
            l.args.push_back("--content");
            l.args.push_back(inTree(c.option));
        }
        const Result r = game_process::run(l);
        EXPECT_EQ(r.code, c.code) << r.out;
        if (c.code == 0) {
            EXPECT_EQ(r.out, kAnswer);
        } else {
            EXPECT_EQ(r.out, inTree(c.says) + "\n");
            EXPECT_FALSE(fs::exists(t.path("p.db"))) << "the store was written";
        }
    }
}

// A folder that is there but cannot serve: each says why in one line, exit 3.
TEST(ContentPlace, AFolderThatCannotServeIsOneLineAndExitThree)
{
    SKIP_UNLESS_NOBODY_REACHES_THE_SYSTEM();
    prefs_test::TempDir dir;
    fs::create_directories(dir.path() / "empty");
    fs::create_directories(dir.path() / "locked/scenes");
    std::ofstream(dir / "locked/scenes/runnerFixture.json") << R"({"objects": []})";
    ::chmod((dir / "locked").c_str(), 0700); // the run drops to nobody, who cannot list it
    std::ofstream(dir / "file.txt") << "not a folder\n";
    struct Case {
        std::string folder;
        std::string why;
    };
    const std::vector<Case> cases = {
        {dir / "file.txt", "is not a folder"},
        {dir / "empty", "has no scenes folder"},
        {dir / "locked", "cannot be read (Permission denied)"},
    };
    for (const Case& c : cases) {
        Launch l;
        l.asNobody = true;
        l.args = {"--headless", "--scene", "runnerFixture", "--content", c.folder};
        const Result r = game_process::run(l);
        SCOPED_TRACE(c.folder + "\n" + r.out);
        EXPECT_EQ(r.code, 3);
        EXPECT_EQ(r.out, "hitroom: cannot load content: the folder \"" + c.folder + "\" " + c.why + "\n");
    }
}

TEST(ContentPlace, TheOptionNeedsAFolderName)
{
    Launch l;
    l.args = {"--headless", "--content"};
    const Result r = game_process::run(l);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find("option --content needs a value"), std::string::npos) << r.out;
}
