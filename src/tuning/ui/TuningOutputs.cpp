// The output dialogs: DVB-T DvbtOutputDialog, DVB-C DvbcOutputDialog, DVB-S
// DvbsOutputDialog and IP IpOutputDialog.
#include "app/Globals.h"
#include "app/NumberFormat.h"
#include "app/TextTable.h"
#include "app/Utility.h"
#include "link/engine/DeviceRecords.h"
#include "platform/Locale.h"
#include "tuning/ChannelListFile.h"
#include "tuning/TuningCodes.h"
#include "tuning/ui/TuningBoxes.h"
#include "tuning/ui/TuningForms.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>

namespace qvx {

using namespace tuning;
using namespace tuningbox;

namespace {

// Shows one output record of Device in its dialog and, unless Cancel was pressed, writes the edits
// straight back into that same record. Boxes the user left untouched are skipped when writing, so
// a value rounded for display does not replace the stored one. For DVB-C and DVB-S, band, symbol
// rate and roll-off depend on each other: Coupled recalculates one from another and keeps the
// results in CurrentBand and CurrentSymbolRate, of which the boxes show rounded texts. The record
// holds only symbol rate and roll-off, so the band is worked out again on each showing, after the
// roll-off has been selected.
QString bandText(float mhz) {
    return FormatNumber(mhz, QStringLiteral("0.#0"), NumberStyle::Fixed);
}
QString rateText(float ksym) {
    return FormatNumber(ksym, QStringLiteral("###0"), NumberStyle::Fixed);
}
// The tables write numbers with a point, but the boxes are read with the user's separator. With a
// comma set, "0.15" becomes "0,15", which rollOff() can read back.
QString localeText(const char *number) {
    return QString::fromLatin1(number).replace(QLatin1Char('.'), App().DecimalSeparator);
}

// The band and symbol-rate boxes of the DVB-C and DVB-S outputs, coupled
// through the roll-off.
struct Coupled {
    TuningTextBox *band;
    TuningTextBox *rate;
    // References to the dialog's CurrentBand and CurrentSymbolRate: a Coupled made for a single
    // call still leaves its results in the dialog.
    float &currentBand;
    float &currentRate;
    int rateMin;
    int rateMax;

