// The serial link and the engine against the stand-in box
// (tools/standin-box, qvx-standin-box) on a pseudo-terminal: the scan finds
// it through comports.ini, VERSION and STATUS (alternating on a two-input
// box) go back and forth, split replies are assembled, a silent box times
// out and recovers, and a hang-up is picked up again after the reopen.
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
} // namespace

class TestStandinLink : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void scanAndPoll();
    void splitRepliesAndSilence();
    void hangupAndReopen();

private:
    bool startBox(const QStringList &extra);
    int countRx(const QString &line) { return m_box->receivedCount(line); }
    LinkHost &host() { return m_link->host(); }
    std::unique_ptr<SerialLinkHome> m_link;
    std::unique_ptr<StandinProcess> m_box;
};

void TestStandinLink::initTestCase() {
    if (StandinProcess::executable().isEmpty())
        QSKIP("qvx-standin-box is not built");
}

void TestStandinLink::init() {
    m_link = std::make_unique<SerialLinkHome>(400);
    m_link->writeComPorts(kBoxCom);
}

void TestStandinLink::cleanup() {
    m_box.reset();
    m_link.reset();
}

bool TestStandinLink::startBox(const QStringList &extra) {
    m_box = std::make_unique<StandinProcess>();
    return m_box->start(ComPortsIniPath(), kBoxCom, extra);
}

void TestStandinLink::scanAndPoll() {
    QVERIFY(startBox({"--twin", "--serial", "SB42"}));
    Records().Comm.ComPort = 2;
    ScanSerialPorts();
    QCOMPARE(int(Records().Comm.ComPort), kBoxCom);
    QVERIFY(Records().Comm.PortFound[size_t(kBoxCom - 1)]);
    QCOMPARE(Records().Device.DeviceSerial, QStringLiteral("SB42"));
    QVERIFY(Records().Device.TwinInput);
    m_link->runEngine();
    QVERIFY(SelectSerialPort(kBoxCom));
    QVX_TRY_VERIFY_WITH_TIMEOUT(countRx(QStringLiteral("STATUS 0")) >= 2, 8000);
    QVERIFY(countRx(QStringLiteral("STATUS 1")) >= 2);
    // The first STATUS after the box came up is for input B.
    const QStringList rx = m_box->received().filter(QRegularExpression(QStringLiteral("^STATUS")));
    QCOMPARE(rx.first(), QStringLiteral("STATUS 1"));
    // The probe, the COM menu's request and one from each refresh-all (A, B).
    QCOMPARE(countRx(QStringLiteral("VERSION")), 4);
    QVERIFY(!host().StatusBar.MsgHistory().contains(Txt(149) + QStringLiteral(" !!!")));
    QVX_TRY_COMPARE_WITH_TIMEOUT(Records().Comm.StatusIcon, LinkStatus::Answered, 2000);
    QVERIFY(!host().StatusBar.MsgHistory().contains(Txt(148) + QStringLiteral(" !!!")));
}

void TestStandinLink::splitRepliesAndSilence() {
    QVERIFY(startBox({}));
    ScanSerialPorts();
    QCOMPARE(int(Records().Comm.ComPort), kBoxCom);
    m_link->runEngine();
    QVERIFY(SelectSerialPort(kBoxCom));
    QVX_TRY_VERIFY_WITH_TIMEOUT(countRx(QStringLiteral("STATUS")) >= 1, 8000);
    // Replies in chunks of three bytes are assembled as before.
    QVERIFY(m_box->control("split 3"));
    const int before = countRx(QStringLiteral("STATUS"));
    QVX_TRY_VERIFY_WITH_TIMEOUT(countRx(QStringLiteral("STATUS")) >= before + 3, 8000);
    QVERIFY(!host().StatusBar.MsgHistory().contains(Txt(148) + QStringLiteral(" !!!")));
    QVERIFY(m_box->control("split 0"));
    // A silent box: STATUS times out and fails, the box is forgotten, and
    // VERSION is asked until it answers again.
    QVERIFY(m_box->control("silent on"));
    QVX_TRY_VERIFY_WITH_TIMEOUT(host().StatusBar.MsgHistory().contains(Txt(148) + QStringLiteral(" !!!")),
                                5000);
    QVX_TRY_COMPARE_WITH_TIMEOUT(Records().Comm.StatusIcon, LinkStatus::Error, 3000);
    QVX_TRY_COMPARE_WITH_TIMEOUT(Records().Device.DeviceSerial, QString(), 3000);
    const int versions = countRx(QStringLiteral("VERSION"));
    QVX_TRY_VERIFY_WITH_TIMEOUT(countRx(QStringLiteral("VERSION")) > versions, 5000);
    QVERIFY(m_box->control("silent off"));
    QVX_TRY_COMPARE_WITH_TIMEOUT(Records().Device.DeviceSerial, QStringLiteral("SB0001"), 5000);
    const int statuses = countRx(QStringLiteral("STATUS"));
    QVX_TRY_VERIFY_WITH_TIMEOUT(countRx(QStringLiteral("STATUS")) > statuses, 8000);
}

void TestStandinLink::hangupAndReopen() {
    // comports.ini names the box by a link that outlives the hangup, as a
    // /dev/serial/by-id/ path does; the engine reopens the device it resolved.
    QVERIFY(startBox({"--link", m_link->path() + QStringLiteral("/box")}));
    ScanSerialPorts();
    m_link->runEngine();
    QVERIFY(SelectSerialPort(kBoxCom));
    QVX_TRY_VERIFY_WITH_TIMEOUT(countRx(QStringLiteral("STATUS")) >= 1, 8000);
    QVERIFY(m_box->control("hangup"));
    QVX_TRY_VERIFY_WITH_TIMEOUT(!host().SerialPort().PortOpen(), 5000);
    QVX_TRY_COMPARE_WITH_TIMEOUT(Records().Comm.StatusIcon, LinkStatus::Error, 3000);
    m_box->clearLog();
    QVERIFY(m_box->control("reopen"));
    QVX_TRY_VERIFY_WITH_TIMEOUT(host().SerialPort().PortOpen(), 5000);
    QVX_TRY_VERIFY_WITH_TIMEOUT(countRx(QStringLiteral("VERSION")) >= 1, 5000);
    QVX_TRY_VERIFY_WITH_TIMEOUT(countRx(QStringLiteral("STATUS")) >= 1, 8000);
    QVX_TRY_COMPARE_WITH_TIMEOUT(Records().Comm.StatusIcon, LinkStatus::Answered, 3000);
}

QTEST_GUILESS_MAIN(TestStandinLink)
#include "tst_standinlink.moc"
