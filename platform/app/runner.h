// Runs a script against a running engine: timed inputs, queries and checks.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/app/engine.h"
#include "platform/app/script.h"

namespace hr {

class Text;

// Runs frames: headless it is the world's frame alone, in the window it also draws.
class FrameDriver {
public:
    virtual ~FrameDriver() = default;
    virtual void frame(double dt) = 0;
    // Writes a PNG of the last frame; false when this run cannot draw.
    virtual bool screenshot(const std::string& /*file*/, std::string& why)
    {
        why = "this run has no renderer";
        return false;
    }
};

class HeadlessDriver : public FrameDriver {
public:
    explicit HeadlessDriver(World& w) : world_(w) {}
    void frame(double dt) override { world_.frame(dt); }

private:
    World& world_;
};

class ScriptRunner {
public:
    using Output = std::function<void(const std::string&)>;
    ScriptRunner(Engine& engine, FrameDriver& driver, Output out, double frameStep);
    // Runs the commands; returns the exit code (0 ended, 1 expect failed, 2 script error,
    // 3 content could not be loaded).
    int run(const std::vector<ScriptCommand>& commands);
    // Whether a scene or a template could not be loaded since the run began.
    bool contentFailed() const;

private:
    void execute(const ScriptCommand& c);
    void wait(const ScriptCommand& c, double seconds);
    void tap(const ScriptCommand& c);
    void call(const ScriptCommand& c);
    void printField(const ScriptCommand& c);
    Text& label(const ScriptCommand& c, const std::string& path);
    void frame(double dt);
    GameObject& object(const ScriptCommand& c, const std::string& path);
    glm::vec2 toScreen(const ScriptCommand& c, double x, double y);
    // The screen point (origin bottom-left; z the depth, positive in front) of an object: an
    // interface element's place on its canvas, or a world position through the main camera.
    glm::vec3 screenPoint(const ScriptCommand& c, const GameObject& o);
    void expectFailed(const ScriptCommand& c, const std::string& what, const std::string& found);

    Engine& engine_;
    FrameDriver& driver_;
    Output out_;
    double frameStep_;
    long long loadsAtStart_ = 0;
    bool quit_ = false;
};

// Formats used by print commands.
std::string formatVec3(const glm::vec3& v);

} // namespace hr