    // The symbol rate text brought into range, then band and rate from it.
    void fromRateText(float r) {
        // The text is corrected first and then read again below, so the band is always computed
        // from the rate that the box shows.
        const qint64 v = BoxWhole(rate->text(), App().DecimalSeparator);
        if (v < rateMin)
            rate->setText(QString::number(rateMin));
        else if (v > rateMax)
            rate->setText(QString::number(rateMax));
        currentBand = BandFromSymbolRate(float(BoxNumber(rate->text(), App().DecimalSeparator)), r);
        band->setText(bandText(currentBand));
        // The rate is then derived once more from the unrounded band, so both current values
        // belong together.
        fromBand(r);
    }
    // Works from currentBand, not from the band box, whose two decimals would shift the rate. It
    // applies no rate limits; callers that need them go through fromRateText() or bandLeft().
    void fromBand(float r) {
        currentRate = SymbolRateFromBand(currentBand, r);
        rate->setText(rateText(currentRate));
    }
    // The roll-off changed: the band is kept and the symbol rate follows.
    void rollOffChanged(float r) {
        // Writing the new rate as text and passing it to fromRateText() brings it into range. If
        // the kept band would need a rate outside the limits, the rate stops at the limit and the
        // band moves with it. As the text is a whole number, the band can also change by a small
        // fraction.
        rate->setText(rateText(SymbolRateFromBand(currentBand, r)));
        fromRateText(r);
    }
    // The band box left, with the limits of the roll-off shown (none when
    // `limits` is null).
    void bandLeft(float r, const float *limits) {
        // With the cable roll-off 0.12, a typed 9 exceeds the limit 8.064, so the box first gets
        // that limit with three decimals.
        const float v = float(BoxNumber(band->text(), App().DecimalSeparator));
        if (limits && v < limits[0])
            band->setText(FormatNumber(limits[0], QStringLiteral("0.###"), NumberStyle::Label));
        else if (limits && v > limits[1])
            band->setText(FormatNumber(limits[1], QStringLiteral("0.###"), NumberStyle::Label));
        // Read before the box is cut to two decimals: in the example currentBand is 8.064 and the
        // rate follows from that, while the box shows 8.06.
        currentBand = float(BoxNumber(band->text(), App().DecimalSeparator));
        band->setText(bandText(currentBand));
        fromBand(r);
    }
};

// The band limits of the roll-off item shown, by its text.
const float *bandLimits(const QComboBox *rolloff, const char *const *items, const float (*limits)[2],
                        int count) {
    // The texts are compared in the same localized form in which makeRolloff() added them. A text
    // that matches no item gives null, and bandLeft() then applies no limits.
    for (int i = 0; i < count; ++i)
        if (rolloff->currentText() == localeText(items[i]))
            return limits[i];
    return nullptr;
}

// Each roll-off belongs to the limits at the same position of the following table, so the two must
// be changed together.
const char *const kCableRolloffs[3] = {"0.12", "0.15", "0.18"};
// Lowest and highest band in MHz per roll-off. The highest is 7.2 times one plus the roll-off, for
// example 7.2 x 1.15 = 8.28, so the same top symbol rate applies to all three; the lowest follows
// about 0.87 in the same way.
const float kCableBandLimits[3][2] = {{0.974f, 8.064f}, {1.0f, 8.28f}, {1.027f, 8.496f}};
const char *const kSatRolloffs[3] = {"0.20", "0.25", "0.35"};
// Here the limits are 1 and 16 times one plus the roll-off: for 0.25 this gives 1.25 and 20 MHz.
const float kSatBandLimits[3][2] = {{1.2f, 19.2f}, {1.25f, 20.0f}, {1.35f, 21.6f}};

} // namespace

// ---------------------------------------------------------------- DVB-T

DvbtOutputDialog::DvbtOutputDialog(QWidget *parent)
    : BandTuningDialog("DvbtOutputDialog", QStringLiteral("Tune DVB-T"), parent) {
    lblFEC = new QLabel(this);
    lblMode = new QLabel(this);
    lblMapping = new QLabel(this);
    lblGuard = new QLabel(this);
    cmbFEC = makeCombo(this, "cmbFEC", {"1/2", "2/3", "3/4", "5/6", "7/8"}, 0);
    cmbMapping = makeCombo(this, "cmbMapping", {"QPSK", "16QAM", "64QAM"}, 0);
    // The band code serves as the starting position, so the items must stay in the order of the
    // band codes.
    cmbBand = makeCombo(this, "cmbBand", {"8 MHz", "7 MHz", "6 MHz", "5 MHz"}, kBand5MHz);
    cmbMode = makeCombo(this, "cmbMode", {"2K", "8K", "4K"}, 2);
    cmbGuard = makeCombo(this, "cmbGuard", {"1/32", "1/16", "1/8", "1/4"}, 3);
    chkInDepth = new QCheckBox(QStringLiteral("In-depth Interleaver"), this);
    chkInDepth->setLayoutDirection(Qt::RightToLeft);
    chkCellID = new QCheckBox(this);
    chkCellID->setLayoutDirection(Qt::RightToLeft);
    lblCellID = new QLabel(QStringLiteral("Cell ID"), this);
    txtCellID = makeBox(this, "txtCellID", BoxKind::Whole, 5, QStringLiteral("0"));
    // These stay disabled until activate() decides by advanced mode and hardware version.
    // Frequency and band are not in the list and remain open to every user.
    for (QWidget *w : std::initializer_list<QWidget *>{cmbFEC, cmbMapping, cmbMode, cmbGuard, chkInDepth,
                                                       chkCellID, txtCellID})
        w->setEnabled(false);
    makeTuneButtons(cmdTuneTV, "cmdTuneTV", cmdCancelTV, "cmdCancelTV");
    // The record is fetched by element number on each call, so the lists follow the output being
    // shown.
    makeBandLists([](int i) { return membersOf(Device.Outputs[i].DvbT); }, false);

    auto *layout = new QGridLayout(this);
    placeFrequencyAndBand(layout);
    layout->addWidget(lblFEC, 0, 3);
    layout->addWidget(cmbFEC, 0, 4);
    layout->addWidget(lblMode, 1, 3);
    layout->addWidget(cmbMode, 1, 4);
    layout->addWidget(lblMapping, 0, 5);
    layout->addWidget(cmbMapping, 0, 6);
    layout->addWidget(lblGuard, 1, 5);
    layout->addWidget(cmbGuard, 1, 6);
    layout->addWidget(chkInDepth, 2, 0, 1, 2);
    layout->addWidget(chkCellID, 2, 3, 1, 2);
    layout->addWidget(lblCellID, 2, 5);
    layout->addWidget(txtCellID, 2, 6);
    layout->addWidget(cmdTuneTV, 0, 7);
    layout->addWidget(cmdCancelTV, 1, 7);
    Lists->place(layout, 3, 3, 5);

    // Toggled also fires when activate() sets the check from the record, so cellIdClicked() runs
    // then as well.
    connect(chkCellID, &QCheckBox::toggled, this, &DvbtOutputDialog::cellIdClicked);
    connect(txtCellID, &TuningTextBox::left, this, [this] {
        if (txtCellID->untouched())
            return;
        const qint64 v = BoxWhole(txtCellID->text(), App().DecimalSeparator);
        if (v < 0)
            txtCellID->setText(QStringLiteral("0"));
        else if (v > kCellIdMax)
            txtCellID->setText(QString::number(kCellIdMax));
    });

    Lists->load();
    PressCancel = false;
    ApplyDvbtOutputTexts();
    DialogShown = false;
}

void DvbtOutputDialog::ApplyDvbtOutputTexts() {
    lblFrequency->setText(Txt(kTextFrequency));
    lblBand->setText(Txt(kTextBand));
    lblFEC->setText(Txt(kTextFec));
    lblMode->setText(Txt(kTextMode));
    lblMapping->setText(Txt(kTextMapping));
    lblGuard->setText(Txt(kTextGuard));
    chkCellID->setText(Txt(kTextCellIdEnable));
    cmdCancelTV->setText(Txt(kTextCancel));
    Lists->applyTexts();
}

// Switching the cell ID off also resets it to 0, so a number typed earlier does not come back when
// it is switched on again.
void DvbtOutputDialog::cellIdClicked() {
    if (chkCellID->isChecked()) {
        txtCellID->setEnabled(true);
    } else {
        txtCellID->setEnabled(false);
        txtCellID->setText(QStringLiteral("0"));
    }
}

void DvbtOutputDialog::activate() {
    const DvbTOutput &t = Device.Outputs[cs()].DvbT;
    showFrequencyAndBand(t.Frequency, t.Band);
    selectCode(cmbFEC, t.Fec);
    selectCode(cmbMapping, t.Mapping);
    selectCode(cmbMode, t.Mode);
    selectCode(cmbGuard, t.Guard);
    chkInDepth->setChecked(t.InDepth != 0);
    // A change of this check runs cellIdClicked(), which may set the ID to 0 and switch the box on
    // or off. The stored ID and the final enabled state are therefore set after it.
    chkCellID->setChecked(t.CellIdEnabled != 0);
    txtCellID->showReported(QString::number(t.CellId));
    const bool advanced = App().AdvancedMode != 0;
    // Mode and in-depth interleaver can be edited only on hardware older than kInDepthHardware,
    // and only in advanced mode.
    const bool oldHardware = VersionNumber(Device.HardwareVersion) < kInDepthHardware;
    cmbFEC->setEnabled(advanced);
    cmbMapping->setEnabled(advanced);
    cmbGuard->setEnabled(advanced);
    chkCellID->setEnabled(advanced);
    cmbMode->setEnabled(advanced && oldHardware);
    chkInDepth->setEnabled(advanced && oldHardware);
    // Overrides what cellIdClicked() did: outside advanced mode the box stays closed even if the
    // record has the cell ID enabled.
    txtCellID->setEnabled(advanced && chkCellID->isChecked());
    ApplyDvbtOutputTexts();
}

void DvbtOutputDialog::deactivate() {
    DvbTOutput &t = Device.Outputs[cs()].DvbT;
    if (!PressCancel) {
        // Reading the box back would store the rounded text, so the record's frequency is replaced
        // only if the user changed it.
        if (!txtFrequencyTV->untouched())
            t.Frequency = float(BoxNumber(txtFrequencyTV->text(), App().DecimalSeparator));
        t.Fec = pickedCode(cmbFEC, t.Fec);
        t.Mapping = pickedCode(cmbMapping, t.Mapping);
        t.Band = pickedCode(cmbBand, t.Band);
        t.Mode = pickedCode(cmbMode, t.Mode);
        t.Guard = pickedCode(cmbGuard, t.Guard);
        t.InDepth = chkInDepth->isChecked() ? 1 : 0;
        t.CellIdEnabled = chkCellID->isChecked() ? 1 : 0;
        // The range of the leave handler is applied again here, so the stored ID lies between 0
        // and kCellIdMax however the dialog was left.
        if (!txtCellID->untouched())
            t.CellId = qint32(
                qBound(qint64(0), BoxWhole(txtCellID->text(), App().DecimalSeparator), qint64(kCellIdMax)));
    }
    // Runs after Cancel too, when the frequency passed on is still the one the record had on
    // showing.
    Lists->keep(PressCancel, t.Frequency);
}

// ---------------------------------------------------------------- DVB-C and DVB-S

RateTuningDialog::RateTuningDialog(const char *name, const QString &designCaption, const RateRules &rules,
                                   QWidget *parent)
    : TuningDialog(name, designCaption, parent), m_rules(rules) {
    // The boxes get placeholder texts until activate() fills them. The roll-off list is not made
    // here; the dialogs call makeRolloff() themselves, which they must do before
    // connectRateBoxes() or any use of rollOff().
    lblFrequency = new QLabel(this);
    txtFrequencyTV = makeBox(this, "txtFrequencyTV", BoxKind::Decimal, 7, QStringLiteral("000.000"));
    lblBand = new QLabel(this);
    txtBand = makeBox(this, "txtBand", BoxKind::Decimal, 5, QStringLiteral("0.000"));
    lblSymbolRate = new QLabel(this);
    txtSymbolRate = makeBox(this, "txtSymbolRate", BoxKind::Whole, 10, QString());
}

void RateTuningDialog::makeRolloff(int selected) {
    lblRolloff = new QLabel(this);
    cmbRolloff = new QComboBox(this);
    cmbRolloff->setObjectName(QStringLiteral("cmbRolloff"));
    // The item texts are more than labels: rollOff() reads the number from them and bandLimits()
    // finds the limits by them.
    for (int i = 0; i < m_rules.count; ++i)
        cmbRolloff->addItem(localeText(m_rules.rolloffs[i]));
    cmbRolloff->setCurrentIndex(selected);
}

void RateTuningDialog::placeRateBoxes(QGridLayout *layout) {
    layout->addWidget(lblFrequency, 0, 0);
    layout->addWidget(txtFrequencyTV, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("MHz"), this), 0, 2);
    layout->addWidget(lblBand, 1, 0);
    layout->addWidget(txtBand, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("MHz"), this), 1, 2);
    layout->addWidget(lblSymbolRate, 2, 0);
    layout->addWidget(txtSymbolRate, 2, 1);
    layout->addWidget(new QLabel(QStringLiteral("Ksym/s"), this), 2, 2);
}

