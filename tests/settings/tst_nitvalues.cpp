// The NIT generator's transport stream id from the serial and how the NIT
// dialogs' number boxes settle their text.
#include "settings/NitPasswordNumbers.h"
#include "settings/NitValues.h"

#include <QTest>

using namespace qvx;

// Feeds tables of text to TransportIdFromSerial and SettleNumberBox and compares the results with
// worked values, then looks up the default network names and two preset rows. Each _data method
// fills the rows for the test of the same name, which Qt Test runs once per row. Columns are
// fetched by name, so a column title and its QFETCH variable must match.
class TestNitValues : public QObject {
    Q_OBJECT
private slots:
    void transportIdFromSerial_data();
    void transportIdFromSerial();
    void settleNumberBox_data();
    void settleNumberBox();
    void defaultNameAndCustomRow();
};

void TestNitValues::transportIdFromSerial_data() {
    QTest::addColumn<QString>("serial");
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("known");
    QTest::addColumn<int>("id");
    // The id is the serial modulo 32767, so 40000 - 32767 = 7233; channel 1 doubles the remainder
    // to 14466.
    QTest::newRow("40000 A") << "40000" << 0 << true << 7233;
    QTest::newRow("40000 B doubles") << "40000" << 1 << true << 14466;
    // The modulus is 32767, not 32768.
    QTest::newRow("32767 A") << "32767" << 0 << true << 0;
    QTest::newRow("32767 B") << "32767" << 1 << true << 0;
    QTest::newRow("32768 A") << "32768" << 0 << true << 1;
    // The largest remainder, 32766, doubled gives 65532, which still fits in 16 bits.
    QTest::newRow("32766 B at the top") << "32766" << 1 << true << 65532;
    QTest::newRow("leading zeros") << "00042" << 1 << true << 84;
    // An id of -1 tells the test to work out the expected value itself.
    QTest::newRow("longer than 64 bits") << "123456789012345678901234567890" << 0 << true << -1;
    // With known false the function must return no value, and the id column is not compared.
    QTest::newRow("empty: not yet identified") << "" << 0 << false << 0;
    QTest::newRow("not a number") << "12A45" << 0 << false << 0;
    QTest::newRow("negative") << "-5" << 0 << false << 0;
}

void TestNitValues::transportIdFromSerial() {
    QFETCH(QString, serial);
    QFETCH(int, channel);
    QFETCH(bool, known);
    QFETCH(int, id);
    if (id < 0) {
        // 123456789012345678901234567890 = 1234567890 * 10^20 + 12345678901234567890,
        // reduced in 64-bit steps that cannot overflow.
        const qint64 m = 32767;
        qint64 pow20 = 1;
        for (int k = 0; k < 20; ++k)
            pow20 = pow20 * 10 % m;
        // The low twenty digits exceed the signed 64-bit range, hence the unsigned literal,
        // reduced before the cast. Both factors of the product are below 32767, so it stays under
        // 2^30.
        id = int(((1234567890 % m) * pow20 + qint64(12345678901234567890ULL % m)) % m);
    }
    const auto got = TransportIdFromSerial(serial, channel);
    QCOMPARE(got.has_value(), known);
    if (known)
        QCOMPARE(*got, id);
}

void TestNitValues::settleNumberBox_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("held");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("empty takes back") << "" << 1234 << 1234 << "1234";
    QTest::newRow("in range as typed") << "42" << 7 << 42 << "42";
    // Text in range is shown exactly as typed; only a clamped or refused entry is rewritten.
    QTest::newRow("leading zeros stay shown") << "00042" << 7 << 42 << "00042";
    QTest::newRow("top") << "65535" << 7 << 65535 << "65535";
    QTest::newRow("above") << "65536" << 7 << 65535 << "65535";
    QTest::newRow("five nines") << "99999" << 7 << 65535 << "65535";
    QTest::newRow("70000") << "70000" << 7 << 65535 << "65535";
    // A number too long for a signed 64-bit integer is still clamped to the top, not refused as
    // unreadable.
    QTest::newRow("twenty digits") << "12345678901234567890" << 7 << 65535 << "65535";
    QTest::newRow("zeros before a big number") << "0000000000070000" << 7 << 65535 << "65535";
    // Sixteen characters are fine when the value is 1: the value decides, not the length.
    QTest::newRow("zeros before a small one") << "0000000000000001" << 7 << 1 << "0000000000000001";
    // Anything but digits brings back the held number, even though the text starts with a readable
    // 12.
    QTest::newRow("pasted text takes back") << "12a" << 99 << 99 << "99";
    QTest::newRow("minus sign takes back") << "-1" << 99 << 99 << "99";
}

void TestNitValues::settleNumberBox() {
    QFETCH(QString, typed);
    QFETCH(int, held);
    QFETCH(int, value);
    QFETCH(QString, shown);
    const SettledNumber s = SettleNumberBox(typed, held, kNitIdMin, kNitIdMax);
    QCOMPARE(s.value, value);
    QCOMPARE(s.text, shown);
}

void TestNitValues::defaultNameAndCustomRow() {
    QCOMPARE(DefaultNetworkName(0), QStringLiteral("Devizorevoride - Ch. A"));
    QCOMPARE(DefaultNetworkName(1), QStringLiteral("Devizorevoride - Ch. B"));
    QCOMPARE(NitPresets()[kNitPresetCustom].Name, QStringLiteral("Custom"));
    QCOMPARE(NitPresets()[kNitPresetDefault].Name, QStringLiteral("Italy"));
}

QTEST_GUILESS_MAIN(TestNitValues)
#include "tst_nitvalues.moc"
