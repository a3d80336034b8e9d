// ConfigApplyDialog: what it shows of a loaded configuration for each kind of box,
// its closing rules and visibility, Apply and Exit through a scripted
// engine, and one Apply against the stand-in box that ends with the service
// on the output.
#include "../tst_configapply_script.h"
#include "EventWait.h"
#include "FreshLinkHost.h"
#include "SerialLinkHome.h"
#include "StandinProcess.h"
#include "TestSupport.h"
#include "app/Globals.h"
#include "app/TextTable.h"
#include "configfile/ConfigFileConstants.h"
#include "configfile/LoadedConfig.h"
#include "configfile/ui/ConfigApplyDialog.h"
#include "link/commands/PortScan.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/LinkHost.h"
#include "link/engine/LinkSelection.h"
#include "link/engine/ProtocolEngine.h"
#include "link/transport/SerialLink.h"
#include "mainwin/ui/DialogPictures.h"
#include "mainwin/ui/IconIndex.h"
#include "mainwin/ui/IconList.h"
#include "platform/Desktop.h"

#include <QSignalSpy>
#include <QTest>

using namespace qvx;
using namespace qvx::test;

// Each test fills the global records that stand for the box and the loaded file, shows the dialog,
// and reads the result back from its labels, grid and buttons. The dialog is constructed before
// LoadedConfig() is filled, because its loading empties that record, and everything that affects
// the display is set before show(). The two table-driven tests take their rows from the _data slot
// of the same name. A test ends a showing with Exit, since an ordinary close request is refused.
// The apply tests also watch the dialog's Sequence, whose finished signal tells when the final
// texts can be compared.
class TestConfigApplyDialog : public QObject {
    Q_OBJECT
    std::unique_ptr<qvx::test::FreshLinkHost> m_link;
private slots:
    void init();
    void cleanup();
    void inputValues_data();
    void inputValues();
    void outputValues_data();
    void outputValues();
    void serviceGrid();
    void closingRulesAndVisibility();
    void loadNotesAndOtherKind();
    void applyThenExitAndShowAgain();
    void applyAgainstStandinBox();

private:
    // Waits for the window to be exposed, so that the checks after it see a dialog really on
    // screen. QVERIFY returns from this helper alone: if the wait fails, the test is marked failed
    // but its caller still runs on.
    void show(ConfigApplyDialog &d) {
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
    }
    // The picture a step shows, and a picture of the main window's list at
    // the size the dialog draws its steps.
    static QImage shownPicture(const QLabel *l) { return l->pixmap().toImage(); }
    // Has to use the dialog's own size, 32 by 32, because the result is compared with
    // shownPicture() pixel by pixel. Both helpers convert to QImage, which compares by content,
    // while QPixmap has no such comparison.
    static QImage stepImage(int picture) { return IconList::icon(picture).pixmap(32, 32).toImage(); }
    // Keeps the array order and turns an empty label into an empty string, so one comparison
    // covers both the texts and their positions.
    QStringList captions(const std::array<QLabel *, 7> &l) {
        QStringList r;
        for (QLabel *x : l)
            r << x->text();
        return r;
    }
};

// Runs before every test and every data row, so each starts from the same one-input box: satellite
// in, DVB-T out, firmware 7.0. The language is fixed to English because many expected texts are
// written out literally rather than fetched with Txt().
void TestConfigApplyDialog::init() {
    test::FreshApp();
    App().LanguageCode = QStringLiteral("eng");
    test::Renew(m_link);
    LoadedConfig() = LoadedConfigRecord();
    Records().Device.InputKind = {QStringLiteral("SAT"), QStringLiteral("NONE")};
    Records().Device.OutputKind = {QStringLiteral("DVB-T"), QStringLiteral("DVB-T")};
    Records().Device.FirmwareVersion = QStringLiteral("7.0");
    Records().Device.DeviceSerial = QStringLiteral("SB0001");
}

