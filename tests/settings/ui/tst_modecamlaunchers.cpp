// Config > Working Mode / Table Mode / Parental Rating and CI > Info / Config:
// what the handlers hand to the dialogs, what they store back, the requests
// they raise and the "Msg" texts.
#include "FreshLinkHost.h"
#include "TestSupport.h"
#include "app/Globals.h"
#include "app/TextTable.h"
#include "app/ui/Forms.h"
#include "link/commands/NitModeCommands.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/ProtocolEngine.h"
#include "main/ProgramWindows.h"
#include "mainwin/ui/MainWindow.h"
#include "mainwin/ui/ModeCamLaunchers.h"
#include "settings/ui/CamInfoWindow.h"
#include "settings/ui/CamSettingsDialog.h"
#include "settings/ui/ModeChoiceDialog.h"
#include "settings/ui/WorkingModeDialog.h"

#include <QDir>
#include <QTest>
#include <QTimer>

using namespace qvx;

// Runs the handlers behind the working mode, table mode, parental and CAM menu items and compares
// three shared places afterwards: the device record, the engine's request flags and the "Msg"
// text. A handler fills its dialog from the record, blocks while the dialog is open, and on
// confirmation stores the values and raises a request. Because of that block, a test queues the
// button press with pressWhenShown first and calls the handler second. Most tests pass their own
// dialog to the handler; the last one goes through the registered forms and the menu actions.
class TestModeCamLaunchers : public QObject {
    Q_OBJECT
    std::unique_ptr<qvx::test::FreshLinkHost> m_link;
private slots:
    void init();
    void cleanup();
    void workingMode_data();
    void workingMode();
    void tableAndParentalMode_data();
    void tableAndParentalMode();
    void modeItemsWaitForModes();
    void camConfigBySlot_data();
    void camConfigBySlot();
    void camInfoBySlot();
    void menuItemsOpenTheProgramsDialogs();

private:
    // Presses `button` of `dialog` as soon as the dialog is shown.
    static void pressWhenShown(QDialog *dialog, QPushButton *button, std::function<void()> check = {});
    QString msg() const { return m_main->Link.StatusBar.Text("Msg"); }
    std::unique_ptr<test::TempHome> m_home;
    std::unique_ptr<test::MessageRecorder> m_rec;
    std::unique_ptr<MainWindow> m_main;
};

// Builds a fresh home folder, link host and application state for each test and data row. The
// config folder and comports.ini are in place before the main window is constructed, and the
// window is activated before a test touches it.
void TestModeCamLaunchers::init() {
    m_home = std::make_unique<test::TempHome>();
    m_rec = std::make_unique<test::MessageRecorder>();
    test::Renew(m_link);
    test::FreshApp();
    App().LanguageCode = "eng";
    App().DataFolder = m_home->dataFolder();
    App().ConfigFolder = App().DataFolder + "config/";
    QDir().mkpath(App().ConfigFolder);
    // Every COM number points at a device that does not exist.
    QByteArray ports = "[ports]\n";
    for (int n = 1; n <= 16; ++n)
        ports += "COM" + QByteArray::number(n) + "=" + m_home->path().toUtf8() + "/no-such-tty" +
                 QByteArray::number(n) + "\n";
    test::writeFile(App().ConfigFolder + "comports.ini", ports);
    Records().Device.HardwareVersion = "3.00";
    Records().Device.FirmwareVersion = "7.20";
    // With this false the mode handlers return without opening a dialog, so the tests that press a
    // button need it true.
    Records().Device.ModesRead = true;
    m_main = std::make_unique<MainWindow>();
    // The window's first activation (serial menu, port choice) happens before.
    m_main->Activate();
    // A marker that stands for "nobody wrote here". It is set after Activate, so text written
    // during activation cannot replace it.
    m_main->Link.StatusBar.SetText("Msg", "before");
}

// The window goes first and the link host last, so the window is destroyed while the host, the
// recorder and the home folder still exist.
void TestModeCamLaunchers::cleanup() {
    m_main.reset();
    m_rec.reset();
    m_home.reset();
    m_link.reset();
}

// The zero timer cannot fire until an event loop runs, and here that is the loop of the dialog the
// handler opens. The dialog is also the timer's context, so the callback is dropped if the dialog
// is deleted first. Call this before the handler, once for each opening.
void TestModeCamLaunchers::pressWhenShown(QDialog *dialog, QPushButton *button, std::function<void()> check) {
    QTimer::singleShot(0, dialog, [dialog, button, check] {
        QVERIFY(dialog->isVisible());
        // Edits made in check are in the dialog before the button is pressed. A comparison that
        // fails inside check returns from check alone, so the click still follows and the blocking
        // handler can end.
        if (check)
            check();
        button->click();
    });
}