// Called once the roll-off list is made and its starting item selected, so that selection does not
// yet recalculate the boxes.
void RateTuningDialog::connectRateBoxes(int frequencyMin, int frequencyMax) {
    connect(cmbRolloff, &QComboBox::currentIndexChanged, this, &RateTuningDialog::rolloffClicked);
    // The limits are captured by value because the handler runs long after this call has returned.
    connect(txtFrequencyTV, &TuningTextBox::left, this, [this, frequencyMin, frequencyMax] {
        leaveFrequency(txtFrequencyTV, frequencyMin, frequencyMax);
    });
    connect(txtSymbolRate, &TuningTextBox::left, this, &RateTuningDialog::symbolRateLeft);
    connect(txtBand, &TuningTextBox::left, this, &RateTuningDialog::bandLeft);
}

// The roll-off as a number, taken from the item shown: "0,15" with a comma as separator gives
// 0.15.
float RateTuningDialog::rollOff() const {
    return float(BoxNumber(cmbRolloff->currentText(), App().DecimalSeparator));
}

void RateTuningDialog::rolloffClicked() {
    // Without a selected item there is no roll-off to calculate with, so band and rate are kept.
    if (cmbRolloff->currentIndex() < 0)
        return;
    Coupled{txtBand, txtSymbolRate, CurrentBand, CurrentSymbolRate, m_rules.rateMin, m_rules.rateMax}
        .rollOffChanged(rollOff());
    rememberBand();
}

