// Timed routines: C++20 coroutines that wait in game time or real time.
#pragma once
#include <coroutine>
#include <exception>
#include <utility>

namespace hr {

enum class WaitClock { game, real };

struct WaitState {
    WaitClock clock = WaitClock::game;
    double start = 0;
    double seconds = 0;
    long long beganInFrame = 0;
    unsigned long long order = 0; // when the wait began, for resuming in that order
};

class Routine {
public:
    struct promise_type {
        WaitState wait;
        std::exception_ptr error;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept
    {
        if (this != &o) {
            if (h_)
                h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine()
    {
        if (h_)
            h_.destroy();
    }
    Handle release() { return std::exchange(h_, {}); }

private:
    Handle h_;
};

// Awaitable wait; resumes in the first frame (after the per-frame hooks) in which the clock reads
// at least the start plus the seconds.
struct Wait {
    WaitClock clock;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// co_await seconds(s): s seconds of game time.
inline Wait seconds(double s) { return Wait{WaitClock::game, s}; }
// co_await realSeconds(s): s seconds of real (unscaled) time.
inline Wait realSeconds(double s) { return Wait{WaitClock::real, s}; }
// co_await nextFrame(): the next frame's routine phase.
inline Wait nextFrame() { return Wait{WaitClock::game, 0}; }

} // namespace hr
