// The tuning dialogs against the records: the list grids, what Tune and
// Cancel leave in the records, the text-box rules, and the Tune In / Tune Out
// launchers of the main window.
#include "FreshLinkHost.h"
#include "TestSupport.h"
#include "app/FileAccess.h"
#include "app/Globals.h"
#include "app/ui/ElidedText.h"
#include "app/ui/Forms.h"
#include "link/commands/TunerCommands.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/ProtocolEngine.h"
#include "main/ProgramWindows.h"
#include "mainwin/ui/MainPanels.h"
#include "mainwin/ui/MainWindow.h"
#include "mainwin/ui/TuningLaunchers.h"
#include "tuning/ui/TuningForms.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

using namespace qvx;

namespace {
// Drives the tuning dialogs as a user would and checks what they read from and write to the global
// records. Constructing a dialog loads the lists into the records, show fills the boxes from the
// input or output chosen by ChannelSelect, and Tune writes back while Cancel restores. The later
// tests go on to the CHANNEL line built from the records and to the launchers that open the
// dialogs from the main window. Record rows count from zero and grid rows from one.
const QByteArray kTransponder = "[List]\n0192=Aster\n0130=Heron\n0200=\n"
                                "[0130]\n0=3\n1=11766,H,27500\n3=5000,V,22000\n"
                                "[0192]\n0=2\n1=11000,V,22000\n2=11766,V,27500\n";
// As in "0130" above, section "0146" announces three lines and lacks the second, so the
// placeholder row takes part in the dialog tests. The blank before the last code makes the band of
// C23 unreadable.
const QByteArray kTerrestrial = "[List]\n0100=North\n0146=Lazio\n"
                                "[0100]\n0=1\n1=N5,177.500,,,1\n"
                                "[0146]\n0=3\n1=C21,474.000,,,2\n3=C23,490.000,,, 2\n";
} // namespace

class TestTuningDialogs : public QObject {
    Q_OBJECT
    std::unique_ptr<qvx::test::FreshLinkHost> m_link;
private slots:
    void init();
    void cleanup();
    void gridRaisesRowColChangeForCodeAndUser();
    void satelliteLoadPreselectsAndPicksMux();
    void satelliteTuneWritesInputBAndCancelWritesNothing();
    void satelliteDiseqcGate();
    void preselectedKeysOnFirstRowLoadTheirLines();
    void terrestrialInputSharesLinesAndClampsFrequency();
    void textBoxRules();
    void dvbtValuesReachChannelLine();
    void dvbcCouplingAndChannelLine();
    void dvbsCoupling();
    void ethernetBoxes();
    void launchersRaiseRequests();
    void closeIsRefused();
    void bandLeftUnchangedKeepsSymbolRate_data();
    void bandLeftUnchangedKeepsSymbolRate();
    void unknownCodesAreWrittenBackUnchanged();
    void unreadableMuxLineChangesNothing();

private:
    std::unique_ptr<test::TempHome> m_home;
    std::unique_ptr<test::MessageRecorder> m_rec;
};

// The records and program state are global and dialogs read them when constructed, so they are
// reset before a test creates any dialog. The folder text ends in a slash because file names are
// appended to it directly.
void TestTuningDialogs::init() {
    m_home = std::make_unique<test::TempHome>();
    m_rec = std::make_unique<test::MessageRecorder>();
    test::Renew(m_link);
    ForgetIniCache();
    Records().Device = DeviceState{};
    // The lowest versions, so functions that depend on newer firmware or hardware are off unless a
    // test raises these.
    Records().Device.FirmwareVersion = Records().Device.HardwareVersion = "0.00";
    test::FreshApp();
    App().LanguageCode = "eng";
    App().AppTitle = "QVX Vozevorizeve";
    App().ConfigFolder = m_home->path() + "/";
    App().TransponderIniPath = App().ConfigFolder + "transponder.ini";
    App().TerrestrialIniPath = App().ConfigFolder + "terrestrial.ini";
    test::writeFile(App().TransponderIniPath, kTransponder);
    test::writeFile(App().TerrestrialIniPath, kTerrestrial);
}

// Released in the reverse order of their creation in init.
void TestTuningDialogs::cleanup() {
    m_rec.reset();
    m_home.reset();
}

// Grid row 0 is the heading and the data rows count from 1, while the view underneath counts data
// rows from 0. Code and user moves must raise the same signal, because the dialogs load lines from
// it.
void TestTuningDialogs::gridRaisesRowColChangeForCodeAndUser() {
    ListGrid g;
    g.setCols(2);
    g.setRows(4);
    QSignalSpy spy(&g, &ListGrid::RowColChange);
    QCOMPARE(g.Row(), 1);
    g.selectRow(1); // already current
    // Selecting the row that is already current raises nothing. A dialog that relies on the signal
    // alone would therefore never load the lines of its first row.
    QCOMPARE(spy.count(), 0);
    g.selectRow(3);
    QCOMPARE(spy.count(), 1);
    g.setCurrentCell(0, 0); // the user's move: view row 0 is grid row 1
    QCOMPARE(spy.count(), 2);
    QCOMPARE(g.Row(), 1);
    g.selectRow(9); // not a row
    QCOMPARE(spy.count(), 2);
    g.setTextMatrix(0, 1, "Head");
    g.setTextMatrix(2, 1, "x");
    QCOMPARE(g.TextMatrix(0, 1), QString("Head"));
    QCOMPARE(g.TextMatrix(2, 1), QString("x"));
    g.clearTexts();
    // Clearing empties the heading as well, but the number of rows stays.
    QCOMPARE(g.TextMatrix(0, 1), QString());
    QCOMPARE(g.Rows(), 4);
}

