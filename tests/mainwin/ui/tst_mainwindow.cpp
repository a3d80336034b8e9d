// The main window's load, activation, captions by kind, link choice and menu
// commands, offscreen and without a box.
#include "../../link/FakeLink.h"
#include "FreshLinkHost.h"
#include "TestSupport.h"
#include "app/Globals.h"
#include "app/HelpFiles.h"
#include "app/MessageTexts.h"
#include "app/TextTable.h"
#include "link/commands/PortScan.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/ProtocolEngine.h"
#include "link/engine/StatusPolling.h"
#include "link/transport/SerialLink.h"
#include "mainwin/ui/IconIndex.h"
#include "mainwin/ui/IconList.h"
#include "mainwin/ui/MainPanels.h"
#include "mainwin/ui/MainWindow.h"

#include <QDir>
#include <QTest>
#include <QTimer>

using namespace qvx;

// Drives a real MainWindow through its load, first activation, captions, link choice, menus and
// tabs. init() builds the window over a temporary home folder and a port map that leads to no
// device; a test then writes into the global state behind Records(), Engine() and App(), acts on
// the window with RefreshLanguage(), a triggered menu command, a click or ChooseComPort(), and
// compares widgets and request flags. Slots ending in _data supply rows to the slot they are named
// after, and Qt Test runs init() and cleanup() around each row. As the state is global, a test has
// to set the values its expectations rest on before it makes the window react.
class TestMainWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<qvx::test::FreshLinkHost> m_link;
private slots:
    void init();
    void cleanup();
    void loadLeavesEngineParkedAndButtonsOff();
    void inputCaptionsByKind_data();
    void inputCaptionsByKind();
    void outputCaptionsByKind_data();
    void outputCaptionsByKind();
    void tabsByInputsAndMode_data();
    void tabsByInputsAndMode();
    void languageChoiceRecaptionsAndAsksAgainOnlyWithUsableLink();
    void firstActivationBuildsSerialMenuOnce();
    void rightsHintKeptAfterFirstActivation();
    void statusBarMessagesFitInEveryLanguage_data();
    void statusBarMessagesFitInEveryLanguage();
    void portThatDoesNotOpenParksEngine();
    void remoteWithoutConnectionGoesBackToSerialChoice();
    void menuCommands();
    void helpOpensTheDocumentOfTheLanguage_data();
    void helpOpensTheDocumentOfTheLanguage();
    void helpSaysWhenTheDesktopCannotOpenIt_data();
    void helpSaysWhenTheDesktopCannotOpenIt();
    void tabCoupling();
    void statusPanelShowsTheLinkStatus_data();
    void statusPanelShowsTheLinkStatus();

private:
    // Destruction runs from the last member to the first, so the window would go before the
    // recorder and the home folder even if cleanup() had not released it.
    std::unique_ptr<test::TempHome> m_home;
    std::unique_ptr<test::MessageRecorder> m_rec;
    std::unique_ptr<MainWindow> m_main;
};

// The order matters: the globals are renewed, then App() receives its language and folders, then
// the port map is written, and the window is constructed last so that it finds all of this in
// place.
void TestMainWindow::init() {
    // Assigning a new object directly would construct it while the old one still lives; the reset
    // first makes sure two temporary homes, and below two recorders, never overlap.
    m_home.reset();
    m_home = std::make_unique<test::TempHome>();
    m_rec.reset();
    m_rec = std::make_unique<test::MessageRecorder>();
    test::Renew(m_link);
    test::FreshApp();
    App().LanguageCode = "eng";
    App().AppTitle = "QVX Vozevorizeve";
    App().DataFolder = m_home->dataFolder();
    App().ConfigFolder = App().DataFolder + "config/";
    // The folder must exist before comports.ini is written into it further down.
    QDir().mkpath(App().ConfigFolder);
    // Every COM number points at a device that does not exist.
    QByteArray ports = "[ports]\n";
    // Gives lines such as "COM5=<home>/no-such-tty5". A test that chooses a port therefore gets a
    // failed open and cannot reach a serial device of the machine it runs on.
    for (int n = 1; n <= 16; ++n)
        ports += "COM" + QByteArray::number(n) + "=" + m_home->path().toUtf8() + "/no-such-tty" +
                 QByteArray::number(n) + "\n";
    test::writeFile(App().ConfigFolder + "comports.ini", ports);
    // "0.00" is also the firmware of the "no box yet" caption row, so a test that sets no version
    // starts from that case.
    Records().Device.HardwareVersion = Records().Device.FirmwareVersion = "0.00";
    m_main = std::make_unique<MainWindow>();
}

