// The serial link on a real pseudo-terminal through QtSerialControl: the scan
// finds a box that comports.ini maps to a pty, the engine talks to it, and a
// box that goes away (the pty's master closed, as a pulled USB adapter) is
// picked up again by the reply time-out's reopen once it is back.
#include "EventWait.h"
#include "SerialLinkHome.h"
#include "TestSupport.h"
#include "link/commands/PortScan.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/LinkHost.h"
#include "link/engine/LinkSelection.h"
#include "link/engine/ProtocolEngine.h"
#include "link/transport/QtLinkControls.h"
#include "link/transport/SerialLink.h"

#include <QFile>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTest>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

using namespace qvx;
using namespace qvx::test;

namespace {

// A box at the master side of a pty: answers complete lines with
// `answer(line)`; keeps every line it received.
class PtyBox : public QObject {
public:
    ~PtyBox() override { stop(); }
    bool start() {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
            return false;
        slave = QString::fromLocal8Bit(ptsname(m_master));
        // Hold the slave open so that the master never sees a hang-up while
        // the program has the port closed.
        m_slaveHold = ::open(ptsname(m_master), O_RDWR | O_NOCTTY);
        fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
        m_notifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] { readMaster(); });
        return m_slaveHold >= 0;
    }
    void stop() {
        delete m_notifier;
        m_notifier = nullptr;
        if (m_master >= 0)
            ::close(m_master);
        if (m_slaveHold >= 0)
            ::close(m_slaveHold);
        m_master = m_slaveHold = -1;
    }
    QString slave;
    QStringList lines;
    std::function<QByteArray(const QString &)> answer;

private:
    void readMaster() {
        char buf[512];
        for (;;) {
            const ssize_t n = ::read(m_master, buf, sizeof buf);
            if (n <= 0)
                break;
            m_pending.append(buf, int(n));
        }
        int at;
        while ((at = m_pending.indexOf("\r\n")) >= 0) {
            const QString line = QString::fromLatin1(m_pending.left(at));
            m_pending.remove(0, at + 2);
            lines << line;
            if (answer) {
                const QByteArray a = answer(line);
                if (!a.isEmpty() && ::write(m_master, a.constData(), size_t(a.size())) < 0)
                    qWarning("pty write failed");
            }
        }
    }
    int m_master = -1;
    int m_slaveHold = -1;
    QSocketNotifier *m_notifier = nullptr;
    QByteArray m_pending;
};

QByteArray boxAnswer(const QString &line) {
    if (line == QLatin1String("VERSION"))
        return "OK HALVORN, 6.0, 7.0, PTY1, SAT, NONE, DVB-T, FREE, REMULTIPLEXER\r\n";
    if (line.startsWith(QLatin1String("STATUS")))
        return "OK 1000, 2000, 3000, 0, 40, 50, 0, 0, 7, 1, 80, 90, 0, 188, 1\r\n";
    if (line == QLatin1String("GETTUNER"))
        return "OK 1166000, 27500, 999, 1, 1, 1\r\n";
    if (line == QLatin1String("GETCHANNEL"))
        return "OK 498000, 2, 2, 0, 0, 0, 0\r\n";
    if (line == QLatin1String("GETLISTTUNER") || line == QLatin1String("GETLISTCHANNEL"))
        return "OK 0\r\n";
    return "ERROR\r\n";
}

} // namespace

class TestSerialPty : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void scanFindsTheBox();
    void unopenablePaths();
    void engineTalksToTheBox();
    void pulledAndPluggedBack();

private:
    void mapCom2To(const QString &target);
    std::unique_ptr<SerialLinkHome> m_home;
    LinkHost *m_host = nullptr;
    QString m_link; // the path COM2 maps to: a symbolic link to the pty
};

void TestSerialPty::init() {
    m_home = std::make_unique<SerialLinkHome>(300);
    m_host = &m_home->host();
    m_link = m_home->path() + QStringLiteral("/box-port");
    m_home->writeComPorts(2, m_link);
}

void TestSerialPty::cleanup() {
    m_host = nullptr;
    m_home.reset();
}

void TestSerialPty::mapCom2To(const QString &target) {
    QFile::remove(m_link);
    QVERIFY(QFile::link(target, m_link));
}

