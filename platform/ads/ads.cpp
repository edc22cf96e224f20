#include "platform/ads/ads.h"

#include <algorithm>

#include "platform/core/world.h"

namespace hr {

AdService& AdService::instance()
{
    static AdService s;
    return s;
}

void AdService::initialize() { initialized_ = true; }
bool AdService::isFullscreenReady() const { return fullscreenReady_ && !fullscreenShowing_ && !rewardedShowing_; }
bool AdService::isRewardedReady() const { return rewardedReady_ && !fullscreenShowing_ && !rewardedShowing_; }

void AdService::showFullscreen()
{
    history_.push_back("ad requested fullscreen");
    if (!isFullscreenReady())
        return;
    fullscreenReady_ = false;
    fullscreenShowing_ = true;
    history_.push_back("ad shown fullscreen");
    if (World::hasCurrent())
        World::current().pause();
}

void AdService::showRewarded()
{
    history_.push_back("ad requested rewarded");
    if (!isRewardedReady())
        return;
    rewardedReady_ = false;
    rewardedShowing_ = true;
    history_.push_back("ad shown rewarded");
    if (World::hasCurrent())
        World::current().pause();
}

void AdService::requestRating() { history_.push_back("ad rating requested"); }

void AdService::closeFullscreen()
{
    if (!fullscreenShowing_)
        return;
    fullscreenShowing_ = false;
    history_.push_back("ad closed fullscreen");
    if (World::hasCurrent())
        World::current().resume();
}

void AdService::finishRewarded(bool completed)
{
    if (!rewardedShowing_)
        return;
    rewardedShowing_ = false;
    history_.push_back(completed ? "ad rewarded completed" : "ad rewarded skipped");
    pending_.push_back(completed);
    if (World::hasCurrent())
        World::current().resume();
}

void AdService::setReady(bool rewarded, bool ready) { (rewarded ? rewardedReady_ : fullscreenReady_) = ready; }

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
    const auto pending = std::exchange(pending_, {});
    for (bool completed : pending) {
        auto& list = completed ? completed_ : skipped_;
        std::vector<const void*> owners;
        for (const auto& s : list)
            owners.push_back(s.owner);
        for (const void* owner : owners) {
            // A handler removed by an earlier one hears nothing more.
            auto it = std::find_if(list.begin(), list.end(), [&](const Sub& s) { return s.owner == owner; });
            if (it == list.end())
                continue;
            Handler h = it->h;
            h("local", "default");
        }
    }
}

void AdService::reset() { *this = AdService{}; }

} // namespace hr
