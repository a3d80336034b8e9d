// The device settings dialogs: modes, CAM, NIT, per-service, LCN table, free channels, passwords.
#pragma once

#include "app/ui/FormStub.h"

namespace qvx {

class frmLogin : public ProgramDialog {
    Q_OBJECT
public:
    explicit frmLogin(QWidget *parent = nullptr) : ProgramDialog("frmLogin", parent) {}
};

class frmConfigPassword : public ProgramDialog {
    Q_OBJECT
public:
    explicit frmConfigPassword(QWidget *parent = nullptr) : ProgramDialog("frmConfigPassword", parent) {}
    QString Password;
    QString PasswordAgain;
    bool PressCancel = true;
};

class frmResetPassword : public ProgramDialog {
    Q_OBJECT
public:
    explicit frmResetPassword(QWidget *parent = nullptr) : ProgramDialog("frmResetPassword", parent) {}
};

class frmWorkingMode : public ProgramDialog {
    Q_OBJECT
public:
    explicit frmWorkingMode(QWidget *parent = nullptr) : ProgramDialog("frmWorkingMode", parent) {}
    quint8 Modulator = 0;
    quint8 Matrix = 0;
    qint16 Twin = 0;
    bool PressCancel = true;
};

class frmTableMode : public ProgramDialog {
    Q_OBJECT
public:
    explicit frmTableMode(QWidget *parent = nullptr) : ProgramDialog("frmTableMode", parent) {}
    quint8 Table = 0;
    bool PressCancel = true;
};

class frmParentalMode : public ProgramDialog {
    Q_OBJECT
public:
    explicit frmParentalMode(QWidget *parent = nullptr) : ProgramDialog("frmParentalMode", parent) {}
    quint8 Parental = 0;
    bool PressCancel = true;
};

class frmCommonInterface : public ProgramDialog {
    Q_OBJECT
public:
    explicit frmCommonInterface(QWidget *parent = nullptr) : ProgramDialog("frmCommonInterface", parent) {}
    qint16 Index = 0;
};

class frmCamConfig : public ProgramDialog {
    Q_OBJECT
public:
    explicit frmCamConfig(QWidget *parent = nullptr) : ProgramDialog("frmCamConfig", parent) {}
    quint8 Mode = 0;
    quint8 Monitor = 0;
    qint32 TimeoutTimer = 0;
    qint32 PollingTimer = 0;
    qint32 PmtToCaPmtDelay = 0;
    qint32 CaPmtToCaPmtDelay = 0;
    bool PressCancel = true;
};

class frmNIT : public ProgramDialog {
    Q_OBJECT
public:
    explicit frmNIT(QWidget *parent = nullptr) : ProgramDialog("frmNIT", parent) {}
    qint16 ChannelSelect = 0;
    bool PressCancel = true;
};

class frmNITgenerator : public ProgramDialog {
    Q_OBJECT
public:
    explicit frmNITgenerator(QWidget *parent = nullptr) : ProgramDialog("frmNITgenerator", parent) {}
    qint16 ChannelSelect = 0;
    bool PressCancel = true;
};

class frmFreeChannel : public ProgramDialog {
    Q_OBJECT
public:
    explicit frmFreeChannel(QWidget *parent = nullptr) : ProgramDialog("frmFreeChannel", parent) {}
    quint8 FreeChannel = 0;
    bool PressCancel = true;
};

class frmChannel : public ProgramDialog {
    Q_OBJECT
public:
    explicit frmChannel(QWidget *parent = nullptr) : ProgramDialog("frmChannel", parent) {}
    qint16 ChannelSelectList = 0;
    qint16 ChannelSelectService = 0;
    qint16 Channel = 0;
    quint8 Decrypt = 0;
    quint8 Parental = 0;
    QString Service;
    qint16 Mask = 0;
    bool PressCancel = true;
};

class frmChannelHotel : public ProgramDialog {
    Q_OBJECT
public:
    explicit frmChannelHotel(QWidget *parent = nullptr) : ProgramDialog("frmChannelHotel", parent) {}
    qint16 ChannelSelectList = 0;
    qint16 ChannelSelectService = 0;
    QString Position;
    quint8 Decrypt = 0;
    quint8 Parental = 0;
    QString Service;
    qint16 Mask = 0;
    bool PressCancel = true;
};

class frmListLcn : public ProgramDialog {
    Q_OBJECT
public:
    explicit frmListLcn(QWidget *parent = nullptr) : ProgramDialog("frmListLcn", parent) {}
    qint16 ChannelSelectList = 0;
    bool PressCancel = true;
};

} // namespace qvx
