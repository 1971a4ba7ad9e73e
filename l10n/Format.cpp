#include "l10n/Format.h"

#include "l10n/FieldType.h"
#include "l10n/Translations.h"
#include "l10n/Utf8.h"
#include "platform/LocalTime.h"

#include <charconv>
#include <climits>
#include <cstdlib>
#include <string_view>

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

long long floorDiv(long long a, long long b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

long long floorMod(long long a, long long b) {
    return a - floorDiv(a, b) * b;
}

// Days since 1970-01-01 of a proleptic Gregorian date (month 1-12, day 1-31).
long long daysFromCivil(long long year, int month, int day) {
    year -= month <= 2;
    const long long era = floorDiv(year, 400);
    const long long yearOfEra = year - era * 400;
    const long long dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// The calendar year of a day counted from 1970-01-01.
long long yearFromDays(long long days) {
    days += 719468;
    const long long era = floorDiv(days, 146097);
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long shiftedMonth = (5 * dayOfYear + 2) / 153; // 0 = March
    return yearOfEra + era * 400 + (shiftedMonth >= 10);
}

// Writes "%g" output in exponent form ("-1.23457e+06", "5.5e-17") in fixed notation with
// the same digits ("-1234570", "0.000000000000000055").
std::string fixedFromExponent(std::string_view text) {
    std::string sign;
    if (!text.empty() && text.front() == '-') {
        sign = "-";
        text.remove_prefix(1);
    }
    const size_t e = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e)) {
        if (isDigit(c)) {
            digits += c;
        }
    }
    const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
    if (exponent < 0) {
        return sign + "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    }
    const size_t integerDigits = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= integerDigits) {
        return sign + digits + std::string(integerDigits - digits.size(), '0');
    }
    return sign + digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
}

} // namespace

std::string intToText(long long value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string realToText(double value) {
    // to_chars writes as printf does in the "C" locale, so a locale set by the toolkit
    // cannot turn the decimal point into a comma.
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return std::string(buffer, result.ptr);
}

std::string hoursToText(double hours) {
    std::string text = realToText(hours);
    // Far from zero or very close to it "%g" switches to exponent form, which would read as
    // nonsense once cut to two decimals ("1.23457e+06" as 1.23 hours); write it out instead.
    if (text.find('e') != std::string::npos) {
        text = fixedFromExponent(text);
    }
    const size_t point = text.find('.');
    if (point == std::string::npos) {
        return text + ".00";
    }
    const size_t decimals = text.size() - point - 1;
    if (decimals > 2) {
        text.resize(point + 3);
    } else {
        text.append(2 - decimals, '0');
    }
    return text;
}

double parseHours(const std::string& text) {
    // Separators become "."; after the first one at most two characters count.
    std::string scanned;
    bool hoursAndMinutes = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == ',') {
            c = '.';
        } else if (c == ':') {
            c = '.';
            hoursAndMinutes = true;
        }
        scanned += c;
        if (c == '.') {
            scanned.append(text, i + 1, 2);
            break;
        }
    }

    std::string kept;
    for (char c : scanned) {
        if (isDigit(c) || c == '.' || c == '-') {
            kept += c;
        }
    }

    if (hoursAndMinutes) {
        // The minutes are the last two characters. When fewer than two follow the separator
        // ("1:5", "1:") the minutes are what does follow, so "1:5" is 1 hour 5 minutes.
        const size_t afterPoint = kept.size() - kept.find('.') - 1;
        const size_t minuteChars = afterPoint < 2 ? afterPoint : 2;
        const size_t minutesAt = kept.size() - minuteChars;
        const long minutes = std::strtol(kept.substr(minutesAt).c_str(), nullptr, 10);
        long hundredths = minutes * 100 / 60;
        hundredths = hundredths < 0 ? 0 : (hundredths > 99 ? 99 : hundredths);
        kept.resize(minutesAt);
        kept += static_cast<char>('0' + hundredths / 10);
        kept += static_cast<char>('0' + hundredths % 10);
    }

    // The longest valid prefix counts, as with strtod, but always with "." as the point.
    double value = 0;
    const auto result = std::from_chars(kept.data(), kept.data() + kept.size(), value);
    if (result.ec != std::errc()) {
        return 0;
    }
    return value;
}

