/*
 * Runs parsed script commands in order against the engine and turns the outcome into an exit code.
 * run() hands each command to execute(), which queues input, changes engine state, prints through
 * out_ or compares a value. Frames run only inside the wait, frames, step and tap commands, so
 * input queued by other commands waits for the next of those. Helpers report trouble by throwing
 * Failure, which run() catches, so they need not pass errors back. The words were checked when the
 * command was made, so they are mostly indexed and converted here without another test.
 */
#include "platform/app/runner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "platform/ads/ads.h"
#include "platform/audio/sound_bridge.h"
#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/core/numbers.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/screen.h"
#include "platform/input/input_system.h"
#include "platform/store/prefs.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui.h"

namespace hr {
namespace {

// Thrown to end the run from any depth: run() prints the message and returns the code, 1 for a
// failed expect and 2 for a script error.
struct Failure {
    int code;
    std::string message;
};

// Never returns, so callers may use a pointer or value straight after the test that calls it.
[[noreturn]] void scriptError(const ScriptCommand& c, const std::string& what)
{
    throw Failure{2, ScriptError{c.line, what}.message()};
}

// Conversion errors are ignored because the script's checks have already read the word; a word
// that cannot be read gives 0.
double number(const std::string& s)
{
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

long long integer(const std::string& s)
{
    long long v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

// Up to six significant digits without trailing zeros, for messages only: 1/60 reads 0.0166667.
std::string shortNumber(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::string fixed3(float v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", double(v));
    std::string s = buf;
    // A tiny negative such as -0.0004 rounds to "-0.000"; dropping the sign keeps printed output
    // the same on either side of zero.
    if (s == "-0.000")
        s = "0.000";
    return s;
}

// Writes an object before its children, indented two spaces a level, so a grandchild of a root
// starts with four. Objects and components waiting for removal are left out, and with such an
// object its whole branch.
void treeLines(const World& w, const GameObject& o, int depth, std::vector<std::string>& out)
{
    std::string line(std::size_t(depth) * 2, ' ');
    line += o.name + " | " + (o.tag.empty() ? "Untagged" : o.tag) + " | " + (o.activeSelf() ? "on" : "off") + " |";
    for (const auto& c : o.components())
        if (!c->removalPending())
            line.append(" ").append(c->typeName());
    out.push_back(line);
    for (const GameObject* ch : o.children())
        if (!ch->removalPending())
            treeLines(w, *ch, depth + 1, out);
}

} // namespace

std::string formatVec3(const glm::vec3& v) { return fixed3(v.x) + " " + fixed3(v.y) + " " + fixed3(v.z); }

ScriptRunner::ScriptRunner(Engine& engine, FrameDriver& driver, Output out, double frameStep)
    : engine_(engine), driver_(driver), out_(std::move(out)), frameStep_(frameStep)
{
    // The failure counts may already be above zero when the runner is made. Only a rise above this
    // sum counts as a failure of this run.
    loadsAtStart_ = engine_.world().failedLoads() + content::failedTemplateLoads();
}

// A scene, or a template first used in the middle of the run, that cannot be loaded.
bool ScriptRunner::contentFailed() const
{
    return engine_.world().failedLoads() + content::failedTemplateLoads() > loadsAtStart_;
}

int ScriptRunner::run(const std::vector<ScriptCommand>& commands)
{
    try {
        for (const ScriptCommand& c : commands) {
            // Content is checked after each command, before quit, so a command that breaks loading
            // ends the run with 3 even if it also asked to quit. A Failure thrown by the command
            // skips this check, so its own code wins.
            execute(c);
            if (contentFailed())
                return 3;
            if (quit_)
                break;
        }
    } catch (const Failure& f) {
        out_(f.message);
        return f.code;
    }
    return contentFailed() ? 3 : 0;
}

void ScriptRunner::frame(double dt) { driver_.frame(dt); }

GameObject& ScriptRunner::object(const ScriptCommand& c, const std::string& path)
{
    // The reference returned is looked up afresh for each command, so nothing here holds on to an
    // object across frames.
    GameObject* o = engine_.world().findPath(path).get();
    if (!o)
        scriptError(c, "no object at " + path);
    return *o;
}

glm::vec2 ScriptRunner::toScreen(const ScriptCommand&, double x, double y)
{
    // Scripts count window pixels from the top-left; the engine from the bottom-left.
    return {float(x), float(double(screen::height()) - y)};
}

// The depth matters to tap-at, which refuses a point whose z is not positive. Interface elements
// have no depth and get 1, so they pass that test.
glm::vec3 ScriptRunner::screenPoint(const ScriptCommand& c, const GameObject& o)
{
    // An interface element is placed on the screen by its canvas, not seen through the camera.
    if (glm::vec2 p; ui::elementScreenPoint(o, p))
        return {p, 1.0f};
    Handle<Camera> cam = Camera::main();
    if (!cam)
        scriptError(c, "no main camera");
    return cam->worldToScreenPoint(o.position());
}

void ScriptRunner::expectFailed(const ScriptCommand& c, const std::string& what, const std::string& found)
{
    throw Failure{1, "expect failed: " + std::to_string(c.line) + ": " + what + " (found " + found + ")"};
}

void ScriptRunner::wait(const ScriptCommand& c, double seconds)
{
    // Game time a frame adds, as the clock counts it: a scale so small, or frames so short,
    // that the wait would outrun any script is refused rather than run for ever.
    const double perFrame = std::min(frameStep_ * Time::scale(), engineClock().maxFrameDelta);
    // With frames of 1/60 s at scale 0.0001 a frame adds about 0.0000017 s, so a wait of 1000 s
    // would need 600 million frames and is refused. A scale of 0 makes perFrame 0, which is not
    // refused here: the count of still frames below catches it.
    if (perFrame > 0 && seconds / perFrame > double(kMostFrames))
        scriptError(c, "a wait of " + c.args[0] + " s at time scale " + shortNumber(Time::scale()) + " with frames of " +
                           shortNumber(frameStep_) + " s would run more than " + std::to_string(kMostFrames) + " frames");
    const double start = Time::game();
    int still = 0;
    // The small tolerance absorbs rounding in the summed frame times, which could otherwise cost
    // one frame more. A wait of 0 runs no frame at all.
    while (Time::game() + 1e-9 < start + seconds) {
        const double before = Time::game();
        frame(frameStep_);
        if (contentFailed())
            return;
        // Counts frames in a row that leave game time where it was; one frame that moves it starts
        // the count again. A short stop is therefore allowed, while 600 still frames end the
        // script instead of hanging it.
        still = Time::game() == before ? still + 1 : 0;
        if (still >= 600)
            scriptError(c, "game time stands still (an ad is shown, time scale 0 or focus lost)");
    }
}

// The three tap commands differ only in how they find the point: given pixels, an object's place
// on screen, or the centre of an interface element. All checks come before the first event is
// queued, so a refused tap leaves no pointer held down.
void ScriptRunner::tap(const ScriptCommand& c)
{
    const auto& a = c.args;
    glm::vec2 p;
    if (c.verb == Verb::tap) {
        p = toScreen(c, number(a[0]), number(a[1]));
    } else if (c.verb == Verb::tapAt) {
        const glm::vec3 s = screenPoint(c, object(c, a[0]));
        // The point counts from the bottom-left in window pixels, and the window's edges
        // themselves still count as on screen.
        if (s.z <= 0 || s.x < 0 || s.y < 0 || s.x > float(screen::width()) || s.y > float(screen::height()))
            scriptError(c, a[0] + " is behind the camera or off screen");
        p = glm::vec2(s);
    } else {
        GameObject& o = object(c, a[0]);
        if (!o.activeInHierarchy())
            scriptError(c, a[0] + " is hidden");
        if (!o.get<RectTransform>())
            scriptError(c, a[0] + " is not an interface element");
        // The event system's own judgement, so a scripted click meets what a real tap would.
        if (const std::string problem = ui::clickProblem(o); !problem.empty())
            scriptError(c, a[0] + " " + problem);
        p = ui::elementCenter(o);
    }
    using input::RawEvent;
    // The frame between the two events lets the game see the pointer held. The release is only
    // queued: it takes effect in the next frame, so a script that checks the result of a tap needs
    // a command that runs a frame first.
    input::queue({RawEvent::pointerDown, p});
    frame(frameStep_);
    input::queue({RawEvent::pointerUp, p});
}

// Calls the operation on the first component that has it, in the object's component order, and
// stops there even if a later one has it too. Components waiting for removal are passed over.
void ScriptRunner::call(const ScriptCommand& c)
{
    const auto& a = c.args;
    GameObject& o = object(c, a[0]);
    for (const auto& comp : o.components()) {
        if (comp->removalPending())
            continue;
        const TypeInfo* t = comp->type();
        // A component may have no type information; it then has no operations to offer.
        const OperationInfo* op = t ? t->operation(a[1]) : nullptr;
        if (!op)
            continue;
        Arg arg;
        if (op->param != ParamType::none) {
            // The command's form marks the argument as optional, because whether it is needed is
            // known only once the operation is found. An argument given to an operation that takes
            // none is ignored.
            if (a.size() < 3)
                scriptError(c, a[1] + " needs an argument");
            const std::string& s = a[2];
            switch (op->param) {
            case ParamType::integer: {
                long long v = 0;
                auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
                // The whole word must be used up: "12x" converts to 12 but stops at the x, so it
                // is refused.
                if (ec != std::errc() || p != s.data() + s.size())
                    scriptError(c, "\"" + s + "\" is not a whole number");
                // Operations take 32-bit integers: a larger one would arrive wrapped round.
                if (v < INT32_MIN || v > INT32_MAX)
                    scriptError(c, "\"" + s + "\" is not a 32-bit whole number");
                arg = Arg::ofInt(v);
                break;
            }
            case ParamType::number: {
                double v = 0;
                if (!readNumber(s, v))
                    scriptError(c, "\"" + s + "\" is not a number");
                // Operations take floats: a larger one would arrive as infinity.
                if (!fitsFloat(v))
                    scriptError(c, "\"" + s + "\" is out of range");
                arg = Arg::ofFloat(v);
                break;
            }
            case ParamType::boolean:
                if (s != "true" && s != "false")
                    scriptError(c, "\"" + s + "\" is not true or false");
                arg.kind = ParamType::boolean;
                arg.b = s == "true";
                break;
            case ParamType::string:
                arg = Arg::ofString(s);
                break;
            case ParamType::object:
            case ParamType::component:
                // Both kinds are given as the path of an object; for a component parameter the
                // object itself is passed on as the argument.
                arg = Arg::ofObject(&object(c, s));
                break;
            case ParamType::none:
                break;
            }
        }
        engine_.world().guarded(*comp, op->name.c_str(), [&] { op->call(*comp, arg); });
        return;
    }
    scriptError(c, "no behaviour on " + a[0] + " has " + a[1]);
}

void ScriptRunner::printField(const ScriptCommand& c)
{
    World& w = engine_.world();
    // Lets a field that refers to an object print as that object's path. The lambda holds the
    // world by reference, which is enough because the context is used only within this call.
    PrintContext pc{[&w](const GameObject* o) { return w.pathOf(o); }};
    const std::string& path = c.args[1];
    const std::string& type = c.args[2];
    const std::string& field = c.args[3];
    const TypeInfo* t = TypeRegistry::instance().find(type);
    if (!t)
        scriptError(c, "unknown type " + type);
    std::string value;
    // A dash in place of a path asks for a class-wide field, which needs no object in the scene.
    if (path == "-") {
        const StaticFieldInfo* f = t->staticField(field);
        if (!f)
            scriptError(c, type + " has no class-wide field " + field);
        value = f->print(pc);
    } else {
        GameObject& o = object(c, path);
        Component* comp = nullptr;
        // Types are compared by identity, so the component must report exactly the named type, and
        // the first such component is the one printed.
        for (const auto& cc : o.components())
            if (!cc->removalPending() && cc->type() == t) {
                comp = cc.get();
                break;
            }
        if (!comp)
            scriptError(c, path + " has no " + type);
        const FieldInfo* f = t->field(field);
        if (!f)
            scriptError(c, type + " has no field " + field);
        value = f->print(*comp, pc);
    }
    out_("field " + path + " " + type + "." + field + " = " + value);
}

Text& ScriptRunner::label(const ScriptCommand& c, const std::string& path)
{
    auto t = object(c, path).get<Text>();
    if (!t)
        scriptError(c, path + " has no label");
    return *t;
}

void ScriptRunner::execute(const ScriptCommand& c)
{
    World& w = engine_.world();
    const auto& a = c.args;
    using input::RawEvent;

    switch (c.verb) {
    case Verb::wait:
        wait(c, number(a[0]));
        break;
    case Verb::frames:
        // Stops at the first frame in which content fails to load, so that run() can return 3
        // without playing out the rest.
        for (long long i = integer(a[0]); i > 0 && !contentFailed(); --i)
            frame(frameStep_);
        break;
    case Verb::step:
        // Uses the length given in the script, not frameStep_, so a recorded session replays with
        // its own frame lengths.
        frame(number(a[0]));
        break;
    case Verb::down:
    case Verb::move:
    case Verb::up: {
        const RawEvent::Kind k = c.verb == Verb::down ? RawEvent::pointerDown : c.verb == Verb::up ? RawEvent::pointerUp : RawEvent::pointerMove;
        input::queue({k, toScreen(c, number(a[0]), number(a[1]))});
        break;
    }
    case Verb::tap:
    case Verb::tapAt:
    case Verb::click:
        tap(c);
        break;
    case Verb::key:
        // The command's form admits only "down" or "up" here, so whatever is not "down" is a
        // release. The empty braces leave the position at its default.
        input::queue({a[0] == "down" ? RawEvent::keyDown : RawEvent::keyUp, {}, a[1]});
        break;
    case Verb::pad:
        input::queue({a[0] == "down" ? RawEvent::padDown : RawEvent::padUp});
        break;
    case Verb::stick:
        input::queue({RawEvent::stick, glm::vec2(float(number(a[0])), float(number(a[1])))});
        break;
    case Verb::call:
        call(c);
        break;
    case Verb::focus:
        // The two branches mirror each other: losing focus tells the scene before pausing, and
        // gaining it resumes before telling. Both broadcasts thus go out while this pause is not
        // in force.
        if (a[0] == "lost") {
            w.broadcastFocus(false);
            w.pause();
        } else {
            w.resume();
            w.broadcastFocus(true);
        }
        break;
    case Verb::timescale:
        Time::setScale(number(a[0]));
        break;
    case Verb::adReady:
        AdService::instance().setReady(a[1] == "rewarded", a[2] == "on");
        break;
    case Verb::adFinish:
        // Ending an ad that is not shown is a script error, so a script that has lost step with
        // the game stops at this line and not at some later check.
        if (!AdService::instance().rewardedShowing())
            scriptError(c, "no rewarded ad is shown");
        AdService::instance().finishRewarded(a[1] == "completed");
        break;
    case Verb::adClose:
        if (!AdService::instance().fullscreenShowing())
            scriptError(c, "no full-screen ad is shown");
        AdService::instance().closeFullscreen();
        break;
    case Verb::setPref:
        // The script's check kept the value within 32 bits, so the cast loses nothing.
        Prefs::setInt(a[1], int(integer(a[2])));
        break;
    case Verb::printPref:
        out_(Prefs::hasKey(a[1]) ? "pref " + a[1] + " = " + std::to_string(Prefs::getInt(a[1])) : "pref " + a[1] + " absent");
        break;
    case Verb::printLabel:
        out_("label " + a[1] + " = " + label(c, a[1]).text);
        break;
    case Verb::printActive:
        out_("active " + a[1] + " = " + (object(c, a[1]).activeInHierarchy() ? "true" : "false"));
        break;
    case Verb::printPosition:
        out_("position " + a[1] + " = " + formatVec3(object(c, a[1]).position()));
        break;
    case Verb::printLocal:
        out_("local " + a[1] + " = " + formatVec3(object(c, a[1]).localPosition()));
        break;
    case Verb::printScreen: {
        const glm::vec3 s = screenPoint(c, object(c, a[1]));
        // Turns the point back into script pixels, rounded to the nearest: at height 720 a y of
        // 700.4 becomes 19.6 and prints as 20. The result can be given to tap.
        out_("screen " + a[1] + " = " + std::to_string(std::lround(s.x)) + " " +
             std::to_string(std::lround(double(screen::height()) - s.y)));
        break;
    }
    case Verb::printField:
        printField(c);
        break;
    case Verb::printCount:
        out_("count " + a[1] + " = " + std::to_string(w.findAllWithTag(a[1]).size()));
        break;
    case Verb::printTree: {
        std::vector<std::string> lines;
        for (GameObject* r : w.roots())
            treeLines(w, *r, 0, lines);
        for (const auto& l : lines)
            out_(l);
        break;
    }
    case Verb::printAds:
        for (const auto& l : AdService::instance().history())
            out_(l);
        break;
    case Verb::expectPref: {
        const bool has = Prefs::hasKey(a[1]);
        const int v = Prefs::getInt(a[1]);
        // Presence is tested on its own, so an absent key fails even when the expected value
        // equals what getInt() returns for it.
        if (!has || v != int(integer(a[2])))
            expectFailed(c, "pref " + a[1] + " = " + a[2], has ? std::to_string(v) : "absent");
        break;
    }
    case Verb::expectLabel:
        if (const std::string& text = label(c, a[1]).text; text != a[2])
            expectFailed(c, "label " + a[1] + " = " + a[2], text);
        break;
    case Verb::expectActive:
        if (const bool v = object(c, a[1]).activeInHierarchy(); v != (a[2] == "true"))
            expectFailed(c, "active " + a[1] + " = " + a[2], v ? "true" : "false");
        break;
    case Verb::expectCount:
        // Compared as 64-bit numbers, since the script may name any count up to INT64_MAX and a
        // narrower type could cut it to a false match.
        if (const auto n = w.findAllWithTag(a[1]).size(); static_cast<long long>(n) != integer(a[2]))
            expectFailed(c, "count " + a[1] + " = " + a[2], std::to_string(n));
        break;
    case Verb::screenshot:
        // A driver that cannot draw refuses and says why, which ends the script with code 2.
        if (std::string why; !driver_.screenshot(a[0], why))
            scriptError(c, "cannot take a screenshot: " + why);
        break;
    case Verb::quit:
        // Only sets the flag; run() leaves its loop after this command, so the commands behind it
        // are not executed.
        quit_ = true;
        break;
    }
}

} // namespace hr
