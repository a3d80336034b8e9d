// Faults a real installation meets, against the stand-in box on a
// pseudo-terminal and the stand-in server on loopback, each checked on what
// the link does next: the lines it sends, the time to the next STATUS, and
// the receive buffer staying bounded. A box that refuses one read command
// every time is asked it again at most once per reply time-out. Also the wire order of a new serial
// connection. Skipped when the stand-ins were not built.
#include "EventWait.h"
#include "SerialLinkHome.h"
#include "StandinProcess.h"
#include "StandinServerProcess.h"
#include "TestSupport.h"
#include "link/commands/PortScan.h"
#include "link/engine/LinkSelection.h"

#include "app/Globals.h"
#include "app/MessageTexts.h"
#include "app/TextTable.h"
#include "link/commands/ServiceTexts.h"
#include "link/commands/SettingsCommands.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/LinkHost.h"
#include "link/engine/ProtocolEngine.h"
#include "link/engine/ReplyIO.h"
#include "link/engine/ServiceTree.h"
#include "link/engine/StatusPolling.h"
#include "link/remote/RemoteCommands.h"
#include "link/remote/ui/RemoteAccessDialog.h"
#include "link/transport/SerialLink.h"
#include "link/transport/TcpLink.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <ctime>

using namespace qvx;
using namespace qvx::test;

namespace {

constexpr int kBoxCom = 4;
constexpr int kReplyTimeout = 400;

// Runs the event loop for `ms`, calling `sample` after every round of events.
void runFor(int ms, const std::function<void()> &sample = nullptr) {
    RunEventsFor(ms, sample);
}

int countOf(const QStringList &log, const QString &line) {
    return int(log.count(line));
}

// The processor time this thread spent between two looks, in milliseconds:
// the work of one round of the event loop. A stall is a long round of work;
// wall time would also count the time a loaded machine gave to other
// processes, which says nothing about the program.
class WorkBetweenLooks {
public:
    qint64 restart() {
        const qint64 now = threadMs();
        const qint64 spent = now - m_last;
        m_last = now;
        return spent;
    }

private:
    static qint64 threadMs() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
    }
    qint64 m_last = threadMs();
};

} // namespace

class TestLinkFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void faults_data();
    void faults();
    void serialWireOrder();

private:
    // Serial rows: the box on COM4, scanned, chosen and polled.
    bool startSerial(const QStringList &options, bool scan = true);
    // The stable name of the box's device that comports.ini gives.
    QString boxLink() const { return m_link->path() + QStringLiteral("/box"); }
    int rx(const QString &line) { return m_box->receivedCount(line); }
    // TCP rows: the server with a stand-in box on port A of concentrator 101,
    // reached through the engine's own remote requests; STATUS polled.
    bool startRemote(const QStringList &extra = {});
    bool remoteRequest(bool &flag);
    bool connectAndSelect();
    int serverRx(const QString &line) { return countOf(m_server->log(), QStringLiteral("RX ") + line); }

    void audioRefused();
    void statusErrorWithFailedReopen();
    void wrongIdentity();
    void serviceNamedError();
    void anotherBoxAfterReconnect();
    void noLineEnd();
    void flood();
    void dropMidReply();
    void lateAnswer();
    void readRefused();
    void manyConcentrators();
    void hostileList();

    std::unique_ptr<SerialLinkHome> m_link;
    std::unique_ptr<StandinProcess> m_box;
    std::unique_ptr<StandinServerProcess> m_server;
    quint16 m_port = 0;
};

void TestLinkFaults::initTestCase() {
    if (StandinProcess::executable().isEmpty() || StandinServerProcess::executable().isEmpty())
        QSKIP("the stand-ins are not built");
}

void TestLinkFaults::init() {
    m_link = std::make_unique<SerialLinkHome>(kReplyTimeout);
    m_link->writeComPorts(kBoxCom);
}

void TestLinkFaults::cleanup() {
    m_link->host().TimerSerial().stop();
    m_link->host().Socket().Close();
    m_box.reset();
    m_server.reset();
    App().LinkKind = LinkKindCode::Serial;
    m_link.reset();
}

