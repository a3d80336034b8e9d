// The list-file readers of the tuning dialogs, the orbit texts, the row texts
// and look-ups, and the key filter of their text boxes.
#include "TestSupport.h"
#include "app/FileAccess.h"
#include "app/Globals.h"
#include "tuning/ChannelListFile.h"

#include <QTest>

using namespace qvx;

// Checks the functions that turn list files into keys, lines and table cells, and those that read
// and filter what is typed into the tuning boxes. Most tests write a small list.ini into a
// temporary home and read it back; the table-driven ones feed texts straight into a function, and
// the last reads the real resource files. The lists returned for existing sections carry one empty
// entry at the end, which ListLineCount leaves out, and many expectations rest on that.
class TestChannelListFile : public QObject {
    Q_OBJECT
private slots:
    void init();
    void missingFileHasNoKeys();
    void keysInFileOrderWithTrailingEntry();
    void keyWithoutNameShowsNone();
    void sectionWithGapAndMissingCount();
    void orbitText_data();
    void orbitText();
    void channelRowTexts_data();
    void channelRowTexts();
    void lookUps();
    void keyFilter_data();
    void keyFilter();
    void boxNumbers();
    void coupling();
    void shippedListsRead();

private:
    std::unique_ptr<test::TempHome> m_home;
    QString m_file;
};

// The cache of ini files must be dropped because the tests write different contents and a stale
// read would go unnoticed. The language is fixed since texts such as "None" are compared
// literally.
void TestChannelListFile::init() {
    m_home = std::make_unique<test::TempHome>();
    m_file = m_home->path() + "/list.ini";
    ForgetIniCache();
    test::FreshApp();
    App().LanguageCode = "eng";
}

void TestChannelListFile::missingFileHasNoKeys() {
    QVERIFY(ReadListKeys(m_file).isEmpty());
    // A section that cannot be read still yields the one empty end entry, whereas the key list of
    // a missing file is wholly empty. Callers can thus take the line count of either and get 0.
    QCOMPARE(ReadSectionLines(m_file, "0130"), QStringList{QString()});
    QCOMPARE(ListLineCount(ReadListKeys(m_file)), 0);
    QCOMPARE(ReadListName(m_file, "0130", "None"), QString("None"));
}

void TestChannelListFile::keysInFileOrderWithTrailingEntry() {
    test::writeFile(m_file, "[List]\n0192=Aster 1\n0130=Heron\n3300=Halcyon\n");
    // The keys keep the order of the file and are not sorted: "0192" stays before "0130". Row
    // numbers stored elsewhere depend on this order.
    QCOMPARE(ReadListKeys(m_file), QStringList({"0192", "0130", "3300", ""}));
    QCOMPARE(ReadListName(m_file, "0130"), QString("Heron"));
    // An empty List section counts as no keys at all.
    ForgetIniCache();
    // Same path, new contents, hence the dropped cache just before. The section header exists
    // here, but has no entries below it.
    test::writeFile(m_file, "[List]\n[0130]\n0=1\n");
    QVERIFY(ReadListKeys(m_file).isEmpty());
}

void TestChannelListFile::keyWithoutNameShowsNone() {
    test::writeFile(m_file, "[List]\n0130=\n0146=Lazio\n");
    // Without a name the key is hidden too: the first cell shows a dash instead of 13.0° E.
    QCOMPARE(SatelliteRowCells(m_file, "0130", "."), QStringList({"-", "None"}));
    QCOMPARE(RegionRowCells(m_file, "0130"), QStringList({"-", "None"}));
    QCOMPARE(RegionRowCells(m_file, "0146"), QStringList({"0146", "Lazio"}));
    App().DecimalSeparator = ",";
    QCOMPARE(SatelliteRowCells(m_file, "0146", ","), QStringList({"14,6° E", "Lazio"}));
}

void TestChannelListFile::sectionWithGapAndMissingCount() {
    test::writeFile(m_file, "[A]\n0=3\n1=11766,V,27500\n3=12111,H,27500\n"
                            "[B]\n1=11000,V,22000\n"
                            "[C]\n0=many\n1=x\n"
                            "[D]\n0=-2\n");
    QCOMPARE(ReadSectionLines(m_file, "A"), QStringList({"11766,V,27500", ", , , ", "12111,H,27500", ""}));
    // The blanks of the placeholder must not reach the table, so its cells are truly empty; below,
    // a fourth field is simply dropped.
    QCOMPARE(MuxRowCells(", , , "), QStringList({"", "", ""}));
    QCOMPARE(MuxRowCells("12111,H,27500,extra"), QStringList({"12111", "H", "27500"}));
    // No count, a count that is not a number, a negative count: no lines.
    QCOMPARE(ReadSectionLines(m_file, "B"), QStringList{QString()});
    QCOMPARE(ReadSectionLines(m_file, "C"), QStringList{QString()});
    QCOMPARE(ReadSectionLines(m_file, "D"), QStringList{QString()});
    QCOMPARE(ReadSectionLines(m_file, "nosuch"), QStringList{QString()});
}

