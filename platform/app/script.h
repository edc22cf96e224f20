// Scripts of the headless runner: one command a line, read and checked before anything runs.
// Every command is one row of one table (its words, its arguments, its help line): the parser
// checks lines against it, the runner acts on its rows and --help prints it.
#pragma once
#include <span>
#include <string>
#include <vector>

namespace hr {

// One form of a script command; forms that share a first word ("print pref", "print label")
// are told apart by their first argument.
enum class Verb {
    wait,
    frames,
    step,
    down,
    move,
    up,
    tap,
    tapAt,
    key,
    pad,
    stick,
    click,
    call,
    focus,
    timescale,
    adReady,
    adFinish,
    adClose,
    setPref,
    printPref,
    printLabel,
    printActive,
    printPosition,
    printLocal,
    printScreen,
    printField,
    printCount,
    printTree,
    printAds,
    expectPref,
    expectLabel,
    expectActive,
    expectCount,
    screenshot,
    quit,
};

struct CommandInfo {
    Verb verb;
    const char* name;      // the first word
    const char* arguments; // the words after it: literals in lower case ("down|up" either),
                           // values in upper case, an optional one in [brackets]
    const char* help;      // one line for --help
    bool needsWindow;      // only a run that draws can do it
    // Checks beyond the number of words and the literals: nullptr when the words are right,
    // "" when they do not fit the form (the error names the form), or what is wrong.
    const char* (*check)(const std::vector<std::string>& args);
    // The form as errors name it, where it says more than the name and arguments.
    const char* expected;
};

// Every command, in the order --help lists them.
std::span<const CommandInfo> scriptCommands();
const CommandInfo& commandInfo(Verb verb);
// The script commands part of --help, one line each.
std::string scriptCommandsHelp();

// The smallest time scale above 0 and the shortest frame: below them game time advances by so
// little a frame that a wait would run for ever (or for longer than any script may).
inline constexpr double kSmallestTimeScale = 0.0001;
inline constexpr double kShortestFrame = 0.0001;
// The most frames one command may run: frames N, and a wait at the run's frame step and scale.
inline constexpr long long kMostFrames = 100000000;

struct ScriptCommand {
    int line = 0;
    std::string name;              // "wait", "print", "ad", ...
    std::vector<std::string> args; // words after the name, quotes removed
    Verb verb = Verb::wait;
    const CommandInfo& info() const { return commandInfo(verb); }
};

struct ScriptError {
    int line = 0;
    std::string what;
    // What was wrong, with bytes that are not printable text (a binary file read as a script)
    // written as \xNN.
    std::string message() const;
};

// text with control characters and bytes that are not UTF-8 written as \xNN.
std::string printable(const std::string& text);
// Splits a line into words; double quotes group words with spaces. False on an open quote.
bool splitWords(const std::string& line, std::vector<std::string>& words);
// Reads a whole script; on the first bad line fills `error` and returns false.
bool parseScript(const std::string& text, std::vector<ScriptCommand>& out, ScriptError& error);
// One command from its words (the name first), checked as parseScript checks a line.
bool makeCommand(int line, const std::vector<std::string>& words, ScriptCommand& out, ScriptError& error);

} // namespace hr
