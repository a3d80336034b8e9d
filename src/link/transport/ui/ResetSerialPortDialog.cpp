#include "link/transport/ui/ResetSerialPortDialog.h"

#include "app/Globals.h"
#include "app/MessageTexts.h"
#include "app/TextTable.h"
#include "link/transport/ComPortReset.h"
#include "platform/Desktop.h"

#include <QGridLayout>
#include <QHBoxLayout>

namespace qvx {

namespace {
constexpr int kDefaultNewPortItem = 7; // COM8
}

ResetSerialPortDialog::ResetSerialPortDialog(QWidget *parent)
    : ProgramDialog("ResetSerialPortDialog", parent) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *grid = new QGridLayout(this);
    lblOldPort = new QLabel(this);
    lblNewPort = new QLabel(this);
    txtOldPort = new QLineEdit(this);
    txtOldPort->setReadOnly(true);
    cmbNewPort = new QComboBox(this);
    for (int n = comreset::FirstPort; n <= comreset::LastPort; ++n)
        cmbNewPort->addItem(QStringLiteral("COM%1").arg(n));
    cmbNewPort->setCurrentIndex(kDefaultNewPortItem);
    cmdResetSerialPort = new QPushButton(this);
    cmdCancel = new QPushButton(this);
    grid->addWidget(lblOldPort, 0, 0);
    grid->addWidget(txtOldPort, 0, 1);
    grid->addWidget(lblNewPort, 1, 0);
    grid->addWidget(cmbNewPort, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdResetSerialPort);
    buttons->addWidget(cmdCancel);
    // Shown when no adapter is found: which adapter the dialog looks for and
    // where, since any other adapter leaves every control disabled.
    lblAdapterLookedFor = new QLabel(this);
    lblAdapterLookedFor->setObjectName(QStringLiteral("AdapterLookedForLabel"));
    lblAdapterLookedFor->setWordWrap(true);
    lblAdapterLookedFor->setVisible(false);
    grid->addWidget(lblAdapterLookedFor, 2, 0, 1, 2);
    grid->addLayout(buttons, 3, 0, 1, 2);
    connect(cmdResetSerialPort, &QPushButton::clicked, this, &ResetSerialPortDialog::ClickReset);
    connect(cmdCancel, &QPushButton::clicked, this, &ResetSerialPortDialog::ClickCancel);
    Result = -2;
    ApplyCaptions();
}

void ResetSerialPortDialog::ApplyCaptions() {
    setWindowTitle(Txt(319));
    lblOldPort->setText(Txt(335) + QStringLiteral(" :"));
    lblNewPort->setText(Txt(336) + QStringLiteral(" :"));
    cmdResetSerialPort->setText(Txt(232));
    cmdCancel->setText(Txt(4));
    // The old-port box holds the widest COM name or the "unknown" text whole.
    const QFontMetrics fm(txtOldPort->font());
    txtOldPort->setMinimumWidth(
        qMax(fm.horizontalAdvance(QStringLiteral("COM16")), fm.horizontalAdvance(Txt(334))) + 14);
    lblAdapterLookedFor->setText(
        Txt(msgtext::AdapterLookedFor).arg(AdapterPlaces().adapterSerial, AdapterPlaces().byIdFolder));
}

void ResetSerialPortDialog::RefreshOldPort() {
    // A plugged-in adapter can always be moved: without a COM number that
    // reaches it, its device node stands in the old-port box.
    const int old = GetAdapterComPort();
    const QString node = AdapterDeviceNode();
    const bool found = !node.isEmpty();
    txtOldPort->setText(old > 0 ? QStringLiteral("COM%1").arg(old) : found ? node : Txt(334));
    // A device path may be longer than the box: the tooltip holds it whole.
    txtOldPort->setToolTip(old <= 0 && found ? node : QString());
    txtOldPort->setEnabled(found);
    cmbNewPort->setEnabled(found);
    cmdResetSerialPort->setEnabled(found);
    lblAdapterLookedFor->setVisible(!found);
    ApplyCaptions();
    // The explanation wraps at a readable width; the dialog grows to show it
    // whole and shrinks back when it goes away.
    lblAdapterLookedFor->setMinimumWidth(lblAdapterLookedFor->fontMetrics().averageCharWidth() * 48);
    layout()->activate();
    adjustSize();
}

void ResetSerialPortDialog::showEvent(QShowEvent *e) {
    ProgramDialog::showEvent(e);
    RefreshOldPort();
}

void ResetSerialPortDialog::ClickCancel() {
    Result = -2;
    reject();
}

void ResetSerialPortDialog::ClickReset() {
    const qint16 port = qint16(cmbNewPort->currentIndex() + 1);
    // A number that leads to another device is taken only when the user
    // says so; the dialog stays open otherwise.
    const QString other = ComPortOtherDevice(port);
    if (!other.isEmpty() &&
        platform::messageBox(platform::MsgIcon::Question, Txt(msgtext::ComPortTaken).arg(port).arg(other),
                             Txt(319), platform::MsgButtons::YesNo,
                             platform::MsgAnswer::No) != platform::MsgAnswer::Yes)
        return;
    platform::messageBox(platform::MsgIcon::Information, Txt(337), Txt(338));
    NewSerialPort = port;
    const QString name = App().BrandName + QStringLiteral(" Trasmodulator (COM") +
                         QString::number(NewSerialPort) + QLatin1Char(')');
    const int code = ResetAdapterComPort(NewSerialPort, name);
    platform::messageBox(platform::MsgIcon::Information, Txt(339), Txt(340));
    Result = code == comreset::Done ? 0 : -1;
    accept();
}

} // namespace qvx
