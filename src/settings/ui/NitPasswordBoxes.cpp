#include "settings/ui/NitPasswordBoxes.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QTimer>

namespace qvx::nitbox {

QString DigitCharacters() {
    return QStringLiteral("0123456789");
}
QString HexCharacters() {
    return QStringLiteral("0123456789ABCDEF");
}
QString PasswordCharacters() {
    return QStringLiteral(" abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890");
}
QString NetworkNameCharacters() {
    return QStringLiteral(" abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890!") +
           QChar(0x00A3) + QStringLiteral("$%&/()=?^[]@#-_\\|/*+<>;:.'");
}

CharSetValidator::CharSetValidator(QString characters, bool upperCase, QObject *parent)
    : QValidator(parent), m_characters(std::move(characters)), m_upperCase(upperCase) {}

QValidator::State CharSetValidator::validate(QString &input, int &pos) const {
    // Characters outside the set are left out rather than the whole text
    // refused: a refused text would leave a box that already holds such a
    // character (a name read from the box) without any check at all.
    QString kept;
    kept.reserve(input.size());
    int newPos = pos;
    for (int i = 0; i < input.size(); ++i) {
        const QChar c = m_upperCase ? input.at(i).toUpper() : input.at(i);
        if (m_characters.contains(c))
            kept.append(c);
        else if (i < pos)
            --newPos;
    }
    input = kept;
    pos = qBound(0, newPos, int(input.size()));
    return Acceptable;
}

namespace {

// Enter moves on, focus selects all, losing focus runs the box's hook.
class BoxBehaviour : public QObject {
public:
    BoxBehaviour(QLineEdit *box, std::weak_ptr<const bool> owner, std::function<void()> lostFocus)
        : QObject(box), m_box(box), m_owner(std::move(owner)), m_lostFocus(std::move(lostFocus)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched != m_box)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // As Tab would; the dialog's default button is not pressed.
                QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                QApplication::sendEvent(m_box, &tab);
                return true;
            }
            return false;
        }
        case QEvent::FocusIn:
            // After the click that gave the focus has placed the cursor.
            QTimer::singleShot(0, m_box, [box = m_box] {
                if (box->hasFocus())
                    box->selectAll();
            });
            return false;
        case QEvent::FocusOut:
            // Not once the dialog that owns the hook is being destroyed.
            if (m_lostFocus && !m_owner.expired())
                m_lostFocus();
            return false;
        default:
            return false;
        }
    }

private:
    QLineEdit *m_box;
    std::weak_ptr<const bool> m_owner;
    std::function<void()> m_lostFocus;
};

} // namespace

void SetupTextBox(QLineEdit *box, const QString &characters, bool upperCase, int maxLength) {
    box->setMaxLength(maxLength);
    box->setValidator(new CharSetValidator(characters, upperCase, box));
    box->installEventFilter(new BoxBehaviour(box, {}, {}));
}

void SetupTextBox(QLineEdit *box, const QString &characters, bool upperCase, int maxLength,
                  const BoxHooks &owner, std::function<void()> lostFocus) {
    box->setMaxLength(maxLength);
    box->setValidator(new CharSetValidator(characters, upperCase, box));
    box->installEventFilter(new BoxBehaviour(box, owner.m_alive, std::move(lostFocus)));
}

QColor BoxWhite() {
    return QColor(255, 255, 255);
}
QColor BoxLightGrey() {
    return QColor(224, 224, 224);
}
QColor BoxGreyText() {
    return QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
}

void PaintBox(QLineEdit *box, const QColor &background) {
    QPalette p = box->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::Base, background);
    box->setPalette(p);
}

QColor BoxColour(const QLineEdit *box) {
    return box->palette().color(QPalette::Active, QPalette::Base);
}

} // namespace qvx::nitbox
