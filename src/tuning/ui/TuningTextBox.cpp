#include "tuning/ui/TuningTextBox.h"

#include "app/Globals.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

namespace qvx {

TuningTextBox::TuningTextBox(BoxKind kind, int maxLength, QWidget *parent)
    : QLineEdit(parent), m_kind(kind), m_maxLength(maxLength) {
    setAcceptDrops(false);
}

void TuningTextBox::focusInEvent(QFocusEvent *e) {
    QLineEdit::focusInEvent(e);
    // After a mouse click the line edit places the cursor itself: select later.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus())
            selectAll();
    });
}

void TuningTextBox::focusOutEvent(QFocusEvent *e) {
    QLineEdit::focusOutEvent(e);
    // Another window or a popup taking the focus does not leave the box.
    if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason)
        emit left();
}

void TuningTextBox::typeChar(QChar ch) {
    const QChar k = FilterBoxKey(m_kind, ch, text(), DecimalSeparator);
    if (k.isNull())
        return;
    if (k == QChar(8))
        backspace();
    else if (text().size() - selectedText().size() < m_maxLength)
        insert(QString(k));
}

void TuningTextBox::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    if (e->key() == Qt::Key_Backspace) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    const QString t = e->text();
    if (t.isEmpty()) {
        // Keys without a character (arrows, Home, Delete, Tab) keep their meaning.
        if (e->key() == Qt::Key_Escape)
            return;
        QLineEdit::keyPressEvent(e);
        return;
    }
    // Control characters (copy, paste, undo, Escape) are refused with the rest.
    if (t.size() == 1 && !t.at(0).isNull())
        typeChar(t.at(0));
}

void TuningTextBox::contextMenuEvent(QContextMenuEvent *e) {
    e->accept();
}

} // namespace qvx
