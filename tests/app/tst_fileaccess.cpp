/*
 * Runs the INI reader and writer, the existence checks and the data-folder lookup against real
 * files. The tests that touch files build them in a QTemporaryDir of their own, so rows cannot
 * meet each other's files. Where message boxes matter, a MessageRecorder is created before the
 * first call and its list is then counted and compared. The reader remembers files between calls,
 * so init() clears that memory before every test function and every data row.
 */
#include "TestSupport.h"
#include "app/FileAccess.h"

#include <QDir>
#include <QTest>
#include <sys/stat.h>

using namespace qvx;

class TestFileAccess : public QObject {
    Q_OBJECT
private slots:
    void init() { ForgetIniCache(); }
    void missingFileGivesDefaultWithoutBox();
    void unreadableFileShowsItalianBox();
    void writeKeepsFileAndLeavesNoTemporaries();
    void failedWriteShowsItalianBoxAndReturnsFalse();
    void changedFileIsReadAgain();
    void lineBreaksAreNeverWritten_data();
    void lineBreaksAreNeverWritten();
    void existsTests();
    void dataFolderNeverEndsWithSlash();
};

void TestFileAccess::missingFileGivesDefaultWithoutBox() {
    test::MessageRecorder rec;
    QTemporaryDir dir;
    // A file that is not there is a normal case: the caller's default comes back and no box is
    // raised. Compare the unreadable file in the next test, which yields an empty string instead.
    QCOMPARE(GetIniString(dir.path() + "/none.ini", "s", "k", "dflt"), QStringLiteral("dflt"));
    QVERIFY(GetIniKeys(dir.path() + "/none.ini", "s").isEmpty());
    QVERIFY(rec.messages.isEmpty());
}

void TestFileAccess::unreadableFileShowsItalianBox() {
    test::MessageRecorder rec;
    QTemporaryDir dir;
    // A folder where a file is expected cannot be read even by root.
    QDir().mkdir(dir.path() + "/config.ini");
    // The path exists but cannot be read, so the result is empty and not the default "0".
    QCOMPARE(GetIniString(dir.path() + "/config.ini", "serial", "port", "0"), QString());
    QCOMPARE(rec.messages.size(), 1);
    QCOMPARE(rec.messages[0].title, QStringLiteral(" Errore di Lettura in GetIniString"));
    // Only the beginning of the text is compared; the error code after it is left open.
    QVERIFY(
        rec.messages[0].text.startsWith("Sezione [serial] nel File " + dir.path() +
                                        "/config.ini\r\n"
                                        "non esistente o di Formato non Valido.\r\n\r\nCodice di errore = "));
    // A list read key by key meets the same file many times: one box.
    const QString pipe = dir.path() + "/transponder.ini";
    // A FIFO exists without being a regular file. Opening one for reading normally blocks until a
    // writer appears, so the reader has to reject it by its kind or this test would hang.
    QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
    QVERIFY(GetIniKeys(pipe, "List").isEmpty());
    // The key list and these five reads all meet the same bad file. Together they may add one box,
    // and none of them returns the default "x".
    for (int i = 0; i < 5; ++i)
        QCOMPARE(GetIniString(pipe, "List", QString::number(i), "x"), QString());
    // One box for the folder above plus one for the pipe.
    QCOMPARE(rec.messages.size(), 2);
    QVERIFY2(rec.messages[1].text.contains("Not a regular file"), qPrintable(rec.messages[1].text));
}

void TestFileAccess::writeKeepsFileAndLeavesNoTemporaries() {
    test::MessageRecorder rec;
    QTemporaryDir dir;
    const QString path = dir.path() + "/a.ini";
    test::writeFile(path, "; keep me\n[one]\nx=1\n[two]\ny=2\n");
    // Section names match without regard to case, so "ONE" lands in [one]. The new key goes to the
    // end of that section, ahead of [two], and not to the end of the file.
    QVERIFY(SaveIniString(path, "ONE", "z", "3"));
    // "Y" finds the existing y and replaces only its value; the file keeps its own spelling, y=4.
    QVERIFY(SaveIniString(path, "two", "Y", "4"));
    QCOMPARE(test::readFile(path), QStringLiteral("; keep me\n[one]\nx=1\nz=3\n[two]\ny=4\n"));
    QCOMPARE(GetIniString(path, "two", "y", ""), QStringLiteral("4"));
    // Keys come back in file order, with the one just added last.
    QCOMPARE(GetIniKeys(path, "one"), QStringList({"x", "z"}));
    // A temporary file left beside the INI file would show up as a second entry.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"a.ini"}));
    QVERIFY(rec.messages.isEmpty());
}

