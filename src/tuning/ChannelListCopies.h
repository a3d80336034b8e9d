// The user's copies of the shipped channel lists in the config folder. A copy
// is made when the folder has none, and replaced by a newer shipped list only
// while the user has not changed it: the config folder keeps the SHA-256 of
// each copy as it was shipped (channel-lists.sha256, in sha256sum's format).
#pragma once

#include <QString>
#include <QStringList>

namespace qvx {

inline constexpr const char *kListChecksumFile = "channel-lists.sha256";

struct ListCopyResult {
    QStringList Copied;     // the folder had no copy
    QStringList Replaced;   // an unchanged copy of an older list was replaced
    QStringList KeptEdited; // the user changed the copy: it stays, the newer list is not taken
    QStringList Failed;     // a copy or the checksum file could not be written
};

// For each file name in `names` found in `shippedFolder`, brings the copy in
// `configFolder` up to date as described above. Files are written whole or
// not at all; nothing is asked or shown.
ListCopyResult RefreshChannelListCopies(const QString &shippedFolder, const QString &configFolder,
                                        const QStringList &names);

} // namespace qvx
