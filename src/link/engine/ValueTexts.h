// Texts for the tuner and modulator parameter codes that the windows' input
// and output panels show. Codes outside a table show the current language's
// "None" text; only that fallback and the switch texts are translated.
#pragma once

#include "app/TextTable.h"

#include <QString>
#include <array>
#include <cstddef>

namespace qvx {

// Text numbers used by the value texts.
inline constexpr int kTextNone = 89;     // fallback for a code outside a table
inline constexpr int kTextEnabled = 61;  // a switch that is on
inline constexpr int kTextDisabled = 77; // a switch that is off

// Looks a code up in a fixed table; anything outside it, negatives included,
// gives the current language's "None".
template <std::size_t N> QString CodeTableText(const std::array<const char *, N> &table, int code) {
    if (code < 0 || code >= int(N))
        return Txt(kTextNone);
    return QString::fromLatin1(table[std::size_t(code)]);
}

// Channel bandwidth: 0 "8 MHz", 1 "7 MHz", 2 "6 MHz", 3 "5 MHz".
QString BandwidthText(int code);
// Code rate (FEC): 0 "1/2" ... 4 "7/8", then 5 "3/5", 6 "4/5", 7 "1/3", 8 "2/5".
QString CodeRateText(int code);
// Terrestrial constellation: 0 "QPSK", 1 "16QAM", 2 "64QAM", 3 "256QAM".
QString ConstellationText(int code);
// FFT mode: 0 "2K", 1 "8K", 2 "4K", 3 "1K", 4 "16K", 5 "32K".
QString FftModeText(int code);
// Guard interval: 0 "1/32", 1 "1/16", 2 "1/8", 3 "1/4", 4 "1/128", 5 "19/128", 6 "19/256".
QString GuardText(int code);

// A switch: "Enabled" when non-zero, "Disabled" when zero (current language).
QString OnOffText(int flag);
// A switch with its value: "Enabled - 12" when on; "Disabled" alone when off.
QString OnOffText(int flag, int value);

} // namespace qvx
