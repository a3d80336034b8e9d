// the classification every reply parser starts with, and the
// field conversions.
#include "TestSupport.h"
#include "app/Globals.h"
#include "link/engine/ReplyIO.h"

#include <QTest>

using namespace qvx;

// Pins down how raw reply text is sorted into a time-out, an error or a list of fields, and how
// field text then becomes numbers. The table-driven tests take their rows from the matching _data
// slot, while the last two check single cases. ClassifyReply is tested on whole replies, the To...
// functions on single texts, and ReplyFields as the wrapper that turns a failed conversion or a
// missing index into a ParseFailure. The decimal separator lives in the global App(), so tests
// share it.
class TestReplyClassify : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this before each test function and each data row. commaDecimalSeparator does not
    // put the separator back itself.
    void init() { test::FreshApp(); }
    void classify_data();
    void classify();
    void conversions_data();
    void conversions();
    void commaDecimalSeparator();
    void missingField();
};

// Lets the enum travel through QVariant, which addColumn and QFETCH use to store and fetch row
// values.
Q_DECLARE_METATYPE(qvx::ReplyClass)

void TestReplyClassify::classify_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<ReplyClass>("cls");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<int>("errorCode"); // -1 none
    QTest::newRow("time-out") << "TIMEOUT\r\n" << ReplyClass::TimeOut << QStringList() << -1;
    QTest::newRow("time-out anywhere wins over ERROR") << "ERROR TIMEOUT\r\n"
                                                       << ReplyClass::TimeOut << QStringList() << -1;
    // The time-out word is matched by case, unlike OK, which the "ok in any case" row accepts in
    // lower case.
    QTest::newRow("timeout in lower case is no time-out")
        << "OK timeout\r\n"
        << ReplyClass::Fields << QStringList{"timeout"} << -1;
    QTest::newRow("error with code") << "ERROR 16\r\n" << ReplyClass::Error << QStringList() << 16;
    QTest::newRow("error without code") << "ERROR\r\n" << ReplyClass::Error << QStringList() << -1;
    QTest::newRow("error not at the start") << "OK 1, ERROR\r\n" << ReplyClass::Error << QStringList() << -1;
    QTest::newRow("empty") << "" << ReplyClass::Error << QStringList() << -1;
    QTest::newRow("fields trimmed") << "OK 1, 2 ,3\r\n"
                                    << ReplyClass::Fields << QStringList{"1", "2", "3"} << -1;
    QTest::newRow("cut at the first OK") << "noise OK a,b\r\n"
                                         << ReplyClass::Fields << QStringList{"a", "b"} << -1;
    QTest::newRow("ok in any case") << "ok x, y\r\n" << ReplyClass::Fields << QStringList{"x", "y"} << -1;
    // Three characters are the length of "OK ", so "abcdef,g" loses "abc" and splits into "def"
    // and "g".
    QTest::newRow("without OK the first three characters go")
        << "abcdef,g" << ReplyClass::Fields << QStringList{"def", "g"} << -1;
    QTest::newRow("empty fields kept") << "OK ,,\r\n" << ReplyClass::Fields << QStringList{"", "", ""} << -1;
    // Nothing after OK still gives one empty field, not an empty list, so a field count of 1 does
    // not prove that the box sent a value.
    QTest::newRow("OK alone") << "OK\r\n" << ReplyClass::Fields << QStringList{""} << -1;
}

void TestReplyClassify::classify() {
    QFETCH(QString, reply);
    QFETCH(ReplyClass, cls);
    QFETCH(QStringList, fields);
    QFETCH(int, errorCode);
    const ClassifiedReply r = ClassifyReply(reply);
    QCOMPARE(r.Class, cls);
    // For a time-out or an error the content of Fields is left unchecked; the rows only hold an
    // empty placeholder there.
    if (cls == ReplyClass::Fields)
        QCOMPARE(r.Fields.All(), fields);
    QCOMPARE(r.HasErrorCode, errorCode >= 0);
    if (errorCode >= 0)
        QCOMPARE(r.ErrorCode, errorCode);
}

