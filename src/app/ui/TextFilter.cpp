#include "app/ui/TextFilter.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace qvx {

FilterValidator::FilterValidator(CharRule rule, QObject *parent)
    : QValidator(parent), m_rule(std::move(rule)) {}

QValidator::State FilterValidator::validate(QString &input, int &pos) const {
    QString kept;
    kept.reserve(input.size());
    int newPos = pos;
    for (int i = 0; i < input.size(); ++i) {
        const QChar k = m_rule(input.at(i), kept);
        if (k.isNull()) {
            if (i < pos)
                --newPos;
            continue;
        }
        kept.append(k);
    }
    input = kept;
    pos = qBound(0, newPos, int(input.size()));
    return Acceptable;
}

FilterValidator::CharRule CharacterSetRule(const QString &characters, bool upperCase) {
    return [characters, upperCase](QChar c, const QString &) {
        const QChar k = upperCase ? c.toUpper() : c;
        return characters.contains(k) ? k : QChar();
    };
}

KeyRoute RouteKey(const QKeyEvent *e) {
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return KeyRoute::NextField;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return KeyRoute::Edit;
    default:
        break;
    }
    // Pasted text goes through the box's validator like typed text.
    for (auto k : {QKeySequence::SelectAll, QKeySequence::Paste, QKeySequence::Copy, QKeySequence::Cut,
                   QKeySequence::Undo, QKeySequence::Redo})
        if (e->matches(k))
            return KeyRoute::Edit;
    const QString t = e->text();
    // Keys without a character move or select (Shift+arrows, Ctrl+arrows).
    if (t.isEmpty())
        return e->modifiers() & Qt::ControlModifier ? KeyRoute::Drop : KeyRoute::Edit;
    if (t.size() != 1 || t.at(0).unicode() < 0x20 || t.at(0).unicode() == 0x7F ||
        (e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
        return KeyRoute::Drop;
    return KeyRoute::Filter;
}

} // namespace qvx
