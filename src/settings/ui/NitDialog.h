// The NIT dialog of boxes below firmware 7.2: network id and transport
// stream id of one output, each replaced or passed through ("Bypass"), and
// the network name above 6.12. Confirmed values go into the to-send half of
// Device.Nit[ChannelSelect]; the caller raises SETNIT.
#pragma once

#include "app/ui/ProgramDialog.h"
#include "settings/ui/NitPasswordBoxes.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace qvx {

class NitDialog : public ProgramDialog {
    Q_OBJECT
public:
    explicit NitDialog(QWidget *parent = nullptr);

    qint16 ChannelSelect = 0;
    bool PressCancel = false;

    QGroupBox *frmNetworkId = nullptr;
    QCheckBox *chkNetworkId = nullptr;
    QLineEdit *txtNetworkId = nullptr;
    QGroupBox *frmTransportId = nullptr;
    QCheckBox *chkTransportId = nullptr;
    QLineEdit *txtTransportId = nullptr;
    QGroupBox *frmNetworkName = nullptr;
    QLineEdit *txtNetworkName = nullptr;
    QPushButton *cmdChange = nullptr;
    QPushButton *cmdCancel = nullptr;

    void ApplyNITTexts();
    // Each showing: the working copy from the values the box reported.
    void Activate();
    void ChangeClick();
    void CancelClick();
    // What a box does when it loses focus.
    void NetworkIdLostFocus();
    void TransportIdLostFocus();
    void NetworkNameLostFocus();
    // The window shows the network name (firmware above 6.12).
    bool NameShown() const { return m_nameShown; }

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    nitbox::BoxHooks Hooks;
    // The working copy.
    quint8 m_networkIdFlag = 0;
    qint32 m_networkId = 0;
    quint8 m_transportIdFlag = 0;
    qint32 m_transportId = 0;
    QString m_networkName;
    bool m_nameShown = true;

    void clearWorkingCopy();
    void bypassClicked(bool checked, quint8 &flag, qint32 &id, QLineEdit *box);
};

} // namespace qvx
