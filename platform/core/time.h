// Game time, real time and the fixed step, as behaviours read them.
#pragma once

namespace hr {

struct Clock {
    double game = 0;       // scaled seconds since the application started
    double fixed = 0;      // the fixed-step clock
    double real = 0;       // unscaled seconds since the application started
    double frameDelta = 0; // game-time length of the current frame
    double realDelta = 0;  // real-time length of the current frame
    double scale = 1;      // time scale
    double fixedStep = 0.02;
    double maxFrameDelta = 1.0 / 3.0; // one frame never advances game time further
    bool inFixedStep = false;
    long long frame = 0;   // frames begun so far
    int pauseCount = 0;    // focus lost, an ad covering the game: game time stands still
};

Clock& engineClock();

namespace Time {
// Game time: the fixed clock while a fixed step runs.
double game();
// Frame duration in game time: the fixed step while a fixed step runs.
double delta();
double fixedStep();
double real();
double realDelta();
double scale();
void setScale(double scale);
long long frame();
bool paused();
} // namespace Time

} // namespace hr
