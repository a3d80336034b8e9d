#include "settings/ui/FreeChannelDialog.h"

#include "app/TextTable.h"
#include "link/engine/DeviceRecords.h"
#include "settings/ServiceNodeText.h"
#include "settings/ui/ServiceDialogLayout.h"

#include <QCloseEvent>
#include <QShowEvent>

namespace qvx {

using namespace servicedialogtext;
using namespace servicelayout;

namespace {
constexpr int kFormWidth = 5580;
constexpr int kFormHeight = 2610; // the buttons and a margin below them
constexpr int kMaxRemux = 16;
constexpr int kMaxShared = 8;

bool remultiplexer() {
    return Records().Device.DeviceMode == QLatin1String("REMULTIPLEXER");
}
} // namespace

FreeChannelDialog::FreeChannelDialog(QWidget *parent) : ProgramDialog("FreeChannelDialog", parent) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    frameFreeChannel = new QGroupBox(this);
    place(frameFreeChannel, 105, 105, 5370, 1170);
    QFont big = frameFreeChannel->font();
    big.setPointSizeF(11.25);
    frameFreeChannel->setFont(big);
    lblFreeChannel = new QLabel(frameFreeChannel);
    place(lblFreeChannel, 105, 525, 3540, 330);
    lblFreeChannel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cmbFreeChannel = new QComboBox(frameFreeChannel);
    place(cmbFreeChannel, 3705, 420, 1590, 495);
    QFont huge = cmbFreeChannel->font();
    huge.setPointSizeF(15.75);
    cmbFreeChannel->setFont(huge);
    cmdApply = new QPushButton(this);
    // Buttons wide enough for the longest translations.
    place(cmdApply, 210, 1470, 1275, 645);
    cmdReset = new QPushButton(this);
    place(cmdReset, 1575, 1470, 1275, 645);
    cmdExit = new QPushButton(this);
    place(cmdExit, 4095, 1470, 1275, 645);
    setDesignSize(this, kFormWidth, kFormHeight);

    // Whoever changes the selection, the count follows it.
    connect(cmbFreeChannel, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            FreeChannel = quint8(index + 1);
    });
    connect(cmdApply, &QPushButton::clicked, this, &FreeChannelDialog::Apply);
    connect(cmdReset, &QPushButton::clicked, this, &FreeChannelDialog::Reset);
    connect(cmdExit, &QPushButton::clicked, this, &FreeChannelDialog::Exit);

    FreeChannel = 0;
    PressExit = false;
    ApplyFreeChannelTexts();
}

int FreeChannelDialog::MaxCount() {
    return remultiplexer() ? kMaxRemux : kMaxShared;
}

void FreeChannelDialog::ApplyFreeChannelTexts() {
    setWindowTitle(Txt(ChannelsDefinition));
    frameFreeChannel->setTitle(Txt(ChannelsAvailable));
    lblFreeChannel->setText(Txt(NewChannelsAvailable) + QStringLiteral(" :"));
    cmdApply->setText(Txt(servicedialogtext::Apply));
    cmdReset->setText(Txt(servicedialogtext::Reset));
    cmdExit->setText(Txt(servicedialogtext::Exit));
}

void FreeChannelDialog::Activate() {
    const quint8 wanted = FreeChannel;
    const bool remux = remultiplexer();
    const int max = MaxCount();
    {
        // Refilling must not overwrite the count the caller set.
        QSignalBlocker block(cmbFreeChannel);
        cmbFreeChannel->clear();
        for (int i = 0; i < max; ++i)
            cmbFreeChannel->addItem(QString::number(remux ? i + 1 : 2 * (i + 1)));
        cmbFreeChannel->setCurrentIndex(-1);
    }
    // A count the list has no entry for shows no entry and goes back as
    // the box reported it unless the user picks one.
    FreeChannel = wanted;
    if (FreeChannel > 0 && FreeChannel <= max)
        cmbFreeChannel->setCurrentIndex(FreeChannel - 1);
    PressExit = false;
    ApplyFreeChannelTexts();
}

void FreeChannelDialog::Apply() {
    // With no count chosen nor reported there is nothing to send: Apply
    // leaves as Exit.
    if (cmbFreeChannel->currentIndex() < 0 && FreeChannel == 0) {
        Exit();
        return;
    }
    PressExit = false;
    hide();
    PressCancel = false;
}

void FreeChannelDialog::Exit() {
    PressExit = true;
    hide();
    PressCancel = true;
}

void FreeChannelDialog::Reset() {
    cmbFreeChannel->setCurrentIndex(cmbFreeChannel->count() - 1);
}

void FreeChannelDialog::showEvent(QShowEvent *e) {
    if (!e->spontaneous())
        Activate();
    ProgramDialog::showEvent(e);
}

void FreeChannelDialog::hideEvent(QHideEvent *e) {
    // Going away by any other way than Exit keeps the choice; Apply and Exit
    // write their own answer after this.
    if (!e->spontaneous())
        PressCancel = false;
    ProgramDialog::hideEvent(e);
}

void FreeChannelDialog::closeEvent(QCloseEvent *e) {
    e->ignore();
}

} // namespace qvx
