// The working-mode dialog: fields in and out, the firmware-dependent
// selectors, the captions by input kind and the live diagram read from the
// shared records.
#include "EventWait.h"
#include "FreshLinkHost.h"
#include "TestSupport.h"
#include "app/Globals.h"
#include "app/TextTable.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/ProtocolEngine.h"
#include "link/engine/StatusPolling.h"
#include "platform/ui/Instruments.h"
#include "settings/ModeCamValues.h"
#include "settings/ui/ModePictures.h"
#include "settings/ui/WorkingModeDialog.h"

#include <QTest>
#include <QTimer>

using namespace qvx;

// Drives one WorkingModeDialog per test against the shared state behind Records(), Engine() and
// App(). A test fills the records and the dialog's Twin, Matrix and Modulator fields first, then
// either runs the dialog modally through runAndPress or calls its panel methods directly on a
// dialog that is not shown. Results are read back from the public widgets and fields. Because that
// state is shared, init sets a known starting point before each test and each data row, and
// cleanup takes the dialog and the host down again.
class TestWorkingMode : public QObject {
    Q_OBJECT
    std::unique_ptr<qvx::test::FreshLinkHost> m_link;
private slots:
    // Qt Test treats private slots as tests, except for a few reserved names: init and cleanup run
    // around each test, and a slot ending in _data fills the table for the slot without that
    // ending. Helpers such as runAndPress belong in the plain private section, or they would be
    // run as tests.
    void init();
    void cleanup();
    void applyWithoutChangeReturnsPassedValues();
    void exitAfterChangeIsCancelled();
    void secondOpeningStartsFromPassedValues();
    void valueWithoutEntryComesBackUnchanged();
    void deactivationAndCloseRequestConfirmNothing();
    void selectorsByFirmwareAndInputs_data();
    void selectorsByFirmwareAndInputs();
    void inputCaptionsByKind_data();
    void inputCaptionsByKind();
    void satelliteValuesAndBarScales_data();
    void satelliteValuesAndBarScales();
    void terrestrialAndAsiValues();
    void bitrateKeptWhileLinkDown();
    void layoutByTwinAndMatrix_data();
    void layoutByTwinAndMatrix();
    void outputTextsAndModulator();
    void timerFollowsRecords();
    void redrawsOnTheEnginesChanges();
    void namesFromOutsideArePlainAndCut();

private:
    // Shows the dialog modally and presses `button` once it is up.
    void runAndPress(QPushButton *WorkingModeDialog::*button, const std::function<void()> &whileShown = {});
    // Rebuilt by init, so flags, selections and label texts left by one test or data row do not
    // reach the next.
    std::unique_ptr<WorkingModeDialog> m_dlg;
};

// The starting point is an answering link, firmware 7.20, hardware 3.00, two satellite inputs and
// two DVB-T outputs. Tests that depend on another kind or version overwrite just those records, so
// changing a default here changes what the others check.
void TestWorkingMode::init() {
    test::Renew(m_link);
    test::FreshApp();
    App().LanguageCode = "eng";
    Records().Comm.StatusIcon = LinkStatus::Answered;
    Engine().StatusPollingHeld = false;
    Records().Device.FirmwareVersion = "7.20";
    Records().Device.HardwareVersion = "3.00";
    Records().Device.InputKind = {"SAT", "SAT"};
    Records().Device.OutputKind = {"DVB-T", "DVB-T"};
    // This is the record's flag; the dialog has its own Twin field, which the tests set
    // themselves. The one-input row of selectorsByFirmwareAndInputs leaves this true, sets Twin to
    // 0 and still expects the second input frame to be hidden.
    Records().Device.TwinInput = true;
    // Built last, so the constructor already finds the language and the records set above.
    m_dlg = std::make_unique<WorkingModeDialog>();
}

// Takes things down in the reverse order of init: the dialog goes while the link host still
// exists. Qt Test runs this after a failed test as well.
void TestWorkingMode::cleanup() {
    m_dlg.reset();
    m_link.reset();
}

// Takes a pointer to a button member, so one helper serves Apply and Exit. A failed QVERIFY
// returns only from the function or lambda it stands in: a failure in whileShown still lets the
// click follow, so exec ends, and a failure at the end of this helper does not stop the calling
// test by itself.
void TestWorkingMode::runAndPress(QPushButton *WorkingModeDialog::*button,
                                  const std::function<void()> &whileShown) {
    WorkingModeDialog *dlg = m_dlg.get();
    // Queued before exec because exec blocks until the dialog closes. The zero timer fires once
    // the modal loop runs, when the dialog is already up. With dlg as context object the call is
    // dropped if the dialog is destroyed first.
    QTimer::singleShot(0, dlg, [dlg, button, whileShown] {
        if (whileShown)
            whileShown();
        (dlg->*button)->click();
    });
    dlg->exec();
    // Holds for either button: the dialog is gone from the screen and its refresh timer no longer
    // runs.
    QVERIFY(!dlg->isVisible());
    QVERIFY(!dlg->TimerRefresh.isActive());
}

