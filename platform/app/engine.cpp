#include "platform/app/engine.h"

#include "platform/ads/ads.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/sound_bridge.h"
#include "platform/audio/sound_service.h"
#include "platform/core/content.h"
#include "platform/core/context.h"
#include "platform/core/random.h"
#include "platform/device/screen.h"
#include "platform/input/back.h"
#include "platform/input/input_system.h"
#include "platform/store/prefs.h"
#include "platform/ui/immediate.h"

namespace hr {

Engine::Engine(const EngineOptions& options)
{
    EngineContext& host = EngineContext::current();
    if (!host.get<Current<Engine>>()) {
        context_ = &host;
    } else {
        // Another engine runs in the host's context: this one keeps its own state, shares the
        // host's saved-progress store, and uses what the host plugged in (its sound service,
        // its window's interface backend) and its display's density.
        ownContext_ = std::make_unique<EngineContext>(&host);
        context_ = ownContext_.get();
        SoundBridge* sound = host.get<Current<SoundBridge>>().get();
        present::SoundService* service = host.get<Current<present::SoundService>>().get();
        imgui::Backend* gui = host.get<Current<imgui::Backend>>().get();
        const float dpi = screen::dpi();
        ContextScope scope(*context_);
        screen::setDpi(dpi);
        if (sound)
            setSoundBridge(sound);
        context_->get<Current<present::SoundService>>().set(service);
        imgui::setBackend(gui);
    }
    EngineContext::enter(*context_);
    context_->get<Current<Engine>>().set(this);
    engineClock() = Clock{};
    engineClock().fixedStep = options.fixedStep;
    random().seed(options.seed);
    screen::setSize(options.width, options.height);
    input::reset();
    world_ = std::make_unique<World>();
    content::install(*world_);
    addEngineSystems(*this, options);
    // An ad being shown covers the game: the back key is the ad's (the window's card closes it).
    input::setBackCover([] {
        const AdService& ads = AdService::instance();
        return ads.fullscreenShowing() || ads.rewardedShowing() || ads.ratingShowing();
    });
    // Sources that play on a reward hear of a rewarded ad watched to the end.
    audio::setRewardNotice({[](const void* listener, std::function<void()> heard) {
                                AdService::instance().addRewardedCompleted(
                                    listener, [heard = std::move(heard)](const std::string&, const std::string&) { heard(); });
                            },
                            [](const void* listener) { AdService::instance().removeRewardedCompleted(listener); }});
}

Engine::~Engine()
{
    EngineContext::makeCurrent(context_);
    // The world goes before the systems because it was given plain pointers to them.
    world_.reset();
    systems_.clear();
    context_->get<Current<Engine>>().set(nullptr);
    ownContext_.reset();
    EngineContext::leave(*context_);
}

Engine* Engine::current() { return EngineContext::current().get<Current<Engine>>().get(); }

void Engine::addSystem(std::unique_ptr<EngineSystem> system)
{
    world_->addSystem(system.get());
    systems_.push_back(std::move(system));
}

void Engine::run(double seconds, double dt)
{
    ContextScope scope(*context_);
    const double end = engineClock().game + seconds;
    int still = 0;
    // The 1e-9 absorbs rounding: if sixty frames of 1/60 add up to just under 1, no sixty-first is
    // run. 600 frames in a row that leave game time unchanged end the loop, which could otherwise
    // go on forever.
    while (engineClock().game + 1e-9 < end && still < 600) {
        const double before = engineClock().game;
        world_->frame(dt);
        still = engineClock().game == before ? still + 1 : 0;
    }
}

void Engine::frames(int n, double dt)
{
    ContextScope scope(*context_);
    for (int i = 0; i < n; ++i)
        world_->frame(dt);
}

bool Engine::loadScene(const std::string& name)
{
    ContextScope scope(*context_);
    return world_->loadSceneNow(name);
}

} // namespace hr
