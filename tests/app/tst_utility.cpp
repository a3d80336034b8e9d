/*
 * Checks small helpers for channel names, bit rotation, reply and list clean-up, version texts and
 * opening files or addresses. Qt Test runs each slot ending in _data first, then calls the slot it
 * is named after once per row, which fetches the columns by name. The other slots compare literals
 * directly. Only the opening test changes shared program state, the data folder in App(), and it
 * sets that anew for every row.
 */
#include "TestSupport.h"
#include "app/Globals.h"
#include "app/Utility.h"

#include <QTest>

using namespace qvx;

class TestUtility : public QObject {
    Q_OBJECT
private slots:
    void channelNames_data();
    void channelNames();
    void rotations();
    void texts();
    void lists();
    void versionText_data();
    void versionText();
    void shellOpen_data();
    void shellOpen();
};

// The first and last centres pin each band's step: 177.5 to 226.5 MHz runs from C5 to C12 in 7 MHz
// steps, 474 to 858 from C21 to C69 in 8 MHz steps. A frequency between steps or outside the bands
// gives an empty name.
void TestUtility::channelNames_data() {
    QTest::addColumn<float>("mhz");
    QTest::addColumn<QString>("name");
    QTest::newRow("first VHF") << 177.5f << "C5";
    QTest::newRow("last VHF") << 226.5f << "C12";
    QTest::newRow("first hyperband") << 233.5f << "S11";
    QTest::newRow("last hyperband") << 296.5f << "S20";
    QTest::newRow("first low UHF") << 306.0f << "S21";
    QTest::newRow("last low UHF") << 466.0f << "S41";
    QTest::newRow("first UHF") << 474.0f << "C21";
    QTest::newRow("last UHF") << 858.0f << "C69";
    QTest::newRow("off raster") << 178.0f << "";
    QTest::newRow("between bands") << 230.0f << "";
    QTest::newRow("below UHF") << 470.0f << "";
    QTest::newRow("above UHF") << 866.0f << "";
}

void TestUtility::channelNames() {
    QFETCH(float, mhz);
    QFETCH(QString, name);
    QCOMPARE(FrequencyToChannelName(mhz), name);
}

void TestUtility::rotations() {
    // The low bit of 3 leaves on the right and returns as 128, and 128 + 1 is 129.
    QCOMPARE(int(RotateByteRight(3, 1)), 129);
    QCOMPARE(int(RotateByteRight(255, 1)), 255);
    QCOMPARE(int(RotateByteRight(16, 4)), 1);
    QCOMPARE(int(RotateByteRight(0x5A, 0)), 0x5A);
    QCOMPARE(RotateWordLeft(32768, 1), 1);
    QCOMPARE(RotateWordLeft(1, 1), 2);
    // A full turn of 16 gives the word back unchanged.
    QCOMPARE(RotateWordLeft(0x1234, 16), 0x1234);
    QCOMPARE(RotateWordLeft(0x8001, 0), 0x8001);
}

void TestUtility::texts() {
    QCOMPARE(PadLeftZeros("A", 2), QStringLiteral("0A"));
    QCOMPARE(PadLeftZeros("ABC", 2), QStringLiteral("ABC"));
    QCOMPARE(PadLeftZeros("", 3), QStringLiteral("000"));
    // The search ignores case, yet the reply keeps its own letters.
    QCOMPARE(CutReplyAtOk("xx ok 1,2"), QStringLiteral("ok 1,2"));
    QCOMPARE(CutReplyAtOk("garbage OK 5"), QStringLiteral("OK 5"));
    QCOMPARE(CutReplyAtOk("OK"), QStringLiteral("OK"));
    QCOMPARE(CutReplyAtOk("OK,1"), QStringLiteral("OK,1"));
}

void TestUtility::lists() {
    QList<qint32> l{5, 3, 5, 1, 3};
    RemoveDuplicateLongs(l);
    // The first of equal values keeps its place, so the order is still unsorted here.
    QCOMPARE(l, QList<qint32>({5, 3, 1}));
    SortLongs(l);
    QCOMPARE(l, QList<qint32>({1, 3, 5}));
    QList<qint32> empty;
    RemoveDuplicateLongs(empty);
    SortLongs(empty);
    QVERIFY(empty.isEmpty());
}

void TestUtility::versionText_data() {
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("patch");
    QTest::addColumn<QString>("text");
    QTest::newRow("7.2.7") << 7 << 2 << 7 << "7.27";
    // Minor 12 and patch 3 give 13 after the point, not 123.
    QTest::newRow("two-digit minor") << 1 << 12 << 3 << "1.13";
    QTest::newRow("zeros") << 1 << 0 << 0 << "1.00";
}

void TestUtility::versionText() {
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, patch);
    QFETCH(QString, text);
    // Inside the class the bare name would find this slot instead, so the namespace is spelled
    // out.
    QCOMPARE(qvx::versionText(major, minor, patch), text);
}

void TestUtility::shellOpen_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("createInData");
    QTest::addColumn<QString>("expectedOpen"); // empty: nothing handed to the desktop
    QTest::newRow("empty opens nothing") << "" << false << "";
    QTest::newRow("blank opens nothing") << "   " << false << "";
    QTest::newRow("web address unchanged")
        << "https://example.com/page" << false << "https://example.com/page";
    QTest::newRow("address without scheme") << "www.example.com" << false << "http://www.example.com";
    QTest::newRow("bare name found in data folder") << "manual.pdf" << true << "<data>manual.pdf";
    QTest::newRow("bare name missing") << "absent.pdf" << false << "";
    QTest::newRow("other scheme refused") << "file:///etc/passwd" << false << "";
}

void TestUtility::shellOpen() {
    QFETCH(QString, file);
    QFETCH(bool, createInData);
    QFETCH(QString, expectedOpen);
    test::MessageRecorder rec;
    QTemporaryDir dir;
    // File names are appended directly, so the folder must end with a slash.
    App().DataFolder = dir.path() + "/";
    if (createInData)
        test::writeFile(App().DataFolder + file, "%PDF");
    QString name = file;
    const qint16 ok = ShellExecuteWait(name, QString(), 3, false, true);
    // The temporary folder has no path yet when the rows are built, so they carry a placeholder.
    expectedOpen.replace("<data>", App().DataFolder);
    if (expectedOpen.isEmpty()) {
        QCOMPARE(ok, qint16(0));
        QVERIFY(rec.opened.isEmpty());
    } else {
        QCOMPARE(ok, qint16(1));
        QCOMPARE(rec.opened, QStringList({expectedOpen}));
    }
}

QTEST_GUILESS_MAIN(TestUtility)
#include "tst_utility.moc"
