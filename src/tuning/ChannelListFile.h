// Reading transponder.ini and terrestrial.ini for the tuning dialogs: the
// [List] keys and names, the lines of one satellite or region, the texts of
// their grid rows and the look-ups by frequency; plus the small number rules
// the dialogs' text boxes share (key filter, band and symbol-rate coupling).
#pragma once

#include "link/engine/DeviceRecords.h"

#include <QChar>
#include <QString>
#include <QStringList>

namespace qvx {

// The keys of section "List" in file order followed by one empty entry that
// no reader takes; no entries at all when the file or section holds no key.
ChannelList ReadListKeys(const QString &file);
// The "List" name of a key, `def` when the key is missing.
QString ReadListName(const QString &file, const QString &key, const QString &def = QString());
// Lines "1" to n of section `key` ("0" = n; a missing, negative or malformed
// count is 0), a missing or empty line held as ", , , ", then the one empty
// entry. A section without lines gives the empty entry alone.
ChannelList ReadSectionLines(const QString &file, const QString &key);
// The number of lines a list holds (every entry but the trailing empty one).
int ListLineCount(const ChannelList &list);

// The rows a new config.ini starts with: the satellite "0130" and the region
// "0146" where the lists hold them (with a name), the transponder row 51 when
// that satellite has that line (else its first line) and Europe's channel C21
// (else row 8). Without those keys the rows are the fixed 74, 51, 146 and 8.
struct ListRows {
    qint16 Satellite = 74;
    qint16 Transponder = 51;
    qint16 Region = 146;
    qint16 Channel = 8;
};
ListRows FirstStartRows(const QString &transponderFile, const QString &terrestrialFile);

// "13.0° E" for key 0130, "179.9° W" for 1801: the four digits are tenths of
// a degree counted eastwards. The point is written as `separator`.
QString OrbitText(const QString &key, const QString &separator);

// Row texts of the four grids. A key without a name shows "-" and text 89.
QStringList SatelliteRowCells(const QString &file, const QString &key, const QString &separator);
QStringList RegionRowCells(const QString &file, const QString &key);
// Frequency, polarisation and symbol rate of a mux line; all empty for the
// placeholder of a missing line.
QStringList MuxRowCells(const QString &line);
// Channel name, frequency with three decimals, band text ("6 MHz", "7 MHz",
// "8 MHz" or "N.D."); all empty for the placeholder of a missing line.
QStringList ChannelRowCells(const QString &line, const QString &separator);
// The band text of a channel line's band code.
QString BandTextOfCode(const QString &code);

// Index of the first mux line whose frequency field equals `mhz`, -1 when none.
int FindMuxLine(const ChannelList &lines, qint32 mhz);
// Index of the first channel line whose frequency equals `mhz` in single
// precision, -1 when none. Lines whose frequency is not a number are passed over.
int FindChannelLine(const ChannelList &lines, float mhz, const QString &separator);
// The name of that line, empty when none.
QString ChannelNameAt(const ChannelList &lines, float mhz, const QString &separator);

// ---- text boxes
enum class BoxKind { Whole, Decimal, Hex };
// The character a key press leaves in a box of `kind` holding `text`: the
// key upper-cased, "." turned into the separator in a decimal box, or a null
// character when the key is refused. Backspace passes; Enter is the box's own.
QChar FilterBoxKey(BoxKind kind, QChar key, const QString &text, const QString &separator);
// The text of a box as a number: the locale separator is the decimal mark;
// an empty or malformed text is 0.
double BoxNumber(const QString &text, const QString &separator);
// The same taken to the nearest whole number (halves to even), within 32 bits.
qint64 BoxWhole(const QString &text, const QString &separator);

// ---- band and symbol rate of the DVB-C and DVB-S outputs (MHz, kSym/s)
inline float BandFromSymbolRate(float symbolRate, float rollOff) {
    return symbolRate * (1.0f + rollOff) / 1000.0f;
}
inline float SymbolRateFromBand(float band, float rollOff) {
    return band * 1000.0f / (1.0f + rollOff);
}

} // namespace qvx
