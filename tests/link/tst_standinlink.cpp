// The serial link and the engine against the stand-in box
// (tools/standin-box, qvx-standin-box) on a pseudo-terminal: the scan finds
// it through comports.ini, VERSION and STATUS (alternating on a two-input
// box) go back and forth, split replies are assembled, a silent box times
// out and recovers, and a hang-up is picked up again after the reopen.
// Skipped when the stand-in box was not built.
#include "TestSupport.h"
#include "app/Globals.h"
#include "app/Installation.h"
#include "app/TextTable.h"
#include "link/DeviceRecords.h"
#include "link/LinkHost.h"
#include "link/ProtocolEngine.h"
#include "link/SerialLink.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

using namespace qvx;
using namespace qvx::test;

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
    void startBox(const QStringList &extra);
    void control(const QByteArray &line);
    int countRx(const QString &line) const;
    void runEngine();
    QString m_exe;
    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<LinkHost> m_host;
    std::unique_ptr<QProcess> m_box;
    QStringList m_log;
    QByteArray m_partial;
    QString m_savedConfig;
};

void TestStandinLink::initTestCase() {
    const QString dir = qEnvironmentVariable("QVX_TOOLS_DIR");
    m_exe = dir + QStringLiteral("/standin-box/qvx-standin-box");
    if (dir.isEmpty() || !QFileInfo(m_exe).isExecutable())
        QSKIP("qvx-standin-box is not built");
}

void TestStandinLink::init() {
    m_home = std::make_unique<TempHome>();
    m_savedConfig = ConfigFolder;
    ConfigFolder = m_home->path() + QStringLiteral("/cfg/");
    QDir().mkpath(ConfigFolder);
    // Every COM port but the box's maps to a path that does not exist.
    QByteArray ini = "[ports]\n";
    for (int n = 1; n <= 16; ++n)
        if (n != 4)
            ini += "COM" + QByteArray::number(n) + "=" + QFile::encodeName(m_home->path()) + "/absent\n";
    writeFile(ComPortsIniPath(), ini);
    InstallationSettings s;
    s.MakerIdentity1 = QStringLiteral("HALVORN");
    setInstallation(s);
    DecimalSeparator = QStringLiteral(".");
    ResetLinkGlobals();
    m_host = std::make_unique<LinkHost>();
    InstallLinkHost(m_host.get());
    LinkKind = 0;
    Comm.TimerInterval = 5;
    Comm.ReplyTimeout = 400;
    Comm.StatusIcon = 1;
    Comm.CommandState = state::Parked;
    m_log.clear();
    m_partial.clear();
}

void TestStandinLink::cleanup() {
    if (m_host) {
        m_host->TimerSerial().stop();
        m_host->TimerReset().stop();
    }
    if (m_box) {
        m_box->write("quit\n");
        if (!m_box->waitForFinished(2000))
            m_box->kill();
        m_box.reset();
    }
    m_host.reset();
    ResetLinkGlobals();
    ConfigFolder = m_savedConfig;
    m_home.reset();
}

void TestStandinLink::startBox(const QStringList &extra) {
    m_box = std::make_unique<QProcess>();
    connect(m_box.get(), &QProcess::readyReadStandardOutput, this, [this] {
        m_partial += m_box->readAllStandardOutput();
        int at;
        while ((at = m_partial.indexOf('\n')) >= 0) {
            m_log << QString::fromLatin1(m_partial.left(at)).trimmed();
            m_partial.remove(0, at + 1);
        }
    });
    m_box->start(m_exe, QStringList{"--comports", ComPortsIniPath(), "--com", "4"} + extra);
    QVERIFY(m_box->waitForStarted(3000));
    QTRY_VERIFY_WITH_TIMEOUT(!m_log.filter(QRegularExpression(QStringLiteral("^PTY "))).isEmpty(), 5000);
}

void TestStandinLink::control(const QByteArray &line) {
    m_box->write(line + "\n");
    const QString ack = QStringLiteral("CTL ") + QString::fromLatin1(line);
    QTRY_VERIFY_WITH_TIMEOUT(m_log.contains(ack), 3000);
}

int TestStandinLink::countRx(const QString &line) const { return int(m_log.count(QStringLiteral("RX ") + line)); }

void TestStandinLink::runEngine() {
    m_host->TimerSerial().setInterval(Comm.TimerInterval);
    m_host->TimerSerial().start();
}

