/*
 * Lets the user choose the device's modulator and working mode beside a diagram of its signal
 * path: input panels on the left, pipes in the middle, the output panel on the right. The
 * constructor builds the controls once, and each showing by the program runs Activate, which
 * selects the current values, draws the diagram and starts m_follow. The drawing mixes two
 * sources, the shared device records and the selection held in Modulator and Matrix. Both fields
 * must be set before the dialog is shown. Once it is hidden they hold the choice, which counts
 * only if PressCancel is false; nothing here sends it to the box.
 */
#include "settings/ui/WorkingModeDialog.h"

#include "app/NumberFormat.h"
#include "app/TextTable.h"
#include "app/ui/ElidedText.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/InputOutputTexts.h"
#include "link/engine/StatusPolling.h"
#include "link/engine/ValueTexts.h"
#include "platform/ui/Instruments.h"
#include "settings/ModeCamValues.h"
#include "settings/ui/DialogLayout.h"
#include "settings/ui/ModePictures.h"

#include <QApplication>
#include <QCloseEvent>

namespace qvx {

namespace {

inline constexpr int kRefreshInterval = 200;
inline constexpr qint32 kColorRed = 255;
inline constexpr qint32 kColorYellow = 65535;
// Colours are packed as red + 256 x green + 65536 x blue, so this one is red 105, green 188, blue
// 233. By the same rule 65535 is full red plus full green, which gives yellow.
inline constexpr qint32 kColorLightBlue = 105 + 256 * 188 + 65536 * 233;
inline constexpr qint32 kColorLime = 65280;
inline constexpr qint32 kColorDarkGreen = 256 * 68;

// An entry's position in these lists is the number stored in Modulator or Matrix, so the order is
// part of the meaning. The first two rows of kModulators must stay in step with the modulator
// names.
const char *const kModulatorEntries[] = {"DVB-T", "DVB-C"};
const char *const kModeEntries[] = {"Single Remultiplexer", "Twin Multiplexer"};

// What the output panel shows for one modulator: the bitrate text, the title's text number and the
// picture for one or for two separate outputs.
struct ModulatorInfo {
    const char *maxBitrate;
    int outputText;
    int singlePicture;
    int twinPicture;
};
// Indexed directly by Modulator. The third row has no entry in the modulator list: it is reached
// only when the dialog is opened with that value already set, and the user cannot pick it here.
const ModulatorInfo kModulators[] = {
    {"31.668 Mbit/s", kTextDvbTOutput, kPictureSpectrumT, kPictureSpectrumTwinT},
    {"51.290 Mbit/s", kTextDvbCOutput, kPictureSpectrumC, kPictureSpectrumTwinC},
    {"25.804 Mbit/s", kTextDvbSOutput, kPictureSpectrumS, kPictureSpectrumS},
};

QString suffix(int i) {
    return i == 0 ? QStringLiteral(" A") : QStringLiteral(" B");
}

QLabel *label(QWidget *parent, const QString &name, int l, int t, int w, int h,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    auto *lbl = new QLabel(parent);
    lbl->setObjectName(name);
    placeTwips(lbl, l, t, w, h);
    lbl->setAlignment(align);
    return lbl;
}

// An empty result means the kind has no title; ApplyWorkingModeTexts then keeps the title the
// frame already has.
QString outputFrameText(OutputClass kind) {
    switch (kind) {
    case OutputClass::DvbT:
        return Txt(kTextDvbTOutput);
    case OutputClass::DvbC:
        return Txt(kTextDvbCOutput);
    case OutputClass::DvbS:
        return Txt(kTextDvbSOutput);
    case OutputClass::DvbEth:
        return Txt(kTextDvbEthOutput);
    default:
        return {};
    }
}

// Frequency and channel texts of output o by its kind; false for a kind
// outside the table (the labels keep their texts).
bool outputTexts(int o, QString &frequency, QString &channel) {
    const OutputChannel &out = Records().Device.Outputs[std::size_t(o)];
    auto mhz = [](float f) {
        return FormatNumber(f, QLatin1String(kFrequencyPattern), NumberStyle::Fixed) + QStringLiteral(" MHz");
    };
    switch (outputClassOf(Records().Device.OutputKind[std::size_t(o)])) {
    case OutputClass::DvbT:
        frequency = mhz(out.DvbT.Frequency);
        channel = out.DvbT.ChannelName;
        return true;
    case OutputClass::DvbC:
        frequency = mhz(out.DvbC.Frequency);
        channel = out.DvbC.ChannelName;
        return true;
    case OutputClass::DvbS:
        frequency = mhz(out.DvbS.Frequency);
        channel = out.DvbS.ChannelName;
        return true;
    // A network output has no frequency or channel, so its destination address takes the
    // frequency's place. The channel is cleared because the caller reuses the same strings for
    // both outputs, and output A's name would otherwise appear under B.
    case OutputClass::DvbEth:
        frequency = AddressText(out.DvbEth.DestinationIp);
        channel.clear();
        return true;
    default:
        return false;
    }
}

void setBarScale(LedBar *bar, const BarScale &s) {
    bar->setPositionMax(s.max);
    bar->setPositionMin(s.min);
    bar->setSectionEnd1(s.sectionEnd1);
    bar->setSectionEnd2(s.sectionEnd2);
}

} // namespace

WorkingModeDialog::WorkingModeDialog(QWidget *parent) : ProgramDialog("WorkingModeDialog", parent) {
    // No close button and no system menu: the dialog is left by its buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(twips(12720), twips(6000));
    setPointSize(this, 8.25);

    // The panels come before the pipes because later siblings are stacked on top. The pipes
    // overlap the frames: input A's frame ends at 105 + 5265 = 5370 while its pipe starts at 5250,
    // and the pipe ends at 7785, inside the output frame that starts at 7665. Built in the other
    // order, the pipe ends would vanish behind the frames.
    buildInputPanel(0);
    buildInputPanel(1);
    buildOutputPanel();

    const struct { int l, t, w, h; } singles[2] = {{5250, 525, 2535, 225}, {5250, 3465, 2535, 225}};
    for (int k = 0; k < 2; ++k) {
        pipeSingle[k] = new FlowPipe(Qt::Horizontal, this);
        pipeSingle[k]->setObjectName(QStringLiteral("pipeSingle%1").arg(k));
        placeTwips(pipeSingle[k], singles[k].l, singles[k].t, singles[k].w, singles[k].h);
        pipeSingle[k]->hide();
    }
    // The merged path: pipe 0 leaves input A, pipe 2 leaves input B, pipe 3 is the vertical link
    // between them and pipe 1 leads to the output. ShowTwinLayout shows these four together or not
    // at all.
    const struct {
        int l, t, w, h;
    } twins[4] = {
        {5250, 1470, 1170, 225}, {6615, 1470, 1170, 225}, {5250, 4410, 1170, 225}, {6405, 1680, 225, 2745}};
    for (int k = 0; k < 4; ++k) {
        pipeTwin[k] = new FlowPipe(k == 3 ? Qt::Vertical : Qt::Horizontal, this);
        pipeTwin[k]->setObjectName(QStringLiteral("pipeTwin%1").arg(k));
        placeTwips(pipeTwin[k], twins[k].l, twins[k].t, twins[k].w, twins[k].h);
        pipeTwin[k]->hide();
    }
    // The lower junction pipe runs upwards: it is drawn rotated by its place.
    for (int k = 0; k < 2; ++k) {
        // The black squares cover the joints and so must be created after the pipes. The upper one
        // spans 6405 to 6630, hiding the gap between pipe 0, which ends at 6420, and pipe 1, which
        // starts at 6615. The lower one joins pipe 2 to the vertical pipe in the same way.
        shapeTwin[k] = new QFrame(this);
        shapeTwin[k]->setObjectName(QStringLiteral("shapeTwin%1").arg(k));
        shapeTwin[k]->setStyleSheet(QStringLiteral("background-color: black;"));
        placeTwips(shapeTwin[k], 6405, k == 0 ? 1470 : 4410, 225, 225);
        shapeTwin[k]->hide();
    }

    frmSelectModulator = new QGroupBox(this);
    frmSelectModulator->setObjectName(QStringLiteral("frmSelectModulator"));
    // The mode's frame takes a little of the modulator's room for its longer titles.
    placeTwips(frmSelectModulator, 7665, 4410, 2385, 645);
    cmbWorkingModulator = new QComboBox(frmSelectModulator);
    cmbWorkingModulator->setObjectName(QStringLiteral("cmbWorkingModulator"));
    placeTwips(cmbWorkingModulator, 105, 210, 2220, 330);
    frmSelectMode = new QGroupBox(this);
    frmSelectMode->setObjectName(QStringLiteral("frmSelectMode"));
    placeTwips(frmSelectMode, 10110, 4410, 2505, 645);
    cmbWorkingMode = new QComboBox(frmSelectMode);
    cmbWorkingMode->setObjectName(QStringLiteral("cmbWorkingMode"));
    placeTwips(cmbWorkingMode, 105, 210, 2220, 330);

    // The bitrate block runs from below the pipes to the Apply button: its
    // caption needs the room in every language.
    lblMaxBitrate_info =
        label(this, QStringLiteral("lblMaxBitrate_info"), 5475, 5250, 4095, 225, Qt::AlignCenter);
    lblMaxBitrate_line = new QFrame(this);
    lblMaxBitrate_line->setObjectName(QStringLiteral("lblMaxBitrate_line"));
    lblMaxBitrate_line->setFrameShape(QFrame::HLine);
    placeTwips(lblMaxBitrate_line, 5475, 5460 - 15, 4095, 30);
    lblMaxBitrate = label(this, QStringLiteral("lblMaxBitrate"), 5475, 5565, 4095, 330, Qt::AlignCenter);
    setPointSize(lblMaxBitrate, 11.25, true);

    cmdApply = new QPushButton(this);
    cmdApply->setObjectName(QStringLiteral("cmdApply"));
    // The buttons show their icon beside the text: room for the longest translations.
    placeTwips(cmdApply, 9660, 5250, 1590, 645);
    cmdApply->setIcon(ButtonPixmap(ButtonPicture::Apply));
    setPointSize(cmdApply, 9);
    cmdExit = new QPushButton(this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    placeTwips(cmdExit, 11340, 5250, 1275, 645);
    cmdExit->setIcon(ButtonPixmap(ButtonPicture::Exit));
    setPointSize(cmdExit, 9);
    // Without this, Enter pressed anywhere in the dialog could trigger one of the buttons and so
    // apply or leave by accident.
    for (QPushButton *b : {cmdApply, cmdExit})
        b->setAutoDefault(false);
    connect(cmdApply, &QPushButton::clicked, this, &WorkingModeDialog::Apply);
    connect(cmdExit, &QPushButton::clicked, this, &WorkingModeDialog::ExitDialog);

    TimerRefresh.setInterval(kRefreshInterval);

    // Load.
    Matrix = 0;
    Modulator = 0;
    // Filling the lists before the handlers are connected keeps the index change caused by the
    // first entry from reaching them.
    for (const char *entry : kModulatorEntries)
        cmbWorkingModulator->addItem(QLatin1String(entry));
    for (const char *entry : kModeEntries)
        cmbWorkingMode->addItem(QLatin1String(entry));
    cmbWorkingModulator->setCurrentIndex(0);
    cmbWorkingMode->setCurrentIndex(0);
    // Each list stores only its own field, so that selecting the caller's
    // values one after the other never overwrites the other field.
    connect(cmbWorkingModulator, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Index -1 means no entry is selected, which Activate uses for a value outside the list;
        // the field must keep that value. Qt calls slots in the order they were connected, so the
        // field is already new when m_follow hears of the change.
        if (index >= 0)
            Modulator = quint8(index);
    });
    connect(cmbWorkingMode, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            Matrix = quint8(index);
    });
    // The diagram draws the selection as well as the records.
    for (QComboBox *selector : {cmbWorkingModulator, cmbWorkingMode})
        connect(selector, &QComboBox::currentIndexChanged, &m_follow, &ChangesFollower::changed);
    for (QLabel *l : {lblTwinChannelA, lblTwinChannelB, lblTwinFrequencyA, lblTwinFrequencyB,
                      lblSingleChannel, lblSingleFrequency})
        l->clear();
    PressExit = false;
    // Runs last because it writes to labels and frames that the build steps above must have
    // created.
    ApplyWorkingModeTexts();
}

