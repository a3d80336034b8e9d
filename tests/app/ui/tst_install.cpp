// Installs the build into a temporary prefix as a packager would and starts
// the installed program: it finds its shipped files under share/, and its
// menu entry passes the desktop's own check.
#include "EventWait.h"
#include "TestSupport.h"
#include "platform/IniFile.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <csignal>

// Tests the program from outside, as a separate process, in one long run whose stages build on
// each other: install, check the files, edit the settings, start, stop, and compare what was
// written.
class TestInstall : public QObject {
    Q_OBJECT
private slots:
    void installedProgramFindsItsFiles();
};

void TestInstall::installedProgramFindsItsFiles() {
    const QString cmake = QStandardPaths::findExecutable("cmake");
    QVERIFY2(!cmake.isEmpty(), "cmake is not on the PATH");
    // cmake --install wants the build folder, which is the parent of the folder named in
    // QVX_BIN_DIR.
    const QString buildDir = QDir(qEnvironmentVariable("QVX_BIN_DIR") + "/..").canonicalPath();
    QTemporaryDir prefix;
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(cmake, {"--install", buildDir, "--prefix", prefix.path()});
    QVERIFY(install.waitForFinished(60000));
    QVERIFY2(install.exitCode() == 0, install.readAll().constData());

    const QString p = prefix.path();
    const QString shipped = p + "/share/vozevorizeve/";
    for (const QString &file :
         {p + "/bin/vozevorizeve", shipped + "installation.ini", shipped + "transponder.ini",
          shipped + "terrestrial.ini", p + "/share/applications/vozevorizeve.desktop",
          p + "/share/icons/hicolor/scalable/apps/vozevorizeve.svg"})
        QVERIFY2(QFile::exists(file), qPrintable(file));
    // Nothing but the program in bin/.
    QCOMPARE(QDir(p + "/bin").entryList(QDir::Files), QStringList{"vozevorizeve"});

    // The menu entry: valid, starting the installed program by name, with the
    // installed icon.
    const QString validate = QStandardPaths::findExecutable("desktop-file-validate");
    // A missing tool fails the test and does not skip it, so the menu entry cannot go unchecked
    // unnoticed.
    QVERIFY2(!validate.isEmpty(), "desktop-file-validate (desktop-file-utils) is not installed");
    QProcess check;
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(validate, {p + "/share/applications/vozevorizeve.desktop"});
    QVERIFY(check.waitForFinished(10000));
    const QByteArray verdict = check.readAll();
    // Any output counts as a failure even with exit code 0, so a mere warning is caught as well.
    QVERIFY2(check.exitCode() == 0 && verdict.trimmed().isEmpty(), verdict.constData());
    qvx::platform::IniFile entry;
    QCOMPARE(entry.load(p + "/share/applications/vozevorizeve.desktop"), qvx::platform::IniLoad::Ok);
    QCOMPARE(entry.value("Desktop Entry", "Exec"), QStringLiteral("vozevorizeve"));
    QCOMPARE(entry.value("Desktop Entry", "Icon"), QStringLiteral("vozevorizeve"));

    // A site's installation settings, as an administrator edits them.
    qvx::test::writeFile(shipped + "installation.ini", "[installation]\nRemoteHost=installed.example.net\n");

    // Started from another folder, as the desktop's menu does.
    QTemporaryDir home;
    // Settings, lock and log folders all point into the temporary home, so the run neither reads
    // nor changes those of the user who starts the test.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QVX_DATA_HOME", home.path() + "/data");
    env.insert("XDG_CONFIG_HOME", home.path() + "/config");
    env.insert("XDG_RUNTIME_DIR", home.path());
    env.insert("QVX_DIALOG_LOG", home.path() + "/dialogs.log");
    env.insert("QVX_SCREEN_SIZE", "1366x768");
    env.insert("QVX_LOCALE", "en_US.UTF-8");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // An inherited value could lead the program to another settings file, and the test would no
    // longer show that it finds the one under share/.
    env.remove("QVX_INSTALLATION_INI");
    QProcess program;
    program.setProcessEnvironment(env);
    // The working folder holds none of the shipped files, so a program that looked for them there
    // would fail.
    program.setWorkingDirectory(home.path());
    program.start(p + "/bin/vozevorizeve");
    QVERIFY(program.waitForStarted());
    const QString configFolder = home.path() + "/data/QVX Vozevorizeve/config/";
    // The appearance of config.ini is the sign that start-up has got far enough for the program to
    // be stopped.
    QVX_TRY_VERIFY_WITH_TIMEOUT(QFile::exists(configFolder + "config.ini"), 10000);
    ::kill(pid_t(program.processId()), SIGTERM);
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitCode(), 0);

    qvx::platform::IniFile config;
    QCOMPARE(config.load(configFolder + "config.ini"), qvx::platform::IniLoad::Ok);
    // This host was written to the installed installation.ini above, so finding it here proves
    // that file was read.
    QCOMPARE(config.value("concentrator", "host"), QStringLiteral("installed.example.net"));
    // The shipped channel lists reached the user's folder.
    QCOMPARE(qvx::test::readFile(configFolder + "transponder.ini"),
             qvx::test::readFile(shipped + "transponder.ini"));
    QCOMPARE(qvx::test::readFile(configFolder + "terrestrial.ini"),
             qvx::test::readFile(shipped + "terrestrial.ini"));
    // Messages go to this log, and a start from a complete installation must show none.
    QCOMPARE(qvx::test::readFile(home.path() + "/dialogs.log"), QString());
}

QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