void TestTuningDialogs::satelliteLoadPreselectsAndPicksMux() {
    Records().Device.Inputs[0].Sat.SatelliteRow = 0;
    Records().Device.Inputs[1].Sat.SatelliteRow = 74; // beyond the list
    // The constructor alone fills the records: the checks up to the call of show need no visible
    // window.
    SatelliteInputDialog d;
    QCOMPARE(d.windowTitle(), QString("Tune DVB-S/S2 QVX Vozevorizeve"));
    // Read from input B although the dialog stands on input A, which shows that the keys are given
    // to both.
    QCOMPARE(Records().Device.Inputs[1].Sat.SatelliteKeys, QStringList({"0192", "0130", "0200", ""}));
    QCOMPARE(d.gridSatellites->Row(), 2); // "0130"
    QCOMPARE(d.gridSatellites->TextMatrix(2, 0), QString("13.0° E"));
    QCOMPARE(d.gridSatellites->TextMatrix(3, 0), QString("-"));
    QCOMPARE(d.gridSatellites->TextMatrix(3, 1), QString("None"));
    QCOMPARE(Records().Device.Inputs[0].Sat.MuxLines,
             QStringList({"11766,H,27500", ", , , ", "5000,V,22000", ""}));
    QCOMPARE(d.gridMuxes->TextMatrix(2, 0), QString());
    QCOMPARE(FullText(d.lblMuxes), QString("Muxes on Heron"));
    // The names come from the remembered rows and not from the pre-selected grid row: row 0 is
    // Aster although Heron is current, and row 74 lies beyond the list and gives no name.
    QCOMPARE(Records().Device.Inputs[0].Sat.SatelliteName, QString("Aster"));
    QCOMPARE(Records().Device.Inputs[1].Sat.SatelliteName, QString());
    QVERIFY(!d.PressCancel);

    // Shown: the device frequency found on the first line picks it; a mux pick
    // sets polarisation, tone and oscillator from the frequency.
    Records().Device.Inputs[0].Sat.SatelliteRow = 1;
    Records().Device.Inputs[0].Sat.Frequency = 11766;
    Records().Device.Inputs[0].Sat.SymbolRate = 27500;
    Records().Device.Inputs[0].Sat.Oscillator = 0;
    d.show();
    QCOMPARE(d.gridMuxes->Row(), 1);
    d.gridMuxes->selectRow(3); // 5000 MHz: 9750 MHz, then clamped into its range
    QVERIFY(d.optLNBPower[0]->isChecked());
    QVERIFY(d.optOscillator[1]->isChecked());
    QVERIFY(!d.chk22KHzTone->isChecked());
    QCOMPARE(d.txtSymbolRate->text(), QString("22000"));
    d.gridMuxes->selectRow(1);
    QVERIFY(d.optLNBPower[1]->isChecked());
    QVERIFY(d.chk22KHzTone->isChecked());
    QVERIFY(d.optOscillator[2]->isChecked());
    QCOMPARE(d.txtFrequencySat->text(), QString("11766"));
    // Choosing 5150 MHz clamps 11766 to 4200; "No LNB Power" blinks.
    d.optOscillator[0]->setChecked(true);
    QCOMPARE(d.txtFrequencySat->text(), QString("4200"));
    d.optLNBPower[2]->setChecked(true);
    QVERIFY(d.TimerBlink.isActive());
    d.optLNBPower[0]->setChecked(true);
    QVERIFY(!d.TimerBlink.isActive());
    d.cmdCancelSAT->click();
    QVERIFY(d.PressCancel);
    QVERIFY(d.isHidden());
}

void TestTuningDialogs::satelliteTuneWritesInputBAndCancelWritesNothing() {
    SatelliteInputDialog d;
    // A reference into the global records, so the checks below see what the dialog writes without
    // fetching it again.
    SatInput &b = Records().Device.Inputs[1].Sat;
    b.SatelliteRow = 0; // Aster
    b.MuxRow = 1;
    b.Frequency = 12345; // on no line: the remembered mux row
    b.SymbolRate = 30000;
    b.LnbPower = 0;
    b.Oscillator = 1;
    b.ToneDiseqc = 1;
    // ChannelSelect has to be set before show, which is when the boxes are filled from the chosen
    // input.
    d.ChannelSelect = 1;
    d.show();
    QCOMPARE(d.gridSatellites->Row(), 1);
    // The frequency is on no line, so MuxRow 1, counted from zero, becomes grid row 2.
    QCOMPARE(d.gridMuxes->Row(), 2);
    QCOMPARE(d.txtFrequencySat->text(), QString("12345"));
    // setText alone applies no rule; leave() stands for the focus leaving the box and brings 50000
    // down to the limit of 45000.
    d.txtSymbolRate->setText("50000");
    d.txtSymbolRate->leave();
    QCOMPARE(d.txtSymbolRate->text(), QString("45000"));
    d.cmdTuneSAT->click();
    QVERIFY(!d.PressCancel);
    // Tune fills the New fields, which hold the values to send, apart from the fields with the
    // present state.
    QCOMPARE(b.NewFrequency, 12345);
    QCOMPARE(b.NewSymbolRate, 45000);
    QCOMPARE(int(b.NewLnbPower), 0);
    QCOMPARE(int(b.NewOscillator), 1);
    QCOMPARE(int(b.NewToneDiseqc), 1);
    QCOMPARE(b.SatelliteName, QString("Aster"));
    QCOMPARE(Records().Device.Inputs[0].Sat.NewFrequency, 0); // element A untouched

    // Cancel after picking another satellite: nothing of the input changes.
    d.show();
    // Picking a satellite while the dialog is shown loads another list, so Cancel has to put the
    // row and the name back and cannot simply hide the window.
    d.gridSatellites->selectRow(2);
    d.cmdCancelSAT->click();
    QCOMPARE(int(b.SatelliteRow), 0);
    QCOMPARE(int(b.MuxRow), 1);
    QCOMPARE(b.NewSymbolRate, 45000);
    QCOMPARE(b.SatelliteName, QString("Aster"));
}

