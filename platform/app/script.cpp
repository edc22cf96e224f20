/*
 * Turns script text into checked commands and holds the table that defines the language.
 * parseScript() cuts comments, splits each line into words and passes them to makeCommand(), which
 * picks a row of the table by name and first word and checks the other words against it. The same
 * rows drive the error messages and the help text, so the three stay in step. Parsing stops at the
 * first error, reported with its line number. Whether an object, type or ad exists is not judged
 * here but when the command runs.
 */
#include "platform/app/script.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string_view>

#include "platform/core/numbers.h"

namespace hr {
namespace {

// A number word within [lo, hi]; never throws, whatever the word holds.
bool numberIn(const std::string& s, double lo, double hi)
{
    double v = 0;
    // A value that is not a number fails both comparisons, so it is refused as out of range.
    return readNumber(s, v) && v >= lo && v <= hi;
}

// Asks only whether the word is an integer, apart from its range, so that "set pref" can tell a
// wrong word from a number too large.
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

// What each check returns: the words are right, or they do not fit the command's form.
constexpr const char* kRight = nullptr;
// check() answers this one with the command's expected form; any other text a check returns is
// shown to the user as it stands.
constexpr const char* kMisfit = "";

// Like the checks in the table, this reads words by index without testing the count. That holds
// because check() calls them only after fits() has accepted the words.
const char* pixels(const std::vector<std::string>& a)
{
    return numberIn(a[0], -kLargestPixel, kLargestPixel) && numberIn(a[1], -kLargestPixel, kLargestPixel) ? kRight : kMisfit;
}

// The argument text is both help and grammar: a word starting in lower case is a literal with its
// choices, one starting with '[' may be left out, and others take any word. Optional words must
// come last, since fits() only counts them. Rows sharing a name need a first word that tells them
// apart. A new verb also needs a case in ScriptRunner::execute(), or it is accepted and does
// nothing.
const CommandInfo kCommands[] = {
    {Verb::wait, "wait", "SECONDS", "run frames until game time has advanced by SECONDS", false,
     [](const auto& a) { return numberIn(a[0], 0, kLongestWait) ? kRight : kMisfit; }, "wait SECONDS (0 to 1000000)"},
    {Verb::frames, "frames", "N", "run N frames", false,
     [](const auto& a) { return intIn(a[0], 0, kMostFrames) ? kRight : kMisfit; }, "frames N (0 to 100000000)"},
    {Verb::step, "step", "SECONDS", "run one frame of SECONDS (replays: real frame lengths)", false,
     [](const auto& a) { return numberIn(a[0], 0, 10) ? kRight : kMisfit; }, "step SECONDS (0 to 10)"},
    {Verb::down, "down", "X Y", "primary pointer down at window pixel X Y (top-left origin)", false, pixels, nullptr},
    {Verb::move, "move", "X Y", "primary pointer moved to X Y", false, pixels, nullptr},
    {Verb::up, "up", "X Y", "primary pointer up at X Y", false, pixels, nullptr},
    {Verb::tap, "tap", "X Y", "down, one frame, up", false, pixels, nullptr},
    {Verb::tapAt, "tap-at", "PATH", "tap at the screen point over the object at PATH", false, nullptr, nullptr},
    {Verb::key, "key", "down|up NAME", "a key by SDL's lower-case name (space, escape, f12, a ...)", false,
     [](const auto& a) { return a[1].empty() ? kMisfit : kRight; }, nullptr},
    {Verb::pad, "pad", "down|up a", "the first gamepad's A button", false, nullptr, nullptr},
    {Verb::stick, "stick", "X Y", "the first gamepad's stick, each axis in [-1, 1]", false,
     [](const auto& a) { return numberIn(a[0], -1, 1) && numberIn(a[1], -1, 1) ? kRight : kMisfit; },
     "stick X Y with each axis in [-1, 1]"},
    {Verb::click, "click", "PATH", "a real tap at the centre of the interface element at PATH", false, nullptr, nullptr},
    {Verb::call, "call", "PATH OPERATION [ARG]", "invoke an operation of a behaviour on the object at PATH", false,
     nullptr, nullptr},
    {Verb::focus, "focus", "lost|gained", "the window loses or regains focus", false, nullptr, nullptr},
    {Verb::timescale, "timescale", "X", "set the time scale: 0 stops game time, else 0.0001 to 100", false,
     [](const auto& a) -> const char* {
         double v = 0;
         if (!readNumber(a[0], v) || v < 0 || v > 100)
             return kMisfit;
         // Zero passes, as it stops time on purpose, while 0.00005 is within 0 to 100 and yet
         // refused. It gets a message of its own because the expected form alone would not explain
         // why.
         if (v > 0 && v < kSmallestTimeScale)
             return "a time scale above 0 is at least 0.0001: below it game time creeps so slowly that no wait ends "
                    "(0 stops time)";
         return kRight;
     },
     "timescale X (0 to 100)"},
    {Verb::adReady, "ad", "ready rewarded|fullscreen on|off", "an ad of that kind is (or is not) ready",
     false, nullptr, "ad ready rewarded|fullscreen on|off, ad finish completed|skipped or ad close"},
    {Verb::adFinish, "ad", "finish completed|skipped", "end the rewarded ad shown: watched, or closed early", false,
     nullptr, "ad ready rewarded|fullscreen on|off, ad finish completed|skipped or ad close"},
    {Verb::adClose, "ad", "close", "close the full-screen ad being shown", false, nullptr,
     "ad ready rewarded|fullscreen on|off, ad finish completed|skipped or ad close"},
    {Verb::setPref, "set", "pref KEY VALUE", "write an integer to the store as the game would", false,
     [](const auto& a) -> const char* {
         // The order gives each mistake its own message: "abc" gets the command's form, while
         // 3000000000 is an integer and is told about the 32-bit limit.
         if (a[1].empty() || !isInt(a[2]))
             return kMisfit;
         return intIn(a[2], INT32_MIN, INT32_MAX) ? kRight : "a pref value is a 32-bit integer";
     },
     nullptr},
    {Verb::printPref, "print", "pref KEY", "pref KEY = VALUE, or pref KEY absent", false, nullptr, nullptr},
    {Verb::printLabel, "print", "label PATH", "label PATH = TEXT", false, nullptr, nullptr},
    {Verb::printActive, "print", "active PATH", "active PATH = true|false (active in the hierarchy)", false, nullptr, nullptr},
    {Verb::printPosition, "print", "position PATH", "position PATH = X Y Z (world, 3 decimals)", false, nullptr, nullptr},
    {Verb::printLocal, "print", "local PATH", "local PATH = X Y Z (local position)", false, nullptr, nullptr},
    {Verb::printScreen, "print", "screen PATH", "screen PATH = X Y (window pixels, origin top-left)", false, nullptr, nullptr},
    {Verb::printField, "print", "field PATH TYPE FIELD", "a field of TYPE on the object (PATH -: a class-wide one)",
     false, nullptr, nullptr},
    {Verb::printCount, "print", "count TAG", "count TAG = N (active objects with that tag)", false, nullptr, nullptr},
    {Verb::printTree, "print", "tree", "the whole hierarchy, one object a line", false, nullptr, nullptr},
    {Verb::printAds, "print", "ads", "what the ad service was asked and did, one line each", false, nullptr,
     nullptr},
    {Verb::expectPref, "expect", "pref KEY VALUE", "check a stored value (a mismatch ends with exit code 1)", false,
     [](const auto& a) { return intIn(a[2], INT32_MIN, INT32_MAX) ? kRight : kMisfit; },
     "expect pref KEY VALUE (a 32-bit integer)"},
    {Verb::expectLabel, "expect", "label PATH TEXT", "check a label's text", false, nullptr, nullptr},
    {Verb::expectActive, "expect", "active PATH true|false", "check whether an object is active in the hierarchy", false,
     nullptr, nullptr},
    {Verb::expectCount, "expect", "count TAG N", "check how many active objects have a tag", false,
     [](const auto& a) { return intIn(a[2], 0, INT64_MAX) ? kRight : kMisfit; }, nullptr},
    {Verb::screenshot, "screenshot", "FILE", "a PNG of the frame (replaces only a PNG)", true,
     nullptr, nullptr},
    {Verb::quit, "quit", "", "stop", false, nullptr, nullptr},
};

// The words of a form: a literal ("down|up") lists what it accepts; a value is any word.
bool isLiteral(std::string_view word) { return !word.empty() && (std::islower(static_cast<unsigned char>(word[0])) != 0); }

// Compares the word with each choice between bars, and only as a whole. For "down|up" and the word
// "up", the first bar is at 4, "down" does not match, the search goes on from 5, and the rest,
// "up", does.
bool literalTakes(std::string_view literal, std::string_view word)
{
    for (std::size_t start = 0; start <= literal.size();) {
        const auto bar = literal.find('|', start);
        const std::string_view choice = literal.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
        if (choice == word)
            return true;
        if (bar == std::string_view::npos)
            break;
        start = bar + 1;
    }
    return false;
}

// The views point into the table's string literals, so they stay valid after the call. Words must
// be separated by exactly one space: two would give an empty word, on which fits() calls front().
// A command without arguments gives an empty list.
std::vector<std::string_view> formWords(const CommandInfo& c)
{
    std::vector<std::string_view> words;
    const std::string_view all = c.arguments;
    for (std::size_t i = 0; i < all.size();) {
        const auto space = all.find(' ', i);
        words.push_back(all.substr(i, space == std::string_view::npos ? std::string_view::npos : space - i));
        if (space == std::string_view::npos)
            break;
        i = space + 1;
    }
    return words;
}

// The row's own wording comes first, as it can state ranges that the argument text does not;
// otherwise the name and arguments are joined.
std::string formOf(const CommandInfo& c)
{
    if (c.expected)
        return c.expected;
    return *c.arguments ? std::string(c.name) + " " + c.arguments : std::string(c.name);
}

// Whether the words fit the form's count and literals.
bool fits(const CommandInfo& c, const std::vector<std::string>& a)
{
    const std::vector<std::string_view> form = formWords(c);
    // For "PATH OPERATION [ARG]" two words are required and three are the most, so "call" takes
    // either two or three.
    std::size_t required = 0;
    for (std::string_view w : form)
        required += w.front() == '[' ? 0 : 1;
    if (a.size() < required || a.size() > form.size())
        return false;
    // The count was tested above, so form[i] exists for each word given. An optional word left out
    // is not looked at.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (isLiteral(form[i]) && !literalTakes(form[i], a[i]))
            return false;
    return true;
}

// Checks one command's words; returns an empty string when they are right.
std::string check(const CommandInfo& c, const std::vector<std::string>& a)
{
    // Count and literals come first because the row's own check indexes the words without testing
    // how many there are.
    if (!fits(c, a))
        return "expected: " + formOf(c);
    if (c.check)
        if (const char* wrong = c.check(a))
            return *wrong ? std::string(wrong) : "expected: " + formOf(c);
    return "";
}

// The form a command's words name, or what is wrong with them.
const CommandInfo* find(const std::string& name, const std::vector<std::string>& a, std::string& why)
{
    // Gathers the rows with this name. Whenever null is returned, why has been set, and
    // makeCommand() relies on that.
    std::vector<const CommandInfo*> forms;
    for (const CommandInfo& c : kCommands)
        if (name == c.name)
            forms.push_back(&c);
    if (forms.empty()) {
        why = "unknown command \"" + name + "\"";
        return nullptr;
    }
    // With a single row there is nothing to choose, so wrong arguments are left for check() to
    // report with that row's form.
    if (forms.size() == 1)
        return forms.front();
    // Forms told apart by their first word: one error for all of them where they share one.
    bool shared = true;
    // The first row compared is the front one itself. If it has no wording of its own, shared
    // turns false there and strcmp() is never given its null pointer.
    for (const CommandInfo* c : forms)
        shared = shared && c->expected && std::strcmp(c->expected, forms.front()->expected) == 0;
    // Only the first word decides: "print label" finds its row here even without a path, and
    // check() then names the form that was expected. Otherwise "ad foo" lists the ad forms, "print
    // foo" is reported as unknown, and a bare "print" asks for a further word.
    if (!a.empty())
        for (const CommandInfo* c : forms)
            if (literalTakes(formWords(*c).front(), a[0]))
                return c;
    if (shared)
        why = std::string("expected: ") + forms.front()->expected;
    else if (a.empty())
        why = "expected: " + name + " WHAT ...";
    else
        why = "unknown " + name + " \"" + a[0] + "\"";
    return nullptr;
}

} // namespace

// Makes text fit to show on a terminal: control characters and bytes that are not valid UTF-8
// become \x and two hex digits, so the escape character reads \x1b. Valid characters beyond ASCII
// are kept.
std::string printable(const std::string& text)
{
    static const char* hex = "0123456789abcdef";
    std::string out;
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
        // n is 0 for a byte that cannot begin a sequence, such as a stray continuation byte. The
        // length test comes before the loop, so a sequence cut off at the end of the text is
        // refused without reading past it.
        bool whole = n > 0 && i + n <= text.size();
        for (std::size_t k = 1; whole && k < n; ++k)
            whole = (static_cast<unsigned char>(text[i + k]) & 0xc0) == 0x80;
        if (whole && n >= 3) {
            const auto c1 = static_cast<unsigned char>(text[i + 1]);
            // Some lead bytes narrow what may follow. After e0 or f0 a low second byte would be an
            // overlong form, after ed a high one a surrogate, and after f4 a high one lies past
            // U+10FFFF. The bytes ed a0 80 therefore come out as \xed\xa0\x80.
            whole = !(c == 0xe0 && c1 < 0xa0) && !(c == 0xed && c1 >= 0xa0) && !(c == 0xf0 && c1 < 0x90) &&
                    !(c == 0xf4 && c1 >= 0x90);
        }
        if (!whole) {
            // Only the lead byte is escaped and the scan goes on at the next one, so a good
            // character behind a broken one survives: c3 followed by "A" gives \xc3A.
            escape(c);
            ++i;
            continue;
        }
        out.append(text, i, n);
        i += n;
    }
    return out;
}

