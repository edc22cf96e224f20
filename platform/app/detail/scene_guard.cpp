/*
 * Compares running load and failure counts with those last seen, so a change means something
 * happened since. start() must set the baseline before the first afterFrame(), and wentBack()
 * resets it after a return.
 */
#include "platform/app/detail/scene_guard.h"

namespace hr::present {

void SceneGuard::start(const std::string& scene, long long loaded, long long failed, double now)
{
    good_ = scene;
    since_ = now;
    loaded_ = loaded;
    failed_ = failed;
}

SceneGuard::Action SceneGuard::afterFrame(const std::string& scene, long long loaded, long long failed, double now)
{
    const bool newScene = loaded != loaded_;
    const bool newFailure = failed != failed_;
    loaded_ = loaded;
    failed_ = failed;
    if (!newFailure) {
        if (newScene) {
            good_ = scene;
            since_ = now;
        }
        return Action::none;
    }
    // With settle at 2, a failure 1.5 seconds after the good scene loaded asks.
    if (good_.empty() || good_ == scene || now - since_ < settle)
        return Action::askQuit;
    return Action::goBack;
}

void SceneGuard::wentBack(long long loaded, long long failed, double now)
{
    loaded_ = loaded;
    failed_ = failed;
    since_ = now;
}

} // namespace hr::present
