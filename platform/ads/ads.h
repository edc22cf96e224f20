// The advertising service: the game's own local provider behind the small interface the game
// uses (no ad network can be reached from here).
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace hr {

class AdService {
public:
    using Handler = std::function<void(const std::string& network, const std::string& placement)>;

    static AdService& instance();

    bool isInitialized() const { return initialized_; }
    void initialize();
    bool isFullscreenReady() const;
    void showFullscreen();
    bool isRewardedReady() const;
    void showRewarded();
    void requestRating();
    // Notifications, delivered on the main thread in the input phase; handlers by owner.
    void addRewardedCompleted(const void* owner, Handler h);
    void removeRewardedCompleted(const void* owner);
    void addRewardedSkipped(const void* owner, Handler h);
    void removeRewardedSkipped(const void* owner);

    // Provider side: readiness, showing, ending (the runner's ad commands, the window overlay).
    void setReady(bool rewarded, bool ready);
    bool fullscreenShowing() const { return fullscreenShowing_; }
    bool rewardedShowing() const { return rewardedShowing_; }
    void closeFullscreen();
    void finishRewarded(bool completed);
    // Delivers queued notifications (input phase).
    void deliver();
    // What the service was asked and did, one line each ("ad shown rewarded").
    const std::vector<std::string>& history() const { return history_; }
    void reset();

private:
    struct Sub {
        const void* owner;
        Handler h;
    };
    bool initialized_ = false;
    bool fullscreenReady_ = false;
    bool rewardedReady_ = false;
    bool fullscreenShowing_ = false;
    bool rewardedShowing_ = false;
    std::vector<Sub> completed_;
    std::vector<Sub> skipped_;
    std::vector<bool> pending_; // queued notifications: true completed, false skipped
    std::vector<std::string> history_;
};

} // namespace hr
