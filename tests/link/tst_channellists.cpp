// The channel lists of transponder.ini and terrestrial.ini in the records:
// keys with their trailing empty entry, the preselected and remembered
// regions, the shared terrestrial input list, gaps held as placeholders,
// satellite names by the remembered row, and missing files.
#include "TestSupport.h"
#include "app/FileAccess.h"
#include "app/Globals.h"
#include "link/ChannelLists.h"
#include "link/DeviceRecords.h"
#include "link/ProtocolEngine.h"
#include "link/TunerCommands.h"

#include <QtTest>

using namespace qvx;
using namespace qvx::test;

class TestChannelLists : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void missingFiles();
    void terrestrial();
    void rememberedRegion();
    void satellites();

private:
    std::unique_ptr<TempHome> m_home;
};

namespace {
const QByteArray kTerrestrial = "[List]\n0100=North\n0146=Italy\n0200=\n"
                                "[0100]\n0=1\n1=N1, 177.500, a, b, 1\n"
                                "[0146]\n0=3\n1=E21, 474.000, a, b, 2\n3=E23, 490.000, a, b, 2\n"
                                "[0200]\n0=0\n";
const QByteArray kTransponder = "[List]\n0130=Hot Bird\n0192=Astra\n"
                                "[0130]\n0=2\n1=11766,V,27500\n2=12111,H,27500\n";
} // namespace

void TestChannelLists::init() {
    m_home = std::make_unique<TempHome>();
    ResetLinkGlobals();
    DecimalSeparator = QStringLiteral(".");
    TransponderIniPath = m_home->path() + QStringLiteral("/transponder.ini");
    TerrestrialIniPath = m_home->path() + QStringLiteral("/terrestrial.ini");
    ForgetIniCache();
}

void TestChannelLists::cleanup() {
    ForgetIniCache();
    ResetLinkGlobals();
    m_home.reset();
}

void TestChannelLists::missingFiles() {
    Device.Inputs[0].Sat.SatelliteName = QStringLiteral("kept");
    LoadChannelLists();
    for (int i = 0; i < 2; ++i) {
        QVERIFY(Device.Inputs[i].Sat.SatelliteKeys.isEmpty());
        QVERIFY(Device.Inputs[i].Dtt.RegionKeys.isEmpty());
        QVERIFY(Device.Inputs[i].Dtt.ChannelLines.isEmpty());
        QVERIFY(Device.Outputs[i].DvbT.ChannelLines.isEmpty());
    }
    QCOMPARE(Device.Inputs[0].Sat.SatelliteName, QStringLiteral("kept"));
}

void TestChannelLists::terrestrial() {
    writeFile(TerrestrialIniPath, kTerrestrial);
    // Remembered rows beyond the list: the preselected region "0146".
    for (int i = 0; i < 2; ++i) {
        Device.Inputs[i].Dtt.RegionRow = 146;
        Device.Outputs[i].DvbT.RegionRow = 146;
    }
    Device.Inputs[0].Dtt.ChannelRow = 8;
    Device.Outputs[0].DvbT.ChannelRow = 2;
    LoadChannelLists();
    const QStringList keys{"0100", "0146", "0200", ""};
    QCOMPARE(Device.Inputs[1].Dtt.RegionKeys, keys);
    QCOMPARE(Device.Outputs[1].DvbC.RegionKeys, keys);
    const QStringList lines{"E21, 474.000, a, b, 2", ", , , ", "E23, 490.000, a, b, 2", ""};
    QCOMPARE(Device.Inputs[0].Dtt.ChannelLines, lines);
    QCOMPARE(Device.Inputs[1].Dtt.ChannelLines, lines); // both inputs share one list
    QCOMPARE(Device.Outputs[0].DvbT.ChannelLines, lines);
    QCOMPARE(Device.Outputs[0].DvbC.ChannelLines, lines);
    QVERIFY(Device.Outputs[1].DvbT.ChannelLines.isEmpty());
    // A remembered channel row beyond the region falls back to the first.
    QCOMPARE(int(Device.Inputs[0].Dtt.ChannelRow), 0);
    QCOMPARE(Device.Inputs[0].Dtt.ChannelName, QStringLiteral("E21"));
    QCOMPARE(Device.Outputs[0].DvbT.ChannelName, QStringLiteral("E23"));
    // The parsers name channels from them, past the gap.
    QCOMPARE(LookUpChannelName(Device.Outputs[0].DvbT.ChannelLines, 490.0f), QStringLiteral("E23"));
}

void TestChannelLists::rememberedRegion() {
    writeFile(TerrestrialIniPath, kTerrestrial);
    Device.Inputs[0].Dtt.RegionRow = 0;
    Device.Outputs[0].DvbT.RegionRow = 2; // a region without channels
    LoadChannelLists();
    QCOMPARE(Device.Inputs[0].Dtt.ChannelLines, QStringList({"N1, 177.500, a, b, 1", ""}));
    QCOMPARE(Device.Outputs[0].DvbT.ChannelLines, QStringList{QString()});
    QCOMPARE(Device.Outputs[0].DvbT.ChannelName, QString());
    // Without "0146" and without a remembered row nothing is loaded.
    ResetLinkGlobals();
    ForgetIniCache();
    writeFile(TerrestrialIniPath, "[List]\n0100=North\n[0100]\n0=1\n1=N1, 177.500, a, b, 1\n");
    Device.Inputs[0].Dtt.RegionRow = 5;
    LoadChannelLists();
    QCOMPARE(Device.Inputs[0].Dtt.RegionKeys, QStringList({"0100", ""}));
    QVERIFY(Device.Inputs[0].Dtt.ChannelLines.isEmpty());
}

void TestChannelLists::satellites() {
    writeFile(TransponderIniPath, kTransponder);
    Device.Inputs[0].Sat.SatelliteRow = 1;
    Device.Inputs[1].Sat.SatelliteRow = 74; // beyond the list
    LoadChannelLists();
    QCOMPARE(Device.Inputs[1].Sat.SatelliteKeys, QStringList({"0130", "0192", ""}));
    QCOMPARE(Device.Inputs[0].Sat.SatelliteName, QStringLiteral("Astra"));
    QCOMPARE(Device.Inputs[1].Sat.SatelliteName, QString());
    QCOMPARE(Device.Inputs[1].Sat.MuxLines, QStringList({"11766,V,27500", "12111,H,27500", ""}));
}

QTEST_GUILESS_MAIN(TestChannelLists)
#include "tst_channellists.moc"
