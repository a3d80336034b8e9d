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
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Start-up situations of the table.
enum class Case { Fresh, ForeignHostLock, DeadProcessLock, ReadOnlyFolder, UnreadableConfig, MissingKey };

const uid_t kNobody = 65534;

// The sanitizers reserve more address space than any cap allows.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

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

namespace {
// The program's files in the forms a real disk can hold them.
enum class Form { Fifo, EndlessDevice, DeviceNode, Directory, StrayByte, Utf16, Huge, Unreadable };
} // namespace
Q_DECLARE_METATYPE(Form)

class TestProgram : public QObject {
    Q_OBJECT
private slots:
    void firstStartSecondStartAndExit();
    void startUpCases_data();
    void startUpCases();
    void secondStartEndedDuringItsMessageWritesNothing();
    void hostileFiles_data();
    void hostileFiles();

private:
    QProcessEnvironment environment(const QString &home) const;
    // memoryCap (bytes, 0 none) caps the program's address space, so that a
    // read without bound fails in the program instead of filling the machine.
    void start(QProcess &p, const QString &home, const QProcessEnvironment &env, qint64 memoryCap = 0) const;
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

void TestProgram::start(QProcess &p, const QString &home, const QProcessEnvironment &env,
                        qint64 memoryCap) const {
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(home);
    QStringList command;
    if (memoryCap > 0 && !kSanitized)
        command << "prlimit" << QString("--as=%1").arg(memoryCap);
    if (asRoot()) {
        // A copy the other user can reach wherever the build tree lies.
        const QString copy = home + "/vozevorizeve";
        if (!QFile::exists(copy))
            QFile::copy(exe(), copy);
        command << "setpriv"
                << "--reuid=65534"
                << "--regid=65534"
                << "--clear-groups" << copy;
    } else
        command << exe();
    p.start(command.takeFirst(), command);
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

void TestProgram::hostileFiles_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<Form>("form");
    // Part of the one message the first instance shows (empty: none).
    QTest::addColumn<QString>("message");
    const QString notRead = "cannot be read";
    const QStringList files = {"config.ini", "comports.ini", "transponder.ini", "installation.ini"};
    // Start-up leaves a channel-list copy it cannot read alone; the tuning
    // windows then meet it once with the INI read error box.
    auto expected = [&](const QString &file) {
        return file == "transponder.ini" ? QString("Errore di Lettura in GetIniString") : notRead;
    };
    for (const QString &file : files) {
        QTest::addRow("%s fifo", qPrintable(file)) << file << Form::Fifo << expected(file);
        QTest::addRow("%s link to endless device", qPrintable(file))
            << file << Form::EndlessDevice << expected(file);
        QTest::addRow("%s link to device node", qPrintable(file))
            << file << Form::DeviceNode << expected(file);
        QTest::addRow("%s directory", qPrintable(file)) << file << Form::Directory << expected(file);
        QTest::addRow("%s huge", qPrintable(file)) << file << Form::Huge << expected(file);
    }
    QTest::newRow("config.ini unreadable") << "config.ini" << Form::Unreadable << notRead;
    QTest::newRow("config.ini stray byte") << "config.ini" << Form::StrayByte << QString();
    QTest::newRow("config.ini utf-16") << "config.ini" << Form::Utf16 << QString();
    QTest::newRow("comports.ini stray byte") << "comports.ini" << Form::StrayByte << QString();
}

void TestProgram::hostileFiles() {
    QFETCH(QString, file);
    QFETCH(Form, form);
    QFETCH(QString, message);
    QVERIFY2(QFile::exists(exe()), qPrintable(exe()));
    QTemporaryDir tmp;
    const QString home = tmp.path();
    QFile::setPermissions(home, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                    QFileDevice::ReadOther | QFileDevice::ExeOther);
    for (const char *sub : {"/data", "/config", "/run"})
        QDir().mkpath(home + sub);
    const QString configFolder = dataFolder(home) + "/config";
    QDir().mkpath(configFolder);
    QProcessEnvironment env = environment(home);
    // The shipped channel lists beside the program, so that start-up compares
    // the copies with them.
    const QString shipped = asRoot() ? home : QFileInfo(exe()).path();
    if (asRoot())
        for (const char *list : {"/transponder.ini", "/terrestrial.ini"})
            QFile::copy(QFileInfo(exe()).path() + list, home + list);
    for (const char *list : {"/transponder.ini", "/terrestrial.ini"})
        QFile::copy(shipped + list, configFolder + list);
    qvx::test::writeFile(home + "/installation.ini", "[installation]\nRemoteHost=remote.example.net\n");
    const QByteArray settled = "[config]\nlanguageselect=0\nsplash=0\n";
    const QString config = configPath(home);
    qvx::test::writeFile(config, settled);

    const QString path = file == "installation.ini" ? home + "/installation.ini" : configFolder + "/" + file;
    QFile::remove(path);
    // As root, device nodes of its own (null and zero) stand in for the
    // system's, so that a program that replaced one would harm nothing.
    auto node = [&](const char *name, unsigned minor) {
        if (!asRoot())
            return QString("/dev/") + name;
        const QString n = home + "/" + name;
        [[maybe_unused]] const int rc =
            ::mknod(QFile::encodeName(n).constData(), S_IFCHR | 0666, makedev(1, minor));
        return n;
    };
    QString target;
    const QString user = "J\u00fcrgen";
    QByteArray content;
    switch (form) {
    case Form::Fifo:
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0666) == 0);
        break;
    case Form::EndlessDevice:
        target = node("zero", 5);
        QVERIFY(QFile::link(target, path));
        break;
    case Form::DeviceNode:
        target = node("null", 3);
        QVERIFY(QFile::link(target, path));
        break;
    case Form::Directory:
        QVERIFY(QDir().mkpath(path));
        break;
    case Form::Huge: {
        // Sparse: it takes no room on the disk.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(qint64(64) << 30));
        break;
    }
    case Form::Unreadable:
        content = settled + "[serial]\ntimer=40\n";
        qvx::test::writeFile(path, content);
        break;
    case Form::StrayByte:
        content = file == "config.ini" ? settled + "; caf\xe9\n[concentrator]\r\nuser=" + user.toUtf8() +
                                             "\r\n[serial]\ntimer=40\n"
                                       : "; caf\xe9\n[ports]\nCOM1=/dev/qvx-" + user.toUtf8() + "\n";
        qvx::test::writeFile(path, content);
        break;
    case Form::Utf16: {
        const QString text = QString::fromUtf8(settled) + "[concentrator]\r\nuser=" + user + "\r\n";
        content = QByteArray("\xff\xfe") +
                  QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        qvx::test::writeFile(path, content);
        break;
    }
    }
    giveToRunner(home + "/data");
    giveToRunner(home + "/config");
    giveToRunner(home + "/run");
    if (file == "installation.ini")
        giveToRunner(path);
    if (form == Form::Unreadable)
        QFile::setPermissions(path, QFileDevice::Permissions());
    qvx::test::writeFile(home + "/dialogs.log", "");
    QFile::setPermissions(home + "/dialogs.log", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ReadOther | QFileDevice::WriteOther);
    auto log = [&] { return qvx::test::readFile(home + "/dialogs.log"); };
    struct stat before;
    QVERIFY(::lstat(QFile::encodeName(path).constData(), &before) == 0);

    QProcess first;
    start(first, home, env, qint64(3) << 30);
    QVERIFY(first.waitForStarted());
    auto ended = qScopeGuard([&] {
        if (first.state() != QProcess::NotRunning) {
            first.kill();
            first.waitForFinished(5000);
        }
    });
    if (!message.isEmpty())
        QVX_TRY_VERIFY_WITH_TIMEOUT(log().contains(message), 10000);
    // The first start holds the lock once it got past reading its files: the
    // lock file names its process.
    const auto holdsLock = [&] {
        for (const QFileInfo &lock : QDir(home + "/run").entryInfoList({"*.lock"}, QDir::Files))
            if (qvx::test::readFile(lock.filePath()).section('\n', 0, 0) ==
                QString::number(first.processId()))
                return true;
        return false;
    };
    QVX_TRY_VERIFY2_WITH_TIMEOUT(holdsLock(), qPrintable(log()), 10000);
    // A second start is refused.
    QProcess second;
    start(second, home, env);
    QVERIFY2(second.waitForFinished(10000) || second.state() == QProcess::NotRunning,
             qPrintable(second.errorString() + "\n" + log()));
    QVX_TRY_VERIFY2_WITH_TIMEOUT(log().contains("is already running"), qPrintable(log()), 10000);
    QCOMPARE(first.state(), QProcess::Running);
    // Memory stays bounded whatever the file holds.
    const QString status = qvx::test::readFile(QString("/proc/%1/status").arg(first.processId()));
    const QRegularExpressionMatch peak = QRegularExpression("VmHWM:\\s+(\\d+) kB").match(status);
    QVERIFY(peak.hasMatch());
    QVERIFY2(peak.captured(1).toLongLong() < 400 * 1024, qPrintable(peak.captured(0)));

    ::kill(pid_t(first.processId()), SIGTERM);
    QVERIFY2(first.waitForFinished(10000), "the program did not end on SIGTERM");
    QCOMPARE(first.exitStatus(), QProcess::NormalExit);
    QCOMPARE(first.exitCode(), 0);

    // One message per instance and file: the second start reads the
    // installation settings and the channel list (for the default rows of
    // its settings) before it meets the lock, and says so too.
    const QStringList lines = log().split('\n', Qt::SkipEmptyParts);
    const bool secondTells = file == "installation.ini" || file == "transponder.ini";
    QVERIFY2(lines.size() == (message.isEmpty() ? 1 : secondTells ? 3 : 2), qPrintable(log()));
    if (!message.isEmpty()) {
        QVERIFY2(lines[0].contains(message), qPrintable(lines[0]));
        QVERIFY2(lines[0].contains(path), qPrintable(lines[0]));
        // The user's own file lacks only its rights; nothing there belongs
        // to another user.
        if (form == Form::Unreadable)
            QVERIFY2(lines[0].contains("chmod u+rw") && !lines[0].contains("chown"), qPrintable(lines[0]));
        else if (file == "config.ini")
            QVERIFY2(lines[0].contains("mv ") && !lines[0].contains("chown"), qPrintable(lines[0]));
    }

    // The file keeps its kind, and a link its target.
    struct stat after;
    QVERIFY(::lstat(QFile::encodeName(path).constData(), &after) == 0);
    QCOMPARE(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
    if (!target.isEmpty()) {
        QCOMPARE(QFile::symLinkTarget(path), QFileInfo(target).absoluteFilePath());
        struct stat t;
        QVERIFY(::stat(QFile::encodeName(target).constData(), &t) == 0);
        QVERIFY(S_ISCHR(t.st_mode));
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (form == Form::Huge || form == Form::Unreadable || form == Form::Directory || !target.isEmpty() ||
        form == Form::Fifo) {
        if (S_ISREG(after.st_mode))
            QCOMPARE(after.st_size, before.st_size);
        if (!content.isEmpty())
            QCOMPARE(qvx::test::readFile(path).toUtf8(), QString::fromUtf8(content).toUtf8());
    }
    if (form == Form::StrayByte || form == Form::Utf16) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        if (file != "config.ini") {
            // comports.ini is only read.
            QCOMPARE(bytes, content);
        } else {
            // Every line the program did not change keeps its bytes, and the
            // settings read back exactly.
            if (form == Form::StrayByte) {
                QVERIFY2(bytes.contains("; caf\xe9\n"), bytes.constData());
                QVERIFY2(bytes.contains("user=" + user.toUtf8() + "\r\n"), bytes.constData());
            }
            qvx::platform::IniFile ini;
            QCOMPARE(ini.load(path), qvx::platform::IniLoad::Ok);
            QCOMPARE(ini.value("concentrator", "user"), user);
            QCOMPARE(ini.value("serial", "timer"), form == Form::StrayByte ? QString("40") : QString("5"));
            int keys = 0;
            for (const QString &s : ini.sections())
                keys += ini.keys(s).size();
            QCOMPARE(keys, 23);
        }
    }
}

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
