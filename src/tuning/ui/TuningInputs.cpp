// The satellite input dialog SatelliteInputDialog and the terrestrial input dialog
// TerrestrialInputDialog.
#include "app/Globals.h"
#include "app/NumberFormat.h"
#include "app/TextTable.h"
#include "app/Utility.h"
#include "app/ui/ElidedText.h"
#include "link/engine/DeviceRecords.h"
#include "platform/Locale.h"
#include "tuning/ChannelListFile.h"
#include "tuning/TuningCodes.h"
#include "tuning/ui/TuningBoxes.h"
#include "tuning/ui/TuningForms.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qvx {

using namespace tuning;
using namespace tuningbox;

namespace {

// Fills the controls from the input record of the element chosen by ChannelSelect when a dialog is
// shown, and writes the choices into the record's New fields when it is left without Cancel. In
// the satellite dialog a change of satellite row reads that satellite's muxes into the records and
// the mux grid, and a picked mux sets frequency, polarization, tone, oscillator and symbol rate.
// Checking an oscillator clamps the frequency box, so the order in which controls are set matters
// throughout. The terrestrial dialog leaves its grids to Lists and handles just frequency, band
// and texts itself.
const QString kDash = QStringLiteral("-");

// Checks one option of a group, or none (index -1).
void selectOption(QButtonGroup *group, int index) {
    // An exclusive QButtonGroup does not let its checked button be unchecked, so exclusivity is
    // lifted while all buttons are cleared and restored afterwards.
    if (index < 0) {
        group->setExclusive(false);
        for (QAbstractButton *b : group->buttons())
            b->setChecked(false);
        group->setExclusive(true);
        return;
    }
    // An index without a button leaves the group as it was.
    if (QAbstractButton *b = group->button(index))
        b->setChecked(true);
}

} // namespace

// ---------------------------------------------------------------- satellite input