// Builds the panel of input i (0 for A, 1 for B) and stores its controls at index i of the member
// arrays. The texts that depend on the input's class are filled in later by ApplyWorkingModeTexts
// and ShowInputPanel.
void WorkingModeDialog::buildInputPanel(int i) {
    const QString s = i == 0 ? QStringLiteral("_A") : QStringLiteral("_B");
    auto *frame = new QGroupBox(this);
    frmInput[std::size_t(i)] = frame;
    frame->setObjectName(i == 0 ? QStringLiteral("frmInputA") : QStringLiteral("frmInputB"));
    if (i == 0)
        placeTwips(frame, 105, 105, 5265, 2850);
    else
        placeTwips(frame, 105, 3150, 5265, 2745);

    auto *img = new QLabel(frame);
    img->setObjectName(i == 0 ? QStringLiteral("imgInputA") : QStringLiteral("imgInputB"));
    placeTwips(img, 210, 315, 1050, 1125);
    img->setAlignment(Qt::AlignCenter);
    imgInput[std::size_t(i)] = img;

    // Five parameter rows 315 twips apart; the bitrate row below continues the grid at 1470 + 315
    // = 1785.
    const int tops[5] = {210, 525, 840, 1155, 1470};
    for (int k = 0; k < 5; ++k) {
        const QString n = QString::number(k + 1);
        // Captions run from the picture's edge: the longest translations need it.
        lblTunerIndex[std::size_t(i)][std::size_t(k)] =
            label(frame, "lblTuner" + n + s + "_Index", 1290, tops[k], 1875, 225,
                  Qt::AlignRight | Qt::AlignVCenter);
        QLabel *value = label(frame, "lblTuner" + n + s, 3180, tops[k], 2055, 225);
        // Channel names come from terrestrial.ini: never read as markup.
        value->setTextFormat(Qt::PlainText);
        value->setText(QStringLiteral("-"));
        setPointSize(value, 9, true);
        lblTuner[std::size_t(i)][std::size_t(k)] = value;
    }
    lblInputBitrateInputIndex[std::size_t(i)] = label(frame, "lblInputBitrateInput" + s + "_index", 1680,
                                                      1785, 1485, 225, Qt::AlignRight | Qt::AlignVCenter);
    lblInputBitrateInputIndex[std::size_t(i)]->setText(QStringLiteral("Bitrate Input :"));
    QLabel *bitrate = label(frame, "lblInputBitrateInput" + s, 3180, 1785, 2055, 225);
    bitrate->setText(QStringLiteral("-"));
    setPointSize(bitrate, 9, true);
    lblInputBitrateInput[std::size_t(i)] = bitrate;

    // Panel B is 105 twips lower in height than panel A (2745 against 2850), and its lamp moves up
    // by the same amount. The bars keep their place in both, as the lower one ends at 2415 + 225 =
    // 2640.
    const int lampTop = i == 0 ? 2100 : 1995;
    auto *lamp = new RoundLamp(frame);
    lamp->setObjectName("ledTunerLocked" + s);
    placeTwips(lamp, 210, lampTop, 225, 225);
    lamp->setActiveColor(kColorLime);
    lamp->setInactiveColor(kColorDarkGreen);
    ledTunerLocked[std::size_t(i)] = lamp;
    lblLockSat[std::size_t(i)] = label(frame, "lblLockSat" + s, 480, lampTop, 1200, 225);

    const int barTops[2] = {2100, 2415};
    for (int b = 0; b < 2; ++b) {
        QLabel *caption = label(frame, (b == 0 ? "lblLevel" : "lblQuality") + s, 1710, barTops[b], 1485, 225,
                                Qt::AlignRight | Qt::AlignVCenter);
        auto *bar = new LedBar(frame);
        bar->setObjectName((b == 0 ? "ledLevel" : "ledQuality") + s);
        placeTwips(bar, 3255, barTops[b], 1905, 225);
        bar->setSectionColor1(kColorRed);
        bar->setSectionColor2(kColorYellow);
        bar->setSectionColor3(kColorLightBlue);
        if (b == 0) {
            lblLevel[std::size_t(i)] = caption;
            ledLevel[std::size_t(i)] = bar;
        } else {
            lblQuality[std::size_t(i)] = caption;
            ledQuality[std::size_t(i)] = bar;
        }
    }
}