void TestModeCamLaunchers::workingMode_data() {
    QTest::addColumn<bool>("apply");
    QTest::newRow("apply") << true;
    QTest::newRow("exit") << false;
}

// The edits flip both bytes: matrix goes from 0 to 1 and modulator from 1 to 0, so a swap or a
// missed write shows. The table byte stays 1 because the dialog is not asked to change it.
void TestModeCamLaunchers::workingMode() {
    QFETCH(bool, apply);
    Records().Device.ModeModulator = 1;
    Records().Device.ModeMatrix = 0;
    Records().Device.ModeTable = 1;
    Records().Device.TwinInput = true;
    WorkingModeDialog dlg;
    pressWhenShown(&dlg, apply ? dlg.cmdApply : dlg.cmdExit, [&] {
        // These hold before any edit, so the handler must have filled the dialog from the record
        // before showing it.
        QCOMPARE(int(dlg.Modulator), 1);
        QCOMPARE(dlg.Twin, kFlagTrue);
        dlg.cmbWorkingMode->setCurrentIndex(1);
        dlg.cmbWorkingModulator->setCurrentIndex(0);
    });
    EditWorkingMode(*m_main, &dlg);
    QCOMPARE(Engine().RequestSetMode, apply);
    QCOMPARE(int(Records().Device.ModeMatrix), apply ? 1 : 0);
    QCOMPARE(int(Records().Device.ModeModulator), apply ? 0 : 1);
    QCOMPARE(int(Records().Device.ModeTable), 1);
    QCOMPARE(msg(), QStringLiteral("before")); // the mode launchers write no text
    // A GETMODE reply before the send does not change what is sent.
    Records().Device.ModeMatrix = Records().Device.ModeModulator = Records().Device.ModeTable = 0;
    // The live bytes are 0 by now, yet the line still carries 1, 0, 1. The builder therefore works
    // from values stored by Apply and not from the fields a reply overwrites.
    if (apply)
        QCOMPARE(BuildSetModeLine(), QStringLiteral("SETMODE microchip, 1, 0, 1, 0\r\n"));
}

// Before a GETMODE reply of the box the mode bytes are not the box's: the
// three mode items are disabled and their handlers show nothing.
void TestModeCamLaunchers::modeItemsWaitForModes() {
    Records().Device.ModesRead = false;
    // The items follow the flag only after this refresh, which is why it is called again once the
    // modes are read.
    m_main->RefreshStatusView();
    QVERIFY(!m_main->cmdWorkingMode->isEnabled());
    QVERIFY(!m_main->cmdTableMode->isEnabled());
    QVERIFY(!m_main->cmdParentalMode->isEnabled());
    WorkingModeDialog dlg;
    TableModeDialog table;
    ParentalModeDialog parental;
    // No press is queued for these three calls. A handler that opened its dialog here would wait
    // in the dialog's event loop with nobody to close it.
    EditWorkingMode(*m_main, &dlg);
    EditTableMode(*m_main, &table);
    EditParentalMode(*m_main, &parental);
    QVERIFY(!Engine().RequestSetMode);
    Records().Device.ModesRead = true;
    m_main->RefreshStatusView();
    QVERIFY(m_main->cmdWorkingMode->isEnabled());
}

void TestModeCamLaunchers::tableAndParentalMode_data() {
    QTest::addColumn<bool>("parental");
    QTest::addColumn<bool>("apply");
    QTest::newRow("table apply") << false << true;
    QTest::newRow("table exit") << false << false;
    QTest::newRow("parental apply") << true << true;
    QTest::newRow("parental exit") << true << false;
}