void RateTuningDialog::symbolRateLeft() {
    // The box shows the rate as a whole number. Recalculating from an unchanged text would replace
    // the exact values by rounded ones.
    if (txtSymbolRate->untouched())
        return;
    Coupled{txtBand, txtSymbolRate, CurrentBand, CurrentSymbolRate, m_rules.rateMin, m_rules.rateMax}
        .fromRateText(rollOff());
    rememberBand();
}

void RateTuningDialog::bandLeft() {
    // The band box is compared by text instead of untouched(), because the band is calculated and
    // not a value the record reports.
    if (txtBand->text() == m_bandShown)
        return;
    Coupled{txtBand, txtSymbolRate, CurrentBand, CurrentSymbolRate, m_rules.rateMin, m_rules.rateMax}
        .bandLeft(rollOff(), bandLimits(cmbRolloff, m_rules.rolloffs, m_rules.bandLimits, m_rules.count));
    // Taken after the calculation, which may have rewritten the text; otherwise the next leaving
    // would count as a change.
    rememberBand();
}

// The band leads here and the rate follows with the current roll-off. No limits are checked: the
// 6, 7 and 8 MHz passed by the DVB-C channel pick lie within the limits of every cable roll-off.
void RateTuningDialog::setBand(float band) {
    CurrentBand = band;
    txtBand->setText(bandText(CurrentBand));
    Coupled{txtBand, txtSymbolRate, CurrentBand, CurrentSymbolRate, m_rules.rateMin, m_rules.rateMax}
        .fromBand(rollOff());
    rememberBand();
}

