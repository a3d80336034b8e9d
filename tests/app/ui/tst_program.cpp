// Runs the real executable: first start, a refused second start, an orderly
// end on SIGTERM with every setting written, and the start-up cases a Linux
// desktop brings (leftover locks, a settings folder left by a run with sudo,
// a password key that is not there).
#include "EventWait.h"
#include "TestSupport.h"
#include "app/PasswordVault.h"
#include "platform/IniFile.h"
#include "platform/SingleInstance.h"

#include <QDirIterator>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <unistd.h>

namespace {

// Start-up situations of the table.
enum class Case { Fresh, ForeignHostLock, DeadProcessLock, ReadOnlyFolder, UnreadableConfig, MissingKey };

const uid_t kNobody = 65534;

bool asRoot() {
    return ::geteuid() == 0;
}

// Root passes every permission check, so a run as root starts the program as
// "nobody" to meet the permissions a user meets.
void giveToRunner(const QString &path) {
    if (!asRoot())
        return;
    [[maybe_unused]] const int rc = ::chown(QFile::encodeName(path).constData(), kNobody, kNobody);
    QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        [[maybe_unused]] const int r = ::chown(QFile::encodeName(it.next()).constData(), kNobody, kNobody);
}

// Whether process `pid` has a single-instance lock file open (it keeps the
// one it holds open for its whole run).
bool holdsLock(qint64 pid) {
    const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
    for (const QFileInfo &fd : QDir(fds).entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        const QString name = QFileInfo(fd.symLinkTarget()).fileName();
        if (name.startsWith(QLatin1String("vozevorizeve")) && name.endsWith(QLatin1String(".lock")))
            return true;
    }
    return false;
}

} // namespace

Q_DECLARE_METATYPE(Case)

class TestProgram : public QObject {
    Q_OBJECT
private slots:
    void firstStartSecondStartAndExit();
    void startUpCases_data();
    void startUpCases();
    void secondStartEndedDuringItsMessageWritesNothing();

private:
    QProcessEnvironment environment(const QString &home) const;
    void start(QProcess &p, const QString &home, const QProcessEnvironment &env) const;
    QString exe() const { return qEnvironmentVariable("QVX_BIN_DIR") + "/vozevorizeve"; }
    static QString dataFolder(const QString &home) { return home + "/data/QVX Vozevorizeve"; }
    static QString configPath(const QString &home) { return dataFolder(home) + "/config/config.ini"; }
};

QProcessEnvironment TestProgram::environment(const QString &home) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QVX_DATA_HOME", home + "/data");
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("XDG_RUNTIME_DIR", home + "/run");
    env.insert("QVX_DIALOG_LOG", home + "/dialogs.log");
    env.insert("QVX_SCREEN_SIZE", "1280x1024");
    env.insert("QVX_LOCALE", "en_US.UTF-8");
    env.insert("QVX_INSTALLATION_INI", home + "/installation.ini");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

void TestProgram::start(QProcess &p, const QString &home, const QProcessEnvironment &env) const {
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(home);
    if (asRoot()) {
        // A copy the other user can reach wherever the build tree lies.
        const QString copy = home + "/vozevorizeve";
        if (!QFile::exists(copy))
            QFile::copy(exe(), copy);
        p.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", copy});
    } else
        p.start(exe());
}

