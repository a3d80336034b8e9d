// The NIT generator dialog of boxes from firmware 7.2: original network id,
// transport stream id, network id, private data and network name of one
// output, with presets for known networks and the transport stream id
// derived from the box's serial. Confirmed values go into the to-send half
// of Device.NitGenerator[ChannelSelect]; the caller raises SETNIT.
#pragma once

#include "app/ui/ProgramDialog.h"
#include "settings/ui/NitPasswordBoxes.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qvx {

class NitGeneratorDialog : public ProgramDialog {
    Q_OBJECT
public:
    explicit NitGeneratorDialog(QWidget *parent = nullptr);

    qint16 ChannelSelect = 0;
    bool PressCancel = false;

    QComboBox *cmbPreset = nullptr;
    QLineEdit *txtOriginalNetworkId = nullptr;
    QLineEdit *txtTransportId = nullptr;
    QLineEdit *txtNetworkId = nullptr;
    QLineEdit *txtPrivateData = nullptr;
    QLineEdit *txtNetworkName = nullptr;
    QPushButton *cmdChange = nullptr;
    QPushButton *cmdDefault = nullptr;
    QPushButton *cmdCancel = nullptr;

    void ApplyNITgeneratorTexts();
    // Each showing: the working copy from the values the box reported.
    void Activate();
    void PresetChosen(int row);
    void ChangeClick();
    void DefaultClick();
    void CancelClick();
    // What a box does when it loses focus.
    void OriginalNetworkIdLostFocus();
    void TransportIdLostFocus();
    void NetworkIdLostFocus();
    void PrivateDataLostFocus();
    void NetworkNameLostFocus();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    nitbox::BoxHooks Hooks;
    qint32 m_originalNetworkId = 0;
    qint32 m_transportId = 0;
    qint32 m_networkId = 0;
    qint32 m_privateData = 0;
    QString m_networkName;

    void clearWorkingCopy();
    void setPresetBoxes(bool editable);
    void transportIdFromSerial();
};

} // namespace qvx
