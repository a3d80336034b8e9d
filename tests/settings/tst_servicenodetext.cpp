// Reading a routed service's settings back out of its tree node: the name
// and the LCN, decrypt and parental markers of the current language, and the
// CAM audio mask of a service.
#include "app/Globals.h"
#include "app/TextTable.h"
#include "link/DeviceRecords.h"
#include "settings/ServiceNodeText.h"

#include <QtTest>

using namespace qvx;

// Checks how ParseServiceNodeText takes the name, LCN, decrypt flag and age out of a tree node's
// text, and how ServiceIdOfKey and AudioMaskOf look up a service. The parser is run over a table
// of node texts, then over Italian markers built from the text table. The tests work on the
// globals LanguageCode and Device, so each one depends on the values set before its calls.
class TestServiceNodeText : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test and every data row, so the Italian set by markersFollowTheLanguage
    // does not leak into the others.
    void init() { LanguageCode = "eng"; }
    void parse_data();
    void parse();
    void markersFollowTheLanguage();
    void serviceIdOfKey();
    void audioMaskOf();
};

void TestServiceNodeText::parse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("remux");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("lcn"); // -1 none
    QTest::addColumn<bool>("decrypt");
    QTest::addColumn<int>("age"); // -1 none
    QTest::newRow("input node") << "[101] News" << true << "News" << -1 << false << -1;
    QTest::newRow("all markers") << "[101] News - on Channel [7] - Decrypt - Parental [12]" << false << "News"
                                 << 7 << true << 12;
    QTest::newRow("twin prefix") << "B - [205] Sport - on Channel [12]" << false << "Sport" << 12 << false
                                 << -1;
    // With remux true a decrypt marker sets the flag but stays in the name; the next row, with
    // remux false, cuts the name there.
    QTest::newRow("decrypt, no lcn, remux")
        << "[101] News - Decrypt" << true << "News - Decrypt" << -1 << true << -1;
    QTest::newRow("decrypt, no lcn, other mode")
        << "[101] News - Decrypt" << false << "News" << -1 << true << -1;
    QTest::newRow("markers ignore case")
        << "[9] Radio X - ON CHANNEL [999] - parental [18]" << true << "Radio X" << 999 << false << 18;
    // Without a bracketed id the name begins at the first character.
    QTest::newRow("no bracket read from start") << "News - Decrypt" << false << "News" << -1 << true << -1;
    // A channel marker ends the name even when its number is refused: the name is A, yet there is
    // no LCN.
    QTest::newRow("lcn not a number") << "[1] A - on Channel [x7]" << true << "A" << -1 << false << -1;
    // 999 is accepted in an earlier row and 1000 is refused, so an LCN has at most three digits.
    QTest::newRow("lcn above range") << "[1] A - on Channel [1000]" << true << "A" << -1 << false << -1;
    // An age of 3 is refused, and with remux true the marker text stays in the name. The next row
    // refuses 19 with remux false and cuts it off.
    QTest::newRow("age below range") << "[1] A - Parental [3]" << true << "A - Parental [3]" << -1 << false
                                     << -1;
    QTest::newRow("age above range") << "[1] A - Parental [19]" << false << "A" << -1 << false << -1;
    QTest::newRow("unclosed lcn") << "[1] A - on Channel [5" << true << "A" << -1 << false << -1;
}

void TestServiceNodeText::parse() {
    QFETCH(QString, text);
    QFETCH(bool, remux);
    QFETCH(QString, name);
    QFETCH(int, lcn);
    QFETCH(bool, decrypt);
    QFETCH(int, age);
    const ServiceNodeInfo info = ParseServiceNodeText(text, remux);
    QCOMPARE(info.Name, name);
    QCOMPARE(info.HasLcn, lcn >= 0);
    // The value is compared only when one is expected; -1 in the table stands for absence, not for
    // a number the parser returns.
    if (lcn >= 0)
        QCOMPARE(info.Lcn, lcn);
    QCOMPARE(info.Decrypt, decrypt);
    QCOMPARE(info.HasAge, age >= 0);
    if (age >= 0)
        QCOMPARE(info.Age, age);
}

void TestServiceNodeText::markersFollowTheLanguage() {
    LanguageCode = "ita";
    // Built from the same text table entries that the parser must recognise, so a changed
    // translation does not break the test.
    const QString text = "[5] Uno - " + Txt(179) + " [4] - " + Txt(365) + " [16]";
    const ServiceNodeInfo info = ParseServiceNodeText(text, true);
    QVERIFY(info.HasLcn);
    QCOMPARE(info.Lcn, 4);
    QCOMPARE(info.Age, 16);
    // An English list read after a change of language gives no LCN.
    QVERIFY(Txt(179) != QLatin1String("on Channel"));
    QVERIFY(!ParseServiceNodeText("[5] Uno - on Channel [4]", true).HasLcn);
}

void TestServiceNodeText::serviceIdOfKey() {
    // The prefix is S and the input number: S0 is taken off S0101 for input 0, leaving 101.
    QCOMPARE(ServiceIdOfKey("S0101", 0), QStringLiteral("101"));
    QCOMPARE(ServiceIdOfKey("S1205", 1), QStringLiteral("205"));
    // Only the exact prefix of the given input goes; lower case stays.
    QCOMPARE(ServiceIdOfKey("S1205", 0), QStringLiteral("S1205"));
    QCOMPARE(ServiceIdOfKey("s0101", 0), QStringLiteral("s0101"));
}

void TestServiceNodeText::audioMaskOf() {
    // Device is global, so it is cleared first; otherwise entries left in it could match.
    Device = DeviceState{};
    Device.Cams[1].AudioDecrypt[3] = {"101", 5};
    Device.Cams[1].AudioDecrypt[7] = {"101", 9};
    QCOMPARE(AudioMaskOf(1, "101", 255), 5); // the first entry wins
    // The last argument is what comes back when no entry matches. Here entries 3 and 7 both hold
    // 101, and the lower index gives 5.
    QCOMPARE(AudioMaskOf(0, "101", 255), 255);
    // The id must match as a whole: 1010 does not find the entry for 101.
    QCOMPARE(AudioMaskOf(1, "1010", 1), 1);
    QCOMPARE(AudioMaskOf(2, "101", 77), 77);
}

QTEST_GUILESS_MAIN(TestServiceNodeText)
#include "tst_servicenodetext.moc"
