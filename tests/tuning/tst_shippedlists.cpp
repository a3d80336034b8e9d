// The channel lists that ship with the program: every line lies within what
// the tuning dialogs accept, a fresh config.ini points at Hot Bird 13.0° E and
// Europe's C21, and the channel rasters put each channel on its centre.
#include "TestSupport.h"
#include "app/FileAccess.h"
#include "app/Globals.h"
#include "app/Installation.h"
#include "link/engine/DeviceRecords.h"
#include "settings/ConfigIniKeys.h"
#include "tuning/ChannelListFile.h"
#include "tuning/TuningCodes.h"

#include <QTest>

using namespace qvx;
using namespace qvx::tuning;

// Reads the real resource lists and holds them against the limits and defaults of the program. One
// test walks through the lines of both files and gathers the bad ones; two write a default
// config.ini, read it into Records() and check the rows that result, with and without usable
// lists; the last looks up single channels in several regions. The records, the program state and
// the ini cache are global, so init resets them before each test and each data row.
class TestShippedLists : public QObject {
    Q_OBJECT
private slots:
    void init();
    void everyLineWithinDialogRanges();
    void freshConfigPointsAtHotBirdAndEurope();
    void freshConfigWithoutListsKeepsFixedRows();
    void rasterCentres_data();
    void rasterCentres();

private:
    static QString shipped(const char *name) {
        return qEnvironmentVariable("QVX_SOURCE_DIR") + "/resources/" + QLatin1String(name);
    }
    std::unique_ptr<test::TempHome> m_home;
};

void TestShippedLists::init() {
    ForgetIniCache();
    m_home = std::make_unique<test::TempHome>();
    test::FreshApp();
    App().LanguageCode = "eng";
    Records().Device = {};
    setInstallation({});
}

void TestShippedLists::everyLineWithinDialogRanges() {
    // Bad lines are collected rather than failing at the first, so one run reports the total and
    // up to ten examples.
    QStringList faults;
    const QString sat = shipped("transponder.ini");
    const ChannelList satellites = ReadListKeys(sat);
    QVERIFY(ListLineCount(satellites) > 50);
    for (int s = 0; s < ListLineCount(satellites); ++s) {
        const QString &key = satellites[s];
        const ChannelList lines = ReadSectionLines(sat, key);
        if (ReadListName(sat, key).isEmpty() || ListLineCount(lines) == 0)
            faults << key + ": no name or no transponder";
        for (int i = 0; i < ListLineCount(lines); ++i) {
            const QStringList f = lines[i].split(',');
            bool ok1 = false, ok2 = false;
            // value() gives an empty text for a missing field, whose conversion fails and clears
            // the flag; a short line is reported instead of reading past the end.
            const int mhz = f.value(0).toInt(&ok1);
            const int rate = f.value(2).toInt(&ok2);
            const bool cBand = mhz >= kCBandLow && mhz <= kCBandTop;
            const bool kuBand = mhz >= kKuBandLow && mhz <= kKuBandHigh;
            // The size test must come first: f[1] is only evaluated when the line has exactly
            // three fields. A frequency between the two bands is a fault as well.
            if (f.size() != 3 || !ok1 || !ok2 || !(cBand || kuBand) || (f[1] != "V" && f[1] != "H") ||
                rate < kSatSymbolRateMin || rate > kSatSymbolRateMax)
                faults << key + " " + QString::number(i + 1) + "=" + lines[i];
        }
    }
    const QString ter = shipped("terrestrial.ini");
    const ChannelList regions = ReadListKeys(ter);
    QVERIFY(ListLineCount(regions) > 5);
    for (int r = 0; r < ListLineCount(regions); ++r) {
        const ChannelList lines = ReadSectionLines(ter, regions[r]);
        if (ListLineCount(lines) == 0)
            faults << regions[r] + ": no channel";
        for (int i = 0; i < ListLineCount(lines); ++i) {
            const QStringList f = lines[i].split(',');
            bool ok = false;
            const double mhz = f.value(1).toDouble(&ok);
            // Five fields are needed before f[4] may be read. FindChannelLine returns the first
            // match, so for two lines on 474 MHz the later one gets the index of the earlier and
            // is reported.
            if (f.size() != 5 || f[0].isEmpty() || !ok || mhz < kTerrestrialMin || mhz > kTerrestrialMax ||
                BandTextOfCode(f[4]) == QLatin1String(kNotGiven) ||
                FindChannelLine(lines, float(mhz), ".") != i) // a second line on one frequency is never named
                faults << regions[r] + " " + QString::number(i + 1) + "=" + lines[i];
        }
    }
    QVERIFY2(faults.isEmpty(),
             qPrintable(QString::number(faults.size()) +
                        " lines outside the dialogs' ranges: " + faults.mid(0, 10).join("; ")));
}

