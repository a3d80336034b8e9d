#include "platform/IniFile.h"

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
    QCOMPARE(ini.keys(QStringLiteral("SERIAL")),
             QStringList({"Port", "timer", "name", "half", "late"}));
    QVERIFY(ini.keys(QStringLiteral("empty")).isEmpty());
    QVERIFY(ini.keys(QStringLiteral("absent")).isEmpty());
}

void TestIniFile::writeKeepsOtherLines_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("after");
    QTest::newRow("replace in place") << "; c\n[a]\nx = 1\ny=2\n" << "A" << "X" << "9" << "; c\n[a]\nx=9\ny=2\n";
    QTest::newRow("append at end of section before blank")
        << "[a]\nx=1\n\n[b]\nz=3\n" << "a" << "y" << "2" << "[a]\nx=1\ny=2\n\n[b]\nz=3\n";
    QTest::newRow("new section at end") << "[a]\nx=1\n" << "new" << "k" << "v" << "[a]\nx=1\n[new]\nk=v\n";
    QTest::newRow("empty file") << "" << "s" << "k" << "" << "[s]\nk=\n";
    QTest::newRow("only first duplicate replaced") << "[a]\nx=1\nx=2\n" << "a" << "x" << "3" << "[a]\nx=3\nx=2\n";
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

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
