// Engine bookkeeping a live component holds (its physics id, say). A copy of the component (a
// template's copy) starts without it, so components keep the default copy of their fields.
#pragma once

namespace hr {

template <class T>
class NotCopied {
public:
    NotCopied() = default;
    NotCopied(T v) : value_(v) {}
    NotCopied(const NotCopied&) {}
    NotCopied& operator=(const NotCopied&) = delete;
    NotCopied& operator=(T v)
    {
        value_ = v;
        return *this;
    }
    operator T() const { return value_; }

private:
    T value_{};
};

} // namespace hr
