// One running game engine: the world with its systems in frame order, content and services.
// The window app, the headless runner, tests and benchmarks all build one of these.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/world.h"

namespace hr {

struct EngineOptions {
    std::uint64_t seed = 1;
    double fixedStep = 0.02;
    int width = 1280;
    int height = 720;
    bool physics = true;     // a real simulation (off only for pure-logic tests)
};

class Engine {
public:
    explicit Engine(const EngineOptions& options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    World& world() { return *world_; }
    // Runs frames of `dt` real seconds until game time has advanced by `seconds`.
    void run(double seconds, double dt = 1.0 / 60);
    void frames(int n, double dt = 1.0 / 60);
    bool loadScene(const std::string& name) { return world_->loadSceneNow(name); }

    // Extra systems from other layers (the window's renderer, the interface's event system)
    // plug in here, in frame order; owned by the engine.
    void addSystem(std::unique_ptr<EngineSystem> system);

private:
    std::unique_ptr<World> world_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    Engine* previous_ = nullptr;
};

// Hooks other layers register at start-up to add their systems to every new engine
// (the physics system, the interface event system), so that this file needs none of them.
using EngineInstaller = void (*)(Engine&, const EngineOptions&);
void registerEngineInstaller(int order, EngineInstaller installer);

} // namespace hr
