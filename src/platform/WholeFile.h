// Writes a file whole or not at all: a temporary file beside it, renamed over
// the old one only when every byte went out.
#pragma once

#include <QByteArray>
#include <QString>

namespace qvx::platform {

bool WriteWholeFile(const QString &path, const QByteArray &bytes, QString *error);

} // namespace qvx::platform