void TestProgram::firstStartSecondStartAndExit() {
    QVERIFY2(QFile::exists(exe()), qPrintable(exe()));
    QTemporaryDir home;
    qvx::test::writeFile(home.path() + "/installation.ini",
                         "[installation]\nRemoteHost=remote.example.net\nRemotePassword=site-secret\n");
    const QString config = configPath(home.path());
    QProcessEnvironment env = environment(home.path());
    env.remove("XDG_RUNTIME_DIR");

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(exe());
    QVERIFY(first.waitForStarted());
    // The fresh start creates config.ini, fades the splash in and shows the wizard.
    QVX_TRY_VERIFY_WITH_TIMEOUT(QFile::exists(config), 10000);
    QVX_TRY_VERIFY_WITH_TIMEOUT(holdsLock(first.processId()), 10000);
    QCOMPARE(first.state(), QProcess::Running);

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(exe());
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

void TestProgram::startUpCases_data() {
    QTest::addColumn<Case>("situation");
    // The one message the first instance shows (empty: none).
    QTest::addColumn<QString>("message");
    // config.ini must be byte for byte as before the run.
    QTest::addColumn<bool>("configUntouched");
    QTest::newRow("fresh") << Case::Fresh << QString() << false;
    QTest::newRow("lock of another host") << Case::ForeignHostLock << QString() << false;
    QTest::newRow("lock of a dead process") << Case::DeadProcessLock << QString() << false;
    QTest::newRow("read-only folder") << Case::ReadOnlyFolder << "cannot be saved" << true;
    QTest::newRow("unreadable config.ini") << Case::UnreadableConfig << "cannot be read" << true;
    QTest::newRow("missing key file") << Case::MissingKey << QString() << false;
}

void TestProgram::startUpCases() {
    QFETCH(Case, situation);
    QFETCH(QString, message);
    QFETCH(bool, configUntouched);
    QVERIFY2(QFile::exists(exe()), qPrintable(exe()));
    QTemporaryDir tmp;
    const QString home = tmp.path();
    QFile::setPermissions(home, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                    QFileDevice::ReadOther | QFileDevice::ExeOther);
    for (const char *sub : {"/data", "/config", "/run"})
        QDir().mkpath(home + sub);
    qvx::test::writeFile(home + "/installation.ini", "[installation]\nRemoteHost=remote.example.net\n");
    QProcessEnvironment env = environment(home);
    const QString config = configPath(home);
    const QByteArray settled = "[config]\nlanguageselect=0\nsplash=0\n";
    QString sealed;

    switch (situation) {
    case Case::Fresh:
        break;
    case Case::ForeignHostLock:
    case Case::DeadProcessLock: {
        QDir().mkpath(dataFolder(home) + "/config");
        qvx::test::writeFile(config, settled);
        // Where this data folder's lock lives, as the program will look.
        qputenv("XDG_RUNTIME_DIR", (home + "/run").toLocal8Bit());
        const QByteArray lock = situation == Case::ForeignHostLock
                                    ? QByteArray("4242\nvozevorizeve\nold-host-name\n")
                                    : "999999\nvozevorizeve\n" + QSysInfo::machineHostName().toUtf8() + "\n";
        for (const QString &path : qvx::platform::SingleInstance::defaultLockPaths(dataFolder(home)))
            if (!path.startsWith(QDir::tempPath() + "/vozevorizeve-"))
                qvx::test::writeFile(path, lock);
        break;
    }
    case Case::ReadOnlyFolder:
    case Case::UnreadableConfig:
        // What one run with sudo leaves: the folder and config.ini belong to
        // root (as root the program runs as another user, which meets the same).
        QDir().mkpath(dataFolder(home) + "/config");
        qvx::test::writeFile(config, settled + "[serial]\ntimer=40\n");
        // No runtime folder: the lock must still work without the data folder.
        env.remove("XDG_RUNTIME_DIR");
        break;
    case Case::MissingKey: {
        QDir().mkpath(dataFolder(home) + "/config");
        // Sealed with a key that lives elsewhere (another XDG_CONFIG_HOME).
        sealed = qvx::PasswordVault(home + "/elsewhere/remote-password.key").protect("pw-away");
        QVERIFY(sealed.startsWith("enc1:"));
        qvx::test::writeFile(config, settled + "[concentrator]\npassword=" + sealed.toUtf8() + "\n");
        break;
    }
    }
    giveToRunner(home + "/data");
    giveToRunner(home + "/config");
    giveToRunner(home + "/run");
    if (situation == Case::ReadOnlyFolder || situation == Case::UnreadableConfig) {
        const bool unreadable = situation == Case::UnreadableConfig;
        if (asRoot()) {
            QVERIFY(::chown(QFile::encodeName(dataFolder(home)).constData(), 0, 0) == 0);
            QVERIFY(::chown(QFile::encodeName(dataFolder(home) + "/config").constData(), 0, 0) == 0);
            QVERIFY(::chown(QFile::encodeName(config).constData(), 0, 0) == 0);
        }
        const auto ro =
            QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther | QFileDevice::ExeOther;
        QFile::setPermissions(dataFolder(home),
                              ro | (asRoot() ? QFileDevice::WriteOwner : QFileDevice::Permissions()));
        QFile::setPermissions(dataFolder(home) + "/config",
                              ro | (asRoot() ? QFileDevice::WriteOwner : QFileDevice::Permissions()));
        QFile::setPermissions(config, unreadable
                                          ? (asRoot() ? QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                      : QFileDevice::Permissions())
                                          : QFileDevice::ReadOwner | QFileDevice::ReadOther);
    }
    // Everyone may write the dialog log.
    qvx::test::writeFile(home + "/dialogs.log", "");
    QFile::setPermissions(home + "/dialogs.log", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ReadOther | QFileDevice::WriteOther);
    const QByteArray before = [&] {
        QFile f(config);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    auto log = [&] { return qvx::test::readFile(home + "/dialogs.log"); };

    QProcess first;
    start(first, home, env);
    QVERIFY(first.waitForStarted());
    if (message.isEmpty())
        QVX_TRY_VERIFY_WITH_TIMEOUT(QFile::exists(config), 10000);
    else
        QVX_TRY_VERIFY_WITH_TIMEOUT(log().contains(message), 10000);
    // The lock is held before anything is written or shown.
    QVX_TRY_VERIFY_WITH_TIMEOUT(holdsLock(first.processId()), 10000);
    QCOMPARE(first.state(), QProcess::Running);

    // The lock holds in every case.
    QProcess second;
    start(second, home, env);
    QVERIFY(second.waitForFinished(10000));
    QVX_TRY_VERIFY_WITH_TIMEOUT(log().contains("is already running"), 5000);
    QCOMPARE(first.state(), QProcess::Running);

    ::kill(pid_t(first.processId()), SIGTERM);
    QVERIFY(first.waitForFinished(10000));
    QCOMPARE(first.exitCode(), 0);

    // One message per instance: the first one's (if any) and the refusal.
    const QStringList lines = log().split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), message.isEmpty() ? 1 : 2);
    if (!message.isEmpty()) {
        QVERIFY2(lines[0].contains(message), qPrintable(lines[0]));
        // The message names the file or folder and the system's reason, and says
        // how to give the folder back.
        QVERIFY2(lines[0].contains(dataFolder(home) + "/config"), qPrintable(lines[0]));
        QVERIFY2(lines[0].contains("Permission denied"), qPrintable(lines[0]));
        QVERIFY2(lines[0].contains("chown"), qPrintable(lines[0]));
    }
    // The refusal names the lock file.
    QVERIFY2(lines.last().contains(".lock"), qPrintable(lines.last()));

    if (asRoot() || !configUntouched) {
        QFile f(config);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray after = f.readAll();
        if (configUntouched) {
            QCOMPARE(after, before);
        } else {
            qvx::platform::IniFile ini;
            ini.setText(QString::fromUtf8(after));
            int keys = 0;
            for (const QString &s : ini.sections())
                keys += ini.keys(s).size();
            QCOMPARE(keys, 23);
            if (situation == Case::MissingKey)
                QCOMPARE(ini.value("concentrator", "password"), sealed);
        }
    }
    // Let the temporary folder go away.
    QFile::setPermissions(dataFolder(home),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(dataFolder(home) + "/config",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void TestProgram::secondStartEndedDuringItsMessageWritesNothing() {
    QTemporaryDir tmp;
    const QString home = tmp.path();
    QDir().mkpath(home + "/run");
    QProcessEnvironment env = environment(home);
    QDir().mkpath(dataFolder(home) + "/config");
    qvx::test::writeFile(configPath(home), "[config]\nlanguageselect=0\nsplash=0\n");
    qvx::platform::SingleInstance running(
        (qputenv("XDG_RUNTIME_DIR", (home + "/run").toLocal8Bit()),
         qvx::platform::SingleInstance::defaultLockPaths(dataFolder(home))));
    QVERIFY(running.acquire());
    const QByteArray before = qvx::test::readFile(configPath(home)).toUtf8();

    // The real message box: it stays open until the process is ended.
    env.remove("QVX_DIALOG_LOG");
    QProcess second;
    second.setProcessEnvironment(env);
    second.start(exe());
    QVERIFY(second.waitForStarted());
    qvx::test::RunEventsFor(1500);
    QCOMPARE(second.state(), QProcess::Running);
    ::kill(pid_t(second.processId()), SIGTERM);
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(qvx::test::readFile(configPath(home)).toUtf8(), before);
}

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