void TestModeCamLaunchers::tableAndParentalMode() {
    QFETCH(bool, parental);
    QFETCH(bool, apply);
    // Both bytes start at 0 and the press picks entry 1, so a byte that becomes 1 tells which
    // field the handler wrote.
    Records().Device.ModeTable = 0;
    Records().Device.ModeParental = 0;
    TableModeDialog table;
    ParentalModeDialog parentalDlg;
    // The cast gives both branches of the conditional the same base type. Both dialogs exist, but
    // only the chosen one is opened.
    ModeChoiceDialog &dlg = parental ? static_cast<ModeChoiceDialog &>(parentalDlg) : table;
    pressWhenShown(&dlg, apply ? dlg.cmdApply : dlg.cmdExit, [&] { dlg.list->setCurrentIndex(1); });
    if (parental)
        EditParentalMode(*m_main, &parentalDlg);
    else
        EditTableMode(*m_main, &table);
    QCOMPARE(Engine().RequestSetMode, apply);
    QCOMPARE(int(parental ? Records().Device.ModeParental : Records().Device.ModeTable), apply ? 1 : 0);
    // The byte of the other mode must stay 0, which catches a handler that stores into the wrong
    // field.
    QCOMPARE(int(parental ? Records().Device.ModeTable : Records().Device.ModeParental), 0);
}

void TestModeCamLaunchers::camConfigBySlot_data() {
    QTest::addColumn<int>("slot");
    QTest::addColumn<bool>("change");
    QTest::newRow("slot A change") << 0 << true;
    QTest::newRow("slot B change") << 1 << true;
    QTest::newRow("slot B cancel after default") << 1 << false;
}

void TestModeCamLaunchers::camConfigBySlot() {
    QFETCH(int, slot);
    QFETCH(bool, change);
    App().AdvancedMode = 1;
    for (int s = 0; s < 2; ++s) {
        CamModule &cam = Records().Device.Cams[s];
        // Each value differs by slot: slot A gets mode 1 and timeout 3000, slot B mode 2 and
        // timeout 3001. A handler that reads the wrong slot is off by one in the comparisons
        // below.
        cam.Mode = quint8(s + 1);
        cam.Monitor = 0;
        cam.TimeoutTimer = 3000 + s;
        cam.PollingTimer = 200 + s;
        cam.PmtToCaPmtDelay = 500 + s;
        cam.CaPmtToCaPmtDelay = 700 + s;
    }
    // These are copies, not references, so they keep the values from before the handler runs.
    const CamModule before = Records().Device.Cams[slot];
    const CamModule other = Records().Device.Cams[1 - slot];
    CamSettingsDialog dlg;
    pressWhenShown(&dlg, change ? dlg.cmdChange : dlg.cmdCancel, [&] {
        QCOMPARE(int(dlg.Mode), slot + 1);
        QCOMPARE(dlg.txtTimeoutTimer->text(), QString::number(3000 + slot));
        QCOMPARE(dlg.CaPmtToCaPmtDelay, 700 + slot);
        if (change) {
            // The monitor is switched by its button and the polling time by setText, with no focus
            // change in between. Change must still bring 400 into the record.
            dlg.cmdCamMonitorOn->click();
            dlg.txtPollingTimer->setText("400");
        } else {
            // Default alters what the dialog holds; the Cancel that follows must keep those values
            // out of the record.
            dlg.cmdCamDefault->click();
        }
    });
    EditCamConfig(*m_main, &dlg, slot);
    QCOMPARE(Engine().RequestSetCamWorkingMode[slot], change);
    QVERIFY(!Engine().RequestSetCamWorkingMode[1 - slot]);
    const CamModule &cam = Records().Device.Cams[slot];
    QCOMPARE(int(cam.Monitor), change ? 1 : 0);
    QCOMPARE(cam.PollingTimer, change ? 400 : before.PollingTimer);
    QCOMPARE(int(cam.Mode), int(before.Mode));
    QCOMPARE(cam.TimeoutTimer, before.TimeoutTimer);
    QCOMPARE(cam.CaPmtToCaPmtDelay, before.CaPmtToCaPmtDelay);
    QCOMPARE(Records().Device.Cams[1 - slot].PollingTimer, other.PollingTimer);
    // A settings reply before the send does not change what is sent.
    if (change) {
        // Plays a later reply that reports 1. The value waiting to be sent is kept apart in
        // NewPollingTimer and stays 400.
        Records().Device.Cams[slot].PollingTimer = 1;
        QCOMPARE(Records().Device.Cams[slot].NewPollingTimer, 400);
    }
    // Written after a cancel too.
    QCOMPARE(msg(), Txt(237) + " ...");
}