void TestWorkingMode::applyWithoutChangeReturnsPassedValues() {
    // The fields are set before the dialog opens, since opening selects the entries from them:
    // Modulator 1 gives "DVB-C" and Matrix 1 gives "Twin Multiplexer".
    m_dlg->Modulator = 1;
    m_dlg->Matrix = 1;
    m_dlg->Twin = kFlagTrue;
    runAndPress(&WorkingModeDialog::cmdApply, [this] {
        QVERIFY(m_dlg->TimerRefresh.isActive());
        QCOMPARE(m_dlg->cmbWorkingModulator->currentText(), QStringLiteral("DVB-C"));
        QCOMPARE(m_dlg->cmbWorkingMode->currentText(), QStringLiteral("Twin Multiplexer"));
    });
    // With both flags false the caller may take the fields; exitAfterChangeIsCancelled checks the
    // opposite result.
    QVERIFY(!m_dlg->PressCancel);
    QVERIFY(!m_dlg->PressExit);
    QCOMPARE(int(m_dlg->Modulator), 1);
    QCOMPARE(int(m_dlg->Matrix), 1);
}

void TestWorkingMode::exitAfterChangeIsCancelled() {
    m_dlg->Twin = kFlagTrue;
    runAndPress(&WorkingModeDialog::cmdExit, [this] {
        // Moves both selectors to entry 1, so that leaving by Exit happens with a real change
        // pending.
        m_dlg->cmbWorkingModulator->setCurrentIndex(1);
        m_dlg->cmbWorkingMode->setCurrentIndex(1);
    });
    QVERIFY(m_dlg->PressCancel);
    QVERIFY(m_dlg->PressExit);
    // The fields hold the selection; the caller ignores them.
    QCOMPARE(int(m_dlg->Modulator), 1);
    QCOMPARE(int(m_dlg->Matrix), 1);
}

void TestWorkingMode::secondOpeningStartsFromPassedValues() {
    m_dlg->Twin = kFlagTrue;
    runAndPress(&WorkingModeDialog::cmdExit, [this] { m_dlg->cmbWorkingMode->setCurrentIndex(1); });
    QVERIFY(m_dlg->PressExit);
    // The first run left its selection, 1, in Matrix. The caller has to write its own values again
    // before reopening, and entry 0 must then be selected although the combo box last stood at 1.
    m_dlg->Matrix = 0;
    m_dlg->Modulator = 0;
    runAndPress(&WorkingModeDialog::cmdApply, [this] {
        // Checked before a button is pressed: opening itself has to clear the flag that the first
        // run left true.
        QVERIFY(!m_dlg->PressExit);
        QCOMPARE(m_dlg->cmbWorkingMode->currentIndex(), 0);
        QCOMPARE(m_dlg->cmbWorkingModulator->currentIndex(), 0);
    });
    QCOMPARE(int(m_dlg->Matrix), 0);
    QVERIFY(!m_dlg->PressCancel);
}

void TestWorkingMode::valueWithoutEntryComesBackUnchanged() {
    // A box reporting DVB-S (2) or a matrix above 1: nothing selected, the
    // value goes back as it came, while the diagram draws DVB-S.
    m_dlg->Modulator = kModulatorDvbS;
    m_dlg->Matrix = 3;
    m_dlg->Twin = kFlagTrue;
    runAndPress(&WorkingModeDialog::cmdApply, [this] {
        QCOMPARE(m_dlg->cmbWorkingModulator->currentIndex(), -1);
        QCOMPARE(m_dlg->cmbWorkingMode->currentIndex(), -1);
        QCOMPARE(m_dlg->OutputPicture(), kPictureSpectrumS);
        QCOMPARE(m_dlg->lblMaxBitrate->text(), QStringLiteral("25.804 Mbit/s"));
        // Activation captions the frames by output kind; a tick by modulator.
        QCOMPARE(m_dlg->frmSingle->title(), Txt(73));
        // Called directly in place of waiting for the timer, so the change of caption from text 73
        // to text 212 can be seen at a known moment.
        m_dlg->RefreshDiagram();
        QCOMPARE(m_dlg->frmSingle->title(), Txt(212));
        QCOMPARE(m_dlg->frmTwin[1]->title(), Txt(212) + " B");
    });
    QCOMPARE(int(m_dlg->Modulator), 2);
    QCOMPARE(int(m_dlg->Matrix), 3);
}

