// Box handling the NIT dialog and the NIT generator dialog share: an id box
// settled into its range when left, and the network name checked before it
// is confirmed.
#pragma once

#include <QLineEdit>
#include <QString>

namespace qvx::nitbox {

// Fills an id box with `value`, or the name box with `name`. While the box
// still shows just that text, it stands for that value: a name shown through
// the box's filter and length limit, or an id outside the range, goes back
// as it came.
void ShowHeld(QLineEdit *box, qint32 value);
void ShowHeldName(QLineEdit *box, const QString &name);

// The id box's text settled into the NIT id range; `value` takes the settled
// number (the held value when the text is no number), or the value the box
// was filled with while it still shows it.
void SettleIdBox(QLineEdit *box, qint32 &value);

// The name box's name: the name it was filled with while it still shows it,
// else its text without leading and trailing spaces.
QString TakeName(const QLineEdit *box);

// True when the network name can be sent; otherwise tells the user (who can
// still fix it in the open dialog) and returns false.
bool AcceptNetworkName(const QString &name);

} // namespace qvx::nitbox
