// Numbers to text and back as the runner, the recorder and content read and print them. The web
// build's C++ library lacks the floating-point conversions and has its own (cmake/web/include/
// charconv); the same table runs natively, so both builds must give the same answers.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace {

// The type of the argument selects the to_chars overload. A float widened to double would print
// the digits of the double, such as 0.10000000149011612 for 0.1f.
template <class T>
std::string shortest(T v)
{
    // The longest shortest-form double takes 24 characters, so 64 leaves ample room.
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    EXPECT_EQ(ec, std::errc());
    // to_chars writes no terminating zero, so the end pointer gives the length.
    return std::string(buf, end);
}

TEST(Charconv, ShortestRoundTripTextIsTheStandardOne)
{
    struct Case {
        double value;
        const char* text;
    };
    // The shorter of plain and exponent notation wins, and a tie goes to plain: 0.001 and 1e-03
    // both take five characters, so 0.001 is expected, while 1000000 takes seven against five for
    // 1e+06.
    const Case doubles[] = {
        {0.0, "0"}, {-0.0, "-0"}, {100.0, "100"}, {123456.0, "123456"}, {1e6, "1e+06"}, {1e21, "1e+21"},
        {0.001, "0.001"}, {1e-5, "1e-05"}, {0.1, "0.1"}, {1.0 / 3, "0.3333333333333333"}, {-2.5, "-2.5"},
        {1.5e300, "1.5e+300"}, {5e-324, "5e-324"}, {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {std::numeric_limits<double>::infinity(), "inf"}, {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    for (const Case& c : doubles)
        EXPECT_EQ(shortest(c.value), c.text) << c.text;
    struct FloatCase {
        float value;
        const char* text;
    };
    const FloatCase floats[] = {
        {0.1f, "0.1"}, {1.0f / 3, "0.33333334"}, {16777216.0f, "16777216"}, {0.2f + 0.1f, "0.3"},
        {1e-7f, "1e-07"}, {std::numeric_limits<float>::max(), "3.4028235e+38"}, {-9.81f, "-9.81"},
    };
    for (const FloatCase& c : floats)
        EXPECT_EQ(shortest(c.value), c.text) << c.text;
    // Shortest means it reads back exactly.
    for (double v : {0.7, 1e-300, 2.0 / 7, 6.02214076e23}) {
        const std::string t = shortest(v);
        double back = 0;
        std::from_chars(t.data(), t.data() + t.size(), back);
        EXPECT_EQ(back, v) << t;
    }
}

TEST(Charconv, FixedTextRoundsHalfToEvenOnTheExactValue)
{
    struct Case {
        double value;
        int precision;
        const char* text;
    };
    // 2.5, 3.5 and 0.125 are exact in binary, so they are true ties and go to the even digit.
    // 1.005 is stored slightly below its decimal value, so it is no tie and rounds down to 1.00.
    const Case cases[] = {{2.5, 0, "2"}, {3.5, 0, "4"}, {0.125, 2, "0.12"}, {1.005, 2, "1.00"}, {-1234.5678, 1, "-1234.6"},
                          {1e20, 0, "100000000000000000000"}};
    for (const Case& c : cases) {
        char buf[64];
        const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, c.value, std::chars_format::fixed, c.precision);
        ASSERT_EQ(ec, std::errc());
        EXPECT_EQ(std::string(buf, end), c.text);
    }
}

TEST(Charconv, ReadingStopsWhereTheNumberEndsAndRefusesWhatIsNotOne)
{
    struct Case {
        const char* text;
        std::errc error;
        std::size_t used; // characters taken
        double value;     // when read
    };
    // The longest valid prefix is taken: "-0.25e2x" yields -25 from seven characters and leaves
    // the x. A leading plus or space is refused with nothing taken, whereas 1e400 is a well-formed
    // number, so all five characters are consumed even though it does not fit.
    const Case cases[] = {
        {"1.5", std::errc(), 3, 1.5},
        {".5", std::errc(), 2, 0.5},
        {"5.", std::errc(), 2, 5.0},
        {"-0.25e2x", std::errc(), 7, -25.0},
        {"1.5e", std::errc(), 3, 1.5},   // an exponent without digits is not taken
        {"0x10", std::errc(), 1, 0.0},   // no hexadecimal in the general format
        {"inf", std::errc(), 3, std::numeric_limits<double>::infinity()},
        {"+1", std::errc::invalid_argument, 0, 0},
        {" 1", std::errc::invalid_argument, 0, 0},
        {"", std::errc::invalid_argument, 0, 0},
        {"e5", std::errc::invalid_argument, 0, 0},
        {"1e400", std::errc::result_out_of_range, 5, 0},
    };
    for (const Case& c : cases) {
        const std::string s = c.text;
        // No row reads as 7, so any write to the value during a failed read would show.
        double v = 7;
        const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        EXPECT_EQ(ec, c.error) << s;
        EXPECT_EQ(std::size_t(p - s.data()), c.used) << s;
        if (c.error == std::errc())
            EXPECT_EQ(v, c.value) << s;
        else
            EXPECT_EQ(v, 7) << s << ": a failed read leaves the value as it was";
    }
    // The text is the one the float table above expects for 1.0f / 3, so this completes the round
    // trip for floats.
    float f = 0;
    const std::string third = "0.33333334";
    std::from_chars(third.data(), third.data() + third.size(), f);
    EXPECT_EQ(f, 1.0f / 3) << "a float is read as a float, not rounded twice through a double";
}

} // namespace
