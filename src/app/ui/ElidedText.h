// Texts that come from files, the box or the server shown in a label: as
// plain text (never rich text), on one line, cut with an ellipsis to the
// label's width with the whole text in the tooltip, and never widening the
// window that holds the label.
#pragma once

#include <QString>

class QLabel;

namespace qvx {

// Shows `text` in `label` as described above; the cut follows later
// resizes of the label.
void SetElidedText(QLabel *label, const QString &text);
// As SetElidedText, with the whole text (on one line) as the label's tooltip:
// for names from the box or from files, which the label may cut.
void SetElidedName(QLabel *label, const QString &text);
// The whole text last given to SetElidedText.
QString FullText(const QLabel *label);

} // namespace qvx