std::span<const CommandInfo> scriptCommands() { return kCommands; }

const CommandInfo& commandInfo(Verb verb)
{
    for (const CommandInfo& c : kCommands)
        if (c.verb == verb)
            return c;
    // Reached only for a verb without a row; a reference must be returned, so the first row stands
    // in.
    return kCommands[0];
}

std::string scriptCommandsHelp()
{
    // Measures the longest form first, so the second pass can pad each one to the same width and
    // the help texts line up. No form is longer than that, so resize() never cuts one.
    std::size_t width = 0;
    for (const CommandInfo& c : kCommands)
        width = std::max(width, std::strlen(c.name) + 1 + std::strlen(c.arguments));
    std::string out;
    for (const CommandInfo& c : kCommands) {
        std::string form = *c.arguments ? std::string(c.name) + " " + c.arguments : std::string(c.name);
        form.resize(width + 2, ' ');
        out += "  " + form + c.help + (c.needsWindow ? " [window]" : "") + "\n";
    }
    return out;
}

bool makeCommand(int line, const std::vector<std::string>& words, ScriptCommand& out, ScriptError& error)
{
    out.line = line;
    out.name = words.empty() ? std::string() : words[0];
    // An empty line has no word to skip, and begin() + 1 would pass the end. It yields an empty
    // name, which find() reports as unknown.
    out.args.assign(words.empty() ? words.end() : words.begin() + 1, words.end());
    std::string why;
    const CommandInfo* c = find(out.name, out.args, why);
    // The words are checked only against a row that was found; otherwise why already holds the
    // message from find().
    if (c)
        why = check(*c, out.args);
    if (!why.empty()) {
        error = {line, why};
        return false;
    }
    // c cannot be null here, because find() sets why whenever it finds no row. On an error the
    // verb is left as it was, though line, name and words are already filled in.
    out.verb = c->verb;
    return true;
}

