// The texts of the box's input and output values that need no window: the
// input- and output-only tables, the number texts, the occupied band, the
// root text of an input and the bar scales.
#include "TestSupport.h"
#include "app/Globals.h"
#include "app/TextTable.h"
#include "app/Utility.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/InputOutputTexts.h"

#include <QTest>

using namespace qvx;

// Checks the functions that turn raw tuner and output values into display text, and the scales for
// the signal bars. Each test passes codes or numbers straight to a conversion function and
// compares the whole result, so spacing, units and decimals all count. Many of these texts also
// depend on the language and decimal separator held in the shared App() object. Tests change those
// settings in place, and init() and cleanup() set the application up afresh around every run so
// that no setting reaches the next one.
class TestInputOutputTexts : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function, and before each row of a data-driven one. The
    // language is set explicitly because the expected texts below are in English.
    void init() {
        test::FreshApp();
        App().LanguageCode = QStringLiteral("eng");
    }
    // Runs after a failed test too. QCOMPARE returns from the test function on a mismatch, so a
    // reset written at the end of a test would be skipped.
    void cleanup() { init(); }

    void lnbPowerAndOscillator();
    // Qt Test pairs the slots by name: a slot ending in _data fills the table for the slot without
    // that ending, so both must be renamed together.
    void diseqcPort_data();
    void diseqcPort();
    void generalNumber_data();
    void generalNumber();

    void outputTables();
    void numberTexts_data();
    void numberTexts();
    void occupiedBand_data();
    void occupiedBand();
    void macAndAddress();

    void rootText_data();
    void rootText();
    void barScales();
};

void TestInputOutputTexts::lnbPowerAndOscillator() {
    QCOMPARE(LnbPowerText(0), QStringLiteral("Vertical / +13V"));
    QCOMPARE(LnbPowerText(1), QStringLiteral("Horizontal / +18V"));
    QCOMPARE(LnbPowerText(2), QStringLiteral("No LNB Power"));
    QCOMPARE(LnbPowerText(255), QStringLiteral("No LNB Power"));
    // The fallback "-" matches no expected text, so a missing value shows up as a failed
    // comparison instead of an access to an empty optional.
    QCOMPARE(OscillatorText(0).value_or("-"), QStringLiteral("9750 MHz"));
    QCOMPARE(OscillatorText(1).value_or("-"), QStringLiteral("10600 MHz"));
    QCOMPARE(OscillatorText(2).value_or("-"), QStringLiteral("5150 MHz"));
    // Codes on either side of the range 0 to 2 give no value at all, unlike LnbPowerText, which
    // has a text for every code tried here.
    QVERIFY(!OscillatorText(3));
    QVERIFY(!OscillatorText(-1));
    App().LanguageCode = QStringLiteral("ita");
    // The expected text comes from the text table, so a rewording of the translation does not
    // break the test. The next check then proves that the Italian entry differs from the English
    // one; without it, a result stuck in English could pass.
    QCOMPARE(LnbPowerText(7), GetLangText("ita", kTextNoLnbPower));
    QVERIFY(LnbPowerText(7) != GetLangText("eng", kTextNoLnbPower));
}

void TestInputOutputTexts::diseqcPort_data() {
    QTest::addColumn<int>("byte");
    QTest::addColumn<QString>("text");
    // The port sits in bits 4 to 6 of the byte. For example, 0x41 gives 4, which is D, and the low
    // bit changes nothing.
    QTest::newRow("off") << 0x00 << "OFF";
    QTest::newRow("A, tone on") << 0x11 << "A";
    QTest::newRow("B") << 0x20 << "B";
    QTest::newRow("C") << 0x30 << "C";
    QTest::newRow("D") << 0x41 << "D";
    QTest::newRow("5") << 0x50 << "OFF";
    QTest::newRow("7") << 0x70 << "OFF";
    // 0x90 has 9 in its upper half; without bit 7 that leaves 1, which is port A.
    QTest::newRow("bit 7 ignored") << 0x90 << "A";
}

void TestInputOutputTexts::diseqcPort() {
    QFETCH(int, byte);
    QFETCH(QString, text);
    QCOMPARE(DiseqcPortText(quint8(byte)), text);
}

void TestInputOutputTexts::generalNumber_data() {
    QTest::addColumn<float>("value");
    // The separator is a column because the table is filled before init() runs for the rows, so a
    // setting made here would not last.
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0f << "."
                          << "0";
    // Negative zero must lose its sign, while the true negative in the next row keeps it.
    QTest::newRow("minus zero") << -0.0f << "."
                                << "0";
    QTest::newRow("minus half") << -0.5f << "."
                                << "-0.5";
    QTest::newRow("comma") << -0.5f << ","
                           << "-0,5";
    QTest::newRow("tenth") << 0.1f << "."
                           << "0.1";
    QTest::newRow("whole") << 125.0f << "."
                           << "125";
    // The nearest float is about 1234.56702. Seven significant digits hide that tail, which more
    // digits would bring into the text.
    QTest::newRow("seven digits") << 1234.567f << "."
                                  << "1234.567";
}

