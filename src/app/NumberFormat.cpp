#include "app/NumberFormat.h"

#include "app/Globals.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace qvx {

namespace {

struct PatternPlaces {
    int minInteger = 1;  // "0" places before the point, at least one
    int maxDecimals = 0; // "#" and "0" places after the point
    int minDecimals = 0; // "0" places after the point
};

PatternPlaces parsePattern(const QString &pattern) {
    PatternPlaces places;
    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    const QString integerPart = point < 0 ? pattern : pattern.left(point);
    const QString decimalPart = point < 0 ? QString() : pattern.mid(point + 1);
    places.minInteger = qMax(1, int(integerPart.count(QLatin1Char('0'))));
    for (QChar c : decimalPart) {
        if (c == QLatin1Char('0') || c == QLatin1Char('#'))
            ++places.maxDecimals;
        if (c == QLatin1Char('0'))
            ++places.minDecimals;
    }
    return places;
}

// Rounds the shortest decimal text of a number and writes it by the pattern.
// `digits` is the magnitude as plain decimal text ("474.1665", "12").
QString formatDecimalText(bool negative, const std::string &digits, const QString &pattern,
                          NumberStyle style) {
    const PatternPlaces places = parsePattern(pattern);
    const std::size_t point = digits.find('.');
    std::string whole = point == std::string::npos ? digits : digits.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : digits.substr(point + 1);

    // Round half away from zero at the last place of the pattern.
    const std::size_t keep = std::size_t(places.maxDecimals);
    if (fraction.size() > keep) {
        const bool up = fraction[keep] >= '5';
        fraction.resize(keep);
        if (up) {
            std::string all = whole + fraction;
            int i = int(all.size()) - 1;
            while (i >= 0 && all[std::size_t(i)] == '9') {
                all[std::size_t(i)] = '0';
                --i;
            }
            if (i < 0)
                all.insert(all.begin(), '1');
            else
                ++all[std::size_t(i)];
            whole = all.substr(0, all.size() - keep);
            fraction = all.substr(all.size() - keep);
        }
    }
    fraction.resize(keep, '0');

    if (style == NumberStyle::Label) {
        std::size_t last = fraction.find_last_not_of('0');
        std::size_t significant = last == std::string::npos ? 0 : last + 1;
        fraction.resize(qMax(significant, std::size_t(places.minDecimals)));
    }

    const std::size_t firstDigit = whole.find_first_not_of('0');
    whole = firstDigit == std::string::npos ? std::string() : whole.substr(firstDigit);
    if (whole.size() < std::size_t(places.minInteger))
        whole.insert(0, std::size_t(places.minInteger) - whole.size(), '0');

    // A value that rounds to zero is written without its sign.
    const bool isZero = whole.find_first_not_of('0') == std::string::npos &&
                        fraction.find_first_not_of('0') == std::string::npos;

    QString text;
    if (negative && !isZero)
        text += QLatin1Char('-');
    text += QString::fromLatin1(whole.data(), qsizetype(whole.size()));
    if (!fraction.empty()) {
        text += App().DecimalSeparator.isEmpty() ? QStringLiteral(".") : App().DecimalSeparator;
        text += QString::fromLatin1(fraction.data(), qsizetype(fraction.size()));
    }
    return text;
}

// Plain decimal text ("0.00123", "474.1666") from a number in scientific
// notation as std::to_chars writes it ("1.23e-03").
std::string plainFromScientific(const std::string &scientific) {
    const std::size_t e = scientific.find('e');
    std::string mantissa = scientific.substr(0, e);
    const int exponent = e == std::string::npos ? 0 : std::stoi(scientific.substr(e + 1));
    mantissa.erase(std::remove(mantissa.begin(), mantissa.end(), '.'), mantissa.end());
    // mantissa holds d.ddd without its point: the point goes after 1 + exponent digits.
    const int pointAt = 1 + exponent;
    if (pointAt <= 0)
        return "0." + std::string(std::size_t(-pointAt), '0') + mantissa;
    if (std::size_t(pointAt) >= mantissa.size())
        return mantissa + std::string(std::size_t(pointAt) - mantissa.size(), '0');
    return mantissa.substr(0, std::size_t(pointAt)) + "." + mantissa.substr(std::size_t(pointAt));
}

} // namespace

QString FormatNumber(double value, const QString &pattern, NumberStyle style) {
    if (!std::isfinite(value))
        value = 0;
    // Fifteen significant digits: what a double holds reliably. Anything
    // beyond is noise of the binary arithmetic, so a band worked out as
    // 1.15 x 6900 / 1000 = 7.93499999... rounds as the 7.935 it stands for.
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 14);
    const std::string digits = plainFromScientific(std::string(buffer, result.ptr));
    return formatDecimalText(std::signbit(value), digits, pattern, style);
}

QString FormatNumber(float value, const QString &pattern, NumberStyle style) {
    if (!std::isfinite(value))
        value = 0;
    // The shortest text that reads back as the same single-precision value.
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
    const std::string digits = plainFromScientific(std::string(buffer, result.ptr));
    return formatDecimalText(std::signbit(value), digits, pattern, style);
}

} // namespace qvx
