/*
 * Supplies the panel texts for parameter codes and switches. The tables are indexed by code
 * through CodeTableText, while the switch texts are fetched with Txt on each call.
 */
#include "link/engine/ValueTexts.h"

#include "app/TextTable.h"

#include <array>

namespace qvx {

namespace {

constexpr std::array<const char *, 4> kBandwidths = {"8 MHz", "7 MHz", "6 MHz", "5 MHz"};
// Rows follow the code, not the size of the rate: "3/5" is code 5, after "7/8". New rates belong
// at the end.
constexpr std::array<const char *, 9> kCodeRates = {"1/2", "2/3", "3/4", "5/6", "7/8",
                                                    "3/5", "4/5", "1/3", "2/5"};
constexpr std::array<const char *, 4> kConstellations = {"QPSK", "16QAM", "64QAM", "256QAM"};
constexpr std::array<const char *, 6> kFftModes = {"2K", "8K", "4K", "1K", "16K", "32K"};
constexpr std::array<const char *, 7> kGuards = {"1/32", "1/16", "1/8", "1/4", "1/128", "19/128", "19/256"};

} // namespace

QString BandwidthText(int code) {
    return CodeTableText(kBandwidths, code);
}
QString CodeRateText(int code) {
    return CodeTableText(kCodeRates, code);
}
QString ConstellationText(int code) {
    return CodeTableText(kConstellations, code);
}
QString FftModeText(int code) {
    return CodeTableText(kFftModes, code);
}
QString GuardText(int code) {
    return CodeTableText(kGuards, code);
}

QString OnOffText(int flag) {
    return Txt(flag != 0 ? kTextEnabled : kTextDisabled);
}

// The value is ignored when the flag is 0; with flag 1 and value 12 the text ends in " - 12".
QString OnOffText(int flag, int value) {
    if (flag == 0)
        return Txt(kTextDisabled);
    return Txt(kTextEnabled) + QStringLiteral(" - ") + QString::number(value);
}

} // namespace qvx
