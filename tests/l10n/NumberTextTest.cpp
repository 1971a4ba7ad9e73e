// Numbers as text, checked against the C library's own "%g" over a wide range of values.
#include "l10n/Format.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Reference text from the C library, which follows the current LC_NUMERIC locale; 64 bytes is
// ample because "%g" keeps six significant digits, so even -1.79769e+308 needs only 13 characters.
std::string printfG(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

// Values around every power of ten, the boundaries where "%g" changes form or rounds up,
// the extremes of double, and many random bit patterns.
std::vector<double> wideTable() {
    // Hand-picked cases: signed zeros, values just either side of where "%g" leaves fixed notation
    // (below 0.0001, and from 1e+06 on, so 999999.5 turns into 1e+06 while 999999.4 stays 999999),
    // halfway decimals, the extremes of double, the infinities and NaN.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1,
                                  -1,
                                  0.5,
                                  0.005,
                                  0.0001,
                                  0.00009999995,
                                  0.000099999949,
                                  999999.4,
                                  999999.5,
                                  999999.49999,
                                  1e6,
                                  123456.5,
                                  1.9999999,
                                  7.125,
                                  0.1 + 0.2,
                                  2.675,
                                  DBL_MIN,
                                  DBL_MAX,
                                  -DBL_MAX,
                                  DBL_EPSILON,
                                  std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN(),
                                  static_cast<double>(LLONG_MAX)};
    // Each mantissa is scaled by every power of ten from 1e-310, which is subnormal, up to 1e308;
    // pairs such as 9.999995 and 9.9999949 sit just either side of where the sixth digit rounds
    // up, and products above DBL_MAX, such as 9.999995e308, become infinity.
    const double mantissas[] = {1,         1.5,        2.5,       9.999995,   9.9999949,
                                1.0000005, 3.14159265, 4.4999995, 5.55555555, 7.77777777};
    // 619 exponents times 10 mantissas times 2 signs add 12,380 values.
    for (int exponent = -310; exponent <= 308; ++exponent) {
        for (double m : mantissas) {
            const double v = m * std::pow(10.0, exponent);
            values.push_back(v);
            values.push_back(-v);
        }
    }
    // A fixed seed makes every run check the same values, so a reported mismatch can be
    // reproduced.
    std::mt19937_64 random(20110509);
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t bits = random();
        double v = 0;
        // memcpy reinterprets the 64 random bits as a double without breaking aliasing rules,
        // which reaches every exponent, subnormals and NaNs.
        std::memcpy(&v, &bits, sizeof v);
        values.push_back(v);
    }
    // Each pass draws twice, adding 200,000 values in [-100, 100); the whole table then holds 27 +
    // 12,380 + 200,000 + 200,000 = 412,407 values.
    std::uniform_real_distribution<double> hours(-100, 100);
    for (int i = 0; i < 100000; ++i) {
        values.push_back(hours(random));
        values.push_back(std::round(hours(random) * 100) / 100); // typical two-decimal hours
    }
    return values;
}

TEST(RealToText, MatchesPrintfG) {
    size_t mismatches = 0;
    for (double v : wideTable()) {
        const std::string expected = printfG(v);
        // The && counts a value only when it differs, and just the first 20 are reported so a
        // systematic error cannot flood the log; hexfloat shows the exact bits that six-digit text
        // hides.
        if (realToText(v) != expected && ++mismatches <= 20) {
            ADD_FAILURE() << "value " << expected << " (" << std::hexfloat << v << std::defaultfloat
                          << ") gave " << realToText(v);
        }
    }
    EXPECT_EQ(mismatches, 0u);
}

// The two-decimal form built from "%g" text, straight from its description: append ".00"
// when there is no point, cut after the second decimal, pad to two.
std::string hoursFromG(const std::string& g) {
    const size_t point = g.find('.');
    if (point == std::string::npos) {
        return g + ".00";
    }
    // Cut, not rounded: "7.125" has its point at 1 and is cut to 4 characters, giving "7.12";
    // "1.5" stays "1.5" and is then padded to "1.50".
    std::string text = g.substr(0, std::min(g.size(), point + 3));
    while (text.size() < point + 3) {
        text += '0';
    }
    return text;
}

TEST(HoursToText, MatchesPrintfGInFixedNotation) {
    size_t compared = 0;
    size_t mismatches = 0;
    for (double v : wideTable()) {
        const std::string g = printfG(v);
        if (g.find_first_of("ein") != std::string::npos) {
            continue; // exponent form, inf and nan: see below
        }
        ++compared;
        if (hoursToText(v) != hoursFromG(g) && ++mismatches <= 20) {
            ADD_FAILURE() << "value " << g << " gave " << hoursToText(v);
        }
    }
    // Ensures the filter did not skip nearly everything; the hour-sized values alone are almost
    // all in fixed notation.
    EXPECT_GT(compared, 100000u);
    EXPECT_EQ(mismatches, 0u);
}