bool TestLinkFaults::startSerial(const QStringList &options, bool scan) {
    m_box = std::make_unique<StandinProcess>();
    // comports.ini names the box by a link that outlives a hangup, as a
    // /dev/serial/by-id/ path does.
    if (!m_box->start(ComPortsIniPath(), kBoxCom, QStringList{"--link", boxLink()} + options))
        return false;
    if (scan)
        ScanSerialPorts();
    m_link->runEngine();
    return SelectSerialPort(kBoxCom);
}

bool TestLinkFaults::startRemote(const QStringList &extra) {
    m_server = std::make_unique<StandinServerProcess>();
    m_port = m_server->start(QStringList{"--user", "u", "--password", "p", "--concentrator", "101:A", "--box",
                                         StandinServerProcess::boxExecutable()} +
                             extra);
    if (m_port == 0)
        return false;
    Records().Remote.ServerHost = QStringLiteral("127.0.0.1");
    Records().Remote.ServerPort = m_port;
    App().LinkKind = LinkKindCode::Tcp;
    MakeEngineIdle();
    m_link->runEngine();
    return connectAndSelect();
}

bool TestLinkFaults::remoteRequest(bool &flag) {
    Engine().ResultRemote = RemoteResult::Pending;
    flag = true;
    Engine().RequestCursor = 0;
    return qvx::test::WaitFor([] { return Engine().ResultRemote != RemoteResult::Pending; }, 3000) &&
           Engine().ResultRemote == RemoteResult::Done;
}

bool TestLinkFaults::connectAndSelect() {
    Records().Remote.RemoteDeviceSelected = false;
    MakeEngineIdle();
    if (!ConnectTcp(m_link->host().Socket(), Records().Remote.ServerHost, Records().Remote.ServerPort) ||
        !qvx::test::WaitFor([] { return Records().Remote.TcpConnected; }, 3000))
        return false;
    Records().Remote.LoginUser = QStringLiteral("u");
    Records().Remote.LoginPassword = QStringLiteral("p");
    Records().Remote.ConcentratorSerial = 101;
    Records().Remote.CommandUsbPort = 0;
    if (!remoteRequest(Engine().RequestServerLogin) || !remoteRequest(Engine().RequestServerSelectDevice) ||
        !remoteRequest(Engine().RequestConcentratorSelectUsbDevice))
        return false;
    Records().Remote.RemoteDeviceSelected = true;
    RaiseVersionAndRefreshAll();
    const int before = serverRx(QStringLiteral("STATUS"));
    return qvx::test::WaitFor([this, before] { return serverRx(QStringLiteral("STATUS")) > before; }, 8000);
}

void TestLinkFaults::faults_data() {
    QTest::addColumn<QString>("fault");
    int row = 0;
    for (const char *f :
         {"audio refused", "STATUS error with a failed reopen", "wrong identity", "service named ERROR TV",
          "another box after reconnect", "1 MB without line end", "flood", "mid-reply drop", "late answer",
          "GETTUNER refused", "GETCHANNEL refused", "GETLISTTUNER refused", "GETLISTCHANNEL refused",
          "GETNIT refused", "GETMODE refused", "GETCAMWORKINGMODE refused", "600 concentrators",
          "list of 4 KB lines"})
        if (InShard(row++))
            QTest::newRow(f) << QString::fromLatin1(f);
}

void TestLinkFaults::faults() {
    QFETCH(QString, fault);
    const QHash<QString, void (TestLinkFaults::*)()> rows{
        {"audio refused", &TestLinkFaults::audioRefused},
        {"STATUS error with a failed reopen", &TestLinkFaults::statusErrorWithFailedReopen},
        {"wrong identity", &TestLinkFaults::wrongIdentity},
        {"service named ERROR TV", &TestLinkFaults::serviceNamedError},
        {"another box after reconnect", &TestLinkFaults::anotherBoxAfterReconnect},
        {"1 MB without line end", &TestLinkFaults::noLineEnd},
        {"flood", &TestLinkFaults::flood},
        {"mid-reply drop", &TestLinkFaults::dropMidReply},
        {"late answer", &TestLinkFaults::lateAnswer},
        {"600 concentrators", &TestLinkFaults::manyConcentrators},
        {"list of 4 KB lines", &TestLinkFaults::hostileList},
    };
    if (rows.contains(fault))
        (this->*rows.value(fault))();
    else
        readRefused();
}

