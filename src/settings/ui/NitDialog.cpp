#include "settings/ui/NitDialog.h"

#include "app/Globals.h"
#include "app/TextTable.h"
#include "link/commands/SettingsCommands.h"
#include "link/engine/DeviceRecords.h"
#include "settings/NitPasswordNumbers.h"
#include "settings/NitValues.h"
#include "settings/ui/NitDialogCommon.h"
#include "settings/ui/NitPasswordBoxes.h"

#include <QCloseEvent>

namespace qvx {

using namespace nitbox;

namespace {
// Client heights with and without the network name frame.
constexpr int kClientHeightWithName = 2745 - 465;
constexpr int kClientHeightWithoutName = 2010 - 465;
constexpr int kWidth = 4005;

NitSettings &recordOf(qint16 channel) {
    return Records().Device.Nit[size_t(channel == 1 ? 1 : 0)];
}

void showEnabledId(QLineEdit *box, qint32 id) {
    box->setEnabled(true);
    PaintBox(box, BoxWhite());
    ShowHeld(box, id);
}

void showBypassed(QLineEdit *box) {
    box->clear();
    box->setEnabled(false);
    PaintBox(box, BoxGreyText());
}
} // namespace

NitDialog::NitDialog(QWidget *parent) : ProgramDialog("NitDialog", parent) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QFont f = font();
    f.setFamily(QStringLiteral("Tahoma"));
    f.setPointSizeF(8.25);
    setFont(f);

    auto idFrame = [this](QGroupBox *&frame, QCheckBox *&check, QLineEdit *&box, const char *caption,
                          int top) {
        frame = new QGroupBox(QLatin1String(caption), this);
        frame->setGeometry(Twips(105), Twips(top), Twips(2640), Twips(645));
        check = new QCheckBox(QStringLiteral("Bypass"), frame);
        check->setLayoutDirection(Qt::RightToLeft);
        check->setGeometry(Twips(105), Twips(210), Twips(1005), Twips(330));
        check->setChecked(true);
        box = new QLineEdit(frame);
        box->setGeometry(Twips(1170), Twips(210), Twips(1365), Twips(330));
        box->setEnabled(false);
        PaintBox(box, BoxGreyText());
    };
    idFrame(frmNetworkId, chkNetworkId, txtNetworkId, "Network Id", 105);
    idFrame(frmTransportId, chkTransportId, txtTransportId, "Transport Id", 840);
    chkNetworkId->setObjectName(QStringLiteral("chkNetworkId"));
    txtNetworkId->setObjectName(QStringLiteral("txtNetworkId"));
    chkTransportId->setObjectName(QStringLiteral("chkTransportId"));
    txtTransportId->setObjectName(QStringLiteral("txtTransportId"));

    frmNetworkName = new QGroupBox(QStringLiteral("Network Name"), this);
    frmNetworkName->setGeometry(Twips(105), Twips(1575), Twips(3795), Twips(645));
    txtNetworkName = new QLineEdit(frmNetworkName);
    txtNetworkName->setObjectName(QStringLiteral("txtNetworkName"));
    txtNetworkName->setGeometry(Twips(105), Twips(210), Twips(3585), Twips(330));

    QFont buttonFont = f;
    buttonFont.setPointSizeF(9);
    cmdChange = new QPushButton(this);
    cmdChange->setGeometry(Twips(2835), Twips(105), Twips(1065), Twips(645));
    cmdCancel = new QPushButton(this);
    cmdCancel->setGeometry(Twips(2835), Twips(840), Twips(1065), Twips(645));
    for (QPushButton *b : {cmdChange, cmdCancel}) {
        b->setFont(buttonFont);
        b->setAutoDefault(false);
    }

    SetupTextBox(txtNetworkId, DigitCharacters(), true, kNitIdLength, Hooks,
                 [this] { NetworkIdLostFocus(); });
    SetupTextBox(txtTransportId, DigitCharacters(), true, kNitIdLength, Hooks,
                 [this] { TransportIdLostFocus(); });
    SetupTextBox(txtNetworkName, NetworkNameCharacters(), false, kNitNameLength, Hooks,
                 [this] { NetworkNameLostFocus(); });

    setTabOrder(cmdCancel, chkNetworkId);
    setTabOrder(chkNetworkId, txtNetworkId);
    setTabOrder(txtNetworkId, chkTransportId);
    setTabOrder(chkTransportId, txtTransportId);
    setTabOrder(txtTransportId, cmdChange);
    setTabOrder(cmdChange, txtNetworkName);

