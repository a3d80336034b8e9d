// The installer's guide: every language's document is built as a valid PDF
// of several pages with its pictures, every language's source has the same
// sections, blocks and program texts as the English one, and the program's
// texts reach the typeset page exactly as the program shows them.
#include "GuideSource.h"
#include "app/TextTable.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTextDocument>

using namespace qvx;
using namespace qvx::guide;

class TestGuide : public QObject {
    Q_OBJECT
private slots:
    void documentsAreBuilt_data();
    void documentsAreBuilt();
    void sourcesMatchTheEnglishOne();
    void differencesAreFound_data();
    void differencesAreFound();
    void malformedSourcesAreReported_data();
    void malformedSourcesAreReported();
    void programTextsReachThePageExactly();
    void handTypedNamesAreFound_data();
    void handTypedNamesAreFound();
};

static QString sourcePath(const char *name) {
    return qEnvironmentVariable("QVX_SOURCE_DIR") + "/docs/guide/" + QLatin1String(name) + ".md";
}

static QString readText(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

static Source englishSource() {
    return parseSource(readText(sourcePath("english")));
}

void TestGuide::documentsAreBuilt_data() {
    QTest::addColumn<QString>("name");
    for (const Language &l : languages())
        QTest::newRow(l.name) << QString::fromLatin1(l.name);
}

// Built beside the executable by the build itself; read as a PDF reader
// would start: header, end marker, cross-reference table where startxref
// says, the page tree's count, one image per picture of the source.
void TestGuide::documentsAreBuilt() {
    QFETCH(QString, name);
    QFile f(qEnvironmentVariable("QVX_BIN_DIR") + "/help/" + name + ".pdf");
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
    const QByteArray pdf = f.readAll();
    QVERIFY(pdf.startsWith("%PDF-1."));
    QVERIFY(pdf.trimmed().endsWith("%%EOF"));
    const auto startxref =
        QRegularExpression("startxref\\s+(\\d+)\\s+%%EOF\\s*$").match(QString::fromLatin1(pdf));
    QVERIFY(startxref.hasMatch());
    QCOMPARE(pdf.mid(startxref.captured(1).toLongLong(), 4), QByteArray("xref"));
    const auto count =
        QRegularExpression("/Type /Pages\\s[^>]*/Count (\\d+)").match(QString::fromLatin1(pdf));
    QVERIFY(count.hasMatch());
    const int pages = count.captured(1).toInt();
    QCOMPARE(int(pdf.count("/Type /Page\n")), pages);
    QVERIFY2(pages >= 6, qPrintable(QString::number(pages)));
    const int pictures = int(englishSource().pictures().size());
    QVERIFY(pictures >= 5);
    QVERIFY2(pdf.count("/Subtype /Image") >= pictures,
             qPrintable(QString::number(pdf.count("/Subtype /Image"))));
}

void TestGuide::sourcesMatchTheEnglishOne() {
    const Source english = englishSource();
    QVERIFY(english.errors.isEmpty());
    QVERIFY(english.sections.size() >= 10);
    for (const Language &l : languages()) {
        const QString text = readText(sourcePath(l.name));
        QVERIFY2(!text.isEmpty(), l.name);
        const Source src = parseSource(text);
        QVERIFY2(src.errors.isEmpty(), qPrintable(src.errors.join('\n')));
        const QStringList diff = compareStructure(english, src, QLatin1String(l.name));
        QVERIFY2(diff.isEmpty(), qPrintable(diff.join('\n')));
        QStringList textErrors;
        renderMarkdown(text, QLatin1String(l.code), &textErrors);
        QVERIFY2(textErrors.isEmpty(), qPrintable(textErrors.join('\n')));
        const QStringList typed = handTypedNames(text, QLatin1String(l.code));
        QVERIFY2(typed.isEmpty(),
                 qPrintable(QLatin1String(l.name) + QStringLiteral(": ") + typed.join('\n')));
    }
}

// A small guide and a translation with one fault each; the message must name
// where the fault is.
void TestGuide::differencesAreFound_data() {
    QTest::addColumn<QString>("translation");
    QTest::addColumn<QString>("expected");
    QTest::newRow("same")
        << "# T\n\nIntro.\n\n## A {#a}\n\nUno.\n\nDue {{T:88}}.\n\n- x\n- y\n\n![p](shot:main)\n"
        << "";
    QTest::newRow("paragraph missing")
        << "# T\n\nIntro.\n\n## A {#a}\n\nUno {{T:88}}.\n\n- x\n- y\n\n![p](shot:main)\n"
        << "section \"a\", block 2 (line 9): the English guide has paragraph here, this one list of 2";
    QTest::newRow("list item missing")
        << "# T\n\nIntro.\n\n## A {#a}\n\nUno.\n\nDue {{T:88}}.\n\n- x\n\n![p](shot:main)\n"
        << "block 3 (line 11): the English guide has list of 2 here, this one list of 1";
    QTest::newRow("picture missing") << "# T\n\nIntro.\n\n## A {#a}\n\nUno.\n\nDue {{T:88}}.\n\n- x\n- y\n"
                                     << "the English guide has picture main here, this one nothing";
    QTest::newRow("program text dropped")
        << "# T\n\nIntro.\n\n## A {#a}\n\nUno.\n\nDue.\n\n- x\n- y\n\n![p](shot:main)\n"
        << "section \"a\": program texts , the English guide uses 88";
    QTest::newRow("other program text")
        << "# T\n\nIntro.\n\n## A {#a}\n\nUno.\n\nDue {{T:89}}.\n\n- x\n- y\n\n![p](shot:main)\n"
        << "program texts 89, the English guide uses 88";
    QTest::newRow("section missing") << "# T\n\nIntro.\n"
                                     << "section \"a\" is missing";
    QTest::newRow("section renamed")
        << "# T\n\nIntro.\n\n## A {#b}\n\nUno.\n\nDue {{T:88}}.\n\n- x\n- y\n\n![p](shot:main)\n"
        << "section \"b\" is not in the English guide";
    QTest::newRow("introduction paragraph missing")
        << "# T\n\n## A {#a}\n\nUno.\n\nDue {{T:88}}.\n\n- x\n- y\n\n![p](shot:main)\n"
        << "the introduction, block 1";
}

void TestGuide::differencesAreFound() {
    QFETCH(QString, translation);
    QFETCH(QString, expected);
    const Source english =
        parseSource("# T\n\nIntro.\n\n## A {#a}\n\nOne.\n\nTwo {{T:88}}.\n\n- x\n- y\n\n![p](shot:main)\n");
    QVERIFY(english.errors.isEmpty());
    const Source other = parseSource(translation);
    QVERIFY(other.errors.isEmpty());
    const QString diff = compareStructure(english, other, "xx").join('\n');
    if (expected.isEmpty())
        QCOMPARE(diff, QString());
    else
        QVERIFY2(diff.contains(expected), qPrintable(diff));
}

void TestGuide::malformedSourcesAreReported_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no title") << "Intro.\n"
                              << "starts with a \"# Title\"";
    QTest::newRow("section without id") << "# T\n\n## A\n\nText.\n"
                                        << "line 3: the heading needs an id";
    QTest::newRow("id twice") << "# T\n\n## A {#a}\n\n## B {#a}\n"
                              << "line 5: section id \"a\" used twice";
    QTest::newRow("picture not from the build") << "# T\n\n![p](main.png)\n"
                                                << "line 3: a picture is written";
    QTest::newRow("picture inside a paragraph") << "# T\n\n![p](shot:main)\nText.\n"
                                                << "stands alone";
}

