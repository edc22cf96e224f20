#include "platform/app/script.h"

#include <charconv>
#include <cmath>
#include <map>
#include <sstream>

namespace hr {
namespace {

bool isNumber(const std::string& s)
{
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return !s.empty() && ec == std::errc() && p == s.data() + s.size() && std::isfinite(v);
}

bool isInt(const std::string& s)
{
    long long v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

// Checks one command's words; returns an empty string when they are right.
std::string check(const std::string& name, const std::vector<std::string>& a)
{
    auto count = [&](std::size_t n) { return a.size() == n; };
    auto need = [&](std::size_t n, const char* form) -> std::string {
        return count(n) ? "" : std::string("expected: ") + form;
    };
    if (name == "wait") {
        if (!count(1) || !isNumber(a[0]) || std::stod(a[0]) < 0)
            return "expected: wait SECONDS";
        return "";
    }
    if (name == "frames") {
        if (!count(1) || !isInt(a[0]) || std::stoll(a[0]) < 0 || std::stoll(a[0]) > 100000000)
            return "expected: frames N";
        return "";
    }
    if (name == "step") {
        if (!count(1) || !isNumber(a[0]) || std::stod(a[0]) < 0 || std::stod(a[0]) > 10)
            return "expected: step SECONDS (0 to 10)";
        return "";
    }
    if (name == "down" || name == "move" || name == "up" || name == "tap") {
        if (!count(2) || !isNumber(a[0]) || !isNumber(a[1]))
            return "expected: " + name + " X Y";
        return "";
    }
    if (name == "tap-at" || name == "click")
        return need(1, (name + " PATH").c_str());
    if (name == "key") {
        if (!count(2) || (a[0] != "down" && a[0] != "up") || a[1].empty())
            return "expected: key down|up NAME";
        return "";
    }
    if (name == "pad") {
        if (!count(2) || (a[0] != "down" && a[0] != "up") || a[1] != "a")
            return "expected: pad down|up a";
        return "";
    }
    if (name == "stick") {
        if (!count(2) || !isNumber(a[0]) || !isNumber(a[1]) || std::abs(std::stod(a[0])) > 1 ||
            std::abs(std::stod(a[1])) > 1)
            return "expected: stick X Y with each axis in [-1, 1]";
        return "";
    }
    if (name == "call") {
        if (a.size() != 2 && a.size() != 3)
            return "expected: call PATH OPERATION [ARG]";
        return "";
    }
    if (name == "focus") {
        if (!count(1) || (a[0] != "lost" && a[0] != "gained"))
            return "expected: focus lost|gained";
        return "";
    }
    if (name == "timescale") {
        if (!count(1) || !isNumber(a[0]) || std::stod(a[0]) < 0 || std::stod(a[0]) > 100)
            return "expected: timescale X (0 to 100)";
        return "";
    }
    if (name == "ad") {
        if (a.size() == 3 && a[0] == "ready" && (a[1] == "rewarded" || a[1] == "fullscreen") && (a[2] == "on" || a[2] == "off"))
            return "";
        if (a.size() == 2 && a[0] == "finish" && (a[1] == "completed" || a[1] == "skipped"))
            return "";
        if (a.size() == 1 && a[0] == "close")
            return "";
        return "expected: ad ready rewarded|fullscreen on|off, ad finish completed|skipped or ad close";
    }
    if (name == "set") {
        if (!count(3) || a[0] != "pref" || a[1].empty() || !isInt(a[2]))
            return "expected: set pref KEY VALUE";
        const long long v = std::stoll(a[2]);
        if (v < INT32_MIN || v > INT32_MAX)
            return "a pref value is a 32-bit integer";
        return "";
    }
    if (name == "print") {
        if (a.empty())
            return "expected: print WHAT ...";
        const std::string& w = a[0];
        if (w == "tree" || w == "ads")
            return count(1) ? "" : "expected: print " + w;
        if (w == "pref" || w == "label" || w == "active" || w == "position" || w == "local" || w == "screen" || w == "count")
            return count(2) ? "" : "expected: print " + w + (w == "pref" ? " KEY" : w == "count" ? " TAG" : " PATH");
        if (w == "field")
            return count(4) ? "" : "expected: print field PATH TYPE FIELD";
        return "unknown print \"" + w + "\"";
    }
    if (name == "expect") {
        if (a.empty())
            return "expected: expect WHAT ...";
        const std::string& w = a[0];
        if (w == "pref")
            return count(3) && isInt(a[2]) ? "" : "expected: expect pref KEY VALUE";
        if (w == "label")
            return count(3) ? "" : "expected: expect label PATH TEXT";
        if (w == "active")
            return count(3) && (a[2] == "true" || a[2] == "false") ? "" : "expected: expect active PATH true|false";
        if (w == "count")
            return count(3) && isInt(a[2]) ? "" : "expected: expect count TAG N";
        return "unknown expect \"" + w + "\"";
    }
    if (name == "screenshot")
        return need(1, "screenshot FILE");
    if (name == "quit")
        return need(0, "quit");
    return "unknown command \"" + name + "\"";
}

} // namespace

bool splitWords(const std::string& line, std::vector<std::string>& words)
{
    words.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        if (i >= line.size())
            break;
        std::string w;
        if (line[i] == '"') {
            const auto end = line.find('"', i + 1);
            if (end == std::string::npos)
                return false;
            w = line.substr(i + 1, end - i - 1);
            i = end + 1;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                w += line[i++];
        }
        words.push_back(w);
    }
    return true;
}

bool parseScript(const std::string& text, std::vector<ScriptCommand>& out, ScriptError& error)
{
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        // A '#' outside quotes at the start of a word starts a comment ("name#2" is a path).
        bool quoted = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '"')
                quoted = !quoted;
            else if (line[i] == '#' && !quoted && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
                line.resize(i);
                break;
            }
        }
        std::vector<std::string> words;
        if (!splitWords(line, words)) {
            error = {n, "a quote is not closed"};
            return false;
        }
        if (words.empty())
            continue;
        ScriptCommand c;
        c.line = n;
        c.name = words[0];
        c.args.assign(words.begin() + 1, words.end());
        if (const std::string why = check(c.name, c.args); !why.empty()) {
            error = {n, why};
            return false;
        }
        out.push_back(std::move(c));
    }
    return true;
}

bool runsFrames(const ScriptCommand& c)
{
    static const char* names[] = {"wait", "frames", "step", "down", "move", "up", "tap", "tap-at", "key", "pad", "stick", "click"};
    for (const char* n : names)
        if (c.name == n)
            return true;
    return false;
}

} // namespace hr