// Qt Test calls this after a failed test too, so a half-finished test leaves no link and no loaded
// configuration to the next one.
void TestConfigApplyDialog::cleanup() {
    m_link.reset();
    LoadedConfig() = LoadedConfigRecord();
}

// value1 and value4 are the texts of the first and fourth tuner labels. The firmware column holds
// values on both sides of two limits: 6.16, where the DiSEqC part appears, and 6.0, where DVB-T
// becomes DVB-T/T2.
void TestConfigApplyDialog::inputValues_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<int>("tone");
    QTest::addColumn<bool>("frameShown");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("value1");
    QTest::addColumn<QString>("value4");

    // Uses the same tone value, 17, as the next row. Below 6.16 it shows as plain "Enabled",
    // without the port.
    QTest::newRow("sat 6.15, no DiSEqC") << "SAT"
                                         << "6.15" << 17 << true << "DVB-S/S2 - Input"
                                         << "11766 MHz"
                                         << "Enabled";
    // The kind also comes with a "DVB-" prefix, and the title must be the same as for plain "SAT".
    QTest::newRow("sat 6.16, port A") << "DVB-SAT"
                                      << "6.16" << 17 << true << "DVB-S/S2 - Input"
                                      << "11766 MHz"
                                      << "Enabled - DiSEqC : A";
    QTest::newRow("sat 7, tone off, port off") << "SAT"
                                               << "7.0" << 0 << true << "DVB-S/S2 - Input"
                                               << "11766 MHz"
                                               << "Disabled - DiSEqC : OFF";
    QTest::newRow("terrestrial below 6") << "DTT"
                                         << "5.9" << 0 << true << "DVB-T - Input"
                                         << "[E21] 474.000 MHz"
                                         << "";
    QTest::newRow("terrestrial 6") << "DVB-DTT"
                                   << "6.0" << 0 << true << "DVB-T/T2 - Input"
                                   << "[E21] 474.000 MHz"
                                   << "";
    // An ASI input has no tuner values: the frame is hidden and its labels are empty, but the
    // title is still set.
    QTest::newRow("asi") << "ASI"
                         << "7.0" << 0 << false << "DVB-ASI - Input"
                         << ""
                         << "";
}

void TestConfigApplyDialog::inputValues() {
    QFETCH(QString, kind);
    QFETCH(QString, firmware);
    QFETCH(int, tone);
    QFETCH(bool, frameShown);
    QFETCH(QString, frame);
    QFETCH(QString, value1);
    QFETCH(QString, value4);
    ConfigApplyDialog d;
    Records().Device.InputKind[0] = kind;
    Records().Device.FirmwareVersion = firmware;
    // Picks a frequency that suits the kind: 474.0 becomes "[E21] 474.000 MHz", while 11766.0
    // becomes "11766 MHz" without decimals.
    const bool terrestrial = kind.contains(QLatin1String("DTT"));
    LoadedConfig().InputFrequency = terrestrial ? 474.0f : 11766.0f;
    // Set for satellite rows as well, which shows that the channel name is put in front of
    // terrestrial frequencies and left off satellite ones.
    LoadedConfig().InputChannelName = QStringLiteral("E21");
    LoadedConfig().InputTone = quint8(tone);
    LoadedConfig().InputPolarization = 1;
    LoadedConfig().InputOscillator = 7; // unknown: the label keeps its text
    // A marker text, so that a label left alone can be told from one that was cleared.
    d.lblTuner[4]->setText(QStringLiteral("before"));
    show(d);
    QCOMPARE(d.frameInput->isVisible(), frameShown);
    QCOMPARE(d.frameInput->title(), frame);
    QCOMPARE(d.lblTuner[0]->text(), value1);
    QCOMPARE(d.lblTuner[3]->text(), value4);
    if (kind.contains(QLatin1String("SAT"))) {
        QCOMPARE(d.lblTuner_Index[0]->text(), Txt(16) + " :");
        QCOMPARE(d.lblTuner[2]->text(), Txt(63));
        QCOMPARE(d.lblTuner[4]->text(), QStringLiteral("before"));
    } else {
        // For the other kinds the marker must be gone: the label is emptied, so no satellite text
        // stays behind.
        QCOMPARE(d.lblTuner[4]->text(), QString());
    }
    d.Exit();
}

