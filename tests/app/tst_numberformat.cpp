// Number patterns of the window's labels and the service-tree root texts:
// rounding, trimming of decimals by style, and the locale's decimal separator.
#include "TestSupport.h"
#include "app/Globals.h"
#include "app/NumberFormat.h"

#include <QTest>

#include <limits>

using namespace qvx;

// The data-driven tests compare FormatNumber with exact strings. init() renews the application
// state before every row, which matters because separator() changes the global decimal separator:
// integers() runs after the comma row and expects a point again.
class TestNumberFormat : public QObject {
    Q_OBJECT
private slots:
    void init() { test::FreshApp(); }

    void doubles_data();
    void doubles();
    void singles_data();
    void singles();
    void separator_data();
    void separator();
    void integers();
};

// Lets NumberStyle be stored in a QVariant, as the "style" column of doubles_data() and its QFETCH
// need.
Q_DECLARE_METATYPE(NumberStyle)

void TestNumberFormat::doubles_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<NumberStyle>("style");
    QTest::addColumn<QString>("text");
    const QString freq = QString::fromLatin1(kFrequencyPattern);
    const QString rate = QString::fromLatin1(kBitratePattern);
    const QString band = QString::fromLatin1(kBandPattern);
    const NumberStyle label = NumberStyle::Label, fixed = NumberStyle::Fixed;

    // Labels: a whole number shows one decimal, others their significant decimals.
    QTest::newRow("whole") << 474.0 << freq << label << "474.0";
    QTest::newRow("one decimal") << 177.5 << freq << label << "177.5";
    QTest::newRow("two decimals") << 474.25 << freq << label << "474.25";
    QTest::newRow("rounded up") << 474.1666 << freq << label << "474.167";
    QTest::newRow("rounded down") << 474.1664 << freq << label << "474.166";
    // The third decimal is a tie between 2.000 and 2.001. Rounding half to even would give 2.000
    // and the label "2.0".
    QTest::newRow("half away from zero") << 2.0005 << freq << label << "2.001";
    // Decimals are trimmed after rounding: 9.9996 becomes 10.000 and then 10.0. Trimming first
    // would leave a different text.
    QTest::newRow("rounds to whole") << 9.9996 << freq << label << "10.0";
    // Rounding carries through all the nines, so the result has one more digit before the
    // separator than the input.
    QTest::newRow("carry into new digit") << 999.9995 << freq << label << "1000.0";
    QTest::newRow("below one") << 0.125 << freq << label << "0.125";
    QTest::newRow("zero") << 0.0 << freq << label << "0.0";
    QTest::newRow("rounds to zero") << 0.0004 << rate << label << "0.0";
    // 499 / 1000000 is 0.000499, just under the 0.0005 at which the third decimal would become 1.
    QTest::newRow("bit rate below 500 bps") << 499 / 1000000.0 << rate << label << "0.0";
    QTest::newRow("bit rate 38 Mbps") << 38000000 / 1000000.0 << rate << label << "38.0";
    QTest::newRow("bit rate 38.125 Mbps") << 38125000 / 1000000.0 << rate << label << "38.125";
    QTest::newRow("no group separator") << 1234567.5 << freq << label << "1234567.5";
    QTest::newRow("large") << 1e12 << freq << label << "1000000000000.0";
    QTest::newRow("negative") << -3.5 << freq << label << "-3.5";
    // The sign is dropped once nothing but zeros remains, so "-0.0" never appears here.
    QTest::newRow("negative rounds to zero") << -0.0001 << freq << label << "0.0";
    // Values that are not finite are written like zero, so neither "nan" nor "inf" reaches a
    // label.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << freq << label << "0.0";
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << freq << label << "0.0";
    // The two-place pattern of the occupied band.
    QTest::newRow("band rounded") << 7.936 << band << label << "7.94";
    QTest::newRow("band half") << 7.935 << band << label << "7.94";
    // On paper this is 7.935, the same as the row above, but it is reached through several
    // floating-point steps. Any tiny error they leave must not tip the result down to 7.93.
    QTest::newRow("band from roll-off") << (1 + 0.15) * 6900 / 1000 << band << label << "7.94";
    QTest::newRow("band whole") << 8.0 << band << label << "8.0";
    QTest::newRow("band one decimal") << 7.5 << band << label << "7.5";
    // The band pattern has two places: 7.004 rounds to 7.00, and trimming leaves 7.0.
    QTest::newRow("band third decimal dropped") << 7.004 << band << label << "7.0";

    // Tree root texts: every decimal place.
    QTest::newRow("fixed whole") << 474.0 << freq << fixed << "474.000";
    QTest::newRow("fixed one decimal") << 177.5 << freq << fixed << "177.500";
    QTest::newRow("fixed rounded") << 474.1666 << freq << fixed << "474.167";
    QTest::newRow("fixed zero") << 0.0 << freq << fixed << "0.000";
    QTest::newRow("fixed band") << 7.0 << band << fixed << "7.00";
    QTest::newRow("fixed negative") << -12.25 << freq << fixed << "-12.250";
}

