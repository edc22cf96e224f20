/*
 * Turns a double into text in two steps: plain digits with a '.' come first, then a Culture's
 * separators are put in. The two public formats share one routine and differ only in their
 * decimals and grouping. Cultures are read from the C++ locale that the environment names, with
 * the invariant one as the fallback, and the last one built is kept under its name.
 */
#include "boot/number_format.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <locale>
#include <stdexcept>
#include <vector>

namespace numberFormat {

namespace {

// Encodes one code point as one to four bytes: U+202F, a narrow no-break space, takes the
// three-byte branch and becomes E2 80 AF.
std::string utf8(wchar_t wc)
{
    const auto c = static_cast<unsigned long>(wc);
    std::string s;
    if (c < 0x80) {
        s += char(c);
    } else if (c < 0x800) {
        s += char(0xC0 | (c >> 6));
        s += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += char(0xE0 | (c >> 12));
        s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
    } else {
        s += char(0xF0 | (c >> 18));
        s += char(0x80 | ((c >> 12) & 0x3F));
        s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
    }
    return s;
}

bool isPlainC(const std::string& name)
{
    return name.empty() || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0;
}

// Fixed notation with `decimals` digits, halves away from zero. std::to_chars is exact and breaks
// exact ties to even; only the values that are exact ties (2a odd for 0 decimals, 4a odd for
// one) need nudging up to the next double before rounding.
std::string fixedDigits(double a, int decimals)
{
    // With 0 decimals 2.5 scales to 5, which is odd, so it is nudged up and prints "3". With one
    // decimal 0.25 scales to 1 and prints "0.3".
    const double scaled = a * (decimals == 0 ? 2.0 : 4.0); // exact: a power of two
    if (std::isfinite(scaled) && scaled == std::floor(scaled) && std::fmod(scaled, 2.0) == 1.0)
        a = std::nextafter(a, INFINITY);
    // The largest finite double has 309 digits before the point, so 400 characters also leave room
    // for the decimal.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed, decimals);
    return std::string(buf, r.ptr);
}

std::string grouped(const std::string& digits, const Culture& c)
{
    if (c.grouping.empty() || c.groupSeparator.empty())
        return digits;
    std::string out;
    std::size_t end = digits.size();
    std::size_t gi = 0;
    std::vector<std::string> parts;
    while (end > 0) {
        // Sizes are read from the right and the last one repeats: "\3" makes 1234567 into
        // 1,234,567, and "\3\2" makes it 12,34,567.
        const int g = static_cast<unsigned char>(c.grouping[std::min(gi, c.grouping.size() - 1)]);
        // A size of zero or CHAR_MAX ends the grouping. The test against `end` keeps a separator
        // from leading the number, so 123 stays 123.
        if (g <= 0 || g == CHAR_MAX || std::size_t(g) >= end) {
            parts.push_back(digits.substr(0, end));
            break;
        }
        parts.push_back(digits.substr(end - std::size_t(g), std::size_t(g)));
        end -= std::size_t(g);
        ++gi;
    }
    // The parts were collected from right to left, so they are joined backwards.
    for (std::size_t i = parts.size(); i-- > 0;) {
        out += parts[i];
        if (i > 0)
            out += c.groupSeparator;
    }
    return out;
}

std::string format(double value, int decimals, bool group, const Culture& c)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? "NaN" : (value < 0 ? "-Infinity" : "Infinity");
    std::string s = fixedDigits(std::fabs(value), decimals);
    // The sign depends on the rounded digits: with one decimal -0.04 gives "0.0", while -0.06
    // gives "-0.1".
    const bool nonZero = s.find_first_of("123456789") != std::string::npos;
    const std::size_t dot = s.find('.');
    std::string whole = s.substr(0, dot);
    std::string out = (value < 0 && nonZero) ? "-" : ""; // no "-0"
    out += group ? grouped(whole, c) : whole;
    if (dot != std::string::npos)
        out += c.decimalPoint + s.substr(dot + 1);
    return out;
}

} // namespace

Culture invariant() { return Culture{}; }

Culture named(const std::string& localeName)
{
    if (isPlainC(localeName))
        return invariant();
    // The std::locale constructor throws std::runtime_error for a name the machine does not have.
    try {
        const std::locale loc(localeName);
        // The wide facet gives whole characters (a narrow no-break space, for one).
        const auto& np = std::use_facet<std::numpunct<wchar_t>>(loc);
        Culture c;
        c.decimalPoint = utf8(np.decimal_point());
        c.grouping = np.grouping();
        c.groupSeparator = c.grouping.empty() ? "" : utf8(np.thousands_sep());
        return c;
    } catch (const std::runtime_error&) {
        return invariant();
    }
}

Culture current()
{
    std::string name;
    // A variable that is set but empty counts as unset, and the next one is tried.
    for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"})
        if (const char* v = std::getenv(var); v && *v) {
            name = v;
            break;
        }
    // Asked on every change of the loading bar: build the locale once per name.
    static std::string cachedName = "\x01";
    static Culture cached;
    if (name != cachedName) {
        cached = named(name);
        cachedName = name;
    }
    return cached;
}

std::string N0(double value, const Culture& culture) { return format(value, 0, true, culture); }
std::string F1(double value, const Culture& culture) { return format(value, 1, false, culture); }

} // namespace numberFormat
