// Base of the dialogs that exist for the whole run: created hidden at
// start-up, shown when needed, destroyed at exit.
#pragma once

#include <QDialog>

namespace qvx {

// Every program dialog follows one rule for Enter: no button is a default
// button, so Enter in a list, a grid, a combo box or a text box never
// confirms the dialog; a focused push button is pressed by Enter as by
// Space. Text boxes that move on with Enter do so before the rule is met.
// A dialog with an owner opens centred on it.
class ProgramDialog : public QDialog {
    Q_OBJECT
public:
    ProgramDialog(const char *name, QWidget *parent = nullptr) : QDialog(parent) {
        setObjectName(QLatin1String(name));
        setModal(true);
    }

protected:
    bool event(QEvent *e) override;

private:
    // Each opening (not a restore from the task bar) centres the dialog on
    // its owner window, once the texts set while showing have sized it.
    void centreOnOwner();
};

} // namespace qvx