void TestWorkingMode::deactivationAndCloseRequestConfirmNothing() {
    m_dlg->Twin = kFlagTrue;
    // Starts as true so that the test also fails if the queued lambda does not run; only a refused
    // close request turns it to false.
    bool closed = true;
    WorkingModeDialog *dlg = m_dlg.get();
    QTimer::singleShot(0, dlg, [dlg, &closed] {
        // QWidget::close returns false when the close event is ignored, and the dialog then stays
        // open.
        closed = dlg->close();
        QVERIFY(dlg->isVisible());
        dlg->cmbWorkingMode->setCurrentIndex(1);
        // No button is pressed in this test, so this call is what ends exec. It has to count as a
        // cancel even though the selection has just been changed.
        dlg->Deactivate();
    });
    dlg->exec();
    QVERIFY(!closed);
    QVERIFY(!dlg->isVisible());
    QVERIFY(!dlg->TimerRefresh.isActive());
    QVERIFY(dlg->PressCancel);
}

// The two selectors follow different conditions: the modulator and the maximum bitrate appear from
// firmware 7.1 on, the mode selector with two inputs.
void TestWorkingMode::selectorsByFirmwareAndInputs_data() {
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<bool>("twin");
    QTest::addColumn<bool>("modulatorShown");
    QTest::addColumn<bool>("modeShown");
    QTest::newRow("7.0 twin") << "7.00" << true << false << true;
    // Pins down that versions compare as decimal numbers. Read as 7.09 it lies below 7.1 and the
    // modulator stays hidden; comparing the parts after the point, 9 against 1, would show it.
    QTest::newRow("7.09 twin") << "7.09" << true << false << true;
    QTest::newRow("7.1 exactly") << "7.1" << true << true << true;
    QTest::newRow("7.2 one input") << "7.20" << false << true << false;
}

void TestWorkingMode::selectorsByFirmwareAndInputs() {
    QFETCH(QString, firmware);
    QFETCH(bool, twin);
    QFETCH(bool, modulatorShown);
    QFETCH(bool, modeShown);
    Records().Device.FirmwareVersion = firmware;
    m_dlg->Twin = twin ? kFlagTrue : 0;
    // Both values differ from 0, so a hidden selector that wrote back a default of 0 would be
    // noticed after the run.
    m_dlg->Matrix = 1;
    m_dlg->Modulator = 1;
    runAndPress(&WorkingModeDialog::cmdApply, [&] {
        QCOMPARE(m_dlg->frmSelectModulator->isVisible(), modulatorShown);
        QCOMPARE(m_dlg->lblMaxBitrate->isVisible(), modulatorShown);
        QCOMPARE(m_dlg->lblMaxBitrate_info->isVisible(), modulatorShown);
        QCOMPARE(m_dlg->lblMaxBitrate_line->isVisible(), modulatorShown);
        QCOMPARE(m_dlg->frmSelectMode->isVisible(), modeShown);
        QCOMPARE(m_dlg->frmInput[1]->isVisible(), twin);
    });
    // Hidden selectors hand the caller's values back.
    QCOMPARE(int(m_dlg->Matrix), 1);
    QCOMPARE(int(m_dlg->Modulator), 1);
}

// The expected texts are built from the text table with small changes: a second input adds " A" to
// the frame title, and some rows shorten "DVB-S/S2" or "DVB-T/T2" to the older standard alone.
// index1 and index5 are the first and fifth captions of panel A.
void TestWorkingMode::inputCaptionsByKind_data() {
    QTest::addColumn<QString>("kindA");
    QTest::addColumn<QString>("kindB");
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("index1");
    QTest::addColumn<QString>("index5");
    QTest::addColumn<bool>("barCaptions");
    QTest::newRow("satellite, one input")
        << "SAT"
        << "NONE"
        << "7.2" << QString(Txt(72)).replace("DVB-S/S2", "DVB-S") << Txt(16) + " :" << Txt(62) + " :" << true;
    // An empty kind for input A still gets the satellite captions.
    QTest::newRow("satellite, two inputs")
        << ""
        << "SAT"
        << "7.2" << Txt(72) + " A" << Txt(16) + " :" << Txt(62) + " :" << true;
    QTest::newRow("terrestrial 5.9, two inputs")
        << "DTT"
        << "DTT"
        << "5.9" << QString(Txt(176)).replace("DVB-T/T2", "DVB-T") + " A" << Txt(16) + " :" << Txt(177) + " :"
        << true;
    QTest::newRow("terrestrial 6, one input")
        << "DVB-DTT"
        << "NONE"
        << "6.00" << Txt(176) << Txt(16) + " :" << Txt(177) + " :" << true;
    // ASI has no tuner values: the first caption is empty, the fifth names another value, and the
    // captions of the bars are hidden.
    QTest::newRow("ASI, two inputs") << "ASI"
                                     << "ASI"
                                     << "7.2" << Txt(208) + " A"
                                     << "" << Txt(209) + " :" << false;
}