void TestInputOutputTexts::generalNumber() {
    QFETCH(float, value);
    QFETCH(QString, separator);
    QFETCH(QString, text);
    App().DecimalSeparator = separator;
    QCOMPARE(GeneralNumberText(value), text);
}

void TestInputOutputTexts::outputTables() {
    const QStringList cable = {"16QAM", "32QAM", "64QAM", "128QAM", "256QAM"};
    // The list index is the code itself, so the order of the names is part of what is checked.
    for (int c = 0; c < cable.size(); ++c)
        QCOMPARE(CableConstellationText(c), cable[c]);
    QCOMPARE(CableConstellationText(5), QStringLiteral("None"));
    QCOMPARE(CableRollOffText(0), QStringLiteral("0.12"));
    QCOMPARE(CableRollOffText(2), QStringLiteral("0.18"));
    QCOMPARE(CableRollOffText(3), QStringLiteral("None"));
    QCOMPARE(SatelliteRollOffText(0), QStringLiteral("0.20"));
    QCOMPARE(SatelliteRollOffText(2), QStringLiteral("0.35"));
    QCOMPARE(SatelliteRollOffText(3), QStringLiteral("None"));
    // Changed halfway on purpose: the roll-off texts must follow the separator in force at the
    // time of the call.
    App().DecimalSeparator = QStringLiteral(",");
    QCOMPARE(CableRollOffText(1), QStringLiteral("0,15"));
    QCOMPARE(SatelliteRollOffText(1), QStringLiteral("0,25"));
    // The DVB-S modulator knows only the first five code rates.
    QCOMPARE(DvbSCodeRateText(4), QStringLiteral("7/8"));
    QCOMPARE(DvbSCodeRateText(5), QStringLiteral("None"));
    QCOMPARE(DvbSCodeRateText(8), QStringLiteral("None"));
    QCOMPARE(OutputModeText(0), QStringLiteral("RTP"));
    QCOMPARE(OutputModeText(1), QStringLiteral("UDP"));
    // Code 2 also reads UDP, so the text is not limited to the codes 0 and 1.
    QCOMPARE(OutputModeText(2), QStringLiteral("UDP"));
}

void TestInputOutputTexts::numberTexts_data() {
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("frequency");
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("bitrate");
    QTest::addColumn<QString>("small");
    QTest::newRow("point") << "."
                           << "474.0 MHz"
                           << "[CH21] 474.167 MHz"
                           << "38.125 Mbps"
                           << "0.0 Mbps";
    QTest::newRow("comma") << ","
                           << "474,0 MHz"
                           << "[CH21] 474,167 MHz"
                           << "38,125 Mbps"
                           << "0,0 Mbps";
}

void TestInputOutputTexts::numberTexts() {
    QFETCH(QString, separator);
    App().DecimalSeparator = separator;
    // QTEST compares the result with the named column of the current row, so these columns need no
    // QFETCH.
    QTEST(FrequencyText(474.0f, QString()), "frequency");
    // Rounded to three decimals: 474.1666 becomes 474.167. Trailing zeros go, but one decimal
    // stays, as in 474.0.
    QTEST(FrequencyText(474.1666f, QStringLiteral("CH21")), "named");
    QTEST(BitrateText(38125000), "bitrate");
    // 499 bit/s is 0.000499 Mbps, which rounds to zero at three decimals.
    QTEST(BitrateText(499), "small");
    QCOMPARE(SymbolRateText(27500), QStringLiteral("27500 Ksym/s"));
    // A negative rate is passed through with its sign, neither clamped nor replaced.
    QCOMPARE(SymbolRateText(-5), QStringLiteral("-5 Ksym/s"));
}

void TestInputOutputTexts::occupiedBand_data() {
    QTest::addColumn<bool>("satellite");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("symbolRate");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("text");
    // 0.35 as a single-precision number lies just below 0.35: 37.1249998...
    QTest::newRow("dvb-s 0.35") << true << 2 << 27500 << "."
                                << "37.12 MHz";
    QTest::newRow("dvb-s 0.35 comma") << true << 2 << 27500 << ","
                                      << "37,12 MHz";
    // The band is symbol rate times (1 + roll-off): 27500 × 1.20 = 33000 kHz, shown as 33.0 MHz.
    QTest::newRow("dvb-s 0.20") << true << 0 << 27500 << "."
                                << "33.0 MHz";
    // 6900 × 1.15 = 7935 kHz, or 7.935 MHz, which two decimals turn into 7.94.
    QTest::newRow("dvb-c 0.15") << false << 1 << 6900 << "."
                                << "7.94 MHz";
    QTest::newRow("dvb-c 0.12") << false << 0 << 6875 << "."
                                << "7.7 MHz";
    QTest::newRow("dvb-c unknown roll-off") << false << 7 << 6900 << "."
                                            << "None";
    QTest::newRow("dvb-s unknown roll-off") << true << 3 << 27500 << ","
                                            << "None";
}

