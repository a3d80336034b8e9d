// The configuration apply dialog ConfigApplyDialog (see ConfigApplyDialog.h).
#include "configfile/ui/ConfigApplyDialog.h"

#include "app/Globals.h"
#include "app/NumberFormat.h"
#include "app/TextTable.h"
#include "app/Utility.h"
#include "app/ui/GridHeadings.h"
#include "configfile/ConfigFileConstants.h"
#include "configfile/ConfigFileKinds.h"
#include "configfile/ConfigWriter.h"
#include "configfile/LoadedConfig.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/LinkHost.h"
#include "platform/Desktop.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QShowEvent>

namespace qvx {

namespace {

// The layout is given in twips (15 to a pixel at 96 dpi).
constexpr int px(int twips) {
    return twips / 15;
}
void place(QWidget *w, int left, int top, int width, int height) {
    w->setGeometry(px(left), px(top), px(width), px(height));
}
void useFont(QWidget *w, double points, bool bold, const char *family = "Tahoma") {
    QFont f = w->font();
    f.setFamily(QLatin1String(family));
    f.setPointSizeF(points);
    f.setBold(bold);
    w->setFont(f);
}

const QString kFrameStyle = QStringLiteral("QGroupBox { color: rgb(0, 0, 192); }");
constexpr int kGridWidthTwips = 7485;
constexpr int kStepIconPixels = 32;

QString pick(const QStringList &list, int code) {
    if (code < 0 || code >= list.size())
        return Txt(configfile::text::None);
    return list.at(code);
}

QString caption(int text) {
    return text == 0 ? QString() : Txt(text) + QStringLiteral(" :");
}

const QStringList &bandTexts() {
    static const QStringList l = {"8 MHz", "7 MHz", "6 MHz", "5 MHz"};
    return l;
}

QString rolloffValue(int code, bool dvbs) {
    static const QStringList c = {"0.12", "0.15", "0.18"};
    static const QStringList s = {"0.20", "0.25", "0.35"};
    const QStringList &l = dvbs ? s : c;
    return code >= 0 && code < l.size() ? l.at(code) : QString();
}

QString dotted(const auto &parts) {
    QStringList l;
    for (auto p : parts)
        l << QString::number(p);
    return l.join(QLatin1Char('.'));
}

} // namespace

// ---------------------------------------------------------------- value texts

namespace applyview {

QString FrequencyText(float mhz, const QString &channelName) {
    QString t = FormatNumber(mhz, QString::fromLatin1(kFrequencyPattern), NumberStyle::Fixed) +
                QStringLiteral(" MHz");
    if (!channelName.isEmpty())
        t = QLatin1Char('[') + channelName + QStringLiteral("] ") + t;
    return t;
}

QString RolloffText(int code, bool dvbs) {
    const QString v = rolloffValue(code, dvbs);
    if (v.isEmpty())
        return Txt(configfile::text::None);
    return QString(v).replace(QLatin1Char('.'), App().DecimalSeparator);
}

QString BandText(int rolloffCode, bool dvbs, qint32 symbolRate) {
    const QString v = rolloffValue(rolloffCode, dvbs);
    // Without a roll-off there is no band to compute.
    if (v.isEmpty())
        return Txt(configfile::text::None);
    const double band = (1.0 + v.toDouble()) * double(symbolRate) / 1000.0;
    return FormatNumber(band, QStringLiteral("##0.#0"), NumberStyle::Fixed) + QStringLiteral(" MHz");
}

} // namespace applyview

namespace {

// The bold value type, made smaller step by step until the text fits.
void fitValue(QLabel *value) {
    useFont(value, 9, true);
    for (double points = 8.75; points >= 6.5 && value->fontMetrics().horizontalAdvance(value->text()) >
                                                    value->contentsRect().width();
         points -= 0.25)
        useFont(value, points, true);
}

} // namespace

// ---------------------------------------------------------------- the dialog

ConfigApplyDialog::ConfigApplyDialog(QWidget *parent) : ProgramDialog("ConfigApplyDialog", parent) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Wider than the first design: the captions take their longest translations.
    setFixedSize(px(7950), px(7995));
    useFont(this, 8.25, false);

