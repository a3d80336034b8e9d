/*
 * Exercises how the program's settings travel between config.ini and the global App() and
 * Records(). Most tests put a file at m_path or have WriteDefaultConfig make one, call ReadConfig
 * and WriteConfig, then compare the globals, the file text or its permissions. Others call the
 * password vault, the folder check or the message builder directly. Because the settings live in
 * process-wide state, init() has to reset all of it before a test sets its own values. The later
 * tests make a write or a path unusable on purpose and check the message the user gets.
 */
#include "TestSupport.h"
#include "app/FileAccess.h"
#include "app/Globals.h"
#include "app/Installation.h"
#include "app/MessageTexts.h"
#include "app/PasswordVault.h"
#include "app/TextTable.h"
#include "link/engine/DeviceRecords.h"
#include "platform/IniFile.h"
#include "platform/Locale.h"
#include "settings/ConfigIniKeys.h"

#include <QFileInfo>
#include <QTest>
#include <cerrno>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace qvx;

// Qt Test finds the tests through the private slots: it runs init() before every test function and
// again before every data row, and a slot ending in _data supplies the rows for the slot of the
// same name.
class TestConfigIni : public QObject {
    Q_OBJECT
private slots:
    void init();
    void defaultsAreWrittenInOrder();
    void clamps_data();
    void clamps();
    void partialFileGetsDefaultsAndWritesEveryKey();
    void clearPasswordIsReadAndWrittenProtected();
    void installationPasswordIsNeverWrittenInClear();
    void filesAreOwnerOnly();
    void sealedPasswordNeedsItsKey();
    void everyTerritoryStartsInItsLanguage_data();
    void everyTerritoryStartsInItsLanguage();
    void sealedPasswordIsKeptWhileItsKeyIsAway();
    void vaultRejectsDamagedText();
    void unusableFolderMessageSpeaksTheLanguage_data();
    void unusableFolderMessageSpeaksTheLanguage();
    void exitWriteFailsOnceWithItsCause_data();
    void exitWriteFailsOnceWithItsCause();
    void adviceFitsTheCause_data();
    void adviceFitsTheCause();

private:
    // Held by pointer so that init() can destroy the old home before it builds the next.
    std::unique_ptr<test::TempHome> m_home;
    QString m_path;
};

// The order matters: the home is in place before FreshApp() runs, and the language is set after
// it, so a reset of App() cannot undo the value.
void TestConfigIni::init() {
    ForgetIniCache();
    // A plain assignment would build the new home first and destroy the old one afterwards, so
    // anything the old destructor undoes would hit the new set-up.
    m_home.reset();
    m_home = std::make_unique<test::TempHome>();
    test::FreshApp();
    m_path = m_home->path() + "/config.ini";
    // A system code, not one of the program's own: WriteDefaultConfig stores it as it is, and
    // ReadConfig turns it into "eng".
    App().LanguageCode = "enu";
    Records().Comm = {};
    Records().Remote = {};
    Records().Device = {};
    // Drops the host, user or password that an earlier test gave as installation defaults; they
    // would otherwise land in the next default file.
    setInstallation({});
}

// Reduces a file to its section headers and key names in file order: "port=4" becomes "port",
// while "[serial]" has no equals sign and comes back whole. Blank lines and other lines without
// either mark drop out.
static QStringList keyLines(const QString &text) {
    QStringList out;
    for (const QString &l : text.split('\n'))
        if (l.contains('=') || l.startsWith('['))
            out << l.section('=', 0, 0);
    return out;
}