std::string normaliseFieldValue(const std::string& typeSpec, const std::string& text) {
    const FieldType type = parseFieldType(typeSpec);
    if (!type.hasLength) {
        return text;
    }
    const bool isInt = type.base == "int";
    const bool isFloat = type.base == "float";
    if (!isInt && !isFloat) {
        // Cut by characters, so a UTF-8 character is never split.
        return text.substr(0, utf8PrefixBytes(text, static_cast<size_t>(type.length)));
    }

    const bool keepPoint = isFloat && type.hasDecimals;
    std::string kept;
    bool pointKept = false;
    for (char c : text) {
        if (isDigit(c)) {
            kept += c;
        } else if (c == '.' && keepPoint && !pointKept) {
            kept += c;
            pointKept = true;
        }
    }

    if (isFloat) {
        const size_t point = kept.find('.');
        if (!type.hasDecimals || point == std::string::npos) {
            return kept;
        }
        const std::string whole = kept.substr(0, point);
        const std::string fraction = kept.substr(point + 1);
        return whole.substr(0, static_cast<size_t>(type.length)) + "." +
               fraction.substr(0, static_cast<size_t>(type.decimals));
    }
    return kept.substr(0, static_cast<size_t>(type.length));
}

bool fieldInputLength(const std::string& typeSpec, int& length) {
    const FieldType type = parseFieldType(typeSpec);
    if (!type.hasLength || type.strayComma) {
        return false;
    }
    length = type.hasDecimals ? type.length + type.decimals + 1 : type.length;
    return true;
}

std::string weekdayName(const Translations& texts, int weekday) {
    if (weekday < 0 || weekday > 6) {
        return std::string();
    }
    return texts.translate("weekday_" + intToText(weekday == 0 ? 7 : weekday));
}

std::string monthName(const Translations& texts, int month) {
    if (month < 0 || month > 11) {
        return std::string();
    }
    return texts.translate("month_" + intToText(month + 1));
}

std::string dateFieldText(int value, bool pad) {
    if (value < 1) {
        return pad ? "00" : "0";
    }
    if (value > 99) {
        return intToText(static_cast<long long>(value) + 1900);
    }
    if (pad && value < 10) {
        return "0" + intToText(value);
    }
    return intToText(value);
}

std::string formatDate(const std::tm& date, const std::string& separator) {
    const int month = date.tm_mon < INT_MAX ? date.tm_mon + 1 : INT_MAX;
    return dateFieldText(date.tm_year, true) + separator + dateFieldText(month, true) + separator +
           dateFieldText(date.tm_mday, true);
}

std::string formatDayText(const Translations& texts, const std::tm& date) {
    return weekdayName(texts, date.tm_wday) + " " + intToText(date.tm_mday) + " " +
           monthName(texts, date.tm_mon);
}

std::string weekStartSeconds(std::int64_t time) {
    std::tm local{};
    const std::time_t asTime = static_cast<std::time_t>(time);
    if (static_cast<std::int64_t>(asTime) != time || !localCalendarTime(asTime, local)) {
        return intToText(time); // beyond the calendar: no weekday to go back from
    }
    // Whole days of 86400 seconds, so a daylight-saving change in between shifts the hour.
    std::int64_t start = time;
    if (local.tm_wday == 0) {
        start -= 6 * 86400;
    } else if (local.tm_wday > 1) {
        start -= static_cast<std::int64_t>(local.tm_wday - 1) * 86400;
    }
    return intToText(start);
}

std::string weekNumber(const std::tm& date) {
    // Only the year, month and day count, so a date filled in by hand needs no mktime; a
    // month or day out of range rolls over as mktime would roll it.
    const long long monthCount = date.tm_mon;
    const long long year = 1900LL + date.tm_year + floorDiv(monthCount, 12);
    const int month = static_cast<int>(floorMod(monthCount, 12)) + 1;
    const long long days = daysFromCivil(year, month, 1) + date.tm_mday - 1;

    // Week 1 is the week of the year's first Thursday: a week belongs to the year of its
    // Thursday and is numbered from that year's first Thursday.
    const long long isoWeekday = floorMod(days + 3, 7) + 1; // 1 Monday ... 7 Sunday
    const long long thursday = days - isoWeekday + 4;
    const long long isoYear = yearFromDays(thursday);
    const long long week = (thursday - daysFromCivil(isoYear, 1, 1)) / 7 + 1;
    return intToText(week);
}

bool isLeapYear(int year) {
    return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
}

std::string toLowerText(const std::string& text) {
    std::string lowered = text;
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lowered;
}

std::string elideByEstimate(const std::string& text, int width) {
    // Characters, not bytes: a multi-byte UTF-8 character is one character wide.
    const long long length = static_cast<long long>(utf8Length(text));
    long long over = (7 * length - width) / 7;
    if (over <= 0) {
        return text;
    }
    if (over <= 3) {
        over += 3; // room for the dots
    }
    if (length - over <= 0) {
        return text;
    }
    return text.substr(0, utf8PrefixBytes(text, static_cast<size_t>(length - over))) + "...";
}

std::tm localDate(std::int64_t seconds) {
    std::tm local{};
    const std::time_t time = static_cast<std::time_t>(seconds);
    if (static_cast<std::int64_t>(time) != seconds || !localCalendarTime(time, local)) {
        return std::tm{};
    }
    return local;
}
