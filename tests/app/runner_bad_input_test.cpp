// Bad input to the executable: options, scripts that cannot be read, and script commands with
// wrong arguments. A usage or script error is one clear line and exit code 2; one found while
// reading the script leaves the store untouched.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/app/script.h"
#include "tests/support/game_process.h"

using namespace game_process;
namespace fs = std::filesystem;

namespace {

// One wrong command line. `args` is added after options that are valid by themselves, and `says`
// may match anywhere in the output, so a row need only hold the telling part of the message.
struct Usage {
    std::vector<std::string> args;
    std::string says; // part of the message
};

} // namespace

TEST(RunnerBadInput, OptionsOutOfRangeOrMalformedAreUsageErrors)
{
    prefs_test::TempDir dir;
    // Only the path is made here, not the file. If the store exists after a run, the executable
    // created it.
    const std::string store = dir / "progress.db";
    // The rows sit at the edges of what is accepted. 18446744073709551616 is 2^64, one more than
    // an unsigned 64-bit seed can hold. For a frame step, 1e400 is too big for a double, 1e-400
    // too small, and 1e-320 is below the smallest normal double. In `--script --seed 3` the word
    // after `--script` is itself an option, so it must count as a missing value and not as a
    // script named "--seed".
    const std::vector<Usage> cases = {
        {{"--size", "0"}, "--size needs WxH"},
        {{"--size", "1280x"}, "--size needs WxH"},
        {{"--size", "x720"}, "--size needs WxH"},
        {{"--size", "63x720"}, "--size needs WxH"},
        {{"--size", "1280x16385"}, "--size needs WxH"},
        {{"--size", "-1280x720"}, "--size needs WxH"},
        {{"--size", "1280x720x2"}, "--size needs WxH"},
        {{"--size", "99999999999999999999x720"}, "--size needs WxH"},
        {{"--frame-step", "nan"}, "--frame-step needs seconds"},
        {{"--frame-step", "inf"}, "--frame-step needs seconds"},
        {{"--frame-step", "-0.01"}, "--frame-step needs seconds"},
        {{"--frame-step", "1.5"}, "--frame-step needs seconds"},
        {{"--frame-step", "1e-400"}, "--frame-step needs seconds"},
        {{"--frame-step", "1e-320"}, "--frame-step needs seconds"},
        {{"--frame-step", "1e400"}, "--frame-step needs seconds"},
        {{"--seed", "-1"}, "--seed needs a whole number"},
        {{"--seed", "18446744073709551616"}, "--seed needs a whole number"},
        {{"--seed", "1.5"}, "--seed needs a whole number"},
        {{"--scene"}, "option --scene needs a value"},
        {{"--script", "--seed", "3"}, "option --script needs a value"},
        {{"--prefs", ""}, "option --prefs needs a value"},
        {{"--log"}, "option --log needs a value"},
        {{"-x"}, "unknown option \"-x\""},
        {{"game"}, "unknown option \"game\""},
        {{"--log", "/nonexistent-folder/run.log"}, "cannot write the log"},
        {{"--screenshot", "shot.png"}, "--screenshot needs a window: a headless run draws no frame to take"},
        {{"--record", "run.txt"}, "--record needs a window"},
    };
    for (const Usage& c : cases) {
        Launch l;
        l.args = {"--headless", "--prefs", store};
        // The case's words go last, so a lone `--scene` or `--log` really ends the command line
        // with no value after it. The `--prefs ""` row gives that option a second time: the empty
        // value must be reported although a good one came before it.
        l.args.insert(l.args.end(), c.args.begin(), c.args.end());
        const Result r = run(l);
        SCOPED_TRACE(r.out);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.out.find(c.says), std::string::npos);
        // Checked for each row, since a store opened before the options were all checked would
        // leave a file behind even with the right exit code and message.
        EXPECT_FALSE(fs::exists(store)) << "the store was written";
    }
}

