// The input and output tuning dialogs.
#pragma once

#include "app/ui/FormStub.h"

namespace qvx {

class TuningDialog : public ProgramDialog {
    Q_OBJECT
public:
    using ProgramDialog::ProgramDialog;
    qint16 ChannelSelect = 0;
    bool PressCancel = true;
};

class frmSintoniaSAT : public TuningDialog {
    Q_OBJECT
public:
    explicit frmSintoniaSAT(QWidget *parent = nullptr) : TuningDialog("frmSintoniaSAT", parent) {}
};
class frmSintoniaDTT : public TuningDialog {
    Q_OBJECT
public:
    explicit frmSintoniaDTT(QWidget *parent = nullptr) : TuningDialog("frmSintoniaDTT", parent) {}
};
class frmSintoniaTV : public TuningDialog {
    Q_OBJECT
public:
    explicit frmSintoniaTV(QWidget *parent = nullptr) : TuningDialog("frmSintoniaTV", parent) {}
};
class frmSintoniaCable : public TuningDialog {
    Q_OBJECT
public:
    explicit frmSintoniaCable(QWidget *parent = nullptr) : TuningDialog("frmSintoniaCable", parent) {}
};
class frmSintoniaETHout : public TuningDialog {
    Q_OBJECT
public:
    explicit frmSintoniaETHout(QWidget *parent = nullptr) : TuningDialog("frmSintoniaETHout", parent) {}
};
class frmSintoniaSATout : public TuningDialog {
    Q_OBJECT
public:
    explicit frmSintoniaSATout(QWidget *parent = nullptr) : TuningDialog("frmSintoniaSATout", parent) {}
};

} // namespace qvx
