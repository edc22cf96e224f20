#include "platform/core/time.h"

namespace hr {

Clock& engineClock()
{
    static Clock c;
    return c;
}

namespace Time {
double game() { return engineClock().inFixedStep ? engineClock().fixed : engineClock().game; }
double delta() { return engineClock().inFixedStep ? engineClock().fixedStep : engineClock().frameDelta; }
double fixedStep() { return engineClock().fixedStep; }
double real() { return engineClock().real; }
double realDelta() { return engineClock().realDelta; }
double scale() { return engineClock().scale; }
void setScale(double s) { engineClock().scale = s < 0 ? 0 : s; }
long long frame() { return engineClock().frame; }
bool paused() { return engineClock().pauseCount > 0; }
} // namespace Time

} // namespace hr