TEST(RunnerBadInput, ScriptThatCannotBeReadIsAUsageError)
{
    prefs_test::TempDir dir;
    const std::string store = dir / "progress.db";
    const std::string locked = dir / "locked.txt";
    std::ofstream(locked) << "wait 1\n";
    ::chmod(locked.c_str(), 0600);
    prefs_test::giveToNobody(dir.path()); // the store's folder is writable by the run, the script is not readable
    struct Case {
        std::string script;
        bool asNobody;
    };
    const std::vector<Case> cases = {
        {dir / "missing.txt", false},
        {dir.path().string(), false}, // a folder opens, but cannot be read
        {locked, true},
    };
    for (const Case& c : cases) {
        if (c.asNobody && !prefs_test::nobodyReachesTheSystem())
            continue; // nobody reaches no file on a system whose root is closed to others
        Launch l;
        l.args = {"--headless", "--scene", "runnerFixture", "--prefs", store, "--script", c.script};
        l.asNobody = c.asNobody;
        const Result r = run(l);
        SCOPED_TRACE(c.script + "\n" + r.out);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.out.find("cannot read the script \"" + c.script + "\""), std::string::npos);
        EXPECT_FALSE(fs::exists(store)) << "the store was written";
    }
}

// Every command checked before anything runs: the line and what was wrong.
TEST(RunnerBadInput, EveryCommandWithWrongArgumentsNamesItsLine)
{
    // `what` is the start of the message after the line number, not all of it. That is why the
    // later `ad` rows can stop at "expected: ad ready" while the first one spells out the whole
    // usage text.
    struct Case {
        const char* line;
        const char* what;
    };
    // Each command gets rows for missing, surplus, malformed or out-of-range arguments, as far as
    // they apply to it. A pref value has two different errors: "five" is no number and gets the
    // usage line, while 2147483648 and -2147483649 are whole numbers one step outside 32 bits and
    // get a message of their own. A new command, or a changed usage text, needs its rows here.
    const std::vector<Case> cases = {
        {"wait", "expected: wait SECONDS"},
        {"wait -1", "expected: wait SECONDS"},
        {"wait inf", "expected: wait SECONDS"},
        {"wait 1 2", "expected: wait SECONDS"},
        {"wait 1000000.5", "expected: wait SECONDS (0 to 1000000)"},
        {"frames", "expected: frames N"},
        {"frames 1.5", "expected: frames N"},
        {"frames -3", "expected: frames N"},
        {"frames 100000001", "expected: frames N"},
        {"step", "expected: step SECONDS (0 to 10)"},
        {"step 10.5", "expected: step SECONDS (0 to 10)"},
        {"step -0.1", "expected: step SECONDS (0 to 10)"},
        {"down 1", "expected: down X Y"},
        {"move x 2", "expected: move X Y"},
        {"up 1 2 3", "expected: up X Y"},
        {"tap nan 2", "expected: tap X Y"},
        {"tap-at", "expected: tap-at PATH"},
        {"tap-at a b", "expected: tap-at PATH"},
        {"click", "expected: click PATH"},
        {"key down", "expected: key down|up NAME"},
        {"key press space", "expected: key down|up NAME"},
        {"pad down b", "expected: pad down|up a"},
        {"pad a", "expected: pad down|up a"},
        {"stick 1.5 0", "expected: stick X Y with each axis in [-1, 1]"},
        {"stick 0", "expected: stick X Y with each axis in [-1, 1]"},
        {"call", "expected: call PATH OPERATION [ARG]"},
        {"call gameManage", "expected: call PATH OPERATION [ARG]"},
        {"call gameManage btnAtkObj 1 2", "expected: call PATH OPERATION [ARG]"},
        {"focus", "expected: focus lost|gained"},
        {"focus away", "expected: focus lost|gained"},
        {"timescale -1", "expected: timescale X (0 to 100)"},
        {"timescale 101", "expected: timescale X (0 to 100)"},
        {"timescale fast", "expected: timescale X (0 to 100)"},
        {"ad", "expected: ad ready rewarded|fullscreen on|off, ad finish completed|skipped or ad close"},
        {"ad ready banner on", "expected: ad ready"},
        {"ad ready rewarded yes", "expected: ad ready"},
        {"ad finish", "expected: ad ready"},
        {"ad finish watched", "expected: ad ready"},
        {"ad close now", "expected: ad ready"},
        {"set pref coin", "expected: set pref KEY VALUE"},
        {"set coin 5", "expected: set pref KEY VALUE"},
        {"set pref coin five", "expected: set pref KEY VALUE"},
        {"set pref \"\" 5", "expected: set pref KEY VALUE"},
        {"set pref coin 2147483648", "a pref value is a 32-bit integer"},
        {"set pref coin -2147483649", "a pref value is a 32-bit integer"},
        {"print", "expected: print WHAT ..."},
        {"print coins", "unknown print \"coins\""},
        {"print pref", "expected: print pref KEY"},
        {"print label", "expected: print label PATH"},
        {"print count", "expected: print count TAG"},
        {"print field a b", "expected: print field PATH TYPE FIELD"},
        {"print tree now", "expected: print tree"},
        {"print ads all", "expected: print ads"},
        {"expect", "expected: expect WHAT ..."},
        {"expect pref coin", "expected: expect pref KEY VALUE"},
        {"expect pref coin many", "expected: expect pref KEY VALUE"},
        {"expect label a", "expected: expect label PATH TEXT"},
        {"expect active a yes", "expected: expect active PATH true|false"},
        {"expect count t x", "expected: expect count TAG N"},
        {"expect position a 1 2 3", "unknown expect \"position\""},
        {"screenshot", "expected: screenshot FILE"},
        {"quit now", "expected: quit"},
        {"jump 3", "unknown command \"jump\""},
    };
    for (const Case& c : cases) {
        // Both are made anew for each case, so neither commands nor an error from the row before
        // can leak into this one.
        std::vector<hr::ScriptCommand> commands;
        // The parser is called directly, with no process and no scene. A row here can therefore
        // only be about the form of a line; errors that depend on objects belong in
        // CommandsThatMeetTheSceneWrongNameTheLine.
        hr::ScriptError error;
        // A good line first, so the line number is the second one.
        const bool ok = hr::parseScript(std::string("wait 0\n") + c.line + "\nwait 1\n", commands, error);
        EXPECT_FALSE(ok) << c.line;
        const std::string message = error.message();
        // `rfind` with position 0 looks only at the start of the string, so it gives 0 when the
        // message begins with this text and npos otherwise. For "wait -1" the message must begin
        // "script error: 2: expected: wait SECONDS".
        EXPECT_EQ(message.rfind(std::string("script error: 2: ") + c.what, 0), 0u) << c.line << " -> " << message;
    }
}