    frameInput = new QGroupBox(this);
    place(frameInput, 105, 105, 7740, 2010);
    frameInput->setStyleSheet(kFrameStyle);
    imgDVBS = new QLabel(frameInput);
    place(imgDVBS, 7095, 210, 540, 540);
    imgDVBS->setObjectName(QStringLiteral("imgDVBS"));
    for (int k = 0; k < 5; ++k) {
        const int top = 315 + 315 * k;
        lblTuner_Index[k] = new QLabel(frameInput);
        place(lblTuner_Index[k], 105, top, 2070, 225);
        lblTuner_Index[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        useFont(lblTuner_Index[k], 8.25, false, "MS Sans Serif");
        lblTuner[k] = new QLabel(frameInput);
        place(lblTuner[k], 2265, top, k == 3 ? 2850 : 2115, 225);
        useFont(lblTuner[k], 9, true);
    }

    frameOutput = new QGroupBox(this);
    place(frameOutput, 105, 2205, 7740, 1695);
    frameOutput->setStyleSheet(kFrameStyle);
    imgDVBT = new QLabel(frameOutput);
    place(imgDVBT, 7095, 210, 540, 540);
    imgDVBT->setObjectName(QStringLiteral("imgDVBT"));
    chkRestoreLcnTable = new QCheckBox(frameOutput);
    // From the values column to the frame's edge: the longest translation shows whole.
    place(chkRestoreLcnTable, 3705, 1260, 3930, 225);
    chkRestoreLcnTable->setStyleSheet(QStringLiteral("color: rgb(0, 0, 192);"));
    useFont(chkRestoreLcnTable, 8.25, true);
    chkRestoreLcnTable->hide();
    struct Place {
        int captionLeft, captionWidth, valueLeft, valueWidth, top;
    };
    // Captions as wide as their longest translation; the values beside the
    // output picture stop short of it.
    static const Place places[7] = {{105, 1890, 2040, 1575, 315},  {105, 1890, 2040, 1575, 630},
                                    {105, 1890, 2040, 1575, 945},  {105, 1890, 2040, 1575, 1260},
                                    {3660, 1800, 5505, 1575, 315}, {3660, 1800, 5505, 1575, 630},
                                    {3660, 1800, 5505, 2115, 945}};
    for (int k = 0; k < 7; ++k) {
        lblModulator_Index[k] = new QLabel(frameOutput);
        place(lblModulator_Index[k], places[k].captionLeft, places[k].top, places[k].captionWidth, 225);
        lblModulator_Index[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        useFont(lblModulator_Index[k], 8.25, false, "MS Sans Serif");
        lblModulator[k] = new QLabel(frameOutput);
        place(lblModulator[k], places[k].valueLeft, places[k].top, places[k].valueWidth, 225);
        useFont(lblModulator[k], 9, true);
    }
    lblModulator_Index[6]->setText(QStringLiteral("Cell ID :"));

    frameService = new QGroupBox(this);
    place(frameService, 105, 3990, 7740, 2955);
    frameService->setStyleSheet(kFrameStyle);
    gridService = new QTableWidget(frameService);
    place(gridService, 105, 315, kGridWidthTwips, 2505);
    gridService->setColumnCount(3);
    gridService->verticalHeader()->hide();
    gridService->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridService->setSelectionMode(QAbstractItemView::NoSelection);
    gridService->setWordWrap(true);
    {
        const int w = px(kGridWidthTwips - 350);
        gridService->setColumnWidth(0, w * 4 / 6);
        gridService->setColumnWidth(1, w / 6);
        gridService->setColumnWidth(2, w / 6);
        // The last column takes what the grid has left, so no strip stays empty.
        gridService->horizontalHeader()->setStretchLastSection(true);
        QFont bold = gridService->horizontalHeader()->font();
        bold.setBold(true);
        gridService->horizontalHeader()->setFont(bold);
    }

    cmdApply = new QPushButton(this);
    place(cmdApply, 210, 7140, 1275, 645);
    useFont(cmdApply, 9, false);
    cmdExit = new QPushButton(this);
    place(cmdExit, 6465, 7140, 1275, 645);
    useFont(cmdExit, 9, false);
    lblStatus = new QLabel(this);
    // Two lines beside the buttons: the final message may name several steps.
    place(lblStatus, 1575, 7140, 4800, 645);
    lblStatus->setAlignment(Qt::AlignCenter);
    lblStatus->setWordWrap(true);
    useFont(lblStatus, 11.25, true);

    connect(cmdApply, &QPushButton::clicked, this, &ConfigApplyDialog::Apply);
    connect(cmdExit, &QPushButton::clicked, this, &ConfigApplyDialog::Exit);
    connect(&Sequence, &ConfigApplySequence::statusChanged, this, &ConfigApplyDialog::showStatus);
    connect(&Sequence, &ConfigApplySequence::inputIconChanged, this,
            [this](ConfigApplySequence::StepMark m) { setStepIcon(imgDVBS, m); });
    connect(&Sequence, &ConfigApplySequence::outputIconChanged, this,
            [this](ConfigApplySequence::StepMark m) { setStepIcon(imgDVBT, m); });
    connect(&Sequence, &ConfigApplySequence::cellChanged, this, &ConfigApplyDialog::setCell);
    connect(&Sequence, &ConfigApplySequence::scrollTo, this, [this](int i) {
        if (QTableWidgetItem *item = gridService->item(i, 0))
            gridService->scrollToItem(item, QAbstractItemView::PositionAtTop);
    });
    connect(&Sequence, &ConfigApplySequence::finished, this, [this] { cmdApply->setEnabled(true); });
    Sequence.RestoreTicked = [this] { return chkRestoreLcnTable->isChecked(); };

    // The record starts empty; the grid shows its header and one row of "-".
    LoadedConfig() = LoadedConfigRecord();
    fillGrid();
    lblStatus->clear();
    setStepIcon(imgDVBS, ConfigApplySequence::StepMark::None);
    setStepIcon(imgDVBT, ConfigApplySequence::StepMark::None);
    PressExit = false;
    ApplyConfigTexts();
}

void ConfigApplyDialog::setStepIcon(QLabel *image, ConfigApplySequence::StepMark mark) {
    if (mark == ConfigApplySequence::StepMark::None || !StepPicture) {
        image->clear();
        return;
    }
    image->setPixmap(StepPicture(mark).pixmap(kStepIconPixels, kStepIconPixels));
}

QString ConfigApplyDialog::cellText(ConfigApplySequence::Cell cell) {
    switch (cell) {
    case ConfigApplySequence::Cell::Added:
        return QStringLiteral("OK");
    case ConfigApplySequence::Cell::Already:
        return Txt(configfile::text::Already);
    case ConfigApplySequence::Cell::Failed:
        return Txt(configfile::text::Error);
    case ConfigApplySequence::Cell::Pending:
        break;
    }
    return QStringLiteral("-");
}

void ConfigApplyDialog::setCell(int index, ConfigApplySequence::Cell cell) {
    QTableWidgetItem *item = gridService->item(index, 2);
    if (!item)
        return;
    item->setText(cellText(cell));
    QColor colour(Qt::black);
    switch (cell) {
    case ConfigApplySequence::Cell::Added:
        colour = QColor(0, 255, 0);
        break;
    case ConfigApplySequence::Cell::Already:
        colour = QColor(0, 0, 255);
        break;
    case ConfigApplySequence::Cell::Failed:
        colour = QColor(255, 0, 0);
        break;
    case ConfigApplySequence::Cell::Pending:
        break;
    }
    item->setForeground(colour);
    // Resetting a cell keeps its weight; a result is always bold.
    if (cell != ConfigApplySequence::Cell::Pending) {
        QFont f = item->font();
        f.setBold(true);
        item->setFont(f);
    }
}

void ConfigApplyDialog::ApplyConfigTexts() {
    const size_t ch = channel();
    setWindowTitle(Txt(configfile::text::WindowCaption));
    auto setCaptions = [](auto &labels, std::initializer_list<int> texts) {
        size_t k = 0;
        for (int t : texts)
            labels[k++]->setText(caption(t));
    };
    switch (inputClassOf(Records().Device.InputKind[ch])) {
    case InputClass::Satellite:
        frameInput->setVisible(true);
        frameInput->setTitle(Txt(configfile::text::SatInput));
        setCaptions(lblTuner_Index, {configfile::text::Frequency, configfile::text::SymbolRate,
                                     configfile::text::PolarizationLabel, configfile::text::Tone,
                                     configfile::text::Oscillator});
        break;
    case InputClass::Terrestrial: {
        QString t = Txt(configfile::text::DttInput);
        if (!VersionAtLeast(Records().Device.FirmwareVersion, configfile::kDvbT2Firmware))
            t.replace(QStringLiteral("DVB-T/T2"), QStringLiteral("DVB-T"));
        frameInput->setVisible(true);
        frameInput->setTitle(t);
        setCaptions(lblTuner_Index, {configfile::text::Frequency, configfile::text::Band, 0, 0, 0});
        break;
    }
    case InputClass::Asi:
        frameInput->setVisible(false);
        frameInput->setTitle(Txt(configfile::text::AsiInput));
        setCaptions(lblTuner_Index, {0, 0, 0, 0, 0});
        break;
    case InputClass::Other:
        break;
    }
    switch (outputClassOf(Records().Device.OutputKind[ch])) {
    case OutputClass::DvbT:
        frameOutput->setTitle(Txt(configfile::text::DvbTOutput));
        setCaptions(lblModulator_Index,
                    {configfile::text::Frequency, configfile::text::Band, configfile::text::Fec,
                     configfile::text::Mode, configfile::text::Mapping, configfile::text::Guard,
                     configfile::text::CellId});
        break;
    case OutputClass::DvbC:
        frameOutput->setTitle(Txt(configfile::text::DvbCOutput));
        setCaptions(lblModulator_Index,
                    {configfile::text::Frequency, configfile::text::Mode, configfile::text::Rolloff,
                     configfile::text::SymbolRate, 0, 0, configfile::text::Band});
        break;
    case OutputClass::DvbS:
        frameOutput->setTitle(Txt(configfile::text::DvbSOutput));
        setCaptions(lblModulator_Index,
                    {configfile::text::Frequency, configfile::text::Fec, configfile::text::Rolloff,
                     configfile::text::SymbolRate, 0, 0, configfile::text::Band});
        break;
    case OutputClass::DvbEth:
        frameOutput->setTitle(Txt(configfile::text::DvbEthOutput));
        setCaptions(lblModulator_Index,
                    {configfile::text::EthMode, configfile::text::SourceIp, configfile::text::DestinationIp,
                     configfile::text::OutputRate, configfile::text::MacAddress, configfile::text::SourcePort,
                     configfile::text::DestinationPort});
        break;
    case OutputClass::Other:
        break;
    }
    chkRestoreLcnTable->setVisible(Records().Device.HotelMode);
    chkRestoreLcnTable->setText(Txt(configfile::text::RestoreLcn));
    frameService->setTitle(Txt(configfile::text::ServiceList));
    cmdApply->setText(Txt(configfile::text::Apply));
    cmdExit->setText(Txt(configfile::text::Exit));
    gridService->setHorizontalHeaderLabels({Txt(configfile::text::ServiceIdHeader),
                                            Txt(configfile::text::LcnHeader), Txt(configfile::text::Status)});
    FitHeadings(gridService);
}

void ConfigApplyDialog::showInputValues() {
    const LoadedConfigRecord &c = LoadedConfig();
    const size_t ch = channel();
    switch (inputClassOf(Records().Device.InputKind[ch])) {
    case InputClass::Satellite: {
        lblTuner[0]->setText(QString::number(double(c.InputFrequency), 'g', 9)
                                 .replace(QLatin1Char('.'), App().DecimalSeparator) +
                             QStringLiteral(" MHz"));
        lblTuner[1]->setText(QString::number(c.InputSymbolRate) + QStringLiteral(" Ksym/s"));
        lblTuner[2]->setText(c.InputPolarization == 0   ? Txt(configfile::text::Vertical)
                             : c.InputPolarization == 1 ? Txt(configfile::text::Horizontal)
                                                        : Txt(configfile::text::NoLnbPower));
        QString tone = (c.InputTone & 1) ? Txt(configfile::text::Enabled) : Txt(configfile::text::Disabled);
        if (VersionNumber(Records().Device.FirmwareVersion) > configfile::kDiseqcFirmware) {
            static const QStringList ports = {"OFF", "A", "B", "C", "D"};
            const int port = RotateByteRight(c.InputTone, 4) & 7;
            tone += QStringLiteral(" - DiSEqC : ") +
                    (port < ports.size() ? ports.at(port) : QStringLiteral("OFF"));
        }
        lblTuner[3]->setText(tone);
        static const QStringList oscillators = {"9750 MHz", "10600 MHz", "5150 MHz"};
        // An unknown oscillator code keeps what the label showed.
        if (c.InputOscillator < oscillators.size())
            lblTuner[4]->setText(oscillators.at(c.InputOscillator));
        break;
    }
    case InputClass::Terrestrial:
        lblTuner[0]->setText(applyview::FrequencyText(c.InputFrequency, c.InputChannelName));
        lblTuner[1]->setText(pick(bandTexts(), c.InputBand));
        for (int k = 2; k < 5; ++k)
            lblTuner[size_t(k)]->clear();
        break;
    case InputClass::Asi:
        for (QLabel *l : lblTuner)
            l->clear();
        break;
    case InputClass::Other:
        break;
    }
}

void ConfigApplyDialog::showOutputValues() {
    const LoadedConfigRecord &c = LoadedConfig();
    const size_t ch = channel();
    auto set = [this](int k, const QString &t) { lblModulator[size_t(k - 1)]->setText(t); };
    switch (outputClassOf(Records().Device.OutputKind[ch])) {
    case OutputClass::DvbT: {
        const size_t e = Records().Device.TwinInput && ch != 0 ? 1 : 0;
        set(1, applyview::FrequencyText(c.OutputFrequency[e], c.OutputChannelName[e]));
        set(2, pick(bandTexts(), c.Band));
        set(3, pick({"1/2", "2/3", "3/4", "5/6", "7/8", "3/5", "4/5", "1/3", "2/5"}, c.Fec));
        set(4, pick({"2K", "8K", "4K", "1K", "16K", "32K"}, c.Mode));
        set(5, pick({"QPSK", "16QAM", "64QAM", "256QAM"}, c.Mapping));
        set(6, pick({"1/32", "1/16", "1/8", "1/4", "1/128", "19/128", "19/256"}, c.Guard));
        set(7, c.CellIdStatus != 0
                   ? Txt(configfile::text::Enabled) + QStringLiteral(" - ") + QString::number(c.CellIdValue)
                   : Txt(configfile::text::Disabled));
        break;
    }
    case OutputClass::DvbC:
    case OutputClass::DvbS: {
        const bool dvbs = outputClassOf(Records().Device.OutputKind[ch]) == OutputClass::DvbS;
        set(1, applyview::FrequencyText(c.OutputFrequency[0], c.OutputChannelName[0]));
        if (dvbs)
            set(2, pick({"1/2", "2/3", "3/4", "5/6", "7/8"}, c.Fec));
        else
            set(2, pick({"16QAM", "32QAM", "64QAM", "128QAM", "256QAM"}, c.Mapping));
        set(3, applyview::RolloffText(c.Rolloff, dvbs));
        set(4, QString::number(c.SymbolRate) + QStringLiteral(" Ksym/s"));
        // Values 5 and 6 have no caption for these outputs.
        set(5, QString());
        set(6, QString());
        set(7, applyview::BandText(c.Rolloff, dvbs, c.SymbolRate));
        break;
    }
    case OutputClass::DvbEth: {
        set(1, c.OutputMode != 0 ? QStringLiteral("UDP") : QStringLiteral("Multicast / RTP"));
        set(2, dotted(c.SourceIp));
        set(3, dotted(c.DestinationIp));
        set(4, QString::number(c.OutputRate) + QStringLiteral(" Kbit/s"));
        QStringList mac;
        for (qint16 b : c.Mac)
            mac << QStringLiteral("%1").arg(quint8(b), 2, 16, QLatin1Char('0')).toUpper();
        set(5, mac.join(QLatin1Char(':')));
        set(6, QString::number(c.SourcePort));
        set(7, QString::number(c.DestinationPort));
        break;
    }
    case OutputClass::Other:
        break;
    }
}

void ConfigApplyDialog::fillGrid() {
    const QList<ConfigService> &list = LoadedConfig().Services;
    gridService->clearContents();
    auto cell = [this](int row, int column, const QString &text) {
        auto *item = new QTableWidgetItem(text);
        item->setTextAlignment(column == 0 ? Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter)
                                           : Qt::Alignment(Qt::AlignCenter));
        gridService->setItem(row, column, item);
    };
    if (list.isEmpty() || list.first().ServiceId == 0) {
        gridService->setRowCount(1);
        for (int k = 0; k < 3; ++k)
            cell(0, k, QStringLiteral("-"));
        return;
    }
    gridService->setRowCount(int(list.size()));
    for (int i = 0; i < list.size(); ++i) {
        const ConfigService &s = list.at(i);
        QString t = QLatin1Char('[') + QString::number(s.ServiceId) + QStringLiteral("] ") + s.Name;
        if (s.Decrypt != 0)
            t += QStringLiteral(" - ") + Txt(configfile::text::Decrypt);
        if (Records().Device.HotelMode)
            t += QStringLiteral(" - ") + Txt(configfile::text::Position) + QStringLiteral(" [") +
                 QString::number(s.Order + 1) + QLatin1Char(']');
        if (s.Rating != 0 && Records().Device.ParentalControl)
            t += QStringLiteral(" - ") + Txt(configfile::text::Parental) + QStringLiteral(" [") +
                 QString::number(s.Rating + 3) + QLatin1Char(']');
        cell(i, 0, t);
        cell(i, 1, s.Channel != 0 ? QString::number(s.Channel) : QStringLiteral("-"));
        cell(i, 2, QStringLiteral("-"));
    }
}

void ConfigApplyDialog::showStatus(const QString &text) {
    // The status line's font shrinks until the text fits its two lines.
    QFont f = lblStatus->font();
    f.setPointSizeF(11.25);
    const QRect room = lblStatus->contentsRect();
    while (f.pointSizeF() > 7.0 &&
           QFontMetrics(f).boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap, text).height() >
               room.height())
        f.setPointSizeF(f.pointSizeF() - 0.75);
    lblStatus->setFont(f);
    lblStatus->setText(text);
}