void TestNumberFormat::doubles() {
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(NumberStyle, style);
    QFETCH(QString, text);
    QCOMPARE(FormatNumber(value, pattern, style), text);
}

// Floats have a table of their own because widening one to double exposes digits the float never
// meant. Each value is checked in both styles with the frequency pattern.
void TestNumberFormat::singles_data() {
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("fixed");
    QTest::newRow("whole") << 474.0f << "474.0"
                           << "474.000";
    QTest::newRow("sixth") << 474.1666f << "474.167"
                           << "474.167";
    QTest::newRow("VHF raster") << 177.5f << "177.5"
                                << "177.500";
    QTest::newRow("eighth") << 0.125f << "0.125"
                            << "0.125";
    // 2.6745f widens to 2.67449998...; it is rounded as the 2.6745 it was stored as.
    QTest::newRow("half as stored") << 2.6745f << "2.675"
                                    << "2.675";
    // Near 474 neighbouring floats lie about 0.00003 apart, so the division still holds three
    // correct decimals and must not come out as 474.167 or 474.165.
    QTest::newRow("kHz to MHz") << 474166.0f / 1000.0f << "474.166"
                                << "474.166";
}

void TestNumberFormat::singles() {
    QFETCH(float, value);
    QFETCH(QString, label);
    QFETCH(QString, fixed);
    const QString pattern = QString::fromLatin1(kFrequencyPattern);
    QCOMPARE(FormatNumber(value, pattern, NumberStyle::Label), label);
    QCOMPARE(FormatNumber(value, pattern, NumberStyle::Fixed), fixed);
}

void TestNumberFormat::separator_data() {
    QTest::addColumn<QString>("separator");
    QTest::newRow("point") << ".";
    QTest::newRow("comma") << ",";
}

void TestNumberFormat::separator() {
    QFETCH(QString, separator);
    // This must follow init(), which would otherwise overwrite it. FormatNumber is not handed the
    // separator; it takes it from this global.
    App().DecimalSeparator = separator;
    const QString freq = QString::fromLatin1(kFrequencyPattern);
    const QString rate = QString::fromLatin1(kBitratePattern);
    const QString band = QString::fromLatin1(kBandPattern);
    // No style is passed here, and the result has one decimal, so the default is Label.
    QCOMPARE(FormatNumber(474.0f, freq), QStringLiteral("474") + separator + QStringLiteral("0"));
    QCOMPARE(FormatNumber(2000000 / 1000000.0, rate), QStringLiteral("2") + separator + QStringLiteral("0"));
    QCOMPARE(FormatNumber(474.25, freq), QStringLiteral("474") + separator + QStringLiteral("25"));
    QCOMPARE(FormatNumber(474.0f, freq, NumberStyle::Fixed),
             QStringLiteral("474") + separator + QStringLiteral("000"));
    QCOMPARE(FormatNumber(7.936, band), QStringLiteral("7") + separator + QStringLiteral("94"));
    // Thousands stay ungrouped with either separator; with a comma the text is "1234,5".
    QCOMPARE(FormatNumber(1234.5, freq), QStringLiteral("1234") + separator + QStringLiteral("5"));
}

void TestNumberFormat::integers() {
    const QString freq = QString::fromLatin1(kFrequencyPattern);
    // Integers follow the same style rules as doubles: a whole number gets one decimal as a label
    // and every place of the pattern when Fixed.
    QCOMPARE(FormatNumber(474, freq), QStringLiteral("474.0"));
    QCOMPARE(FormatNumber(qint64(0), freq, NumberStyle::Fixed), QStringLiteral("0.000"));
    QCOMPARE(FormatNumber(-7, freq), QStringLiteral("-7.0"));
    // A pattern without a point writes whole numbers.
    QCOMPARE(FormatNumber(12.6, QStringLiteral("##0")), QStringLiteral("13"));
}

QTEST_GUILESS_MAIN(TestNumberFormat)
#include "tst_numberformat.moc"
