// Number patterns such as "###0.##0" for the values shown in the main window's
// labels and the service-tree root texts. The point is always written as the
// locale's DecimalSeparator; there is never a group separator.
#pragma once

#include <QString>

#include <concepts>

namespace qvx {

enum class NumberStyle {
    // The window's labels: a whole number shows one decimal ("474.0"), any
    // other its kept significant decimals only ("177.5", "474.25", "474.167").
    Label,
    // The service-tree root texts: every decimal place of the pattern
    // ("474.000").
    Fixed,
};

// Formats a number with a pattern of "#" and "0" digit places around one ".":
// the number is rounded (halves away from zero) to as many decimals as the
// pattern has places after its point; at least one integer digit is written.
// In Label style the decimals are cut back to the significant ones, but never
// below the number of "0" places after the point. A value that is not finite
// is written as 0. A double is rounded from its first fifteen significant
// digits, so arithmetic noise (7.934999... for 7.935) does not decide a half.
QString FormatNumber(double value, const QString &pattern, NumberStyle style = NumberStyle::Label);
// Single-precision values (the records' frequencies) are rounded from their
// own shortest decimal text, so 474.1665f counts as 474.1665 and not as the
// slightly smaller double it widens to.
QString FormatNumber(float value, const QString &pattern, NumberStyle style = NumberStyle::Label);
template <std::integral T>
QString FormatNumber(T value, const QString &pattern, NumberStyle style = NumberStyle::Label) {
    return FormatNumber(double(value), pattern, style);
}

// The patterns the program uses.
inline constexpr const char *kFrequencyPattern = "###0.##0"; // MHz
inline constexpr const char *kBitratePattern = "##0.##0";    // Mbps
inline constexpr const char *kBandPattern = "##0.#0";        // occupied band, MHz

} // namespace qvx