// The reverse of setBand(): the record's symbol rate leads and the band is derived from it.
// CurrentSymbolRate and the roll-off item must be set before the call.
void RateTuningDialog::showBandAndRate() {
    txtSymbolRate->showReported(rateText(CurrentSymbolRate));
    CurrentBand = BandFromSymbolRate(CurrentSymbolRate, rollOff());
    txtBand->setText(bandText(CurrentBand));
    rememberBand();
}

// Limited to the range of the 16-bit field from 0 up: a typed 40000 is stored as 32767 instead of
// wrapping round to a negative number.
qint16 RateTuningDialog::typedSymbolRate() const {
    return qint16(qBound(qint64(0), BoxWhole(txtSymbolRate->text(), App().DecimalSeparator), qint64(32767)));
}

// ---------------------------------------------------------------- DVB-C

DvbcOutputDialog::DvbcOutputDialog(QWidget *parent)
    : RateTuningDialog("DvbcOutputDialog", QStringLiteral("Tune DVB-C"),
                       {kCableSymbolRateMin, kCableSymbolRateMax, kCableRolloffs, kCableBandLimits, 3},
                       parent) {
    lblMapping = new QLabel(this);
    cmbMapping = makeCombo(this, "cmbMapping", {"16QAM", "32QAM", "64QAM", "128QAM", "256QAM"}, 2);
    cmbMapping->setEnabled(false);
    // Starts with the second item, 0.15. The roll-off must exist before a channel is picked, since
    // setBand() reads it.
    makeRolloff(1);
    makeTuneButtons(cmdTuneTV, "cmdTuneTV", cmdCancelTV, "cmdCancelTV");
    Lists = makeLists([](int i) { return membersOf(Device.Outputs[i].DvbC); }, false);
    // A picked channel brings its frequency in cell 1 and its band in cell 2. Each is taken over
    // by itself, so an unreadable frequency does not stop the band, or the other way round.
    Lists->channelPicked = [this](const QStringList &cells) {
        float band = 0;
        if (cells[2] == QLatin1String("6 MHz"))
            band = 6;
        else if (cells[2] == QLatin1String("7 MHz"))
            band = 7;
        else if (cells[2] == QLatin1String("8 MHz") || cells[2] == QLatin1String(kNotGiven))
            band = 8;
        if (band > 0)
            setBand(band);
        // The text is copied as listed; the range check runs when the box is left.
        if (isNumber(cells[1]))
            txtFrequencyTV->setText(cells[1]);
    };

    auto *layout = new QGridLayout(this);
    placeRateBoxes(layout);
    layout->addWidget(lblMapping, 0, 3);
    layout->addWidget(cmbMapping, 0, 4);
    layout->addWidget(lblRolloff, 1, 3);
    layout->addWidget(cmbRolloff, 1, 4);
    layout->addWidget(cmdTuneTV, 0, 5);
    layout->addWidget(cmdCancelTV, 1, 5);
    // The lists start in row 3, below the three rows used by placeRateBoxes().
    Lists->place(layout, 3, 3, 3);

    connectRateBoxes(kTerrestrialMin, kTerrestrialMax);

    Lists->load();
    PressCancel = false;
    ApplyDvbcOutputTexts();
    DialogShown = false;
}

void DvbcOutputDialog::ApplyDvbcOutputTexts() {
    lblFrequency->setText(Txt(kTextFrequency));
    lblBand->setText(Txt(kTextBand));
    lblMapping->setText(Txt(kTextMapping));
    lblRolloff->setText(Txt(kTextRolloff));
    lblSymbolRate->setText(Txt(kTextSymbolRate));
    cmdCancelTV->setText(Txt(kTextCancel));
    // The region label follows the language here as in the other list dialogs.
    Lists->applyTexts();
}

void DvbcOutputDialog::activate() {
    const DvbCOutput &c = Device.Outputs[cs()].DvbC;
    // The rows come first: a channel pick they set off would write band, rate and frequency
    // through channelPicked, and the record's values set below must win.
    Lists->chooseRows(c.Frequency);
    txtFrequencyTV->showReported(frequencyText(c.Frequency));
    selectCode(cmbMapping, c.Constellation);
    selectCode(cmbRolloff, c.RollOff);
    // Set after the roll-off item: a change of that item runs rolloffClicked(), which overwrites
    // CurrentSymbolRate with a rate calculated from the band shown before.
    CurrentSymbolRate = c.SymbolRate;
    showBandAndRate();
    const bool advanced = App().AdvancedMode != 0;
    // Outside advanced mode only frequency and band can be edited; the symbol rate still follows
    // the band.
    cmbMapping->setEnabled(advanced);
    cmbRolloff->setEnabled(advanced);
    txtSymbolRate->setEnabled(advanced);
    ApplyDvbcOutputTexts();
}

