/*
 * Runs a local ad provider as a small state machine: tick() or setReady() makes an ad ready, a
 * show call turns that into a showing that pauses the current world, and closing it resumes the
 * world. A rewarded ad's outcome is also queued, and handlers hear of it only in deliver().
 * Throttling and pacing compare the settings with values in the preference store, which stays
 * unwritten while those settings are off. tick() works from the difference to its previous call,
 * so its callers must share one clock.
 */
#include "platform/ads/ads.h"

#include <algorithm>
#include <chrono>
#include <climits>

#include "platform/core/context.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace hr {

namespace {
constexpr long long kStoreEpoch = 1577836800; // 2020-01-01T00:00:00Z

long long systemUnixSeconds()
{
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::seconds>(since).count();
}
} // namespace

AdService& AdService::instance() { return engineState<AdService>(); }

AdSettings AdService::windowSettings(bool adsOn)
{
    AdSettings s;
    s.enabled = adsOn;
    s.autoReadySeconds = 15;
    s.showSeconds = 5;
    s.fullscreenInterval = 3 * 60;
    s.ratingInterval = 3 * 24 * 60 * 60;
    s.ratingClosesAtOnce = false;
    s.fullscreenFromRound = 4;         // the first three battles end without an ad
    s.ratingFromRound = 3;             // asked at the earliest after three battles ...
    s.ratingAfterPlaySeconds = 5 * 60; // ... and five minutes of play
    s.ratingOnce = true;
    return s;
}

void AdService::initialize() { initialized_ = true; }

// Readiness is worked out on each call: the stored flag counts only while no ad is up, the
// interval has passed and enough rounds have begun. With fullscreenFromRound at 4, a stored count
// of 3 still refuses and the fourth roundStarted() lets the ad through.
bool AdService::isFullscreenReady() const
{
    return settings_.enabled && fullscreenReady_ && !fullscreenShowing_ && !rewardedShowing_ &&
           !throttled(kLastFullscreenKey, settings_.fullscreenInterval) &&
           (settings_.fullscreenFromRound <= 0 || Prefs::getInt(kRoundsKey) >= settings_.fullscreenFromRound);
}

// Any one of these rules turns round counting on, even one that does not itself look at rounds.
// The wall-clock intervals do not.
bool AdService::paced() const
{
    return settings_.fullscreenFromRound > 0 || settings_.ratingFromRound > 0 || settings_.ratingAfterPlaySeconds > 0 ||
           settings_.ratingOnce;
}

void AdService::roundStarted()
{
    // Only a pacing provider writes the store: a headless run leaves it as the game wrote it.
    if (paced())
        Prefs::setInt(kRoundsKey, Prefs::getInt(kRoundsKey) + 1);
}

bool AdService::ratingAllowed() const
{
    if (settings_.ratingOnce && Prefs::getInt(kRatingAnsweredKey) == 1)
        return false;
    if (settings_.ratingFromRound > 0 && Prefs::getInt(kRoundsKey) < settings_.ratingFromRound)
        return false;
    // Adds the play time not yet stored, so the limit is met on time: 292 stored seconds and 8.5
    // counted ones pass a limit of 300.
    const double played = Prefs::getInt(kPlaySecondsKey) + playCounted_;
    return settings_.ratingAfterPlaySeconds <= 0 || played >= settings_.ratingAfterPlaySeconds;
}

bool AdService::isRewardedReady() const
{
    return settings_.enabled && rewardedReady_ && !fullscreenShowing_ && !rewardedShowing_;
}

// The store holds times as int, hence the later epoch and the clamp: 2020-01-02T00:00:00Z becomes
// 86400, and a clock set before 2020 gives 0.
long long AdService::storeNow() const
{
    const long long unixNow = wallClock_ ? wallClock_() : systemUnixSeconds();
    return std::clamp(unixNow - kStoreEpoch, 0LL, static_cast<long long>(INT_MAX));
}

// A missing key means nothing was shown yet. With an interval of 180 and a last time of 1000, 1179
// is throttled and 1180 is not.
bool AdService::throttled(const char* key, double interval) const
{
    if (interval <= 0 || !Prefs::hasKey(key))
        return false;
    const long long last = Prefs::getInt(key);
    const long long now = storeNow();
    // A last time in the future (the clock was set back) does not lock ads out until then.
    return last <= now && double(now - last) < interval;
}

void AdService::remember(const char* key, double interval)
{
    // Only a throttled provider writes the store: a headless run leaves it as the game wrote it.
    if (interval > 0)
        Prefs::setInt(key, static_cast<int>(storeNow()));
}

// Common to both kinds of ad. The pause is undone by closeFullscreen() or finishRewarded(), so a
// showing has to end through one of them.
void AdService::beginShowing()
{
    countdown_ = settings_.showSeconds;
    if (World::hasCurrent())
        World::current().pause();
}

void AdService::showFullscreen()
{
    // Recorded before the check, so the history also shows requests that were refused.
    history_.push_back("ad requested fullscreen");
    if (!isFullscreenReady())
        return;
    fullscreenReady_ = false;
    fullscreenShowing_ = true;
    // tick() adds nothing while the ad is up, so the wait for the next one starts when this one
    // closes.
    sinceFullscreen_ = 0;
    remember(kLastFullscreenKey, settings_.fullscreenInterval);
    history_.push_back("ad shown fullscreen");
    beginShowing();
}

void AdService::showRewarded()
{
    history_.push_back("ad requested rewarded");
    if (!isRewardedReady())
        return;
    rewardedReady_ = false;
    rewardedShowing_ = true;
    sinceRewarded_ = 0;
    history_.push_back("ad shown rewarded");
    beginShowing();
}