// Checks both sides of a fresh file: the text, for the order of keys and the installation's
// values, and then the globals after reading it back, for the numbers.
void TestConfigIni::defaultsAreWrittenInOrder() {
    InstallationSettings inst;
    inst.RemoteHost = "remote.example.net";
    inst.RemoteUser = "installer";
    setInstallation(inst);
    WriteDefaultConfig(m_path);
    const QString text = test::readFile(m_path);
    // clang-format off
    QCOMPARE(keyLines(text),
             QStringList({"[serial]", "port", "timer", "timeout", "[config]", "language", "languageselect", "splash",
                          "advanced", "[input a]", "satellite", "transponder", "region", "channel", "[input b]",
                          "satellite", "transponder", "region", "channel", "[terrestrial a]", "region", "channel",
                          "[terrestrial b]", "region", "channel", "[concentrator]", "host", "port", "user",
                          "password"}));
    // clang-format on
    // The language key holds the system's own code; the program runs in English.
    QVERIFY(text.contains("language=enu\n"));
    QVERIFY(text.contains("host=remote.example.net\n"));
    ReadConfig(m_path);
    QCOMPARE(App().LanguageCode, QStringLiteral("eng"));
    // QCOMPARE needs the same type on both sides, hence the conversion of the record fields to
    // int.
    QCOMPARE(int(Records().Comm.TimerInterval), 5);
    QCOMPARE(int(Records().Comm.ReplyTimeout), 2000);
    QCOMPARE(int(App().ShowLanguageWizard), 1);
    QCOMPARE(int(Records().Device.Inputs[1].Sat.SatelliteRow), 74);
    QCOMPARE(int(Records().Device.Inputs[0].Sat.MuxRow), 51);
    QCOMPARE(int(Records().Device.Outputs[1].DvbT.RegionRow), 146);
    QCOMPARE(int(Records().Device.Outputs[0].DvbT.ChannelRow), 8);
    // The installation above named a host and a user but no port, so this number comes from the
    // defaults.
    QCOMPARE(Records().Remote.ServerPort, 1978);
    QCOMPARE(Records().Remote.ServerUser, QStringLiteral("installer"));
}

// Each row gives one key's text and the text expected in the file after a read and a write, so a
// limit shows up as a changed value.
void TestConfigIni::clamps_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("timer 3") << "serial" << "timer" << "3" << "5";
    // With the row before it this pins the range to 5 through 1000: 3 rises to 5 and 2000 falls to
    // 1000.
    QTest::newRow("timer 2000") << "serial" << "timer" << "2000" << "1000";
    QTest::newRow("timeout 500") << "serial" << "timeout" << "500" << "1000";
    QTest::newRow("timeout 31000") << "serial" << "timeout" << "31000" << "30000";
    // Unlike 31000, which stops at the upper limit of 30000, this larger number ends at the lower
    // limit of 1000. It does not become the default of 2000 either.
    QTest::newRow("timeout does not fit") << "serial" << "timeout" << "40000" << "1000";
    QTest::newRow("port 16") << "serial" << "port" << "16" << "16";
    QTest::newRow("port 17") << "serial" << "port" << "17" << "16";
    QTest::newRow("port -3") << "serial" << "port" << "-3" << "0";
    // Text that is no number counts as 0 and does not stop the read.
    QTest::newRow("port not a number") << "serial" << "port" << "COM3" << "0";
    // A tie goes to the even neighbour; rounding half up would give 3 here.
    QTest::newRow("port half to even") << "serial" << "port" << "2.5" << "2";
    // Codes are compared with their case, so this one is unknown and falls back to English.
    QTest::newRow("language upper case") << "config" << "language" << "ITA" << "eng";
    QTest::newRow("language deu") << "config" << "language" << "deu" << "deu";
    // The number is kept as written, not reduced to 0 or 1.
    QTest::newRow("languageselect -1") << "config" << "languageselect" << "-1" << "-1";
    // An unreadable value turns the splash off, whereas a missing key leaves it on, as
    // partialFileGetsDefaultsAndWritesEveryKey shows.
    QTest::newRow("splash not a number") << "config" << "splash" << "yes" << "0";
    // Table rows pass through unchecked, even negative ones, so code that uses them as an index
    // cannot rely on the read having limited them.
    QTest::newRow("row without clamp") << "input b" << "satellite" << "-7" << "-7";
    // No limit applies here either, although 70000 is beyond the largest TCP port, 65535.
    QTest::newRow("server port") << "concentrator" << "port" << "70000" << "70000";
    // clang-format on
}