SatelliteInputDialog::SatelliteInputDialog(QWidget *parent)
    : TuningDialog("SatelliteInputDialog", QStringLiteral("Tune DVB-S/S2"), parent) {
    auto *layout = new QGridLayout(this);
    auto *setup = new QGroupBox(QStringLiteral("Transponder Setup"), this);
    auto *sl = new QGridLayout(setup);
    lblFrequency = new QLabel(setup);
    txtFrequencySat = new TuningTextBox(BoxKind::Whole, 10, setup);
    txtFrequencySat->setObjectName(QStringLiteral("txtFrequencySat"));
    lblSymbolRate = new QLabel(setup);
    txtSymbolRate = new TuningTextBox(BoxKind::Whole, 10, setup);
    txtSymbolRate->setObjectName(QStringLiteral("txtSymbolRate"));
    sl->addWidget(lblFrequency, 0, 0);
    sl->addWidget(txtFrequencySat, 0, 1);
    sl->addWidget(new QLabel(QStringLiteral("MHz"), setup), 0, 2);
    sl->addWidget(lblSymbolRate, 1, 0);
    sl->addWidget(txtSymbolRate, 1, 1);
    sl->addWidget(new QLabel(QStringLiteral("Ksym/s"), setup), 1, 2);

    frameLNBPower = new QGroupBox(QStringLiteral("LNB Power"), this);
    auto *pl = new QVBoxLayout(frameLNBPower);
    // The button ids equal the array positions, and activate() uses the record's LnbPower directly
    // as such a position, so the order of the captions must match the kLnb codes.
    auto *powerGroup = new QButtonGroup(this);
    const char *powers[3] = {"Vertical    / +13V", "Horizontal / +18V", "No LNB Power"};
    for (int i = 0; i < 3; ++i) {
        optLNBPower[i] = new QRadioButton(QLatin1String(powers[i]), frameLNBPower);
        optLNBPower[i]->setObjectName(QStringLiteral("optLNBPower(%1)").arg(i));
        // setBlink() colours the Window role, which a widget paints only when it fills its own
        // background; without this the red phase would not show.
        optLNBPower[i]->setAutoFillBackground(true);
        powerGroup->addButton(optLNBPower[i], i);
        pl->addWidget(optLNBPower[i]);
        // Toggled fires for the button losing the check as well as for the one gaining it, so only
        // the latter is acted on. It also fires when code checks a button, so activate() and
        // PickMux() start or stop the blinking through here too.
        connect(optLNBPower[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                lnbPowerClicked(i);
        });
    }

    frmLNBBand = new QGroupBox(QStringLiteral("LNB Band"), this);
    auto *bl = new QHBoxLayout(frmLNBBand);
    lbl22KHzTone = new QLabel(frmLNBBand);
    chk22KHzTone = new QCheckBox(frmLNBBand);
    bl->addWidget(lbl22KHzTone);
    bl->addWidget(chk22KHzTone);

    frmDiseqc = new QGroupBox(QStringLiteral("DiSEqC"), this);
    auto *dl = new QHBoxLayout(frmDiseqc);
    auto *diseqcGroup = new QButtonGroup(this);
    diseqcGroup->setObjectName(QStringLiteral("diseqcGroup"));
    const char *ports[kDiseqcPorts] = {"OFF", "A", "B", "C", "D"};
    for (int i = 0; i < kDiseqcPorts; ++i) {
        optDiseqc[i] = new QRadioButton(QLatin1String(ports[i]), frmDiseqc);
        optDiseqc[i]->setObjectName(QStringLiteral("optDiseqc(%1)").arg(i));
        diseqcGroup->addButton(optDiseqc[i], i);
        dl->addWidget(optDiseqc[i]);
    }

    frameOscillator = new QGroupBox(this);
    auto *ol = new QVBoxLayout(frameOscillator);
    auto *oscGroup = new QButtonGroup(this);
    // Position 0 is the C band oscillator, which clampFrequency() tests for; the other two share
    // the Ku band limits.
    const char *oscillators[3] = {"  5150 MHz", "  9750 MHz", "10600 MHz"};
    for (int i = 0; i < 3; ++i) {
        optOscillator[i] = new QRadioButton(QLatin1String(oscillators[i]), frameOscillator);
        optOscillator[i]->setObjectName(QStringLiteral("optOscillator(%1)").arg(i));
        oscGroup->addButton(optOscillator[i], i);
        ol->addWidget(optOscillator[i]);
        // Any newly checked oscillator clamps the frequency box at once, also when the check comes
        // from PickMux() or activate().
        connect(optOscillator[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                oscillatorClicked(i);
        });
    }

    lblSatellites = new QLabel(this);
    lblMuxes = new QLabel(this);
    gridSatellites = new ListGrid(this);
    gridSatellites->setObjectName(QStringLiteral("gridSatellites"));
    gridMuxes = new ListGrid(this);
    gridMuxes->setObjectName(QStringLiteral("gridMuxes"));
    gridSatellites->setMinimumSize(260, 220);
    gridMuxes->setMinimumSize(360, 220);

    makeTuneButtons(cmdTuneSAT, "cmdTuneSAT", cmdCancelSAT, "cmdCancelSAT");
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdTuneSAT);
    buttons->addWidget(cmdCancelSAT);
    buttons->addStretch();

    layout->addWidget(setup, 0, 0);
    layout->addWidget(frameLNBPower, 0, 1);
    layout->addWidget(frmLNBBand, 1, 0);
    layout->addWidget(frameOscillator, 1, 1, 2, 1);
    layout->addWidget(frmDiseqc, 2, 0);
    layout->addLayout(buttons, 0, 2, 3, 1);
    layout->addWidget(lblSatellites, 3, 0);
    layout->addWidget(lblMuxes, 3, 1, 1, 2);
    layout->addWidget(gridSatellites, 4, 0);
    layout->addWidget(gridMuxes, 4, 1, 1, 2);

    TimerBlink.setInterval(kBlinkIntervalMs);
    connect(&TimerBlink, &QTimer::timeout, this, &SatelliteInputDialog::blink);
    // Leaving a box the user did not change keeps the value the box reported.
    connect(txtFrequencySat, &TuningTextBox::left, this, [this] {
        if (!txtFrequencySat->untouched())
            clampFrequency();
    });
    // The range is applied on leaving, not while typing, so a number may pass through too small
    // values as it is entered. deactivate() takes the text as it stands.
    connect(txtSymbolRate, &TuningTextBox::left, this, [this] {
        if (txtSymbolRate->untouched())
            return;
        const qint64 v = BoxWhole(txtSymbolRate->text(), App().DecimalSeparator);
        if (v < kSatSymbolRateMin)
            txtSymbolRate->setText(QString::number(kSatSymbolRateMin));
        else if (v > kSatSymbolRateMax)
            txtSymbolRate->setText(QString::number(kSatSymbolRateMax));
    });
    // Connected before the list is loaded below, because the preselection there relies on the row
    // change to read the muxes.
    connect(gridSatellites, &ListGrid::RowColChange, this, &SatelliteInputDialog::SatelliteChanged);
    connect(gridMuxes, &ListGrid::RowColChange, this, &SatelliteInputDialog::PickMux);
    // Clicking the row that is already current raises no RowColChange, so Click is needed to take
    // over the same mux again after the boxes were edited.
    connect(gridMuxes, &ListGrid::Click, this, &SatelliteInputDialog::PickMux);

    // Load: the grids and the satellite list.
    gridSatellites->setCols(2);
    // Row 0 holds the headings and row 1 is kept for the first entry or, with an empty list, for
    // the dashes.
    gridSatellites->setRows(2);
    gridSatellites->setColumnShares({1.0 / 3, 2.0 / 3});
    gridSatellites->setColumnAlignment(0, Qt::AlignCenter);
    gridSatellites->setColumnAlignment(1, Qt::AlignLeft | Qt::AlignVCenter);
    gridMuxes->setCols(4);
    gridMuxes->setRows(2);
    gridMuxes->setColumnShares({0.25, 0.25, 0.25, 0.25});
    ApplySatelliteInputTexts();
    const QString &path = App().TransponderIniPath;
    const ChannelList keys = ReadListKeys(path);
    // Each input gets the same keys, since this one dialog serves whichever element ChannelSelect
    // names and looks the keys up in that element's record.
    for (InputTuner &in : Records().Device.Inputs)
        in.Sat.SatelliteKeys = keys;
    const int n = ListLineCount(keys);
    if (n == 0) {
        // The dashes are no numbers, so PickMux() ignores such a row.
        gridSatellites->setRowTexts(1, {kDash, kDash});
        gridMuxes->setRowTexts(1, {kDash, kDash, kDash});
    } else {
        // One row more than there are keys, for the headings: with 3 keys the grid has 4 rows, and
        // keys[0] stands in row 1.
        gridSatellites->setRows(n + 1);
        for (int i = 0; i < n; ++i) {
            const QStringList cells = SatelliteRowCells(path, keys[i], App().DecimalSeparator);
            gridSatellites->setRowTexts(i + 1, cells);
            if (cells[0] != kDash && keys[i] == QLatin1String(kPreselectedSatellite)) {
                // Row 1 is current before anything is chosen, so selecting
                // it raises no change: read its muxes all the same.
                const bool current = gridSatellites->Row() == i + 1 && gridSatellites->Col() == 0;
                // Moving to another row runs SatelliteChanged() through RowColChange; the records
                // already hold the keys it needs.
                gridSatellites->selectRow(i + 1);
                if (current)
                    SatelliteChanged();
            }
        }
        // SatelliteRow counts from 0 without the heading row. A stored row outside the list that
        // was just read gives an empty name.
        for (InputTuner &in : Records().Device.Inputs) {
            const int row = in.Sat.SatelliteRow;
            in.Sat.SatelliteName = row >= 0 && row < n ? ReadListName(path, keys[row]) : QString();
        }
    }
    PressCancel = false;
    // Applied a second time because the heading over the muxes names the current satellite, which
    // is known only now that the keys are loaded.
    ApplySatelliteInputTexts();
    DialogShown = false;
}

