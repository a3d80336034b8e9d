/*
 * Runs the program's startup and shutdown inside the test process and checks what they leave on
 * disk, in the global state and on screen. A typical test writes a config file into a temporary
 * data folder, calls Main() and then looks at the forms, the recorded messages and the settings.
 * Shutdown has two steps: SaveConfigAndExit() writes the settings and requests the exit while the
 * windows stay alive, and FinishExit() destroys them. Because the tests share process-wide state,
 * the setup before each one must reset it before Main() runs again.
 */
#include "TestSupport.h"
#include "app/FileAccess.h"
#include "app/Globals.h"
#include "app/Installation.h"
#include "app/MessageTexts.h"
#include "app/PasswordVault.h"
#include "app/TextTable.h"
#include "app/ui/Forms.h"
#include "app/ui/LanguageWizard.h"
#include "app/ui/SplashWindow.h"
#include "link/engine/DeviceRecords.h"
#include "main/Startup.h"
#include "mainwin/ui/MainWindow.h"
#include "platform/IniFile.h"
#include "platform/SingleInstance.h"
#include "platform/ui/DesktopUi.h"

#include <QDir>
#include <QTest>

using namespace qvx;

// Qt Test calls the private slots by name: initTestCase() once, init() and cleanup() around each
// test and each data row. A slot ending in _data supplies the rows for the test of the same name.
class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void freshStartCreatesFoldersConfigAndWizard();
    void wizardOffShowsMainWindowAndSplashStillExists();
    void secondInstanceIsRefused();
    void leftoverLockIsTakenOver_data();
    void leftoverLockIsTakenOver();
    void refusedInstanceEndedDuringItsMessageWritesNothing();
    void wizardKeepsTheTickWhenAFlagIsChosen();
    void passwordThatCannotBeUnsealedIsToldOnceAndKept();
    void smallScreenWarning_data();
    void smallScreenWarning();
    void helpPathsOnlyForExistingFiles();
    void closingMainWindowWritesSettingsOnce();
    void unsupportedDeviceEndsWithMessage();

private:
    void writeConfig(const QByteArray &text);
    // Owns the temporary folder of the current test; the paths used for config, help and lock
    // files are built from it.
    std::unique_ptr<test::TempHome> m_home;
    std::unique_ptr<test::MessageRecorder> m_rec;
};

// Set once before the first test, so that the language picked without a config file does not
// depend on the machine's own locale.
void TestStartup::initTestCase() {
    qputenv("QVX_LOCALE", "en_US.UTF-8");
}

void TestStartup::init() {
    // The old object is destroyed first. A plain assignment from make_unique would construct the
    // new one while the old one still existed, so the two would overlap.
    m_home.reset();
    m_home = std::make_unique<test::TempHome>();
    m_rec.reset();
    m_rec = std::make_unique<test::MessageRecorder>();
    ForgetIniCache();
    ResetStartupState();
    setInstallation({});
    // Large enough to avoid the small screen warning, which would otherwise add a message to tests
    // that count them.
    platform::setScreenSizeOverride(QSize(1280, 1024));
    test::FreshApp();
    Records().Comm = {};
}

// Also runs after a failed check, because QVERIFY and QCOMPARE return from the test early. A main
// window that still exists means the exit was not finished, so it is completed here before the
// next test starts.
void TestStartup::cleanup() {
    if (Forms::main())
        SaveConfigAndExit();
    FinishExit();
    m_rec.reset();
}

// Must be called before Main(), which reads the file. The folder is created first because writing
// a file does not create its parent directories.
void TestStartup::writeConfig(const QByteArray &text) {
    QDir().mkpath(m_home->dataFolder() + "config");
    test::writeFile(m_home->dataFolder() + "config/config.ini", text);
}

