#include "tuning/ui/TuningTextBox.h"

#include "app/Globals.h"
#include "app/ui/TextFilter.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

namespace qvx {

TuningTextBox::TuningTextBox(BoxKind kind, int maxLength, QWidget *parent)
    : QLineEdit(parent), m_kind(kind), m_maxLength(maxLength) {
    setAcceptDrops(false);
    // Whatever way text comes in, it keeps to the key filter.
    setValidator(new FilterValidator(
        [kind](QChar c, const QString &kept) {
            const QChar k = FilterBoxKey(kind, c, kept, App().DecimalSeparator);
            return k == QChar(8) ? QChar() : k;
        },
        this));
}

void TuningTextBox::showReported(const QString &text) {
    setText(text);
    // What the box holds after its filter and length: that is what stays untouched.
    m_reported = this->text();
}

void TuningTextBox::typeText(const QString &text) {
    for (const QChar c : text)
        typeChar(c);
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
    const QChar k = FilterBoxKey(m_kind, ch, text(), App().DecimalSeparator);
    if (k.isNull())
        return;
    if (k == QChar(8))
        backspace();
    else if (text().size() - selectedText().size() < m_maxLength)
        insert(QString(k));
}

void TuningTextBox::keyPressEvent(QKeyEvent *e) {
    // Pasted text is typed character by character, so the filter and the
    // length of typed text hold for it too.
    if (e->matches(QKeySequence::Paste)) {
        typeText(QGuiApplication::clipboard()->text());
        return;
    }
    switch (RouteKey(e)) {
    case KeyRoute::NextField:
        focusNextChild();
        return;
    case KeyRoute::Edit:
        QLineEdit::keyPressEvent(e);
        return;
    case KeyRoute::Filter:
        typeChar(e->text().at(0));
        return;
    case KeyRoute::Drop:
        return;
    }
}

void TuningTextBox::mouseReleaseEvent(QMouseEvent *e) {
    if (e->button() == Qt::MiddleButton) {
        if (QGuiApplication::clipboard()->supportsSelection())
            typeText(QGuiApplication::clipboard()->text(QClipboard::Selection));
        e->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
}

void TuningTextBox::inputMethodEvent(QInputMethodEvent *e) {
    // Only committed text counts, typed as keys would type it.
    typeText(e->commitString());
    e->accept();
}

void TuningTextBox::contextMenuEvent(QContextMenuEvent *e) {
    e->accept();
}

} // namespace qvx
