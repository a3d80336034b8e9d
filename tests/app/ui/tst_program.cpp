// Runs the real executable: first start, a refused second start, and an
// orderly end on SIGTERM with every setting written.
#include "TestSupport.h"
#include "platform/IniFile.h"

#include <QProcess>
#include <QtTest>
#include <csignal>

class TestProgram : public QObject {
    Q_OBJECT
private slots:
    void firstStartSecondStartAndExit();

private:
    QProcessEnvironment environment(const QString &home) const;
};

QProcessEnvironment TestProgram::environment(const QString &home) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QVX_DATA_HOME", home + "/data");
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("QVX_DIALOG_LOG", home + "/dialogs.log");
    env.insert("QVX_SCREEN_SIZE", "1280x1024");
    env.insert("QVX_LOCALE", "en_US.UTF-8");
    env.insert("QVX_INSTALLATION_INI", home + "/installation.ini");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

void TestProgram::firstStartSecondStartAndExit() {
    const QString exe = qEnvironmentVariable("QVX_BIN_DIR") + "/vozevorizeve";
    QVERIFY2(QFile::exists(exe), qPrintable(exe));
    QTemporaryDir home;
    qvx::test::writeFile(home.path() + "/installation.ini",
                         "[installation]\nRemoteHost=remote.example.net\nRemotePassword=site-secret\n");
    const QString config = home.path() + "/data/QVX Vozevorizeve/config/config.ini";

    QProcess first;
    first.setProcessEnvironment(environment(home.path()));
    first.start(exe);
    QVERIFY(first.waitForStarted());
    // The fresh start creates config.ini, fades the splash in and shows the wizard.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(config), 10000);
    QTest::qWait(3000);
    QCOMPARE(first.state(), QProcess::Running);

    QProcess second;
    second.setProcessEnvironment(environment(home.path()));
    second.start(exe);
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitCode(), 0);
    const QString log = qvx::test::readFile(home.path() + "/dialogs.log");
    QVERIFY2(log.contains("Application Error\tQVX Vozevorizeve is already running||"), qPrintable(log));
    QCOMPARE(first.state(), QProcess::Running);

    ::kill(pid_t(first.processId()), SIGTERM);
    QVERIFY(first.waitForFinished(10000));
    QCOMPARE(first.exitStatus(), QProcess::NormalExit);
    QCOMPARE(first.exitCode(), 0);

    qvx::platform::IniFile ini;
    QCOMPARE(ini.load(config), qvx::platform::IniLoad::Ok);
    int keys = 0;
    for (const QString &s : ini.sections())
        keys += ini.keys(s).size();
    QCOMPARE(keys, 23);
    QCOMPARE(ini.value("config", "language"), QStringLiteral("eng"));
    QCOMPARE(ini.value("concentrator", "host"), QStringLiteral("remote.example.net"));
    QVERIFY(!qvx::test::readFile(config).contains("site-secret"));
    QVERIFY(ini.value("concentrator", "password").startsWith("enc1:"));
}

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