void WorkingModeDialog::buildOutputPanel() {
    frmOutput = new QGroupBox(this);
    frmOutput->setObjectName(QStringLiteral("frmOutput"));
    placeTwips(frmOutput, 7665, 105, 4950, 4215);
    imgOutput = new QLabel(frmOutput);
    imgOutput->setObjectName(QStringLiteral("imgOutput"));
    placeTwips(imgOutput, 210, 315, 4500, 2385);
    imgOutput->setAlignment(Qt::AlignCenter);
    // The picture is stretched to the label, so pictures of different sizes all fill the same
    // area.
    imgOutput->setScaledContents(true);

    for (int k = 0; k < 2; ++k) {
        frmTwin[std::size_t(k)] = new QGroupBox(frmOutput);
        frmTwin[std::size_t(k)]->setObjectName(QStringLiteral("frmTwin%1").arg(k));
        placeTwips(frmTwin[std::size_t(k)], k == 0 ? 60 : 2490, 2835, 2400, 1275);
        // The values take the whole width of their frame: an address or
        // "2150.875 MHz" shows whole.
        QLabel *channel = label(frmTwin[std::size_t(k)], k == 0 ? "lblTwinChannelA" : "lblTwinChannelB", 45,
                                210, 2310, 645, Qt::AlignCenter);
        setPointSize(channel, 26.25, true);
        QLabel *frequency = label(frmTwin[std::size_t(k)], k == 0 ? "lblTwinFrequencyA" : "lblTwinFrequencyB",
                                  45, 840, 2310, 330, Qt::AlignCenter);
        setPointSize(frequency, 12, true);
        (k == 0 ? lblTwinChannelA : lblTwinChannelB) = channel;
        (k == 0 ? lblTwinFrequencyA : lblTwinFrequencyB) = frequency;
        frmTwin[std::size_t(k)]->hide();
    }
    // Occupies the same strip as the two twin frames, so only one of the two arrangements may be
    // visible at a time; ShowOutputPanel switches between them.
    frmSingle = new QGroupBox(frmOutput);
    frmSingle->setObjectName(QStringLiteral("frmSingle"));
    placeTwips(frmSingle, 105, 2835, 4740, 1275);
    lblSingleChannel =
        label(frmSingle, QStringLiteral("lblSingleChannel"), 210, 105, 4320, 645, Qt::AlignCenter);
    setPointSize(lblSingleChannel, 26.25, true);
    lblSingleFrequency =
        label(frmSingle, QStringLiteral("lblSingleFrequency"), 210, 735, 4320, 435, Qt::AlignCenter);
    setPointSize(lblSingleFrequency, 15.75, true);
    frmSingle->hide();
}

