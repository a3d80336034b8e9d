// The tuner, list and routing commands against the stand-in box
// (tools/standin-box, qvx-standin-box) on a pseudo-terminal: the order in
// which the box sees the read-backs after TUNER and SERVICEADD, the trees
// they fill, a filter, and a two-input hotel box's output list.
// Skipped when the stand-in box was not built.
#include "EventWait.h"
#include "SerialLinkHome.h"
#include "StandinProcess.h"
#include "app/TextTable.h"
#include "link/commands/PortScan.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/LinkHost.h"
#include "link/engine/LinkSelection.h"
#include "link/engine/ProtocolEngine.h"
#include "link/transport/SerialLink.h"

#include <QTest>

using namespace qvx;
using namespace qvx::test;

namespace {

constexpr int kBoxCom = 4;

// No command in flight and no request waiting (STATUS aside).
bool engineQuiet() {
    if (Records().Comm.CommandState != state::Idle && Records().Comm.CommandState != state::Status)
        return false;
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (slot != kStatusSlot && SlotRaised(slot))
            return false;
    return true;
}

} // namespace

class TestServiceWire : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void tunerAndRouting();
    void twoInputHotelBox();
    void listCodesAfterTuning();

private:
    // Starts the box, finds it and opens its port with the engine running.
    bool startBox(const QStringList &extra);
    // The command lines the box received from index `from` on, STATUS left out.
    QStringList commandsSince(int from);
    int rxCount() { return int(m_box->received().size()); }
    LinkHost &host() { return m_link->host(); }
    std::unique_ptr<SerialLinkHome> m_link;
    std::unique_ptr<StandinProcess> m_box;
};

void TestServiceWire::initTestCase() {
    if (StandinProcess::executable().isEmpty())
        QSKIP("qvx-standin-box is not built");
}

void TestServiceWire::init() {
    m_link = std::make_unique<SerialLinkHome>(1000);
    m_link->writeComPorts(kBoxCom);
}

void TestServiceWire::cleanup() {
    m_box.reset();
    m_link.reset();
}

bool TestServiceWire::startBox(const QStringList &extra) {
    m_box = std::make_unique<StandinProcess>();
    if (!m_box->start(ComPortsIniPath(), kBoxCom, extra))
        return false;
    ScanSerialPorts();
    m_link->runEngine();
    return SelectSerialPort(kBoxCom);
}

QStringList TestServiceWire::commandsSince(int from) {
    QStringList rx = m_box->received().mid(from);
    rx.removeIf([](const QString &l) { return l.startsWith(QLatin1String("STATUS")); });
    return rx;
}