void TestTuningDialogs::satelliteDiseqcGate() {
    SatelliteInputDialog d;
    // 49 is 48 + 1: the 1 is the tone and the remaining 48 is 3 * 16, matching option 3. Under the
    // older firmware only the tone is left, so the same value goes back as 1.
    Records().Device.Inputs[0].Sat.ToneDiseqc = 49; // tone and port C
    Records().Device.FirmwareVersion = "6.16";
    d.show();
    QVERIFY(d.chk22KHzTone->isChecked());
    QVERIFY(d.optDiseqc[3]->isChecked());
    QVERIFY(d.optDiseqc[3]->isEnabled());
    d.cmdTuneSAT->click();
    QCOMPARE(int(Records().Device.Inputs[0].Sat.NewToneDiseqc), 49);
    Records().Device.FirmwareVersion = "6.15";
    // The same dialog object is shown again: the firmware is looked at on each show, not once at
    // construction.
    d.show();
    QVERIFY(!d.optDiseqc[3]->isChecked());
    QVERIFY(!d.optDiseqc[0]->isEnabled());
    d.cmdTuneSAT->click();
    QCOMPARE(int(Records().Device.Inputs[0].Sat.NewToneDiseqc), 1);
}

// The shipped lists hold "0130" and "0146" on their first rows, which are
// current before anything is chosen: load still reads their lines, so names
// can be looked up before any dialog is shown.
void TestTuningDialogs::preselectedKeysOnFirstRowLoadTheirLines() {
    test::writeFile(App().TransponderIniPath, "[List]\n0130=Heron\n0192=Aster\n"
                                              "[0130]\n0=2\n1=10719,V,27500\n2=11766,H,27500\n");
    test::writeFile(App().TerrestrialIniPath, "[List]\n0146=Europe\n0100=North\n"
                                              "[0146]\n0=2\n1=C21,474.000,,,2\n2=C22,482.000,,,2\n");
    ForgetIniCache();
    // Counted from zero, so this remembers the second channel, C22, whose name is expected once
    // the output dialog is loaded.
    Records().Device.Outputs[0].DvbT.ChannelRow = 1;
    const QStringList channels{"C21,474.000,,,2", "C22,482.000,,,2", ""};
    {
        SatelliteInputDialog d;
        // Row 1 is current from the start, so selecting it raises no RowColChange. The lines below
        // are only there if loading reads them without waiting for the signal.
        QCOMPARE(d.gridSatellites->Row(), 1);
        QCOMPARE(Records().Device.Inputs[1].Sat.MuxLines,
                 QStringList({"10719,V,27500", "11766,H,27500", ""}));
        QCOMPARE(d.gridMuxes->TextMatrix(2, 0), QString("11766"));
        QCOMPARE(FullText(d.lblMuxes), QString("Muxes on Heron"));
    }
    {
        TerrestrialInputDialog d;
        QCOMPARE(d.Lists->gridRegions->Row(), 1);
        QCOMPARE(Records().Device.Inputs[0].Dtt.ChannelLines, channels);
        QCOMPARE(Records().Device.Inputs[1].Dtt.ChannelLines, channels);
        QCOMPARE(d.Lists->gridChannels->TextMatrix(2, 0), QString("C22"));
        QCOMPARE(FullText(d.Lists->lblChannel), QString("Channel on Europe"));
    }
    {
        DvbtOutputDialog d;
        QCOMPARE(Records().Device.Outputs[0].DvbT.ChannelLines, channels);
        QCOMPARE(Records().Device.Outputs[0].DvbT.ChannelName, QString("C22")); // the remembered row
    }
    {
        DvbcOutputDialog d;
        QCOMPARE(Records().Device.Outputs[0].DvbC.ChannelLines, channels);
    }
}