// A line that cannot be read ends the run before it begins: the commands before it never ran.
TEST(RunnerBadInput, ScriptErrorFoundInReadingRunsNothing)
{
    prefs_test::TempDir dir;
    const Result r = play("runnerFixture", "set pref coin 9\nwait 1\nprint pref coin\nwait soon\n", dir / "s.txt",
                          dir / "progress.db");
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "script error: 4: expected: wait SECONDS (0 to 1000000)\n");
    EXPECT_FALSE(fs::exists(dir / "progress.db"));
}

// Errors that only show while the script runs: what the line refers to is not there or not so.
TEST(RunnerBadInput, CommandsThatMeetTheSceneWrongNameTheLine)
{
    // `line` may hold more than one script line, as "focus lost\nwait 1" does; the error is then
    // expected on the last of them. `scene` differs for the rows that need a world without a main
    // camera.
    struct Case {
        const char* scene;
        const char* line;
        const char* what;
    };
    // These lines are all well formed, so reading the script accepts them and they fail only when
    // they run. The two large numbers for coinAdd fail differently: 99999999999999999999 is too
    // long to be read as a whole number at all, while 2147483648 is read and then found one too
    // big for 32 bits. In `print field` a "-" stands in place of the path to ask for a class-wide
    // field.
    const std::vector<Case> cases = {
        {"badInput", "tap-at nowhere", "no object at nowhere"},
        {"badInput", "tap-at behind", "behind is behind the camera or off screen"},
        {"badInput", "tap-at aside", "aside is behind the camera or off screen"},
        {"badInput", "click Canvas/hidden", "Canvas/hidden is hidden"},
        {"badInput", "click ahead", "ahead is not an interface element"},
        {"badInput", "click Canvas/under", "Canvas/under is covered by Canvas/over"},
        {"badInput", "call bank coinAdd", "coinAdd needs an argument"},
        {"badInput", "call bank coinAdd 1.5", "\"1.5\" is not a whole number"},
        {"badInput", "call bank coinAdd 99999999999999999999", "\"99999999999999999999\" is not a whole number"},
        {"badInput", "call bank coinAdd 2147483648", "\"2147483648\" is not a 32-bit whole number"},
        {"badInput", "call Canvas/toggles ToggleCurrentGameObject nowhere", "no object at nowhere"},
        {"badInput", "call bank fly", "no behaviour on bank has fly"},
        {"badInput", "print field ahead Nothing x", "unknown type Nothing"},
        {"badInput", "print field - Camera nothing", "Camera has no class-wide field nothing"},
        {"badInput", "print field ahead Camera fieldOfView", "ahead has no Camera"},
        {"badInput", "print field \"Main Camera\" Camera nothing", "Camera has no field nothing"},
        {"badInput", "print label ahead", "ahead has no label"},
        {"badInput", "expect label ahead 5", "ahead has no label"},
        {"badInput", "print active ahead/inner", "no object at ahead/inner"},
        {"badInput", "print position ahead#1", "no object at ahead#1"},
        {"badInput", "focus lost\nwait 1", "game time stands still"},
        {"faultSignNoCamera", "print screen sign", "no main camera"},
        {"faultSignNoCamera", "tap-at sign", "no main camera"},
    };
    prefs_test::TempDir dir;
    for (const Case& c : cases) {
        const std::string script = std::string("wait 0.1\n") + c.line + "\nprint pref coin\n";
        const Result r = play(c.scene, script, dir / "s.txt", dir / "p.db");
        SCOPED_TRACE(std::string(c.line) + "\n" + r.out);
        EXPECT_EQ(r.code, 2);
        const auto errors = r.lines("script error: ");
        // An ASSERT, because `errors[0]` is read below and would be out of bounds on an empty
        // list. It leaves the whole test, so the rows after a failing one are not tried.
        ASSERT_EQ(errors.size(), 1u);
        // The error is on the case's last line.
        const std::string line = std::to_string(2 + std::count(c.line, c.line + std::strlen(c.line), '\n'));
        EXPECT_EQ(errors[0].rfind("script error: " + line + ": " + c.what, 0), 0u);
        EXPECT_TRUE(r.lines("pref coin").empty()) << "the script went on after the error";
    }
}

