#include "platform/app/runner.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "platform/ads/ads.h"
#include "platform/audio/sound_bridge.h"
#include "platform/core/log.h"
#include "platform/core/numbers.h"
#include "platform/device/screen.h"
#include "platform/graphics/camera.h"
#include "platform/input/input_system.h"
#include "platform/store/prefs.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui.h"

namespace hr {
namespace {

struct Failure {
    int code;
    std::string message;
};

[[noreturn]] void scriptError(const ScriptCommand& c, const std::string& what)
{
    throw Failure{2, ScriptError{c.line, what}.message()};
}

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

std::string fixed3(float v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", double(v));
    std::string s = buf;
    if (s == "-0.000")
        s = "0.000";
    return s;
}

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
    loadsAtStart_ = engine_.world().failedLoads();
}

bool ScriptRunner::contentFailed() const { return engine_.world().failedLoads() > loadsAtStart_; }

int ScriptRunner::run(const std::vector<ScriptCommand>& commands)
{
    try {
        for (const ScriptCommand& c : commands) {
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

void ScriptRunner::execute(const ScriptCommand& c)
{
    World& w = engine_.world();
    const auto& a = c.args;
    using input::RawEvent;

    if (c.name == "wait") {
        const double s = number(a[0]);
        const double start = Time::game();
        int still = 0;
        while (Time::game() + 1e-9 < start + s) {
            const double before = Time::game();
            frame(frameStep_);
            if (contentFailed())
                return;
            still = Time::game() == before ? still + 1 : 0;
            if (still >= 600)
                scriptError(c, "game time stands still (an ad is shown, time scale 0 or focus lost)");
        }
    } else if (c.name == "frames") {
        for (long long i = integer(a[0]); i > 0 && !contentFailed(); --i)
            frame(frameStep_);
    } else if (c.name == "step") {
        frame(number(a[0]));
    } else if (c.name == "down" || c.name == "move" || c.name == "up") {
        const RawEvent::Kind k = c.name == "down" ? RawEvent::pointerDown : c.name == "up" ? RawEvent::pointerUp : RawEvent::pointerMove;
        input::queue({k, toScreen(c, number(a[0]), number(a[1]))});
    } else if (c.name == "tap" || c.name == "tap-at" || c.name == "click") {
        glm::vec2 p;
        if (c.name == "tap") {
            p = toScreen(c, number(a[0]), number(a[1]));
        } else if (c.name == "tap-at") {
            const glm::vec3 s = screenPoint(c, object(c, a[0]));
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
        input::queue({RawEvent::pointerDown, p});
        frame(frameStep_);
        input::queue({RawEvent::pointerUp, p});
    } else if (c.name == "key") {
        input::queue({a[0] == "down" ? RawEvent::keyDown : RawEvent::keyUp, {}, a[1]});
    } else if (c.name == "pad") {
        input::queue({a[0] == "down" ? RawEvent::padDown : RawEvent::padUp});
    } else if (c.name == "stick") {
        input::queue({RawEvent::stick, glm::vec2(float(number(a[0])), float(number(a[1])))});
    } else if (c.name == "call") {
        GameObject& o = object(c, a[0]);
        for (const auto& comp : o.components()) {
            if (comp->removalPending())
                continue;
            const TypeInfo* t = comp->type();
            const OperationInfo* op = t ? t->operation(a[1]) : nullptr;
            if (!op)
                continue;
            Arg arg;
            if (op->param != ParamType::none) {
                if (a.size() < 3)
                    scriptError(c, a[1] + " needs an argument");
                const std::string& s = a[2];
                switch (op->param) {
                case ParamType::integer: {
                    long long v = 0;
                    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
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
                    arg = Arg::ofObject(&object(c, s));
                    break;
                case ParamType::none:
                    break;
                }
            }
            w.guarded(*comp, op->name.c_str(), [&] { op->call(*comp, arg); });
            return;
        }
        scriptError(c, "no behaviour on " + a[0] + " has " + a[1]);
    } else if (c.name == "focus") {
        const bool lost = a[0] == "lost";
        if (lost) {
            w.broadcastFocus(false);
            w.pause();
        } else {
            w.resume();
            w.broadcastFocus(true);
        }
    } else if (c.name == "timescale") {
        Time::setScale(number(a[0]));
    } else if (c.name == "ad") {
        AdService& ads = AdService::instance();
        if (a[0] == "ready")
            ads.setReady(a[1] == "rewarded", a[2] == "on");
        else if (a[0] == "finish") {
            if (!ads.rewardedShowing())
                scriptError(c, "no rewarded ad is shown");
            ads.finishRewarded(a[1] == "completed");
        } else {
            if (!ads.fullscreenShowing())
                scriptError(c, "no full-screen ad is shown");
            ads.closeFullscreen();
        }
    } else if (c.name == "set") {
        Prefs::setInt(a[1], int(integer(a[2])));
    } else if (c.name == "print") {
        const std::string& what = a[0];
        PrintContext pc{[&w](const GameObject* o) { return w.pathOf(o); }};
        if (what == "pref") {
            out_(Prefs::hasKey(a[1]) ? "pref " + a[1] + " = " + std::to_string(Prefs::getInt(a[1])) : "pref " + a[1] + " absent");
        } else if (what == "label") {
            GameObject& o = object(c, a[1]);
            auto t = o.get<Text>();
            if (!t)
                scriptError(c, a[1] + " has no label");
            out_("label " + a[1] + " = " + t->text);
        } else if (what == "active") {
            out_("active " + a[1] + " = " + (object(c, a[1]).activeInHierarchy() ? "true" : "false"));
        } else if (what == "position") {
            out_("position " + a[1] + " = " + formatVec3(object(c, a[1]).position()));
        } else if (what == "local") {
            out_("local " + a[1] + " = " + formatVec3(object(c, a[1]).localPosition()));
        } else if (what == "screen") {
            const glm::vec3 s = screenPoint(c, object(c, a[1]));
            out_("screen " + a[1] + " = " + std::to_string(std::lround(s.x)) + " " +
                 std::to_string(std::lround(double(screen::height()) - s.y)));
        } else if (what == "count") {
            out_("count " + a[1] + " = " + std::to_string(w.findAllWithTag(a[1]).size()));
        } else if (what == "tree") {
            std::vector<std::string> lines;
            for (GameObject* r : w.roots())
                treeLines(w, *r, 0, lines);
            for (const auto& l : lines)
                out_(l);
        } else if (what == "ads") {
            for (const auto& l : AdService::instance().history())
                out_(l);
        } else if (what == "field") {
            const std::string& path = a[1];
            const std::string& type = a[2];
            const std::string& field = a[3];
            const TypeInfo* t = TypeRegistry::instance().find(type);
            if (!t)
                scriptError(c, "unknown type " + type);
            std::string value;
            if (path == "-") {
                const StaticFieldInfo* f = t->staticField(field);
                if (!f)
                    scriptError(c, type + " has no class-wide field " + field);
                value = f->print(pc);
            } else {
                GameObject& o = object(c, path);
                Component* comp = nullptr;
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
    } else if (c.name == "expect") {
        const std::string& what = a[0];
        if (what == "pref") {
            const bool has = Prefs::hasKey(a[1]);
            const int v = Prefs::getInt(a[1]);
            if (!has || v != int(integer(a[2])))
                expectFailed(c, "pref " + a[1] + " = " + a[2], has ? std::to_string(v) : "absent");
        } else if (what == "label") {
            GameObject& o = object(c, a[1]);
            auto t = o.get<Text>();
            if (!t)
                scriptError(c, a[1] + " has no label");
            if (t->text != a[2])
                expectFailed(c, "label " + a[1] + " = " + a[2], t->text);
        } else if (what == "active") {
            const bool v = object(c, a[1]).activeInHierarchy();
            if (v != (a[2] == "true"))
                expectFailed(c, "active " + a[1] + " = " + a[2], v ? "true" : "false");
        } else if (what == "count") {
            const auto n = w.findAllWithTag(a[1]).size();
            if (static_cast<long long>(n) != integer(a[2]))
                expectFailed(c, "count " + a[1] + " = " + a[2], std::to_string(n));
        }
    } else if (c.name == "screenshot") {
        std::string why;
        if (!driver_.screenshot(a[0], why))
            scriptError(c, "cannot take a screenshot: " + why);
    } else if (c.name == "quit") {
        quit_ = true;
    }
}

} // namespace hr
