#include "platform/core/random.h"

#include "platform/core/context.h"

namespace hr {

int Random::range(int low, int high)
{
    if (high <= low)
        return low;
    // Our own mapping (not std::uniform_int_distribution) so results match on every library.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low);
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t r;
    do {
        r = engine_();
    } while (r >= limit);
    return static_cast<int>(low + static_cast<std::int64_t>(r % span));
}

float Random::range(float low, float high)
{
    if (high <= low)
        return low;
    // 24 random bits over [0, 2^24] inclusive gives both ends.
    const std::uint64_t r = engine_() % ((1u << 24) + 1);
    const double t = static_cast<double>(r) / static_cast<double>(1u << 24);
    return static_cast<float>(low + (static_cast<double>(high) - low) * t);
}

Random& random() { return EngineContext::current().random; }

Random& visualRandom() { return EngineContext::current().visualRandom; }

} // namespace hr