// Numbers no double holds, or past a command's bounds, in every command that reads one: a
// script error, never an abort (std::stod threw on them: exit 134).
TEST(RunnerBadInput, NumbersOutOfRangeAreScriptErrorsNotAborts)
{
    struct Case {
        const char* line;
        const char* what;
    };
    // A double's smallest normal number is about 2.2e-308. The values 1e-320 and 4.9e-324 lie
    // below it and 1e-400 is smaller than any double, so all of these count as out of range rather
    // than as zero. The sign makes no difference, as the stick and move rows show.
    const std::vector<Case> cases = {
        {"wait 1e-320", "expected: wait SECONDS (0 to 1000000)"},
        {"wait 1e-400", "expected: wait SECONDS (0 to 1000000)"},
        {"wait 1e400", "expected: wait SECONDS (0 to 1000000)"},
        {"step 1e-320", "expected: step SECONDS (0 to 10)"},
        {"timescale 1e-320", "expected: timescale X (0 to 100)"},
        {"stick 1e-320 0", "expected: stick X Y with each axis in [-1, 1]"},
        {"stick 0 -4.9e-324", "expected: stick X Y with each axis in [-1, 1]"},
        {"tap 1e400 2", "expected: tap X Y"},
        {"move 2 -1e-400", "expected: move X Y"},
        {"frames 99999999999999999999", "expected: frames N"},
        {"set pref coin 99999999999999999999", "expected: set pref KEY VALUE"},
        {"expect pref coin 2147483648", "expected: expect pref KEY VALUE"},
        {"expect count t 99999999999999999999", "expected: expect count TAG N"},
        {"call bank coinAdd 1e-400", "\"1e-400\" is not a whole number"},
        {"call bank coinAdd 1e-320", "\"1e-320\" is not a whole number"},
    };
    prefs_test::TempDir dir;
    for (const Case& c : cases) {
        const Result r = play("badInput", std::string("print pref coin\n") + c.line + "\n", dir / "s.txt", dir / "p.db");
        SCOPED_TRACE(std::string(c.line) + "\n" + r.out);
        EXPECT_EQ(r.code, 2);
        const auto errors = r.lines("script error: ");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].rfind(std::string("script error: 2: ") + c.what, 0), 0u);
    }
    // The smallest normal number is a wait like any other, and the longest is allowed.
    const Result r = play("badInput", "wait 2.3e-308\nwait 0\nprint pref coin\n", dir / "s.txt", dir / "p.db");
    EXPECT_EQ(r.code, 0) << r.out;
    // The runs above shared this store, and one of them tried to set `coin`. It is still absent,
    // so the refused command stored nothing.
    EXPECT_EQ(r.lines("pref coin"), std::vector<std::string>{"pref coin absent"});
    std::vector<hr::ScriptCommand> commands;
    hr::ScriptError error;
    // Only the parser sees the upper limit, so no run has to step through a million seconds of
    // game time. With 1000000.5 refused in the table above, this fixes the limit as inclusive.
    EXPECT_TRUE(hr::parseScript("wait 1000000\n", commands, error)) << error.message();
}

