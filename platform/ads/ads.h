// The advertising service: the game's own local provider behind the small interface the game
// uses (no ad network can be reached from here).
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace hr {

// How the local provider behaves. The defaults are the headless runner's: nothing becomes ready
// unless told, nothing is throttled, the rating prompt closes at once, and the store is never
// written, so that a scripted run is the same run after run.
struct AdSettings {
    bool enabled = true;            // false: no ad is ever ready and no prompt is shown (--ads off)
    double autoReadySeconds = 0;    // > 0: each kind becomes ready this long (real time) after its last showing
    double showSeconds = 0;         // countdown of a shown ad before closing it counts as watched
    double fullscreenInterval = 0;  // > 0: at most one full-screen ad per this many wall-clock seconds
    double ratingInterval = 0;      // > 0: at most one rating prompt per this many wall-clock seconds
    bool ratingClosesAtOnce = true; // false: the prompt stays until the overlay closes it
    // Politeness: nothing comes before the player has played a while.
    int fullscreenFromRound = 0;         // > 0: no full-screen ad before this many rounds have begun
    int ratingFromRound = 0;             // > 0: no rating prompt before this many rounds have begun
    double ratingAfterPlaySeconds = 0;   // > 0: nor before this much play (real seconds, game running)
    bool ratingOnce = false;             // true: never asked again once rated
};

class AdService {
public:
    using Handler = std::function<void(const std::string& network, const std::string& placement)>;

    // Last-shown times in the preference store: seconds since 2020-01-01 UTC (fits 32 bits
    // until 2088). Keys of the provider's own, never one the game uses.
    static constexpr const char* kLastFullscreenKey = "ads.lastFullscreen";
    static constexpr const char* kLastRatingKey = "ads.lastRating";
    static constexpr const char* kRoundsKey = "ads.rounds";               // rounds of play begun
    static constexpr const char* kPlaySecondsKey = "ads.playSeconds";     // whole seconds of play
    static constexpr const char* kRatingAnsweredKey = "ads.ratingAnswered"; // 1 once answered
    // Every key the provider may write, for recordings that must leave the same store.
    static constexpr const char* kKeys[] = {kLastFullscreenKey, kLastRatingKey, kRoundsKey, kPlaySecondsKey,
                                            kRatingAnsweredKey};

    static AdService& instance();

    bool isInitialized() const { return initialized_; }
    void initialize();
    bool isFullscreenReady() const;
    void showFullscreen();
    bool isRewardedReady() const;
    void showRewarded();
    void requestRating();
    // The game tells the provider that a round of play has begun (a battle), for its pacing.
    void roundStarted();
    // Notifications, delivered on the main thread in the input phase; handlers by owner.
    void addRewardedCompleted(const void* owner, Handler h);
    void removeRewardedCompleted(const void* owner);
    void addRewardedSkipped(const void* owner, Handler h);
    void removeRewardedSkipped(const void* owner);

    // ---- provider side ----
    void configure(const AdSettings& settings) { settings_ = settings; }
    const AdSettings& settings() const { return settings_; }
    // The window build's provider: ads come by themselves and are throttled; adsOn false is
    // "--ads off".
    static AdSettings windowSettings(bool adsOn);
    // Real-time tick (the app calls it every frame with Time::real()): readiness and countdown.
    void tick(double realNow);
    // Wall clock for throttling, in seconds since the Unix epoch (replaceable in tests).
    void setWallClock(std::function<long long()> unixSeconds) { wallClock_ = std::move(unixSeconds); }

    // Readiness, showing, ending (the runner's ad commands, the window overlay).
    void setReady(bool rewarded, bool ready);
    // What a watched rewarded ad gives ("100 coins"), for the provider to say before it plays.
    void setRewardOffer(std::string offer) { rewardOffer_ = std::move(offer); }
    const std::string& rewardOffer() const { return rewardOffer_; }
    bool fullscreenShowing() const { return fullscreenShowing_; }
    bool rewardedShowing() const { return rewardedShowing_; }
    bool ratingShowing() const { return ratingShowing_; }
    // Seconds (real time) the shown ad still runs before closing it counts as watched.
    double countdownRemaining() const { return countdown_; }
    void closeFullscreen();
    void finishRewarded(bool completed);
    // The prompt's answer: rated (never asked again), or "not now" (asked again after a while).
    void closeRating(bool rated = false);
    // The overlay's close button: a rewarded ad closed before its countdown ends is skipped.
    void closeShowing();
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
    long long storeNow() const;
    bool throttled(const char* key, double interval) const;
    void remember(const char* key, double interval);
    void beginShowing();
    bool paced() const;
    bool ratingAllowed() const;

    AdSettings settings_;
    std::function<long long()> wallClock_;
    bool initialized_ = false;
    bool fullscreenReady_ = false;
    bool rewardedReady_ = false;
    bool fullscreenShowing_ = false;
    bool rewardedShowing_ = false;
    bool ratingShowing_ = false;
    double countdown_ = 0;
    double lastTick_ = -1;
    double sinceFullscreen_ = 0; // real seconds since the last full-screen ad closed
    double sinceRewarded_ = 0;
    double playCounted_ = 0; // play seconds not yet in the store
    std::vector<Sub> completed_;
    std::vector<Sub> skipped_;
    std::vector<bool> pending_; // queued notifications: true completed, false skipped
    std::vector<std::string> history_;
    std::string rewardOffer_;
};

} // namespace hr