    connect(chkNetworkId, &QCheckBox::toggled, this,
            [this](bool on) { bypassClicked(on, m_networkIdFlag, m_networkId, txtNetworkId); });
    connect(chkTransportId, &QCheckBox::toggled, this,
            [this](bool on) { bypassClicked(on, m_transportIdFlag, m_transportId, txtTransportId); });
    connect(cmdChange, &QPushButton::clicked, this, &NitDialog::ChangeClick);
    connect(cmdCancel, &QPushButton::clicked, this, &NitDialog::CancelClick);

    setFixedSize(Twips(kWidth), Twips(kClientHeightWithName));
    clearWorkingCopy();
    PressCancel = false;
    ApplyNITTexts();
}

void NitDialog::ApplyNITTexts() {
    setWindowTitle(Txt(nittext::Caption));
    cmdChange->setText(Txt(nittext::Change));
    cmdCancel->setText(Txt(nittext::Cancel));
}

void NitDialog::clearWorkingCopy() {
    m_networkIdFlag = 0;
    m_networkId = 0;
    m_transportIdFlag = 0;
    m_transportId = 0;
    m_networkName.clear();
}

void NitDialog::bypassClicked(bool checked, quint8 &flag, qint32 &id, QLineEdit *box) {
    if (checked) {
        flag = kNitBypass;
        id = 0;
        showBypassed(box);
    } else {
        flag = kNitReplace;
        showEnabledId(box, id);
    }
}

void NitDialog::Activate() {
    const NitSettings &n = recordOf(ChannelSelect);
    m_networkIdFlag = n.NetworkIdReplace;
    m_networkId = n.NetworkId;
    m_transportIdFlag = n.TransportIdReplace;
    m_transportId = n.TransportId;
    m_networkName = n.NetworkName;

    // Setting a box's state runs its click handling only when the state
    // changes: a box already checked keeps the reported id.
    if (Records().Device.HotelMode) {
        chkNetworkId->setChecked(false);
        chkTransportId->setChecked(false);
        chkNetworkId->setEnabled(false);
        chkTransportId->setEnabled(false);
        showEnabledId(txtNetworkId, m_networkId);
        showEnabledId(txtTransportId, m_transportId);
    } else {
        chkNetworkId->setEnabled(true);
        chkTransportId->setEnabled(true);
        const struct {
            quint8 flag;
            qint32 *id;
            QCheckBox *check;
            QLineEdit *box;
        } ids[] = {{m_networkIdFlag, &m_networkId, chkNetworkId, txtNetworkId},
                   {m_transportIdFlag, &m_transportId, chkTransportId, txtTransportId}};
        for (const auto &i : ids) {
            if (i.flag == kNitReplace) {
                i.check->setChecked(false);
                showEnabledId(i.box, *i.id);
            } else {
                i.check->setChecked(true);
                showBypassed(i.box);
            }
        }
    }
    ShowHeldName(txtNetworkName, m_networkName);

    m_nameShown = FirmwareNumber() > fwgate::NitName;
    // Below the name the box takes no name: the frame is out of the window
    // and out of the tab order.
    frmNetworkName->setVisible(m_nameShown);
    setFixedSize(Twips(kWidth), Twips(m_nameShown ? kClientHeightWithName : kClientHeightWithoutName));
    ApplyNITTexts();
}

void NitDialog::NetworkIdLostFocus() {
    SettleIdBox(txtNetworkId, m_networkId);
}
void NitDialog::TransportIdLostFocus() {
    SettleIdBox(txtTransportId, m_transportId);
}
void NitDialog::NetworkNameLostFocus() {
    m_networkName = TakeName(txtNetworkName);
}

void NitDialog::ChangeClick() {
    // Boxes still holding the focus (or confirmed by keyboard) count as left.
    if (txtNetworkId->isEnabled())
        NetworkIdLostFocus();
    if (txtTransportId->isEnabled())
        TransportIdLostFocus();
    NetworkNameLostFocus();
    if (!AcceptNetworkName(m_networkName))
        return;
    hide();
    PressCancel = false;
    NitSettings &n = recordOf(ChannelSelect);
    n.NewNetworkIdReplace = Records().Device.HotelMode ? quint8(kNitReplace) : m_networkIdFlag;
    n.NewNetworkId = m_networkId;
    n.NewTransportIdReplace = Records().Device.HotelMode ? quint8(kNitReplace) : m_transportIdFlag;
    n.NewTransportId = m_transportId;
    n.NewNetworkName = m_networkName;
}

void NitDialog::CancelClick() {
    hide();
    PressCancel = true;
    clearWorkingCopy();
}

void NitDialog::showEvent(QShowEvent *e) {
    // Restoring the window from the task bar is no new opening: what was
    // typed stays.
    if (!e->spontaneous())
        Activate();
    ProgramDialog::showEvent(e);
}

void NitDialog::closeEvent(QCloseEvent *e) {
    // Left only through Change or Cancel.
    e->ignore();
}

void NitDialog::reject() {}

} // namespace qvx