// A refused SERVICEADDAUDIO: STATUS goes on within one dispatcher pass.
void TestLinkFaults::audioRefused() {
    QVERIFY(startSerial({"--cam", "CAM"}));
    QVX_TRY_VERIFY_WITH_TIMEOUT(rx(QStringLiteral("STATUS")) >= 2, 8000);
    Records().CamAudioService = QStringLiteral("9999"); // no such service: ERROR 63
    Records().CamAudioMask = 3;
    Engine().RequestServiceAddAudio[0] = true;
    Engine().RequestCursor = 0;
    QVX_TRY_VERIFY_WITH_TIMEOUT(rx(QStringLiteral("SERVICEADDAUDIO 9999, 3")) == 1, 3000);
    QElapsedTimer clock;
    clock.start();
    const int before = rx(QStringLiteral("STATUS"));
    QVX_TRY_VERIFY_WITH_TIMEOUT(rx(QStringLiteral("STATUS")) > before, 3000);
    QVERIFY2(clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));
    QVX_TRY_VERIFY_WITH_TIMEOUT(rx(QStringLiteral("STATUS")) >= before + 3, 5000);
    QCOMPARE(Engine().ResultServiceAddAudio, ServiceAddAudioResult::Failed);
}

// STATUS answered with an error while the port cannot be opened again: the
// reopen is retried until the port is back, then the box is asked again.
void TestLinkFaults::statusErrorWithFailedReopen() {
    QVERIFY(startSerial({}));
    QVX_TRY_VERIFY_WITH_TIMEOUT(rx(QStringLiteral("STATUS")) >= 2, 8000);
    // The link of comports.ini leads nowhere while the adapter is away.
    const QString device = m_box->devicePath();
    QVERIFY(QFile::remove(boxLink()));
    QVERIFY(QFile::link(m_link->path() + QStringLiteral("/busy-adapter"), boxLink()));
    QVERIFY(m_box->control("error 9"));
    QVX_TRY_VERIFY_WITH_TIMEOUT(!m_link->host().SerialPort().PortOpen(), 3000);
    QVX_TRY_VERIFY(m_link->host().StatusBar.MsgHistory().contains(Txt(148) + QStringLiteral(" !!!")));
    m_box->clearLog();
    runFor(3 * kReplyTimeout);
    QVERIFY(m_box->received().isEmpty());
    QVERIFY(QFile::remove(boxLink()));
    QVERIFY(QFile::link(device, boxLink()));
    QVX_TRY_VERIFY_WITH_TIMEOUT(m_link->host().SerialPort().PortOpen(), 3 * kReplyTimeout + 1000);
    QVX_TRY_VERIFY_WITH_TIMEOUT(rx(QStringLiteral("VERSION")) >= 1, 3000);
    QVX_TRY_VERIFY_WITH_TIMEOUT(rx(QStringLiteral("STATUS")) >= 1, 5000);
    QCOMPARE(m_box->received().first(), QStringLiteral("VERSION"));
}

// Another maker's box: asked VERSION once per reply time-out, nothing else,
// and the status bar says why; accepted once it names the maker.
void TestLinkFaults::wrongIdentity() {
    QVERIFY(startSerial({"--identity", "ACME"}, false));
    QVX_TRY_VERIFY_WITH_TIMEOUT(rx(QStringLiteral("VERSION")) >= 1, 3000);
    QElapsedTimer clock;
    clock.start();
    runFor(2000);
    const QStringList got = m_box->received();
    QCOMPARE(got.count(QStringLiteral("VERSION")), got.size());
    QVERIFY2(got.size() <= clock.elapsed() / kReplyTimeout + 2, qPrintable(QString::number(got.size())));
    QVERIFY(
        m_link->host().StatusBar.Text(QStringLiteral("Msg")).contains(Txt(msgtext::OtherMaker).arg("ACME")));
    QVERIFY(m_box->control("set identity HALVORN"));
    QVX_TRY_VERIFY_WITH_TIMEOUT(rx(QStringLiteral("STATUS")) >= 1, 5000);
    QVX_TRY_COMPARE(Records().Comm.StatusIcon, LinkStatus::Answered); // once its answer is read
}