void TestStandinLink::scanAndPoll() {
    startBox({"--twin", "--serial", "SB42"});
    if (QTest::currentTestFailed())
        return;
    Comm.ComPort = 2;
    ScanSerialPorts();
    QCOMPARE(int(Comm.ComPort), 4);
    QVERIFY(Comm.PortFound[3]);
    QCOMPARE(Device.DeviceSerial, QStringLiteral("SB42"));
    QVERIFY(Device.TwinInput);
    runEngine();
    QVERIFY(SelectSerialPort(4));
    QTRY_VERIFY_WITH_TIMEOUT(countRx(QStringLiteral("STATUS 0")) >= 2, 8000);
    QVERIFY(countRx(QStringLiteral("STATUS 1")) >= 2);
    // The first STATUS after the box came up is for input B.
    const QStringList rx = m_log.filter(QRegularExpression(QStringLiteral("^RX STATUS")));
    QCOMPARE(rx.first(), QStringLiteral("RX STATUS 1"));
    // The probe, the COM menu's request and one from each refresh-all (A, B).
    QCOMPARE(countRx(QStringLiteral("VERSION")), 4);
    QVERIFY(!m_host->StatusBar.MsgHistory().contains(Txt(149) + QStringLiteral(" !!!")));
    QTRY_COMPARE_WITH_TIMEOUT(Comm.StatusIcon, 5, 2000);
    QVERIFY(!m_host->StatusBar.MsgHistory().contains(Txt(148) + QStringLiteral(" !!!")));
}

void TestStandinLink::splitRepliesAndSilence() {
    startBox({});
    if (QTest::currentTestFailed())
        return;
    ScanSerialPorts();
    QCOMPARE(int(Comm.ComPort), 4);
    runEngine();
    QVERIFY(SelectSerialPort(4));
    QTRY_VERIFY_WITH_TIMEOUT(countRx(QStringLiteral("STATUS")) >= 1, 8000);
    // Replies in chunks of three bytes are assembled as before.
    control("split 3");
    const int before = countRx(QStringLiteral("STATUS"));
    QTRY_VERIFY_WITH_TIMEOUT(countRx(QStringLiteral("STATUS")) >= before + 3, 8000);
    QVERIFY(!m_host->StatusBar.MsgHistory().contains(Txt(148) + QStringLiteral(" !!!")));
    control("split 0");
    // A silent box: STATUS times out and fails, the box is forgotten, and
    // VERSION is asked until it answers again.
    control("silent on");
    QTRY_VERIFY_WITH_TIMEOUT(m_host->StatusBar.MsgHistory().contains(Txt(148) + QStringLiteral(" !!!")), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(Comm.StatusIcon, 1, 3000);
    QTRY_COMPARE_WITH_TIMEOUT(Device.DeviceSerial, QString(), 3000);
    const int versions = countRx(QStringLiteral("VERSION"));
    QTRY_VERIFY_WITH_TIMEOUT(countRx(QStringLiteral("VERSION")) > versions, 5000);
    control("silent off");
    QTRY_COMPARE_WITH_TIMEOUT(Device.DeviceSerial, QStringLiteral("SB0001"), 5000);
    const int statuses = countRx(QStringLiteral("STATUS"));
    QTRY_VERIFY_WITH_TIMEOUT(countRx(QStringLiteral("STATUS")) > statuses, 8000);
}

void TestStandinLink::hangupAndReopen() {
    startBox({});
    if (QTest::currentTestFailed())
        return;
    ScanSerialPorts();
    runEngine();
    QVERIFY(SelectSerialPort(4));
    QTRY_VERIFY_WITH_TIMEOUT(countRx(QStringLiteral("STATUS")) >= 1, 8000);
    control("hangup");
    QTRY_VERIFY_WITH_TIMEOUT(!m_host->RS232().PortOpen(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(Comm.StatusIcon, 1, 3000);
    m_log.clear();
    control("reopen");
    QTRY_VERIFY_WITH_TIMEOUT(m_host->RS232().PortOpen(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(countRx(QStringLiteral("VERSION")) >= 1, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(countRx(QStringLiteral("STATUS")) >= 1, 8000);
    QTRY_COMPARE_WITH_TIMEOUT(Comm.StatusIcon, 5, 3000);
}

QTEST_GUILESS_MAIN(TestStandinLink)
#include "tst_standinlink.moc"
