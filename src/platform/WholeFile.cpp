#include "platform/WholeFile.h"

#include <QSaveFile>

namespace qvx::platform {

bool WriteWholeFile(const QString &path, const QByteArray &bytes, QString *error) {
    QSaveFile file(path);
    // Unbuffered, so that a short write (disk full, size limit) shows here
    // and not in a buffered flush whose failure the commit does not report.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace qvx::platform