// The window is destroyed while the link host still exists. The home folder and the recorder stay
// until the next init() replaces them.
void TestMainWindow::cleanup() {
    m_main.reset();
    m_link.reset();
}

// Nothing is done to the window here: the checks describe what its constructor alone leaves
// behind, with no port chosen, no activation and no request raised.
void TestMainWindow::loadLeavesEngineParkedAndButtonsOff() {
    QCOMPARE(Records().Comm.StatusIcon, LinkStatus::Error);
    QCOMPARE(Records().Comm.CommandState, state::Parked);
    // The cast gives both sides of QCOMPARE the same type, which the macro requires; the other
    // int() casts in this class do the same.
    QCOMPARE(int(Engine().RequestCursor), 0);
    QVERIFY(!Engine().RequestGetListTuner[0] && !Engine().RequestGetListTuner[1]);
    QVERIFY(!Engine().RequestVersion && !Engine().RequestRefreshAll[0]);
    for (int i = 0; i < 2; ++i) {
        QVERIFY(!m_main->Inputs[i]->cmdTuneIn->isEnabled());
        QVERIFY(!m_main->Inputs[i]->cmdAddService->isEnabled());
        QVERIFY(!m_main->Outputs[i]->cmdTuneOut->isEnabled());
        QVERIFY(!m_main->Outputs[i]->cmdRemoveService->isEnabled());
        QVERIFY(!m_main->Outputs[i]->cmdRemoveAllService->isEnabled());
        QCOMPARE(m_main->Inputs[i]->cmbServiceCA->count(), 3);
        // The blank at the end is part of the expected item text.
        QCOMPARE(m_main->Inputs[i]->cmbServiceType->itemText(3), QStringLiteral("Data "));
        QCOMPARE(m_main->Inputs[i]->cmbServiceCA->currentIndex(), 0);
    }
    QCOMPARE(m_main->UsbPortLetters, QStringList({"A", "B", "C", "D", "E", "F", "G", "H"}));
    QVERIFY(!m_main->StatusViewFollowing());
    QCOMPARE(m_main->StatusPanels.value("Caption")->text(), QStringLiteral("Command:"));
}

// Qt Test calls a _data slot before init() runs for its rows. The Txt() values stored here are
// thus looked up earlier than the window's own captions, and App() must hold the same language at
// both moments for them to match.
void TestMainWindow::inputCaptionsByKind_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<bool>("bars");
    // The suffix of a caption in use; an unused caption is wholly empty, without the colon.
    const QString c = " :";
    // clang-format off
    QTest::newRow("no box yet") << "" << "0.00" << Txt(72)
                                << QStringList{Txt(16) + c, Txt(17) + c, Txt(71) + c, Txt(19) + c, Txt(62) + c, "", "", ""}
                                << true;
    // This row and the next sit on either side of a firmware boundary: 6.15 leaves the sixth
    // caption empty, 6.16 fills it with "DiSEqC :". The next row also shows that "DVB-SAT" is
    // taken as satellite just like "SAT".
    QTest::newRow("satellite 6.15 no DiSEqC")
        << "SAT" << "6.15" << Txt(72)
        << QStringList{Txt(16) + c, Txt(17) + c, Txt(71) + c, Txt(19) + c, Txt(62) + c, "", "", ""} << true;
    QTest::newRow("satellite 6.16 DiSEqC")
        << "DVB-SAT" << "6.16" << Txt(72)
        << QStringList{Txt(16) + c, Txt(17) + c, Txt(71) + c, Txt(19) + c, Txt(62) + c, "DiSEqC :", "", ""} << true;
    // Below firmware 6.00 the tab says "DVB-T" where the text table has "DVB-T/T2"; the 6.00 row
    // expects the table's text unchanged. The eight captions are the same in both.
    QTest::newRow("terrestrial 5.99") << "DTT" << "5.99" << QString(Txt(176)).replace("DVB-T/T2", "DVB-T")
                                      << QStringList{Txt(16) + c, Txt(26) + c, Txt(27) + c, Txt(34) + c,
                                                     Txt(177) + c, Txt(28) + c, Txt(35) + c, Txt(29) + c}
                                      << true;
    QTest::newRow("terrestrial 6.00") << "DVB-DTT" << "6.00" << Txt(176)
                                      << QStringList{Txt(16) + c, Txt(26) + c, Txt(27) + c, Txt(34) + c,
                                                     Txt(177) + c, Txt(28) + c, Txt(35) + c, Txt(29) + c}
                                      << true;
    // ASI uses just the last of the eight captions, and it is the one row that expects the level
    // label and the tune button to be hidden.
    QTest::newRow("ASI") << "ASI" << "7.00" << Txt(208) << QStringList{"", "", "", "", "", "", "", Txt(209) + c}
                         << false;
    // clang-format on
}

