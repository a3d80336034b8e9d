// The parameter value texts of the input and output panels: every table row, the
// "None" fallback for codes outside a table, and the translated switch texts.
#include "app/Globals.h"
#include "app/TextTable.h"
#include "link/engine/ValueTexts.h"

#include <QTest>

using namespace qvx;

namespace {

// Travels through the int "table" column of the test data: tables_data() casts it to int and
// tables() casts it back, so the numeric values matter only within this program.
enum class Table { Bandwidth, CodeRate, Constellation, FftMode, Guard };

QString lookUp(Table table, int code) {
    switch (table) {
    case Table::Bandwidth:
        return BandwidthText(code);
    case Table::CodeRate:
        return CodeRateText(code);
    case Table::Constellation:
        return ConstellationText(code);
    case Table::FftMode:
        return FftModeText(code);
    case Table::Guard:
        return GuardText(code);
    }
    // Reached only by a value outside the enumerators. The empty result then fails the comparison
    // in tables(), because no row expects an empty text.
    return QString();
}

struct Row {
    Table table;
    const char *name;
    // The position in the list is the code, so order matters: for the guard table, index 4 means
    // that code 4 must read "1/128". Inserting or moving an entry changes what is expected of the
    // codes after it.
    QList<const char *> texts;
};

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const QList<Row> &allTables() {
    static const QList<Row> rows = {
        {Table::Bandwidth, "bandwidth", {"8 MHz", "7 MHz", "6 MHz", "5 MHz"}},
        {Table::CodeRate, "code rate", {"1/2", "2/3", "3/4", "5/6", "7/8", "3/5", "4/5", "1/3", "2/5"}},
        {Table::Constellation, "constellation", {"QPSK", "16QAM", "64QAM", "256QAM"}},
        {Table::FftMode, "fft mode", {"2K", "8K", "4K", "1K", "16K", "32K"}},
        {Table::Guard, "guard", {"1/32", "1/16", "1/8", "1/4", "1/128", "19/128", "19/256"}},
    };
    return rows;
}

} // namespace

class TestValueTexts : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each data row, so tables() runs in English and a language set by
    // an earlier row doesn't leak into the next.
    void init() { App().LanguageCode = QStringLiteral("eng"); }
    // The last row of onOff() leaves "deu" in the shared state, and no further init() follows to
    // reset it.
    void cleanupTestCase() { App().LanguageCode = QStringLiteral("eng"); }

    void tables_data();
    void tables();
    void fallbackFollowsLanguage_data();
    void fallbackFollowsLanguage();
    void onOff_data();
    void onOff();
};

void TestValueTexts::tables_data() {
    QTest::addColumn<int>("table");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    for (const Row &row : allTables()) {
        // Covers the valid codes 0 to size - 1; for bandwidth these are 0 to 3, and the loop below
        // starts its fallback codes at 4.
        for (int code = 0; code < row.texts.size(); ++code)
            QTest::addRow("%s %d", row.name, code)
                << int(row.table) << code << QString::fromLatin1(row.texts[code]);
        // Outside the table: the first code past the end, a 16-bit -1, a byte 255
        // and the extremes of a 16-bit field.
        for (int code : {int(row.texts.size()), -1, 255, 32767, -32768})
            QTest::addRow("%s %d (none)", row.name, code) << int(row.table) << code << QStringLiteral("None");
    }
}

void TestValueTexts::tables() {
    QFETCH(int, table);
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(lookUp(Table(table), code), text);
}

void TestValueTexts::fallbackFollowsLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("none");
    QTest::newRow("italian") << "ita"
                             << "Nessuno";
    QTest::newRow("german") << "deu"
                            << "Keine";
    QTest::newRow("spanish") << "esp"
                             << "Ninguno";
    QTest::newRow("unknown code reads english") << "xyz"
                                                << "None";
}

void TestValueTexts::fallbackFollowsLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, none);
    // Replaces the "eng" that init() has just set; the lookups take no language argument, so this
    // must come before them.
    App().LanguageCode = language;
    // Four bandwidth texts make 4 the first code past the end, as 6 is for the FFT modes and 7 for
    // the guards; -1 and 255 try codes further out.
    QCOMPARE(BandwidthText(4), none);
    QCOMPARE(CodeRateText(-1), none);
    QCOMPARE(ConstellationText(255), none);
    QCOMPARE(FftModeText(6), none);
    QCOMPARE(GuardText(7), none);
    // The technical names stay the same in every language.
    QCOMPARE(ConstellationText(2), QStringLiteral("64QAM"));
    QCOMPARE(GuardText(0), QStringLiteral("1/32"));
    QCOMPARE(FftModeText(1), QStringLiteral("8K"));
}

void TestValueTexts::onOff_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("on");
    QTest::addColumn<QString>("off");
    QTest::newRow("english") << "eng"
                             << "Enabled"
                             << "Disabled";
    // The expected words come from text entries 61 and 77, so this row checks that OnOffText()
    // agrees with the language table, not a fixed wording.
    QTest::newRow("italian") << "ita" << GetLangText(QStringLiteral("ita"), 61)
                             << GetLangText(QStringLiteral("ita"), 77);
    QTest::newRow("german") << "deu"
                            << "Aktiviert"
                            << "Deaktiviert";
}

void TestValueTexts::onOff() {
    QFETCH(QString, language);
    QFETCH(QString, on);
    QFETCH(QString, off);
    App().LanguageCode = language;
    // If both texts were equal, the comparisons below couldn't tell on from off.
    QVERIFY(!on.isEmpty() && on != off);
    QCOMPARE(OnOffText(1), on);
    QCOMPARE(OnOffText(-1), on); // a true flag of the records
    QCOMPARE(OnOffText(255), on);
    QCOMPARE(OnOffText(0), off);
    // With a value: shown only when the switch is on.
    QCOMPARE(OnOffText(1, 12), on + QStringLiteral(" - 12"));
    // Zero is a real value and is still appended, so it can't serve as a mark for "no value".
    QCOMPARE(OnOffText(1, 0), on + QStringLiteral(" - 0"));
    // The separator stays whole before a minus sign, giving "Enabled - -5" in English.
    QCOMPARE(OnOffText(1, -5), on + QStringLiteral(" - -5"));
    QCOMPARE(OnOffText(0, 0), off);
    QCOMPARE(OnOffText(0, 12), off);
}

QTEST_GUILESS_MAIN(TestValueTexts)
#include "tst_valuetexts.moc"