// Writes every translated text and the captions that depend on the class of each input. It can be
// run again at any time, as it only overwrites texts and the visibility of the bar captions.
void WorkingModeDialog::ApplyWorkingModeTexts() {
    setWindowTitle(Txt(kTextChangeWorkingMode));
    frmSelectModulator->setTitle(Txt(kTextModulatorOutput));
    frmSelectMode->setTitle(Txt(kTextWorkingMode));
    for (QLabel *l : lblLockSat)
        l->setText(Txt(kTextLocked));
    frmOutput->setTitle(Txt(kTextRfOutputSpectrum));
    lblMaxBitrate_info->setText(Txt(kTextMaxBitrate));
    cmdApply->setText(Txt(kTextApply));
    cmdExit->setText(Txt(kTextExit));

    const bool inputB = HasInputB();
    const QString colon = QStringLiteral(" :");
    for (int i = 0; i < 2; ++i) {
        const auto u = std::size_t(i);
        // The letter is added only when there is a second input to tell apart.
        const QString tail = inputB ? suffix(i) : QString();
        QString frame;
        QList<int> captions;
        bool bars = true;
        switch (inputClassOf(Records().Device.InputKind[u])) {
        case InputClass::Satellite:
            frame =
                inputB
                    ? Txt(kTextSatelliteInput) + tail
                    : Txt(kTextSatelliteInput).replace(QStringLiteral("DVB-S/S2"), QStringLiteral("DVB-S"));
            // The order of the captions must match the rows that ShowInputPanel fills for the same
            // class: row 0 is the frequency here and in its satellite case, row 4 the oscillator.
            captions = {kTextFrequency, kTextSymbolRate, kTextPolarization, kTextTone, kTextOscillator};
            break;
        case InputClass::Terrestrial:
            frame = Txt(kTextTerrestrialInput);
            if (FirmwareNumber() < kFirmwareT2)
                frame.replace(QStringLiteral("DVB-T/T2"), QStringLiteral("DVB-T"));
            frame += tail;
            captions = {kTextFrequency, kTextBand, kTextFec, kTextMapping, kTextOffset};
            break;
        case InputClass::Asi:
            frame = Txt(kTextAsiInput) + tail;
            // Text number 0 stands for an empty caption. An ASI input uses only the last row, for
            // its packet size, and has no level or quality bar to label.
            captions = {0, 0, 0, 0, kTextType};
            bars = false;
            break;
        case InputClass::Other:
            // An input of an unknown class keeps the title and captions it had.
            continue;
        }
        frmInput[u]->setTitle(frame);
        for (int k = 0; k < 5; ++k)
            lblTunerIndex[u][std::size_t(k)]->setText(captions[k] ? Txt(captions[k]) + colon : QString());
        lblLevel[u]->setText(Txt(kTextLevel) + colon);
        lblQuality[u]->setText(Txt(kTextQuality) + colon);
        lblLevel[u]->setVisible(bars);
        lblQuality[u]->setVisible(bars);
    }

    const QString outA = outputFrameText(outputClassOf(Records().Device.OutputKind[0]));
    if (!outA.isEmpty()) {
        frmTwin[0]->setTitle(outA + suffix(0));
        frmSingle->setTitle(outA);
    }
    const QString outB = outputFrameText(outputClassOf(Records().Device.OutputKind[1]));
    if (!outB.isEmpty())
        frmTwin[1]->setTitle(outB + suffix(1));
}