void TestTuningDialogs::terrestrialInputSharesLinesAndClampsFrequency() {
    TerrestrialInputDialog d;
    // Load: "0146" is current and its lines went to input A (and B).
    QCOMPARE(Records().Device.Inputs[0].Dtt.RegionKeys, QStringList({"0100", "0146", ""}));
    // Region "0146" stands second in this file, so the pre-selection goes by key and not by
    // position.
    QCOMPARE(d.Lists->gridRegions->Row(), 2);
    QCOMPARE(Records().Device.Inputs[1].Dtt.ChannelLines,
             QStringList({"C21,474.000,,,2", ", , , ", "C23,490.000,,, 2", ""}));
    QCOMPARE(d.Lists->gridChannels->TextMatrix(3, 2), QString("N.D."));
    QCOMPARE(FullText(d.Lists->lblChannel), QString("Channel on Lazio"));

    // Input B on another region: A's list follows.
    DttInput &b = Records().Device.Inputs[1].Dtt;
    // Row 0 is the region North, with a single channel, so the remembered channel row 8 has
    // nothing to point to and falls back to 0.
    b.RegionRow = 0;
    b.ChannelRow = 8; // beyond the region: back to the first channel
    b.Frequency = 177.5f;
    b.Band = 3;
    d.ChannelSelect = 1;
    d.show();
    QCOMPARE(Records().Device.Inputs[0].Dtt.ChannelLines, QStringList({"N5,177.500,,,1", ""}));
    QCOMPARE(int(b.ChannelRow), 0);
    // The band comes from the record, although the channel line of N5 says 7 MHz; showing the
    // dialog must not overwrite stored values with those of the list.
    QCOMPARE(d.cmbBand->currentText(), QString("5 MHz"));
    QCOMPARE(d.txtFrequencyTV->text(), QString("177.500"));
    // The lower limit acts as if the value were first rounded to a whole number: 47.4 counts as
    // 47, is under 48 and becomes 48.000, while 47.5 counts as 48 and is kept. Testing the exact
    // value instead would change the second result.
    d.txtFrequencyTV->setText("47.4");
    d.txtFrequencyTV->leave();
    QCOMPARE(d.txtFrequencyTV->text(), QString("48.000"));
    d.txtFrequencyTV->setText("47.5");
    d.txtFrequencyTV->leave();
    QCOMPARE(d.txtFrequencyTV->text(), QString("47.500"));
    d.txtFrequencyTV->setText("900");
    d.txtFrequencyTV->leave();
    QCOMPARE(d.txtFrequencyTV->text(), QString("858.000"));
    // Choosing the region with the channels while shown applies its first channel.
    d.Lists->gridRegions->selectRow(2);
    QCOMPARE(d.txtFrequencyTV->text(), QString("474.000"));
    // The record and the list file number the bands differently: 8 MHz is 0 in the record and in
    // the box, but 2 in the channel line. Copying the code across without translating it would
    // tune a wrong band.
    QCOMPARE(d.cmbBand->currentIndex(), 0);
    d.cmdTuneTV->click();
    QCOMPARE(b.NewFrequency, 474.0f);
    QCOMPARE(int(b.NewBand), 0);
    QCOMPARE(int(b.RegionRow), 1);
    QCOMPARE(b.ChannelName, QString("C21"));
    // Cancel after another channel: the values to send stay, the name follows them.
    d.show();
    // C23 is applied to the boxes at once, yet the name in the record must end up matching the
    // frequency that is still to be sent, 474 MHz and C21.
    d.Lists->gridChannels->selectRow(3);
    d.cmdCancelTV->click();
    QCOMPARE(b.NewFrequency, 474.0f);
    QCOMPARE(b.ChannelName, QString("C21"));
}

void TestTuningDialogs::textBoxRules() {
    // Set before the dialog is made, so the boxes are filled and filtered with the comma from the
    // start.
    App().DecimalSeparator = ",";
    TerrestrialInputDialog d;
    d.show();
    TuningTextBox *box = d.txtFrequencyTV;
    box->setText(QString());
    // Typed key by key: 4 passes, a is refused, 7 passes, the point turns into a comma, 5 passes
    // and the second point is refused, which leaves 47,5.
    QTest::keyClicks(box, "4a7.5.");
    QCOMPARE(box->text(), QString("47,5"));
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Period); // a separator is in the text, selected or not
    QCOMPARE(box->text(), QString("47,5"));
    // The text is still selected here, so an accepted paste would replace it and be noticed.
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier); // paste refused
    QCOMPARE(box->text(), QString("47,5"));
    // Enter moves on and never closes; Escape does nothing.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClick(&d, Qt::Key_Escape);
    QVERIFY(d.isVisible());
    IpOutputDialog e;
    e.show();
    e.txtMACAddress[3]->setText(QString());
    // The a is turned into a capital and the g is no hex digit. Leaving the box then pads the
    // single digit to two.
    QTest::keyClicks(e.txtMACAddress[3], "ag");
    QCOMPARE(e.txtMACAddress[3]->text(), QString("A"));
    e.txtMACAddress[3]->leave();
    QCOMPARE(e.txtMACAddress[3]->text(), QString("0A"));
    e.txtMACAddress[3]->selectAll();
    QTest::keyClicks(e.txtMACAddress[3], "BCD"); // two characters at most
    QCOMPARE(e.txtMACAddress[3]->text(), QString("BC"));
    // Both windows are ended by their Cancel buttons, since the dialogs refuse an ordinary close.
    d.cmdCancelTV->click();
    e.cmdCancelTV->click();
}