// Both lists follow the order of the seven label pairs. An empty string means that the pair is
// unused for that kind, so a changed layout fails as surely as a wrong value.
void TestConfigApplyDialog::outputValues_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QStringList>("captionList");
    QTest::addColumn<QStringList>("values");

    // The values come from the codes set in outputValues(): Band 1 gives "7 MHz", Fec 2 "3/4",
    // Mode 1 "8K", Mapping 2 "64QAM", Guard 3 "1/4", and CellIdStatus 1 with value 77 "Enabled -
    // 77".
    QTest::newRow("dvb-t") << "DVB-T" << 0 << QStringList{"Frequency :", "Band :",  "FEC :",    "Mode :",
                                                          "Mapping :",   "Guard :", "Cell ID :"}
                           << QStringList{"[E21] 474.000 MHz", "7 MHz", "3/4", "8K", "64QAM", "1/4",
                                          "Enabled - 77"};
    // Channel B takes its own frequency, 482.25, and has no channel name, so the brackets are left
    // out. The other values are the same as for channel A.
    QTest::newRow("dvb-t twin, channel B")
        << "DVB-T" << 1
        << QStringList{"Frequency :", "Band :", "FEC :", "Mode :", "Mapping :", "Guard :", "Cell ID :"}
        << QStringList{"482.250 MHz", "7 MHz", "3/4", "8K", "64QAM", "1/4", "Enabled - 77"};
    // The band is derived, not loaded: 6900 Ksym/s times 1.15 for a roll-off of 0.15 is 7.935 MHz,
    // shown as 7.94.
    QTest::newRow("dvb-c") << "DVB-C" << 0
                           << QStringList{"Frequency :", "Mode :", "Rolloff :", "Symbol Rate :", "", "",
                                          "Band :"}
                           << QStringList{"[E21] 474.000 MHz", "64QAM", "0.15", "6900 Ksym/s", "", "",
                                          "7.94 MHz"};
    // Roll-off code 5 has no number, so the band cannot be worked out either and both show "None".
    QTest::newRow("dvb-s, roll-off without a value")
        << "DVB-S" << 0 << QStringList{"Frequency :", "FEC :", "Rolloff :", "Symbol Rate :", "", "", "Band :"}
        << QStringList{"474.000 MHz", "5/6", "None", "6900 Ksym/s", "", "", "None"};
    // The address bytes are loaded as decimals and shown as two-digit hex: 0, 26, 43, 60, 77, 94
    // becomes 00:1A:2B:3C:4D:5E. Of the two "Port :" captions, the first belongs to the source and
    // the second to the destination.
    QTest::newRow("ip") << "DVB-ETH" << 0 << QStringList{"Mode :",        "Source IP :",   "Destination IP :",
                                                         "Output Rate :", "MAC Address :", "Port :",
                                                         "Port :"}
                        << QStringList{"UDP",          "192.168.1.10",      "239.0.0.1",
                                       "38000 Kbit/s", "00:1A:2B:3C:4D:5E", "5000",
                                       "1234"};
}

