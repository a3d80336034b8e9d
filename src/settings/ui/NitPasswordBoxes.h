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

namespace qvx::nitbox {

// Character sets of the boxes.
QString DigitCharacters();
QString HexCharacters();
// Space, Latin letters and digits.
QString PasswordCharacters();
// The network name: letters, digits, space and ! £ $ % & / ( ) = ? ^ [ ] @ # - _ \ | * + < > ; : . '
QString NetworkNameCharacters();

// Accepts a text only when every character stands in the set; with
// upperCase the text is upper-cased first (so "a" arrives as "A").
class CharSetValidator : public QValidator {
    Q_OBJECT
public:
    CharSetValidator(QString characters, bool upperCase, QObject *parent = nullptr);
    State validate(QString &input, int &pos) const override;

private:
    QString m_characters;
    bool m_upperCase;
};

// Gives `box` the shared behaviour; `lostFocus` (may be empty) runs each time
// it loses the keyboard focus.
void SetupTextBox(QLineEdit *box, const QString &characters, bool upperCase, int maxLength,
                  std::function<void()> lostFocus = {});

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
