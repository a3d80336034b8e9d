// The remote-access dialog and the COM port renumbering dialog. Both are
// placeholders in this version: they say so and close with nothing chosen.
#pragma once

#include "app/ui/FormStub.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace qvx {

class NotAvailableDialog : public ProgramDialog {
    Q_OBJECT
public:
    NotAvailableDialog(const char *name, const QString &what, QWidget *parent = nullptr) : ProgramDialog(name, parent) {
        setWindowTitle(what);
        auto *layout = new QVBoxLayout(this);
        auto *text = new QLabel(what + QStringLiteral(": not available in this version."), this);
        text->setWordWrap(true);
        layout->addWidget(text);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addWidget(buttons);
    }
};

class frmRemote : public NotAvailableDialog {
    Q_OBJECT
public:
    explicit frmRemote(QWidget *parent = nullptr)
        : NotAvailableDialog("frmRemote", QStringLiteral("Remote access"), parent) {}
};

class frmResetSerialPort : public NotAvailableDialog {
    Q_OBJECT
public:
    explicit frmResetSerialPort(QWidget *parent = nullptr)
        : NotAvailableDialog("frmResetSerialPort", QStringLiteral("Reset Serial Port"), parent) {}
    // -2 cancelled, 0 moved to NewSerialPort, -1 failed.
    qint16 Result = -2;
    qint16 NewSerialPort = 0;
};

} // namespace qvx
