/*
 * Turns the command line into an Options value and holds the help and version texts. parseOptions
 * walks the arguments once, fetching each value through a local helper and handing numbers and
 * sizes to small strict parsers. The first problem ends the walk with a message in error and no
 * options at all, so a caller never sees a half-filled set. Rules that involve two options wait
 * until the walk is over.
 */
#include "platform/app/options.h"

#include <charconv>
#include <cmath>

#include "platform/app/script.h"
#include "platform/core/numbers.h"

namespace hr {
namespace {

// Accepts plain decimal digits only: from_chars takes no leading space and, for an unsigned type,
// no minus sign. Too large a number fails through ec. The end-pointer test refuses trailing
// characters: "12x" stops at the x and is rejected, although out already holds 12 by then, so use
// out only after true.
bool parseUnsigned(const std::string& s, std::uint64_t& out)
{
    if (s.empty())
        return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool parseSize(const std::string& s, int& w, int& h)
{
    // Splits at the first x, so "1280x720x2" leaves "720x2" for the height, which parseUnsigned
    // refuses. A missing side, as in "x720", fails on the empty string.
    const auto x = s.find('x');
    if (x == std::string::npos)
        return false;
    std::uint64_t a = 0, b = 0;
    if (!parseUnsigned(s.substr(0, x), a) || !parseUnsigned(s.substr(x + 1), b))
        return false;
    // Anything from a small phone held sideways to a large desktop screen.
    if (a < 64 || b < 64 || a > 16384 || b > 16384)
        return false;
    // The range check above ran on the 64-bit values, so these casts cannot overflow. Both sides
    // are stored together, which leaves w and h untouched on every failure.
    w = int(a);
    h = int(b);
    return true;
}

bool parseSeconds(const std::string& s, double& out)
{
    double v = 0;
    // Both limits are themselves allowed: exactly kShortestFrame and exactly 1 pass. out keeps its
    // old value when the text is refused.
    if (!readNumber(s, v) || v < kShortestFrame || v > 1)
        return false;
    out = v;
    return true;
}

} // namespace

// The literals are joined at compile time, so HITROOM_VERSION must itself be a string literal.
const char* versionText() { return "hitroom " HITROOM_VERSION; }

std::string usageText()
{
    // Raw literals print as they stand, line breaks and indentation included. The script commands
    // are inserted from scriptCommandsHelp(), so that list is not repeated here; the option list
    // is, and has to be kept in step with parseOptions by hand.
    return R"(usage:
  hitroom --headless [--scene NAME] [--script FILE] [--seed N] [--prefs PATH]
          [--size WxH] [--frame-step SECONDS] [--log FILE] [--audio-out FILE]
          [--content DIR]
  hitroom [--scene NAME] [--script FILE] [--seed N] [--prefs PATH] [--size WxH]
          [--fullscreen] [--screenshot FILE] [--record FILE] [--ads on|off]
          [--content DIR]
  hitroom --help | --version

options:
  --headless            run without a window (tests, automation, replays)
  --scene NAME          start scene: boot (default), charSelect, game, preview
  --script FILE         run a script of timed inputs and queries (commands below)
  --seed N              seed of the game's random numbers (default 1)
  --prefs PATH          the saved-progress store to use; without it a headless run and a
                        window run with --script use a fresh temporary one (in $TMPDIR, else
                        /tmp), and a window run without --script (played by hand, recorded
                        or not) the player's own
  --size WxH            window or screen size in pixels (default 1280x720)
  --frame-step SECONDS  length of a scripted frame, 0.0001 to 1 (default 1/60)
  --log FILE            debug-log lines go to FILE instead of standard output
  --audio-out FILE      headless: mix the run's sound, at its frame pace, into a WAV file
  --fullscreen          full screen window
  --screenshot FILE     write a PNG of the last frame (or at a script's screenshot step)
  --record FILE         record this session's inputs as a replayable script
  --ads on|off          the local advertising provider (default on)
  --content DIR         the folder of scenes and templates to play (for mods and tests);
                        without it $HITROOM_CONTENT, else the content folder beside the
                        executable, else ../share/games/hitroom/content from it
  --help                this text
  --version             the version

script commands (one a line, # comments, times in seconds of game time; [window] needs a window):
)" + scriptCommandsHelp() +
           R"(
files:
  progress.db           the saved progress of a player's window run, in SDL's per-user
                        preference folder ($XDG_DATA_HOME/hitroom/hitroom/, by default
                        ~/.local/share/hitroom/hitroom/); .progress.db.lock beside it is held
                        while a copy of the game uses it

exit codes:
  0  the script ended (or the player quit)
  1  expect failed
  2  usage or script error; a screenshot or recording that cannot be written; a saved-progress
     store that is not this game's (left as it is)
  3  content cannot be loaded (at the start or during the run)
  4  no window can be opened
  5  the saved progress is in use by another running copy
  6  progress made in this run could not be saved (said in the log)
  7  standard output or the log could not be written
)";
}

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error)
{
    Options o;
    // Takes i by reference and moves it onto the value, so the loop's own ++i then goes on to the
    // next option. Without that the value would be read as an option itself.
    auto value = [&](std::size_t& i, const std::string& name) -> std::optional<std::string> {
        // The bounds test comes first because the other two read args[i + 1]. A following word
        // that starts with "--" counts as a missing value, so "--log --headless" is an error and
        // not a log named "--headless". A single dash passes here: "--seed -5" is refused later,
        // by parseUnsigned.
        if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].rfind("--", 0) == 0) {
            error = "option " + name + " needs a value";
            return std::nullopt;
        }
        return args[++i];
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--headless")
            o.headless = true;
        else if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--version")
            o.version = true;
        else if (a == "--fullscreen")
            o.fullscreen = true;
        else if (a == "--scene" || a == "--script" || a == "--seed" || a == "--prefs" || a == "--size" ||
                 a == "--frame-step" || a == "--log" || a == "--screenshot" || a == "--record" || a == "--ads" ||
                 a == "--audio-out" || a == "--content") {
            // Names are checked against the list above before a value is fetched, so an unknown
            // option is reported as unknown even when nothing follows it. A new option with a
            // value has to be added both to that list and to the chain below. A repeated option
            // overwrites the earlier one.
            auto v = value(i, a);
            if (!v)
                return std::nullopt;
            if (a == "--scene")
                o.scene = *v;
            else if (a == "--script")
                o.script = *v;
            else if (a == "--prefs")
                o.prefs = *v;
            else if (a == "--log")
                o.log = *v;
            else if (a == "--screenshot")
                o.screenshot = *v;
            else if (a == "--record")
                o.record = *v;
            else if (a == "--audio-out")
                o.audioOut = *v;
            else if (a == "--content")
                o.content = *v;
            else if (a == "--seed") {
                if (!parseUnsigned(*v, o.seed)) {
                    error = "--seed needs a whole number, not \"" + *v + "\"";
                    return std::nullopt;
                }
            } else if (a == "--size") {
                if (!parseSize(*v, o.width, o.height)) {
                    error = "--size needs WxH with each side from 64 to 16384 pixels, not \"" + *v + "\"";
                    return std::nullopt;
                }
            } else if (a == "--frame-step") {
                if (!parseSeconds(*v, o.frameStep)) {
                    error = "--frame-step needs seconds from 0.0001 to 1 (a shorter frame advances game time too little for a wait "
                            "to end), not \"" + *v + "\"";
                    return std::nullopt;
                }
            } else if (a == "--ads") {
                if (*v != "on" && *v != "off") {
                    error = "--ads needs on or off, not \"" + *v + "\"";
                    return std::nullopt;
                }
                o.ads = *v == "on";
            }
        } else {
            error = "unknown option \"" + a + "\"";
            return std::nullopt;
        }
    }
    // Checked after the loop so that the order of the arguments does not matter: "--record f
    // --headless" is refused just like the reverse.
    if (o.headless && !o.record.empty()) {
        error = "--record needs a window: a headless run plays only its script, with no input to record";
        return std::nullopt;
    }
    if (o.headless && !o.screenshot.empty()) {
        error = "--screenshot needs a window: a headless run draws no frame to take";
        return std::nullopt;
    }
    // Unlike the two checks above, this one lets a request for help or the version through:
    // "--audio-out f --help" parses without --headless.
    if (!o.audioOut.empty() && !o.headless && !o.help && !o.version) {
        error = "--audio-out needs --headless";
        return std::nullopt;
    }
    return o;
}

} // namespace hr