// The text can quote words from the script, so it is made printable before anyone shows it.
std::string ScriptError::message() const { return "script error: " + std::to_string(line) + ": " + printable(what); }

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
        // A quote opens a quoted word only at the start of a word; further in, as in a"b, it is an
        // ordinary character. Two quotes with nothing between them give an empty word, which is
        // why some checks in the table test for one. There is no way to write a quote inside a
        // quoted word.
        if (line[i] == '"') {
            const auto end = line.find('"', i + 1);
            if (end == std::string::npos)
                return false;
            w = line.substr(i + 1, end - i - 1);
            // The word ends at the closing quote even without a space behind it, so "a"b reads as
            // two words, a and b.
            i = end + 1;
        } else {
            // A carriage return ends a word as a space does, so a script with Windows line endings
            // reads the same.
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
        // Blank and comment lines count too, so the number in an error is the one an editor shows.
        ++n;
        // A '#' outside quotes at the start of a word starts a comment ("name#2" is a path).
        bool quoted = false;
        // The comment is cut before the line is split, so a lone quote inside a comment does no
        // harm. In tap-at Room/box#2 # note, the first '#' follows a letter and stays in the path,
        // while the second follows a space and ends the line.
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
        // On an error the commands of earlier lines remain in out, so a caller must go by the
        // result and not by whether out is empty.
        if (!makeCommand(n, words, c, error))
            return false;
        out.push_back(std::move(c));
    }
    return true;
}

} // namespace hr
