// Typesets one guide (Markdown with its pictures) as a PDF with Qt's own
// text layout.
#pragma once

#include <QHash>
#include <QImage>
#include <QString>

namespace qvx::guide {

// `pictures` by name, as the Markdown refers to them ("shot:name"). False
// with `error` set when the file could not be written.
bool writeGuidePdf(const QString &markdown, const QString &title, const QHash<QString, QImage> &pictures,
                   const QString &path, QString *error);

} // namespace qvx::guide