// Runs at load, on each showing and after a satellite change, so besides the translated captions
// it must also rebuild the mux heading from the current satellite row.
void SatelliteInputDialog::ApplySatelliteInputTexts() {
    lblFrequency->setText(Txt(kTextFrequency));
    lblSymbolRate->setText(Txt(kTextSymbolRate));
    frmLNBBand->setTitle(Txt(kTextLnbBand));
    lbl22KHzTone->setText(Txt(kText22KHzTone));
    chk22KHzTone->setText(Txt(kTextEnabled));
    frameOscillator->setTitle(Txt(kTextOscillator));
    frameLNBPower->setTitle(Txt(kTextPolarization));
    optLNBPower[kLnbHorizontal]->setText(Txt(kTextHorizontal));
    optLNBPower[kLnbVertical]->setText(Txt(kTextVertical));
    optLNBPower[kLnbOff]->setText(Txt(kTextNoLnbPower));
    cmdCancelSAT->setText(Txt(kTextCancel));
    lblSatellites->setText(Txt(kTextSatellites));
    gridSatellites->setRowTexts(0, {Txt(kTextOrbit), Txt(kTextName)});
    gridMuxes->setRowTexts(
        0, {Txt(kTextFrequency), Txt(kTextPolarization), Txt(kTextSymbolRate), Txt(kTextName)});
    const ChannelList &keys = Records().Device.Inputs[cs()].Sat.SatelliteKeys;
    // Grid row r shows keys[r - 1]. On the heading row, or on the dash row of an empty list, the
    // name stays kNoneName.
    const int row = gridSatellites->Row();
    QString name = QLatin1String(kNoneName);
    if (row >= 1 && row <= ListLineCount(keys))
        name = ReadListName(App().TransponderIniPath, keys[row - 1], QLatin1String(kNoneName));
    SetElidedText(lblMuxes, Txt(kTextMuxesOn) + QLatin1Char(' ') + name);
}