// Redraws input i from the device records in three passes: the five parameter rows, then lamp,
// bars and bitrate, then the fitting of long texts. The fitting comes last because it measures the
// texts just written.
void WorkingModeDialog::ShowInputPanel(int i) {
    const auto u = std::size_t(i);
    const InputTuner &in = Records().Device.Inputs[u];
    const InputClass kind = inputClassOf(Records().Device.InputKind[u]);
    auto &values = lblTuner[u];

    // Step 1: the parameter values.
    switch (kind) {
    case InputClass::Satellite: {
        values[0]->setText(QString::number(in.Sat.Frequency) + QStringLiteral(" MHz"));
        values[1]->setText(QString::number(in.Sat.SymbolRate) + QStringLiteral(" Ksym/s"));
        values[2]->setText(LnbPowerText(in.Sat.LnbPower));
        // Bit 0 of the field is the tone; the whole field goes to DiseqcPortText for the port. The
        // port appears only on firmware strictly above kFirmwareDiseqc, unlike the other firmware
        // checks here, where the named version already counts as new.
        QString tone = OnOffText(in.Sat.ToneDiseqc & 1);
        if (FirmwareNumber() > kFirmwareDiseqc)
            tone += QStringLiteral(" - DiSEqC : ") + DiseqcPortText(in.Sat.ToneDiseqc);
        values[3]->setText(tone);
        // An oscillator code without a text leaves the row as it was.
        if (const auto osc = OscillatorText(in.Sat.Oscillator))
            values[4]->setText(*osc);
        break;
    }
    case InputClass::Terrestrial: {
        QString frequency;
        if (!in.Dtt.ChannelName.isEmpty())
            frequency = QLatin1Char('[') + in.Dtt.ChannelName + QStringLiteral("] ");
        frequency += FormatNumber(in.Dtt.Frequency, QLatin1String(kFrequencyPattern), NumberStyle::Fixed) +
                     QStringLiteral(" MHz");
        values[0]->setText(frequency);
        values[1]->setText(BandwidthText(in.Dtt.Band));
        values[2]->setText(CodeRateText(in.Dtt.CodeRate));
        values[3]->setText(ConstellationText(in.Dtt.Constellation));
        values[4]->setText(GeneralNumberText(in.Dtt.Offset) + QStringLiteral(" KHz"));
        break;
    }
    case InputClass::Asi:
        for (int k = 0; k < 4; ++k)
            values[std::size_t(k)]->clear();
        values[4]->setText(in.Asi.PacketSize == 0
                               ? QStringLiteral("N.D.")
                               : QString::number(in.Asi.PacketSize) + QStringLiteral(" bytes"));
        break;
    case InputClass::Other:
        // Leaves before the live values too, so lamp, bars and bitrate also stay untouched for an
        // unknown class.
        return;
    }

    // Step 2: the live values.
    qint32 bitrate = 0;
    if (kind == InputClass::Asi) {
        ledLevel[u]->hide();
        ledQuality[u]->hide();
        ledTunerLocked[u]->setActive(in.Asi.Locked != 0);
        bitrate = in.Asi.Bitrate;
    } else {
        const bool sat = kind == InputClass::Satellite;
        const InputBarScales scales = BarScalesFor(kind, HardwareNumber());
        ledLevel[u]->show();
        ledQuality[u]->show();
        setBarScale(ledLevel[u], scales.level);
        setBarScale(ledQuality[u], scales.quality);
        const qint32 level = sat ? in.Sat.Level : in.Dtt.Level;
        // The scale must be set first, since a level of 0 is drawn at the scale's lower end, which
        // need not be 0.
        ledLevel[u]->setPosition(level == 0 ? ledLevel[u]->positionMin() : double(level));
        ledQuality[u]->setPosition(sat ? in.Sat.Quality : in.Dtt.Quality);
        ledTunerLocked[u]->setActive((sat ? in.Sat.Locked : in.Dtt.Locked) != 0);
        bitrate = sat ? in.Sat.Bitrate : in.Dtt.Bitrate;
    }
    // While the link is not usable the last bitrate stays on show, or the initial dash if there
    // has been none. The record counts bits per second: 31668000 becomes 31.668 before formatting.
    if (LinkUsableForPolling())
        lblInputBitrateInput[u]->setText(
            FormatNumber(double(bitrate) / 1000000.0, QLatin1String(kBitratePattern), NumberStyle::Fixed) +
            QStringLiteral(" Mbps"));
    // A long value (a tone with its DiSEqC port in some languages) takes a
    // smaller type rather than losing its end.
    for (QLabel *value : values) {
        // Each pass starts again at 9 points, so a row grows back once its text gets shorter. The
        // loop measures at the current size before each step down, from 8.75 to 6.5 in quarters,
        // at most ten steps, and stops as soon as the text fits.
        setPointSize(value, 9, true);
        for (double points = 8.75; points >= 6.5 && value->fontMetrics().horizontalAdvance(value->text()) >
                                                        value->contentsRect().width();
             points -= 0.25)
            setPointSize(value, points, true);
        // What still does not fit is cut with an ellipsis, whole in the tooltip.
        const QString full = value->text();
        const QString shown =
            value->fontMetrics().elidedText(full, Qt::ElideRight, value->contentsRect().width());
        if (shown != full)
            value->setText(shown);
        // A terrestrial frequency with a channel name gets its tooltip even when it fits; other
        // rows get one only when they were cut. The empty string removes a tooltip left from an
        // earlier value.
        const bool named =
            value == values[0] && kind == InputClass::Terrestrial && !in.Dtt.ChannelName.isEmpty();
        value->setToolTip(shown != full || named ? full : QString());
    }
}