void TestStartup::freshStartCreatesFoldersConfigAndWizard() {
    QVERIFY(Main());
    QCOMPARE(App().DataFolder, m_home->dataFolder());
    QVERIFY(DirExists(App().DataFolder + "config"));
    QCOMPARE(App().ConfigIniPath, App().DataFolder + "config/config.ini");
    platform::IniFile ini;
    QCOMPARE(ini.load(App().ConfigIniPath), platform::IniLoad::Ok);
    // Counts the keys over all sections, so a default setting added to or dropped from the new
    // config file changes the total of 23.
    int keys = 0;
    for (const QString &s : ini.sections())
        keys += ini.keys(s).size();
    QCOMPARE(keys, 23);
    // The new file holds "enu" while the running program uses "eng"; the exit further down writes
    // "eng" back.
    QCOMPARE(ini.value("config", "language"), QStringLiteral("enu"));
    QCOMPARE(App().LanguageCode, QStringLiteral("eng"));
    QVERIFY(m_rec->messages.isEmpty());
    QCOMPARE(Forms::lastCreated(), Forms::creationOrder());
    QCOMPARE(Forms::creationOrder().last(), QStringLiteral("MainWindow"));
    QVERIFY(Forms::find("LanguageWizard")->isVisible());
    QVERIFY(!Forms::main()->isVisible());
    auto *main = Forms::get<MainWindow>("MainWindow");
    QVERIFY(main->TimerSerial.isActive());
    QCOMPARE(main->TimerSerial.interval(), 5);
    QCOMPARE(Records().Device.FirmwareVersion, QStringLiteral("0.00"));
    QCOMPARE(Records().Comm.ComPort, qint16(0));

    // The forms outlive this call, so the main pointer and the wizard can still be checked. After
    // FinishExit() the pointer must not be used.
    SaveConfigAndExit();
    QVERIFY(ExitRequested());
    QVERIFY(!main->TimerSerial.isActive());
    QVERIFY(!Forms::find("LanguageWizard")->isVisible());
    // Without dropping the cache, the next read could return remembered values instead of what is
    // on disk.
    ForgetIniCache();
    QCOMPARE(GetIniString(App().ConfigIniPath, "config", "language", ""), QStringLiteral("eng"));
    FinishExit();
    QCOMPARE(Forms::lastDestroyed(), Forms::destructionOrder());
    QVERIFY(!Forms::main());
}

void TestStartup::wizardOffShowsMainWindowAndSplashStillExists() {
    // A languageselect of 2 keeps the wizard closed, as 0 does in other tests, while 1 opens it.
    writeConfig("[config]\nlanguageselect=2\nsplash=0\nlanguage=ita\n");
    QVERIFY(Main());
    QVERIFY(Forms::main()->isVisible());
    QVERIFY(!Forms::find("LanguageWizard")->isVisible());
    QCOMPARE(App().LanguageCode, QStringLiteral("ita"));
    QVERIFY(SplashExists());
    QVERIFY(!Splash()->isVisible());
}

void TestStartup::secondInstanceIsRefused() {
    QDir().mkpath(m_home->dataFolder());
    // The lock is the kernel's: a second holder of the same file, even in this
    // process, is refused exactly as another running program is.
    platform::SingleInstance other(platform::SingleInstance::defaultLockPaths(m_home->dataFolder()));
    QVERIFY(other.acquire());
    QVERIFY(!other.lockPath().isEmpty());
    QVERIFY(!Main());
    QVERIFY(ExitRequested());
    QCOMPARE(m_rec->messages.size(), 1);
    QCOMPARE(m_rec->messages[0].title, Txt(170));
    QCOMPARE(m_rec->messages[0].text, App().AppTitle + " " + Txt(167) + "\r\n\r\n" + Txt(168) + "\r\n" +
                                          Txt(169) + "\r\n\r\n" + other.lockPath());
    QVERIFY(!Forms::main());
    // The refused start wrote nothing.
    QVERIFY(!QFile::exists(m_home->dataFolder() + "config/config.ini"));
    // Once the lock is free and the startup state is reset, the same process can start normally.
    // The messages are cleared so that the last check covers the second start alone.
    other.release();
    ResetStartupState();
    m_rec->messages.clear();
    QVERIFY(Main());
    QVERIFY(m_rec->messages.isEmpty());
}