void TestWorkingMode::inputCaptionsByKind() {
    QFETCH(QString, kindA);
    QFETCH(QString, kindB);
    QFETCH(QString, firmware);
    QFETCH(QString, frame);
    QFETCH(QString, index1);
    QFETCH(QString, index5);
    QFETCH(bool, barCaptions);
    Records().Device.InputKind = {kindA, kindB};
    Records().Device.FirmwareVersion = firmware;
    m_dlg->ApplyWorkingModeTexts();
    QCOMPARE(m_dlg->frmInput[0]->title(), frame);
    QCOMPARE(m_dlg->lblTunerIndex[0][0]->text(), index1);
    QCOMPARE(m_dlg->lblTunerIndex[0][4]->text(), index5);
    // isHidden reports the widget's own hide flag. isVisible would be false for every child here,
    // because the dialog is not shown in this test.
    QCOMPARE(m_dlg->lblLevel[0]->isHidden(), !barCaptions);
    QCOMPARE(m_dlg->lblInputBitrateInputIndex[0]->text(), QStringLiteral("Bitrate Input :"));
    QCOMPARE(m_dlg->windowTitle(), Txt(244));
    QCOMPARE(m_dlg->cmdApply->text(), Txt(75));
}

// All rows feed level 0 and quality 0, so the differences come from the versions and the tone
// byte. The first row has 25 as its level position because a level of 0 is drawn at the bar's
// minimum. Its byte 0x21 is the same as in the third row, but firmware 6.15 gives the tone text
// alone, while 7.00 adds "DiSEqC : B".
void TestWorkingMode::satelliteValuesAndBarScales_data() {
    QTest::addColumn<QString>("hardware");
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<int>("toneDiseqc");
    QTest::addColumn<double>("levelPosition");
    QTest::addColumn<double>("levelMax");
    QTest::addColumn<double>("qualityMin");
    QTest::addColumn<QString>("tone");
    QTest::newRow("hardware 2.5, firmware 6.15") << "2.5"
                                                 << "6.15" << 0x21 << 25.0 << 230.0 << 1000.0 << Txt(61);
    // 6.16 is the counterpart to 6.15 in the row above: the DiSEqC part appears, and a byte of 0
    // reads as "OFF".
    QTest::newRow("hardware 3, firmware 6.16 port off")
        << "3.0"
        << "6.16" << 0x00 << 0.0 << 65535.0 << 0.0 << Txt(77) + " - DiSEqC : OFF";
    QTest::newRow("firmware 7 port B")
        << "3.0"
        << "7.00" << 0x21 << 0.0 << 65535.0 << 0.0 << Txt(61) + " - DiSEqC : B";
}

void TestWorkingMode::satelliteValuesAndBarScales() {
    QFETCH(QString, hardware);
    QFETCH(QString, firmware);
    QFETCH(int, toneDiseqc);
    QFETCH(double, levelPosition);
    QFETCH(double, levelMax);
    QFETCH(double, qualityMin);
    QFETCH(QString, tone);
    Records().Device.HardwareVersion = hardware;
    Records().Device.FirmwareVersion = firmware;
    // A reference into the shared records, so the later change of Oscillator is what the next
    // ShowInputPanelA reads. A copy would leave the record unchanged.
    SatInput &sat = Records().Device.Inputs[0].Sat;
    sat.Frequency = 11766;
    sat.SymbolRate = 27500;
    sat.LnbPower = 7;
    sat.ToneDiseqc = quint8(toneDiseqc);
    sat.Oscillator = 1;
    sat.Level = 0;
    sat.Quality = 0;
    sat.Locked = 1;
    m_dlg->ShowInputPanelA();
    QCOMPARE(m_dlg->lblTuner[0][0]->text(), QStringLiteral("11766 MHz"));
    QCOMPARE(m_dlg->lblTuner[0][1]->text(), QStringLiteral("27500 Ksym/s"));
    QCOMPARE(m_dlg->lblTuner[0][2]->text(), Txt(65));
    QCOMPARE(m_dlg->lblTuner[0][3]->text(), tone);
    QCOMPARE(m_dlg->lblTuner[0][4]->text(), QStringLiteral("10600 MHz"));
    QCOMPARE(m_dlg->ledLevel[0]->position(), levelPosition);
    QCOMPARE(m_dlg->ledLevel[0]->positionMax(), levelMax);
    QCOMPARE(m_dlg->ledQuality[0]->positionMin(), qualityMin);
    // The quality bar takes the value as it is, without the minimum in place of 0.
    QCOMPARE(m_dlg->ledQuality[0]->position(), 0.0);
    QVERIFY(m_dlg->ledTunerLocked[0]->active());
    // An oscillator code outside the table leaves the label alone.
    sat.Oscillator = 9;
    m_dlg->ShowInputPanelA();
    QCOMPARE(m_dlg->lblTuner[0][4]->text(), QStringLiteral("10600 MHz"));
}

