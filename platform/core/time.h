// Game time, real time and the fixed step, as behaviours read them.
#pragma once

namespace hr {

struct Clock {
    double game = 0;       // scaled seconds since the application started
    double fixed = 0;      // the fixed-step clock: fixedOrigin + fixedSteps * fixedStep
    double fixedOrigin = 0;     // where the current step length began to count
    long long fixedSteps = 0;   // steps of the current length since fixedOrigin
    double fixedStepCounted = 0; // the step length fixedSteps counts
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

// "The first step past a stored moment": whether the clock now reads past `moment`, a time kept
// in a float field (a shot's time plus its cooldown). A float keeps about seven digits, so a
// moment that was meant to fall on a fixed-step boundary may be stored a hair below it, and a
// plain comparison would let that very step pass it, one step early. The moment is therefore
// read as the boundary when it lies within its own rounding of one (only the next step passes
// it), and as itself otherwise; both sides are compared as doubles with the fixed steps' 1e-9
// tolerance.
bool past(float moment);
// The same decision for any clock reading and fixed-step grid (origin + k * step).
bool isPast(double now, float moment, double step, double origin = 0);
} // namespace Time

} // namespace hr