// Shows the pipes for the selected mode. Without a twin device only input A and its straight pipe
// appear, whatever Matrix holds. A twin device has two straight pipes, or the joined set when
// Matrix is kMatrixTwinMux.
void WorkingModeDialog::ShowTwinLayout() {
    const bool twin = Twin == kFlagTrue;
    const bool merged = twin && Matrix == kMatrixTwinMux;
    frmInput[1]->setVisible(twin);
    frmSelectMode->setVisible(twin);
    pipeSingle[0]->setVisible(!merged);
    pipeSingle[1]->setVisible(twin && !merged);
    for (FlowPipe *p : pipeTwin)
        p->setVisible(merged);
    for (QFrame *s : shapeTwin)
        s->setVisible(merged);
}

// Output A's texts go to both the twin and the single frame, so switching the mode only has to
// change which frames are visible.
void WorkingModeDialog::ShowOutputPanel() {
    QString frequency, channel;
    if (outputTexts(0, frequency, channel)) {
        lblTwinFrequencyA->setText(frequency);
        SetElidedName(lblTwinChannelA, channel);
        lblSingleFrequency->setText(frequency);
        SetElidedName(lblSingleChannel, channel);
    }
    if (outputTexts(1, frequency, channel)) {
        lblTwinFrequencyB->setText(frequency);
        SetElidedName(lblTwinChannelB, channel);
    }

    // The twin multiplexer merges both inputs into one output, so a twin device in that mode uses
    // the single frame.
    const bool twoChannels = Twin == kFlagTrue && Matrix != kMatrixTwinMux;
    frmSingle->setVisible(!twoChannels);
    frmTwin[0]->setVisible(twoChannels);
    frmTwin[1]->setVisible(twoChannels);
    // Guards the table access: the limit must never exceed the last index of kModulators, which is
    // 2. A larger value keeps the picture, titles and bitrate already shown.
    if (Modulator <= kModulatorDvbS) {
        const ModulatorInfo &m = kModulators[Modulator];
        const int picture = twoChannels ? m.twinPicture : m.singlePicture;
        // The picture is replaced only when its number changes, which spares fetching it again on
        // every refresh.
        if (picture != m_outputPicture) {
            imgOutput->setPixmap(WorkingModePicture(picture));
            m_outputPicture = picture;
        }
        lblMaxBitrate->setText(QLatin1String(m.maxBitrate));
        const QString text = Txt(m.outputText);
        frmTwin[0]->setTitle(text + suffix(0));
        frmTwin[1]->setTitle(text + suffix(1));
        frmSingle->setTitle(text);
    }

    // On older firmware the modulator choice and its bitrate are hidden; Modulator then keeps the
    // value the dialog was opened with.
    const bool selector = FirmwareNumber() >= kFirmwareWorkingMode;
    frmSelectModulator->setVisible(selector);
    lblMaxBitrate_info->setVisible(selector);
    lblMaxBitrate_line->setVisible(selector);
    lblMaxBitrate->setVisible(selector);
}

