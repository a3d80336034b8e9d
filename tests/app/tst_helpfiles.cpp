// Where the help documents are found: the user's help folder first, file by
// file, then the folder shipped with the program.
#include "TestSupport.h"
#include "app/Globals.h"
#include "app/HelpFiles.h"

#include <QDir>
#include <QTest>

using namespace qvx;

// Each lookup row builds both folders from scratch, runs FindHelpFiles once and checks all five
// languages, both in the global fields and through HelpFileOf.
class TestHelpFiles : public QObject {
    Q_OBJECT
private slots:
    void lookup_data();
    void lookup();
    void namesAndCodes();
};

// `user` and `shipped` list the languages whose document lies in that folder
// ("-" for a folder that does not exist); `expected` says per language where
// its path must point: u user, s shipped, - none.
void TestHelpFiles::lookup_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("shipped");
    QTest::addColumn<QString>("expected");
    QTest::newRow("fresh install: shipped only") << "-"
                                                 << "eng ita fra deu esp"
                                                 << "sssss";
    QTest::newRow("user folder wins") << "eng ita fra deu esp"
                                      << "eng ita fra deu esp"
                                      << "uuuuu";
    // Read in the order eng, ita, fra, deu, esp: English and German exist only in the shipped
    // folder, Italian only in the user's, French and Spanish in neither, hence "su-s-".
    QTest::newRow("file by file") << "ita"
                                  << "eng ita deu"
                                  << "su-s-";
    // A user folder that exists but holds nothing must not hide the shipped documents.
    QTest::newRow("empty user folder") << ""
                                       << "fra"
                                       << "--s--";
    QTest::newRow("nothing anywhere") << "-"
                                      << "-"
                                      << "-----";
    QTest::newRow("user only") << "deu esp"
                               << "-"
                               << "---uu";
}

void TestHelpFiles::lookup() {
    QFETCH(QString, user);
    QFETCH(QString, shipped);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString userHelp = dir.path() + "/data/help";
    const QString shippedHelp = dir.path() + "/share/help";
    // "-" returns before mkpath, so the folder is really absent. An empty string creates the
    // folder, but SkipEmptyParts leaves no language to write, so it stays empty.
    const auto fill = [](const QString &folder, const QString &langs) {
        if (langs == "-")
            return;
        QDir().mkpath(folder);
        for (const QString &code : langs.split(' ', Qt::SkipEmptyParts))
            test::writeFile(folder + "/" + HelpFileName(code), "%PDF-1.4\n");
    };
    fill(userHelp, user);
    fill(shippedHelp, shipped);
    // App() outlives the rows. Where no German document exists, this value must be cleared and not
    // left standing.
    App().HelpFileGerman = "stale";
    FindHelpFiles(userHelp, shippedHelp);
    // The order must be that of kLanguageCodes, because k selects the field, the code and the
    // letter of `expected` alike.
    const QString *paths[5] = {&App().HelpFileEnglish, &App().HelpFileItalian, &App().HelpFileFrench,
                               &App().HelpFileGerman, &App().HelpFileSpanish};
    for (int k = 0; k < 5; ++k) {
        const QString code = QLatin1String(kLanguageCodes[k]);
        const QString want = expected[k] == 'u'   ? userHelp + "/" + HelpFileName(code)
                             : expected[k] == 's' ? shippedHelp + "/" + HelpFileName(code)
                                                  : QString();
        QCOMPARE(*paths[k], want);
        QCOMPARE(HelpFileOf(code), want);
    }
}

void TestHelpFiles::namesAndCodes() {
    // The names follow no common rule (italiano, but german), so they are listed in the order of
    // kLanguageCodes.
    const char *names[5] = {"english.pdf", "italiano.pdf", "francais.pdf", "german.pdf", "spanish.pdf"};
    for (int k = 0; k < 5; ++k)
        QCOMPARE(HelpFileName(QLatin1String(kLanguageCodes[k])), QLatin1String(names[k]));
    // Only the five codes, spelt exactly.
    for (const char *other : {"", "ENG", "enu", "de"}) {
        // An unknown or upper-case code gives an empty name and an empty path; there is no
        // fallback to English.
        QCOMPARE(HelpFileName(QLatin1String(other)), QString());
        QCOMPARE(HelpFileOf(QLatin1String(other)), QString());
    }
}

QTEST_MAIN(TestHelpFiles)
#include "tst_helpfiles.moc"