// A listed service called "ERROR TV" is data: the list is read once and shown.
void TestLinkFaults::serviceNamedError() {
    m_box = std::make_unique<StandinProcess>();
    QVERIFY(m_box->start(ComPortsIniPath(), kBoxCom, {}));
    QVERIFY(m_box->control("set servicename 1202 ERROR TV"));
    ScanSerialPorts();
    m_link->runEngine();
    QVERIFY(SelectSerialPort(kBoxCom));
    QVX_TRY_VERIFY_WITH_TIMEOUT(rx(QStringLiteral("STATUS")) >= 3, 8000);
    runFor(1000);
    QVERIFY2(rx(QStringLiteral("GETLISTTUNER")) <= 3,
             qPrintable(QString::number(rx(QStringLiteral("GETLISTTUNER")))));
    bool shown = false;
    for (const TreeNode &n : m_link->host().TreeViewInput[0].Nodes())
        shown = shown || n.Text.contains(QStringLiteral("ERROR TV"));
    QVERIFY(shown);
}

// The box on the port is replaced by another while the link is down: the
// LCN-table requests raised for the first box are not sent to the second.
void TestLinkFaults::anotherBoxAfterReconnect() {
    QVERIFY(startSerial({"--serial", "SN1"}));
    QVX_TRY_VERIFY_WITH_TIMEOUT(rx(QStringLiteral("STATUS")) >= 2, 8000);
    QVERIFY(m_box->control("hangup"));
    QVX_TRY_VERIFY_WITH_TIMEOUT(!m_link->host().SerialPort().PortOpen(), 5000);
    Records().LcnTable[0] = 7;
    Engine().RequestServiceAddLcnTable[0] = true;
    Engine().RequestServiceResetLcn[0] = true;
    QVERIFY(m_box->control("set serial SN2"));
    m_box->clearLog();
    QVERIFY(m_box->control("reopen"));
    QVX_TRY_VERIFY_WITH_TIMEOUT(rx(QStringLiteral("STATUS")) >= 2, 8000);
    QCOMPARE(Records().Device.DeviceSerial, QStringLiteral("SN2"));
    QCOMPARE(m_box->received().filter(QStringLiteral("LCN")), QStringList());
    QCOMPARE(Engine().RequestServiceAddLcnTable, ChannelFlags({false, false}));
}

// 1 MB without a line end from the server: the buffer stays bounded, the
// event loop keeps running, and STATUS is answered again afterwards.
void TestLinkFaults::noLineEnd() {
    QVERIFY(startRemote());
    m_server->send("noeol 1048576");
    qsizetype largest = 0;
    qint64 longestGap = 0;
    WorkBetweenLooks gap;
    const bool done = qvx::test::WaitFor(
        [&] {
            largest = qMax(largest, Engine().ReceiveBuffer.size());
            longestGap = qMax(longestGap, gap.restart());
            return m_server->log().contains(QStringLiteral("NOEOL done"));
        },
        10000);
    QVERIFY(done);
    runFor(300, [&] { largest = qMax(largest, Engine().ReceiveBuffer.size()); });
    QVERIFY2(largest <= kMaxReplyLineLength + 1, qPrintable(QString::number(largest)));
    QVERIFY2(longestGap < 500, qPrintable(QString::number(longestGap)));
    const int before = serverRx(QStringLiteral("STATUS"));
    QVX_TRY_VERIFY_WITH_TIMEOUT(serverRx(QStringLiteral("STATUS")) >= before + 2, 8000);
    QVX_TRY_COMPARE_WITH_TIMEOUT(Records().Comm.StatusIcon, LinkStatus::Answered, 3000);
}

