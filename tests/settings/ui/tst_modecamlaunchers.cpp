// Config > Working Mode / Table Mode / Parental Rating and CI > Info / Config:
// what the handlers hand to the dialogs, what they store back, the requests
// they raise and the "Msg" texts.
#include "TestSupport.h"
#include "app/Globals.h"
#include "app/TextTable.h"
#include "app/ui/Forms.h"
#include "link/commands/NitModeCommands.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/ProtocolEngine.h"
#include "mainwin/ui/MainWindow.h"
#include "settings/ui/CamInfoWindow.h"
#include "settings/ui/CamSettingsDialog.h"
#include "settings/ui/ModeCamLaunchers.h"
#include "settings/ui/ModeChoiceDialog.h"
#include "settings/ui/WorkingModeDialog.h"

#include <QDir>
#include <QTimer>
#include <QTest>

using namespace qvx;

class TestModeCamLaunchers : public QObject {
    Q_OBJECT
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

void TestModeCamLaunchers::init() {
    m_home = std::make_unique<test::TempHome>();
    m_rec = std::make_unique<test::MessageRecorder>();
    ResetLinkGlobals();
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
    Device.HardwareVersion = "3.00";
    Device.FirmwareVersion = "7.20";
    Device.ModesRead = true;
    m_main = std::make_unique<MainWindow>();
    // The window's first activation (serial menu, port choice) happens before.
    m_main->Activate();
    m_main->Link.StatusBar.SetText("Msg", "before");
}

void TestModeCamLaunchers::cleanup() {
    m_main.reset();
    m_rec.reset();
    m_home.reset();
    ResetLinkGlobals();
}

void TestModeCamLaunchers::pressWhenShown(QDialog *dialog, QPushButton *button, std::function<void()> check) {
    QTimer::singleShot(0, dialog, [dialog, button, check] {
        QVERIFY(dialog->isVisible());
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

void TestModeCamLaunchers::workingMode() {
    QFETCH(bool, apply);
    Device.ModeModulator = 1;
    Device.ModeMatrix = 0;
    Device.ModeTable = 1;
    Device.TwinInput = true;
    WorkingModeDialog dlg;
    pressWhenShown(&dlg, apply ? dlg.cmdApply : dlg.cmdExit, [&] {
        QCOMPARE(int(dlg.Modulator), 1);
        QCOMPARE(dlg.Twin, kFlagTrue);
        dlg.cmbWorkingMode->setCurrentIndex(1);
        dlg.cmbWorkingModulator->setCurrentIndex(0);
    });
    EditWorkingMode(*m_main, &dlg);
    QCOMPARE(RequestSetMode, apply);
    QCOMPARE(int(Device.ModeMatrix), apply ? 1 : 0);
    QCOMPARE(int(Device.ModeModulator), apply ? 0 : 1);
    QCOMPARE(int(Device.ModeTable), 1);
    QCOMPARE(msg(), QStringLiteral("before")); // the mode launchers write no text
    // A GETMODE reply before the send does not change what is sent.
    Device.ModeMatrix = Device.ModeModulator = Device.ModeTable = 0;
    if (apply)
        QCOMPARE(BuildSetModeLine(), QStringLiteral("SETMODE microchip, 1, 0, 1, 0\r\n"));
}

// Before a GETMODE reply of the box the mode bytes are not the box's: the
// three mode items are disabled and their handlers show nothing.
void TestModeCamLaunchers::modeItemsWaitForModes() {
    Device.ModesRead = false;
    m_main->RefreshStatusView();
    QVERIFY(!m_main->cmdWorkingMode->isEnabled());
    QVERIFY(!m_main->cmdTableMode->isEnabled());
    QVERIFY(!m_main->cmdParentalMode->isEnabled());
    WorkingModeDialog dlg;
    TableModeDialog table;
    ParentalModeDialog parental;
    EditWorkingMode(*m_main, &dlg);
    EditTableMode(*m_main, &table);
    EditParentalMode(*m_main, &parental);
    QVERIFY(!RequestSetMode);
    Device.ModesRead = true;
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
    Device.ModeTable = 0;
    Device.ModeParental = 0;
    TableModeDialog table;
    ParentalModeDialog parentalDlg;
    ModeChoiceDialog &dlg = parental ? static_cast<ModeChoiceDialog &>(parentalDlg) : table;
    pressWhenShown(&dlg, apply ? dlg.cmdApply : dlg.cmdExit, [&] { dlg.list->setCurrentIndex(1); });
    if (parental)
        EditParentalMode(*m_main, &parentalDlg);
    else
        EditTableMode(*m_main, &table);
    QCOMPARE(RequestSetMode, apply);
    QCOMPARE(int(parental ? Device.ModeParental : Device.ModeTable), apply ? 1 : 0);
    QCOMPARE(int(parental ? Device.ModeTable : Device.ModeParental), 0);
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
        CamModule &cam = Device.Cams[s];
        cam.Mode = quint8(s + 1);
        cam.Monitor = 0;
        cam.TimeoutTimer = 3000 + s;
        cam.PollingTimer = 200 + s;
        cam.PmtToCaPmtDelay = 500 + s;
        cam.CaPmtToCaPmtDelay = 700 + s;
    }
    const CamModule before = Device.Cams[slot];
    const CamModule other = Device.Cams[1 - slot];
    CamSettingsDialog dlg;
    pressWhenShown(&dlg, change ? dlg.cmdChange : dlg.cmdCancel, [&] {
        QCOMPARE(int(dlg.Mode), slot + 1);
        QCOMPARE(dlg.txtTimeoutTimer->text(), QString::number(3000 + slot));
        QCOMPARE(dlg.CaPmtToCaPmtDelay, 700 + slot);
        if (change) {
            dlg.cmdCamMonitorOn->click();
            dlg.txtPollingTimer->setText("400");
        } else {
            dlg.cmdCamDefault->click();
        }
    });
    EditCamConfig(*m_main, &dlg, slot);
    QCOMPARE(RequestSetCamWorkingMode[slot], change);
    QVERIFY(!RequestSetCamWorkingMode[1 - slot]);
    const CamModule &cam = Device.Cams[slot];
    QCOMPARE(int(cam.Monitor), change ? 1 : 0);
    QCOMPARE(cam.PollingTimer, change ? 400 : before.PollingTimer);
    QCOMPARE(int(cam.Mode), int(before.Mode));
    QCOMPARE(cam.TimeoutTimer, before.TimeoutTimer);
    QCOMPARE(cam.CaPmtToCaPmtDelay, before.CaPmtToCaPmtDelay);
    QCOMPARE(Device.Cams[1 - slot].PollingTimer, other.PollingTimer);
    // A settings reply before the send does not change what is sent.
    if (change) {
        Device.Cams[slot].PollingTimer = 1;
        QCOMPARE(Device.Cams[slot].NewPollingTimer, 400);
    }
    // Written after a cancel too.
    QCOMPARE(msg(), Txt(237) + " ...");
}

void TestModeCamLaunchers::camInfoBySlot() {
    Device.Cams[1].InfoState = 1;
    Device.Cams[1].ModuleState = 2;
    Device.Cams[1].ModuleSupported = true;
    Device.Cams[1].ModuleName = "Slot B module";
    CamInfoWindow dlg;
    pressWhenShown(&dlg, dlg.cmdClose, [&] {
        QCOMPARE(dlg.Index, qint16(1));
        QCOMPARE(dlg.lblName->text(), QStringLiteral("Slot B module"));
    });
    ShowCamInfo(*m_main, &dlg, kCamSlotB);
    QCOMPARE(msg(), Txt(187) + " ...");
    pressWhenShown(&dlg, dlg.cmdClose, [&] { QCOMPARE(dlg.lblTrueName->text(), Txt(89)); });
    ShowCamInfo(*m_main, &dlg, kCamSlotA);
    QCOMPARE(dlg.Index, qint16(0));
    QVERIFY(!RequestSetCamWorkingMode[0] && !RequestSetCamWorkingMode[1] && !RequestSetMode);
}

void TestModeCamLaunchers::menuItemsOpenTheProgramsDialogs() {
    m_main.reset();
    Forms::createAll();
    auto *w = Forms::get<MainWindow>("MainWindow");
    QVERIFY(w);
    w->Activate();
    Device.TwinInput = true;
    Device.ModeMatrix = 0;
    Device.ModesRead = true;
    Device.Cams[1].Monitor = 0;

    auto *working = Forms::get<WorkingModeDialog>("WorkingModeDialog");
    pressWhenShown(working, working->cmdApply, [working] { working->cmbWorkingMode->setCurrentIndex(1); });
    w->cmdWorkingMode->trigger();
    QVERIFY(RequestSetMode);
    QCOMPARE(int(Device.ModeMatrix), 1);

    RequestSetMode = false;
    auto *table = Forms::get<TableModeDialog>("TableModeDialog");
    pressWhenShown(table, table->cmdApply, [table] { table->cmbTableMode->setCurrentIndex(1); });
    w->cmdTableMode->trigger();
    QVERIFY(RequestSetMode);
    QCOMPARE(int(Device.ModeTable), 1);

    RequestSetMode = false;
    auto *parental = Forms::get<ParentalModeDialog>("ParentalModeDialog");
    pressWhenShown(parental, parental->cmdExit,
                   [parental] { parental->cmbParentalMode->setCurrentIndex(1); });
    w->cmdParentalMode->trigger();
    QVERIFY(!RequestSetMode);
    QCOMPARE(int(Device.ModeParental), 0);

    auto *config = Forms::get<CamSettingsDialog>("CamSettingsDialog");
    pressWhenShown(config, config->cmdChange, [config] { config->cmdCamMonitorOn->click(); });
    w->cmdCamConfigB->trigger();
    QVERIFY(RequestSetCamWorkingMode[1] && !RequestSetCamWorkingMode[0]);
    QCOMPARE(int(Device.Cams[1].Monitor), 1);
    pressWhenShown(config, config->cmdChange);
    w->cmdCamConfigA->trigger();
    QVERIFY(RequestSetCamWorkingMode[0]);

    auto *info = Forms::get<CamInfoWindow>("CamInfoWindow");
    for (QAction *a : {w->cmdCamInfoB, w->cmdCamInfo}) {
        pressWhenShown(info, info->cmdClose);
        a->trigger();
        QCOMPARE(info->Index, qint16(a == w->cmdCamInfoB ? 1 : 0));
        QCOMPARE(w->Link.StatusBar.Text("Msg"), Txt(187) + " ...");
    }
    Forms::destroyAll();
}

QTEST_MAIN(TestModeCamLaunchers)
#include "tst_modecamlaunchers.moc"
