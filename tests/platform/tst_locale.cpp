#include "app/Globals.h"
#include "app/Utility.h"
#include "platform/Locale.h"

#include <QTest>

using namespace qvx;
using namespace qvx::platform;

class TestLocale : public QObject {
    Q_OBJECT
private slots:
    void languageAbbrev_data();
    void languageAbbrev();
    void systemLocaleFromEnvironment();
    void numbers_data();
    void numbers();
    void int16_data();
    void int16();
    void versionNumberFollowsSeparator_data();
    void versionNumberFollowsSeparator();
};

void TestLocale::languageAbbrev_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("code");
    // clang-format off
    QTest::newRow("US English") << "en_US" << "enu";
    QTest::newRow("British English") << "en_GB" << "eng";
    QTest::newRow("Australian English") << "en_AU" << "ena";
    QTest::newRow("Italy") << "it_IT" << "ita";
    QTest::newRow("Swiss Italian") << "it_CH" << "ita";
    QTest::newRow("France") << "fr_FR" << "fra";
    QTest::newRow("Belgian French") << "fr_BE" << "frb";
    QTest::newRow("Germany") << "de_DE" << "deu";
    QTest::newRow("Austria") << "de_AT" << "dea";
    QTest::newRow("Spain") << "es_ES" << "esp";
    QTest::newRow("Mexico") << "es_MX" << "esp";
    QTest::newRow("Netherlands") << "nl_NL" << "nld";
    // clang-format on
}

void TestLocale::languageAbbrev() {
    QFETCH(QString, locale);
    QFETCH(QString, code);
    QCOMPARE(windowsLanguageAbbrev(QLocale(locale)), code);
}

void TestLocale::systemLocaleFromEnvironment() {
    const QByteArray old = qgetenv("QVX_LOCALE");
    qputenv("QVX_LOCALE", "de_DE.UTF-8");
    QCOMPARE(systemLanguageCode(), QStringLiteral("deu"));
    QCOMPARE(systemDecimalSeparator(), QStringLiteral(","));
    qputenv("QVX_LOCALE", "C");
    QCOMPARE(systemLanguageCode(), QStringLiteral("enu"));
    QCOMPARE(systemDecimalSeparator(), QStringLiteral("."));
    qputenv("QVX_LOCALE", old);
}

void TestLocale::numbers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    // clang-format off
    QTest::newRow("dot") << "6.15" << "." << true << 6.15;
    QTest::newRow("comma") << "6,15" << "," << true << 6.15;
    QTest::newRow("dot is not a mark for comma") << "6.15" << "," << false << 0.0;
    QTest::newRow("blanks and sign") << "  -3 " << "." << true << -3.0;
    QTest::newRow("empty") << "" << "." << false << 0.0;
    QTest::newRow("words") << "abc" << "." << false << 0.0;
    QTest::newRow("two marks") << "1.2.3" << "." << false << 0.0;
    QTest::newRow("mark only") << "." << "." << false << 0.0;
    // clang-format on
}

void TestLocale::numbers() {
    QFETCH(QString, text);
    QFETCH(QString, separator);
    QFETCH(bool, ok);
    QFETCH(double, value);
    double v = 0;
    QCOMPARE(parseLocaleNumber(text, separator, &v), ok);
    if (ok)
        QCOMPARE(v, value);
}

void TestLocale::int16_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "2000" << true << 2000;
    QTest::newRow("half to even down") << "4.5" << true << 4;
    QTest::newRow("half to even up") << "5.5" << true << 6;
    QTest::newRow("negative") << "-3" << true << -3;
    QTest::newRow("top") << "32767" << true << 32767;
    QTest::newRow("does not fit") << "40000" << false << 0;
    QTest::newRow("not a number") << "x" << false << 0;
}

void TestLocale::int16() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    qint16 v = 0;
    QCOMPARE(toInt16(text, QStringLiteral("."), &v), ok);
    if (ok)
        QCOMPARE(int(v), value);
}

void TestLocale::versionNumberFollowsSeparator_data() {
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("value");
    // clang-format off
    QTest::newRow("dot locale") << "." << "6.15" << 6.15f;
    QTest::newRow("comma locale") << "," << "6.15" << 6.15f;
    QTest::newRow("whole number") << "," << "7" << 7.0f;
    QTest::newRow("garbage is zero") << "," << "V6" << 0.0f;
    // clang-format on
}

void TestLocale::versionNumberFollowsSeparator() {
    QFETCH(QString, separator);
    QFETCH(QString, text);
    QFETCH(float, value);
    App().DecimalSeparator = separator;
    QCOMPARE(VersionNumber(text), value);
    App().DecimalSeparator = QStringLiteral(".");
}

QTEST_GUILESS_MAIN(TestLocale)
#include "tst_locale.moc"