bool ConfigApplyDialog::otherKind() const {
    const size_t ch = channel();
    const QString box =
        configfile::fileKind(Records().Device.InputKind[ch],
                             Records().Device.OutputKind[size_t(configfile::outputOfChannel(int(ch)))]);
    const QString file = LoadedConfig().FileKind;
    return !box.isEmpty() && file.size() == 3 && file[1] == QLatin1Char('2') && file != box;
}

QString ConfigApplyDialog::loadNotes() const {
    QStringList notes;
    if (otherKind())
        notes << Txt(configfile::text::OtherKindOfBox) + QStringLiteral(" (") + LoadedConfig().FileKind +
                     QLatin1Char(')');
    if (LoadedConfig().SkippedEntries > 0)
        notes << Txt(configfile::text::EntriesSkipped) + QStringLiteral(" : ") +
                     QString::number(LoadedConfig().SkippedEntries);
    if (LoadedConfig().ReplacedValues > 0)
        notes << Txt(configfile::text::ValuesFromBox) + QStringLiteral(" : ") +
                     QString::number(LoadedConfig().ReplacedValues);
    // Settings the file leaves out: Apply will send nothing for them.
    if (LoadedConfig().NitUnreported)
        notes << Txt(configfile::text::SendNit) + QStringLiteral(" : ") +
                     Txt(configfile::text::NothingToRestore);
    if (LoadedConfig().CamSettingsUnreported)
        notes << Txt(configfile::text::SendCamMode) + QStringLiteral(" : ") +
                     Txt(configfile::text::NothingToRestore);
    return notes.join(QStringLiteral(" - "));
}

