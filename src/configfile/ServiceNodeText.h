// Reads a routed service's LCN, decrypt flag, name and parental age back
// from the text of its output tree node, by the markers of the current
// language.
#pragma once

#include <QString>

namespace qvx::configfile {

struct ServiceNodeFields {
    qint32 Lcn = 0;
    bool Decrypt = false;
    QString Name; // "N.D." when the text has no "] "
    qint32 Age = 0;
    bool Valid = true; // false when an LCN or age field is not a number
};

// `language` is the language code whose markers are looked for; `camKind`
// "FREE" never reports decryption.
ServiceNodeFields ParseServiceNodeText(const QString &text, const QString &camKind, const QString &language);

// The service id part of an output node key ("S0301" or "S0301P4" -> "301").
QString ServiceIdOfKey(const QString &key, bool hotel);

} // namespace qvx::configfile