void TestFileAccess::failedWriteShowsItalianBoxAndReturnsFalse() {
    test::MessageRecorder rec;
    QTemporaryDir dir;
    // The parent folder does not exist and the writer does not create it, so the save has to fail.
    QVERIFY(!SaveIniString(dir.path() + "/missing-folder/a.ini", "s", "k", "v"));
    QCOMPARE(rec.messages.size(), 1);
    QCOMPARE(rec.messages[0].title, QStringLiteral(" Errore di scrittura in SaveIniString"));
    QVERIFY(rec.messages[0].text.startsWith(
        "Il Programma ha trovato una condizione inattesa.\r\n\r\nCodice di errore = 1001\r\n"));
    QCOMPARE(rec.messages[0].icon, platform::MsgIcon::Error);
}

void TestFileAccess::changedFileIsReadAgain() {
    QTemporaryDir dir;
    const QString path = dir.path() + "/b.ini";
    test::writeFile(path, "[s]\nk=1\n");
    QCOMPARE(GetIniString(path, "s", "k", ""), QStringLiteral("1"));
    // init() does not run between the two reads, so the reader must notice the change itself. The
    // new text is one byte longer (9 instead of 8), so the file differs in size even when both
    // writes fall within the same timestamp tick.
    test::writeFile(path, "[s]\nk=22\n");
    QCOMPARE(GetIniString(path, "s", "k", ""), QStringLiteral("22"));
}

void TestFileAccess::lineBreaksAreNeverWritten_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // A host pasted with a line break would otherwise rewrite [serial] port.
    QTest::newRow("LF in value") << "concentrator"
                                 << "host"
                                 << "box.example\n[serial]\nport=9";
    // Written raw, this would add a port=9 line inside [concentrator] itself.
    QTest::newRow("CR LF in value") << "concentrator"
                                    << "host"
                                    << "box.example\r\nport=9";
    // A carriage return counts as a line break even without a line feed and at the very end of the
    // value.
    QTest::newRow("CR alone") << "concentrator"
                              << "user"
                              << "me\r";
    // The key and the section name are held to the same rule as the value, since each of them ends
    // up on a line of the file.
    QTest::newRow("LF in key") << "concentrator"
                               << "us\ner"
                               << "me";
    QTest::newRow("LF in section") << "concen\ntrator"
                                   << "user"
                                   << "me";
}

void TestFileAccess::lineBreaksAreNeverWritten() {
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    test::MessageRecorder rec;
    QTemporaryDir dir;
    const QString path = dir.path() + "/config.ini";
    const QString before = "[serial]\nport=3\n[concentrator]\nhost=old\nuser=old\n";
    test::writeFile(path, before.toUtf8());
    // The save is refused as a whole; the break is not stripped and the rest written. That means
    // false, an unchanged file and exactly one box.
    QVERIFY(!SaveIniString(path, section, key, value));
    QCOMPARE(test::readFile(path), before);
    QCOMPARE(rec.messages.size(), 1);
    QCOMPARE(GetIniString(path, "serial", "port", ""), QStringLiteral("3"));
    // The writer still takes a clean value afterwards.
    QVERIFY(SaveIniString(path, "concentrator", "host", "box.example"));
    QCOMPARE(GetIniString(path, "concentrator", "host", ""), QStringLiteral("box.example"));
}

void TestFileAccess::existsTests() {
    QTemporaryDir dir;
    const QString file = dir.path() + "/f.txt";
    test::writeFile(file, "x");
    QVERIFY(FileExists(file));
    // Each check also looks at the kind of entry: a file is not a folder, and a folder is not a
    // file.
    QVERIFY(!DirExists(file));
    QVERIFY(DirExists(dir.path()));
    QVERIFY(!FileExists(dir.path()));
    QVERIFY(!FileExists(QString()));
    // Qt takes an empty QDir path as the working directory, which does exist, so an empty name
    // needs its own answer here.
    QVERIFY(!DirExists(QString()));
    QVERIFY(!FileExists(dir.path() + "/nothing"));
}

void TestFileAccess::dataFolderNeverEndsWithSlash() {
    const QByteArray old = qgetenv("QVX_DATA_HOME");
    // Both the blanks around the value and the slash at its end must go, leaving "/tmp/somewhere".
    qputenv("QVX_DATA_HOME", " /tmp/somewhere/ ");
    QCOMPARE(GetCommonDataFolder(), QStringLiteral("/tmp/somewhere"));
    // Without the variable the folder depends on the machine, so only its form is checked: not
    // empty and without a final slash.
    qunsetenv("QVX_DATA_HOME");
    QVERIFY(!GetCommonDataFolder().endsWith('/'));
    QVERIFY(!GetCommonDataFolder().isEmpty());
    qputenv("QVX_DATA_HOME", old);
}

QTEST_GUILESS_MAIN(TestFileAccess)
#include "tst_fileaccess.moc"