void TestMainWindow::inputCaptionsByKind() {
    QFETCH(QString, kind);
    QFETCH(QString, firmware);
    QFETCH(QString, tab);
    QFETCH(QStringList, captions);
    QFETCH(bool, bars);
    // "NONE" as the second input keeps this a single-input box, so the tab text has no " A"
    // appended to it.
    Records().Device.InputKind = {kind, "NONE"};
    Records().Device.FirmwareVersion = firmware;
    m_main->RefreshLanguage();
    QCOMPARE(m_main->TableInput->tabText(0), tab);
    for (int k = 0; k < 8; ++k)
        QCOMPARE(m_main->Inputs[0]->lblTunerIndex[k]->text(), captions[k]);
    // The window is never shown in this test, so isVisible() would be false in any case.
    // isVisibleTo() asks whether the label would appear if the window did.
    QCOMPARE(m_main->Inputs[0]->lblLevel->isVisibleTo(m_main.get()), bars);
    QCOMPARE(m_main->Link.cmdTuneIn[0].Visible(), bars);
    QCOMPARE(m_main->Inputs[0]->lblInputBitrateInput_index->text(), Txt(22) + " :");
}

// Each list holds eight text numbers in label order, with 0 for a label that stays empty. The
// numbers are turned into texts in the test itself; the tab text is looked up here, before init().
void TestMainWindow::outputCaptionsByKind_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QList<int>>("texts");
    QTest::newRow("DVB-T") << "DVB-T" << Txt(73) << QList<int>{16, 26, 27, 28, 29, 34, 35, 36};
    QTest::newRow("no box yet is DVB-T") << "" << Txt(73) << QList<int>{16, 26, 27, 28, 29, 34, 35, 36};
    QTest::newRow("DVB-C") << "DVB-C" << Txt(182) << QList<int>{16, 34, 183, 17, 26, 0, 0, 0};
    QTest::newRow("DVB-S") << "DVB-S" << Txt(212) << QList<int>{16, 27, 183, 17, 26, 0, 0, 0};
    QTest::newRow("DVB-ETH") << "DVB-ETH" << Txt(324) << QList<int>{0, 326, 327, 329, 331, 328, 330, 373};
}

void TestMainWindow::outputCaptionsByKind() {
    QFETCH(QString, kind);
    QFETCH(QString, tab);
    QFETCH(QList<int>, texts);
    Records().Device.InputKind = {"SAT", "NONE"};
    Records().Device.OutputKind = {kind, kind};
    m_main->RefreshLanguage();
    QCOMPARE(m_main->TableOutput->tabText(0), tab);
    // For DVB-C, entry 2 is 183 and expects Txt(183) + " :", while entry 5 is 0 and expects an
    // empty label.
    for (int k = 0; k < 8; ++k)
        QCOMPARE(m_main->Outputs[0]->lblModulatorIndex[k]->text(),
                 texts[k] ? Txt(texts[k]) + " :" : QString());
    QCOMPARE(m_main->Outputs[0]->lblFIFOLevel->text(), Txt(30) + " :");
}

// A second input is enough for the second input tab, but the second output tab also needs the mode
// "REMULTIPLEXER". The " A" follows each side's own second tab: in "twin other mode" the input tab
// reads Txt(72) + " A" while the output tab stays plain Txt(73).
void TestMainWindow::tabsByInputsAndMode_data() {
    QTest::addColumn<QString>("inputB");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("inputTabB");
    QTest::addColumn<bool>("outputTabB");
    QTest::addColumn<QString>("inputTabA");
    QTest::addColumn<QString>("outputTabA");
    // clang-format off
    QTest::newRow("twin remux") << "SAT" << "REMULTIPLEXER" << true << true << Txt(72) + " A" << Txt(73) + " A";
    QTest::newRow("twin other mode") << "SAT" << "MULTIPLEXER" << true << false << Txt(72) + " A" << Txt(73);
    QTest::newRow("single input") << "NONE" << "REMULTIPLEXER" << false << false << Txt(72) << Txt(73);
    // clang-format on
}

