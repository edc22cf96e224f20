// Scripts of the headless runner: one command a line, read and checked before anything runs.
#pragma once
#include <string>
#include <vector>

namespace hr {

struct ScriptCommand {
    int line = 0;
    std::string name;              // "wait", "print", "ad", ...
    std::vector<std::string> args; // words after the name, quotes removed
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

} // namespace hr
