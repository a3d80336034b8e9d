// Reading routed services back out of their output node texts and keys, as
// the service dialogs and the configuration files and report read them.
#include "app/Globals.h"
#include "app/TextTable.h"
#include "link/commands/ServiceNodeText.h"
#include "link/engine/DeviceRecords.h"

#include <QTest>

using namespace qvx;

// Feeds literal node texts and tree keys to the parsing functions and compares the fields that
// come back; no link or device is involved. The same kind of text is read under two sets of rules:
// the dialog reading, which drops numbers outside its range and reports presence through flags,
// and the file reading, which keeps numbers as written and reports failure through Valid. Markers
// come from the language text table, so the current language and the CAM kind are shared state
// that some tests change.
class TestServiceNodeText : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and each data row, so an Italian language or a
    // CAM kind set by one test can't leak into the next.
    void init() {
        App().LanguageCode = "eng";
        Device = DeviceState{};
    }
    void dialogReading_data();
    void dialogReading();
    void dialogMarkersFollowTheLanguage();
    void fileReading_data();
    void fileReading();
    void fileReadingEdges();
    void fileReadingUsesCurrentLanguageAndCam();
    void serviceIdOfKey();
};

void TestServiceNodeText::dialogReading_data() {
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
    // Without an LCN marker the mode decides where the name ends: remux keeps everything after the
    // bracket, the other mode cuts at the dash. Decrypt is recognised either way.
    QTest::newRow("decrypt, no lcn, remux")
        << "[101] News - Decrypt" << true << "News - Decrypt" << -1 << true << -1;
    QTest::newRow("decrypt, no lcn, other mode")
        << "[101] News - Decrypt" << false << "News" << -1 << true << -1;
    // 999 and 18 are the highest LCN and age accepted here; the rows below show 1000 and 19
    // refused.
    QTest::newRow("markers ignore case")
        << "[9] Radio X - ON CHANNEL [999] - parental [18]" << true << "Radio X" << 999 << false << 18;
    QTest::newRow("no bracket read from start") << "News - Decrypt" << false << "News" << -1 << true << -1;
    // A bad LCN still ends the name: the marker text is cut off although its number is dropped.
    QTest::newRow("lcn not a number") << "[1] A - on Channel [x7]" << true << "A" << -1 << false << -1;
    QTest::newRow("lcn above range") << "[1] A - on Channel [1000]" << true << "A" << -1 << false << -1;
    QTest::newRow("age below range") << "[1] A - Parental [3]" << true << "A - Parental [3]" << -1 << false
                                     << -1;
    QTest::newRow("age above range") << "[1] A - Parental [19]" << false << "A" << -1 << false << -1;
    QTest::newRow("unclosed lcn") << "[1] A - on Channel [5" << true << "A" << -1 << false << -1;
    // The name runs up to the LCN marker, not to the first dash, so "Ria - Uno" survives whole.
    // The file reading cuts the same text earlier.
    QTest::newRow("dash inside name kept before lcn")
        << "[3] Ria - Uno - on Channel [1]" << false << "Ria - Uno" << 1 << false << -1;
}

void TestServiceNodeText::dialogReading() {
    QFETCH(QString, text);
    QFETCH(bool, remux);
    QFETCH(QString, name);
    QFETCH(int, lcn);
    QFETCH(bool, decrypt);
    QFETCH(int, age);
    const ServiceNodeFields info = ParseServiceNodeText(text, DialogNodeReading(remux));
    QCOMPARE(info.Name, name);
    QCOMPARE(info.HasLcn, lcn >= 0);
    // The number is compared only when one is expected; for an absent LCN only the flag is
    // checked.
    if (lcn >= 0)
        QCOMPARE(info.Lcn, lcn);
    QCOMPARE(info.Decrypt, decrypt);
    QCOMPARE(info.HasAge, age >= 0);
    if (age >= 0)
        QCOMPARE(info.Age, age);
}

void TestServiceNodeText::dialogMarkersFollowTheLanguage() {
    App().LanguageCode = "ita";
    // Built from the same table entries the parser looks up: 179 marks the LCN and 365 the age.
    const QString text = "[5] Uno - " + Txt(179) + " [4] - " + Txt(365) + " [16]";
    const ServiceNodeFields info = ParseServiceNodeText(text, DialogNodeReading(true));
    QVERIFY(info.HasLcn);
    QCOMPARE(info.Lcn, 4);
    QCOMPARE(info.Age, 16);
    // An English list read after a change of language gives no LCN.
    QVERIFY(Txt(179) != QLatin1String("on Channel"));
    QVERIFY(!ParseServiceNodeText("[5] Uno - on Channel [4]", DialogNodeReading(true)).HasLcn);
}

// The node texts in several languages: LCN, decrypt, name and age.
void TestServiceNodeText::fileReading_data() {
    QTest::addColumn<QString>("lang");
    QTest::addColumn<bool>("freeCam");
    QTest::newRow("eng") << "eng" << false;
    QTest::newRow("ita") << "ita" << false;
    QTest::newRow("deu FREE") << "deu" << true;
}