// The file holds just the one key under test. The limit may be applied while reading or while
// writing; the comparison sees only the final text.
void TestConfigIni::clamps() {
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    test::writeFile(m_path, QStringLiteral("[%1]\n%2=%3\n").arg(section, key, value).toUtf8());
    ReadConfig(m_path);
    WriteConfig(m_path);
    QCOMPARE(GetIniString(m_path, section, key, "<none>"), expected);
}

// Keys present in the file win, missing ones take their defaults, and the next write completes the
// file.
void TestConfigIni::partialFileGetsDefaultsAndWritesEveryKey() {
    test::writeFile(m_path, "[serial]\nport=4\ntimer=20\ntimeout=3000\n");
    ReadConfig(m_path);
    QCOMPARE(int(Records().Comm.ComPort), 4);
    QCOMPARE(int(Records().Comm.TimerInterval), 20);
    QCOMPARE(int(App().ShowSplash), 1);
    QCOMPARE(int(Records().Device.Inputs[0].Dtt.RegionRow), 146);
    WriteConfig(m_path);
    // A separate parser object reads the file, so the count rests on what was written and not on
    // the settings in memory.
    platform::IniFile ini;
    ini.load(m_path);
    int count = 0;
    for (const QString &s : ini.sections())
        count += ini.keys(s).size();
    // Adds up the keys of all sections; a key left out by WriteConfig makes the sum too small, and
    // an extra one makes it too large.
    QCOMPARE(count, kConfigKeyCount);
    // WriteConfig stores the program's own code, whereas the default file keeps the system's code.
    QCOMPARE(ini.value("config", "language"), QStringLiteral("eng"));
}

// A password stored in clear is accepted on reading, and the next write replaces it with sealed
// text marked by the prefix "enc1:".
void TestConfigIni::clearPasswordIsReadAndWrittenProtected() {
    test::writeFile(m_path, "[concentrator]\npassword=s3cret-from-old-file\n");
    ReadConfig(m_path);
    QCOMPARE(Records().Remote.ServerPassword, QStringLiteral("s3cret-from-old-file"));
    WriteConfig(m_path);
    const QString text = test::readFile(m_path);
    QVERIFY(!text.contains("s3cret"));
    QVERIFY(text.contains("password=enc1:"));
    // Emptied so that the last comparison can succeed only if the read unsealed the password from
    // the file.
    Records().Remote.ServerPassword.clear();
    ReadConfig(m_path);
    QCOMPARE(Records().Remote.ServerPassword, QStringLiteral("s3cret-from-old-file"));
}

// A default password from the installation is sealed from the first file on, and still reads back
// as entered.
void TestConfigIni::installationPasswordIsNeverWrittenInClear() {
    InstallationSettings inst;
    inst.RemotePassword = "default-pw-of-site";
    setInstallation(inst);
    WriteDefaultConfig(m_path);
    QVERIFY(!test::readFile(m_path).contains("default-pw-of-site"));
    ReadConfig(m_path);
    QCOMPARE(Records().Remote.ServerPassword, QStringLiteral("default-pw-of-site"));
}

void TestConfigIni::filesAreOwnerOnly() {
    // An empty password is stored empty, so a real one is needed for the vault to have something
    // to seal with its key file.
    Records().Remote.ServerPassword = "pw";
    WriteDefaultConfig(m_path);
    WriteConfig(m_path);
    const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const auto others =
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    // The permissions are masked because QFileInfo also reports flags for the current user, which
    // would upset a plain comparison. Both owner bits must be set, and not one of the four group
    // and other bits may be.
    QVERIFY((QFileInfo(m_path).permissions() & owner) == owner);
    QVERIFY(!(QFileInfo(m_path).permissions() & others));
    const QString key = PasswordVault::defaultKeyFile();
    QVERIFY(QFileInfo::exists(key));
    // The key belongs in the settings folder of the temporary home, which keeps the test away from
    // the real settings of whoever runs it.
    QVERIFY(key.startsWith(m_home->path() + "/config/"));
    QVERIFY(!(QFileInfo(key).permissions() & others));
}