// A flood of unasked lines: no growth, no stall, and polling resumes.
void TestLinkFaults::flood() {
    QVERIFY(startRemote());
    m_server->send("flood 100000");
    qsizetype largest = 0;
    qint64 longestGap = 0;
    WorkBetweenLooks gap;
    QVERIFY(qvx::test::WaitFor(
        [&] {
            largest = qMax(largest, Engine().ReceiveBuffer.size());
            longestGap = qMax(longestGap, gap.restart());
            return m_server->log().contains(QStringLiteral("FLOOD done"));
        },
        15000));
    QVERIFY2(largest <= kMaxReplyLineLength + 1, qPrintable(QString::number(largest)));
    QVERIFY2(longestGap < 500, qPrintable(QString::number(longestGap)));
    const int before = serverRx(QStringLiteral("STATUS"));
    QVX_TRY_VERIFY_WITH_TIMEOUT(serverRx(QStringLiteral("STATUS")) >= before + 2, 8000);
    QVX_TRY_COMPARE_WITH_TIMEOUT(Records().Comm.StatusIcon, LinkStatus::Answered, 3000);
}

// The server closes the connection in the middle of a reply: the half line
// is forgotten with the connection, and the next session starts clean.
void TestLinkFaults::dropMidReply() {
    QVERIFY(startRemote());
    m_server->send("dropmid STATUS");
    QVX_TRY_VERIFY_WITH_TIMEOUT(!Records().Remote.TcpConnected, 5000);
    QVERIFY(m_server->log().filter(QStringLiteral("DROP after OK ")).size() == 1);
    QCOMPARE(Engine().ReceiveBuffer, QString());
    QVX_TRY_COMPARE(Records().Comm.StatusIcon, LinkStatus::Error); // no link: the box is forgotten
    m_link->host().StatusBar.ClearMsgHistory();
    QVERIFY(connectAndSelect());
    QVX_TRY_COMPARE_WITH_TIMEOUT(Records().Comm.StatusIcon, LinkStatus::Answered, 3000);
    QCOMPARE(Records().Device.DeviceSerial, QStringLiteral("20001"));
    QVERIFY(!m_link->host().StatusBar.MsgHistory().contains(Txt(149) + QStringLiteral(" !!!")));
}

// The server answers #SELECTDEVICE after the dialog gave up: that answer is
// not taken for the next concentrator's selection, which the server refuses,
// so nothing is asked of a concentrator that was never selected.
void TestLinkFaults::lateAnswer() {
    m_server = std::make_unique<StandinServerProcess>();
    m_port = m_server->start({"--user", "u", "--password", "p", "--concentrator", "101:A", "--concentrator",
                              "202:B", "--unselectable", "202"});
    QVERIFY(m_port != 0);
    m_server->send("late 3500 #SELECTDEVICE");
    QVERIFY(m_server->waitForLog(QStringLiteral("CTL late 3500 #SELECTDEVICE"), 3000));
    MessageRecorder messages;
    Records().Remote.ServerHost = QStringLiteral("127.0.0.1");
    Records().Remote.ServerPort = m_port;
    Records().Comm.ReplyTimeout = 6000; // longer than the dialog's waits
    App().LinkKind = LinkKindCode::Tcp;
    MakeEngineIdle();
    m_link->runEngine();
    RemoteAccessDialog dlg;
    dlg.txtUser->setText(QStringLiteral("u"));
    dlg.txtPassword->setText(QStringLiteral("p"));
    dlg.show();
    dlg.session().press(RemoteSession::Button::Connect);
    QVX_TRY_COMPARE_WITH_TIMEOUT(dlg.session().RemoteState, rstate::Ready, 20000);
    QCOMPARE(RemoteAccessDialog::cellText(dlg.gridClient, 1, 1), QStringLiteral("Timeout !!!"));
    QCOMPARE(RemoteAccessDialog::cellText(dlg.gridClient, 2, 1), QStringLiteral("Error !!!"));
    QCOMPARE(serverRx(QStringLiteral("*GETVERSION")), 0); // the log shows lines trimmed
    dlg.session().press(RemoteSession::Button::Disconnect);
    QVX_TRY_COMPARE(dlg.session().RemoteState, rstate::Idle);
}

