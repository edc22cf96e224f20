// One running game engine: its context (all the state it keeps), the world with its systems in
// frame order, content and services.
// The window app, the headless runner, tests and benchmarks all build one of these.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/context.h"
#include "platform/core/world.h"

namespace hr {

class Engine;

struct EngineOptions {
    std::uint64_t seed = 1;
    double fixedStep = 0.02;
    int width = 1280;
    int height = 720;
    bool physics = true;     // a real simulation (off only for pure-logic tests)
    // The game's own systems, handed over at start-up; they come after the engine's own
    // (frame_order.cpp lists both).
    std::function<void(Engine&)> gameSystems;
    // Pairs of physics layers whose colliders never meet (the game's rules).
    std::vector<std::pair<int, int>> layersApart;
};

class Engine {
public:
    explicit Engine(const EngineOptions& options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    World& world() { return *world_; }
    // Everything this engine keeps (see context.h); current while the engine is the newest.
    // The host's context when no other engine runs in it, else one of the engine's own.
    EngineContext& context() { return *context_; }
    // Runs frames of `dt` real seconds until game time has advanced by `seconds`.
    void run(double seconds, double dt = 1.0 / 60);
    void frames(int n, double dt = 1.0 / 60);
    bool loadScene(const std::string& name);

    // Extra systems from other layers (the window's renderer, the interface's event system)
    // plug in here, in frame order; owned by the engine.
    void addSystem(std::unique_ptr<EngineSystem> system);

    static Engine* current();

private:
    std::unique_ptr<EngineContext> ownContext_; // first made, last gone
    EngineContext* context_ = nullptr;          // the host's, or its own
    std::unique_ptr<World> world_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
};

// Adds the engine's systems to a new engine in frame order, then the game's (frame_order.cpp).
void addEngineSystems(Engine& engine, const EngineOptions& options);

} // namespace hr