// A number an operation's float cannot hold is refused where the script gives it (it would
// arrive as infinity, the conversion undefined).
TEST(RunnerBadInput, AFloatArgumentOutOfRangeIsAScriptError)
{
    prefs_test::TempDir dir;
    fs::create_directories(dir.path() / "scenes");
    // The file name must match the scene given to `--scene` below: "gauge" is looked up as
    // scenes/gauge.json in the content folder.
    std::ofstream(dir / "scenes/gauge.json") << R"({"objects": [{"name": "gauge", "components": [{"type": "GaugeFill"}]}]})";
    // The largest float is about 3.4e38. Both values are ordinary doubles, so reading the number
    // succeeds and only the narrowing to float can refuse it; -3.5e38 is just past the limit on
    // the negative side.
    for (const char* value : {"1e300", "-3.5e38"}) {
        std::ofstream(dir / "s.txt", std::ios::trunc) << "call gauge SetValue " << value << "\nprint pref coin\n";
        Launch l;
        l.content = dir.path().string();
        l.args = {"--headless", "--scene", "gauge", "--prefs", dir / "p.db", "--script", dir / "s.txt"};
        const Result r = run(l);
        SCOPED_TRACE(r.out);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, std::string("script error: 1: \"") + value + "\" is out of range\n");
    }
}

// Content with numbers its fields cannot hold: one error naming the place, exit 3. A huge
// unsigned number used to wrap round into range (18446744073709551615 read as -1).
TEST(RunnerBadInput, ContentNumbersOutOfRangeAreContentErrors)
{
    struct Case {
        const char* component;
        const char* says;
    };
    // Three rows are valid JSON whose value does not fit its field, so the message gives the path
    // to that field. 1e400 fits no double, so the JSON itself is refused and the error is a syntax
    // error. 18446744073709551615 is 2^64 - 1, whose bits read as a signed number are -1;
    // 2147483648 is one past the largest 32-bit integer.
    const std::vector<Case> cases = {
        {R"({"type": "Camera", "fieldOfView": 1e300})", "/objects/0/components/0/fieldOfView: number out of range"},
        {R"({"type": "gameManage", "enabled": false, "coinCount": 18446744073709551615})",
         "/objects/0/components/0/coinCount: whole number out of range"},
        {R"({"type": "gameManage", "enabled": false, "coinCount": 2147483648})",
         "/objects/0/components/0/coinCount: whole number out of range"},
        {R"({"type": "gameManage", "enabled": false, "saveCD": 1e400})", "syntax error"},
    };
    prefs_test::TempDir dir;
    fs::create_directories(dir.path() / "scenes");
    for (const Case& c : cases) {
        std::ofstream(dir / "scenes/numbers.json", std::ios::trunc)
            << R"({"objects": [{"name": "thing", "components": [)" << c.component << "]}]}";
        Launch l;
        l.content = dir.path().string();
        l.args = {"--headless", "--scene", "numbers", "--prefs", dir / "p.db"};
        const Result r = run(l);
        SCOPED_TRACE(std::string(c.component) + "\n" + r.out);
        // Bad content has its own exit code, apart from the 2 for wrong options and scripts.
        EXPECT_EQ(r.code, 3);
        EXPECT_NE(r.out.find(c.says), std::string::npos);
    }
}

// A script that is not text (a binary file given by mistake): the error quotes the bytes as
// \xNN, so that the message is one readable line; UTF-8 text stays as it is.
TEST(RunnerBadInput, BytesThatAreNotTextAreEscapedInScriptErrors)
{
    // `line` is a std::string and not a plain pointer because the first case holds a zero byte,
    // which would end a C string early.
    struct Case {
        std::string line;
        std::string message;
    };
    // The length 14 is given so that the zero byte does not cut the text short. "\x7f" and "ELF"
    // are separate literals because E is a hex digit and would be taken into the escape. In the
    // third row \xc3 opens a two-byte character but "(" cannot continue it, so only \xc3 is
    // escaped. In the last row \xe2\x82 are the first two bytes of a three-byte character, and
    // both are escaped.
    const std::vector<Case> cases = {
        {std::string("\x7f" "ELF\x02\x01\x01\x00\xff\xfe\x1b[2J", 14),
         "script error: 1: unknown command \"\\x7fELF\\x02\\x01\\x01\\x00\\xff\\xfe\\x1b[2J\""},
        {"spr\xc3\xbcnge 3", "script error: 1: unknown command \"spr\xc3\xbcnge\""},
        {"\xc3\x28 1", "script error: 1: unknown command \"\\xc3(\""},
        {"print \xe2\x82", "script error: 1: unknown print \"\\xe2\\x82\""},
    };
    prefs_test::TempDir dir;
    for (const Case& c : cases) {
        const Result r = play("badInput", c.line + "\n", dir / "s.txt", dir / "p.db");
        SCOPED_TRACE(r.out);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, c.message + "\n");
    }
}