void TestWorkingMode::terrestrialAndAsiValues() {
    Records().Device.InputKind = {"DTT", "ASI"};
    // Also a reference: the channel name set further down reaches the panel through it.
    DttInput &dtt = Records().Device.Inputs[0].Dtt;
    dtt.Frequency = 474.0f;
    // Codes and not quantities: band 0 is shown as "8 MHz", code rate 9 as text 89 and
    // constellation 2 as "64QAM". Frequency and offset are numbers, printed with three decimals
    // and one decimal here.
    dtt.Band = 0;
    dtt.CodeRate = 9;
    dtt.Constellation = 2;
    dtt.Offset = 166.5f;
    dtt.Level = 0;
    dtt.Quality = 40;
    m_dlg->ShowInputPanelA();
    QCOMPARE(m_dlg->lblTuner[0][0]->text(), QStringLiteral("474.000 MHz"));
    QCOMPARE(m_dlg->lblTuner[0][1]->text(), QStringLiteral("8 MHz"));
    QCOMPARE(m_dlg->lblTuner[0][2]->text(), Txt(89));
    QCOMPARE(m_dlg->lblTuner[0][3]->text(), QStringLiteral("64QAM"));
    QCOMPARE(m_dlg->lblTuner[0][4]->text(), QStringLiteral("166.5 KHz"));
    // Terrestrial bars run to 100, unlike the satellite level bar with its maximum of 230 or
    // 65535.
    QCOMPARE(m_dlg->ledLevel[0]->positionMax(), 100.0);
    QCOMPARE(m_dlg->ledLevel[0]->sectionEnd2(), 34.0);
    QCOMPARE(m_dlg->ledQuality[0]->position(), 40.0);
    dtt.ChannelName = "CH21";
    m_dlg->ShowInputPanelA();
    QCOMPARE(m_dlg->lblTuner[0][0]->text(), QStringLiteral("[CH21] 474.000 MHz"));

    AsiInput &asi = Records().Device.Inputs[1].Asi;
    // A packet size of 0 means not known and is shown as "N.D."; 188 is shown as "188 bytes".
    asi.PacketSize = 0;
    asi.Locked = 1;
    m_dlg->ShowInputPanelB();
    QCOMPARE(m_dlg->lblTuner[1][4]->text(), QStringLiteral("N.D."));
    QVERIFY(m_dlg->lblTuner[1][0]->text().isEmpty());
    QVERIFY(m_dlg->ledLevel[1]->isHidden());
    QVERIFY(m_dlg->ledQuality[1]->isHidden());
    QVERIFY(m_dlg->ledTunerLocked[1]->active());
    asi.PacketSize = 188;
    m_dlg->ShowInputPanelB();
    QCOMPARE(m_dlg->lblTuner[1][4]->text(), QStringLiteral("188 bytes"));

    // A box without input B: panel B is left alone.
    Records().Device.InputKind[1] = "NONE";
    asi.PacketSize = 204;
    // With kind "NONE" the call leaves the panel untouched, so the label keeps 188 although the
    // record now says 204.
    m_dlg->ShowInputPanelB();
    QCOMPARE(m_dlg->lblTuner[1][4]->text(), QStringLiteral("188 bytes"));
}

