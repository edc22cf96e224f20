// What the window does when a scene cannot be built, so the player is never left with an
// empty window: back to the last scene that could be built when it had been played a while,
// otherwise (a scene that leads on at once, as the boot scene does, would only fail again)
// ask whether to quit.
#pragma once
#include <string>

namespace hr::present {

class SceneGuard {
public:
    enum class Action { none, goBack, askQuit };
    // Seconds a scene must have run before going back to it is worth it.
    double settle = 2.0;

    // The scene the run starts with.
    void start(const std::string& scene, long long loaded, long long failed, double now);
    // After each frame, with the world's counts of scene loads and failed loads.
    Action afterFrame(const std::string& scene, long long loaded, long long failed, double now);
    // The window went back: the good scene runs again from now.
    void wentBack(long long loaded, long long failed, double now);
    const std::string& goodScene() const { return good_; }

private:
    std::string good_;
    double since_ = 0;
    long long loaded_ = 0, failed_ = 0;
};

} // namespace hr::present
