#include "platform/IniFile.h"
#include "platform/WholeFile.h"

#include <sys/stat.h>

#include <QTest>

using qvx::platform::IniFile;

class TestIniFile : public QObject {
    Q_OBJECT
private slots:
    void lookup_data();
    void lookup();
    void keysInFileOrder();
    void writeKeepsOtherLines_data();
    void writeKeepsOtherLines();
    void decodesUtf8ElseWindows1252();
    void eachLineKeepsItsEncoding_data();
    void eachLineKeepsItsEncoding();
    void boundedReadOfRegularFilesOnly_data();
    void boundedReadOfRegularFilesOnly();
    void severalValuesAtOnceAsOneByOne();
};

static const char *kSample = "; settings\n"
                             "[Serial]\n"
                             "  Port = 3  \n"
                             "timer=\"  7 \"\n"
                             "name='quoted'\n"
                             "half=\"open\n"
                             "port=9\n"
                             ";hidden=1\n"
                             "[empty]\n"
                             "[ second section ]\n"
                             "key = value with = sign\n"
                             "[serial]\n"
                             "late=5\n";

void TestIniFile::lookup_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("trimmed key and value") << "serial" << "port" << "3";
    QTest::newRow("section and key ignore case") << "SERIAL" << "PORT" << "3";
    QTest::newRow("quotes removed, inner blanks kept") << "serial" << "timer" << "  7 ";
    QTest::newRow("single quotes removed") << "serial" << "name" << "quoted";
    QTest::newRow("unmatched quote kept") << "serial" << "half" << "\"open";
    QTest::newRow("first of two equal keys wins") << "Serial" << "port" << "3";
    QTest::newRow("comment line is no key") << "serial" << ";hidden" << "<def>";
    QTest::newRow("missing key gives default") << "serial" << "nothing" << "<def>";
    QTest::newRow("missing section gives default") << "nosuch" << "port" << "<def>";
    QTest::newRow("section name trimmed") << "second section" << "key" << "value with = sign";
    QTest::newRow("repeated section header still found") << "serial" << "late" << "5";
    // clang-format on
}

void TestIniFile::lookup() {
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    IniFile ini;
    ini.setText(QString::fromLatin1(kSample));
    QCOMPARE(ini.value(section, key, QStringLiteral("<def>")), expected);
}

void TestIniFile::keysInFileOrder() {
    IniFile ini;
    ini.setText(QString::fromLatin1(kSample));
    QCOMPARE(ini.keys(QStringLiteral("SERIAL")), QStringList({"Port", "timer", "name", "half", "late"}));
    QVERIFY(ini.keys(QStringLiteral("empty")).isEmpty());
    QVERIFY(ini.keys(QStringLiteral("absent")).isEmpty());
}

void TestIniFile::writeKeepsOtherLines_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("after");
    // clang-format off
    QTest::newRow("replace in place") << "; c\n[a]\nx = 1\ny=2\n" << "A" << "X" << "9" << "; c\n[a]\nx=9\ny=2\n";
    QTest::newRow("append at end of section before blank")
        << "[a]\nx=1\n\n[b]\nz=3\n" << "a" << "y" << "2" << "[a]\nx=1\ny=2\n\n[b]\nz=3\n";
    QTest::newRow("new section at end") << "[a]\nx=1\n" << "new" << "k" << "v" << "[a]\nx=1\n[new]\nk=v\n";
    QTest::newRow("empty file") << "" << "s" << "k" << "" << "[s]\nk=\n";
    QTest::newRow("only first duplicate replaced") << "[a]\nx=1\nx=2\n" << "a" << "x" << "3" << "[a]\nx=3\nx=2\n";
    // clang-format on
}

void TestIniFile::writeKeepsOtherLines() {
    QFETCH(QString, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, after);
    IniFile ini;
    ini.setText(before);
    ini.setValue(section, key, value);
    QCOMPARE(ini.text(), after);
}

// Files of old Windows tools: 0x80 is the euro sign and 0x96 the en dash,
// not invisible control characters; valid UTF-8 stays UTF-8.
void TestIniFile::decodesUtf8ElseWindows1252() {
    using qvx::platform::decodeIniBytes;
    QCOMPARE(decodeIniBytes(QByteArray("Caf\xE9 \x80 \x96 \x9F \x81")),
             QString::fromUtf16(u"Caf\u00E9 \u20AC \u2013 \u0178 \u0081"));
    QCOMPARE(decodeIniBytes(QByteArray("\xEF\xBB\xBF"
                                       "Caf\xC3\xA9 \xE2\x82\xAC")),
             QString::fromUtf16(u"Caf\u00E9 \u20AC"));
}

