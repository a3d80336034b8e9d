// What the filtered text boxes share: a validator that holds a line edit to
// its key filter whatever way text enters it (typing, paste by keys, middle
// click or menu, drag, input method), and the key rule that lets editing
// keys through while the box's filter decides on characters.
#pragma once

#include <QLineEdit>
#include <QValidator>
#include <functional>

class QKeyEvent;

namespace qvx {

class FilterValidator : public QValidator {
    Q_OBJECT
public:
    // The character kept for `c` when `kept` was kept before it (upper-cased
    // or otherwise mapped), or a null QChar to leave `c` out.
    using CharRule = std::function<QChar(QChar c, const QString &kept)>;
    explicit FilterValidator(CharRule rule, QObject *parent = nullptr);
    // Leaves out every refused character and moves `pos` with the text.
    State validate(QString &input, int &pos) const override;

private:
    CharRule m_rule;
};

// A rule that keeps the characters of `characters`, upper-cased first when
// `upperCase` is set.
FilterValidator::CharRule CharacterSetRule(const QString &characters, bool upperCase);

// How a filtered box treats a key press before its own character filter:
enum class KeyRoute {
    Edit,      // an editing, moving or clipboard key (Backspace, Delete, Tab, arrows, select all, copy,
               // paste, undo): the line edit's own handling, pasted text held by the validator
    Filter,    // a printable character: the box's filter decides
    Drop,      // another control character or shortcut (Escape, Ctrl+letter): nothing
    NextField, // Enter: the focus moves on as with Tab
};
KeyRoute RouteKey(const QKeyEvent *e);

} // namespace qvx