void TestMainWindow::tabsByInputsAndMode() {
    QFETCH(QString, inputB);
    QFETCH(QString, mode);
    QFETCH(bool, inputTabB);
    QFETCH(bool, outputTabB);
    QFETCH(QString, inputTabA);
    QFETCH(QString, outputTabA);
    Records().Device.InputKind = {"SAT", inputB};
    Records().Device.OutputKind = {"DVB-T", "DVB-T"};
    Records().Device.DeviceMode = mode;
    m_main->RefreshLanguage();
    // isTabVisible() tells whether the tab itself is hidden, so it gives an answer although the
    // window is not shown.
    QCOMPARE(m_main->TableInput->isTabVisible(1), inputTabB);
    QCOMPARE(m_main->TableOutput->isTabVisible(1), outputTabB);
    QCOMPARE(m_main->TableInput->tabText(0), inputTabA);
    QCOMPARE(m_main->TableOutput->tabText(0), outputTabA);
}

// The same kind of menu choice is made twice, first without and then with a usable link. Captions
// must change both times, while requests to the box may be raised only the second time.
void TestMainWindow::languageChoiceRecaptionsAndAsksAgainOnlyWithUsableLink() {
    Records().Device.InputKind = {"SAT", "SAT"};
    Records().Comm.StatusIcon = LinkStatus::Error; // no usable link
    Engine().StatusPollingHeld = true;
    // Positions in cmdLanguage stand for languages: 1 selects "ita" here and 3 selects "deu"
    // below.
    m_main->cmdLanguage[1]->trigger();
    QCOMPARE(App().LanguageCode, QStringLiteral("ita"));
    QVERIFY(m_main->cmdLanguage[1]->isChecked());
    QVERIFY(!m_main->cmdLanguage[0]->isChecked());
    QCOMPARE(m_main->menuFile->title(), GetLangText("ita", 271));
    QCOMPARE(m_main->Inputs[0]->lblLockSat->text(), GetLangText("ita", 23));
    // With an error status and polling held, a request raised now would have no link to go out on,
    // so the flags must still be down.
    QVERIFY(!Engine().RequestGetTuner[0] && !Engine().RequestGetListTuner[0] &&
            !Engine().RequestGetListChannel[0]);
    QVERIFY(!Engine().InputChanged[0]);

    Records().Comm.StatusIcon = LinkStatus::Answered; // the serial link answers
    Engine().StatusPollingHeld = false;
    Records().Device.FirmwareVersion = "6.02";
    m_main->cmdLanguage[3]->trigger();
    // Both inputs are "SAT", so the tuner request is checked for each of them; the list and change
    // flags are sampled on one side or the other.
    QVERIFY(Engine().RequestGetTuner[0] && Engine().RequestGetTuner[1]);
    QVERIFY(Engine().RequestGetListTuner[0] && Engine().RequestGetListChannel[1]);
    QVERIFY(Engine().InputChanged[0] && Engine().OutputChanged[1] && Engine().IdsChanged[0]);
    QVERIFY(Engine().RequestGetRestorePassword);
    // The filters went back to "All" and marked the input trees for a fresh list.
    QVERIFY(Engine().InputTreeStale[0] && Engine().InputTreeStale[1]);
    // Looking at the second panel in the second language shows that recaptioning is not limited to
    // the first input.
    QCOMPARE(m_main->Inputs[1]->cmbServiceCA->itemText(0), GetLangText("deu", 274));
}