// Reads the muxes of the satellite row now current, stores them in the input records and refills
// the mux grid. It runs from the grid's row change, and directly from the constructor and
// activate() when the wanted row is already current.
void SatelliteInputDialog::SatelliteChanged() {
    const ChannelList keys = Records().Device.Inputs[cs()].Sat.SatelliteKeys;
    const int row = gridSatellites->Row();
    if (row < 1 || row > ListLineCount(keys))
        return; // the "-" row of an empty list names no satellite
    const QString &path = App().TransponderIniPath;
    const QString key = keys[row - 1];
    SetElidedText(lblMuxes,
                  Txt(kTextMuxesOn) + QLatin1Char(' ') + ReadListName(path, key, QLatin1String(kNoneName)));
    // The satellite's key is also the name of the section that holds its mux lines.
    const ChannelList lines = ReadSectionLines(path, key);
    const int n = ListLineCount(lines);
    gridMuxes->clearTexts();
    // Both the grid and this list are replaced for all inputs together, so the lines in a record
    // match what the grid shows whichever element is opened next.
    for (InputTuner &in : Records().Device.Inputs)
        in.Sat.MuxLines = lines;
    if (n > 0) {
        // The row count is set only when there are muxes. For a satellite without any, the grid
        // keeps its rows, emptied by clearTexts(), with dashes in row 1.
        gridMuxes->setRows(n + 1);
        for (int i = 0; i < n; ++i)
            gridMuxes->setRowTexts(i + 1, MuxRowCells(lines[i]));
    } else {
        gridMuxes->setRowTexts(1, {kDash, kDash, kDash});
    }
    gridMuxes->selectRow(1);
    ApplySatelliteInputTexts();
    // Selecting row 1 raises no change if it was already current, so the first mux of the new
    // satellite is picked explicitly. While the dialog is hidden, as during load, this pick is
    // left out.
    if (DialogShown)
        PickMux();
}

