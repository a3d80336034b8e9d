// The remote-access dialog and the COM port renumbering dialog.
#pragma once

#include "app/ui/FormStub.h"

namespace qvx {

class frmRemote : public ProgramDialog {
    Q_OBJECT
public:
    explicit frmRemote(QWidget *parent = nullptr) : ProgramDialog("frmRemote", parent) {}
};

class frmResetSerialPort : public ProgramDialog {
    Q_OBJECT
public:
    explicit frmResetSerialPort(QWidget *parent = nullptr) : ProgramDialog("frmResetSerialPort", parent) {}
    qint16 Result = -2;
    qint16 NewSerialPort = 0;
};

} // namespace qvx