// Options of a window run that cannot work are refused before anything starts (a recording
// that cannot be written used to end the session with nothing said and exit 0).
TEST(RunnerBadInput, ARecordingThatCannotBeWrittenIsAUsageError)
{
    prefs_test::TempDir dir;
    const std::string store = dir / "progress.db";
    // A folder of that name already stands where the recording should go, while the other path
    // lies in a folder that does not exist. Neither can be opened for writing.
    fs::create_directory(dir.path() / "folder");
    for (const std::string& record : {dir / "missing/run.txt", dir / "folder"}) {
        Launch l;
        // `--headless` is left out on purpose: with it, `--record` is refused for lack of a window
        // and the path would not be what the error is about.
        l.args = {"--prefs", store, "--record", record};
        // No GL at all: a build that went on would stop at the window (exit 4) instead of playing.
        l.env = {{"SDL_VIDEODRIVER", "dummy"}, {"XDG_DATA_HOME", dir / "data"}};
        const Result r = run(l);
        SCOPED_TRACE(record + "\n" + r.out);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.out.find("hitroom: cannot write the recording \"" + record + "\""), std::string::npos);
        EXPECT_FALSE(fs::exists(store)) << "the store was opened";
    }
}

// A time scale or frame step so small that game time barely moves: a wait would run for ever
// (timescale 1e-300 then wait 0.1 never ended; game time crept, so the "stands still" check
// never fired). Refused with the floor, as is a wait that would need more frames than a script
// may run; at the floors, waits end.
TEST(RunnerBadInput, ATimeScaleOrFrameStepThatCannotAdvanceAWaitIsRefused)
{
    struct Case {
        std::vector<std::string> options;
        const char* script;
        int code;
        const char* says;
    };
    const std::vector<Case> cases = {
        {{}, "timescale 1e-300\nwait 0.1\n", 2,
         "script error: 1: a time scale above 0 is at least 0.0001: below it game time creeps so slowly that no wait ends"},
        {{}, "timescale 1e-9\nwait 0.1\n", 2, "script error: 1: a time scale above 0 is at least 0.0001"},
        {{}, "timescale 0.00009\nwait 0.1\n", 2, "script error: 1: a time scale above 0 is at least 0.0001"},
        {{"--frame-step", "1e-300"}, "wait 0.1\n", 2, "hitroom: --frame-step needs seconds from 0.0001 to 1"},
        {{"--frame-step", "1e-12"}, "wait 0.1\n", 2, "hitroom: --frame-step needs seconds from 0.0001 to 1"},
        {{"--frame-step", "1e-9"}, "wait 0.1\n", 2, "hitroom: --frame-step needs seconds from 0.0001 to 1"},
        {{}, "timescale 0.0001\nwait 1000\n", 2,
         "script error: 2: a wait of 1000 s at time scale 0.0001 with frames of 0.0166667 s would run more than 100000000 frames"},
        {{"--frame-step", "0.0001"}, "timescale 0.0001\nwait 1000\n", 2, "script error: 2: a wait of 1000 s"},
        {{}, "timescale 0.0001\nwait 0.01\nprint pref coin\n", 0, "pref coin absent"},
        {{"--frame-step", "0.0001"}, "wait 0.01\nprint pref coin\n", 0, "pref coin absent"},
    };
    prefs_test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::ofstream(dir / "s.txt", std::ios::trunc) << c.script;
        Launch l;
        l.args = {"--headless", "--scene", "badInput", "--prefs", dir / "p.db", "--script", dir / "s.txt"};
        l.args.insert(l.args.end(), c.options.begin(), c.options.end());
        const Result r = run(l);
        EXPECT_EQ(r.code, c.code) << r.out;
        EXPECT_EQ(r.out.rfind(c.says, 0), 0u) << r.out;
    }
}