// Carries the current mux row into the controls: column 0 is the frequency, 1 the polarization and
// 2 the symbol rate. Both numbers are checked before the first control is touched.
void SatelliteInputDialog::PickMux() {
    const int row = gridMuxes->Row();
    // A row whose frequency or symbol rate is not a whole number (a "-" row,
    // a missing line, a line cut short) changes nothing.
    const auto wholeNumber = [](const QString &cell, qint32 *value) {
        const QString t = cell.trimmed();
        // At most 9 digits, so the largest value is 999999999 and toInt() cannot overflow 32 bits.
        // "27500" gives 27500, while "-" or an empty cell is refused and leaves the output value
        // alone.
        bool ok = !t.isEmpty() && t.size() <= 9;
        for (QChar c : t)
            ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (ok)
            *value = t.toInt();
        return ok;
    };
    qint32 mhz = 0;
    qint32 rate = 0;
    if (!wholeNumber(gridMuxes->TextMatrix(row, 0), &mhz) ||
        !wholeNumber(gridMuxes->TextMatrix(row, 2), &rate))
        return;
    // Set before the oscillator: checking another oscillator clamps whatever is in the box, and
    // that must be this mux's frequency, not the previous one.
    txtFrequencySat->setText(QString::number(mhz));
    // Anything other than V or H selects no LNB power, which also starts the blinking.
    const QString polarisation = gridMuxes->TextMatrix(row, 1);
    if (polarisation == QLatin1String("V"))
        optLNBPower[kLnbVertical]->setChecked(true);
    else if (polarisation == QLatin1String("H"))
        optLNBPower[kLnbHorizontal]->setChecked(true);
    else
        optLNBPower[kLnbOff]->setChecked(true);
    // Both comparisons are strict: a mux exactly at kHighBandStart still gets the 9750 oscillator
    // without tone, and one exactly at kCBandTop gets the 5150 one.
    if (mhz > kHighBandStart) {
        chk22KHzTone->setChecked(true);
        optOscillator[2]->setChecked(true);
    } else if (mhz > kCBandTop) {
        chk22KHzTone->setChecked(false);
        optOscillator[1]->setChecked(true);
    } else {
        chk22KHzTone->setChecked(false);
        optOscillator[0]->setChecked(true);
    }
    txtSymbolRate->setText(QString::number(rate));
}

// Brings the frequency text into the band of the checked oscillator. The limits come from the
// buttons, so these must already show the new choice when this runs.
void SatelliteInputDialog::clampFrequency() {
    const qint64 v = BoxWhole(txtFrequencySat->text(), App().DecimalSeparator);
    const bool cBand = optOscillator[0]->isChecked();
    const int low = cBand ? kCBandLow : kKuBandLow;
    const int high = cBand ? kCBandTop : kKuBandHigh;
    if (v < low)
        txtFrequencySat->setText(QString::number(low));
    else if (v > high)
        txtFrequencySat->setText(QString::number(high));
}

void SatelliteInputDialog::oscillatorClicked(int) {
    clampFrequency();
}

// The timer runs only while no LNB power is selected. Either way the button goes back to its
// normal colour, so red first appears one interval after the choice and never stays behind when
// power is chosen.
void SatelliteInputDialog::lnbPowerClicked(int option) {
    if (option == kLnbOff)
        TimerBlink.start();
    else
        TimerBlink.stop();
    setBlink(false);
}

void SatelliteInputDialog::blink() {
    setBlink(!m_blinkOn);
}

void SatelliteInputDialog::setBlink(bool on) {
    m_blinkOn = on;
    QPalette p = optLNBPower[kLnbOff]->palette();
    // The normal phase uses the dialog's own button colour, not the one read from the option,
    // which may still be red.
    p.setColor(QPalette::Window, on ? QColor(255, 0, 0) : palette().color(QPalette::Button));
    optLNBPower[kLnbOff]->setPalette(p);
}