// A key is the position in tenths of a degree, counted eastwards. Up to 1800 it is shown as east;
// above that it is taken from 3600 and shown as west: 3600 - 1801 = 1799 gives 179.9° W, and 3600
// - 3300 = 300 gives 30.0° W.
void TestChannelListFile::orbitText_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("text");
    QTest::newRow("13 east") << "0130"
                             << "."
                             << "13.0° E";
    QTest::newRow("4.8 east") << "0048"
                              << "."
                              << "4.8° E";
    QTest::newRow("180 is east") << "1800"
                                 << "."
                                 << "180.0° E";
    QTest::newRow("just west of 180") << "1801"
                                      << "."
                                      << "179.9° W";
    QTest::newRow("30 west") << "3300"
                             << "."
                             << "30.0° W";
    QTest::newRow("comma locale") << "0192"
                                  << ","
                                  << "19,2° E";
    QTest::newRow("0 degrees") << "0000"
                               << "."
                               << "0.0° E";
    QTest::newRow("not a key") << "ab"
                               << "."
                               << "ab";
}

void TestChannelListFile::orbitText() {
    QFETCH(QString, key);
    QFETCH(QString, separator);
    QFETCH(QString, text);
    // The mark is set in the program state and passed to the call, so both sources agree whichever
    // one is consulted.
    App().DecimalSeparator = separator;
    QCOMPARE(OrbitText(key, separator), text);
}

// The second field is the frequency, always shown with three decimals, and the fifth is the band
// code: 2 is 8 MHz, 1 is 7 MHz, 0 is 6 MHz. A code with a blank before it or a missing field gives
// "N.D.", so the code is matched exactly and not trimmed.
void TestChannelListFile::channelRowTexts_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QStringList>("cells");
    QTest::newRow("8 MHz") << "C21,474.000,,,2"
                           << "." << QStringList{"C21", "474.000", "8 MHz"};
    QTest::newRow("7 MHz comma") << "C5,177.5,,,1"
                                 << "," << QStringList{"C5", "177,500", "7 MHz"};
    QTest::newRow("6 MHz") << "A2,57,,,0"
                           << "." << QStringList{"A2", "57.000", "6 MHz"};
    QTest::newRow("blank before code") << "C22,482,,, 2"
                                       << "." << QStringList{"C22", "482.000", "N.D."};
    QTest::newRow("short line") << "C23,490"
                                << "." << QStringList{"C23", "490.000", "N.D."};
    QTest::newRow("placeholder") << ", , , "
                                 << "." << QStringList{"", "", ""};
}

void TestChannelListFile::channelRowTexts() {
    QFETCH(QString, line);
    QFETCH(QString, separator);
    QFETCH(QStringList, cells);
    App().DecimalSeparator = separator;
    QCOMPARE(ChannelRowCells(line, separator), cells);
}

void TestChannelListFile::lookUps() {
    // The list holds the awkward entries on purpose: a placeholder, a second line on 490 MHz
    // written without decimals, and the empty end entry. Results are indices from zero, with the
    // placeholder counted.
    const ChannelList lines{"E21,474.000,,,2", ", , , ", "E23,490.000,,,2", "dup,490,,,2", ""};
    QCOMPARE(FindChannelLine(lines, 490.0f, "."), 2); // the first of two
    QCOMPARE(FindChannelLine(lines, 490.0f, ","), 2); // "." read with the locale's mark
    QCOMPARE(FindChannelLine(lines, 480.0f, "."), -1);
    QCOMPARE(ChannelNameAt(lines, 474.0f, "."), QString("E21"));
    QCOMPARE(ChannelNameAt(ChannelList(), 474.0f, "."), QString());
    // The trailing empty entry is not a line.
    QCOMPARE(FindChannelLine(ChannelList{""}, 0.0f, "."), -1);
    const ChannelList muxes{"11766,V,27500", ", , , ", "12111,H,27500", "11766,H,22000", ""};
    // Two lines share 11766 and the earlier index wins, though the polarisation differs; the
    // look-up goes by frequency alone.
    QCOMPARE(FindMuxLine(muxes, 11766), 0);
    QCOMPARE(FindMuxLine(muxes, 12111), 2);
    // Zero must not match the placeholder, whose empty frequency field would read as 0 if it were
    // converted without a check.
    QCOMPARE(FindMuxLine(muxes, 0), -1);
}

