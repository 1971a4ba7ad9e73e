// Translation lookups, week numbers and number texts: ours against the obvious standard way
// (a std::map of the texts, strftime's "%V", snprintf's "%g") on the same inputs.
#include "l10n/Format.h"
#include "l10n/LanguageFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace {

// A language file of 200 keys, about the size of a real one.
const std::string& languageFile() {
    // Built on the first call only: 200 lines of "st_key_N = Text number i of the table", with N =
    // i * 7919 % 1000. For i = 2, N = 15838 % 1000 = 838. Since 7919 shares no factor with 1000,
    // all 200 keys differ and come in a scattered order.
    static const std::string file = [] {
        std::string content;
        for (int i = 0; i < 200; ++i) {
            content += "st_key_" + std::to_string(i * 7919 % 1000) + " = Text number " +
                       std::to_string(i) + " of the table\n";
        }
        return content;
    }();
    return file;
}

// The keys in file order plus "st_missing", which no line defines, so each pass also times one
// failed lookup.
std::vector<std::string> lookupKeys() {
    std::vector<std::string> keys;
    for (const TranslationEntry& entry : parseLanguageFile(languageFile())) {
        keys.push_back(entry.key);
    }
    keys.push_back("st_missing");
    return keys;
}

void Translate_ours(benchmark::State& state) {
    TranslationTable table;
    // The table is filled before the timed loop, so only the lookups are measured.
    table.assign(parseLanguageFile(languageFile()));
    const std::vector<std::string> keys = lookupKeys();
    for (auto _ : state) {
        for (const std::string& key : keys) {
            benchmark::DoNotOptimize(table.find(key));
        }
    }
}

void Translate_reference(benchmark::State& state) {
    // Built from the same parsed entries as ours, also outside the timed loop.
    std::map<std::string, std::string> table;
    for (const TranslationEntry& entry : parseLanguageFile(languageFile())) {
        table[entry.key] = entry.text;
    }
    const std::vector<std::string> keys = lookupKeys();
    for (auto _ : state) {
        for (const std::string& key : keys) {
            benchmark::DoNotOptimize(table.find(key));
        }
    }
}

// 730 days counted from 1 January (tm_year counts from 1900). mktime folds an out-of-range tm_mday
// such as 400 into the right month and year, and fills tm_wday and tm_yday. Using noon stops a
// daylight-saving shift of an hour from moving the date to another day.
std::vector<std::tm> daysOfTwoYears() {
    std::vector<std::tm> days;
    for (int day = 1; day <= 730; ++day) {
        std::tm t{};
        t.tm_year = 124;
        t.tm_mday = day;
        t.tm_hour = 12;
        std::mktime(&t);
        days.push_back(t);
    }
    return days;
}

void WeekNumber_ours(benchmark::State& state) {
    const std::vector<std::tm> days = daysOfTwoYears();
    for (auto _ : state) {
        for (const std::tm& day : days) {
            benchmark::DoNotOptimize(weekNumber(day));
        }
    }
}

void WeekNumber_reference(benchmark::State& state) {
    const std::vector<std::tm> days = daysOfTwoYears();
    for (auto _ : state) {
        for (const std::tm& day : days) {
            char text[8];
            // %V writes the two-digit ISO 8601 week; the leading zero is dropped, so "07" becomes
            // "7".
            std::strftime(text, sizeof text, "%V", &day);
            benchmark::DoNotOptimize(std::string(text[0] == '0' ? text + 1 : text));
        }
    }
}

// 3000 values from -5 up to 24.99 in steps of 0.01, each nudged by 0.001 * (i % 7). For i = 123
// this gives 1.23 + 0.004 = 1.234. Because % keeps the sign, negative i gets a negative nudge.
std::vector<double> hourValues() {
    std::vector<double> values;
    for (int i = -500; i < 2500; ++i) {
        values.push_back(i / 100.0 + 0.001 * (i % 7));
    }
    return values;
}

void RealToText_ours(benchmark::State& state) {
    const std::vector<double> values = hourValues();
    for (auto _ : state) {
        for (double v : values) {
            benchmark::DoNotOptimize(realToText(v));
        }
    }
}

void RealToText_reference(benchmark::State& state) {
    const std::vector<double> values = hourValues();
    for (auto _ : state) {
        for (double v : values) {
            char text[64];
            // %g prints at most six significant digits and drops trailing zeros, so 1.234 becomes
            // "1.234" and -5 becomes "-5".
            std::snprintf(text, sizeof text, "%g", v);
            benchmark::DoNotOptimize(std::string(text));
        }
    }
}

} // namespace

BENCHMARK(Translate_ours)->Name("Translate/ours");
BENCHMARK(Translate_reference)->Name("Translate/reference");
BENCHMARK(WeekNumber_ours)->Name("WeekNumber/ours");
BENCHMARK(WeekNumber_reference)->Name("WeekNumber/reference");
BENCHMARK(RealToText_ours)->Name("RealToText/ours");
BENCHMARK(RealToText_reference)->Name("RealToText/reference");