void TestConfigIni::sealedPasswordNeedsItsKey() {
    Records().Remote.ServerPassword = "pw-123";
    WriteConfig(m_path);
    // The password is still in memory at this point, so the empty result below also proves that
    // ReadConfig overwrites it.
    QFile::remove(PasswordVault::defaultKeyFile());
    ReadConfig(m_path);
    // Without its key the sealed text is not mistaken for the password.
    QCOMPARE(Records().Remote.ServerPassword, QString());
}

// The stored code can differ by territory while the language does not: fr_CH stores "frs" and runs
// as "fra". A system language the program does not offer, such as Dutch with "nld", runs in
// English.
void TestConfigIni::everyTerritoryStartsInItsLanguage_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("stored"); // the system's code in a fresh file
    QTest::addColumn<QString>("language");
    QTest::newRow("it_CH") << "it_CH"
                           << "ita"
                           << "ita";
    QTest::newRow("es_MX") << "es_MX"
                           << "esp"
                           << "esp";
    QTest::newRow("fr_CH") << "fr_CH"
                           << "frs"
                           << "fra";
    QTest::newRow("fr_CA") << "fr_CA"
                           << "frc"
                           << "fra";
    QTest::newRow("fr_SN") << "fr_SN"
                           << "fra"
                           << "fra";
    QTest::newRow("de_AT") << "de_AT"
                           << "dea"
                           << "deu";
    QTest::newRow("de_CH") << "de_CH"
                           << "des"
                           << "deu";
    QTest::newRow("de_LU") << "de_LU"
                           << "del"
                           << "deu";
    QTest::newRow("en_US") << "en_US"
                           << "enu"
                           << "eng";
    QTest::newRow("nl_NL") << "nl_NL"
                           << "nld"
                           << "eng";
    QTest::newRow("pt_BR") << "pt_BR"
                           << "ptb"
                           << "eng";
}

// Follows one code through its life. For de_AT the fresh file holds "dea", reading gives "deu" in
// App(), and the file changes to "deu" only with the next WriteConfig.
void TestConfigIni::everyTerritoryStartsInItsLanguage() {
    QFETCH(QString, locale);
    QFETCH(QString, stored);
    QFETCH(QString, language);
    App().LanguageCode = platform::windowsLanguageAbbrev(QLocale(locale));
    WriteDefaultConfig(m_path);
    ReadConfig(m_path);
    QCOMPARE(App().LanguageCode, language);
    // Without this the next line could be answered from memory instead of from the file.
    ForgetIniCache();
    QCOMPARE(GetIniString(m_path, "config", "language", ""), stored);
    WriteConfig(m_path);
    ForgetIniCache();
    QCOMPARE(GetIniString(m_path, "config", "language", ""), language);
    // Upper case is not a code of the program or of the system.
    test::writeFile(m_path, "[config]\nlanguage=" + stored.toUpper().toUtf8() + "\n");
    // The test has just replaced the file without going through the ini functions, so cached
    // content would be out of date.
    ForgetIniCache();
    ReadConfig(m_path);
    QCOMPARE(App().LanguageCode, QStringLiteral("eng"));
}