void TestTuningDialogs::dvbtValuesReachChannelLine() {
    DvbtOutputDialog d;
    DvbTOutput &t = Records().Device.Outputs[0].DvbT;
    // The record is filled after the dialog was constructed; show is what carries these values
    // into the boxes.
    t.Frequency = 490.0f;
    t.Fec = 2;
    t.Mapping = 2;
    t.Mode = 1;
    t.Guard = 1;
    t.InDepth = 0;
    t.CellIdEnabled = 0;
    t.CellId = 1234;
    t.RegionRow = 1;
    // Normal mode: only frequency, band and the lists.
    d.show();
    // Disabled boxes still show their values, and Tune must hand them back unchanged: the cell id
    // 1234 returns both in the record and in the CHANNEL line.
    QVERIFY(!d.cmbFEC->isEnabled());
    QVERIFY(!d.txtCellID->isEnabled());
    QCOMPARE(d.txtCellID->text(), QString("1234"));
    QCOMPARE(d.Lists->gridChannels->Row(), 3); // found by frequency
    d.Lists->gridChannels->selectRow(1);
    d.cmdTuneTV->click();
    QCOMPARE(t.Frequency, 474.0f);
    QCOMPARE(int(t.Band), 0);
    QCOMPARE(t.CellId, 1234);
    QCOMPARE(t.ChannelName, QString("C21"));
    Records().Device.OutputKind[0] = "DVB-T";
    // The line gives the frequency in kHz, so 474.0 MHz becomes 474000. Eight values follow it on
    // this hardware.
    QCOMPARE(BuildChannelLine(), QString("CHANNEL 474000, 2, 2, 0, 1, 1, 0, 0, 1234\r\n"));
    // Advanced mode on new hardware: mode and in-depth stay off; cell id box follows its check.
    App().AdvancedMode = 1;
    Records().Device.HardwareVersion = "3.0";
    d.show();
    QVERIFY(d.cmbFEC->isEnabled());
    QVERIFY(!d.cmbMode->isEnabled());
    d.chkCellID->setChecked(true);
    QVERIFY(d.txtCellID->isEnabled());
    // The cell id is limited to 16 bits, so 70000 becomes 65535; clearing the check sets it to 0.
    d.txtCellID->setText("70000");
    d.txtCellID->leave();
    QCOMPARE(d.txtCellID->text(), QString("65535"));
    d.chkCellID->setChecked(false);
    QCOMPARE(d.txtCellID->text(), QString("0"));
    d.cmbGuard->setCurrentIndex(3);
    d.cmdTuneTV->click();
    // With hardware 3.0 only six values follow the frequency, because mode and in-depth are left
    // out. The fourth is the guard just chosen, 3.
    QCOMPARE(BuildChannelLine(), QString("CHANNEL 474000, 2, 2, 0, 3, 0, 0\r\n"));
    // Cancel leaves everything.
    d.show();
    d.cmbGuard->setCurrentIndex(0);
    d.cmdCancelTV->click();
    QCOMPARE(int(t.Guard), 3);
}

void TestTuningDialogs::dvbcCouplingAndChannelLine() {
    DvbcOutputDialog d;
    DvbCOutput &c = Records().Device.Outputs[1].DvbC;
    c.Frequency = 474.0f;
    c.Constellation = 4;
    c.RollOff = 1;
    c.SymbolRate = 6900;
    App().AdvancedMode = 1;
    // Output B is edited, and its lines must be read for itself: loading the lists at construction
    // is not enough.
    d.ChannelSelect = 1;
    d.show();
    // Row 0 of the run: the first region, with its lines read for output B.
    QCOMPARE(d.Lists->gridRegions->Row(), 1);
    QCOMPARE(c.ChannelLines, QStringList({"N5,177.500,,,1", ""}));
    // 6900 * 1.15 / 1000 = 7.935 MHz, shown with two decimals as 7.94.
    QCOMPARE(d.txtBand->text(), QString("7.94"));
    d.Lists->gridRegions->selectRow(2);
    d.Lists->gridChannels->selectRow(1); // "8 MHz"
    QCOMPARE(d.txtBand->text(), QString("8.00"));
    // The channel fixes the band and the rate follows: 8000 / 1.15 = 6956.5, rounded 6957.
    // Choosing roll-off 0.12 keeps the band and changes the rate to 8000 / 1.12, that is 7143.
    QCOMPARE(d.txtSymbolRate->text(), QString("6957"));
    d.cmbRolloff->setCurrentIndex(0);
    QCOMPARE(d.txtSymbolRate->text(), QString("7143"));
    d.txtSymbolRate->setText("500");
    d.txtSymbolRate->leave();
    QCOMPARE(d.txtSymbolRate->text(), QString("870"));
    d.txtBand->setText("0.5");
    d.txtBand->leave();
    // The lower limit is one of the symbol rate: 870 * 1.12 / 1000 = 0.974, so a band of 0.5 comes
    // back as 0.97. The upper one works alike: 7200 * 1.15 / 1000 = 8.28.
    QCOMPARE(d.txtBand->text(), QString("0.97"));
    d.cmbRolloff->setCurrentIndex(1);
    d.txtBand->setText("9");
    d.txtBand->leave();
    QCOMPARE(d.txtBand->text(), QString("8.28"));
    QCOMPARE(d.txtSymbolRate->text(), QString("7200"));
    d.cmdTuneTV->click();
    QCOMPARE(c.SymbolRate, qint16(7200));
    QCOMPARE(c.Frequency, 474.0f);
    QCOMPARE(c.ChannelName, QString("C21"));
    // The CHANNEL line carries output A's block.
    Records().Device.Outputs[0].DvbC = c;
    Records().Device.OutputKind[0] = "DVB-C";
    // The values after the frequency are constellation, roll-off and symbol rate; the band is not
    // sent, which is why the rate must be kept exact.
    QCOMPARE(BuildChannelLine(), QString("CHANNEL 474000, 4, 1, 7200\r\n"));
}

