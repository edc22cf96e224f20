// "The current T": a pointer an owner sets while it lives (the sound service its bridge, the
// window its interface backend), null when none is set. Every such pointer is one of these.
#pragma once
#include <utility>

namespace hr {

template <class T>
class Current {
public:
    T* get() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // Sets the pointer and returns the one it replaces, for the owner to put back.
    T* set(T* p) { return std::exchange(p_, p); }
    // The current one, or the stand-in when none is set.
    T& orElse(T& standIn) const { return p_ ? *p_ : standIn; }

private:
    T* p_ = nullptr;
};

} // namespace hr