void TestInputOutputTexts::occupiedBand() {
    QFETCH(bool, satellite);
    QFETCH(int, code);
    QFETCH(int, symbolRate);
    QFETCH(QString, separator);
    QFETCH(QString, text);
    App().DecimalSeparator = separator;
    // The two roll-off tables differ, so the same code means another factor for each: code 0 is
    // 0.20 for satellite but 0.12 for cable.
    QCOMPARE(OccupiedBandText(satellite ? SatelliteRollOff(code) : CableRollOff(code), symbolRate), text);
}

void TestInputOutputTexts::macAndAddress() {
    // Each byte becomes two uppercase hex digits with a leading zero: 0 gives 00 and 26 gives 1A.
    QCOMPARE(MacText({0, 26, 43, 60, 77, 94}), QStringLiteral("00:1A:2B:3C:4D:5E"));
    QCOMPARE(MacText({255, 1, 2, 3, 4, 171}), QStringLiteral("FF:01:02:03:04:AB"));
    QCOMPARE(AddressText({192, 168, 1, 10}), QStringLiteral("192.168.1.10"));
    // The dots of an address are not decimal separators and must survive the comma setting.
    App().DecimalSeparator = QStringLiteral(",");
    QCOMPARE(AddressText({10, 0, 0, 1}), QStringLiteral("10.0.0.1"));
}

void TestInputOutputTexts::rootText_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<float>("firmware");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("text");
    QTest::newRow("satellite") << int(InputClass::Satellite) << 7.0f << ""
                               << "DVB-S/S2 - [Aster 19.2E]";
    // This row and the next enclose the firmware limit: T2 appears in the text from 6.0 on, not at
    // 5.99.
    QTest::newRow("dtt 5.99") << int(InputClass::Terrestrial) << 5.99f << ""
                              << "DVB-T - [474.000 MHz]";
    QTest::newRow("dtt 6") << int(InputClass::Terrestrial) << 6.0f << ""
                           << "DVB-T/T2 - [474.000 MHz]";
    QTest::newRow("dtt named") << int(InputClass::Terrestrial) << 7.0f << "CH21"
                               << "DVB-T/T2 - [CH21 - 474.000 MHz]";
    QTest::newRow("asi") << int(InputClass::Asi) << 7.0f << ""
                         << "DVB-ASI";
    QTest::newRow("none") << int(InputClass::Other) << 7.0f << ""
                          << "";
}

void TestInputOutputTexts::rootText() {
    QFETCH(int, kind);
    QFETCH(float, firmware);
    QFETCH(QString, channel);
    QFETCH(QString, text);
    // One tuner with both the satellite and the terrestrial fields filled serves every row, so the
    // text shows that the input kind alone picks which fields are used.
    InputTuner in;
    in.Sat.SatelliteName = QStringLiteral("Aster 19.2E");
    in.Dtt.Frequency = 474.0f;
    in.Dtt.ChannelName = channel;
    QCOMPARE(InputRootText(InputClass(kind), in, firmware), text);
}

void TestInputOutputTexts::barScales() {
    const BarScale percent{100, 0, 22, 34};
    QCOMPARE(BarScalesFor(InputClass::Terrestrial, 1.0f).level, percent);
    QCOMPARE(BarScalesFor(InputClass::Terrestrial, 5.0f).quality, percent);
    // 2.99 and 3.00 lie on either side of the firmware version at which the satellite scales
    // change.
    const InputBarScales old = BarScalesFor(InputClass::Satellite, VersionNumber("2.99"));
    QCOMPARE(old.level, (BarScale{230, 25, 45, 70}));
    QCOMPARE(old.quality, (BarScale{9300, 1000, 1800, 2800}));
    const InputBarScales wide = BarScalesFor(InputClass::Satellite, VersionNumber("3.00"));
    // The last two numbers are 20% and 30% of 65535; the second, 19660.5, is cut to 19660.
    QCOMPARE(wide.level, (BarScale{65535, 0, 13107, 19660}));
    QCOMPARE(wide.quality, (BarScale{65535, 0, 13107, 19660}));
}

// Supplies a main() built on QCoreApplication, so the tests run without a display. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestInputOutputTexts)
#include "tst_inputoutputtexts.moc"
