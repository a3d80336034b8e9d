// The frame the six tuning dialogs share.
#include "app/Globals.h"
#include "app/TextTable.h"
#include "tuning/TuningCodes.h"
#include "tuning/ui/TuningForms.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QShowEvent>

namespace qvx {

TuningDialog::TuningDialog(const char *name, const QString &designCaption, QWidget *parent)
    : ProgramDialog(name, parent) {
    // No system menu and no close, minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(designCaption + QLatin1Char(' ') + AppTitle);
}

QPushButton *TuningDialog::makeButton(const char *name, const QString &caption) {
    auto *b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(name));
    // Neither Enter nor Escape closes a tuning dialog.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

void TuningDialog::tune() {
    // A box that still has the focus is left first, so its value is in range.
    if (auto *box = qobject_cast<TuningTextBox *>(focusWidget()); box && box->hasFocus())
        box->leave();
    PressCancel = false;
    hide();
}

void TuningDialog::cancel() {
    PressCancel = true;
    hide();
}

void TuningDialog::showEvent(QShowEvent *e) {
    ProgramDialog::showEvent(e);
    if (e->spontaneous())
        return;
    DialogShown = true;
    activate();
}

void TuningDialog::hideEvent(QHideEvent *e) {
    ProgramDialog::hideEvent(e);
    if (e->spontaneous())
        return;
    DialogShown = false;
    deactivate();
}

void TuningDialog::closeEvent(QCloseEvent *e) {
    // The window's own Close command (Alt+F4) is refused; closing from the
    // program goes through hide().
    e->ignore();
}

void TuningDialog::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        return;
    }
    ProgramDialog::keyPressEvent(e);
}

} // namespace qvx
