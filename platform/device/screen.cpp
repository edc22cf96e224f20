/*
 * Holds the drawable size and density in one State, which the getters and setters reach through
 * state().
 */
#include "platform/device/screen.h"

#include "platform/core/context.h"

namespace hr::screen {
namespace {
struct State {
    int w = 1280, h = 720;
    float dpi = 0;
};
State& state() { return engineState<State>(); }
} // namespace

int width() { return state().w; }
int height() { return state().h; }
void setSize(int w, int h)
{
    // At least 1, so that Camera::effectiveFov() never divides by a zero height.
    state().w = w > 0 ? w : 1;
    state().h = h > 0 ? h : 1;
}
float dpi() { return state().dpi; }
void setDpi(float d) { state().dpi = d; }

} // namespace hr::screen