void TestConfigApplyDialog::outputValues() {
    QFETCH(QString, kind);
    QFETCH(int, channel);
    QFETCH(QStringList, captionList);
    QFETCH(QStringList, values);
    ConfigApplyDialog d;
    // Both outputs get the same kind, so the channel changes the values shown and not the set of
    // captions.
    Records().Device.OutputKind = {kind, kind};
    // Makes the box a two-input one, with a real second input in place of the NONE from init().
    if (channel == 1) {
        Records().Device.InputKind[1] = QStringLiteral("SAT");
        Records().Device.TwinInput = true;
    }
    LoadedConfig().OutputFrequency = {474.0f, 482.25f};
    LoadedConfig().OutputChannelName = {QStringLiteral("E21"), QString()};
    // Clears the channel name and picks the codes for this kind: Fec 3 shows as "5/6", and Rolloff
    // 5 is the case without a value.
    if (kind == QLatin1String("DVB-S")) {
        LoadedConfig().OutputChannelName[0].clear();
        LoadedConfig().Rolloff = 5;
        LoadedConfig().Fec = 3;
    } else {
        LoadedConfig().Rolloff = 1;
        LoadedConfig().Fec = 2;
    }
    LoadedConfig().Band = 1;
    LoadedConfig().Mode = 1;
    LoadedConfig().Mapping = 2;
    LoadedConfig().Guard = 3;
    LoadedConfig().CellIdStatus = 1;
    LoadedConfig().CellIdValue = 77;
    LoadedConfig().SymbolRate = 6900;
    LoadedConfig().OutputMode = 1;
    LoadedConfig().SourceIp = {192, 168, 1, 10};
    LoadedConfig().DestinationIp = {239, 0, 0, 1};
    LoadedConfig().Mac = {0, 26, 43, 60, 77, 94};
    LoadedConfig().OutputRate = 38000;
    LoadedConfig().SourcePort = 5000;
    LoadedConfig().DestinationPort = 1234;
    // Has to be set before show(), which fills the labels for the selected channel.
    d.ChannelSelect = qint16(channel);
    show(d);
    QCOMPARE(captions(d.lblModulator_Index), captionList);
    QCOMPARE(captions(d.lblModulator), values);
    d.Exit();
}

// Shows one dialog three times with different records. Each showing must rebuild the grid, and
// Exit must leave the loaded services in place, since the third showing uses them again.
void TestConfigApplyDialog::serviceGrid() {
    ConfigApplyDialog d;
    // Nothing loaded: one row of "-".
    show(d);
    QCOMPARE(d.gridService->rowCount(), 1);
    for (int k = 0; k < 3; ++k)
        QCOMPARE(d.gridService->item(0, k)->text(), QStringLiteral("-"));
    QVERIFY(!d.chkRestoreLcnTable->isVisible());
    d.Exit();

    ConfigService a = service(1234, 5, 3, 1);
    // The leading space is part of the name, which is why the expected text has two spaces after
    // "[1234]".
    a.Name = QStringLiteral(" News");
    // The age shown is the rating plus three, so 9 becomes "Parental [12]" in the last part of
    // this test. In hotel mode the row carries the position instead.
    a.Rating = 9;
    LoadedConfig().Services = {a, service(77, 0, 4)};
    Records().Device.HotelMode = true;
    show(d);
    QCOMPARE(d.gridService->rowCount(), 2);
    QCOMPARE(d.gridService->item(0, 0)->text(), QStringLiteral("[1234]  News - Decrypt - Position [4]"));
    QCOMPARE(d.gridService->item(0, 1)->text(), QStringLiteral("5"));
    // The second service has channel 0, which means no channel and is shown as "-".
    QCOMPARE(d.gridService->item(1, 1)->text(), QStringLiteral("-"));
    QCOMPARE(d.gridService->item(1, 2)->text(), QStringLiteral("-"));
    QVERIFY(d.chkRestoreLcnTable->isVisible());
    QVERIFY(!d.chkRestoreLcnTable->isChecked());
    QCOMPARE(d.chkRestoreLcnTable->text(), Txt(352));
    d.Exit();

    // Swapping the two modes replaces the position with the parental age for the same loaded
    // service.
    Records().Device.HotelMode = false;
    Records().Device.ParentalControl = true;
    show(d);
    QCOMPARE(d.gridService->item(0, 0)->text(), QStringLiteral("[1234]  News - Decrypt - Parental [12]"));
    d.Exit();
}