// PortFound counts from 0 while cmdCOM has the "no port" entry at 0: PortFound[2] belongs to COM3
// and so to cmdCOM[3]. The flags are set before show(), because the first activation is what turns
// them into menu entries.
void TestMainWindow::firstActivationBuildsSerialMenuOnce() {
    Records().Comm.PortFound.fill(false);
    Records().Comm.PortFound[2] = true; // COM3 opened during the scan
    Records().Comm.ComPort = 0;
    // Showing the window is its first activation.
    m_main->show();
    QVERIFY(m_main->ActivatedOnce);
    QCOMPARE(m_main->activationCount(), 1);
    QVERIFY(m_main->cmdCOM[3]->isVisible() && m_main->cmdCOM[3]->isEnabled());
    QVERIFY(!m_main->cmdCOM[4]->isVisible());
    // ComPort 0 means no port, which checks entry 0 and puts "NONE" in the "Serial" panel.
    QVERIFY(m_main->cmdCOM[0]->isChecked());
    QCOMPARE(m_main->Link.StatusBar.Text("Serial"), QStringLiteral("NONE"));
    QCOMPARE(m_main->Link.StatusBar.Text("Msg"), Txt(102) + " " + App().AppTitle + ".");
    QVERIFY(m_main->StatusViewFollowing() && m_main->TimerCam.isActive());
    QVERIFY(!m_main->cmdLoad->isEnabled());
    // A later activation neither rebuilds the menu nor chooses again.
    Records().Comm.PortFound[3] = true;
    // A marker text: choosing a port again would write a message over it. Together with
    // PortFound[3], which a rebuilt menu would show as COM4, it reveals any repeat of the first
    // activation's work.
    m_main->Link.StatusBar.SetText("Msg", "kept");
    m_main->Activate();
    QVERIFY(!m_main->cmdCOM[4]->isVisible());
    QCOMPARE(m_main->Link.StatusBar.Text("Msg"), QStringLiteral("kept"));
}

void TestMainWindow::rightsHintKeptAfterFirstActivation() {
    // No port opens; the user may not open the first one.
    auto serial = std::make_unique<test::FakeSerialControl>();
    // Ports 2 to 16 are absent and port 1 is refused, so the scan meets exactly one port that
    // fails for lack of rights.
    for (int n = 2; n <= 16; ++n)
        serial->missingPorts.insert(n);
    serial->refusedPorts.insert(1);
    // Ownership moves into the link here and the local pointer is empty afterwards, so the fake
    // has to be fully set up before this line.
    m_main->Link.SetSerialControl(std::move(serial));
    // The scan has to come before show(): the test is about its hint surviving the port choice
    // that the first activation makes.
    ScanSerialPorts(m_main->Link.SerialPort());
    QCOMPARE(Records().Comm.ComPort, qint16(0));
    m_main->show();
    // The first activation chose "None"; the hint is what stays.
    QVERIFY(m_main->cmdCOM[0]->isChecked());
    const QString device = QStringLiteral("/dev/fake1");
    // The stored text and the label differ on purpose: the status bar keeps the full message, the
    // panel draws a short form that fits its width, and the tooltip carries the advice.
    QCOMPARE(m_main->Link.StatusBar.Text("Msg"), Txt(msgtext::SerialNoRights).arg(device, "dialout"));
    QLabel *panel = m_main->StatusPanels.value("Msg");
    QCOMPARE(panel->text(), SerialRightsShortText(device));
    QVERIFY2(panel->fontMetrics().horizontalAdvance(panel->text()) <= panel->contentsRect().width(),
             qPrintable(QString::number(panel->fontMetrics().horizontalAdvance(panel->text()))));
    QCOMPARE(panel->toolTip(), SerialRightsAdvice(device));
    QVERIFY(panel->toolTip().contains(QStringLiteral("adduser")));
    // The Serial menu, with no port to list, says the same.
    QVERIFY(m_main->cmdSerialRights->isVisible());
    // The entry is there to be read, so it is visible but cannot be chosen.
    QVERIFY(!m_main->cmdSerialRights->isEnabled());
    QCOMPARE(m_main->cmdSerialRights->text(), SerialRightsAdvice(device));
    // A later message replaces the text, and the advice goes with it.
    m_main->Link.StatusBar.SetText("Msg", "later");
    QVERIFY(panel->toolTip().isEmpty());
}

// The messages that go to the status bar alone are read whole in its message
// panel at the window's designed size, with the longest values they carry.
void TestMainWindow::statusBarMessagesFitInEveryLanguage_data() {
    QTest::addColumn<QString>("language");
    for (const char *lang : {"eng", "ita", "fra", "deu", "esp"})
        QTest::newRow(lang) << lang;
}