void TestServiceWire::tunerAndRouting() {
    QVERIFY(startBox({}));
    ServiceTree &input = host().TreeViewInput[0];
    ServiceTree &output = host().TreeViewOutput[0];
    // The refresh after the box came up fills the trees.
    QVX_TRY_COMPARE_WITH_TIMEOUT(input.Count(), 8, 8000);
    QCOMPARE(input.Item(2).Key, QStringLiteral("S01201"));
    QCOMPARE(input.Item(2).Text, QStringLiteral("[1201] Alpha One"));
    QVX_TRY_VERIFY_WITH_TIMEOUT(output.Contains(QStringLiteral("NOSERVICE")), 5000);
    QVX_TRY_COMPARE_WITH_TIMEOUT(Records().Device.Inputs[0].Sat.Frequency, 11766, 5000);

    // A TUNER raised by code: the line, then the read-backs in slot order.
    QVX_TRY_VERIFY_WITH_TIMEOUT(engineQuiet(), 8000);
    SatInput &sat = Records().Device.Inputs[0].Sat;
    sat.NewFrequency = 12111;
    sat.NewSymbolRate = 29900;
    sat.NewToneDiseqc = 1;
    sat.NewLnbPower = 2;
    sat.NewOscillator = 1;
    int from = rxCount();
    Engine().RequestTuner[0] = true;
    Engine().RequestCursor = 0;
    QVX_TRY_VERIFY_WITH_TIMEOUT(commandsSince(from).contains(QStringLiteral("GETTUNER")), 5000);
    QStringList seen = commandsSince(from);
    QCOMPARE(seen.mid(0, 4), QStringList({"TUNER 1511000, 29900, 999, 1, 2, 1", "GETLISTCHANNEL",
                                          "GETLISTTUNER", "GETTUNER"}));
    QVX_TRY_COMPARE_WITH_TIMEOUT(Records().Device.Inputs[0].Sat.Frequency, 12111, 5000);
    QVX_TRY_COMPARE_WITH_TIMEOUT(input.Count(), 8, 5000);
    QVX_TRY_COMPARE_WITH_TIMEOUT(host().StatusBar.Text(QStringLiteral("Msg")), Txt(114) + QLatin1Char('.'),
                                 5000);
    QVERIFY(host().StatusBar.MsgHistory().contains(Txt(117) + QLatin1Char('.')));

    // Routing a service: the add, then both lists of the channel.
    from = rxCount();
    Records().ServiceIdToAdd[0] = QStringLiteral("1201");
    Records().ServiceChannel[0] = 5;
    Records().AddPending[0] = true;
    Engine().ResultServiceAdd = ServiceAddResult::Pending;
    Engine().RequestServiceAdd[0] = true;
    Engine().RequestCursor = 0;
    QVX_TRY_COMPARE_WITH_TIMEOUT(Engine().ResultServiceAdd, ServiceAddResult::Added, 5000);
    QVX_TRY_VERIFY_WITH_TIMEOUT(output.Contains(QStringLiteral("S01201")), 5000);
    QVX_TRY_VERIFY_WITH_TIMEOUT(commandsSince(from).size() >= 3, 5000);
    seen = commandsSince(from);
    QCOMPARE(seen.mid(0, 3), QStringList({"SERVICEADD 1201, 5", "GETLISTCHANNEL", "GETLISTTUNER"}));
    QCOMPARE(output.Item(QStringLiteral("S01201")).Text, QStringLiteral("[1201] Alpha One - on Channel [5]"));
    QVX_TRY_COMPARE_WITH_TIMEOUT(input.Item(QStringLiteral("S01201")).Image, NodeKind::RoutedService, 5000);
    // The same again: the box says it is already there.
    Records().ServiceIdToAdd[0] = QStringLiteral("1201");
    Records().ServiceChannel[0] = 5;
    Records().AddPending[0] = true;
    Engine().ResultServiceAdd = ServiceAddResult::Pending;
    Engine().RequestServiceAdd[0] = true;
    QVX_TRY_COMPARE_WITH_TIMEOUT(Engine().ResultServiceAdd, ServiceAddResult::AlreadyThere, 5000);

    // The free-to-air filter: the next list starts from an empty tree.
    host().cmbServiceCA[0].SetValue(1);
    Engine().InputTreeStale[0] = true;
    Engine().RequestGetListTuner[0] = true;
    QVX_TRY_COMPARE_WITH_TIMEOUT(input.Count(), 5, 5000); // root and 1201, 1202, 1204, 1206
    QVERIFY(!input.Contains(QStringLiteral("S01203")));

    // Removal: the selected output service goes, the lists are read again.
    from = rxCount();
    Records().Device.Selection[0].OutputNode.Key = QStringLiteral("S01201");
    Engine().RequestServiceRemove[0] = true;
    QVX_TRY_VERIFY_WITH_TIMEOUT(output.Contains(QStringLiteral("NOSERVICE")), 5000);
    QCOMPARE(commandsSince(from).value(0), QStringLiteral("SERVICEREMOVE 1201"));
}