// Takes the key away, brings it back and finally loses it for good. A write in the meantime must
// not cost the user the saved password, yet a newly entered one must win.
void TestConfigIni::sealedPasswordIsKeptWhileItsKeyIsAway() {
    Records().Remote.ServerPassword = "pw-123";
    WriteConfig(m_path);
    platform::IniFile before;
    QCOMPARE(before.load(m_path), platform::IniLoad::Ok);
    const QString sealed = before.value("concentrator", "password");
    QVERIFY(sealed.startsWith("enc1:"));
    ReadConfig(m_path);
    QVERIFY(!SavedPasswordSealedAway());

    // Another settings folder (sudo -E, a copied home): the key is not there.
    const QString key = PasswordVault::defaultKeyFile();
    // Renamed rather than deleted, because the same key is needed again further down.
    QVERIFY(QFile::rename(key, key + ".away"));
    ReadConfig(m_path);
    QCOMPARE(Records().Remote.ServerPassword, QString());
    QVERIFY(SavedPasswordSealedAway());
    WriteConfig(m_path);
    ForgetIniCache();
    // The text must be identical, not merely sealed again: without the key the program can only
    // carry the old text over. Writing the empty password from memory would destroy it.
    QCOMPARE(GetIniString(m_path, "concentrator", "password", ""), sealed);

    // The key comes back: the password is there again.
    QFile::remove(key);
    QVERIFY(QFile::rename(key + ".away", key));
    ReadConfig(m_path);
    QCOMPARE(Records().Remote.ServerPassword, QStringLiteral("pw-123"));
    QVERIFY(!SavedPasswordSealedAway());

    // Without the key, a password the user enters replaces the sealed text.
    QVERIFY(QFile::remove(key));
    ReadConfig(m_path);
    // A non-empty password in memory is what tells this write from the earlier one, where it was
    // empty and the sealed text was kept.
    Records().Remote.ServerPassword = "new-pw";
    WriteConfig(m_path);
    ForgetIniCache();
    ReadConfig(m_path);
    QCOMPARE(Records().Remote.ServerPassword, QStringLiteral("new-pw"));
}

// Uses a vault with a key file of its own, apart from the default one, and goes through sealing,
// damage, clear text and empty text.
void TestConfigIni::vaultRejectsDamagedText() {
    PasswordVault vault(m_home->path() + "/k.key");
    const QString a = vault.protect("same");
    const QString b = vault.protect("same");
    QVERIFY(a != b); // a fresh nonce each time
    bool ok = false;
    QCOMPARE(vault.unprotect(a, &ok), QStringLiteral("same"));
    QVERIFY(ok);
    QString damaged = a;
    // Swaps one character for one that is sure to differ: "A" becomes "B" and anything else
    // becomes "A".
    damaged[damaged.size() - 3] = damaged[damaged.size() - 3] == 'A' ? 'B' : 'A';
    QCOMPARE(vault.unprotect(damaged, &ok), QString());
    QVERIFY(!ok);
    // Text without the prefix comes back unchanged and counts as a success, which lets a clear
    // password in a file be read. The flag was false before, so unprotect() sets it both ways.
    QCOMPARE(vault.unprotect("plain", &ok), QStringLiteral("plain"));
    QVERIFY(ok);
    QCOMPARE(vault.protect(QString()), QString());
}

// The message about an unusable settings folder is in the program's language;
// the path, the system's reason, the owner and the chown command stay as they
// are.
void TestConfigIni::unusableFolderMessageSpeaksTheLanguage_data() {
    // The flag chooses between two pairs of texts: a readable file gives "not saved" with changes
    // lasting until the end, an unreadable one gives "not read" with defaults in use.
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("readable");
    QTest::newRow("eng, cannot be saved") << "eng" << true;
    QTest::newRow("ita, cannot be read") << "ita" << false;
    QTest::newRow("deu, cannot be saved") << "deu" << true;
}

// Fills a ConfigAccess by hand, so the message is tested without a folder that really is unusable.
// The order of its lines is part of what is checked.
void TestConfigIni::unusableFolderMessageSpeaksTheLanguage() {
    QFETCH(QString, language);
    QFETCH(bool, readable);
    App().LanguageCode = language;
    App().AppTitle = "QVX Vozevorizeve";
    ConfigAccess a;
    a.readable = readable;
    a.writable = false;
    a.path = "/srv/qvx/config/config.ini";
    a.reason = "Permission denied";
    a.owner = "someone-else";
    const QString text = ConfigAccessMessage(a, "/srv/qvx/");
    const auto t = [&](int n) { return GetLangText(language, n); };
    // value() returns an empty string past the end, so a message that is too short fails a
    // comparison instead of crashing the test.
    const QStringList lines = text.split("\r\n");
    QCOMPARE(lines.value(0),
             t(readable ? msgtext::SettingsNotSaved : msgtext::SettingsNotRead).arg(App().AppTitle));
    QCOMPARE(lines.value(1), a.path);
    QCOMPARE(lines.value(2), a.reason + ".");
    QCOMPARE(lines.value(4), t(readable ? msgtext::ChangesUntilEnd : msgtext::DefaultsNoSave));
    // The temporary home belongs to the account running the test, which gives the name expected in
    // the message without asking the system for it.
    const QString user = QFileInfo(m_home->path()).owner();
    QCOMPARE(lines.value(6), t(msgtext::BelongsTo).arg("someone-else", user));
    QCOMPARE(lines.value(7), t(msgtext::GiveFolderBack));
    // The folder went in as "/srv/qvx/" and must appear quoted and without its last slash. The
    // name between the two checked ends is left open.
    QVERIFY2(lines.value(8).startsWith("sudo chown -R ") && lines.value(8).endsWith(": \"/srv/qvx\""),
             qPrintable(lines.value(8)));
}

