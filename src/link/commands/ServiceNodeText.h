// Reads a routed service's name, LCN, decrypt mark and parental age back out
// of the output tree node text the list parser builds, and its service id out
// of the node key. The markers are the texts of the given language.
#pragma once

#include "link/commands/ServiceTexts.h"

#include <QString>

namespace qvx {

// Where a service's name ends in its node text.
enum class ServiceNameEnd {
    NextDash,        // after "] " up to the next " - " (or the end); "N.D." when there is no "] "
    LcnMarkerOrDash, // after "]" up to the LCN marker, else up to the first " -"; trimmed
    LcnMarkerOrEnd,  // after "]" up to the LCN marker, else to the end; trimmed
};

// How a caller reads the node texts.
struct ServiceNodeReading {
    QString Language; // the language code whose markers are looked for
    ServiceNameEnd NameEnd = ServiceNameEnd::NextDash;
    bool FreeCam = false;     // a "FREE" CAM never decrypts
    bool CheckRanges = false; // an LCN outside 0..kMaxLcn or an age outside the parental range is absent
};

struct ServiceNodeFields {
    QString Name;
    bool HasLcn = false; // the LCN marker with a number in its brackets
    qint32 Lcn = 0;      // 0 when absent
    bool Decrypt = false;
    bool HasAge = false; // the parental marker with a number in its brackets
    qint32 Age = 0;      // 0 when absent
    bool Valid = true;   // false when the LCN or age brackets hold something other than a number
};

// The readings of the configuration files and report (names up to the next
// " - ", no decryption with a "FREE" CAM, numbers as they stand) and of the
// service dialogs (names up to the LCN marker, numbers outside the dialogs'
// ranges absent); both use the markers of the current language.
ServiceNodeReading FileNodeReading();
ServiceNodeReading DialogNodeReading(bool remultiplexer);

// The markers are " - " + text OnChannel + " [" n "]" after the "[id]" of the
// service, text Decrypt anywhere and text Parental + " [" age "]"; all are
// looked for ignoring case. A text without "]" is read from its start.
ServiceNodeFields ParseServiceNodeText(const QString &text, const ServiceNodeReading &reading);

// The service id of an output node key ("S0301" or, with `hotel`, "S0301P4" -> "301").
QString ServiceIdOfKey(const QString &key, bool hotel);

// The service id of a key of input `input`: "S" & the input digit go (exact
// case); a key of another input comes back whole.
QString ServiceIdOfInputKey(const QString &key, int input);

} // namespace qvx
