#include "settings/ui/NitGeneratorDialog.h"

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
NitGeneratorSettings &recordOf(qint16 channel) {
    return Records().Device.NitGenerator[size_t(channel == 1 ? 1 : 0)];
}
} // namespace

NitGeneratorDialog::NitGeneratorDialog(QWidget *parent) : ProgramDialog("NitGeneratorDialog", parent) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QFont f = font();
    f.setFamily(QStringLiteral("Tahoma"));
    f.setPointSizeF(8.25);
    setFont(f);

    auto label = [this](const char *text, int top) {
        auto *l = new QLabel(QLatin1String(text), this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setGeometry(Twips(210), Twips(top), Twips(1770), Twips(225));
    };
    auto box = [this](const char *name, int top, int width) {
        auto *b = new QLineEdit(this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(Twips(2070), Twips(top), Twips(width), Twips(330));
        return b;
    };
    label("Preset :", 210);
    cmbPreset = new QComboBox(this);
    cmbPreset->setObjectName(QStringLiteral("cmbPreset"));
    cmbPreset->setGeometry(Twips(2070), Twips(165), Twips(1485), Twips(315));
    label("Original Network Id :", 683);
    txtOriginalNetworkId = box("txtOriginalNetworkId", 630, 1485);
    label("Transport Stream Id :", 1148);
    txtTransportId = box("txtTransportId", 1095, 1485);
    label("Network Id :", 1613);
    txtNetworkId = box("txtNetworkId", 1560, 1485);
    label("Private Data :", 2078);
    txtPrivateData = box("txtPrivateData", 2025, 1485);
    label("Network Name :", 2513);
    txtNetworkName = box("txtNetworkName", 2460, 3585);

    QFont buttonFont = f;
    buttonFont.setPointSizeF(9);
    cmdChange = new QPushButton(this);
    cmdChange->setGeometry(Twips(4275), Twips(210), Twips(1065), Twips(645));
    cmdDefault = new QPushButton(QStringLiteral("Default"), this);
    cmdDefault->setGeometry(Twips(4275), Twips(945), Twips(1065), Twips(645));
    cmdCancel = new QPushButton(this);
    cmdCancel->setGeometry(Twips(4275), Twips(1680), Twips(1065), Twips(645));
    for (QPushButton *b : {cmdChange, cmdDefault, cmdCancel}) {
        b->setFont(buttonFont);
        b->setAutoDefault(false);
    }

    for (QLineEdit *b : {txtOriginalNetworkId, txtTransportId, txtNetworkId, txtPrivateData})
        b->setAlignment(Qt::AlignRight);
    SetupTextBox(txtOriginalNetworkId, DigitCharacters(), true, kNitGeneratorBoxLength, Hooks,
                 [this] { OriginalNetworkIdLostFocus(); });
    SetupTextBox(txtTransportId, DigitCharacters(), true, kNitGeneratorBoxLength, Hooks,
                 [this] { TransportIdLostFocus(); });
    SetupTextBox(txtNetworkId, DigitCharacters(), true, kNitGeneratorBoxLength, Hooks,
                 [this] { NetworkIdLostFocus(); });
    SetupTextBox(txtPrivateData, DigitCharacters(), true, kNitGeneratorBoxLength, Hooks,
                 [this] { PrivateDataLostFocus(); });
    SetupTextBox(txtNetworkName, NetworkNameCharacters(), false, kNitNameLength, Hooks,
                 [this] { NetworkNameLostFocus(); });
    for (QLineEdit *b : {txtOriginalNetworkId, txtTransportId, txtNetworkId, txtPrivateData, txtNetworkName})
        PaintBox(b, BoxWhite());

    QWidget *order[] = {cmbPreset,    txtOriginalNetworkId, txtTransportId,
                        txtNetworkId, txtPrivateData,       txtNetworkName,
                        cmdChange,    cmdDefault,           cmdCancel};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    clearWorkingCopy();
    PressCancel = false;
    for (const NitPreset &p : NitPresets())
        cmbPreset->addItem(p.Name);
    cmbPreset->setCurrentIndex(-1);
    connect(cmbPreset, &QComboBox::currentIndexChanged, this, &NitGeneratorDialog::PresetChosen);
    connect(cmdChange, &QPushButton::clicked, this, &NitGeneratorDialog::ChangeClick);
    connect(cmdDefault, &QPushButton::clicked, this, &NitGeneratorDialog::DefaultClick);
    connect(cmdCancel, &QPushButton::clicked, this, &NitGeneratorDialog::CancelClick);

    // Tall enough for the network name row and a margin below it.
    setFixedSize(Twips(5865), Twips(2955));
    ApplyNITgeneratorTexts();
}

void NitGeneratorDialog::ApplyNITgeneratorTexts() {
    setWindowTitle(Txt(nittext::Caption));
    cmdChange->setText(Txt(nittext::Change));
    cmdCancel->setText(Txt(nittext::Cancel));
}

void NitGeneratorDialog::clearWorkingCopy() {
    m_originalNetworkId = m_transportId = m_networkId = m_privateData = 0;
    m_networkName.clear();
}

void NitGeneratorDialog::setPresetBoxes(bool editable) {
    for (QLineEdit *b : {txtOriginalNetworkId, txtNetworkId, txtPrivateData}) {
        b->setEnabled(editable);
        PaintBox(b, editable ? BoxWhite() : BoxLightGrey());
    }
}

void NitGeneratorDialog::transportIdFromSerial() {
    // A box that has not told its serial leaves the value as it is.
    if (const auto id = TransportIdFromSerial(Records().Device.DeviceSerial, ChannelSelect))
        m_transportId = *id;
}

void NitGeneratorDialog::PresetChosen(int row) {
    if (row < 0 || row >= kNitPresetCount)
        return;
    if (row == kNitPresetCustom) {
        setPresetBoxes(true);
        return;
    }
    const NitPreset &p = NitPresets()[size_t(row)];
    m_originalNetworkId = p.OriginalNetworkId;
    m_networkId = p.NetworkId;
    m_privateData = p.PrivateData;
    transportIdFromSerial();
    ShowHeld(txtOriginalNetworkId, m_originalNetworkId);
    ShowHeld(txtTransportId, m_transportId);
    ShowHeld(txtNetworkId, m_networkId);
    ShowHeld(txtPrivateData, m_privateData);
    setPresetBoxes(false);
}

void NitGeneratorDialog::Activate() {
    const NitGeneratorSettings &g = recordOf(ChannelSelect);
    m_originalNetworkId = g.OriginalNetworkId;
    m_networkId = g.NetworkId;
    m_privateData = g.PrivateData;
    cmbPreset->setCurrentIndex(kNitPresetCustom);
    setPresetBoxes(true);
    // "Custom" is the free-entry row: its placeholder values never lock the boxes.
    for (int row = 0; row < kNitPresetCustom; ++row) {
        const NitPreset &p = NitPresets()[size_t(row)];
        if (p.OriginalNetworkId == m_originalNetworkId && p.NetworkId == m_networkId &&
            p.PrivateData == m_privateData) {
            cmbPreset->setCurrentIndex(row);
            setPresetBoxes(false);
            break;
        }
    }
    // The reported transport stream id wins over the one the preset derived.
    m_transportId = g.TransportStreamId;
    m_networkName = g.NetworkName;
    ShowHeld(txtOriginalNetworkId, m_originalNetworkId);
    ShowHeld(txtTransportId, m_transportId);
    ShowHeld(txtNetworkId, m_networkId);
    ShowHeld(txtPrivateData, m_privateData);
    ShowHeldName(txtNetworkName, m_networkName);
    ApplyNITgeneratorTexts();
}

void NitGeneratorDialog::DefaultClick() {
    cmbPreset->setCurrentIndex(kNitPresetDefault);
    const NitPreset &p = NitPresets()[kNitPresetDefault];
    m_originalNetworkId = p.OriginalNetworkId;
    m_networkId = p.NetworkId;
    m_privateData = p.PrivateData;
    m_networkName = DefaultNetworkName(ChannelSelect);
    transportIdFromSerial();
    ShowHeld(txtTransportId, m_transportId);
    ShowHeldName(txtNetworkName, m_networkName);
}

void NitGeneratorDialog::OriginalNetworkIdLostFocus() {
    SettleIdBox(txtOriginalNetworkId, m_originalNetworkId);
}
void NitGeneratorDialog::TransportIdLostFocus() {
    SettleIdBox(txtTransportId, m_transportId);
}
void NitGeneratorDialog::NetworkIdLostFocus() {
    SettleIdBox(txtNetworkId, m_networkId);
}
void NitGeneratorDialog::PrivateDataLostFocus() {
    SettleIdBox(txtPrivateData, m_privateData);
}
void NitGeneratorDialog::NetworkNameLostFocus() {
    m_networkName = TakeName(txtNetworkName);
}

void NitGeneratorDialog::ChangeClick() {
    // Boxes still holding the focus (or confirmed by keyboard) count as left.
    if (txtOriginalNetworkId->isEnabled())
        OriginalNetworkIdLostFocus();
    TransportIdLostFocus();
    if (txtNetworkId->isEnabled())
        NetworkIdLostFocus();
    if (txtPrivateData->isEnabled())
        PrivateDataLostFocus();
    NetworkNameLostFocus();
    if (!AcceptNetworkName(m_networkName))
        return;
    hide();
    PressCancel = false;
    NitGeneratorSettings &g = recordOf(ChannelSelect);
    g.NewOriginalNetworkId = m_originalNetworkId;
    g.NewTransportStreamId = m_transportId;
    g.NewNetworkId = m_networkId;
    g.NewPrivateData = m_privateData;
    g.NewNetworkName = m_networkName;
}

void NitGeneratorDialog::CancelClick() {
    hide();
    PressCancel = true;
    clearWorkingCopy();
}

void NitGeneratorDialog::showEvent(QShowEvent *e) {
    // Restoring the window from the task bar is no new opening: what was
    // typed stays.
    if (!e->spontaneous())
        Activate();
    ProgramDialog::showEvent(e);
}

void NitGeneratorDialog::closeEvent(QCloseEvent *e) {
    // Left only through Change or Cancel.
    e->ignore();
}

void NitGeneratorDialog::reject() {}

} // namespace qvx
