// Base of the dialogs that exist for the whole run: created hidden at
// start-up, shown when needed, destroyed at exit.
#pragma once

#include <QDialog>

namespace qvx {

class ProgramDialog : public QDialog {
    Q_OBJECT
public:
    ProgramDialog(const char *name, QWidget *parent = nullptr) : QDialog(parent) {
        setObjectName(QLatin1String(name));
        setModal(true);
    }
};

} // namespace qvx
