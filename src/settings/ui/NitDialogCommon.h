// Box handling the NIT dialog and the NIT generator dialog share: an id box
// settled into its range when left, and the network name checked before it
// is confirmed.
#pragma once

#include <QLineEdit>
#include <QString>

namespace qvx::nitbox {

// The id box's text settled into the NIT id range; `value` takes the settled
// number (the held value when the text is no number).
void SettleIdBox(QLineEdit *box, qint32 &value);

// True when the network name can be sent; otherwise tells the user (who can
// still fix it in the open dialog) and returns false.
bool AcceptNetworkName(const QString &name);

} // namespace qvx::nitbox