void TestConfigApplyDialog::closingRulesAndVisibility() {
    ConfigApplyDialog d;
    // The host keeps its own view of whether the dialog is up, so it is checked next to the
    // widget's state at each step.
    QVERIFY(!Host().ConfigApplyDialog.Visible());
    show(d);
    QVERIFY(Host().ConfigApplyDialog.Visible());
    QVERIFY(!d.PressExit);
    // The window's close request and Escape are refused.
    d.close();
    QTest::keyClick(&d, Qt::Key_Escape);
    QVERIFY(d.isVisible());
    QVERIFY(Host().ConfigApplyDialog.Visible());
    // The Exit button does close the dialog, and it sets both flags, PressExit and PressCancel.
    QTest::mouseClick(d.cmdExit, Qt::LeftButton);
    QVERIFY(!d.isVisible());
    QVERIFY(d.PressExit);
    QVERIFY(d.PressCancel);
    QVERIFY(!Host().ConfigApplyDialog.Visible());
    QCOMPARE(d.windowTitle(), Txt(90));
}

// The status line says what the load made of the file; a file made for
// other kinds than the box has is applied only after a Yes (No the default).
void TestConfigApplyDialog::loadNotesAndOtherKind() {
    // Records each message box and hands out the queued answers. None is queued for the first
    // click on Apply.
    test::MessageRecorder rec;
    ConfigApplyDialog d;
    ScriptedEngine engine;
    LoadedConfig().Services = {service(101, 1)};
    LoadedConfig().AudioDecrypt = {ConfigAudioEntry()};
    LoadedConfig().FileKind = QStringLiteral("t2c");
    LoadedConfig().SkippedEntries = 2;
    LoadedConfig().ReplacedValues = 3;
    d.Sequence.SetTimeScale(0.02);
    show(d);
    // The notes are joined with " - " in a fixed order: foreign kind, skipped entries, replaced
    // values. The box here is "s2t", so a "t2c" file brings up the first one.
    QCOMPARE(d.lblStatus->text(), Txt(377) + " (t2c) - " + Txt(379) + " : 2 - " + Txt(380) + " : 3");
    QTest::mouseClick(d.cmdApply, Qt::LeftButton);
    QCOMPARE(rec.messages.size(), 1);
    QCOMPARE(rec.messages[0].defaultAnswer, platform::MsgAnswer::No);
    QVERIFY(!d.Sequence.Running());
    // Gives a delayed start time to show itself: after 50 ms the engine must still have been asked
    // for nothing.
    qvx::test::RunEventsFor(50);
    QVERIFY(engine.log.isEmpty());
    rec.answers << platform::MsgAnswer::Yes;
    QTest::mouseClick(d.cmdApply, Qt::LeftButton);
    QVERIFY(d.Sequence.Running());
    d.Exit();
    // The box's own kind asks nothing.
    LoadedConfig().FileKind = QStringLiteral("s2t");
    show(d);
    QCOMPARE(d.lblStatus->text(), Txt(379) + " : 2 - " + Txt(380) + " : 3");
    QTest::mouseClick(d.cmdApply, Qt::LeftButton);
    // Still two, both from the "t2c" file: the matching kind started the run without a third
    // question.
    QCOMPARE(rec.messages.size(), 2);
    QVERIFY(d.Sequence.Running());
    d.Exit();
    // Settings the file leaves out are named before Apply.
    LoadedConfig().SkippedEntries = LoadedConfig().ReplacedValues = 0;
    LoadedConfig().NitUnreported = LoadedConfig().CamSettingsUnreported = true;
    show(d);
    QCOMPARE(d.lblStatus->text(), Txt(223) + " : " + Txt(configfile::text::NothingToRestore) + " - " +
                                      Txt(235) + " : " + Txt(configfile::text::NothingToRestore));
    d.Exit();
}