void WorkingModeDialog::RefreshDiagram() {
    ShowInputPanelA();
    ShowInputPanelB();
    ShowTwinLayout();
    ShowOutputPanel();
}

// Selecting an entry runs the list handlers, which write the same number back. With Modulator at
// 2, the list's count of 2 makes the test fail, index -1 is selected and the field stays 2. The
// selection precedes RefreshDiagram because the drawing reads these fields.
void WorkingModeDialog::Activate() {
    // A value the list has no entry for shows no entry and is handed back
    // unchanged, so Apply never turns it into another mode by itself.
    cmbWorkingModulator->setCurrentIndex(Modulator < cmbWorkingModulator->count() ? Modulator : -1);
    cmbWorkingMode->setCurrentIndex(Matrix < cmbWorkingMode->count() ? Matrix : -1);
    for (QLabel *img : imgInput)
        img->setPixmap(WorkingModePicture(kPictureDish));
    RefreshDiagram();
    m_follow.start();
    PressExit = false;
    // Until a button says otherwise, leaving the dialog changes nothing.
    PressCancel = true;
    ApplyWorkingModeTexts();
}

// The choice is already in Modulator and Matrix, so confirming only hides the dialog and clears
// PressCancel.
void WorkingModeDialog::Apply() {
    PressExit = false;
    m_follow.stop();
    hide();
    PressCancel = false;
}