void TestModeCamLaunchers::camInfoBySlot() {
    // Only slot B is filled. Slot A keeps its fresh values, so the two openings below must show
    // different texts.
    Records().Device.Cams[1].InfoState = 1;
    Records().Device.Cams[1].ModuleState = 2;
    Records().Device.Cams[1].ModuleSupported = true;
    Records().Device.Cams[1].ModuleName = "Slot B module";
    CamInfoWindow dlg;
    pressWhenShown(&dlg, dlg.cmdClose, [&] {
        QCOMPARE(dlg.Index, qint16(1));
        QCOMPARE(dlg.lblName->text(), QStringLiteral("Slot B module"));
    });
    ShowCamInfo(*m_main, &dlg, kCamSlotB);
    QCOMPARE(msg(), Txt(187) + " ...");
    // The first press has been used up, so the second opening of the same dialog needs its own.
    // Slot A has no module name to show and the label falls back to text 89.
    pressWhenShown(&dlg, dlg.cmdClose, [&] { QCOMPARE(dlg.lblTrueName->text(), Txt(89)); });
    ShowCamInfo(*m_main, &dlg, kCamSlotA);
    QCOMPARE(dlg.Index, qint16(0));
    // Looking at the module information must not raise a mode or CAM request for either slot.
    QVERIFY(!Engine().RequestSetCamWorkingMode[0] && !Engine().RequestSetCamWorkingMode[1] &&
            !Engine().RequestSetMode);
}

void TestModeCamLaunchers::menuItemsOpenTheProgramsDialogs() {
    // The window made by init is dropped first, because createAll makes the main window that the
    // actions below belong to.
    m_main.reset();
    InstallProgramWindows();
    Forms::createAll();
    auto *w = Forms::get<MainWindow>("MainWindow");
    QVERIFY(w);
    w->Activate();
    Records().Device.TwinInput = true;
    Records().Device.ModeMatrix = 0;
    Records().Device.ModesRead = true;
    Records().Device.Cams[1].Monitor = 0;

    auto *working = Forms::get<WorkingModeDialog>("WorkingModeDialog");
    // trigger() returns only after the dialog has closed, so the press has to be queued before it.
    pressWhenShown(working, working->cmdApply, [working] { working->cmbWorkingMode->setCurrentIndex(1); });
    w->cmdWorkingMode->trigger();
    QVERIFY(Engine().RequestSetMode);
    QCOMPARE(int(Records().Device.ModeMatrix), 1);

    // Nothing in this test sends the command and clears the flag. Left set, it would let the next
    // check pass whatever the handler did.
    Engine().RequestSetMode = false;
    auto *table = Forms::get<TableModeDialog>("TableModeDialog");
    pressWhenShown(table, table->cmdApply, [table] { table->cmbTableMode->setCurrentIndex(1); });
    w->cmdTableMode->trigger();
    QVERIFY(Engine().RequestSetMode);
    QCOMPARE(int(Records().Device.ModeTable), 1);

    Engine().RequestSetMode = false;
    auto *parental = Forms::get<ParentalModeDialog>("ParentalModeDialog");
    pressWhenShown(parental, parental->cmdExit,
                   [parental] { parental->cmbParentalMode->setCurrentIndex(1); });
    w->cmdParentalMode->trigger();
    QVERIFY(!Engine().RequestSetMode);
    QCOMPARE(int(Records().Device.ModeParental), 0);

    auto *config = Forms::get<CamSettingsDialog>("CamSettingsDialog");
    pressWhenShown(config, config->cmdChange, [config] { config->cmdCamMonitorOn->click(); });
    w->cmdCamConfigB->trigger();
    QVERIFY(Engine().RequestSetCamWorkingMode[1] && !Engine().RequestSetCamWorkingMode[0]);
    QCOMPARE(int(Records().Device.Cams[1].Monitor), 1);
    // No edit is made this time: pressing Change is enough to raise the request for slot A.
    pressWhenShown(config, config->cmdChange);
    w->cmdCamConfigA->trigger();
    QVERIFY(Engine().RequestSetCamWorkingMode[0]);

    auto *info = Forms::get<CamInfoWindow>("CamInfoWindow");
    // Slot B comes first, so the index has to move from 1 back to 0 in the same window.
    for (QAction *a : {w->cmdCamInfoB, w->cmdCamInfo}) {
        pressWhenShown(info, info->cmdClose);
        a->trigger();
        QCOMPARE(info->Index, qint16(a == w->cmdCamInfoB ? 1 : 0));
        QCOMPARE(w->Link.StatusBar.Text("Msg"), Txt(187) + " ...");
    }
    // The pointers taken from Forms are dead after this, so it stays the last step.
    Forms::destroyAll();
}

QTEST_MAIN(TestModeCamLaunchers)
#include "tst_modecamlaunchers.moc"