void TestConfigApplyDialog::applyThenExitAndShowAgain() {
    ConfigApplyDialog d;          // created first: its Load empties the record, as at start-up
    d.StepPicture = StepMarkIcon; // the main window's pictures, as it hands them over
    ScriptedEngine engine;
    // With input and output reported as locked, both step pictures can end as done, which leaves
    // the services as the part that varies.
    Records().Device.Inputs[0].Sat.Locked = 1;
    Records().Device.Outputs[0].DvbT.Locked = 1;
    LoadedConfig().Services = {service(101, 1), service(102, 2)};
    // The codes are used up in order. The 3 ends the first service with Txt(84) in blue, and the
    // repeated 2s end the second with Txt(85) in red.
    engine.script[QStringLiteral("SERVICEADD")] = {3, 2, 2, 2, 2, 2, 2};
    d.Sequence.SetTimeScale(0.02);
    show(d);
    // Created before the click, so that the signal cannot be missed.
    QSignalSpy done(&d.Sequence, &ConfigApplySequence::finished);
    QTest::mouseClick(d.cmdApply, Qt::LeftButton);
    // Apply stays off while the sequence runs, so a second run cannot be started on top of the
    // first.
    QVERIFY(!d.cmdApply->isEnabled());
    QVERIFY(done.wait(15000));
    QVERIFY(d.cmdApply->isEnabled());
    QCOMPARE(d.lblStatus->text(), Txt(87) + " : " + Txt(381) + " (1) !!!");
    QCOMPARE(shownPicture(d.imgDVBS), stepImage(kIconStepDone));
    QCOMPARE(shownPicture(d.imgDVBT), stepImage(kIconStepDone));
    QCOMPARE(d.gridService->item(0, 2)->text(), Txt(84));
    QCOMPARE(d.gridService->item(0, 2)->foreground().color(), QColor(0, 0, 255));
    QVERIFY(d.gridService->item(0, 2)->font().bold());
    QCOMPARE(d.gridService->item(1, 2)->text(), Txt(85));
    QCOMPARE(d.gridService->item(1, 2)->foreground().color(), QColor(255, 0, 0));

    // Apply again: the cells start black "-" and turn green; Exit in the
    // middle stops the run and keeps Apply off until the next showing.
    engine.script[QStringLiteral("SERVICEADD")] = {1, 2, 2};
    QTest::mouseClick(d.cmdApply, Qt::LeftButton);
    QCOMPARE(d.gridService->item(1, 2)->text(), QStringLiteral("-"));
    QCOMPARE(d.gridService->item(1, 2)->foreground().color(), QColor(Qt::black));
    // Waiting for the first service's OK puts the Exit below in the middle of the run, with the
    // second service still open.
    QVX_TRY_COMPARE_WITH_TIMEOUT(d.gridService->item(0, 2)->text(), QStringLiteral("OK"), 10000);
    QCOMPARE(d.gridService->item(0, 2)->foreground().color(), QColor(0, 255, 0));
    QTest::mouseClick(d.cmdExit, Qt::LeftButton);
    QVERIFY(!d.isVisible());
    QCOMPARE(d.Sequence.State(), ConfigApplySequence::Outcome::Abandoned);
    QVERIFY(!Engine().RequestServiceAdd[0]); // Exit took back what the engine had not taken
    // Lets events already under way settle before the log is copied. The log must then be
    // unchanged 300 ms later, which shows that the abandoned run sends nothing more.
    qvx::test::RunEventsFor(20);
    const QStringList atExit = engine.log;
    qvx::test::RunEventsFor(300);
    QCOMPARE(engine.log, atExit);
    QVERIFY(!d.cmdApply->isEnabled());

    // A new showing starts clean: Apply is on again, and the texts, pictures and results of the
    // abandoned run are gone.
    show(d);
    QVERIFY(d.cmdApply->isEnabled());
    QVERIFY(d.lblStatus->text().isEmpty());
    QVERIFY(d.imgDVBS->pixmap().isNull());
    QCOMPARE(d.gridService->item(0, 2)->text(), QStringLiteral("-"));
    QCOMPARE(d.gridService->item(1, 2)->text(), QStringLiteral("-"));
    d.Exit();
}