void WorkingModeDialog::ExitDialog() {
    PressExit = true;
    m_follow.stop();
    hide();
    PressCancel = true;
}

void WorkingModeDialog::Deactivate() {
    // Losing the focus to another window is no confirmation: the selection
    // is not sent to the box.
    m_follow.stop();
    hide();
    // PressExit keeps the false that Activate gave it, as it does after Apply. Only PressCancel
    // tells the two ways out apart.
    PressCancel = true;
}

void WorkingModeDialog::showEvent(QShowEvent *e) {
    ProgramDialog::showEvent(e);
    // Only a showing requested by the program starts a new round; one caused by the window system,
    // such as restoring a minimised window, must not run Activate again.
    if (!e->spontaneous())
        Activate();
}

// Stops following for every way of hiding, including those that do not pass through a button.
// After Apply, ExitDialog or Deactivate this is a second stop.
void WorkingModeDialog::hideEvent(QHideEvent *e) {
    m_follow.stop();
    ProgramDialog::hideEvent(e);
}

void WorkingModeDialog::closeEvent(QCloseEvent *e) {
    // Alt+F4 and the window menu are refused: the dialog is left through its
    // buttons; the program's exit destroys it without asking.
    e->ignore();
}

void WorkingModeDialog::changeEvent(QEvent *e) {
    ProgramDialog::changeEvent(e);
    // The visibility test matters after Apply: hiding also takes the activation away, and without
    // it a late event could run Deactivate and turn the confirmed choice into a cancelled one.
    if (e->type() != QEvent::ActivationChange || !isVisible() || isActiveWindow())
        return;
    // Only another window of the program taking over counts, not a popup of
    // our own lists or another application.
    QWidget *active = QApplication::activeWindow();
    // The active window is null when another application has the focus, so switching programs
    // leaves the dialog open.
    if (active && active != this && !isAncestorOf(active) && !QApplication::activePopupWidget())
        Deactivate();
}

void WorkingModeDialog::reject() {
    // Escape does not leave the dialog either.
}

} // namespace qvx