void TestSerialPty::scanFindsTheBox() {
    PtyBox box;
    QVERIFY(box.start());
    box.answer = boxAnswer;
    mapCom2To(box.slave);
    Records().Comm.ComPort = 5;
    ScanSerialPorts();
    QCOMPARE(box.lines, QStringList{"VERSION"});
    for (int n = 1; n <= 16; ++n)
        QCOMPARE(Records().Comm.PortFound[size_t(n - 1)], n == 2);
    QCOMPARE(int(Records().Comm.ComPort), 2);
    QCOMPARE(Records().Device.DeviceSerial, QStringLiteral("PTY1"));
    QVERIFY(!m_host->SerialPort().PortOpen());
}

void TestSerialPty::unopenablePaths() {
    // A regular file and a missing path are ports that do not open.
    const QString file = m_home->path() + QStringLiteral("/plain");
    writeFile(file, "x");
    mapCom2To(file);
    QCOMPARE(int(ProbeSerialPort(m_host->SerialPort(), 2)), -1);
    QCOMPARE(int(ProbeSerialPort(m_host->SerialPort(), 3)), -1);
    QVERIFY(!OpenSerialPort(m_host->SerialPort(), 2));
}

void TestSerialPty::engineTalksToTheBox() {
    PtyBox box;
    QVERIFY(box.start());
    box.answer = boxAnswer;
    mapCom2To(box.slave);
    m_home->runEngine();
    QVERIFY(SelectSerialPort(2));
    QCOMPARE(m_host->StatusBar.Text(QStringLiteral("Serial")), QStringLiteral("COM2"));
    QVX_TRY_VERIFY_WITH_TIMEOUT(box.lines.contains(QStringLiteral("STATUS")), 5000);
    QVX_TRY_COMPARE_WITH_TIMEOUT(Records().Device.Inputs[0].Sat.Level, 80, 5000);
    QCOMPARE(Records().Device.DeviceSerial, QStringLiteral("PTY1"));
    QCOMPARE(box.lines.first(), QStringLiteral("VERSION"));
    QVX_TRY_COMPARE_WITH_TIMEOUT(Records().Comm.StatusIcon, LinkStatus::Answered, 2000);
    m_host->TimerSerial().stop();
}

void TestSerialPty::pulledAndPluggedBack() {
    auto box = std::make_unique<PtyBox>();
    QVERIFY(box->start());
    box->answer = boxAnswer;
    mapCom2To(box->slave);
    m_home->runEngine();
    QVERIFY(SelectSerialPort(2));
    QVX_TRY_VERIFY_WITH_TIMEOUT(box->lines.contains(QStringLiteral("STATUS")), 5000);

    // Pulled out: the master side goes away and the link disappears.
    QSignalSpy lost(&m_host->SerialPort(), &SerialControl::PortLost);
    box.reset();
    QFile::remove(m_link);
    QVX_TRY_VERIFY_WITH_TIMEOUT(!m_host->SerialPort().PortOpen(), 5000);
    QCOMPARE(lost.count(), 1); // QSerialPort::ResourceError
    QVX_TRY_COMPARE_WITH_TIMEOUT(Records().Comm.StatusIcon, LinkStatus::Error, 2000);
    QVX_TRY_COMPARE_WITH_TIMEOUT(Records().Device.DeviceSerial, QString(), 2000); // forgotten
    QVERIFY(m_host->TimerReset().isActive());

    // Plugged back (a new pty behind the same path): the reply time-out's
    // reopen finds it, and the box is asked again.
    PtyBox again;
    QVERIFY(again.start());
    again.answer = boxAnswer;
    mapCom2To(again.slave);
    QVX_TRY_VERIFY_WITH_TIMEOUT(m_host->SerialPort().PortOpen(), 5000);
    QVX_TRY_VERIFY_WITH_TIMEOUT(again.lines.contains(QStringLiteral("VERSION")), 5000);
    QVX_TRY_COMPARE_WITH_TIMEOUT(Records().Device.DeviceSerial, QStringLiteral("PTY1"), 5000);
    QVX_TRY_VERIFY_WITH_TIMEOUT(again.lines.contains(QStringLiteral("STATUS")), 5000);
    m_host->TimerSerial().stop();
}

QTEST_GUILESS_MAIN(TestSerialPty)
#include "tst_serialpty.moc"
