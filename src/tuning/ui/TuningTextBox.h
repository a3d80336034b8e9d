// The text box of the tuning dialogs: selects its whole text when it gets
// the focus, turns Enter into a move to the next control, lets through only
// the characters of its kind (whole number, decimal number, hexadecimal
// byte) whether typed, pasted or committed by an input method, and reports
// when it is left so the dialog can bring the value into range.
#pragma once

#include "tuning/ChannelListFile.h"

#include <QLineEdit>

#include <optional>

namespace qvx {

class TuningTextBox : public QLineEdit {
    Q_OBJECT
public:
    TuningTextBox(BoxKind kind, int maxLength, QWidget *parent = nullptr);
    BoxKind kind() const { return m_kind; }
    // Runs the leave handling as if the focus had gone elsewhere.
    void leave() { emit left(); }
    // Types one character through the key filter (what a key press does).
    void typeChar(QChar ch);
    // Types each character of `text` through the key filter (paste, input method).
    void typeText(const QString &text);
    // Shows the text of a value the box reported. While the box still shows
    // exactly that text it is untouched: the dialog gives the reported value
    // back as it came and applies its ranges only to what the user changed.
    void showReported(const QString &text);
    bool untouched() const { return m_reported && text() == *m_reported; }

signals:
    void left();

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;

private:
    BoxKind m_kind;
    int m_maxLength; // of typed text; the program may write longer texts
    std::optional<QString> m_reported;
};

} // namespace qvx
