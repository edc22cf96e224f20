/*
 * Counts every vibration request, then, if vibration is on, hands it to the installed handler or
 * logs it.
 */
#include "platform/device/vibration.h"

#include "platform/core/log.h"
#include "platform/core/context.h"

namespace hr::device {
namespace {
struct State {
    std::function<void()> handler;
    bool enabled = true;
    long long count = 0;
};
State& state() { return engineState<State>(); }
} // namespace

void vibrate()
{
    // Counted before the switch is tested, so requests made while vibration is off still raise
    // vibrationCount().
    ++state().count;
    if (!state().enabled)
        return;
    if (state().handler)
        state().handler();
    else
        log::info("device vibrate");
}

void setVibrationHandler(std::function<void()> h) { state().handler = std::move(h); }
void setVibrationEnabled(bool on) { state().enabled = on; }
bool vibrationEnabled() { return state().enabled; }
long long vibrationCount() { return state().count; }

} // namespace hr::device