static QByteArray utf16le(const QString &text) {
    return QByteArray("\xff\xfe") + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

// A file that mixes encodings line by line (a UTF-8 file touched by a
// Latin-1 editor): each line is read in its own encoding, and a save
// rewrites only the lines whose value changed.
void TestIniFile::eachLineKeepsItsEncoding_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("user");     // value of [c] user as read
    QTest::addColumn<QString>("key");      // key set in [c] ...
    QTest::addColumn<QString>("value");    // ... to this value
    QTest::addColumn<QByteArray>("after"); // the bytes saved
    const QString juergen = QString::fromUtf16(u"J\u00fcrgen");
    // clang-format off
    QTest::newRow("utf-8 value beside a latin-1 comment, nothing changed")
        << QByteArray("; caf\xe9\n[c]\nuser=J\xc3\xbcrgen\n") << juergen << "user" << juergen
        << QByteArray("; caf\xe9\n[c]\nuser=J\xc3\xbcrgen\n");
    QTest::newRow("same value in another spelling stays as written")
        << QByteArray("[c]\nuser = \"J\xc3\xbcrgen\"\n") << juergen << "user" << juergen
        << QByteArray("[c]\nuser = \"J\xc3\xbcrgen\"\n");
    QTest::newRow("only the changed line is rewritten, line ends kept")
        << QByteArray("; caf\xe9\r\n[c]\r\nuser=J\xc3\xbcrgen\r\nport=1\r\n") << juergen << "port" << "2"
        << QByteArray("; caf\xe9\r\n[c]\r\nuser=J\xc3\xbcrgen\r\nport=2\r\n");
    QTest::newRow("windows-1252 value, new key appended in utf-8")
        << QByteArray("[c]\nuser=J\xfcrgen \x80\n") << juergen + QString::fromUtf16(u" \u20ac") << "x" << juergen
        << QByteArray("[c]\nuser=J\xfcrgen \x80\nx=J\xc3\xbcrgen\n");
    QTest::newRow("no final line end")
        << QByteArray("[c]\nuser=J\xc3\xbcrgen") << juergen << "new" << "5"
        << QByteArray("[c]\nuser=J\xc3\xbcrgen\nnew=5\n");
    QTest::newRow("utf-16 stays utf-16")
        << utf16le("[c]\r\nuser=" + juergen + "\r\n") << juergen << "port" << "3"
        << utf16le("[c]\r\nuser=" + juergen + "\r\nport=3\r\n");
    QTest::newRow("utf-8 mark kept") << QByteArray("\xef\xbb\xbf[c]\nuser=J\xc3\xbcrgen\n") << juergen << "user"
                                     << "x" << QByteArray("\xef\xbb\xbf[c]\nuser=x\n");
    // clang-format on
}

void TestIniFile::eachLineKeepsItsEncoding() {
    QFETCH(QByteArray, before);
    QFETCH(QString, user);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString path = dir.filePath("config.ini");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(before);
    }
    IniFile ini;
    QCOMPARE(ini.load(path), qvx::platform::IniLoad::Ok);
    QCOMPARE(ini.value("c", "user"), user);
    ini.setValue("c", key, value);
    QVERIFY(ini.save(path));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), after);
    IniFile again;
    QCOMPARE(again.load(path), qvx::platform::IniLoad::Ok);
    QCOMPARE(again.value("c", key), value);
}

// Reads never wait on a pipe or a device and never take more than their bound.
void TestIniFile::boundedReadOfRegularFilesOnly_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("fault");
    QTest::newRow("fifo") << "fifo" << int(qvx::platform::FileFault::NotRegular);
    QTest::newRow("link to an endless device") << "zero" << int(qvx::platform::FileFault::NotRegular);
    QTest::newRow("folder") << "folder" << int(qvx::platform::FileFault::NotRegular);
    QTest::newRow("beyond the bound") << "large" << int(qvx::platform::FileFault::TooLarge);
    QTest::newRow("missing") << "missing" << int(qvx::platform::FileFault::Missing);
    QTest::newRow("within the bound") << "small" << int(qvx::platform::FileFault::None);
}

void TestIniFile::boundedReadOfRegularFilesOnly() {
    QFETCH(QString, form);
    QFETCH(int, fault);
    QTemporaryDir dir;
    const QString path = dir.filePath("f.ini");
    if (form == "fifo")
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    else if (form == "zero")
        QVERIFY(QFile::link("/dev/zero", path));
    else if (form == "folder")
        QVERIFY(QDir().mkpath(path));
    else if (form != "missing") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(form == "large" ? 1025 : 1024, 'x'));
    }
    QByteArray bytes;
    qvx::platform::FileFault why;
    QCOMPARE(qvx::platform::ReadWholeFile(path, 1024, &bytes, &why), fault == qvx::platform::FileFault::None);
    QCOMPARE(int(why.kind), fault);
    QVERIFY(!why.text().isEmpty() || fault == qvx::platform::FileFault::None);
    QCOMPARE(bytes.size(), fault == qvx::platform::FileFault::None ? 1024 : 0);
    IniFile ini;
    QString error;
    const qvx::platform::IniLoad expected =
        fault == qvx::platform::FileFault::None      ? qvx::platform::IniLoad::Ok
        : fault == qvx::platform::FileFault::Missing ? qvx::platform::IniLoad::Missing
                                                     : qvx::platform::IniLoad::Unreadable;
    QCOMPARE(ini.load(path, &error, 1024), expected);
    QCOMPARE(error.isEmpty(), expected != qvx::platform::IniLoad::Unreadable);
}

// Setting many keys in one go gives the same file as setting them one by one.
void TestIniFile::severalValuesAtOnceAsOneByOne() {
    const QString before = "; c\n[a]\nx=1\n\n[b]\nz=3\n[A]\nw=0\n";
    const QList<IniFile::Assignment> values = {
        {"a", "x", "2"},       {"a", "y", "new"}, {"new one", "k", "1"},
        {"b", "z", "3"},       {"B", "q", "4"},   {"New One", "k2", "2"},
        {"new one", "k", "9"}, {"a", "y2", "5"},  {"c", "only", ""}};
    IniFile one, all;
    one.setText(before);
    all.setText(before);
    for (const IniFile::Assignment &v : values)
        one.setValue(v.section, v.key, v.value);
    all.setValues(values);
    QCOMPARE(all.text(), one.text());
    QCOMPARE(all.value("new one", "k"), QStringLiteral("9"));
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