// The box refuses one read command every time (the row's first word) with
// an error that means nothing more: the failure's follow-ups (VERSION, the
// refresh-all) and so the refused command are sent at most once per reply
// time-out, STATUS goes on, and the status bar names the failed request.
void TestLinkFaults::readRefused() {
    const QString word = QString::fromLatin1(QTest::currentDataTag()).section(QLatin1Char(' '), 0, 0);
    const QHash<QString, int> failedText{
        {"GETTUNER", servicetext::TunerInfoError},
        {"GETCHANNEL", servicetext::ChannelInfoError},
        {"GETNIT", settingstext::NitFailed},
        {"GETMODE", settingstext::CamModeFailed},
        {"GETCAMWORKINGMODE", settingstext::CamModeFailed},
    };
    // A 1 ms tick: a dispatcher pass (42 ticks and the commands) takes about
    // a tenth of the reply time-out, as a pass of 5 ms ticks does against the
    // program's 2000 ms.
    Records().Comm.TimerInterval = kTestTickMs;
    QVERIFY(startSerial(word == QLatin1String("GETCAMWORKINGMODE") ? QStringList{"--cam", "CAM"}
                                                                   : QStringList{}));
    QVX_TRY_VERIFY_WITH_TIMEOUT(rx(QStringLiteral("STATUS")) >= 2, 8000);
    QCOMPARE(Records().Comm.ReplyTimeout, kReplyTimeout);
    QVERIFY(m_box->control("refuse " + word.toLatin1() + " 9"));
    RaiseVersionAndRefreshAll(); // everything read again, as after choosing the port
    runFor(Records().Comm.ReplyTimeout / 3);
    m_box->clearLog();
    // What the status bar says while each STATUS waits for its answer.
    const auto msg = [this] { return m_link->host().StatusBar.Text(QStringLiteral("Msg")); };
    QStringList atStatus;
    bool polling = false;
    QElapsedTimer clock;
    clock.start();
    runFor(3 * Records().Comm.ReplyTimeout, [&] {
        const bool now = Records().Comm.CommandState == state::Status;
        if (now && !polling)
            atStatus << msg();
        polling = now;
    });
    const QStringList got = m_box->received();
    // The follow-ups' turns: one per reply time-out, each asking the refused
    // read at most twice (GETTUNER after the accepted VERSION and among the
    // refresh-all's reads).
    const qint64 turns = clock.elapsed() / Records().Comm.ReplyTimeout + 1;
    const auto sentOf = [&](const QString &w) {
        return int(got.filter(QRegularExpression(QLatin1Char('^') + w + QStringLiteral("( |$)"))).size());
    };
    const QString seen = QStringLiteral("%1 lines in %2 ms: ").arg(got.size()).arg(clock.elapsed()) +
                         got.mid(0, 40).join(QLatin1Char('|'));
    QVERIFY2(sentOf(word) <= 2 * turns, qPrintable(seen));
    QVERIFY2(sentOf(QStringLiteral("VERSION")) <= 2 * turns, qPrintable(seen));
    // STATUS every dispatcher pass (42 ticks and the commands).
    QVERIFY2(sentOf(QStringLiteral("STATUS")) >= 6, qPrintable(seen));
    QVERIFY(!Engine().StatusPollingHeld);
    if (failedText.contains(word)) {
        // The other reads show their own texts in between; the failure's is
        // shown again before STATUS, and stays while the follow-ups wait.
        const QString failed = Txt(failedText.value(word)) + QStringLiteral(" !!!");
        QVERIFY2(atStatus.count(failed) * 2 > atStatus.size(), qPrintable(atStatus.join(QLatin1Char('|'))));
    }
    // Answered again, it is read at its next turn, and the link goes quiet:
    // STATUS only (and the CAM state a CAM box is polled with).
    QVERIFY(m_box->control("refuse " + word.toLatin1() + " off"));
    runFor(2 * Records().Comm.ReplyTimeout);
    m_box->clearLog();
    runFor(Records().Comm.ReplyTimeout);
    const QStringList after = m_box->received();
    QVERIFY2(after.count(QStringLiteral("STATUS")) >= 3, qPrintable(after.join(QLatin1Char('|'))));
    QCOMPARE(after.count(QStringLiteral("STATUS")) + after.count(QStringLiteral("CAMMODULEINFO")),
             after.size());
}