// The first start writes config.ini with the rows of the pre-selected
// satellite and region, so the names shown before anything is tuned are
// Hot Bird's and Europe's.
void TestShippedLists::freshConfigPointsAtHotBirdAndEurope() {
    // The list paths have to be in place before WriteDefaultConfig, which takes the rows to store
    // from these lists.
    App().TransponderIniPath = shipped("transponder.ini");
    App().TerrestrialIniPath = shipped("terrestrial.ini");
    const QString config = m_home->path() + "/config.ini";
    WriteDefaultConfig(config);
    // The rows go through the file and back into the records, so writing and reading are tested
    // together.
    ReadConfig(config);
    const ChannelList satellites = ReadListKeys(App().TransponderIniPath);
    const ChannelList regions = ReadListKeys(App().TerrestrialIniPath);
    const ChannelList muxes = ReadSectionLines(App().TransponderIniPath, "0130");
    const ChannelList europe = ReadSectionLines(App().TerrestrialIniPath, "0146");
    for (int i = 0; i < 2; ++i) {
        const InputTuner &in = Records().Device.Inputs[i];
        // A row outside the list makes value() return an empty text, so a wrong row fails the
        // comparison without an invalid access.
        QCOMPARE(satellites.value(in.Sat.SatelliteRow), QString("0130"));
        QVERIFY(in.Sat.MuxRow >= 0 && in.Sat.MuxRow < ListLineCount(muxes));
        QCOMPARE(regions.value(in.Dtt.RegionRow), QString("0146"));
        QCOMPARE(europe.value(in.Dtt.ChannelRow).section(',', 0, 0), QString("C21"));
        const DvbTOutput &out = Records().Device.Outputs[i].DvbT;
        QCOMPARE(regions.value(out.RegionRow), QString("0146"));
        QCOMPARE(europe.value(out.ChannelRow).section(',', 0, 0), QString("C21"));
    }
    QCOMPARE(
        ReadListName(App().TransponderIniPath, satellites.value(Records().Device.Inputs[0].Sat.SatelliteRow)),
        QString("Hotbird-13.0E"));
    // The rows are stored under the usual keys.
    QCOMPARE(GetIniString(config, "input b", "satellite", "?"),
             QString::number(satellites.indexOf(QStringLiteral("0130"))));
    QCOMPARE(GetIniString(config, "terrestrial a", "region", "?"),
             QString::number(regions.indexOf(QStringLiteral("0146"))));
}

// Lists without the pre-selected keys (or none at all) leave the fixed rows.
void TestShippedLists::freshConfigWithoutListsKeepsFixedRows() {
    App().TransponderIniPath = m_home->path() + "/transponder.ini";
    App().TerrestrialIniPath = m_home->path() + "/terrestrial.ini";
    // A valid list, but without "0146"; the transponder list is not written at all. Both ways of
    // lacking the pre-selected key are covered in one go.
    test::writeFile(App().TerrestrialIniPath, "[List]\n0100=North\n[0100]\n0=1\n1=N5,177.500,,,1\n");
    const QString config = m_home->path() + "/config.ini";
    WriteDefaultConfig(config);
    ReadConfig(config);
    QCOMPARE(int(Records().Device.Inputs[1].Sat.SatelliteRow), 74);
    QCOMPARE(int(Records().Device.Inputs[1].Sat.MuxRow), 51);
    // The one-region list has no row 146, and the number is still kept: the fixed rows are not cut
    // to the length of the list.
    QCOMPARE(int(Records().Device.Inputs[0].Dtt.RegionRow), 146);
    QCOMPARE(int(Records().Device.Outputs[1].DvbT.ChannelRow), 8);
}

void TestShippedLists::rasterCentres_data() {
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("mhz");
    QTest::addColumn<QString>("band");
    // First and last channels of a raster are paired so that a slip in between shows at the end.
    // In "0146", C5 at 177.5 plus 7 steps of 7 MHz is C12 at 226.5, and C21 at 474 plus 48 steps
    // of 8 MHz is C69 at 858. In "0061", 9A takes a step of its own, which puts channel 10 at
    // 212.5.
    const struct {
        const char *region, *channel, *mhz, *band;
    } rows[] = {
        {"0146", "C5", "177.500", "7 MHz"},  {"0146", "C12", "226.500", "7 MHz"},
        {"0146", "C21", "474.000", "8 MHz"}, {"0146", "C69", "858.000", "8 MHz"},
        {"0039", "D", "177.500", "7 MHz"},   {"0039", "E", "186.000", "7 MHz"},
        {"0039", "H1", "219.500", "7 MHz"},  {"0039", "H2", "226.500", "7 MHz"},
        {"0039", "C48", "690.000", "8 MHz"}, {"0061", "6", "177.500", "7 MHz"},
        {"0061", "9", "198.500", "7 MHz"},   {"0061", "9A", "205.500", "7 MHz"},
        {"0061", "10", "212.500", "7 MHz"},  {"0061", "11", "219.500", "7 MHz"},
        {"0061", "12", "226.500", "7 MHz"},  {"0061", "28", "529.500", "7 MHz"},
        {"0061", "51", "690.500", "7 MHz"},  {"0147", "S2", "114.500", "7 MHz"},
        {"0147", "S10", "170.500", "7 MHz"}, {"0147", "C5", "177.500", "7 MHz"},
        {"0147", "S11", "233.500", "7 MHz"}, {"0147", "S20", "296.500", "7 MHz"},
        {"0147", "S21", "306.000", "8 MHz"}, {"0147", "S41", "466.000", "8 MHz"},
        {"0147", "C21", "474.000", "8 MHz"}, {"0147", "C69", "858.000", "8 MHz"},
    };
    for (const auto &r : rows)
        QTest::addRow("%s %s", r.region, r.channel) << r.region << r.channel << r.mhz << r.band;
}

void TestShippedLists::rasterCentres() {
    QFETCH(QString, region);
    QFETCH(QString, channel);
    QFETCH(QString, mhz);
    QFETCH(QString, band);
    const ChannelList lines = ReadSectionLines(shipped("terrestrial.ini"), region);
    // Stays empty when the region lacks the channel, so the comparison fails for a missing channel
    // too.
    QStringList cells;
    for (int i = 0; i < ListLineCount(lines); ++i)
        if (lines[i].section(',', 0, 0) == channel)
            cells = ChannelRowCells(lines[i], ".");
    QCOMPARE(cells, QStringList({channel, mhz, band}));
}

QTEST_GUILESS_MAIN(TestShippedLists)
#include "tst_shippedlists.moc"