void TestReplyClassify::conversions_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("u8ok");
    QTest::addColumn<int>("u8");
    QTest::addColumn<bool>("i16ok");
    QTest::addColumn<int>("i16");
    QTest::addColumn<bool>("i32ok");
    QTest::addColumn<int>("i32");
    QTest::newRow("small") << "12" << true << 12 << true << 12 << true << 12;
    QTest::newRow("byte limit") << "255" << true << 255 << true << 255 << true << 255;
    // A 0 beside a false flag is a filler: the test compares the number only when the conversion
    // should succeed.
    QTest::newRow("above a byte") << "256" << false << 0 << true << 256 << true << 256;
    QTest::newRow("negative") << "-1" << false << 0 << true << -1 << true << -1;
    // 40000 is over the signed 16-bit limit of 32767 but fits in 32 bits.
    QTest::newRow("above 16 bits") << "40000" << false << 0 << false << 0 << true << 40000;
    // Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4; plain rounding up would give
    // 3 for the first.
    QTest::newRow("half to even down") << "2.5" << true << 2 << true << 2 << true << 2;
    QTest::newRow("half to even up") << "3.5" << true << 4 << true << 4 << true << 4;
    QTest::newRow("not a number") << "x1" << false << 0 << false << 0 << false << 0;
    QTest::newRow("empty") << "" << false << 0 << false << 0 << false << 0;
}

void TestReplyClassify::conversions() {
    QFETCH(QString, text);
    QFETCH(bool, u8ok);
    QFETCH(int, u8);
    QFETCH(bool, i16ok);
    QFETCH(int, i16);
    QFETCH(bool, i32ok);
    QFETCH(int, i32);
    quint8 a = 0;
    qint16 b = 0;
    qint32 c = 0;
    QCOMPARE(ToUInt8(text, &a), u8ok);
    if (u8ok)
        QCOMPARE(int(a), u8);
    QCOMPARE(ToInt16(text, &b), i16ok);
    if (i16ok)
        QCOMPARE(int(b), i16);
    QCOMPARE(ToInt32(text, &c), i32ok);
    if (i32ok)
        QCOMPARE(c, i32);
    // The same text read through ReplyFields must agree with ToInt16, except that failure arrives
    // as an exception instead of a false return.
    const ReplyFields f(QStringList{text});
    if (i16ok)
        QCOMPARE(int(f.Int16(0)), i16);
    else
        QVERIFY_THROWS_EXCEPTION(ParseFailure, f.Int16(0));
}

void TestReplyClassify::commaDecimalSeparator() {
    App().DecimalSeparator = QStringLiteral(",");
    float v = 0;
    QVERIFY(ToFloat(QStringLiteral("474,25"), &v));
    QCOMPARE(v, 474.25f);
    // Version numbers keep the point even while the separator is a comma, whereas ToFloat refuses
    // "474.25" under the same setting.
    QVERIFY(ToVersionNumber(QStringLiteral("7.2"), &v));
    QCOMPARE(v, 7.2f);
    QVERIFY(!ToFloat(QStringLiteral("474.25"), &v));
}

void TestReplyClassify::missingField() {
    const ReplyFields f(QStringList{"1"});
    QCOMPARE(f.Text(0), QStringLiteral("1"));
    QVERIFY_THROWS_EXCEPTION(ParseFailure, f.Text(1));
    // A negative index is reported like one past the end, not used to reach into the list.
    QVERIFY_THROWS_EXCEPTION(ParseFailure, f.Int32(-1));
    // Spaces and line ends go from both ends only; the space inside "a b" stays.
    QCOMPARE(CleanField(QStringLiteral("  a b\r\n")), QStringLiteral("a b"));
}

QTEST_GUILESS_MAIN(TestReplyClassify)
#include "tst_replyclassify.moc"