void TestTuningDialogs::dvbsCoupling() {
    DvbsOutputDialog d;
    DvbSOutput &s = Records().Device.Outputs[0].DvbS;
    s.Frequency = 1200.0f;
    s.Fec = 1;
    s.RollOff = 2;
    s.SymbolRate = 10000;
    App().AdvancedMode = 1;
    d.show();
    // 10000 * 1.35 / 1000 = 13.50 MHz, as RollOff 2 stands for 0.35 here.
    QCOMPARE(d.txtBand->text(), QString("13.50"));
    d.txtBand->setText("20");
    d.txtBand->leave();
    QCOMPARE(d.txtSymbolRate->text(), QString("14815"));
    d.txtSymbolRate->setText("27500");
    d.txtSymbolRate->leave();
    // The rate stops at 16000 and the band is worked out from the limited value, 16000 * 1.35 /
    // 1000 = 21.60, not from the 27500 typed.
    QCOMPARE(d.txtSymbolRate->text(), QString("16000"));
    QCOMPARE(d.txtBand->text(), QString("21.60"));
    d.cmbRolloff->setCurrentIndex(0);
    // Unlike the cable dialog, this one keeps the symbol rate when the roll-off changes and lets
    // the band follow: 16000 * 1.20 / 1000 = 19.20.
    QCOMPARE(d.txtSymbolRate->text(), QString("16000"));
    QCOMPARE(d.txtBand->text(), QString("19.20"));
    d.txtFrequencyTV->setText("2150.4");
    d.txtFrequencyTV->leave();
    // Slightly over 2150 and still kept, since 2150.4 rounds to 2150; the limit behaves as it does
    // in the terrestrial input box.
    QCOMPARE(d.txtFrequencyTV->text(), QString("2150.400"));
    d.txtFrequencyTV->setText("900");
    d.txtFrequencyTV->leave();
    QCOMPARE(d.txtFrequencyTV->text(), QString("950.000"));
    d.cmdTuneTV->click();
    QCOMPARE(s.Frequency, 950.0f);
    QCOMPARE(int(s.RollOff), 0);
    QCOMPARE(int(s.Fec), 1);
    QCOMPARE(s.SymbolRate, qint16(16000));
}

void TestTuningDialogs::ethernetBoxes() {
    IpOutputDialog d;
    DvbEthOutput &e = Records().Device.Outputs[0].DvbEth;
    // Stored as numbers and shown in hex: 255 appears as FF. The first field is disabled, so its
    // byte can only come back as it was.
    e.Mac = {0, 10, 53, 1, 2, 255};
    e.SourceIp = {192, 168, 1, 10};
    e.SourcePort = 1234;
    e.DestinationIp = {239, 1, 1, 1};
    e.DestinationPort = 5000;
    e.OutputRate = 40000;
    e.OutputMode = 1;
    d.show();
    QCOMPARE(d.txtMACAddress[5]->text(), QString("FF"));
    QVERIFY(!d.txtMACAddress[0]->isEnabled());
    QVERIFY(d.optOutputMode[1]->isChecked());
    // Setting the text in code does not apply the limits, so the helper calls leave() itself and
    // returns what the box then holds.
    const auto leaveWith = [](TuningTextBox *b, const QString &text) {
        b->setText(text);
        b->leave();
        return b->text();
    };
    QCOMPARE(leaveWith(d.txtSourceIpAddress[0], "300"), QString("255"));
    QCOMPARE(leaveWith(d.txtSourcePort, "99999"), QString("65535"));
    QCOMPARE(leaveWith(d.txtOutputRate, "500"), QString("1000"));
    QCOMPARE(leaveWith(d.txtOutputRate, "999999"), QString("100000"));
    QCOMPARE(leaveWith(d.txtMACAddress[4], "F"), QString("0F"));
    d.optOutputMode[0]->setChecked(true);
    // Cancel first: nothing changes.
    d.cmdCancelTV->click();
    // The boxes were changed and limited above, yet the record still has its old address, so the
    // rules act on the boxes alone until Tune.
    QCOMPARE(e.SourceIp[0], qint16(192));
    QCOMPARE(int(e.OutputMode), 1);
    // Showing again fills the boxes from the record, which discards the texts left from the
    // cancelled round.
    d.show();
    d.txtDestinationIpAddress[3]->setText("7");
    d.optOutputMode[0]->setChecked(true);
    d.cmdTuneTV->click();
    QCOMPARE(e.DestinationIp[3], qint16(7));
    QCOMPARE(int(e.OutputMode), 0);
    QCOMPARE(e.Mac[1], qint16(10)); // the fixed bytes are written back as shown
}

