#include "tuning/ChannelListCopies.h"

#include "platform/WholeFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

namespace qvx {

namespace {

// The lists shipped before the checksum file was kept: a copy identical to
// one of them was never changed by the user.
const char *const kEarlierShipped[] = {
    "4e1d892b053019517b1fd45ad1c69b665783ba3cc6771a7b375226cdc348081a", // transponder.ini
    "409ee75df000956b05840e5f3de7de5408eedf93a89c1ef252be8a464c9538c9", // terrestrial.ini
};

QByteArray sha256(const QByteArray &bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// The shipped lists are some ten kilobytes; a copy many times that size is
// no list (a link to a device, say) and is left alone like an unreadable one.
constexpr qint64 kMaxListBytes = qint64(16) << 20;
constexpr qint64 kMaxChecksumBytes = 64 << 10;

bool readAll(const QString &path, QByteArray *out, qint64 maxBytes = kMaxListBytes) {
    return platform::ReadWholeFile(path, maxBytes, out);
}

// "<hex>  <name>" lines; anything else in the file is ignored.
QMap<QString, QByteArray> readChecksums(const QString &path) {
    QMap<QString, QByteArray> sums;
    QByteArray text;
    if (!readAll(path, &text, kMaxChecksumBytes))
        return sums;
    for (const QByteArray &line : text.split('\n')) {
        const int gap = line.indexOf("  ");
        if (gap == 64)
            sums.insert(QString::fromUtf8(line.mid(gap + 2)).trimmed(), line.left(gap).toLower());
    }
    return sums;
}

QByteArray checksumText(const QMap<QString, QByteArray> &sums) {
    QByteArray text;
    for (auto it = sums.cbegin(); it != sums.cend(); ++it)
        text += it.value() + "  " + it.key().toUtf8() + '\n';
    return text;
}

bool earlierShipped(const QByteArray &sum) {
    for (const char *known : kEarlierShipped)
        if (sum == known)
            return true;
    return false;
}

} // namespace

ListCopyResult RefreshChannelListCopies(const QString &shippedFolder, const QString &configFolder,
                                        const QStringList &names) {
    ListCopyResult result;
    const QDir shippedDir(shippedFolder), configDir(configFolder);
    const QString sumsPath = configDir.filePath(QLatin1String(kListChecksumFile));
    QMap<QString, QByteArray> sums = readChecksums(sumsPath);
    const QMap<QString, QByteArray> before = sums;
    for (const QString &name : names) {
        QByteArray shipped;
        if (!readAll(shippedDir.filePath(name), &shipped))
            continue;
        const QByteArray shippedSum = sha256(shipped);
        const QString copyPath = configDir.filePath(name);
        QByteArray copy;
        // A link that leads nowhere counts as a copy: it is not replaced.
        const bool haveCopy = QFile::exists(copyPath) || QFileInfo(copyPath).isSymLink();
        if (haveCopy && !readAll(copyPath, &copy))
            continue; // an unreadable copy is the user's business; leave it
        const QByteArray copySum = haveCopy ? sha256(copy) : QByteArray();
        if (haveCopy && copySum == shippedSum) {
            sums.insert(name, shippedSum);
            continue;
        }
        // The copy as last shipped: recorded, or one of the lists shipped
        // before the record was kept.
        const bool unchanged =
            haveCopy && (sums.contains(name) ? sums.value(name) == copySum : earlierShipped(copySum));
        if (haveCopy && !unchanged) {
            result.KeptEdited << name;
            continue;
        }
        if (!platform::WriteWholeFile(copyPath, shipped, static_cast<QString *>(nullptr))) {
            result.Failed << name;
            continue;
        }
        sums.insert(name, shippedSum);
        (haveCopy ? result.Replaced : result.Copied) << name;
    }
    if (sums != before &&
        !platform::WriteWholeFile(sumsPath, checksumText(sums), static_cast<QString *>(nullptr)))
        result.Failed << QLatin1String(kListChecksumFile);
    return result;
}

} // namespace qvx