void AdService::requestRating()
{
    history_.push_back("ad rating requested");
    if (!settings_.enabled || ratingShowing_ || throttled(kLastRatingKey, settings_.ratingInterval) || !ratingAllowed())
        return;
    // The interval runs from the asking, not from the answer, so a prompt that is declined or
    // closes at once is throttled as well.
    remember(kLastRatingKey, settings_.ratingInterval);
    ratingShowing_ = !settings_.ratingClosesAtOnce;
}

void AdService::closeRating(bool rated)
{
    // An answer counts only while the prompt is up. Anything but a rating leaves the key alone,
    // and a later request may ask again.
    if (ratingShowing_ && rated && settings_.ratingOnce)
        Prefs::setInt(kRatingAnsweredKey, 1);
    ratingShowing_ = false;
}

void AdService::closeFullscreen()
{
    if (!fullscreenShowing_)
        return;
    fullscreenShowing_ = false;
    countdown_ = 0;
    history_.push_back("ad closed fullscreen");
    if (World::hasCurrent())
        World::current().resume();
}

void AdService::finishRewarded(bool completed)
{
    // Ending an ad that is not showing does nothing, so one showing queues one outcome at most and
    // resumes the world once.
    if (!rewardedShowing_)
        return;
    rewardedShowing_ = false;
    countdown_ = 0;
    history_.push_back(completed ? "ad rewarded completed" : "ad rewarded skipped");
    pending_.push_back(completed);
    if (World::hasCurrent())
        World::current().resume();
}

// A full-screen ad may close at any moment. With showSeconds at 5, a rewarded ad closed after 3
// seconds has 2 left and is skipped; after 5 it is completed.
void AdService::closeShowing()
{
    if (fullscreenShowing_)
        closeFullscreen();
    else if (rewardedShowing_)
        finishRewarded(countdown_ <= 0);
}

void AdService::tick(double realNow)
{
    // The first call gives 0, so the time the clock had run before it is not counted. A clock that
    // steps back also gives 0.
    const double dt = lastTick_ < 0 ? 0 : std::max(0.0, realNow - lastTick_);
    lastTick_ = realNow;
    if (fullscreenShowing_ || rewardedShowing_)
        countdown_ = std::max(0.0, countdown_ - dt);
    // Play is time with the game running: not paused, not behind a card.
    if (settings_.ratingAfterPlaySeconds > 0 && !fullscreenShowing_ && !rewardedShowing_ && !ratingShowing_ &&
        World::hasCurrent() && !Time::paused()) {
        playCounted_ += dt;
        // Only whole seconds are moved to the store and the fraction stays: 10.4 stores 10 and
        // keeps 0.4.
        if (playCounted_ >= 10) { // whole seconds, a few writes a minute
            const int whole = static_cast<int>(playCounted_);
            Prefs::setInt(kPlaySecondsKey, Prefs::getInt(kPlaySecondsKey) + whole);
            playCounted_ -= whole;
        }
    }
    if (!settings_.enabled || settings_.autoReadySeconds <= 0)
        return;
    // Each kind counts from the end of its own last showing.
    if (!fullscreenReady_ && !fullscreenShowing_ && (sinceFullscreen_ += dt) >= settings_.autoReadySeconds)
        fullscreenReady_ = true;
    // The addition comes last in the condition, so this time grows only while the ad is neither
    // ready nor showing.
    if (!rewardedReady_ && !rewardedShowing_ && (sinceRewarded_ += dt) >= settings_.autoReadySeconds)
        rewardedReady_ = true;
}

void AdService::setReady(bool rewarded, bool ready) { (rewarded ? rewardedReady_ : fullscreenReady_) = ready; }

// An owner has one handler per outcome: adding again replaces the earlier one and moves it to the
// end of the order.
void AdService::addRewardedCompleted(const void* owner, Handler h)
{
    removeRewardedCompleted(owner);
    completed_.push_back({owner, std::move(h)});
}
void AdService::removeRewardedCompleted(const void* owner)
{
    std::erase_if(completed_, [&](const Sub& s) { return s.owner == owner; });
}
void AdService::addRewardedSkipped(const void* owner, Handler h)
{
    removeRewardedSkipped(owner);
    skipped_.push_back({owner, std::move(h)});
}
void AdService::removeRewardedSkipped(const void* owner)
{
    std::erase_if(skipped_, [&](const Sub& s) { return s.owner == owner; });
}

void AdService::deliver()
{
    // The queue is emptied before any handler runs, so an outcome queued by a handler waits for
    // the next deliver().
    const auto pending = std::exchange(pending_, {});
    for (bool completed : pending) {
        auto& list = completed ? completed_ : skipped_;
        // Handlers may add or remove subscriptions, which would invalidate iterators into the
        // list. The loop therefore walks a copy of the owners and looks each one up again.
        std::vector<const void*> owners;
        for (const auto& s : list)
            owners.push_back(s.owner);
        for (const void* owner : owners) {
            // A handler removed by an earlier one hears nothing more.
            auto it = std::find_if(list.begin(), list.end(), [&](const Sub& s) { return s.owner == owner; });
            if (it == list.end())
                continue;
            // Called through a copy, so a handler can remove its own subscription while it is
            // still running.
            Handler h = it->h;
            // One failing handler must not keep the others from their notification.
            try {
                h("local", "default");
            } catch (const std::exception& e) {
                log::error(std::string("ad notification: ") + e.what());
            }
        }
    }
}

// Settings, handlers, queued outcomes, history and the replaced wall clock all return to their
// defaults. The preference store is not touched.
void AdService::reset() { *this = AdService{}; }

} // namespace hr