void ConfigApplyDialog::Activate() {
    showInputValues();
    showOutputValues();
    // A long value takes a smaller type rather than losing its end.
    for (QLabel *value : lblTuner)
        fitValue(value);
    for (QLabel *value : lblModulator)
        fitValue(value);
    chkRestoreLcnTable->setChecked(false);
    fillGrid();
    cmdApply->setEnabled(true);
    showStatus(loadNotes());
    setStepIcon(imgDVBS, ConfigApplySequence::StepMark::None);
    setStepIcon(imgDVBT, ConfigApplySequence::StepMark::None);
    PressExit = false;
    ApplyConfigTexts();
}

void ConfigApplyDialog::Apply() {
    if (Sequence.Running())
        return;
    // A file of other kinds is applied only when the user says so.
    if (otherKind() && platform::messageBox(platform::MsgIcon::Question,
                                            Txt(configfile::text::OtherKindOfBox) + QStringLiteral(" (") +
                                                LoadedConfig().FileKind + QStringLiteral(").\n\n") +
                                                Txt(configfile::text::ApplyAnyway),
                                            App().AppTitle, platform::MsgButtons::YesNo,
                                            platform::MsgAnswer::No) != platform::MsgAnswer::Yes)
        return;
    cmdApply->setEnabled(false);
    Sequence.Start(int(channel()));
}

void ConfigApplyDialog::Exit() {
    PressExit = true;
    Sequence.Abandon();
    hide();
    PressCancel = true;
}

void ConfigApplyDialog::showEvent(QShowEvent *e) {
    ProgramDialog::showEvent(e);
    if (!e->spontaneous()) {
        Activate();
        // While the dialog is shown the list parsers leave the focus alone.
        Host().ConfigApplyDialog.SetVisible(true);
    }
}

void ConfigApplyDialog::hideEvent(QHideEvent *e) {
    if (!e->spontaneous()) {
        // A run does not go on behind a hidden dialog: nothing could end its waits.
        Sequence.Abandon();
        Host().ConfigApplyDialog.SetVisible(false);
        PressCancel = false;
    }
    ProgramDialog::hideEvent(e);
}

void ConfigApplyDialog::closeEvent(QCloseEvent *e) {
    // Left only through its buttons.
    e->ignore();
}

void ConfigApplyDialog::reject() {
    // Escape does not close it either.
}

} // namespace qvx
