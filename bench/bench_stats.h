// Figures the benchmarks print about a run of samples.
#pragma once
#include <algorithm>
#include <cstddef>
#include <vector>

// The p-th fraction of the samples (0.5 the median, 1 the largest), nearest rank; 0 for none.
inline double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(p * double(v.size() - 1) + 0.5));
    return v[i];
}