void DvbcOutputDialog::deactivate() {
    DvbCOutput &c = Device.Outputs[cs()].DvbC;
    if (!PressCancel) {
        if (!txtFrequencyTV->untouched())
            c.Frequency = float(BoxNumber(txtFrequencyTV->text(), App().DecimalSeparator));
        // The band has no field of its own to write: roll-off and symbol rate are stored, and
        // showBandAndRate() derives it from them next time.
        c.Constellation = pickedCode(cmbMapping, c.Constellation);
        c.RollOff = pickedCode(cmbRolloff, c.RollOff);
        if (!txtSymbolRate->untouched())
            c.SymbolRate = typedSymbolRate();
    }
    // Called on Cancel as well, so the lists can tell the two ways of leaving apart.
    Lists->keep(PressCancel, c.Frequency);
}

// ---------------------------------------------------------------- DVB-S

DvbsOutputDialog::DvbsOutputDialog(QWidget *parent)
    : RateTuningDialog("DvbsOutputDialog", QStringLiteral("Tune DVB-S"),
                       {kSatOutSymbolRateMin, kSatOutSymbolRateMax, kSatRolloffs, kSatBandLimits, 3},
                       parent) {
    // Starts with the third item, 0.35.
    makeRolloff(2);
    lblFEC = new QLabel(this);
    cmbFEC = makeCombo(this, "cmbFEC", {"1/2", "2/3", "3/4", "5/6", "7/8"}, 4);
    cmbFEC->setEnabled(false);
    makeTuneButtons(cmdTuneTV, "cmdTuneTV", cmdCancelTV, "cmdCancelTV");

    auto *layout = new QGridLayout(this);
    placeRateBoxes(layout);
    layout->addWidget(lblRolloff, 0, 3);
    layout->addWidget(cmbRolloff, 0, 4);
    layout->addWidget(lblFEC, 1, 3);
    layout->addWidget(cmbFEC, 1, 4);
    layout->addWidget(cmdTuneTV, 0, 5);
    layout->addWidget(cmdCancelTV, 1, 5);

    // The same coupling as for DVB-C, but with the frequency range of the satellite output.
    connectRateBoxes(kSatOutFrequencyMin, kSatOutFrequencyMax);

    PressCancel = false;
    ApplyDvbsOutputTexts();
}

void DvbsOutputDialog::ApplyDvbsOutputTexts() {
    lblFrequency->setText(Txt(kTextFrequency));
    lblBand->setText(Txt(kTextBand));
    lblFEC->setText(Txt(kTextFec));
    lblRolloff->setText(Txt(kTextRolloff));
    lblSymbolRate->setText(Txt(kTextSymbolRate));
    cmdCancelTV->setText(Txt(kTextCancel));
}

void DvbsOutputDialog::activate() {
    const DvbSOutput &s = Device.Outputs[cs()].DvbS;
    txtFrequencyTV->showReported(frequencyText(s.Frequency));
    selectCode(cmbFEC, s.Fec);
    selectCode(cmbRolloff, s.RollOff);
    // As in the DVB-C dialog this must follow the roll-off selection, whose change handler would
    // otherwise replace the record's rate.
    CurrentSymbolRate = s.SymbolRate;
    showBandAndRate();
    const bool advanced = App().AdvancedMode != 0;
    cmbFEC->setEnabled(advanced);
    cmbRolloff->setEnabled(advanced);
    txtSymbolRate->setEnabled(advanced);
    ApplyDvbsOutputTexts();
}

void DvbsOutputDialog::deactivate() {
    DvbSOutput &s = Device.Outputs[cs()].DvbS;
    if (!PressCancel) {
        if (!txtFrequencyTV->untouched())
            s.Frequency = float(BoxNumber(txtFrequencyTV->text(), App().DecimalSeparator));
        s.Fec = pickedCode(cmbFEC, s.Fec);
        s.RollOff = pickedCode(cmbRolloff, s.RollOff);
        if (!txtSymbolRate->untouched())
            s.SymbolRate = typedSymbolRate();
    }
    // This dialog has no channel list to take a name from, so the name is emptied on every
    // leaving, after Cancel too.
    s.ChannelName.clear();
}

// ---------------------------------------------------------------- IP

