#include "platform/core/time.h"

#include "platform/core/context.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace hr {

Clock& engineClock() { return EngineContext::current().clock; }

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

bool isPast(double now, float moment, double step, double origin)
{
    constexpr double tolerance = 1e-9; // as the fixed steps are counted
    const double m = double(moment);
    if (step > 0 && std::isfinite(m)) {
        // The float's rounding, and that of a float cooldown added into it: at most one unit in
        // the last place. Past a day of game time a float no longer tells steps apart; a
        // quarter step keeps the reading from jumping to a neighbouring boundary.
        const double rounding = std::min(std::abs(m) * double(FLT_EPSILON), 0.25 * step);
        const double boundary = origin + std::round((m - origin) / step) * step;
        if (std::abs(m - boundary) <= rounding + tolerance)
            return now > boundary + tolerance;
    }
    return now > m + tolerance;
}

bool past(float moment)
{
    const Clock& c = engineClock();
    return isPast(game(), moment, c.fixedStep, c.fixedStepCounted == c.fixedStep ? c.fixedOrigin : c.fixed);
}
} // namespace Time

} // namespace hr
