// Numbers as the device's number culture writes them: the standard formats "N0" (whole number,
// digits grouped) and "F1" (one decimal, no grouping) that the loading bar's label uses.
#pragma once
#include <string>

namespace numberFormat {

struct Culture {
    std::string decimalPoint = ".";
    std::string groupSeparator = ",";
    std::string grouping = "\3"; // sizes from the right, as in std::numpunct; the last repeats
};

// '.' for decimals and ',' between groups of three.
Culture invariant();
// The culture of a locale name ("de_DE.UTF-8"); invariant for "", "C", "POSIX" and names the
// machine does not have.
Culture named(const std::string& localeName);
// The culture of the environment: LC_ALL, else LC_NUMERIC, else LANG.
Culture current();

// Nearest whole number (halves away from zero) with group separators.
std::string N0(double value, const Culture& culture);
// Exactly one decimal (halves away from zero), no grouping.
std::string F1(double value, const Culture& culture);

} // namespace numberFormat
