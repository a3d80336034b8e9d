// Behaviour shared by the text boxes of the NIT and password dialogs: a
// character set that typed and pasted text must keep to (optionally
// upper-cased first), Enter moving on like Tab, the whole text selected on
// focus, a hook when the box loses focus, and the white / grey backgrounds.
#pragma once

#include <QColor>
#include <QLineEdit>
#include <QString>
#include <QValidator>
#include <functional>
#include <memory>

namespace qvx::nitbox {

// Character sets of the boxes.
QString DigitCharacters();
QString HexCharacters();
// Space, Latin letters and digits.
QString PasswordCharacters();
// The network name: letters, digits, space and ! £ $ % & / ( ) = ? ^ [ ] @ # - _ \ | * + < > ; : . '
QString NetworkNameCharacters();

// Keeps of a text only the characters that stand in the set, however the
// text came in; with upperCase the text is upper-cased first (so "a"
// arrives as "A").
class CharSetValidator : public QValidator {
    Q_OBJECT
public:
    CharSetValidator(QString characters, bool upperCase, QObject *parent = nullptr);
    State validate(QString &input, int &pos) const override;

private:
    QString m_characters;
    bool m_upperCase;
};

// The lost-focus hooks of one dialog's boxes. The dialog holds it as a
// member: members are destroyed before the dialog's widgets, so once the
// dialog is being torn down a box that loses the focus (it does, when its
// window goes) calls none of the dialog's functions any more.
class BoxHooks {
public:
    BoxHooks() = default;
    BoxHooks(const BoxHooks &) = delete;
    BoxHooks &operator=(const BoxHooks &) = delete;

private:
    friend void SetupTextBox(QLineEdit *, const QString &, bool, int, const BoxHooks &,
                             std::function<void()>);
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
};

// Gives `box` the shared behaviour.
void SetupTextBox(QLineEdit *box, const QString &characters, bool upperCase, int maxLength);
// The same, and `lostFocus` runs each time the box loses the keyboard focus
// while `owner` lives.
void SetupTextBox(QLineEdit *box, const QString &characters, bool upperCase, int maxLength,
                  const BoxHooks &owner, std::function<void()> lostFocus);

// Backgrounds of the boxes: editable, fixed by a preset, and bypassed.
QColor BoxWhite();
QColor BoxLightGrey();
QColor BoxGreyText();
void PaintBox(QLineEdit *box, const QColor &background);
QColor BoxColour(const QLineEdit *box);

// Twips of the dialogs' design (15 to a pixel at 96 dpi).
constexpr int Twips(int twips) {
    return twips / 15;
}

} // namespace qvx::nitbox