// Shows the record in a fixed order: the grid rows first, since selecting them can pick a mux and
// fill the controls, then the record's own values over that.
void SatelliteInputDialog::activate() {
    SatInput &s = Records().Device.Inputs[cs()].Sat;
    // Stored rows count from 0 and grid rows from 1, so a SatelliteRow of 4 selects grid row 5.
    const int r = s.SatelliteRow + 1;
    if (r >= 1 && r < gridSatellites->Rows()) {
        // Compared before selectRow(), which makes the two equal and would hide whether a row
        // change had read the muxes.
        const bool same = r == gridSatellites->Row();
        gridSatellites->selectRow(r);
        // The satellite shown may never have had its muxes read (no "0130"
        // at load): read them, so the mux grid belongs to the satellite.
        if (same && s.MuxLines.isEmpty() && ListLineCount(s.SatelliteKeys) > 0)
            SatelliteChanged();
    }
    // The mux is looked up by the reported frequency first. If no line matches, the row kept when
    // the dialog was last left is used, and without mux lines row 1.
    int m = 1;
    if (!s.MuxLines.isEmpty()) {
        const int i = FindMuxLine(s.MuxLines, s.Frequency);
        m = i >= 0 ? i + 1 : s.MuxRow + 1;
    }
    if (m >= 1 && m < gridMuxes->Rows())
        gridMuxes->selectRow(m);
    // The value serves as array position; one above kLnbOff leaves the buttons unchanged.
    if (s.LnbPower <= kLnbOff)
        optLNBPower[s.LnbPower]->setChecked(true);
    switch (s.Oscillator) {
    case kOscillator9750:
        optOscillator[1]->setChecked(true);
        break;
    case kOscillator10600:
        optOscillator[2]->setChecked(true);
        break;
    case kOscillator5150:
        optOscillator[0]->setChecked(true);
        break;
    default:
        break;
    }
    // After the oscillator, whose band would otherwise clamp the frequency
    // the box reported.
    txtFrequencySat->showReported(QString::number(s.Frequency));
    txtSymbolRate->showReported(QString::number(s.SymbolRate));
    chk22KHzTone->setChecked((s.ToneDiseqc & kToneBit) != 0);
    auto *group = optDiseqc[0]->group();
    if (VersionNumber(Records().Device.FirmwareVersion) > kDiseqcFirmware) {
        for (QRadioButton *o : optDiseqc)
            o->setEnabled(true);
        // The rotation undoes the shift made in deactivate(): port 2, shown as B, is stored as 2
        // << kDiseqcShift and comes back as 2. Three bits can also hold 5 to 7, which name no port
        // and are shown as OFF.
        const int port = RotateByteRight(s.ToneDiseqc, kDiseqcShift) & 7;
        selectOption(group, port < kDiseqcPorts ? port : 0);
    } else {
        // Firmware up to and including kDiseqcFirmware shows no port at all, and deactivate() then
        // stores none.
        selectOption(group, -1);
        for (QRadioButton *o : optDiseqc)
            o->setEnabled(false);
    }
    ApplySatelliteInputTexts();
}

