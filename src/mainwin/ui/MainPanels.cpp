#include "mainwin/ui/MainPanels.h"

#include "mainwin/ui/IconIndex.h"
#include "mainwin/ui/IconList.h"
#include "mainwin/ui/ServiceTreeView.h"
#include "platform/ui/Instruments.h"

namespace qvx {

namespace {

// The tab header takes the top of the page; rows are given as on the tab.
constexpr int kHeader = 28;
constexpr int kRowHeight = 15;
// The rows below are given in the panel's base grid. The left captions are
// kCaptionExtra wider than that grid and the right ones start kRightShift
// further left, so that the longest caption of every language shows at the
// panel's own font size; the values give up that room.
constexpr int kCaptionExtra = 14, kRightShift = 7;
constexpr int kLeftCaptionX = 2, kLeftCaptionW = 111 + kCaptionExtra; // right-aligned
constexpr int kLeftValueX = 119 + kCaptionExtra;
// The right-hand column sits kWiden further right than in the base grid, so
// that the longer captions of every language fit.
constexpr int kWiden = 56;
constexpr int kRightCaptionX = 240 - kRightShift, kRightCaptionW = 293 + kWiden - kRightCaptionX;
// The right-hand values run to the tree's right edge; their captions end a
// few pixels before them.
constexpr int kRightValueX = 297 + kWiden, kRightValueW = 7 + 395 + kWiden - kRightValueX;
// Lamps sit further left so that their captions have room.
constexpr int kLampShift = 20;
constexpr int kLampX = 315 + kWiden - kLampShift, kLampLabelX = 334 + kWiden - kLampShift,
              kLampLabelW = 80 + kLampShift - 8; // ends inside the tab page
// The CAM monitor's lamp and caption, left of the tuner's lamp on the first row.
constexpr int kCamLampX = kLampX - 96;
// Widths of the left values: the first row's, the others'.
constexpr int kLeftValueW = 92 + kWiden / 2 - kCaptionExtra - kRightShift;

// Panels use a compact font so that the longer captions of every language fit
// the fixed grid of the panel.
void compactFont(QWidget *w) {
    QFont f = w->font();
    f.setPointSizeF(8.0);
    w->setFont(f);
}

QString suffix(int channel) {
    return channel == 0 ? QStringLiteral("_A") : QStringLiteral("_B");
}

QLabel *caption(QWidget *parent, const QString &name, const QString &text, int x, int y, int w) {
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setGeometry(x, y - kHeader, w, kRowHeight);
    return l;
}

QLabel *value(QWidget *parent, const QString &name, int x, int y, int w) {
    auto *l = new QLabel(QStringLiteral("-"), parent);
    l->setObjectName(name);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    l->setGeometry(x, y - kHeader, w, kRowHeight);
    return l;
}

QLabel *plain(QWidget *parent, const QString &name, const QString &text, int x, int y, int w) {
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(x, y - kHeader, w, kRowHeight);
    return l;
}

RoundLamp *lamp(QWidget *parent, const QString &name, int x, int y, qint32 lit, qint32 unlit) {
    auto *l = new RoundLamp(parent);
    l->setObjectName(name);
    l->setActiveColor(lit);
    l->setInactiveColor(unlit);
    l->setGeometry(x, y - kHeader, kRowHeight, kRowHeight);
    return l;
}

LedBar *bar(QWidget *parent, const QString &name, int x, int y, int w, double lo, double hi, double end1,
            double end2, qint32 c1, qint32 c2, qint32 c3) {
    auto *b = new LedBar(parent);
    b->setObjectName(name);
    b->setPositionMin(lo);
    b->setPositionMax(hi);
    b->setSectionEnd1(end1);
    b->setSectionEnd2(end2);
    b->setSectionColor1(c1);
    b->setSectionColor2(c2);
    b->setSectionColor3(c3);
    b->setPosition(lo);
    b->setGeometry(x, y - kHeader + 1, w, kRowHeight - 2);
    return b;
}

QToolButton *button(QWidget *parent, const QString &name, int picture, int x, int y) {
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setIcon(IconList::icon(picture));
    b->setIconSize(QSize(24, 24));
    b->setGeometry(x, y - kHeader, 71, 57);
    b->setEnabled(false);
    QFont f = b->font();
    f.setPointSizeF(7.0);
    b->setFont(f);
    return b;
}

// Room kept between a value and the caption to its right.
constexpr int kValueGap = 6;
// The designed geometry of a right-hand caption that arrangeRow narrowed.
const char *const kDesignGeometry = "qvxDesignGeometry";

// A left-hand value takes the row up to the start of the right-hand
// caption's text (the caption is right-aligned, so its label is narrowed to
// its text), or up to `limit` when the row has no right-hand caption. The
// values of a row differ by language as much as the captions do, so the
// split follows the caption of the language shown.
void arrangeRow(QLabel *value, QLabel *rightCaption, int limit) {
    if (rightCaption) {
        QRect design = rightCaption->property(kDesignGeometry).toRect();
        if (design.isNull()) {
            design = rightCaption->geometry();
            rightCaption->setProperty(kDesignGeometry, design);
        }
        const QString text = rightCaption->text();
        if (!text.isEmpty()) {
            const int need = qMin(design.width(), rightCaption->fontMetrics().horizontalAdvance(text) + 1);
            rightCaption->setGeometry(design.right() + 1 - need, design.y(), need, design.height());
            limit = design.right() + 1 - need - kValueGap;
        } else {
            // No caption: the value may run up to the right-hand values.
            rightCaption->setGeometry(design.right() + 1, design.y(), 0, design.height());
            limit = design.right() + 1 - kValueGap;
        }
    }
    if (value)
        value->resize(limit - value->x(), value->height());
}

} // namespace

void setFittedText(QLabel *label, const QString &text) {
    // A caption narrowed to its text is measured in its designed room.
    if (const QRect design = label->property(kDesignGeometry).toRect(); !design.isNull())
        label->setGeometry(design);
    QFont f = label->parentWidget() ? label->parentWidget()->font() : label->font();
    f.setBold(label->font().bold());
    while (f.pointSizeF() > 6.0 && QFontMetrics(f).horizontalAdvance(text) > label->width())
        f.setPointSizeF(f.pointSizeF() - 0.5);
    label->setFont(f);
    label->setText(text);
}

InputPanel::InputPanel(int channel, QWidget *parent) : QWidget(parent), m_channel(channel) {
    const QString s = suffix(channel);
    setObjectName(QStringLiteral("tabInput") + s);
    compactFont(this);
    const QString designCaptions[8] = {"Frequency :",  "Symbol Rate :", "LNB Power :", "22 KHz Tone :",
                                       "Oscillator :", "N.D. :",        "N.D. :",      "N.D. :"};
    // Values 1-4 on the left, 5-8 on the right (rows 56 to 119).
    const int leftRows[4] = {35, 56, 77, 98};
    const int rightRows[4] = {56, 77, 98, 119};
    for (int k = 0; k < 8; ++k) {
        const QString n = QStringLiteral("lblTuner%1").arg(k + 1) + s;
        if (k < 4) {
            lblTunerIndex[k] =
                caption(this, n + "_Index", designCaptions[k], kLeftCaptionX, leftRows[k], kLeftCaptionW);
            lblTuner[k] =
                value(this, n, kLeftValueX, leftRows[k], k == 0 ? kCamLampX - 2 - kLeftValueX : kLeftValueW);
        } else {
            lblTunerIndex[k] = caption(this, n + "_Index", designCaptions[k], kRightCaptionX,
                                       rightRows[k - 4], kRightCaptionW);
            lblTuner[k] = value(this, n, kRightValueX, rightRows[k - 4], kRightValueW);
        }
    }
    lblInputBitrateInput_index = caption(this, "lblInputBitrateInput" + s + "_index",
                                         "Bitrate Input :", kLeftCaptionX, 119, kLeftCaptionW);
    lblInputBitrateInput = value(this, "lblInputBitrateInput" + s, kLeftValueX, 119, kLeftValueW);
    lblNetworkIdInput_index =
        caption(this, "lblNetworkIdInput" + s + "_index", "Network Id :", kLeftCaptionX, 140, kLeftCaptionW);
    lblNetworkIdInput = value(this, "lblNetworkIdInput" + s, kLeftValueX, 140, 92);
    lblTransportIdInput_index = caption(this, "lblTransportIdInput" + s + "_index",
                                        "Transport Id :", kRightCaptionX, 140, kRightCaptionW);
    lblTransportIdInput = value(this, "lblTransportIdInput" + s, kRightValueX, 140, kRightValueW);

    ledCamMonitor =
        lamp(this, "ledCamMonitor" + s, kCamLampX, 35, panelcolors::LightBlue, panelcolors::DarkBlue);
    lblCamMonitor =
        plain(this, "lblCamMonitor" + s, "Cam Monitor", kCamLampX + 19, 35, kLampX - kCamLampX - 19);
    ledCamMonitor->hide();
    lblCamMonitor->hide();
    ledTunerLocked =
        lamp(this, "ledTunerLocked" + s, kLampX, 35, panelcolors::LightBlue, panelcolors::DarkBlue);
    lblLockSat = plain(this, "lblLockSat" + s, "Locked", kLampLabelX, 35, kLampLabelW);

    lblLevel = caption(this, "lblLevel" + s, "Level :", kLeftCaptionX, 161, kLeftCaptionW);
    ledLevel = bar(this, "ledLevel" + s, kLeftValueX, 161, 274 + kWiden - kCaptionExtra, 25, 230, 45, 70,
                   panelcolors::Red, panelcolors::Yellow, panelcolors::LightBlue);
    lblQuality = caption(this, "lblQuality" + s, "Quality :", kLeftCaptionX, 182, kLeftCaptionW);
    ledQuality = bar(this, "ledQuality" + s, kLeftValueX, 182, 274 + kWiden - kCaptionExtra, 1000, 9300, 1800,
                     2800, panelcolors::Red, panelcolors::Yellow, panelcolors::LightBlue);
    lblDownload_index =
        caption(this, "lblDownload" + s + "_index", "Download :", kLeftCaptionX, 203, kLeftCaptionW);
    ledDownload = bar(this, "ledDownload" + s, kLeftValueX, 203, 190 + kWiden - kCaptionExtra - kLampShift, 0,
                      100, 100, 100, panelcolors::Red, panelcolors::Red, panelcolors::Red);
    ledDownload->setPosition(0);
    ledTunerDownload =
        lamp(this, "ledTunerDownload" + s, kLampX, 203, panelcolors::Yellow, panelcolors::DarkGreen);
    lblDownload = plain(this, "lblDownload" + s, "Download", kLampLabelX, 203, kLampLabelW);

    cmdTuneIn = button(this, QStringLiteral("cmdTuneIn(%1)").arg(channel), kIconSatellite, 21, 224);
    cmdTuneIn->setText("Tune In");
    cmdAddService = button(this, QStringLiteral("cmdAddService(%1)").arg(channel), kIconAdd, 98, 224);
    cmdAddService->setText("Add Service");
    frmServiceFilter = new QGroupBox("Service Filter", this);
    frmServiceFilter->setObjectName("frmServiceFilter" + s);
    frmServiceFilter->setGeometry(182, 224 - kHeader, 211 + kWiden, 57);
    cmbServiceCA = new QComboBox(frmServiceFilter);
    cmbServiceCA->setObjectName(QStringLiteral("cmbServiceCA(%1)").arg(channel));
    cmbServiceCA->setGeometry(6, 22, 98 + kWiden / 2, 26);
    cmbServiceType = new QComboBox(frmServiceFilter);
    cmbServiceType->setObjectName(QStringLiteral("cmbServiceType(%1)").arg(channel));
    cmbServiceType->setGeometry(108 + kWiden / 2, 22, 97 + kWiden / 2, 26);

    TreeViewInput = new ServiceTreeView(this);
    TreeViewInput->setObjectName(QStringLiteral("TreeViewInput(%1)").arg(channel));
    TreeViewInput->setGeometry(7, 287 - kHeader, 395 + kWiden, 397);
}

void InputPanel::arrangeValues() {
    arrangeRow(lblTuner[1], lblTunerIndex[4], 0);
    arrangeRow(lblTuner[2], lblTunerIndex[5], 0);
    arrangeRow(lblTuner[3], lblTunerIndex[6], 0);
    arrangeRow(lblInputBitrateInput, lblTunerIndex[7], 0);
    arrangeRow(lblNetworkIdInput, lblTransportIdInput_index, 0);
}

void OutputPanel::arrangeValues() {
    // The second row has the overflow lamp on its right.
    arrangeRow(lblModulator[1], nullptr, kLampX - kValueGap);
    // The third value's width follows the output kind (the parameter step):
    // only its caption is narrowed.
    arrangeRow(nullptr, lblModulatorIndex[5], 0);
    arrangeRow(lblModulator[3], lblModulatorIndex[6], 0);
    arrangeRow(lblModulator[4], lblModulatorIndex[7], 0);
    arrangeRow(lblInputBitrateRemux, lblInputBitrateOutput_index, 0);
    arrangeRow(lblNetworkIdOutput, lblTransportIdOutput_index, 0);
}

OutputPanel::OutputPanel(int channel, QWidget *parent) : QWidget(parent), m_channel(channel) {
    const QString s = suffix(channel);
    setObjectName(QStringLiteral("tabOutput") + s);
    compactFont(this);
    const QString designCaptions[8] = {
        "Frequency :", "Band :", "FEC :", "Mode :", "Cell ID :", "Mapping :", "Guard :", "In-Depth :"};
    // Values 1-5 on the left (rows 35 to 119), 6-8 on the right (77 to 119).
    const int leftRows[5] = {35, 56, 77, 98, 119};
    const int rightRows[3] = {77, 98, 119};
    for (int k = 0; k < 8; ++k) {
        const QString n = QStringLiteral("lblModulator%1").arg(k + 1) + s;
        if (k < 5) {
            lblModulatorIndex[k] =
                caption(this, n + "_Index", designCaptions[k], kLeftCaptionX, leftRows[k], kLeftCaptionW);
            lblModulator[k] = value(this, n, kLeftValueX, leftRows[k],
                                    k == 0 ? 190 + kWiden - kCaptionExtra - kLampShift : kLeftValueW);
        } else {
            lblModulatorIndex[k] = caption(this, n + "_Index", designCaptions[k], kRightCaptionX,
                                           rightRows[k - 5], kRightCaptionW);
            lblModulator[k] = value(this, n, kRightValueX, rightRows[k - 5], kRightValueW);
        }
    }
    ledChannelLocked =
        lamp(this, "ledChannelLocked" + s, kLampX, 35, panelcolors::LightBlue, panelcolors::DarkBlue);
    lblLockChannel = plain(this, "lblLockChannel" + s, "Locked", kLampLabelX, 35, kLampLabelW);
    ledChannelOverflow =
        lamp(this, "ledChannelOverflow" + s, kLampX, 56, panelcolors::Red, panelcolors::Maroon);
    lblOverflowChannel = plain(this, "lblOverflowChannel" + s, "Overflow", kLampLabelX, 56, kLampLabelW);

    lblInputBitrateRemux_index = caption(this, "lblInputBitrateRemux" + s + "_index",
                                         "Bitrate Remux :", kLeftCaptionX, 140, kLeftCaptionW);
    lblInputBitrateRemux = value(this, "lblInputBitrateRemux" + s, kLeftValueX, 140, 92);
    lblInputBitrateOutput_index = caption(this, "lblInputBitrateOutput" + s + "_index",
                                          "Bitrate Output :", kRightCaptionX, 140, kRightCaptionW);
    lblInputBitrateOutput = value(this, "lblInputBitrateOutput" + s, kRightValueX, 140, kRightValueW);
    lblNetworkIdOutput_index =
        caption(this, "lblNetworkIdOutput" + s + "_index", "Network Id :", kLeftCaptionX, 161, kLeftCaptionW);
    lblNetworkIdOutput = value(this, "lblNetworkIdOutput" + s, kLeftValueX, 161, 92);
    lblTransportIdOutput_index = caption(this, "lblTransportIdOutput" + s + "_index",
                                         "Transport Id :", kRightCaptionX, 161, kRightCaptionW);
    lblTransportIdOutput = value(this, "lblTransportIdOutput" + s, kRightValueX, 161, kRightValueW);

    lblFIFOLevel = caption(this, "lblFIFOLevel" + s, "FIFO Average :", kLeftCaptionX, 182, kLeftCaptionW);
    ledFifoLevelMed = bar(this, "ledFifoLevelMed" + s, kLeftValueX, 182, 274 + kWiden - kCaptionExtra, 0, 100,
                          90, 95, panelcolors::LightBlue, panelcolors::Yellow, panelcolors::Red);
    lblFIFOMax = caption(this, "lblFIFOMax" + s, "FIFO Max :", kLeftCaptionX, 203, kLeftCaptionW);
    ledFifoLevelMax = bar(this, "ledFifoLevelMax" + s, kLeftValueX, 203, 274 + kWiden - kCaptionExtra, 0, 100,
                          90, 95, panelcolors::LightBlue, panelcolors::Yellow, panelcolors::Red);

    frmOverflow = new QGroupBox("Overflow Count", this);
    frmOverflow->setObjectName("frmOverflow" + s);
    // From the buttons to the tree's right edge, so that the title fits in
    // every language.
    frmOverflow->setGeometry(250, 220 - kHeader, 7 + 395 + kWiden - 250, 64);
    counterChannelOverflow = new SevenSegmentCounter(frmOverflow);
    counterChannelOverflow->setObjectName("counterChannelOverflow" + s);
    counterChannelOverflow->setDigits(5);
    counterChannelOverflow->setSegmentColor(panelcolors::LightBlue);
    counterChannelOverflow->setValue(0);
    counterChannelOverflow->setGeometry((frmOverflow->width() - 125) / 2, 20, 125, 38);

    cmdTuneOut = button(this, QStringLiteral("cmdTuneOut(%1)").arg(channel), kIconTelevision, 21, 224);
    cmdTuneOut->setText("Tune Out");
    cmdRemoveService =
        button(this, QStringLiteral("cmdRemoveService(%1)").arg(channel), kIconRemove, 98, 224);
    cmdRemoveService->setText("Remove Service");
    cmdRemoveAllService =
        button(this, QStringLiteral("cmdRemoveAllService(%1)").arg(channel), kIconRemoveAll, 175, 224);
    cmdRemoveAllService->setText("Remove All Service");

    TreeViewOutput = new ServiceTreeView(this);
    TreeViewOutput->setObjectName(QStringLiteral("TreeViewOutput(%1)").arg(channel));
    TreeViewOutput->setGeometry(7, 287 - kHeader, 395 + kWiden, 397);
}

} // namespace qvx