void TestGuide::malformedSourcesAreReported() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const QString errors = parseSource(text).errors.join('\n');
    QVERIFY2(errors.contains(expected), qPrintable(errors));
}

// Every program text a guide uses, typeset by the same Markdown reader the
// build uses, reads exactly as the program shows it; a number outside the
// table is an error.
void TestGuide::programTextsReachThePageExactly() {
    const Source english = englishSource();
    QList<int> used;
    for (const Section &s : english.sections)
        used << s.texts;
    QVERIFY(!used.isEmpty());
    used << 15 << 137 << 206; // quotes, "!!!", a long text with a comma and parentheses
    for (const Language &l : languages())
        for (int n : used) {
            const QString md =
                renderMarkdown(QStringLiteral("**{{T:%1}}** x").arg(n), QLatin1String(l.code), nullptr);
            QTextDocument doc;
            doc.setMarkdown(md, QTextDocument::MarkdownDialectGitHub);
            QCOMPARE(doc.toPlainText(), GetLangText(QLatin1String(l.code), n).trimmed() + " x");
        }
    QStringList errors;
    renderMarkdown("{{T:0}} {{T:9999}}", "eng", &errors);
    QCOMPARE(errors.size(), 2);
    // Heading ids never reach the page.
    QCOMPARE(renderMarkdown("## A title {#an-id}\n", "eng", nullptr), QStringLiteral("## A title\n"));
}

// A name of a control or message that the text table holds must come from
// the table, so that the guide reads as the program in every language; the
// captions the program shows in English everywhere are written as they are.
void TestGuide::handTypedNamesAreFound_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // empty: nothing to report
    // clang-format off
    QTest::newRow("bold button") << "eng" << "# T\n\nPress **Apply** now.\n"
                                 << "line 3: \"Apply\" is text 75 of the text table: write {{T:75}}";
    QTest::newRow("from the table") << "eng" << "# T\n\nPress **{{T:75}}** now.\n"
                                    << "";
    QTest::newRow("menu path") << "eng" << "# T\n\nChoose **?** > **Reset Serial Port**.\n"
                               << "\"Reset Serial Port\" is text 319";
    QTest::newRow("button caption with colon") << "eng" << "# T\n\n- **Old Port:** the adapter's number.\n"
                                               << "\"Old Port\" is text 335";
    QTest::newRow("quoted message") << "eng" << "# T\n\nThe status bar says \"Help\".\n"
                                    << "\"Help\" is text 162";
    QTest::newRow("table cell") << "eng" << "# T\n\n| a | b |\n| --- | --- |\n| Switch Power | x |\n"
                                << "line 5: \"Switch Power\" is text 315";
    QTest::newRow("german button") << "deu" << "# T\n\nDann **Übernehmen**.\n"
                                   << "\"Übernehmen\" is text 75";
    QTest::newRow("english word in german") << "deu" << "# T\n\nDann **Apply**.\n"
                                            << "";
    QTest::newRow("fixed captions") << "fra" << "# T\n\n**Tune In**, **Tune**, **Working Mode**, **NIT**.\n"
                                    << "";
    QTest::newRow("plain words") << "eng" << "# T\n\nApply the settings and press OK.\n"
                                 << "";
    // clang-format on
}

void TestGuide::handTypedNamesAreFound() {
    QFETCH(QString, language);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const QString found = handTypedNames(text, language).join('\n');
    if (expected.isEmpty())
        QCOMPARE(found, QString());
    else
        QVERIFY2(found.contains(expected), qPrintable(found));
}

QTEST_MAIN(TestGuide)
#include "tst_guide.moc"