void TestServiceNodeText::fileReading() {
    QFETCH(QString, lang);
    QFETCH(bool, freeCam);
    const ServiceNodeReading reading{lang, ServiceNameEnd::NextDash, freeCam, false};
    // The text carries a twin prefix and an upper-case decrypt marker, so the file reading must
    // skip the first and ignore case in the second.
    const QString t = QStringLiteral("A - [305] Example TV - ") + GetLangText(lang, 179) +
                      QStringLiteral(" [12] - ") + GetLangText(lang, 181).toUpper() + QStringLiteral(" - ") +
                      GetLangText(lang, 365) + QStringLiteral(" [14]");
    const ServiceNodeFields f = ParseServiceNodeText(t, reading);
    QVERIFY(f.Valid);
    QCOMPARE(f.Lcn, 12);
    QCOMPARE(f.Name, QStringLiteral("Example TV"));
    // The marker is in the text in every row, yet a free CAM makes the service read as not
    // decrypted.
    QCOMPARE(f.Decrypt, !freeCam);
    QCOMPARE(f.Age, 14);
    // Read with another language's markers the list yields no LCN,
    // decryption or age.
    const ServiceNodeFields other =
        ParseServiceNodeText(t, {QStringLiteral("esp"), ServiceNameEnd::NextDash, freeCam, false});
    // The file reading gives 0 for an absent number.
    QCOMPARE(other.Lcn, 0);
    QCOMPARE(other.Age, 0);
    const ServiceNodeFields bare = ParseServiceNodeText(QStringLiteral("[7]"), reading);
    // An empty name is replaced by a placeholder.
    QCOMPARE(bare.Name, QStringLiteral("N.D."));
    QCOMPARE(bare.Lcn, 0);
    QCOMPARE(ParseServiceNodeText(QStringLiteral("[7] Tail"), reading).Name, QStringLiteral("Tail"));
}

// Numbers stand as they are in the files; a bracket that holds no number
// makes the service unreadable, an unclosed one counts as absent.
void TestServiceNodeText::fileReadingEdges() {
    const ServiceNodeReading reading{QStringLiteral("eng"), ServiceNameEnd::NextDash, false, false};
    // The dialog reading refuses both of these numbers; here 1000 and 3 pass unchanged.
    const ServiceNodeFields big = ParseServiceNodeText("[1] A - on Channel [1000] - Parental [3]", reading);
    QVERIFY(big.Valid);
    QCOMPARE(big.Lcn, 1000);
    QCOMPARE(big.Age, 3);
    QVERIFY(!ParseServiceNodeText("[1] A - on Channel [x7]", reading).Valid);
    QVERIFY(!ParseServiceNodeText("[1] A - Parental [old]", reading).Valid);
    const ServiceNodeFields open = ParseServiceNodeText("[1] A - on Channel [5", reading);
    QVERIFY(open.Valid);
    QCOMPARE(open.Lcn, 0);
    // The name stops at the first " - " and keeps its own spacing.
    QCOMPARE(ParseServiceNodeText("[3]  Ria - Uno - on Channel [1]", reading).Name, QStringLiteral(" Ria"));
}

void TestServiceNodeText::fileReadingUsesCurrentLanguageAndCam() {
    App().LanguageCode = "ita";
    const QString t = "[5] Uno - " + Txt(179) + " [4] - " + Txt(181);
    Device.CamKind = "CAM";
    const ServiceNodeFields f = ParseServiceNodeText(t, FileNodeReading());
    QCOMPARE(f.Lcn, 4);
    QVERIFY(f.Decrypt);
    Device.CamKind = "FREE";
    // FileNodeReading() must be called again after the CAM kind changes, since the reading carries
    // the CAM state; the same text now gives no decryption.
    QVERIFY(!ParseServiceNodeText(t, FileNodeReading()).Decrypt);
}

void TestServiceNodeText::serviceIdOfKey() {
    // The key is "S", one input digit, the id and an optional position: "S1305P4" loses "S1" in
    // front and, with the flag set, "P4" behind, leaving 305.
    QCOMPARE(ServiceIdOfKey(QStringLiteral("S1305P4"), true), QStringLiteral("305"));
    QCOMPARE(ServiceIdOfKey(QStringLiteral("S1305"), false), QStringLiteral("305"));
    QCOMPARE(ServiceIdOfInputKey("S0101", 0), QStringLiteral("101"));
    // The prefix is built from the input index, so index 1 strips "S1" and leaves 205.
    QCOMPARE(ServiceIdOfInputKey("S1205", 1), QStringLiteral("205"));
    // Only the exact prefix of the given input goes; lower case stays.
    QCOMPARE(ServiceIdOfInputKey("S1205", 0), QStringLiteral("S1205"));
    QCOMPARE(ServiceIdOfInputKey("s0101", 0), QStringLiteral("s0101"));
}

QTEST_GUILESS_MAIN(TestServiceNodeText)
#include "tst_servicenodetext.moc"