// The rows vary what a lock file contains, while no one holds the lock. In each case the start
// must succeed, so the content alone must not block it.
void TestStartup::leftoverLockIsTakenOver_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("crashed run on this host")
        << QByteArray("999999\nvozevorizeve\n" + QSysInfo::machineHostName().toUtf8());
    QTest::newRow("another host name") << QByteArray("1\nother\nhost\n");
    QTest::newRow("empty") << QByteArray();
}

void TestStartup::leftoverLockIsTakenOver() {
    QFETCH(QByteArray, content);
    writeConfig("[config]\nlanguageselect=0\nsplash=0\n");
    for (const QString &path : platform::SingleInstance::defaultLockPaths(m_home->dataFolder()))
        test::writeFile(path, content);
    QVERIFY(Main());
    QVERIFY(m_rec->messages.isEmpty());
    QVERIFY(Forms::main()->isVisible());
}

void TestStartup::refusedInstanceEndedDuringItsMessageWritesNothing() {
    const QByteArray config = "[config]\nlanguageselect=0\nsplash=0\nlanguage=fra\n";
    writeConfig(config);
    platform::SingleInstance other(platform::SingleInstance::defaultLockPaths(m_home->dataFolder()));
    QVERIFY(other.acquire());
    // The termination signal arrives while the "already running" box is open.
    QString title;
    // This handler runs inside Main(), while the message is being shown, so the exit is requested
    // in the middle of a refused start. The title is captured by reference and must outlive that
    // call.
    platform::installDesktopHandlers({[&title](const platform::MessageRequest &r) {
                                          title = r.title;
                                          SaveConfigAndExit();
                                          return r.defaultAnswer;
                                      },
                                      {},
                                      {}});
    // Differs from the "fra" in the file on purpose. A French title shows that the file's language
    // was loaded before the message, and an unchanged file shows that nothing was written back.
    App().LanguageCode = "deu";
    QVERIFY(!Main());
    QCOMPARE(title, GetLangText("fra", 170));
    QCOMPARE(test::readFile(m_home->dataFolder() + "config/config.ini").toUtf8(), config);
}

void TestStartup::wizardKeepsTheTickWhenAFlagIsChosen() {
    writeConfig("[config]\nlanguageselect=1\nsplash=0\nlanguage=eng\n");
    QVERIFY(Main());
    auto *wizard = Forms::get<LanguageWizard>("LanguageWizard");
    QVERIFY(wizard && wizard->isVisible());
    QVERIFY(!wizard->chkNotrequest->isChecked());
    wizard->chkNotrequest->setChecked(true);
    // Choosing a language must leave the tick alone. Apply then turns the tick into
    // ShowLanguageWizard 0, where the config had started with 1.
    wizard->optLanguage[2]->click();
    QVERIFY(wizard->chkNotrequest->isChecked());
    wizard->cmdApply->click();
    QCOMPARE(int(App().ShowLanguageWizard), 0);
}

// The limit is 1024 x 768 inclusive: one pixel short in either direction warns, the exact size
// does not.
void TestStartup::smallScreenWarning_data() {
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<bool>("warned");
    QTest::newRow("1024 x 767") << QSize(1024, 767) << true;
    QTest::newRow("1023 x 768") << QSize(1023, 768) << true;
    QTest::newRow("1024 x 768") << QSize(1024, 768) << false;
}

void TestStartup::smallScreenWarning() {
    QFETCH(QSize, screen);
    QFETCH(bool, warned);
    writeConfig("[config]\nlanguageselect=0\nsplash=0\n");
    platform::setScreenSizeOverride(screen);
    QVERIFY(Main());
    QCOMPARE(m_rec->messages.size(), warned ? 1 : 0);
    if (warned) {
        QCOMPARE(m_rec->messages[0].title, Txt(174));
        // The arg() calls bind to the literal before the concatenation, so a percent sign in the
        // translated text is left alone. For the first row the literal becomes " 1024 x 767
        // Pixels." and two line breaks.
        QVERIFY(m_rec->messages[0].text.startsWith(
            Txt(171) + QStringLiteral(" %1 x %2 Pixels.\r\n\r\n").arg(screen.width()).arg(screen.height())));
    }
}

