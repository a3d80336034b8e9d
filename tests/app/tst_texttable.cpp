/*
 * Checks the table of interface texts, which is addressed by a language code and a number from 1
 * to kTextCount. One test makes sure no entry is empty, and lookup() pins sample texts, resource
 * numbers and the handling of odd codes and numbers. The last two compare entries with each other:
 * pieces that are searched for inside a longer text must stay distinguishable, and translations
 * must keep the placeholders and fixed words of the English text.
 */
#include "app/TextTable.h"

#include <QTest>

using namespace qvx;

class TestTextTable : public QObject {
    Q_OBJECT
private slots:
    void everyTextOfEveryLanguageExists();
    void lookup_data();
    void lookup();
    void serviceNodePiecesStayApart();
    void translationsKeepPlaceholdersAndCommands();
};

static const char *kLanguages[] = {"eng", "ita", "fra", "deu", "esp"};

// Numbering starts at 1 and includes kTextCount itself. A failure names the language and number,
// such as "deu 17".
void TestTextTable::everyTextOfEveryLanguageExists() {
    for (const char *lang : kLanguages)
        for (int n = 1; n <= kTextCount; ++n)
            QVERIFY2(!GetLangText(QLatin1String(lang), n).isEmpty(),
                     qPrintable(QStringLiteral("%1 %2").arg(lang).arg(n)));
}

void TestTextTable::lookup_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("resource");
    // The resource number is the text number plus a base for the language; English starts at 1000,
    // so text 1 is 1001.
    QTest::newRow("english first") << "eng" << 1 << "Select Language" << 1001;
    QTest::newRow("english about") << "eng" << 163 << "About" << 1163;
    QTest::newRow("english last") << "eng" << 373 << "Mode" << 1373;
    QTest::newRow("english quotes kept")
        << "eng" << 15 << "Press button \"Tune In\" for setup satellite transponder." << 1015;
    // "ENG" and the unknown "enu" both end up with the English text and the English base 1000, so
    // a bad code still shows something readable.
    QTest::newRow("upper-case code is english") << "ENG" << 163 << "About" << 1163;
    QTest::newRow("unknown code is english") << "enu" << 354 << "Hardware Error !!!" << 1354;
    // The expected text comes from GetLangText itself, so this row really tests the resource
    // number: base 4000 plus 163.
    QTest::newRow("german resource") << "deu" << 163 << GetLangText("deu", 163) << 4163;
    QTest::newRow("spanish resource") << "esp" << 1 << GetLangText("esp", 1) << 5001;
    // Outside the valid range the text is empty, yet the resource number is still plain
    // arithmetic, here 1000 + 0.
    QTest::newRow("below range") << "eng" << 0 << "" << 1000;
    QTest::newRow("english help missing") << "eng" << 385 << "Help document not found" << 1385;
    QTest::newRow("italian last") << "ita" << 435
                                  << "%1 non può essere letto (%2); il programma prosegue senza." << 2435;
    QTest::newRow("above range") << "eng" << kTextCount + 1 << "" << 1000 + kTextCount + 1;
}

void TestTextTable::lookup() {
    QFETCH(QString, language);
    QFETCH(int, n);
    QFETCH(QString, expected);
    QFETCH(int, resource);
    QCOMPARE(GetLangText(language, n), expected);
    QCOMPARE(textResourceId(language, n), resource);
}

// Saved configurations find the LCN, decrypt, "new" and parental pieces of a
// service node's text by these words, so in every language they must be
// distinct, must not contain one another and must not contain the separators.
void TestTextTable::serviceNodePiecesStayApart() {
    const int pieces[] = {179, 181, 243, 365};
    for (const char *lang : kLanguages) {
        QStringList texts;
        for (int n : pieces)
            texts << GetLangText(QLatin1String(lang), n);
        for (int i = 0; i < texts.size(); ++i) {
            // The dash counts only with a blank on both sides; a hyphen inside a word is allowed.
            for (const char *sep : {" - ", "[", "]", ","})
                QVERIFY2(!texts[i].contains(QLatin1String(sep)), lang);
            // Every ordered pair is visited, so containment is caught in both directions. Equal
            // texts fail as well, since a string contains itself.
            for (int j = 0; j < texts.size(); ++j)
                if (i != j)
                    QVERIFY2(!texts[i].contains(texts[j], Qt::CaseInsensitive),
                             qPrintable(QStringLiteral("%1: %2 / %3").arg(lang, texts[i], texts[j])));
        }
        QVERIFY(GetLangText(QLatin1String(lang), 179) != GetLangText(QLatin1String(lang), 181));
    }
}

// A translation that drops or adds a %n would lose the path, device or number
// it stands for (or show "%2"); commands, paths and key names the user types
// or looks for stay as they are in every language.
void TestTextTable::translationsKeepPlaceholdersAndCommands() {
    static const QRegularExpression placeholder(QStringLiteral("%[1-9]"));
    // Reduces a text to its set of placeholders. Sorting and removing duplicates lets a
    // translation reorder or repeat them: "%2, %1, %2" gives the same list as "%1 %2".
    const auto placeholders = [](const QString &text) {
        QStringList out;
        for (auto it = placeholder.globalMatch(text); it.hasNext();)
            out << it.next().captured();
        out.sort();
        out.removeDuplicates();
        return out;
    };
    const char *kept[] = {"config.ini", "sudo adduser $USER", "dialout", "concentrator", "VERSION", "COM"};
    for (int n = 1; n <= kTextCount; ++n) {
        const QString english = GetLangText(QStringLiteral("eng"), n);
        for (const char *lang : kLanguages) {
            const QString text = GetLangText(QLatin1String(lang), n);
            QVERIFY2(placeholders(text) == placeholders(english),
                     qPrintable(QStringLiteral("%1 %2: %3").arg(lang).arg(n).arg(text)));
            // The placeholder check above covers every text, while this one applies only from
            // number 386 on and only to words the English text contains. The comparison is
            // case-sensitive, so "Version" does not count as "VERSION".
            for (const char *word : kept)
                if (n > 385 && english.contains(QLatin1String(word)))
                    QVERIFY2(text.contains(QLatin1String(word)),
                             qPrintable(QStringLiteral("%1 %2 lacks %3").arg(lang).arg(n).arg(word)));
        }
    }
}

QTEST_GUILESS_MAIN(TestTextTable)
#include "tst_texttable.moc"