// A new serial connection: VERSION first, then what the refresh-all asks,
// in slot order, with STATUS at its slot.
void TestLinkFaults::serialWireOrder() {
    if (!InShard(0))
        QSKIP("runs with the first part of the rows");
    QVERIFY(startSerial({"--fw", "7.20"}, false));
    QVX_TRY_VERIFY_WITH_TIMEOUT(rx(QStringLiteral("STATUS")) >= 1, 8000);
    const QStringList got = m_box->received();
    // VERSION identifies a new box (its lists are read; the window asks its
    // tuner and password state); the refresh-all then raises VERSION,
    // GETTUNER, GETCHANNEL, the lists, GETNIT (firmware 7.2) and GETMODE: those
    // behind its slot come in this pass, before STATUS, the rest in the next.
    const QStringList expected{"VERSION", "GETTUNER",          "GETLISTCHANNEL",     "GETLISTTUNER",
                               "GETNIT",  "GETMODE microchip", "GETRESTOREPASSWORD", "STATUS"};
    QCOMPARE(got.mid(0, expected.size()), expected);
    QVX_TRY_VERIFY_WITH_TIMEOUT(m_box->received().size() >= expected.size() + 5, 5000);
    QCOMPARE(m_box->received().mid(expected.size(), 5),
             QStringList({"VERSION", "GETTUNER", "GETCHANNEL", "GETLISTCHANNEL", "GETLISTTUNER"}));
}

// A server with 600 concentrators more, serials of five digits: its list
// (a line of over 4,200 characters) is read whole, and the box behind it
// still answers.
void TestLinkFaults::manyConcentrators() {
    QVERIFY(startRemote());
    m_server->send("concentrators 600 10000");
    QVERIFY(m_server->waitForLog(QStringLiteral("CTL concentrators 600 10000"), 3000));
    QVERIFY(remoteRequest(Engine().RequestServerListDevice));
    QCOMPARE(Records().Remote.ConcentratorList.size(), 601);
    QCOMPARE(Records().Remote.ConcentratorList.last().Serial, 10599);
    const QString listed = m_server->log().filter(QStringLiteral("TX OK 601")).value(0);
    QVERIFY2(listed.size() > 4200, qPrintable(QString::number(listed.size())));
    QVERIFY(Records().Remote.TcpConnected);
    const int before = serverRx(QStringLiteral("STATUS"));
    QVX_TRY_VERIFY_WITH_TIMEOUT(serverRx(QStringLiteral("STATUS")) >= before + 2, 8000);
}

// A hostile server answers the service list with "OK 32766" and lines of
// 4 KB: the reply is refused at its first line that no service can fill, no
// more of it is kept, what follows of it is not taken for the next replies,
// and polling goes on.
void TestLinkFaults::hostileList() {
    QVERIFY(startRemote());
    m_server->send("hugelist 32766 4096 3000 GETLISTTUNER");
    QVERIFY(m_server->waitForLog(QStringLiteral("CTL hugelist 32766 4096 3000 GETLISTTUNER"), 3000));
    m_link->host().StatusBar.ClearMsgHistory();
    Engine().RequestGetListTuner[0] = true;
    Engine().RequestCursor = 0;
    qsizetype largest = 0, largestBuffer = 0;
    const auto sample = [&] {
        largest = std::max(largest, Records().Comm.ReplyText.size());
        largestBuffer = std::max(largestBuffer, Engine().ReceiveBuffer.size());
    };
    QVERIFY(QTest::qWaitFor(
        [&] {
            sample();
            return m_server->log().contains(QStringLiteral("HUGELIST done"));
        },
        15000));
    runFor(300, sample);
    QVERIFY2(largest <= kMaxListLineLength + 2, qPrintable(QString::number(largest)));
    QVERIFY2(largestBuffer <= kMaxReplyLineLength + 1, qPrintable(QString::number(largestBuffer)));
    const int before = serverRx(QStringLiteral("STATUS"));
    QVX_TRY_VERIFY_WITH_TIMEOUT(serverRx(QStringLiteral("STATUS")) >= before + 2, 8000);
    QVX_TRY_COMPARE_WITH_TIMEOUT(Records().Comm.StatusIcon, LinkStatus::Answered, 3000);
    // No line of the refused list was read as a reply to STATUS or VERSION.
    for (const QString &msg : m_link->host().StatusBar.MsgHistory())
        QVERIFY2(msg != Txt(148) + QStringLiteral(" !!!") && msg != Txt(149) + QStringLiteral(" !!!"),
                 qPrintable(msg));
}

QTEST_MAIN(TestLinkFaults)
#include "tst_linkfaults.moc"