void TestStartup::helpPathsOnlyForExistingFiles() {
    writeConfig("[config]\nlanguageselect=0\nsplash=0\n");
    QDir().mkpath(m_home->dataFolder() + "help");
    for (const char *f : {"english.pdf", "italiano.pdf", "francais.pdf", "spanish.pdf"})
        test::writeFile(m_home->dataFolder() + "help/" + f, "%PDF");
    // No German file is created above, so startup has to clear this old value rather than just
    // leave it untouched.
    App().HelpFileGerman = "stale";
    QVERIFY(Main());
    QCOMPARE(App().HelpFileEnglish, m_home->dataFolder() + "help/english.pdf");
    QCOMPARE(App().HelpFileSpanish, m_home->dataFolder() + "help/spanish.pdf");
    QCOMPARE(App().HelpFileGerman, QString());
}

void TestStartup::closingMainWindowWritesSettingsOnce() {
    writeConfig("[config]\nlanguageselect=0\nsplash=0\n");
    QVERIFY(Main());
    QWidget *main = Forms::main();
    // Changed after startup, so the values found on disk later can only come from the exit, not
    // from the config written above.
    App().LanguageCode = "deu";
    App().AdvancedMode = 1;
    main->close();
    QVERIFY(ExitRequested());
    // The window that ran the exit is still alive; it goes with FinishExit.
    QVERIFY(Forms::main() == main);
    ForgetIniCache();
    QCOMPARE(GetIniString(App().ConfigIniPath, "config", "language", ""), QStringLiteral("deu"));
    QCOMPARE(GetIniString(App().ConfigIniPath, "config", "advanced", ""), QStringLiteral("1"));
    // A second close (the unload handler running again) writes nothing new.
    App().LanguageCode = "fra";
    SaveConfigAndExit();
    ForgetIniCache();
    QCOMPARE(GetIniString(App().ConfigIniPath, "config", "language", ""), QStringLiteral("deu"));
}

// The abort shows one error message, requests the exit and hides the main window, which still
// exists until FinishExit().
void TestStartup::unsupportedDeviceEndsWithMessage() {
    writeConfig("[config]\nlanguageselect=0\nsplash=0\n");
    QVERIFY(Main());
    AbortUnsupportedDevice();
    QVERIFY(ExitRequested());
    QCOMPARE(m_rec->messages.size(), 1);
    QCOMPARE(m_rec->messages[0].title, Txt(354));
    QCOMPARE(m_rec->messages[0].icon, platform::MsgIcon::Error);
    QCOMPARE(m_rec->messages[0].text,
             Txt(355) + "\r\n" + Txt(356) + "\r\n\r\n" + Txt(357) + " " + App().AppTitle + " " + Txt(358));
    QVERIFY(!Forms::main()->isVisible());
}

void TestStartup::passwordThatCannotBeUnsealedIsToldOnceAndKept() {
    // Sealed with a key of another settings folder.
    const QString sealed = PasswordVault(m_home->path() + "/elsewhere.key").protect("pw-away");
    writeConfig("[config]\nlanguageselect=0\nsplash=0\n[concentrator]\npassword=" + sealed.toUtf8() + "\n");
    QVERIFY(Main());
    auto *main = Forms::get<MainWindow>("MainWindow");
    QVERIFY(main->isVisible());
    // The note appears in the status panel, not in a message box, so the recorder stays empty.
    QCOMPARE(main->StatusPanels.value("Msg")->text(), Txt(msgtext::PasswordNotUnsealed));
    QVERIFY(m_rec->messages.isEmpty());
    // Told once: a later showing of the window says nothing more.
    main->StatusPanels.value("Msg")->clear();
    ShowStartupNotes();
    QCOMPARE(main->StatusPanels.value("Msg")->text(), QString());
    SaveConfigAndExit();
    ForgetIniCache();
    // The exit must write back the sealed text exactly as it was read, so the password remains
    // usable with its own key.
    QCOMPARE(GetIniString(App().ConfigIniPath, "concentrator", "password", ""), sealed);
}

// The class is declared in a source file, so its generated moc code has to be included here, after
// the declaration.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