void TestMainWindow::statusBarMessagesFitInEveryLanguage() {
    QFETCH(QString, language);
    m_main->show();
    QLabel *panel = m_main->StatusPanels.value("Msg");
    // The widths measured below depend on the laid-out window, so the test waits until it is
    // really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    // Looks a text up by explicit language; App() stays on English, since only the width of the
    // texts is under test.
    const auto t = [&](int n) { return GetLangText(language, n); };
    const QString refused = t(149) + " !!! ";
    // The messages are put together with long values for their placeholders, such as two-digit
    // port numbers and a negative number of eleven characters, so that shorter real values fit as
    // well.
    const QStringList messages = {
        refused + t(msgtext::VersionError) + ".",
        refused + t(msgtext::OtherMaker).arg("ACME Broadcast S...") + ".",
        refused + t(msgtext::HardwareOutside).arg("10.50") + ".",
        refused + t(msgtext::FirmwareOutside).arg("10.50") + ".",
        refused + t(msgtext::VersionUnreadable) + ".",
        t(msgtext::SerialNoRights).arg("/dev/ttyUSB15", "dialout"),
        t(msgtext::PasswordNotUnsealed),
        t(104) + "16. " + t(msgtext::SerialNoPermission).arg("16", "/dev/ttyUSB15", "dialout"),
        t(msgtext::ServerPortOutside).arg(-2147483647),
    };
    // The panel's room at its designed width of 570 pixels.
    const int room = 570 - (panel->width() - panel->contentsRect().width());
    // Collects every message that is too wide instead of stopping at the first, so one run lists
    // all texts of a language that need shortening.
    QStringList tooWide;
    for (const QString &text : messages) {
        m_main->Link.StatusBar.SetText("Msg", text);
        // Makes sure the panel took the text as it is; a shortened form would make the width check
        // meaningless.
        QCOMPARE(panel->text(), text);
        const int width = panel->fontMetrics().horizontalAdvance(text);
        // A text exactly as wide as the room passes. With panel margins of 4 pixels in total the
        // room is 566, so 566 fits and 567 is reported.
        if (width > room)
            tooWide << QStringLiteral("%1 > %2: %3").arg(width).arg(room).arg(text);
    }
    QVERIFY2(tooWide.isEmpty(), qPrintable(tooWide.join('\n')));
}

void TestMainWindow::portThatDoesNotOpenParksEngine() {
    // The button is enabled first so that finding it disabled at the end proves that the failed
    // open turned it off.
    m_main->Link.cmdTuneIn[0].SetEnabled(true);
    m_main->ChooseComPort(5);
    // The number of the chosen port is kept although its device does not open; what shows the
    // failure is the parked engine and the message.
    QCOMPARE(Records().Comm.ComPort, qint16(5));
    QCOMPARE(Records().Comm.CommandState, state::Parked);
    QCOMPARE(m_main->Link.StatusBar.Text("Serial"), QStringLiteral("COM5"));
    // Compares just the start, the general text with the port number, and leaves the stated cause
    // open.
    QVERIFY(m_main->Link.StatusBar.Text("Msg").startsWith(Txt(104) + "5."));
    QVERIFY(m_main->cmdCOM[5]->isChecked());
    QVERIFY(!m_main->cmdSave->isEnabled() && !m_main->cmdReport->isEnabled());
    QVERIFY(!m_main->Inputs[0]->cmdTuneIn->isEnabled());
    QCOMPARE(App().LinkKind, LinkKindCode::Serial);
}

void TestMainWindow::remoteWithoutConnectionGoesBackToSerialChoice() {
    // Makes COM3 the serial choice that the failed remote connection has to come back to.
    m_main->ChooseComPort(3);
    // The remote-access dialog closes at once without a connection.
    QTimer::singleShot(0, [] {
        // The timer is queued before the dialog exists and fires once the dialog's own event loop
        // runs; without it the call below would wait for a user. If no modal widget is up, nothing
        // is closed.
        if (QWidget *w = QApplication::activeModalWidget())
            w->close();
    });
    m_main->ConnectRemoteServer();
    // Back on COM3, which is chosen again.
    QCOMPARE(App().LinkKind, LinkKindCode::Serial);
    QVERIFY(m_main->cmdCOM[3]->isChecked());
    QCOMPARE(m_main->Link.StatusBar.Text("Serial"), QStringLiteral("COM3"));
    // The history is searched instead of the current text, because choosing COM3 again writes its
    // own message after the disconnection.
    QVERIFY(m_main->Link.StatusBar.MsgHistory().contains(
        "Disconnected from : " + m_main->Link.Socket().RemoteHost() + ":" +
        QString::number(m_main->Link.Socket().RemotePort())));
}

