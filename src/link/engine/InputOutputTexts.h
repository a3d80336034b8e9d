// Texts, scales and firmware gates of the box's input and output values:
// the input- and output-only value tables, the number texts of the panels,
// the occupied band, the root text of an input's service tree and the bar
// scales. The main window and the working-mode dialog show them alike.
#pragma once

#include "link/engine/DeviceRecords.h"

#include <QString>
#include <array>
#include <optional>

namespace qvx {

// Text numbers of the LNB power texts.
inline constexpr int kTextHorizontal18V = 63;
inline constexpr int kTextVertical13V = 64;
inline constexpr int kTextNoLnbPower = 65;

// Firmware and hardware numbers at which features appear. A version meets a
// threshold when its number is at or above it; the DiSEqC port needs a
// firmware above kFirmwareDiseqc.
inline constexpr float kFirmwareT2 = 6.0f;
inline constexpr float kFirmwareDiseqc = 6.15f;
inline constexpr float kFirmwareTableMode = 6.2f;
inline constexpr float kFirmwareParental = 7.0f;
inline constexpr float kFirmwareWorkingMode = 7.1f;
inline constexpr float kFirmwareNitGenerator = 7.2f;
inline constexpr float kHardwareWideScale = 3.0f;

// Input-only value tables.
QString LnbPowerText(int code);
// No text for a code outside 0..2: the label keeps what it shows.
std::optional<QString> OscillatorText(int code);
// The DiSEqC port of the tone/DiSEqC byte (bits 4 to 6): "A" to "D", else "OFF".
QString DiseqcPortText(quint8 toneDiseqc);
// A single-precision number in its shortest form (up to seven significant
// digits, no trailing zeros, the locale's decimal separator).
QString GeneralNumberText(float value);

// Output-only value tables; the roll-off texts carry the locale's separator.
QString CableConstellationText(int code);
QString CableRollOffText(int code);
QString SatelliteRollOffText(int code);
QString DvbSCodeRateText(int code); // codes 0 to 4 of the code rates only
QString OutputModeText(int code);
// The roll-off factors behind the codes, as single-precision numbers.
std::optional<float> CableRollOff(int code);
std::optional<float> SatelliteRollOff(int code);

// Number texts of the panels.
QString FrequencyText(float megahertz, const QString &channelName); // "[CH21] 474.0 MHz"
QString BitrateText(qint32 bitsPerSecond);                          // "38.125 Mbps"
QString SymbolRateText(qint32 kiloSymbols);                         // "27500 Ksym/s"
// (roll-off + 1) x symbol rate / 1000 in MHz, "37.12 MHz"; the "None" text
// when the roll-off code has no factor.
QString OccupiedBandText(std::optional<float> rollOff, qint32 kiloSymbols);
QString MacText(const std::array<qint16, 6> &mac);         // "00:1A:2B:3C:4D:5E"
QString AddressText(const std::array<qint16, 4> &address); // "192.168.1.10"

// The text of an input service tree's root node by input kind.
QString InputRootText(InputClass kind, const InputTuner &input, float firmware);

// Scale of a level or quality bar.
struct BarScale {
    double max;
    double min;
    double sectionEnd1;
    double sectionEnd2;
    bool operator==(const BarScale &) const = default;
};
struct InputBarScales {
    BarScale level;
    BarScale quality;
};
// Satellite and terrestrial inputs only; the satellite scales follow the
// hardware version.
InputBarScales BarScalesFor(InputClass kind, float hardware);

} // namespace qvx
