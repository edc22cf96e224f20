#include "platform/app/engine.h"

#include <algorithm>
#include <map>

#include "platform/ads/ads.h"
#include "platform/anim/animation_system.h"
#include "platform/core/content.h"
#include "platform/core/prefs.h"
#include "platform/core/random.h"
#include "platform/input/back.h"
#include "platform/input/input_system.h"
#include "platform/view/screen.h"

namespace hr {
namespace {

std::multimap<int, EngineInstaller>& installers()
{
    static std::multimap<int, EngineInstaller> m;
    return m;
}

Engine*& currentEngine()
{
    static Engine* e = nullptr;
    return e;
}

class AdDelivery : public EngineSystem {
public:
    void input() override { AdService::instance().deliver(); }
};

} // namespace

void registerEngineInstaller(int order, EngineInstaller installer) { installers().emplace(order, installer); }

Engine::Engine(const EngineOptions& options)
{
    previous_ = currentEngine();
    currentEngine() = this;
    engineClock() = Clock{};
    engineClock().fixedStep = options.fixedStep;
    random().seed(options.seed);
    screen::setSize(options.width, options.height);
    input::reset();
    world_ = std::make_unique<World>();
    content::install(*world_);
    // Frame order inside a phase follows the order systems are added: input is polled before
    // the interface delivers its events, ads after both.
    addSystem(std::make_unique<input::InputSystem>());
    for (auto& [order, install] : installers())
        install(*this, options);
    addSystem(std::make_unique<AdDelivery>());
    // An ad being shown covers the game: the back key is the ad's (the window's card closes it).
    input::setBackCover([] {
        const AdService& ads = AdService::instance();
        return ads.fullscreenShowing() || ads.rewardedShowing() || ads.ratingShowing();
    });
    addSystem(std::make_unique<AnimationSystem>());
}

Engine::~Engine()
{
    world_.reset();
    systems_.clear();
    if (currentEngine() == this)
        currentEngine() = previous_;
}

void Engine::addSystem(std::unique_ptr<EngineSystem> system)
{
    world_->addSystem(system.get());
    systems_.push_back(std::move(system));
}

void Engine::run(double seconds, double dt)
{
    const double end = engineClock().game + seconds;
    int still = 0;
    while (engineClock().game + 1e-9 < end && still < 600) {
        const double before = engineClock().game;
        world_->frame(dt);
        still = engineClock().game == before ? still + 1 : 0;
    }
}

void Engine::frames(int n, double dt)
{
    for (int i = 0; i < n; ++i)
        world_->frame(dt);
}

} // namespace hr