// The two decimals come from the six-digit "%g" text, not from the full value: 1.9999999 prints as
// "2" and becomes "2.00", 999999.4 keeps no digits after the point, and a negative value that is
// cut to zero, such as -0.001, keeps its sign as "-0.00".
TEST(HoursToText, Examples) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {2, "2.00"},
        {1.5, "1.50"},
        {7.125, "7.12"},
        {1.9999999, "2.00"},
        {0, "0.00"},
        {-1.5, "-1.50"},
        {0.005, "0.00"},
        {0.1 + 0.2, "0.30"},
        {8, "8.00"},
        {0.75, "0.75"},
        {1.08, "1.08"},
        {-0.0, "-0.00"},
        {999999.4, "999999.00"},
        {123.456, "123.45"},
        {0.0001, "0.00"},
        {-0.001, "-0.00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hoursToText(c.value), c.text) << c.value;
    }
}

TEST(HoursToText, WritesExponentFormOutInFull) {
    // "%g" would give "1.23457e+06" or "5.55112e-17"; cut to two decimals that would read as
    // 1.23 or 5.55 hours.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1e6, "1000000.00"},
        {999999.5, "1000000.00"},
        {1234567, "1234570.00"},
        {-1234567.8, "-1234570.00"},
        {123456789012.0, "123457000000.00"},
        {1e-5, "0.00"},
        {-3e-7, "-0.00"},
        {0.1 + 0.2 - 0.3, "0.00"},
        {0.00009999995, "0.00"},
        {DBL_MIN, "0.00"},
    };
    // Exponent form is written out from its six significant digits: 1234567 is "1.23457e+06" and
    // so becomes "1234570.00", 999999.5 rounds to "1e+06" and becomes "1000000.00", and tiny
    // values give "0.00" with their sign kept.
    for (const auto& c : cases) {
        EXPECT_EQ(hoursToText(c.value), c.text) << printfG(c.value);
    }
    const std::string huge = hoursToText(DBL_MAX);
    // DBL_MAX is "1.79769e+308"; its six digits plus 303 zeros make up the 309 digits of a number
    // below 1e309.
    EXPECT_EQ(huge, "179769" + std::string(303, '0') + ".00");
}

// Every hundredth from -24.00 to 24.00, 4,801 values in all, must come back from parseHours as the
// same text and lie within 1e-9 of the number.
TEST(HoursToText, RoundTripsThroughParseHours) {
    for (int hundredths = -2400; hundredths <= 2400; ++hundredths) {
        const double hours = hundredths / 100.0;
        const std::string text = hoursToText(hours);
        EXPECT_EQ(hoursToText(parseHours(text)), text) << hundredths;
        EXPECT_NEAR(parseHours(text), hours, 1e-9) << text;
    }
}

TEST(IntToText, DecimalWithoutPadding) {
    EXPECT_EQ(intToText(0), "0");
    EXPECT_EQ(intToText(7), "7");
    EXPECT_EQ(intToText(-42), "-42");
    EXPECT_EQ(intToText(1234567), "1234567");
    // LLONG_MIN is the one value whose magnitude does not fit in long long, so it gets a check of
    // its own.
    EXPECT_EQ(intToText(LLONG_MIN), "-9223372036854775808");
    EXPECT_EQ(intToText(LLONG_MAX), "9223372036854775807");
}

// The toolkit may switch LC_NUMERIC to the user's language, where "%g" writes a decimal comma.
// Hours go to the service, so they must keep the point whatever the locale.
TEST(NumberText, IgnoresTheLocale) {
    // Builds nl_NL into a temporary folder with localedef and points glibc at it through LOCPATH,
    // so no installed Dutch locale is needed.
    hltest::TempDir locales;
    hltest::runProgram(
        {"localedef", "-c", "-i", "nl_NL", "-f", "UTF-8", locales.file("nl_NL.UTF-8")});
    setenv("LOCPATH", locales.path().c_str(), 1);
    const bool switched = std::setlocale(LC_NUMERIC, "nl_NL.UTF-8") != nullptr;
    if (switched) {
        EXPECT_EQ(printfG(7.5), "7,5"); // the locale is really in force
        EXPECT_EQ(realToText(7.5), "7.5");
        EXPECT_EQ(realToText(1234567.0), "1.23457e+06");
        EXPECT_EQ(hoursToText(7.5), "7.50");
        EXPECT_DOUBLE_EQ(parseHours("7.5"), 7.5);
        // parseHours accepts a point, a comma and hours:minutes, where 1:30 is 1.5.
        EXPECT_DOUBLE_EQ(parseHours("7,5"), 7.5);
        EXPECT_DOUBLE_EQ(parseHours("1:30"), 1.5);
    }
    // Restores the C number format and LOCPATH before skipping, because GTEST_SKIP returns from
    // the test and later tests in the same process would otherwise see commas.
    std::setlocale(LC_NUMERIC, "C");
    unsetenv("LOCPATH");
    if (!switched) {
        GTEST_SKIP() << "no Dutch locale could be built (the package \"locales\" is missing)";
    }
}

} // namespace