// Each command starts from a value that differs from the expected one, so a command that does
// nothing fails the check.
void TestMainWindow::menuCommands() {
    Records().Device.InputKind = {"SAT", "SAT"};
    // Refresh has to bring the cursor from 7 back to 0, whereas Reset below must raise its request
    // and leave the cursor at 9.
    Engine().RequestCursor = 7;
    m_main->cmdRefresh->trigger();
    QVERIFY(Engine().RequestVersion && Engine().RequestRefreshAll[0] && Engine().RequestRefreshAll[1]);
    QCOMPARE(int(Engine().RequestCursor), 0);

    Engine().RequestReset = false;
    Engine().RequestCursor = 9;
    m_main->cmdReset->trigger();
    QVERIFY(Engine().RequestReset);
    QCOMPARE(int(Engine().RequestCursor), 9);

    App().AdvancedMode = 0;
    m_main->cmdAdvanced->trigger();
    QCOMPARE(int(App().AdvancedMode), 1);
    m_main->cmdAdvanced->trigger();
    QCOMPARE(int(App().AdvancedMode), 0);

    App().ShowSplash = 1;
    // Triggering a checkable action flips its mark before the handler runs: checked becomes
    // unchecked, and ShowSplash goes from 1 to 0.
    m_main->cmdSplash->setChecked(true);
    m_main->cmdSplash->trigger();
    QCOMPARE(int(App().ShowSplash), 0);
    App().ShowLanguageWizard = 0;
    m_main->cmdLanguageSelect->trigger();
    QCOMPARE(int(App().ShowLanguageWizard), 1);
}

// ? > Help hands the document of the current language to the desktop; a
// document that is missing (never found, or removed since start-up) is named
// in the status bar instead.
void TestMainWindow::helpOpensTheDocumentOfTheLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("file");
    // clang-format off
    QTest::newRow("eng") << "eng" << "english.pdf";
    QTest::newRow("ita") << "ita" << "italiano.pdf";
    QTest::newRow("fra") << "fra" << "francais.pdf";
    QTest::newRow("deu") << "deu" << "german.pdf";
    QTest::newRow("esp") << "esp" << "spanish.pdf";
    // clang-format on
}

void TestMainWindow::helpOpensTheDocumentOfTheLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, file);
    const QString help = App().DataFolder + "help";
    QDir().mkpath(help);
    // All five documents exist for each row, so the one opened can be decided by the language
    // alone.
    for (const char *name : {"english.pdf", "italiano.pdf", "francais.pdf", "german.pdf", "spanish.pdf"})
        test::writeFile(help + "/" + name, "%PDF-1.4\n");
    // Has to run after the files are written, since it records which documents are present at that
    // moment.
    FindHelpFiles(help, QString());
    App().LanguageCode = language;
    m_main->cmdHelp->trigger();
    QCOMPARE(m_rec->opened, QStringList({help + "/" + file}));
    QCOMPARE(m_main->Link.StatusBar.Text("Msg"), GetLangText(language, 162));

    // Removed while the program runs.
    m_rec->opened.clear();
    // The path found earlier is still recorded, so the command must notice by itself that the file
    // is gone.
    QVERIFY(QFile::remove(help + "/" + file));
    m_main->cmdHelp->trigger();
    QVERIFY(m_rec->opened.isEmpty());
    // For "deu" this ends in "(help/german.pdf) !!!". The same text is expected again after the
    // second search, when no path is known, so the name in it cannot come from the recorded path.
    const QString missing = GetLangText(language, 385) + " (help/" + file + ") !!!";
    QCOMPARE(m_main->Link.StatusBar.Text("Msg"), missing);

    // Not found at start-up.
    FindHelpFiles(help, QString());
    QCOMPARE(HelpFileOf(language), QString());
    m_main->cmdHelp->trigger();
    QVERIFY(m_rec->opened.isEmpty());
    QCOMPARE(m_main->Link.StatusBar.Text("Msg"), missing);
}

// When the desktop refuses the document (no launcher) or its launcher ends
// with an error later, the status bar says so and names the file's path.
void TestMainWindow::helpSaysWhenTheDesktopCannotOpenIt_data() {
    // The two flags are successive stages: a launcher can fail later only if the desktop accepted
    // the document first, which is why no row combines a refusal with a launcher failure.
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("launcherFails");
    QTest::newRow("opened") << "eng" << true << false;
    QTest::newRow("no launcher") << "eng" << false << false;
    QTest::newRow("no launcher, german") << "deu" << false << false;
    QTest::newRow("launcher fails") << "ita" << true << true;
}