// Writes the choices into the New fields and leaves the reported values that activate() shows
// untouched. After Cancel nothing is written here, though mux lines read while browsing remain in
// the records; the next activate() selects the stored satellite row again.
void SatelliteInputDialog::deactivate() {
    if (PressCancel)
        return;
    SatInput &s = Records().Device.Inputs[cs()].Sat;
    s.NewSymbolRate = qint32(BoxWhole(txtSymbolRate->text(), App().DecimalSeparator));
    s.NewLnbPower = optLNBPower[kLnbVertical]->isChecked()     ? kLnbVertical
                    : optLNBPower[kLnbHorizontal]->isChecked() ? kLnbHorizontal
                                                               : kLnbOff;
    quint8 tone = chk22KHzTone->checkState() != Qt::Unchecked ? kToneBit : 0;
    if (VersionNumber(Records().Device.FirmwareVersion) > kDiseqcFirmware) {
        // checkedId() is -1 when no port is checked, and shifting that would set unrelated bits.
        const int port = optDiseqc[0]->group()->checkedId();
        if (port >= 0)
            tone |= quint8(port << kDiseqcShift);
    }
    s.NewToneDiseqc = tone;
    s.NewOscillator = optOscillator[0]->isChecked()   ? kOscillator5150
                      : optOscillator[1]->isChecked() ? kOscillator9750
                                                      : kOscillator10600;
    s.NewFrequency = qint32(BoxWhole(txtFrequencySat->text(), App().DecimalSeparator));
    // Back from grid rows to rows counted from 0, the reverse of activate(): grid row 5 is kept as
    // 4.
    s.SatelliteRow = qint16(gridSatellites->Row() - 1);
    s.MuxRow = qint16(gridMuxes->Row() - 1);
    // SatelliteRow was set just above and is checked against the keys before it indexes them.
    // Without muxes the name is left empty even if the row is valid.
    s.SatelliteName =
        s.MuxLines.isEmpty() || s.SatelliteRow < 0 || s.SatelliteRow >= ListLineCount(s.SatelliteKeys)
            ? QString()
            : ReadListName(App().TransponderIniPath, s.SatelliteKeys[s.SatelliteRow]);
}

// ---------------------------------------------------------------- terrestrial input

TerrestrialInputDialog::TerrestrialInputDialog(QWidget *parent)
    : BandTuningDialog("TerrestrialInputDialog", QStringLiteral("Tune DVB-T/T2"), parent) {
    // The base class leaves this box to the dialog, and it must exist before
    // placeFrequencyAndBand() lays it out.
    cmbBand = new QComboBox(this);
    cmbBand->setObjectName(QStringLiteral("cmbBand"));
    makeTuneButtons(cmdTuneTV, "cmdTuneTV", cmdCancelTV, "cmdCancelTV");
    // The record is looked up by element number on each call, so the lists can follow
    // ChannelSelect instead of being tied to one input.
    makeBandLists([](int i) { return membersOf(Records().Device.Inputs[i].Dtt); }, true);

    auto *layout = new QGridLayout(this);
    placeFrequencyAndBand(layout);
    layout->addWidget(cmdTuneTV, 0, 3);
    layout->addWidget(cmdCancelTV, 1, 3);
    Lists->place(layout, 2, 2, 2);

    Lists->load();
    // The same items in the same order as in DvbtOutputDialog, because both dialogs show their
    // band through showFrequencyAndBand().
    cmbBand->addItems(
        {QStringLiteral("8 MHz"), QStringLiteral("7 MHz"), QStringLiteral("6 MHz"), QStringLiteral("5 MHz")});
    cmbBand->setCurrentIndex(0);
    PressCancel = false;
    ApplyTerrestrialInputTexts();
    DialogShown = false;
}

void TerrestrialInputDialog::ApplyTerrestrialInputTexts() {
    lblFrequency->setText(Txt(kTextFrequency));
    lblBand->setText(Txt(kTextBand));
    cmdCancelTV->setText(Txt(kTextCancel));
    Lists->applyTexts();
}

void TerrestrialInputDialog::activate() {
    const DttInput &d = Records().Device.Inputs[cs()].Dtt;
    showFrequencyAndBand(d.Frequency, d.Band);
    ApplyTerrestrialInputTexts();
}

// The lists are told about leaving in both cases. NewFrequency is set before that because it is
// passed on to them; after Cancel they get the value from the last Tune.
void TerrestrialInputDialog::deactivate() {
    DttInput &d = Records().Device.Inputs[cs()].Dtt;
    if (!PressCancel) {
        d.NewFrequency = float(BoxNumber(txtFrequencyTV->text(), App().DecimalSeparator));
        d.NewBand = pickedCode(cmbBand, d.Band);
    }
    Lists->keep(PressCancel, d.NewFrequency);
}

} // namespace qvx