void TestServiceWire::twoInputHotelBox() {
    QVERIFY(startBox({"--twin", "--input-b", "DTT", "--mode", "MULTIPLEXER", "--hotel"}));
    ServiceTree &output = host().TreeViewOutput[0];
    // Sixteen positions, all free.
    QVX_TRY_COMPARE_WITH_TIMEOUT(output.Count(), 17, 8000);
    QVX_TRY_COMPARE_WITH_TIMEOUT(host().TreeViewInput[1].Count(), 6, 5000);
    QCOMPARE(Records().Device.HotelLcnTable[0][3].Description, Txt(341));
    // A service of input B at position 3, with an LCN table.
    Records().LcnTable = {};
    Records().LcnTable[3] = 42;
    Engine().RequestServiceAddLcnTable[0] = true;
    Records().ServiceIdToAdd[1] = QStringLiteral("1502");
    Records().ServicePosition[1] = 3;
    Records().AddPending[1] = true;
    Engine().ResultServiceAdd = ServiceAddResult::Pending;
    Engine().RequestServiceAdd[1] = true;
    Engine().RequestCursor = 0;
    QVX_TRY_COMPARE_WITH_TIMEOUT(Engine().ResultServiceAdd, ServiceAddResult::Added, 5000);
    QVX_TRY_VERIFY_WITH_TIMEOUT(output.Contains(QStringLiteral("S11502P3")), 5000);
    QVX_TRY_COMPARE_WITH_TIMEOUT(output.Item(QStringLiteral("S11502P3")).Text,
                                 QStringLiteral("B - [1502] Terra Due B - on Channel [42]"), 5000);
    QCOMPARE(Records().Device.HotelLcnTable[0][3].Description, QStringLiteral("Terra Due B"));
    QCOMPARE(int(Records().Device.HotelLcnTable[0][3].Lcn), 42);
    QVX_TRY_COMPARE_WITH_TIMEOUT(host().TreeViewInput[1].Item(QStringLiteral("S11502")).Image,
                                 NodeKind::RoutedService, 5000);
    QVERIFY(m_box->received().contains(QStringLiteral("SERVICEADD 1, 3, 1502")));
    QVERIFY(m_box->received().contains(
        QStringLiteral("SERVICEADDLCNTABLE 0, 0, 0, 0, 42, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0")));
}

void TestServiceWire::listCodesAfterTuning() {
    QVERIFY(startBox({}));
    QVX_TRY_COMPARE_WITH_TIMEOUT(host().TreeViewInput[0].Count(), 8, 8000);
    QVX_TRY_VERIFY_WITH_TIMEOUT(engineQuiet(), 8000);
    for (const QByteArray &line :
         {QByteArray("set waitlist 1"), QByteArray("set acquire 1"), QByteArray("set acquirecode 41")}) {
        QVERIFY(m_box->control(line));
    }
    // After tuning the box first has no list, then acquires it, then lists it.
    Records().Device.Inputs[0].Sat.NewFrequency = 11766;
    Records().Device.Inputs[0].Sat.NewOscillator = 1;
    Engine().RequestTuner[0] = true;
    QVX_TRY_COMPARE_WITH_TIMEOUT(Engine().ResultServiceList, ServiceListResult::Waiting, 5000);
    QVERIFY(host().TreeViewInput[0].Contains(QStringLiteral("WAITINGSERVICE")));
    Engine().ResultServiceList = ServiceListResult::Pending;
    Engine().RequestGetListTuner[0] = true;
    QVX_TRY_COMPARE_WITH_TIMEOUT(Engine().ResultServiceList, ServiceListResult::Downloading, 5000);
    QCOMPARE(int(Records().Device.Inputs[0].Sat.DownloadState), 2);
    QVERIFY(m_box->log().contains(QStringLiteral("TX ERROR 41\\r\\n")));
    Engine().ResultServiceList = ServiceListResult::Pending;
    Engine().RequestGetListTuner[0] = true;
    QVX_TRY_COMPARE_WITH_TIMEOUT(Engine().ResultServiceList, ServiceListResult::Read, 5000);
    QVERIFY(!host().TreeViewInput[0].Contains(QStringLiteral("WAITINGSERVICE")));
    QCOMPARE(host().TreeViewInput[0].Count(), 8);
}

QTEST_GUILESS_MAIN(TestServiceWire)
#include "tst_servicewire.moc"