IpOutputDialog::IpOutputDialog(QWidget *parent)
    : TuningDialog("IpOutputDialog", QStringLiteral("Tune Ethernet"), parent) {
    auto *layout = new QGridLayout(this);
    // Builds one line of equal boxes with a separator between them. The array is taken as auto so
    // that the same code serves the six MAC boxes and the four octets of an address.
    auto row = [&](int r, QLabel *&label, auto &boxes, const char *name, BoxKind kind, int length,
                   const QString &text, const QString &separator) {
        label = new QLabel(this);
        layout->addWidget(label, r, 0);
        auto *line = new QHBoxLayout;
        for (size_t i = 0; i < boxes.size(); ++i) {
            // The separator goes before each box but the first, so six MAC boxes get five colons.
            if (i > 0)
                line->addWidget(new QLabel(separator, this));
            boxes[i] = makeBox(this, name, kind, length, text, Qt::AlignCenter);
            // The boxes share one member name, so the position is added to tell them apart, as in
            // txtMACAddress(0).
            boxes[i]->setObjectName(QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i));
            boxes[i]->setMaximumWidth(48);
            line->addWidget(boxes[i]);
        }
        line->addStretch();
        layout->addLayout(line, r, 1);
    };
    row(0, lblMACaddress, txtMACAddress, "txtMACAddress", BoxKind::Hex, 2, QStringLiteral("00"),
        QStringLiteral(":"));
    const char *prefix[kMacFixedBytes] = {"00", "0A", "35"};
    // The leading bytes cannot be edited. activate() still shows the record's own bytes in them,
    // and being disabled they stay untouched, so deactivate() does not write them.
    for (int i = 0; i < kMacFixedBytes; ++i) {
        txtMACAddress[i]->setText(QLatin1String(prefix[i]));
        txtMACAddress[i]->setEnabled(false);
    }
    row(1, lblSourceIp, txtSourceIpAddress, "txtSourceIpAddress", BoxKind::Whole, 3, QStringLiteral("255"),
        QStringLiteral("."));
    lblSourcePort = new QLabel(this);
    txtSourcePort =
        makeBox(this, "txtSourcePort", BoxKind::Whole, 5, QStringLiteral("65535"), Qt::AlignCenter);
    layout->addWidget(lblSourcePort, 1, 2);
    layout->addWidget(txtSourcePort, 1, 3);
    row(2, lblDestinationIp, txtDestinationIpAddress, "txtDestinationIpAddress", BoxKind::Whole, 3,
        QStringLiteral("255"), QStringLiteral("."));
    lblDestinationPort = new QLabel(this);
    txtDestinationPort =
        makeBox(this, "txtDestinationPort", BoxKind::Whole, 5, QStringLiteral("65535"), Qt::AlignCenter);
    layout->addWidget(lblDestinationPort, 2, 2);
    layout->addWidget(txtDestinationPort, 2, 3);
    // The port boxes are never narrower than the highest port.
    for (TuningTextBox *b : {txtSourcePort, txtDestinationPort})
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("65535")) + 14);
    lblOutputrate = new QLabel(this);
    txtOutputRate = makeBox(this, "txtOutputRate", BoxKind::Whole, 6, QStringLiteral("40000"));
    layout->addWidget(lblOutputrate, 3, 0);
    auto *rate = new QHBoxLayout;
    rate->addWidget(txtOutputRate);
    rate->addWidget(new QLabel(QStringLiteral("Kbps"), this));
    layout->addLayout(rate, 3, 1);
    lblOutputMode = new QLabel(this);
    layout->addWidget(lblOutputMode, 4, 0);
    auto *modes = new QHBoxLayout;
    auto *group = new QButtonGroup(this);
    const char *names[2] = {"RTP", "UDP"};
    // Position 0 is RTP and 1 is UDP, the same values that OutputMode holds in the record.
    for (int i = 0; i < 2; ++i) {
        optOutputMode[i] = new QRadioButton(QLatin1String(names[i]), this);
        optOutputMode[i]->setObjectName(QStringLiteral("optOutputMode(%1)").arg(i));
        group->addButton(optOutputMode[i], i);
        modes->addWidget(optOutputMode[i]);
    }
    layout->addLayout(modes, 4, 1);
    makeTuneButtons(cmdTuneTV, "cmdTuneTV", cmdCancelTV, "cmdCancelTV");
    layout->addWidget(cmdTuneTV, 0, 4);
    layout->addWidget(cmdCancelTV, 1, 4);

    // Each box brought into its range when left.
    auto clampWhole = [](TuningTextBox *b, qint64 low, qint64 high) {
        if (b->untouched())
            return;
        const qint64 v = BoxWhole(b->text(), App().DecimalSeparator);
        // Besides limiting the value this also tidies the text: in an address box 300 becomes 255
        // and 007 becomes 7.
        b->setText(QString::number(qBound(low, v, high)));
    };
    for (TuningTextBox *b : txtMACAddress)
        connect(b, &TuningTextBox::left, this, [b] {
            if (b->untouched())
                return;
            bool ok = false;
            const int v = b->text().toInt(&ok, 16);
            // Text that is not a hexadecimal number, including an empty box, becomes 00. A single
            // digit is filled up and written in capitals, so "a" turns into "0A".
            b->setText(PadLeftZeros(QString::number(ok ? qBound(0, v, 255) : 0, 16).toUpper(), 2));
        });
    // The helper is copied into each handler, since it is local to the constructor and the
    // handlers run after that has ended.
    for (auto *boxes : {&txtSourceIpAddress, &txtDestinationIpAddress})
        for (TuningTextBox *b : *boxes)
            connect(b, &TuningTextBox::left, this, [b, clampWhole] { clampWhole(b, 0, 255); });
    for (TuningTextBox *b : {txtSourcePort, txtDestinationPort})
        connect(b, &TuningTextBox::left, this, [b, clampWhole] { clampWhole(b, 0, kPortMax); });
    connect(txtOutputRate, &TuningTextBox::left, this,
            [this, clampWhole] { clampWhole(txtOutputRate, kOutputRateMin, kOutputRateMax); });

    PressCancel = false;
    ApplyIpOutputTexts();
}

