// The free-channel count of one output of a hotel-mode box: how many hotel
// positions the output offers. The caller stores the count and raises
// SETFREECHANNEL.
#pragma once

#include "app/ui/ProgramDialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace qvx {

class FreeChannelDialog : public ProgramDialog {
    Q_OBJECT
public:
    explicit FreeChannelDialog(QWidget *parent = nullptr);

    quint8 FreeChannel = 0;
    bool PressCancel = false;
    bool PressExit = false;

    QGroupBox *frameFreeChannel = nullptr;
    QLabel *lblFreeChannel = nullptr;
    QComboBox *cmbFreeChannel = nullptr;
    QPushButton *cmdApply = nullptr;
    QPushButton *cmdReset = nullptr;
    QPushButton *cmdExit = nullptr;

    // The largest count for the box's mode (16 REMULTIPLEXER, 8 otherwise).
    static int MaxCount();

    // Rebuilds the list for the mode and selects FreeChannel (every showing
    // runs it).
    void Activate();
    void Apply();
    void Exit();
    void Reset();
    void ApplyFreeChannelTexts();

protected:
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;
    void closeEvent(QCloseEvent *) override;
    void reject() override {}
};

} // namespace qvx