void TestTuningDialogs::launchersRaiseRequests() {
    App().DataFolder = m_home->dataFolder();
    QDir().mkpath(App().DataFolder);
    InstallProgramWindows();
    // The windows have to exist before they can be fetched by name below, and destroyAll at the
    // end removes them so that no later test meets them.
    Forms::createAll();
    auto *w = Forms::get<MainWindow>("MainWindow");
    QVERIFY(w);
    auto *sat = Forms::get<SatelliteInputDialog>("SatelliteInputDialog");
    auto *dtt = Forms::get<TerrestrialInputDialog>("TerrestrialInputDialog");
    auto *cable = Forms::get<DvbcOutputDialog>("DvbcOutputDialog");
    // An empty input kind is satellite; confirming raises TUNER for the input.
    Records().Device.InputKind[1].clear();
    // Qt ignores a click on a disabled button, so the button must be enabled for the test to go
    // through its connection.
    w->Link.cmdTuneIn[1].SetEnabled(true);
    // The launcher returns only after the dialog has been answered. The click is therefore queued
    // first and runs from the event loop while the dialog is open; queued afterwards, it would
    // never be reached.
    QTimer::singleShot(0, sat, [sat] { sat->cmdTuneSAT->click(); });
    w->Inputs[1]->cmdTuneIn->click(); // through the button's connection
    QCOMPARE(sat->ChannelSelect, qint16(1));
    QVERIFY(Engine().RequestTuner[1]);
    QCOMPARE(w->Link.StatusBar.Text("Msg"), QString("Setup Tune for Satellite Input ..."));
    // Cancel clears a request raised before.
    Records().Device.InputKind[0] = "DVB-DTT";
    // Raised by hand so that Cancel has something to clear; a flag that was false from the start
    // would prove nothing.
    Engine().RequestTuner[0] = true;
    QTimer::singleShot(0, dtt, [dtt] { dtt->cmdCancelTV->click(); });
    TuneIn(*w, 0);
    QVERIFY(!Engine().RequestTuner[0]);
    QCOMPARE(w->Link.StatusBar.Text("Msg"), QString("Setup Tune for Terrestrial Input ..."));
    // ASI: nothing opens and no text is written.
    Records().Device.InputKind[0] = "ASI";
    // The marker text shows that nothing was written. No click is queued either, so a dialog
    // opened by mistake would block the test.
    w->Link.StatusBar.SetText("Msg", "before");
    TuneIn(*w, 0);
    QCOMPARE(w->Link.StatusBar.Text("Msg"), QString("before"));
    // Tune Out by output kind.
    Records().Device.OutputKind[0] = "DVB-C";
    QTimer::singleShot(0, cable, [cable] { cable->cmdTuneTV->click(); });
    TuneOut(*w, 0);
    // A single flag serves the outputs, whereas tuner requests are kept per input. It stays raised
    // here, and the cancelled Ethernet dialog below must take it back.
    QVERIFY(Engine().RequestChannel);
    QCOMPARE(w->Link.StatusBar.Text("Msg"), QString("Setup Channel for Cable Output ..."));
    Records().Device.OutputKind[0] = "DVB-ETH";
    auto *eth = Forms::get<IpOutputDialog>("IpOutputDialog");
    QTimer::singleShot(0, eth, [eth] { eth->cmdCancelTV->click(); });
    TuneOut(*w, 0);
    QVERIFY(!Engine().RequestChannel);
    QCOMPARE(w->Link.StatusBar.Text("Msg"), QString("Setup Channel for Ethernet Output ..."));
    Records().Device.OutputKind[0] = "NONE";
    w->Link.StatusBar.SetText("Msg", "before");
    TuneOut(*w, 0);
    QCOMPARE(w->Link.StatusBar.Text("Msg"), QString("before"));
    Forms::destroyAll();
}

void TestTuningDialogs::closeIsRefused() {
    DvbsOutputDialog d;
    d.show();
    // Cleared first, so that a close treated like Cancel would be caught by the flag as well as by
    // the window vanishing.
    d.PressCancel = false;
    QVERIFY(!d.close());
    QVERIFY(d.isVisible());
    QVERIFY(!d.PressCancel);
    d.cmdCancelTV->click();
    QVERIFY(d.isHidden());
}

void TestTuningDialogs::bandLeftUnchangedKeepsSymbolRate_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("rolloff");
    QTest::addColumn<int>("rate");
    // 6900 * 1.12 / 1000 = 7.728 is shown as 7.73, and 7.73 worked back gives 6902. Each row is
    // chosen so that recalculating from the rounded text would change the rate; 12345 at 0.35
    // would come back as 12348.
    QTest::newRow("DVB-C 0.12") << "DVB-C" << 0 << 6900;
    QTest::newRow("DVB-C 0.15") << "DVB-C" << 1 << 6900;
    QTest::newRow("DVB-S 0.35") << "DVB-S" << 2 << 12345;
}