void TestChannelListFile::keyFilter_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("result"); // empty = refused
    // The kinds travel as plain int, so the enum needs no registration with the Qt meta-type
    // system to be a column type.
    const int whole = int(BoxKind::Whole), dec = int(BoxKind::Decimal), hex = int(BoxKind::Hex);
    QTest::newRow("whole digit") << whole << "7"
                                 << ""
                                 << "."
                                 << "7";
    QTest::newRow("whole letter") << whole << "a"
                                  << ""
                                  << "."
                                  << "";
    QTest::newRow("whole point") << whole << "."
                                 << ""
                                 << "."
                                 << "";
    // Ctrl+V arrives as control character 22 and is refused, while character 8, the backspace,
    // passes unchanged; otherwise the user could not delete.
    QTest::newRow("whole paste") << whole << QString(QChar(22)) << ""
                                 << "."
                                 << "";
    QTest::newRow("backspace") << whole << QString(QChar(8)) << "1"
                               << "." << QString(QChar(8));
    QTest::newRow("hex lower") << hex << "a"
                               << ""
                               << "."
                               << "A";
    QTest::newRow("hex F") << hex << "F"
                           << ""
                           << "."
                           << "F";
    QTest::newRow("hex g") << hex << "g"
                           << ""
                           << "."
                           << "";
    // In a decimal box the point key produces the mark of the locale. That is why the next two
    // rows refuse both "." and "," once "1,5" is in the text: either would add a second mark.
    QTest::newRow("point becomes comma") << dec << "."
                                         << ""
                                         << ","
                                         << ",";
    QTest::newRow("second point refused") << dec << "."
                                          << "1,5"
                                          << ","
                                          << "";
    QTest::newRow("second comma refused") << dec << ","
                                          << "1,5"
                                          << ","
                                          << "";
    QTest::newRow("point with dot locale") << dec << "."
                                           << "474"
                                           << "."
                                           << ".";
    QTest::newRow("dec digit") << dec << "4"
                               << "4,5"
                               << ","
                               << "4";
    QTest::newRow("dec minus") << dec << "-"
                               << ""
                               << "."
                               << "";
    QTest::newRow("dec escape") << dec << QString(QChar(27)) << ""
                                << "."
                                << "";
}

void TestChannelListFile::keyFilter() {
    QFETCH(int, kind);
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(QString, separator);
    QFETCH(QString, result);
    const QChar got = FilterBoxKey(BoxKind(kind), key.at(0), text, separator);
    // A null character means that the key was refused; it becomes an empty text so that it can be
    // compared with the column.
    QCOMPARE(got.isNull() ? QString() : QString(got), result);
}

void TestChannelListFile::boxNumbers() {
    QCOMPARE(BoxNumber("474,25", ","), 474.25);
    QCOMPARE(BoxNumber("", "."), 0.0);
    // A lone mark or an empty box counts as zero and not as an error, so the range rules can then
    // lift it to a minimum.
    QCOMPARE(BoxNumber(",", ","), 0.0);
    QCOMPARE(BoxWhole("47,5", ","), qint64(48)); // halves to the even neighbour
    QCOMPARE(BoxWhole("48.5", "."), qint64(48));
    // Too large for 32 bits, so the result stops at the largest signed value instead of wrapping
    // round.
    QCOMPARE(BoxWhole("99999999999", "."), qint64(2147483647));
}

// Symbol rate is band * 1000 / (1 + roll-off): 20 MHz at 0.35 gives 20000 / 1.35 = 14814.8,
// rounded 14815. The way back is 7200 * 1.12 / 1000 = 8.064 MHz, compared with a tolerance because
// the values are floats.
void TestChannelListFile::coupling() {
    QCOMPARE(qRound(SymbolRateFromBand(20.0f, 0.35f)), 14815);
    QCOMPARE(qRound(SymbolRateFromBand(8.0f, 0.15f)), 6957);
    QVERIFY(qAbs(BandFromSymbolRate(7200, 0.12f) - 8.064f) < 1e-4f);
}

void TestChannelListFile::shippedListsRead() {
    const QString resources = qEnvironmentVariable("QVX_SOURCE_DIR") + "/resources/";
    const ChannelList satellites = ReadListKeys(resources + "transponder.ini");
    // Lower bounds, not exact counts, so that the shipped lists can grow without breaking the
    // test.
    QVERIFY(ListLineCount(satellites) > 50);
    QVERIFY(satellites.contains("0130"));
    QVERIFY(!ReadListName(resources + "transponder.ini", "0130").isEmpty());
    const ChannelList muxes = ReadSectionLines(resources + "transponder.ini", "0130");
    QVERIFY(ListLineCount(muxes) > 10);
    QCOMPARE(MuxRowCells(muxes[0]).size(), 3);
    // A placeholder here would mean that the numbering of the shipped section has a gap or that
    // its count is too high.
    QVERIFY(!muxes.contains(", , , "));
    const ChannelList regions = ReadListKeys(resources + "terrestrial.ini");
    QCOMPARE(regions.first(), QString("0146"));
    const ChannelList europe = ReadSectionLines(resources + "terrestrial.ini", "0146");
    // C5 at 177.5 MHz in 7 MHz, C21 at 474 and C69 at 858 MHz in 8 MHz.
    QCOMPARE(ChannelNameAt(europe, 177.5f, "."), QString("C5"));
    QCOMPARE(ChannelRowCells(europe[FindChannelLine(europe, 474.0f, ".")], "."),
             QStringList({"C21", "474.000", "8 MHz"}));
    QCOMPARE(ChannelNameAt(europe, 858.0f, "."), QString("C69"));
    QCOMPARE(ChannelRowCells(europe[0], ".")[2], QString("7 MHz"));
}

QTEST_GUILESS_MAIN(TestChannelListFile)
#include "tst_channellistfile.moc"
