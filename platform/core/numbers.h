// Numbers read from words (scripts, options) and from content, and carried between types, with
// no way for a value out of range to throw, wrap round or become undefined.
#pragma once
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

namespace hr {

// The whole word as a finite number. False for anything else: a value beyond the range of a
// double either way (too large, or so small that only a subnormal approximates it, which the C
// library reports as out of range too), infinity, NaN, a sign or space before it, trailing
// characters.
inline bool readNumber(std::string_view s, double& out)
{
    double v = 0;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v))
        return false;
    if (v != 0 && std::abs(v) < std::numeric_limits<double>::min())
        return false;
    out = v;
    return true;
}

// The whole word as a whole number that a long long holds.
inline bool readInteger(std::string_view s, long long& out)
{
    long long v = 0;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || p != s.data() + s.size())
        return false;
    out = v;
    return true;
}

// The nearest value of T (an integer type) to v; 0 for NaN.
template <class T>
T clampToInt(double v)
{
    if (std::isnan(v))
        return 0;
    // 2^digits is the first double beyond the type's largest value (which a double may not hold).
    const double lo = double(std::numeric_limits<T>::min());
    const double hi = std::ldexp(1.0, std::numeric_limits<T>::digits);
    if (v <= lo)
        return std::numeric_limits<T>::min();
    if (v >= hi)
        return std::numeric_limits<T>::max();
    return static_cast<T>(v);
}

// The nearest float to v (the largest finite float beyond its range); NaN stays NaN.
inline float clampToFloat(double v)
{
    constexpr double most = double(std::numeric_limits<float>::max());
    if (v > most)
        return std::numeric_limits<float>::max();
    if (v < -most)
        return -std::numeric_limits<float>::max();
    return static_cast<float>(v);
}

// Whether v is finite and a float holds it without becoming infinite.
inline bool fitsFloat(double v)
{
    return std::isfinite(v) && std::abs(v) <= double(std::numeric_limits<float>::max());
}

// a + b held at the limits of a 32-bit integer instead of wrapping round.
inline int saturatingAdd(int a, int b)
{
    const long long sum = static_cast<long long>(a) + b;
    if (sum > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

inline int saturatingSub(int a, int b)
{
    const long long difference = static_cast<long long>(a) - b;
    if (difference > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (difference < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(difference);
}

} // namespace hr