// At exit every key goes out in one write. When it fails, the file stays as
// it was and one message in the user's language gives the cause.
void TestConfigIni::exitWriteFailsOnceWithItsCause_data() {
    QTest::addColumn<QString>("situation");
    QTest::addColumn<int>("cause"); // text number of the cause
    QTest::newRow("disk full") << "full" << msgtext::DiskFull;
    QTest::newRow("no rights") << "rights" << msgtext::NoRights;
    QTest::newRow("link to a device node") << "device" << msgtext::NotRegularFile;
    QTest::newRow("link to a pipe") << "fifo" << msgtext::NotRegularFile;
    // Giving a file to another user takes root rights, so the row exists only then.
    if (::geteuid() == 0)
        QTest::newRow("another user's file") << "foreign" << msgtext::OtherUsersFile;
}

// Two families of cases share this code: an ordinary file that cannot be written, and a link to
// something that is not a file. An empty target marks the first.
void TestConfigIni::exitWriteFailsOnceWithItsCause() {
    QFETCH(QString, situation);
    QFETCH(int, cause);
    App().LanguageCode = "ita";
    App().AppTitle = "QVX Vozevorizeve";
    // The byte after "caf" is not valid UTF-8 on its own, so a write that decoded and encoded the
    // text would change it. That is why the file is compared as raw bytes.
    const QByteArray before = "[serial]\ntimer=40\n; caf\xe9\n";
    QString target;
    if (situation == "device") {
        // As root a node of its own, which a wrong write could not harm.
        target = ::geteuid() == 0 ? m_home->path() + "/null" : "/dev/null";
        if (::geteuid() == 0)
            QVERIFY(::mknod(QFile::encodeName(target).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0);
        QVERIFY(QFile::link(target, m_path));
    } else if (situation == "fifo") {
        // Opening a pipe for writing normally blocks until a reader appears, so code that opened
        // it would hang here instead of failing.
        target = m_home->path() + "/pipe";
        QVERIFY(::mkfifo(QFile::encodeName(target).constData(), 0600) == 0);
        QVERIFY(QFile::link(target, m_path));
    } else {
        test::writeFile(m_path, before);
        if (situation == "foreign")
            QVERIFY(::chown(QFile::encodeName(m_path).constData(), 65534, 65534) == 0);
    }
    // Only the "full" and "rights" rows get an artificial error; 0 means none, and the other rows
    // must fail through what really lies at the path.
    platform::SetWriteFaultForTests(situation == "full" ? ENOSPC : situation == "rights" ? EACCES : 0);
    // A failed QCOMPARE or QVERIFY returns from the function at once; the guard keeps the
    // artificial error from reaching the next row even then.
    auto cleared = qScopeGuard([] { platform::SetWriteFaultForTests(0); });
    // Lies within the limits and differs from the 40 in the file, so a write that went through
    // would be visible.
    Records().Comm.TimerInterval = 99;
    // Has to exist before the write, since it collects the messages raised from here on.
    test::MessageRecorder boxes;
    WriteConfig(m_path);
    QCOMPARE(boxes.messages.size(), 1);
    const QString text = boxes.messages.first().text;
    QVERIFY2(text.contains(GetLangText("ita", cause)), qPrintable(text));
    QVERIFY2(text.contains(GetLangText("ita", msgtext::SettingsNotSaved).arg(App().AppTitle)),
             qPrintable(text));
    QVERIFY2(text.contains(m_path), qPrintable(text));
    if (target.isEmpty()) {
        QFile f(m_path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    } else {
        // Replacing the path with a new file would have removed the link, so both the link and the
        // kind of node behind it are checked.
        QCOMPARE(QFile::symLinkTarget(m_path), target);
        struct stat st;
        QVERIFY(::stat(QFile::encodeName(target).constData(), &st) == 0);
        QVERIFY(situation == "fifo" ? S_ISFIFO(st.st_mode) : S_ISCHR(st.st_mode));
    }
    // The write that works goes out whole, keeping the line it did not change.
    if (target.isEmpty() && situation != "foreign") {
        // The foreign file is left out because its obstacle is still there; for the other two,
        // clearing the artificial error is enough.
        platform::SetWriteFaultForTests(0);
        WriteConfig(m_path);
        // Still the one message from the failure: a write that succeeds adds none.
        QCOMPARE(boxes.messages.size(), 1);
        const QString after = test::readFile(m_path);
        QVERIFY(after.contains("timer=99\n"));
        QFile f(m_path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains("; caf\xe9\n"));
    }
}

// The start-up check names what is in the way of config.ini and the repair
// that fits it, without opening anything but a regular file.
void TestConfigIni::adviceFitsTheCause_data() {
    // An empty command stands for a usable folder; the test derives the expected writable flag
    // from it.
    QTest::addColumn<QString>("situation");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QString>("command");
    QTest::newRow("folder in place of config.ini") << "folder" << false << "mv ";
    QTest::newRow("pipe in place of config.ini") << "fifo" << false << "mv ";
    QTest::newRow("link to a device node") << "device" << false << "mv ";
    QTest::newRow("huge config.ini") << "huge" << false << "mv ";
    // Readable although nothing can be saved: there is no config.ini behind that path whose
    // content could be refused.
    QTest::newRow("file in place of the settings folder") << "file-folder" << true << "mv ";
    QTest::newRow("usable") << "fine" << true << "";
}

// Builds one obstacle below the temporary home, then checks both the verdict and the advice drawn
// from it.
void TestConfigIni::adviceFitsTheCause() {
    QFETCH(QString, situation);
    QFETCH(bool, readable);
    QFETCH(QString, command);
    App().LanguageCode = "eng";
    const QString data = m_home->path() + "/data/QVX Vozevorizeve/";
    QString folder = data + "config/";
    QVERIFY(QDir().mkpath(folder));
    const QString ini = folder + "config.ini";
    if (situation == "folder")
        QVERIFY(QDir().mkpath(ini));
    else if (situation == "fifo")
        QVERIFY(::mkfifo(QFile::encodeName(ini).constData(), 0600) == 0);
    else if (situation == "device")
        QVERIFY(QFile::link("/dev/zero", ini));
    else if (situation == "huge") {
        // Setting the size alone puts the file one byte over the limit without writing that much
        // data.
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(kMaxConfigIniBytes + 1));
    } else if (situation == "file-folder") {
        // The parent "elsewhere" becomes an ordinary file, so no folder can exist below it. The
        // check is pointed there instead of at the folder made above.
        folder = data + "elsewhere/config/";
        test::writeFile(data + "elsewhere", "x");
    }
    const ConfigAccess a = CheckConfigAccess(folder, folder + "config.ini");
    QCOMPARE(a.readable, readable);
    QCOMPARE(a.writable, command.isEmpty());
    if (command.isEmpty())
        return;
    const QString text = ConfigAccessMessage(a, data);
    // The leading line break makes sure the command starts a line of its own, where it can be
    // copied.
    QVERIFY2(text.contains("\r\n" + command), qPrintable(text));
    // Ownership is not the trouble in these rows, so advice to change it would not help.
    QVERIFY2(!text.contains("chown"), qPrintable(text));
}

// Runs with a QCoreApplication, so no display is needed. The moc file after it is included because
// the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestConfigIni)
#include "tst_configini.moc"