void TestWorkingMode::bitrateKeptWhileLinkDown() {
    // The record holds bits per second and the label shows millions with three decimals: 38125000
    // becomes "38.125 Mbps".
    Records().Device.Inputs[0].Sat.Bitrate = 38125000;
    m_dlg->ShowInputPanelA();
    QCOMPARE(m_dlg->lblInputBitrateInput[0]->text(), QStringLiteral("38.125 Mbps"));
    Records().Comm.StatusIcon = LinkStatus::Error; // the link dropped: the record is reset
    Engine().StatusPollingHeld = true;
    Records().Device.Inputs[0].Sat.Bitrate = 0;
    Records().Device.Inputs[0].Sat.Locked = 0;
    // Only the bitrate is held while the link is down. The lock lamp follows the record at once,
    // so it goes out although the old rate stays on show.
    m_dlg->ShowInputPanelA();
    QCOMPARE(m_dlg->lblInputBitrateInput[0]->text(), QStringLiteral("38.125 Mbps"));
    QVERIFY(!m_dlg->ledTunerLocked[0]->active());
    // Behind the remote server the selected box counts.
    App().LinkKind = LinkKindCode::Tcp;
    Records().Remote.RemoteDeviceSelected = true;
    // The link status is still Error and polling is still held, yet the zero is now drawn: over
    // TCP with a remote device selected, those two no longer keep the old value.
    m_dlg->ShowInputPanelA();
    QCOMPARE(m_dlg->lblInputBitrateInput[0]->text(), QStringLiteral("0.000 Mbps"));
}

// single0 and single1 are the separate pipes of the two inputs, merged is the group of twin pipes,
// and singleFrame tells whether one output frame replaces the two. The picture depends on layout
// and modulator together: DVB-C gives 4 with separate paths and 3 when merged.
void TestWorkingMode::layoutByTwinAndMatrix_data() {
    QTest::addColumn<bool>("twin");
    QTest::addColumn<int>("matrix");
    QTest::addColumn<int>("modulator");
    QTest::addColumn<bool>("single0");
    QTest::addColumn<bool>("single1");
    QTest::addColumn<bool>("merged");
    QTest::addColumn<bool>("singleFrame");
    QTest::addColumn<int>("picture");
    QTest::newRow("twin, single remux, DVB-T") << true << 0 << 0 << true << true << false << false << 2;
    // Only matrix 1 merges the inputs; 2 is laid out like 0, with both separate pipes and two
    // output frames.
    QTest::newRow("twin, matrix 2 as 0, DVB-C") << true << 2 << 1 << true << true << false << false << 4;
    QTest::newRow("twin, twin mux, DVB-C") << true << 1 << 1 << false << false << true << true << 3;
    // Matrix 1 has no effect without a second input: only the first pipe is drawn, none of the
    // merged ones, and the output has its single frame.
    QTest::newRow("one input, matrix 1, DVB-T") << false << 1 << 0 << true << false << false << true << 1;
    QTest::newRow("twin, single remux, DVB-S") << true << 0 << 2 << true << true << false << false << 5;
}

void TestWorkingMode::layoutByTwinAndMatrix() {
    QFETCH(bool, twin);
    QFETCH(int, matrix);
    QFETCH(int, modulator);
    QFETCH(bool, single0);
    QFETCH(bool, single1);
    QFETCH(bool, merged);
    QFETCH(bool, singleFrame);
    QFETCH(int, picture);
    // Twin counts only as the exact True value.
    m_dlg->Twin = twin ? kFlagTrue : 1;
    m_dlg->Matrix = quint8(matrix);
    m_dlg->Modulator = quint8(modulator);
    // Layout and output panel are separate calls, and both are needed here: the checks below cover
    // the pipes and input frames as well as the output frames and the picture.
    m_dlg->ShowTwinLayout();
    m_dlg->ShowOutputPanel();
    QCOMPARE(m_dlg->pipeSingle[0]->isHidden(), !single0);
    QCOMPARE(m_dlg->pipeSingle[1]->isHidden(), !single1);
    for (int k = 0; k < 4; ++k)
        QCOMPARE(m_dlg->pipeTwin[k]->isHidden(), !merged);
    QCOMPARE(m_dlg->shapeTwin[1]->isHidden(), !merged);
    QCOMPARE(m_dlg->frmInput[1]->isHidden(), !twin);
    QCOMPARE(m_dlg->frmSingle->isHidden(), !singleFrame);
    // The two twin frames are the exact opposite of the single one, so the same flag is compared
    // without negation.
    QCOMPARE(m_dlg->frmTwin[0]->isHidden(), singleFrame);
    QCOMPARE(m_dlg->frmTwin[1]->isHidden(), singleFrame);
    QCOMPARE(m_dlg->OutputPicture(), picture);
}