// The band box shows two decimals of the band: passing through it (Enter,
// Enter, Space from the frequency box) keeps the symbol rate of the record.
void TestTuningDialogs::bandLeftUnchangedKeepsSymbolRate() {
    QFETCH(QString, kind);
    QFETCH(int, rolloff);
    QFETCH(int, rate);
    // The common base class offers the frequency, band and rate boxes, so the steps below serve
    // both kinds of dialog.
    std::unique_ptr<RateTuningDialog> d;
    if (kind == "DVB-C") {
        Records().Device.Outputs[0].DvbC = {};
        Records().Device.Outputs[0].DvbC.Frequency = 346.0f;
        Records().Device.Outputs[0].DvbC.Constellation = 2;
        Records().Device.Outputs[0].DvbC.RollOff = quint8(rolloff);
        Records().Device.Outputs[0].DvbC.SymbolRate = qint16(rate);
        d = std::make_unique<DvbcOutputDialog>();
    } else {
        Records().Device.Outputs[0].DvbS.Frequency = 1200.0f;
        Records().Device.Outputs[0].DvbS.RollOff = quint8(rolloff);
        Records().Device.Outputs[0].DvbS.SymbolRate = qint16(rate);
        d = std::make_unique<DvbsOutputDialog>();
    }
    d->show();
    // Keyboard focus is only given in an active window; without this wait the focus checks could
    // fail at random.
    QVERIFY(QTest::qWaitForWindowActive(d.get()));
    // Outside advanced mode the rate box is disabled, so Enter in the band box goes straight on to
    // the Tune button.
    QVERIFY(!d->txtSymbolRate->isEnabled());
    d->txtFrequencyTV->setFocus();
    QTest::keyClick(d->txtFrequencyTV, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), d->txtBand);
    QTest::keyClick(d->txtBand, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), d->cmdTuneTV);
    QTest::keyClick(d->cmdTuneTV, Qt::Key_Space);
    QVERIFY(d->isHidden());
    QVERIFY(!d->PressCancel);
    Records().Device.OutputKind[0] = kind;
    const QString line = BuildChannelLine();
    // For both kinds the symbol rate is the last value of the line, so the end is enough to
    // compare.
    QVERIFY2(line.endsWith(QString(", %1\r\n").arg(rate)), qPrintable(line));
    // A changed band text still sets the symbol rate.
    d->show();
    // One more digit is a real change: 7.73 becomes 7.731, which gives 6903 instead of 6900.
    d->txtBand->setText(d->txtBand->text() + "1");
    d->txtBand->leave();
    QVERIFY(d->txtSymbolRate->text() != QString::number(rate));
    d->cmdCancelTV->click();
}

// A code that a list does not hold shows no item and goes back unchanged;
// a code the user picks is written.
void TestTuningDialogs::unknownCodesAreWrittenBackUnchanged() {
    DvbcOutputDialog c;
    Records().Device.Outputs[0].DvbC.RollOff = 3;
    Records().Device.Outputs[0].DvbC.Constellation = 9;
    c.show();
    // Index -1 means that no item is selected. Writing it back as a code would destroy the stored
    // 3, so Tune must keep the old value.
    QCOMPARE(c.cmbRolloff->currentIndex(), -1);
    QCOMPARE(c.cmbMapping->currentIndex(), -1);
    c.cmdTuneTV->click();
    QCOMPARE(int(Records().Device.Outputs[0].DvbC.RollOff), 3);
    QCOMPARE(int(Records().Device.Outputs[0].DvbC.Constellation), 9);
    App().AdvancedMode = 1;
    c.show();
    // Only the list the user touched gets a new code; the roll-off beside it is still unknown and
    // must remain 3.
    c.cmbMapping->setCurrentIndex(1);
    c.cmdTuneTV->click();
    QCOMPARE(int(Records().Device.Outputs[0].DvbC.Constellation), 1);
    QCOMPARE(int(Records().Device.Outputs[0].DvbC.RollOff), 3);

    DvbtOutputDialog t;
    Records().Device.Outputs[0].DvbT.Guard = 7;
    Records().Device.Outputs[0].DvbT.Fec = 1;
    t.show();
    QCOMPARE(t.cmbGuard->currentIndex(), -1);
    t.cmdTuneTV->click();
    QCOMPARE(int(Records().Device.Outputs[0].DvbT.Guard), 7);
    QCOMPARE(int(Records().Device.Outputs[0].DvbT.Fec), 1);

    TerrestrialInputDialog i;
    // For an input the kept code goes to NewBand, the value to send, and not merely back to Band.
    Records().Device.Inputs[0].Dtt.Band = 6;
    i.show();
    QCOMPARE(i.cmbBand->currentIndex(), -1);
    i.cmdTuneTV->click();
    QCOMPARE(int(Records().Device.Inputs[0].Dtt.NewBand), 6);
}

// A mux line without a symbol rate, or with a field that is not a number,
// leaves every field as it was when its row is picked.
void TestTuningDialogs::unreadableMuxLineChangesNothing() {
    test::writeFile(App().TransponderIniPath, "[List]\n0130=Heron\n"
                                              "[0130]\n0=4\n1=11766,H,27500\n2=12100,V\n3=abc,V,27500\n"
                                              "4=10700,V,2x7\n");
    Records().Device.Inputs[0].Sat.SatelliteRow = 0;
    Records().Device.Inputs[0].Sat.Frequency = 11766;
    Records().Device.Inputs[0].Sat.SymbolRate = 27500;
    SatelliteInputDialog d;
    d.show();
    QCOMPARE(d.gridMuxes->Row(), 1);
    // The bad lines have polarisation V, which would switch to option 0. Option 2 comes from no
    // mux line in these tests, so it shows that even the readable field was not applied.
    d.optLNBPower[2]->setChecked(true);
    for (int row : {2, 3, 4}) {
        d.gridMuxes->selectRow(row);
        QCOMPARE(d.txtFrequencySat->text(), QString("11766"));
        QCOMPARE(d.txtSymbolRate->text(), QString("27500"));
        QVERIFY(d.optLNBPower[2]->isChecked());
    }
    d.cmdTuneSAT->click();
    QCOMPARE(Records().Device.Inputs[0].Sat.NewSymbolRate, 27500);
}

// The dialogs are widgets and need a QApplication, which the guiless main of the other tests does
// not create.
QTEST_MAIN(TestTuningDialogs)
#include "tst_tuningdialogs.moc"
