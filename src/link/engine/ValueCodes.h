// The value codes of the device records: the same code means the
// same in every block that carries it, and every builder, parser and the main
// window uses these tables. A code outside its table is stored as received;
// CodeText gives the empty text for it and the main window shows its own
// fallback.
#pragma once

#include <QString>

namespace qvx::codes {

// LnbPower: 0 vertical polarisation 13 V, 1 horizontal 18 V, 2 (any other) none.
inline constexpr quint8 LnbVertical13V = 0;
inline constexpr quint8 LnbHorizontal18V = 1;
inline constexpr quint8 LnbOff = 2;

// ToneDiseqc: bit 0 the 22 kHz tone, bits 4 to 6 the DiSEqC port (0 off,
// 1..4 ports A..D; used from firmware above 6.15).
inline constexpr quint8 ToneBit = 0x01;
inline constexpr int DiseqcShift = 4;
inline constexpr quint8 DiseqcMask = 0x70;
inline bool toneOn(quint8 toneDiseqc) {
    return (toneDiseqc & ToneBit) != 0;
}
inline int diseqcPort(quint8 toneDiseqc) {
    return (toneDiseqc & DiseqcMask) >> DiseqcShift;
}
inline quint8 makeToneDiseqc(bool tone, int port) {
    return quint8((tone ? ToneBit : 0) | ((port << DiseqcShift) & DiseqcMask));
}

// Oscillator: 0 9750 MHz, 1 10600 MHz, 2 5150 MHz.
inline constexpr quint8 Oscillator9750 = 0;
inline constexpr quint8 Oscillator10600 = 1;
inline constexpr quint8 Oscillator5150 = 2;
// The local oscillator in MHz, 0 for a code outside the table.
int oscillatorMHz(int code);

// Band: 0 8 MHz, 1 7 MHz, 2 6 MHz, 3 5 MHz.
int bandMHz(int code);

// OutputMode of DVB-ETH: 0 RTP, any other value UDP.
inline constexpr quint8 OutputModeRtp = 0;
inline constexpr quint8 OutputModeUdp = 1;

enum class Table {
    LnbPower,          // 0 "13V Vertical", 1 "18V Horizontal", other "OFF"
    Oscillator,        // "9750", "10600", "5150"
    Band,              // "8 MHz" ...
    CodeRate,          // CodeRate and Fec: "1/2" ... "2/5"
    ConstellationDtt,  // Constellation of DttInput and Mapping of DvbTOutput
    ConstellationDvbC, // Constellation of DvbCOutput
    FftMode,           // FftMode and Mode: "2K" ... "32K"
    Guard,             // "1/32" ... "19/256"
    RollOffDvbC,       // "0.12", "0.15", "0.18"
    RollOffDvbS,       // "0.20", "0.25", "0.35"
    OutputMode,        // 0 "RTP", other "UDP"
};

// The text of a code; the empty text when the code is outside the table
// (LnbPower and OutputMode have an "any other" row and never give it).
QString CodeText(Table table, int code);

// Number of rows of a table (the "any other" row not counted).
int CodeCount(Table table);

} // namespace qvx::codes