void TestMainWindow::helpSaysWhenTheDesktopCannotOpenIt() {
    QFETCH(QString, language);
    QFETCH(bool, accepted);
    QFETCH(bool, launcherFails);
    const QString help = App().DataFolder + "help";
    QDir().mkpath(help);
    for (const char *name : {"english.pdf", "italiano.pdf", "german.pdf"})
        test::writeFile(help + "/" + name, "%PDF-1.4\n");
    FindHelpFiles(help, QString());
    App().LanguageCode = language;
    m_rec->openAccepted = accepted;
    m_main->cmdHelp->trigger();
    const QString file = HelpFileOf(language);
    // The request is recorded even when the desktop refuses it, so this holds for all rows.
    QCOMPARE(m_rec->opened, QStringList({file}));
    // Plays the late failure: the command has already returned with its success message, and this
    // report must replace it.
    if (launcherFails)
        platform::reportOpenFailed(file);
    const QString failed = GetLangText(language, 419).arg(file) + " !!!";
    // The success text remains just for an accepted document whose launcher did not fail; both
    // kinds of failure share one message with the full path.
    QCOMPARE(m_main->Link.StatusBar.Text("Msg"),
             accepted && !launcherFails ? GetLangText(language, 162) : failed);
}

void TestMainWindow::tabCoupling() {
    Records().Device.InputKind = {"SAT", "SAT"};
    Records().Device.DeviceMode = "MULTIPLEXER";
    m_main->RefreshLanguage();
    m_main->show();
    QTabBar *inputBar = m_main->TableInput->tabBar();
    QTabBar *outputBar = m_main->TableOutput->tabBar();
    // A real click on the tab bar is used so that the window's reaction to the user is exercised.
    // The window was shown before, which gives the tabs a rectangle to click.
    QTest::mouseClick(inputBar, Qt::LeftButton, {}, inputBar->tabRect(1).center());
    QCOMPARE(m_main->TableInput->currentIndex(), 1);
    // In "MULTIPLEXER" mode the output has no visible second tab, so choosing input B leaves the
    // output on its first.
    QCOMPARE(m_main->TableOutput->currentIndex(), 0);
    QCOMPARE(m_main->Link.TableInput.Value(), 1);
    // This tab is already the current one, so no change of index occurs; the click alone has to
    // bring the input back to its first tab.
    QTest::mouseClick(outputBar, Qt::LeftButton, {}, outputBar->tabRect(0).center());
    QCOMPARE(m_main->TableInput->currentIndex(), 0);
    Records().Device.DeviceMode = "REMULTIPLEXER";
    m_main->RefreshLanguage();
    QTest::mouseClick(inputBar, Qt::LeftButton, {}, inputBar->tabRect(1).center());
    // With both second tabs visible the coupling is by position: input tab 1 takes the output from
    // tab 0 to tab 1.
    QCOMPARE(m_main->TableOutput->currentIndex(), 1);
}

// The "Status" panel shows the picture of the link's status: the same
// pictures of the picture list the panel has always shown (0 none).
void TestMainWindow::statusPanelShowsTheLinkStatus_data() {
    QTest::addColumn<LinkStatus>("status");
    QTest::addColumn<int>("picture");
    QTest::newRow("error") << LinkStatus::Error << 1;
    QTest::newRow("sending") << LinkStatus::Sending << 3;
    QTest::newRow("waiting") << LinkStatus::Waiting << 4;
    QTest::newRow("answered") << LinkStatus::Answered << 5;
    QTest::newRow("none") << LinkStatus::None << 0;
}

void TestMainWindow::statusPanelShowsTheLinkStatus() {
    QFETCH(LinkStatus, status);
    QFETCH(int, picture);
    QCOMPARE(LinkStatusPicture(status), picture);
    QLabel *panel = m_main->StatusPanels.value("Status");
    QVERIFY(panel);
    // From another status first, so that the change reaches the panel.
    m_main->Link.StatusBar.SetStatus(status == LinkStatus::Error ? LinkStatus::Answered : LinkStatus::Error);
    m_main->Link.StatusBar.SetStatus(status);
    const QPixmap shown = panel->pixmap();
    // Fetched at the window's own pixel ratio, so that the two images have the same size on a
    // scaled screen too.
    const QPixmap expected = IconList::pixmap(picture, m_main->devicePixelRatioF());
    QCOMPARE(shown.isNull(), expected.isNull());
    // With no picture expected, the comparison of the null states is the whole check and there is
    // no image to compare.
    if (!expected.isNull())
        QCOMPARE(shown.toImage(), expected.toImage());
}

// Creates the application object that widgets need and runs the slots. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
