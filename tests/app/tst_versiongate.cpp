// Firmware and hardware version gates: single-precision texts against
// single-precision thresholds, with either decimal separator of the locale.
#include "app/Globals.h"
#include "app/Utility.h"

#include <QTest>

using namespace qvx;

class TestVersionGate : public QObject {
    Q_OBJECT
private slots:
    // App() is shared by the whole program, so the separator goes back to a point once the last
    // row has run.
    void cleanupTestCase() { App().DecimalSeparator = QStringLiteral("."); }
    void gates_data();
    void gates();
};

void TestVersionGate::gates_data() {
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("version");
    QTest::addColumn<double>("threshold");
    QTest::addColumn<bool>("atLeast");
    QTest::addColumn<bool>("above");
    struct Case {
        const char *name, *version;
        double threshold;
        bool atLeast, above;
    };
    // Thresholds are passed as double literals on purpose: the gate must still
    // compare in single precision, or "7.2" would fall short of 7.2.
    const Case cases[] = {
        {"6.15 meets 6.15 but is not above", "6.15", 6.15, true, false},
        {"6.16 above 6.15", "6.16", 6.15, true, true},
        {"7.2 meets 7.2", "7.2", 7.2, true, false},
        {"7.20 meets 7.2", "7.20", 7.2, true, false},
        {"7.19 below 7.2", "7.19", 7.2, false, false},
        {"7.1 meets 7.1", "7.1", 7.1, true, false},
        {"6.02 meets 6.02", "6.02", 6.02, true, false},
        {"6.01 below 6.02", "6.01", 6.02, false, false},
        {"6.2 meets 6.2", "6.2", 6.2, true, false},
        {"6.00 meets 6", "6.00", 6.0, true, false},
        {"5.99 below 6", "5.99", 6.0, false, false},
        {"whole 7 meets 7", "7", 7.0, true, false},
        {"no box yet", "0.00", 6.0, false, false},
        {"not a number is 0", "abc", 6.0, false, false},
        {"not a number meets 0", "abc", 0.0, true, false},
        {"empty is 0", "", 3.0, false, false},
        {"hardware 3 meets 3", "3.00", 3.0, true, false},
        {"hardware 2.9 below 3", "2.9", 3.0, false, false},
    };
    // Each case runs under both separators, 36 rows in all. The version texts keep their point
    // even when the separator is a comma, so reading them must not depend on that setting.
    for (const char *separator : {".", ","})
        for (const Case &c : cases)
            QTest::addRow("%s, separator %s", c.name, separator)
                << QString::fromLatin1(separator) << QString::fromLatin1(c.version) << c.threshold
                << c.atLeast << c.above;
}

void TestVersionGate::gates() {
    QFETCH(QString, separator);
    QFETCH(QString, version);
    QFETCH(double, threshold);
    QFETCH(bool, atLeast);
    QFETCH(bool, above);
    // Must come before the calls below, which are checked under this row's separator.
    App().DecimalSeparator = separator;
    QCOMPARE(VersionAtLeast(version, float(threshold)), atLeast);
    // The threshold goes in unrounded here: 7.2 in single precision is about 7.1999998, just under
    // the double 7.2, and the result must still match the line above.
    QCOMPARE(VersionAtLeast(version, threshold), atLeast);
    // The strict comparison needs the cast as well: 6.15 in single precision is about 6.1500001,
    // so against the double 6.15 an equal version would count as above.
    QCOMPARE(VersionNumber(version) > float(threshold), above);
}

QTEST_GUILESS_MAIN(TestVersionGate)
#include "tst_versiongate.moc"