void TestWorkingMode::outputTextsAndModulator() {
    // The output kind decides which record the frequency labels read. For DVB-ETH they show the
    // destination address, and the channel label is empty.
    Records().Device.OutputKind = {"DVB-ETH", "DVB-ETH"};
    Records().Device.Outputs[0].DvbEth.DestinationIp = {239, 1, 2, 3};
    Records().Device.Outputs[1].DvbEth.DestinationIp = {239, 1, 2, 4};
    m_dlg->Twin = kFlagTrue;
    m_dlg->Modulator = 1;
    m_dlg->ShowOutputPanel();
    // The single label and the twin label A both show output 0 and are filled whichever frame is
    // on show, so switching the mode finds the text ready.
    QCOMPARE(m_dlg->lblSingleFrequency->text(), QStringLiteral("239.1.2.3"));
    QCOMPARE(m_dlg->lblTwinFrequencyB->text(), QStringLiteral("239.1.2.4"));
    QVERIFY(m_dlg->lblSingleChannel->text().isEmpty());
    QCOMPARE(m_dlg->lblMaxBitrate->text(), QStringLiteral("51.290 Mbit/s"));
    QCOMPARE(m_dlg->frmTwin[0]->title(), Txt(182) + " A");

    // An empty kind for the first output is read as DVB-T, hence 522.000 MHz from the DvbT record,
    // while the second output reads its DvbC record.
    Records().Device.OutputKind = {"", "DVB-C"};
    Records().Device.Outputs[0].DvbT.Frequency = 522.0f;
    Records().Device.Outputs[0].DvbT.ChannelName = "28";
    Records().Device.Outputs[1].DvbC.Frequency = 530.0f;
    m_dlg->Modulator = 0;
    m_dlg->ShowOutputPanel();
    QCOMPARE(m_dlg->lblTwinFrequencyA->text(), QStringLiteral("522.000 MHz"));
    QCOMPARE(m_dlg->lblSingleChannel->text(), QStringLiteral("28"));
    QCOMPARE(m_dlg->lblTwinFrequencyB->text(), QStringLiteral("530.000 MHz"));
    QCOMPARE(m_dlg->lblMaxBitrate->text(), QStringLiteral("31.668 Mbit/s"));
    QCOMPARE(m_dlg->frmSingle->title(), Txt(73));

    // A modulator code outside the table keeps picture, rate and captions.
    m_dlg->Modulator = 7;
    m_dlg->ShowOutputPanel();
    QCOMPARE(m_dlg->lblMaxBitrate->text(), QStringLiteral("31.668 Mbit/s"));
    QCOMPARE(m_dlg->OutputPicture(), kPictureSpectrumTwinT);
    // An unknown output kind leaves the labels.
    Records().Device.OutputKind[0] = "XYZ";
    Records().Device.Outputs[0].DvbT.Frequency = 600.0f;
    // The new 600 MHz must not appear: with kind "XYZ" the label keeps the 522.000 MHz of the
    // earlier call.
    m_dlg->ShowOutputPanel();
    QCOMPARE(m_dlg->lblTwinFrequencyA->text(), QStringLiteral("522.000 MHz"));
}

void TestWorkingMode::timerFollowsRecords() {
    m_dlg->Twin = kFlagTrue;
    Records().Device.Inputs[0].Sat.Frequency = 10000;
    WorkingModeDialog *dlg = m_dlg.get();
    QString seenAfterTick;
    // Both timers are set before exec, which blocks. The first changes the record and the mode
    // while the dialog is open.
    QTimer::singleShot(0, dlg, [dlg] {
        Records().Device.Inputs[0].Sat.Frequency = 12345;
        dlg->cmbWorkingMode->setCurrentIndex(1);
    });
    QTimer::singleShot(450, dlg, [dlg, &seenAfterTick] {
        // The text is only stored here and compared after exec has returned, so a wrong text does
        // not keep the click below from closing the dialog.
        seenAfterTick = dlg->lblTuner[0][0]->text();
        QVERIFY(!dlg->pipeTwin[3]->isHidden());
        dlg->cmdApply->click();
    });
    dlg->exec();
    QCOMPARE(seenAfterTick, QStringLiteral("12345 MHz"));
    QCOMPARE(int(dlg->Matrix), 1);
}