void TestConfigApplyDialog::applyAgainstStandinBox() {
    if (StandinProcess::executable().isEmpty())
        QSKIP("qvx-standin-box is not built");
    constexpr int kCom = 5;
    SerialLinkHome link(1000);
    Records().Comm.TimerInterval = kTestTickMs;
    // The port list must exist before the box starts, because the box is given its path, and
    // before the scan, which has to find port 5.
    link.writeComPorts(kCom);
    StandinProcess box;
    QVERIFY(box.start(ComPortsIniPath(), kCom, {"--input", "SAT", "--output", "DVB-T"}));
    ScanSerialPorts();
    QCOMPARE(int(Records().Comm.ComPort), kCom);
    link.runEngine();
    QVERIFY(SelectSerialPort(kCom));
    // Waits until the first exchange has reached the channel list and the status, so Apply does
    // not begin on a link that is still reading the box.
    QVX_TRY_VERIFY_WITH_TIMEOUT(box.received().contains(QStringLiteral("GETLISTCHANNEL")) &&
                                    box.received().contains(QStringLiteral("STATUS")),
                                10000);
    QCOMPARE(Records().Device.InputKind[0], QStringLiteral("SAT"));
    // The key is "S", the input digit and the service number: input 0 and 1201 give "S01201". Its
    // absence here makes its presence at the end proof that Apply added it.
    QVERIFY(!link.host().TreeViewOutput[0].Contains(QStringLiteral("S01201")));

    ConfigApplyDialog d; // created first: its Load empties the record, as at start-up

    LoadedConfig().InputFrequency = 11766.0f;
    LoadedConfig().InputSymbolRate = 27500;
    LoadedConfig().InputPolarization = 1;
    LoadedConfig().InputTone = 1;
    LoadedConfig().InputOscillator = 1;
    LoadedConfig().OutputFrequency = {474.0f, 0.0f};
    LoadedConfig().Fec = 2;
    LoadedConfig().Mapping = 2;
    LoadedConfig().Mode = 1;
    LoadedConfig().NetworkId = 318;
    LoadedConfig().TransportId = 2;
    LoadedConfig().OriginalNetworkId = 318;
    LoadedConfig().NetworkName = QStringLiteral("Hall");
    LoadedConfig().Services = {service(1201, 5)};
    LoadedConfig().AudioDecrypt = {ConfigAudioEntry()};
    // Short pauses; the command cycles' looks several passes of the 1 ms
    // tick apart.
    d.Sequence.SetTimeScales(0.02, 0.05);
    show(d);
    QSignalSpy done(&d.Sequence, &ConfigApplySequence::finished);
    d.Apply();
    // A real exchange over the link takes longer than the scripted one, hence the wait of up to 60
    // seconds.
    QVERIFY(done.wait(60000));
    QCOMPARE(d.lblStatus->text(), Txt(86) + ".");
    QCOMPARE(d.gridService->item(0, 2)->text(), QStringLiteral("OK"));
    const QStringList rx = box.received();
    QVERIFY(rx.filter(QRegularExpression(QStringLiteral("^TUNER "))).size() >= 1);
    QVERIFY(rx.contains(QStringLiteral("SERVICERESET")));
    // The word boundary keeps a longer number that begins with 1201 from matching.
    QVERIFY(!rx.filter(QRegularExpression(QStringLiteral("^SERVICEADD 1201\\b"))).isEmpty());
    QVERIFY(!rx.filter(QRegularExpression(QStringLiteral("^SETNIT "))).isEmpty());
    // The engine reads the output list again after the add: the service is routed.
    QVX_TRY_VERIFY_WITH_TIMEOUT(link.host().TreeViewOutput[0].Contains(QStringLiteral("S01201")), 5000);
    // The node's text carries the channel from the loaded service, 5, so the channel arrived along
    // with the service.
    QVERIFY(
        link.host().TreeViewOutput[0].Item(QStringLiteral("S01201")).Text.contains(QStringLiteral("[5]")));
    d.Exit();
}

QTEST_MAIN(TestConfigApplyDialog)
#include "tst_configapplydialog.moc"
