// The values behind the NIT dialogs that need no window: the NIT generator's
// presets, the transport stream id derived from the box's serial, and how a
// number box settles its text when it loses focus.
#pragma once

#include <QString>
#include <array>
#include <optional>

namespace qvx {

struct NitPreset {
    QString Name;
    qint32 OriginalNetworkId = 0;
    qint32 NetworkId = 0;
    qint32 PrivateData = 0;
};

inline constexpr int kNitPresetCount = 7;
inline constexpr int kNitPresetDefault = 0; // "Italy", the row Default picks
inline constexpr int kNitPresetCustom = 6;  // free entry; its values are never used

// The rows in the order of the preset list.
const std::array<NitPreset, kNitPresetCount> &NitPresets();

// The network name Default proposes for an output channel (0 A, 1 B).
QString DefaultNetworkName(int channel);

// The transport stream id for an output channel from the box's serial:
// RotateWordLeft(serial mod 32767, channel), so A gets the remainder and B
// twice it. Nothing for a serial that is not a whole number of digits (the
// box has not identified itself yet), so the caller keeps what it has.
std::optional<qint32> TransportIdFromSerial(const QString &serial, int channel);

// A number box that loses focus: an empty box (or text that is not a whole
// number, such as pasted text) takes back `held`; a value outside min..max
// becomes the limit. `text` is what the box shows afterwards: the typed text
// as it was (leading zeros included) when it was in range.
struct SettledNumber {
    qint32 value = 0;
    QString text;
};
SettledNumber SettleNumberBox(const QString &typed, qint32 held, qint32 min, qint32 max);

} // namespace qvx
