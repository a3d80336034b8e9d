#include "settings/ui/LcnTableDialog.h"

#include "app/TextTable.h"
#include "app/Utility.h"
#include "app/ui/ElidedText.h"
#include "app/ui/Forms.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/ProtocolEngine.h"
#include "platform/Desktop.h"
#include "settings/ServiceNodeText.h"
#include "settings/ui/ServiceDialogLayout.h"

#include <QCloseEvent>
#include <QFrame>
#include <QShowEvent>

namespace qvx {

using namespace servicedialogtext;
using namespace servicelayout;

namespace {
constexpr int kFormWidth = 5580;
constexpr int kRowPitch = 315;

QLabel *heading(QWidget *parent, int l, int w, Qt::Alignment align) {
    auto *lbl = new QLabel(parent);
    place(lbl, l, 105, w, 225);
    QFont f = lbl->font();
    f.setBold(true);
    lbl->setFont(f);
    lbl->setAlignment(align | Qt::AlignVCenter);
    return lbl;
}
} // namespace

LcnTableDialog::LcnTableDialog(QWidget *parent) : ProgramDialog("LcnTableDialog", parent) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("Logical Channel Number"));
    lblDescription = heading(this, 210, 2220, Qt::AlignLeft);
    lblPosition = heading(this, 2520, 1170, Qt::AlignRight);
    lblLCN = heading(this, 3885, 1380, Qt::AlignHCenter);
    lblLCN->setText(QStringLiteral("LCN"));
    auto *lineSAT = new QFrame(this);
    lineSAT->setFrameShape(QFrame::HLine);
    lineSAT->setStyleSheet(QStringLiteral("color: #808080;"));
    lineSAT->setLineWidth(2);
    place(lineSAT, 105, 405, 5355, 30);

    QStringList entries{QStringLiteral("-")};
    for (int n = 1; n <= kMaxLcn; ++n)
        entries << QStringLiteral("LCN ") + QString::number(n);
    for (int r = 0; r < kRows; ++r) {
        lblLcnService[size_t(r)] = new QLabel(this);
        place(lblLcnService[size_t(r)], 210, 570 + kRowPitch * r, 3300, 225);
        auto *index = new QLabel(QString::number(r + 1), this);
        place(index, 3555, 570 + kRowPitch * r, 300, 225);
        QFont f = index->font();
        f.setBold(true);
        index->setFont(f);
        index->setAlignment(Qt::AlignCenter);
        lblIndex[size_t(r)] = index;
        auto *combo = new QComboBox(this);
        place(combo, 3885, 525 + kRowPitch * r, 1485, 315);
        combo->addItems(entries);
        combo->setCurrentIndex(0);
        cmbLcnService[size_t(r)] = combo;
    }
    cmdApply = new QPushButton(this);
    cmdReset = new QPushButton(this);
    cmdCancel = new QPushButton(this);
    for (QPushButton *b : {cmdApply, cmdReset, cmdCancel}) {
        QFont f = b->font();
        f.setPointSizeF(9);
        b->setFont(f);
    }
    connect(cmdApply, &QPushButton::clicked, this, &LcnTableDialog::Apply);
    connect(cmdReset, &QPushButton::clicked, this, &LcnTableDialog::Reset);
    connect(cmdCancel, &QPushButton::clicked, this, &LcnTableDialog::Cancel);
    PressCancel = false;
    ApplyListLcnTexts();
}

void LcnTableDialog::ApplyListLcnTexts() {
    lblDescription->setText(Txt(Description));
    lblPosition->setText(Txt(PositionHeading));
    cmdApply->setText(Txt(servicedialogtext::Apply));
    cmdReset->setText(Txt(servicedialogtext::Reset));
    cmdCancel->setText(Txt(servicedialogtext::Cancel));
}

int LcnTableDialog::RowsShown() const {
    if (!VersionAtLeast(Records().Device.FirmwareVersion, kFirmwareFreeChannels))
        return kRows;
    const int rows = Records().Device.DeviceMode == QLatin1String("REMULTIPLEXER")
                         ? Records().Device.FreeChannels[size_t(ChannelSelectList & 1)]
                         : 2 * Records().Device.FreeChannels[0];
    // The table has sixteen positions, whatever count the box reports.
    return qBound(0, rows, kRows);
}

void LcnTableDialog::Activate() {
    const int rows = RowsShown();
    const size_t list = size_t(ChannelSelectList & 1);
    for (int r = 0; r < kRows; ++r) {
        const HotelLcnEntry &e = Records().Device.HotelLcnTable[list][size_t(r)];
        SetElidedName(lblLcnService[size_t(r)], e.Description);
        // An LCN outside the list's range shows no entry and goes back as
        // the box listed it unless the user picks one.
        cmbLcnService[size_t(r)]->setCurrentIndex(e.Lcn >= 0 && e.Lcn <= kMaxLcn ? e.Lcn : -1);
        const bool shown = r < rows;
        lblLcnService[size_t(r)]->setVisible(shown);
        lblIndex[size_t(r)]->setVisible(shown);
        cmbLcnService[size_t(r)]->setVisible(shown);
    }
    m_formHeight = 2010 + kRowPitch * rows;
    m_buttonTop = 735 + kRowPitch * rows;
    // Buttons wide enough for the longest translations.
    place(cmdApply, 210, m_buttonTop, 1275, 645);
    place(cmdReset, 1575, m_buttonTop, 1275, 645);
    place(cmdCancel, 4095, m_buttonTop, 1275, 645);
    setDesignSize(this, kFormWidth, m_formHeight);
    centreOverMain(this);
    ApplyListLcnTexts();
}

void LcnTableDialog::Apply() {
    const size_t list = size_t(ChannelSelectList & 1);
    for (int r = 0; r < kRows; ++r) {
        const int picked = cmbLcnService[size_t(r)]->currentIndex();
        Records().LcnTable[size_t(r)] =
            picked >= 0 ? qint16(picked) : Records().Device.HotelLcnTable[list][size_t(r)].Lcn;
    }
    hide();
    PressCancel = false;
}

void LcnTableDialog::Reset() {
    const platform::MsgAnswer answer =
        platform::messageBox(platform::MsgIcon::Question, Txt(RemoveAllLcns), Txt(AllocationLcn),
                             platform::MsgButtons::YesNo, platform::MsgAnswer::No);
    if (answer != platform::MsgAnswer::Yes)
        return;
    Engine().RequestServiceResetLcn[size_t(ChannelSelectList & 1)] = true;
    hide();
    PressCancel = true;
}

void LcnTableDialog::Cancel() {
    hide();
    PressCancel = true;
}

void LcnTableDialog::showEvent(QShowEvent *e) {
    if (!e->spontaneous())
        Activate();
    ProgramDialog::showEvent(e);
}

void LcnTableDialog::closeEvent(QCloseEvent *e) {
    e->ignore();
}

} // namespace qvx
