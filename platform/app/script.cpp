/*
 * Turns script text into a list of checked commands, or into one error that names the line.
 * parseScript() cuts each line at its comment, splits it with splitWords() and passes the words to
 * check(), which knows the form of each command. The runner converts the words without repeating
 * most of these checks, so a rule loosened here reaches it unguarded. printable() makes error text
 * fit to show, since a faulty script may hold arbitrary bytes.
 */
#include "platform/app/script.h"

#include <cstdint>
#include <sstream>

#include "platform/core/numbers.h"

namespace hr {
namespace {

// A number word within [lo, hi]; never throws, whatever the word holds.
bool numberIn(const std::string& s, double lo, double hi)
{
    // Both comparisons are false for NaN, so it is refused whatever readNumber() makes of it.
    double v = 0;
    return readNumber(s, v) && v >= lo && v <= hi;
}

// Lets set pref tell a word that is no integer from one that is merely too large for 32 bits.
bool isInt(const std::string& s)
{
    long long v = 0;
    return readInteger(s, v);
}

bool intIn(const std::string& s, long long lo, long long hi)
{
    long long v = 0;
    return readInteger(s, v) && v >= lo && v <= hi;
}

// Longer than any script needs, of the order of the most frames a script may ask for
// (100,000,000 frames of 1/60 s are about 1.7 million seconds).
constexpr double kLongestWait = 1e6;
// Pointer positions far outside any window still mean something (a drag off the edge); beyond
// this they are typing errors, and float would lose them.
constexpr double kLargestPixel = 1e7;

// Checks one command's words; returns an empty string when they are right.
std::string check(const std::string& name, const std::vector<std::string>& a)
{
    auto count = [&](std::size_t n) { return a.size() == n; };
    // For commands whose only rule is the number of words.
    auto need = [&](std::size_t n, const char* form) -> std::string {
        return count(n) ? "" : std::string("expected: ") + form;
    };
    // Here and below the count is tested before a word is read, so a command without arguments
    // never reaches into an empty list.
    if (name == "wait") {
        if (!count(1) || !numberIn(a[0], 0, kLongestWait))
            return "expected: wait SECONDS (0 to 1000000)";
        return "";
    }
    if (name == "frames") {
        if (!count(1) || !intIn(a[0], 0, 100000000))
            return "expected: frames N (0 to 100000000)";
        return "";
    }
    if (name == "step") {
        // Leaves room above the longest frame a window recording writes, which is 1 second.
        if (!count(1) || !numberIn(a[0], 0, 10))
            return "expected: step SECONDS (0 to 10)";
        return "";
    }
    if (name == "down" || name == "move" || name == "up" || name == "tap") {
        if (!count(2) || !numberIn(a[0], -kLargestPixel, kLargestPixel) || !numberIn(a[1], -kLargestPixel, kLargestPixel))
            return "expected: " + name + " X Y";
        return "";
    }
    if (name == "tap-at" || name == "click")
        return need(1, (name + " PATH").c_str());
    if (name == "key") {
        // Any name that is not empty passes; whether such a key exists is not checked.
        if (!count(2) || (a[0] != "down" && a[0] != "up") || a[1].empty())
            return "expected: key down|up NAME";
        return "";
    }
    if (name == "pad") {
        // The button must be a; the runner then queues the event without looking at this word.
        if (!count(2) || (a[0] != "down" && a[0] != "up") || a[1] != "a")
            return "expected: pad down|up a";
        return "";
    }
    if (name == "stick") {
        if (!count(2) || !numberIn(a[0], -1, 1) || !numberIn(a[1], -1, 1))
            return "expected: stick X Y with each axis in [-1, 1]";
        return "";
    }
    if (name == "call") {
        // Only the count can be checked now. Whether the object, the operation and the argument
        // fit is found out when the command runs.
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
        if (!count(1) || !numberIn(a[0], 0, 100))
            return "expected: timescale X (0 to 100)";
        return "";
    }
    if (name == "ad") {
        // Three forms of different length; a line that fits none of them gets the one message that
        // lists them all.
        if (a.size() == 3 && a[0] == "ready" && (a[1] == "rewarded" || a[1] == "fullscreen") && (a[2] == "on" || a[2] == "off"))
            return "";
        if (a.size() == 2 && a[0] == "finish" && (a[1] == "completed" || a[1] == "skipped"))
            return "";
        if (a.size() == 1 && a[0] == "close")
            return "";
        return "expected: ad ready rewarded|fullscreen on|off, ad finish completed|skipped or ad close";
    }
    if (name == "set") {
        // Two tests give two messages: abc gets the general form, while 3000000000 is told that
        // the value must fit 32 bits.
        if (!count(3) || a[0] != "pref" || a[1].empty() || !isInt(a[2]))
            return "expected: set pref KEY VALUE";
        if (!intIn(a[2], INT32_MIN, INT32_MAX))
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
            return count(3) && intIn(a[2], INT32_MIN, INT32_MAX) ? "" : "expected: expect pref KEY VALUE (a 32-bit integer)";
        if (w == "label")
            return count(3) ? "" : "expected: expect label PATH TEXT";
        if (w == "active")
            return count(3) && (a[2] == "true" || a[2] == "false") ? "" : "expected: expect active PATH true|false";
        if (w == "count")
            return count(3) && intIn(a[2], 0, INT64_MAX) ? "" : "expected: expect count TAG N";
        return "unknown expect \"" + w + "\"";
    }
    if (name == "screenshot")
        return need(1, "screenshot FILE");
    if (name == "quit")
        return need(0, "quit");
    // A line that holds just a pair of quotes also ends here, with an empty name.
    return "unknown command \"" + name + "\"";
}

} // namespace

// Walks the text one character at a time. Tabs and line breaks are escaped like other control
// characters, so a message stays on one line; a line feed becomes \x0a.
std::string printable(const std::string& text)
{
    static const char* hex = "0123456789abcdef";
    std::string out;
    // Taking an unsigned char keeps the shift from giving a negative index for bytes from 0x80 up.
    // Byte 0x07 becomes \x07, with its leading zero.
    auto escape = [&](unsigned char c) {
        out += "\\x";
        out += hex[c >> 4];
        out += hex[c & 15];
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) {
            escape(c);
            ++i;
            continue;
        }
        if (c < 0x80) {
            out += char(c);
            ++i;
            continue;
        }
        // A whole UTF-8 sequence (no overlong forms, no surrogates) passes as it is.
        const std::size_t n = c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3 : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
        // A byte that cannot begin a sequence has n = 0, and a sequence cut off by the end of the
        // text is not whole either. This test keeps the loop below from reading past the end.
        bool whole = n > 0 && i + n <= text.size();
        for (std::size_t k = 1; whole && k < n; ++k)
            whole = (static_cast<unsigned char>(text[i + k]) & 0xc0) == 0x80;
        // The second byte settles the cases the first leaves open: overlong forms after 0xe0 and
        // 0xf0, surrogates after 0xed, and values above U+10FFFF after 0xf4. Bytes ed a0 80 are
        // therefore escaped one by one.
        if (whole && n >= 3) {
            const auto c1 = static_cast<unsigned char>(text[i + 1]);
            whole = !(c == 0xe0 && c1 < 0xa0) && !(c == 0xed && c1 >= 0xa0) && !(c == 0xf0 && c1 < 0x90) &&
                    !(c == 0xf4 && c1 >= 0x90);
        }
        if (!whole) {
            escape(c);
            // Moves on by a single byte, so good text right after a broken byte is kept.
            ++i;
            continue;
        }
        out.append(text, i, n);
        i += n;
    }
    return out;
}

std::string ScriptError::message() const { return "script error: " + std::to_string(line) + ": " + printable(what); }

// Clears words first, so nothing of an earlier line remains. A carriage return counts as a blank,
// so files with Windows line ends read the same. On false, words still holds those before the open
// quote.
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
        // A quote groups only at the start of a word: a"b c"d splits into a"b and c"d. There is no
        // escape, so a quoted word cannot hold a double quote, while an empty pair gives an empty
        // word.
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

// Appends to out, and the commands from lines before a bad one stay in it when this returns false.
// Blank and comment lines give no command but still count, so the reported number is the line's
// place in the text.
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
                // Cut before the words are split, so a lone quote inside a comment cannot make the
                // line fail.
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

} // namespace hr