// Open for a while, the diagram draws a change of the records once the
// engine says it raised changes, a change within the period after a redraw
// at its end, and a selection at once.
void TestWorkingMode::redrawsOnTheEnginesChanges() {
    m_dlg->Twin = kFlagTrue;
    Records().Device.Inputs[0].Sat.Frequency = 10000;
    // Shown with show and not exec, so the test goes on step by step and the waiting helpers below
    // run the events.
    m_dlg->show();
    QCOMPARE(m_dlg->lblTuner[0][0]->text(), QStringLiteral("10000 MHz"));
    QVX_TRY_VERIFY_WITH_TIMEOUT(!m_dlg->TimerRefresh.isActive(), 2000); // the first period is over
    Records().Device.Inputs[0].Sat.Frequency = 12345;
    // Events run for 300 ms with the timer idle and no signal sent. The old text must stay, which
    // proves that a changed record alone does not cause a redraw.
    test::RunEventsFor(300);
    QCOMPARE(m_dlg->lblTuner[0][0]->text(), QStringLiteral("10000 MHz"));
    emit Host().changesRaised();
    // The limit is short because no period is running, so the signal should lead to a redraw
    // without delay. The second signal comes while the period started by that redraw may still
    // run, hence its longer limit.
    QVX_TRY_COMPARE_WITH_TIMEOUT(m_dlg->lblTuner[0][0]->text(), QStringLiteral("12345 MHz"), 500);
    Records().Device.Inputs[1].Sat.SymbolRate = 27500;
    emit Host().changesRaised();
    QVX_TRY_COMPARE_WITH_TIMEOUT(m_dlg->lblTuner[1][1]->text(), QStringLiteral("27500 Ksym/s"), 2000);
    // Waits for the period to end, so that the selection below is tested with the timer idle.
    QVX_TRY_VERIFY_WITH_TIMEOUT(!m_dlg->TimerRefresh.isActive(), 2000);
    QVERIFY(m_dlg->pipeTwin[3]->isHidden());
    m_dlg->cmbWorkingMode->setCurrentIndex(1);
    // No events are run between the selection and this check, so the redraw has to happen inside
    // the selection's own handler.
    QVERIFY(!m_dlg->pipeTwin[3]->isHidden());
    m_dlg->ExitDialog();
    QVERIFY(!m_dlg->TimerRefresh.isActive());
}

// Channel names come from terrestrial.ini and the box: shown as text, never
// as markup, cut with an ellipsis, the whole name in the tooltip.
void TestWorkingMode::namesFromOutsideArePlainAndCut() {
    const QString markup = QStringLiteral("<b>Bold</b><img src=x>");
    // 204 characters are meant to be too wide for any of the labels, which forces the cut; the
    // leading tag checks that long names stay plain text too.
    const QString longName = QStringLiteral("<h1>") + QString(200, QLatin1Char('W'));
    Records().Device.InputKind[0] = "DTT";
    Records().Device.Inputs[0].Dtt.Frequency = 474.0f;
    Records().Device.Inputs[0].Dtt.ChannelName = markup;
    m_dlg->ShowInputPanelA();
    QLabel *value = m_dlg->lblTuner[0][0];
    QCOMPARE(value->textFormat(), Qt::PlainText);
    // Whether the short name fits depends on the font and the label's width, so either the full
    // text or one ending in the ellipsis (U+2026) is accepted. The tooltip has to be complete in
    // both cases.
    QVERIFY(value->text() == "[" + markup + "] 474.000 MHz" || value->text().endsWith(QChar(0x2026)));
    QCOMPARE(value->toolTip(), "[" + markup + "] 474.000 MHz");
    Records().Device.Inputs[0].Dtt.ChannelName = longName;
    m_dlg->ShowInputPanelA();
    QVERIFY2(value->text().endsWith(QChar(0x2026)), qPrintable(value->text()));
    QCOMPARE(value->toolTip(), "[" + longName + "] 474.000 MHz");

    Records().Device.OutputKind = {"DVB-T", "DVB-T"};
    Records().Device.Outputs[0].DvbT.ChannelName = longName;
    Records().Device.Outputs[1].DvbT.ChannelName = markup;
    m_dlg->Twin = kFlagTrue;
    m_dlg->ShowOutputPanel();
    // Both labels show the name of output 0. For outputs the tooltip is the name alone, without
    // the brackets and frequency that the input label adds.
    for (QLabel *l : {m_dlg->lblSingleChannel, m_dlg->lblTwinChannelA})
        QCOMPARE(l->toolTip(), longName);
    QCOMPARE(m_dlg->lblTwinChannelB->textFormat(), Qt::PlainText);
    QCOMPARE(m_dlg->lblTwinChannelB->toolTip(), markup);
    QVERIFY(m_dlg->lblSingleChannel->text().endsWith(QChar(0x2026)));
    QCOMPARE(m_dlg->lblSingleChannel->textFormat(), Qt::PlainText);
}

// Supplies main with an application object, which the widgets need, and runs the slots of the
// class. The moc file is included below because the Q_OBJECT class is declared in this source file
// and not in a header.
QTEST_MAIN(TestWorkingMode)
#include "tst_workingmode.moc"