void IpOutputDialog::ApplyIpOutputTexts() {
    lblMACaddress->setText(Txt(kTextMacAddress));
    lblSourceIp->setText(Txt(kTextSourceIp));
    lblSourcePort->setText(Txt(kTextSourcePort));
    lblDestinationIp->setText(Txt(kTextDestinationIp));
    lblDestinationPort->setText(Txt(kTextDestinationPort));
    lblOutputrate->setText(Txt(kTextOutputRate));
    lblOutputMode->setText(Txt(kTextOutputMode));
    cmdCancelTV->setText(Txt(kTextCancel));
}

void IpOutputDialog::activate() {
    const DvbEthOutput &e = Device.Outputs[cs()].DvbEth;
    // The bytes are kept in a wider signed field. The cast takes the low 8 bits, so -1 is shown as
    // FF and not as a longer number.
    for (int i = 0; i < kMacBytes; ++i)
        txtMACAddress[i]->showReported(PadLeftZeros(QString::number(quint8(e.Mac[i]), 16).toUpper(), 2));
    for (int i = 0; i < kIpOctets; ++i) {
        txtSourceIpAddress[i]->showReported(QString::number(e.SourceIp[i]));
        txtDestinationIpAddress[i]->showReported(QString::number(e.DestinationIp[i]));
    }
    txtSourcePort->showReported(QString::number(e.SourcePort));
    txtDestinationPort->showReported(QString::number(e.DestinationPort));
    txtOutputRate->showReported(QString::number(e.OutputRate));
    // Any mode other than 0 is shown as UDP, and deactivate() then stores it as 1.
    optOutputMode[e.OutputMode == 0 ? 0 : 1]->setChecked(true);
    ApplyIpOutputTexts();
}

void IpOutputDialog::deactivate() {
    if (PressCancel)
        return;
    DvbEthOutput &e = Device.Outputs[cs()].DvbEth;
    for (int i = 0; i < kMacBytes; ++i) {
        // Byte by byte, so changing one box leaves the others, with the disabled leading ones
        // among them, as the record has them.
        if (txtMACAddress[i]->untouched())
            continue;
        bool ok = false;
        const int v = txtMACAddress[i]->text().toInt(&ok, 16);
        // The same rule as on leaving the box: unreadable text counts as 0 and the rest is held
        // between 0 and 255.
        e.Mac[i] = qint16(ok ? qBound(0, v, 255) : 0);
    }
    // A box left as it was shown gives back the value the box reported;
    // the ranges apply to what the user changed.
    auto take = [](auto &field, const TuningTextBox *b, qint64 low, qint64 high) {
        // The value is limited as 64-bit number first and only then cast to the field's own type,
        // so a large input ends at the upper limit instead of being cut off. The limits passed
        // must fit that type.
        if (!b->untouched())
            field = std::remove_reference_t<decltype(field)>(
                qBound(low, BoxWhole(b->text(), App().DecimalSeparator), high));
    };
    for (int i = 0; i < kIpOctets; ++i) {
        take(e.SourceIp[i], txtSourceIpAddress[i], 0, 255);
        take(e.DestinationIp[i], txtDestinationIpAddress[i], 0, 255);
    }
    take(e.SourcePort, txtSourcePort, 0, kPortMax);
    take(e.DestinationPort, txtDestinationPort, 0, kPortMax);
    // Unlike the other fields, the output rate has a lower limit above which it is held,
    // kOutputRateMin.
    take(e.OutputRate, txtOutputRate, kOutputRateMin, kOutputRateMax);
    e.OutputMode = optOutputMode[0]->isChecked() ? 0 : 1;
}

} // namespace qvx
