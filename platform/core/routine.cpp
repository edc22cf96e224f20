/*
 * Suspending on a Wait only records its clock, start and length in the coroutine's promise;
 * nothing here resumes it.
 */
#include "platform/core/routine.h"

#include "platform/core/context.h"
#include "platform/core/time.h"

namespace hr {
namespace {
struct WaitCounter {
    unsigned long long n = 0;
};
unsigned long long& waitCounter() { return engineState<WaitCounter>().n; }
} // namespace

void Wait::await_suspend(Routine::Handle h) const
{
    WaitState& w = h.promise().wait;
    w.clock = clock;
    w.start = clock == WaitClock::game ? Time::game() : Time::real();
    w.seconds = seconds;
    w.beganInFrame = hr::engineClock().frame;
    // Tells apart waits begun in the same frame.
    w.order = ++waitCounter();
}

} // namespace hr
