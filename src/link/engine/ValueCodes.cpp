/*
 * Turns the codes of the device records into display texts and MHz values. A code is the position
 * of its row, and CodeText and CodeCount both take their rows from the same function, so a row
 * added there reaches both. The "any other" texts are not rows: CodeText adds them after the
 * look-up has failed.
 */
#include "link/engine/ValueCodes.h"

#include <initializer_list>
#include <vector>

namespace qvx::codes {

namespace {

// The lists are static, so the returned reference stays valid after the call. Their order is the
// code, not the size: in the FFT list 2 is "4K" and 3 is "1K". Moving a row changes the meaning of
// stored codes.
const std::vector<const char *> &rows(Table t) {
    static const std::vector<const char *> lnb = {"13V Vertical", "18V Horizontal"};
    static const std::vector<const char *> osc = {"9750", "10600", "5150"};
    static const std::vector<const char *> band = {"8 MHz", "7 MHz", "6 MHz", "5 MHz"};
    static const std::vector<const char *> rate = {"1/2", "2/3", "3/4", "5/6", "7/8",
                                                   "3/5", "4/5", "1/3", "2/5"};
    static const std::vector<const char *> dtt = {"QPSK", "16QAM", "64QAM", "256QAM"};
    static const std::vector<const char *> dvbc = {"16QAM", "32QAM", "64QAM", "128QAM", "256QAM"};
    static const std::vector<const char *> fft = {"2K", "8K", "4K", "1K", "16K", "32K"};
    static const std::vector<const char *> guard = {"1/32",  "1/16",   "1/8",   "1/4",
                                                    "1/128", "19/128", "19/256"};
    static const std::vector<const char *> rollC = {"0.12", "0.15", "0.18"};
    static const std::vector<const char *> rollS = {"0.20", "0.25", "0.35"};
    static const std::vector<const char *> mode = {"RTP"};
    switch (t) {
    case Table::LnbPower:
        return lnb;
    case Table::Oscillator:
        return osc;
    case Table::Band:
        return band;
    case Table::CodeRate:
        return rate;
    case Table::ConstellationDtt:
        return dtt;
    case Table::ConstellationDvbC:
        return dvbc;
    case Table::FftMode:
        return fft;
    case Table::Guard:
        return guard;
    case Table::RollOffDvbC:
        return rollC;
    case Table::RollOffDvbS:
        return rollS;
    case Table::OutputMode:
        return mode;
    }
    // Reached only by a value outside the enum; a reference must still be returned.
    return mode;
}

} // namespace

int oscillatorMHz(int code) {
    switch (code) {
    case Oscillator9750:
        return 9750;
    case Oscillator10600:
        return 10600;
    case Oscillator5150:
        return 5150;
    default:
        return 0;
    }
}

int bandMHz(int code) {
    // Code 0 gives 8 and code 3 gives 5; without the range check code 4 would give 4 instead of 0.
    return code >= 0 && code <= 3 ? 8 - code : 0;
}

QString CodeText(Table table, int code) {
    const auto &r = rows(table);
    // The lower bound matters too: a negative code cast to size_t would index far past the end.
    if (code >= 0 && code < int(r.size()))
        return QString::fromLatin1(r[size_t(code)]);
    if (table == Table::LnbPower)
        return QStringLiteral("OFF");
    if (table == Table::OutputMode)
        return QStringLiteral("UDP");
    return QString();
}

int CodeCount(Table table) {
    return int(rows(table).size());
}

} // namespace qvx::codes
