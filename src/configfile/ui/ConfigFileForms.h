// The configuration apply dialog and the configuration information view.
#pragma once

#include "app/ui/FormStub.h"

namespace qvx {

class frmInfoConfig : public ProgramDialog {
    Q_OBJECT
public:
    explicit frmInfoConfig(QWidget *parent = nullptr) : ProgramDialog("frmInfoConfig", parent) {}
};

class frmConfig : public ProgramDialog {
    Q_OBJECT
public:
    explicit frmConfig(QWidget *parent = nullptr) : ProgramDialog("frmConfig", parent) {}
    qint16 ChannelSelect = 0;
};

} // namespace qvx
