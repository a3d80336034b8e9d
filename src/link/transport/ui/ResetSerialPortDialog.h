// The dialog that moves the box's USB-serial adapter to another COM number
// (comports.ini), telling the user when to unplug and plug in the box.
#pragma once

#include "app/ui/ProgramDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qvx {

class ResetSerialPortDialog : public ProgramDialog {
    Q_OBJECT
public:
    explicit ResetSerialPortDialog(QWidget *parent = nullptr);

    QLabel *lblOldPort = nullptr;
    QLabel *lblNewPort = nullptr;
    QLineEdit *txtOldPort = nullptr;
    QComboBox *cmbNewPort = nullptr;
    QPushButton *cmdResetSerialPort = nullptr;
    QPushButton *cmdCancel = nullptr;
    QLabel *lblAdapterLookedFor = nullptr;

    // -2 cancelled, 0 moved to NewSerialPort, -1 failed.
    qint16 Result = -2;
    qint16 NewSerialPort = 0;

    void ApplyCaptions();
    // What activation does: the adapter's current port, or "Unknown" and the
    // controls disabled.
    void RefreshOldPort();
    void ClickReset();
    void ClickCancel();

protected:
    void showEvent(QShowEvent *e) override;
};

} // namespace qvx
