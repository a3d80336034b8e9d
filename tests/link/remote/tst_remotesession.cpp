// The remote-server session without a window: each step of its table with
// the engine's result played by the test (done, refused, timed out), and
// the walk against the stand-in server with the connection dropped in the
// middle of a step.
#include "EventWait.h"
#include "StandinServerProcess.h"

#include "app/Globals.h"
#include "app/Installation.h"
#include "app/MessageTexts.h"
#include "app/TextTable.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/LinkHost.h"
#include "link/engine/ProtocolEngine.h"
#include "link/remote/LinkCommands.h"
#include "link/remote/RemoteCommands.h"
#include "link/remote/RemoteSession.h"

#include <QSignalSpy>
#include <QTest>

using namespace qvx;
using namespace qvx::test;

namespace {

// Drives RemoteSession without a window and checks the states it passes through, the requests it
// raises and the signals it emits. In most tests no engine runs: the test puts the session into a
// state, lets it raise a request and then writes the result, its command and its sequence number
// into Engine() itself. serverDrop() is the exception, with the engine timer running and a server
// process at the other end. Signals become text lines in Shown, so their order can be compared. In
// the step table the waiting state is the asking state plus one, which step() relies on.
enum class Outcome { Done, Refused, TimedOut };

// The engine's remote request flags that are raised now, by slot.
QList<int> raisedSlots() {
    // The loop needs the remote states to be numbered without gaps and to equal their slot
    // numbers. Since it returns the raised slots as a list, comparing with a list of one proves
    // that this request is up and no other remote one is.
    QList<int> raised;
    for (int slot = int(state::ServerLogin); slot <= int(state::ConcentratorReboot); ++slot)
        if (*SlotFlag(slot, 0))
            raised << slot;
    return raised;
}

// What the session showed, one line a signal.
class Shown {
public:
    // The lambdas keep this and are connected without a context object, so the connections last as
    // long as the session does. A Shown must therefore stay in place, neither copied nor moved,
    // while the session can still emit.
    explicit Shown(RemoteSession &s) {
        const auto add = [this](const QString &line) { lines.append(line); };
        // Builds a slot for a bool signal that writes the name and then 1 or 0, so
        // busyChanged(true) gives "busy:1". The name is kept as a bare pointer, which is enough
        // for the string literals passed here.
        const auto flag = [add](const char *name) {
            return [add, name](bool on) { add(QLatin1String(name) + QString::number(on)); };
        };
        using G = RemoteSession::Grid;
        QObject::connect(&s, &RemoteSession::statusChanged, [add](const QString &t) { add("status:" + t); });
        QObject::connect(&s, &RemoteSession::busyChanged, flag("busy:"));
        QObject::connect(&s, &RemoteSession::loginPartChanged, flag("connected:"));
        QObject::connect(&s, &RemoteSession::gridsEnabledChanged, flag("grids:"));
        QObject::connect(&s, &RemoteSession::boxActionsEnabledChanged, flag("actions:"));
        QObject::connect(&s, &RemoteSession::refreshEnabledChanged, flag("refresh:"));
        QObject::connect(&s, &RemoteSession::selectEnabledChanged, flag("select:"));
        QObject::connect(&s, &RemoteSession::serverIdentityChanged,
                         [add](const QString &a, const QString &b, const QString &c) {
                             add("identity:" + a + '/' + b + '/' + c);
                         });
        QObject::connect(&s, &RemoteSession::concentratorRowsChanged,
                         [add](int n) { add("rows:" + QString::number(n)); });
        // C stands for the grid of concentrators and D for the other grid, here and in the cell
        // lines.
        QObject::connect(&s, &RemoteSession::gridReset,
                         [add](G g) { add(g == G::Concentrators ? "reset:C" : "reset:D"); });
        // A cell line reads grid, row, column, text: "cell:C:1:0:00101" puts 00101 into row 1,
        // column 0 of the concentrators. The text is filled in last, so a percent sign with a
        // digit inside it cannot be taken for a place marker.
        QObject::connect(&s, &RemoteSession::cellChanged, [add](G g, int row, int column, const QString &t) {
            add(QStringLiteral("cell:%1:%2:%3:%4")
                    .arg(g == G::Concentrators ? "C" : "D")
                    .arg(row)
                    .arg(column)
                    .arg(t));
        });
        QObject::connect(&s, &RemoteSession::failed, [add] { add("failed"); });
    }
    QStringList lines;
};

} // namespace

// QFETCH and addColumn need the type known to QMetaType. The macro has to stand at global scope,
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Outcome)

class TestRemoteSession : public QObject {
    Q_OBJECT
    std::unique_ptr<LinkHost> m_host;

private slots:
    // Qt Test calls step_data() before the first init(), and the table already looks up texts
    // there. The language must therefore be set here as well.
    void initTestCase() { App().LanguageCode = QStringLiteral("eng"); }
    // Runs before each data row, so each row gets a new LinkHost with its own timer and socket.
    void init() {
        App().LanguageCode = QStringLiteral("eng");
        m_host = std::make_unique<LinkHost>();
        InstallLinkHost(m_host.get());
        InstallLinkCommands();
    }
    // The timer and the socket are stopped while the host is still installed. The global pointer
    // is cleared before the host is destroyed, so nothing can reach a deleted host through it.
    void cleanup() {
        m_host->TimerSerial().stop();
        m_host->Socket().Close();
        InstallLinkHost(nullptr);
        m_host.reset();
        App().LinkKind = LinkKindCode::Serial;
    }

    void step_data();
    void step();
    void rebootCountsDownThenConnects();
    void startedSessionWakesOnEvents();
    void serverDrop_data();
    void serverDrop();
};

void TestRemoteSession::step_data() {
    QTest::addColumn<int>("ask");
    QTest::addColumn<CommandStateCode>("command"); // the engine state whose request is raised
    // The wait before WaitScale is applied; step() multiplies it before comparing it with the
    // timer.
    QTest::addColumn<int>("bound");
    QTest::addColumn<QString>("asked"); // the status line while it waits
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<int>("next");
    QTest::addColumn<QStringList>("expected"); // lines shown after the outcome, in this order

    // Built from the text table rather than written out, so a changed wording in the table does
    // not break the rows.
    const QString error = Txt(msgtext::Error) + " !!!";
    const QString timeout = Txt(msgtext::Timeout) + " !!!";
    const QString waiting = Txt(msgtext::Downloading) + " ...";
    // The return type has to be spelled out: a lambda returns by value otherwise, and the << chain
    // must fill the row that Qt Test keeps.
    const auto row = [](const char *name) -> QTestData & { return QTest::newRow(name); };
    using namespace rstate;
    const int W = kRemoteWait;

    // The walk over the concentrators and ports stands at concentrator 1
    // (serial 101) and port B; the user picked concentrator 2 (serial 202)
    // and port B.
    row("login done") << Login << state::ServerLogin << W << Txt(msgtext::LoginToServer) << Outcome::Done
                      << ServerVersion << QStringList{};
    // Login, server version and concentrator list are steps the session cannot do without, so a
    // refusal or a time-out leads to Failure. The later steps mark their cells or return to Ready
    // instead.
    row("login refused") << Login << state::ServerLogin << W << Txt(msgtext::LoginToServer)
                         << Outcome::Refused << Failure << QStringList{};
    row("login timed out") << Login << state::ServerLogin << W << Txt(msgtext::LoginToServer)
                           << Outcome::TimedOut << Failure << QStringList{};
    // The identity is shown and the concentrator grid goes back to one row holding "-", because
    // the list has not been read yet. Refresh becomes available from here on.
    row("server version done") << ServerVersion << state::ServerGetVersion << W
                               << Txt(msgtext::GetServerVersion) << Outcome::Done << ListConcentrators
                               << QStringList{"identity:900001/3.1/Relay", "rows:1", "cell:C:1:0:-",
                                              "reset:C", "refresh:1"};
    row("server version refused") << ServerVersion << state::ServerGetVersion << W
                                  << Txt(msgtext::GetServerVersion) << Outcome::Refused << Failure
                                  << QStringList{};
    row("server version timed out") << ServerVersion << state::ServerGetVersion << W
                                    << Txt(msgtext::GetServerVersion) << Outcome::TimedOut << Failure
                                    << QStringList{};
    // Serials are padded to five digits, so 101 is shown as 00101. The first row gets the waiting
    // text at once, as the walk starts there.
    row("list done") << ListConcentrators << state::ServerListDevice << W << Txt(msgtext::ListConcentrators)
                     << Outcome::Done << NextConcentrator
                     << QStringList{"rows:2", "reset:C", "cell:C:1:0:00101", "cell:C:1:1:" + waiting,
                                    "cell:C:2:0:00202"};
    row("list refused") << ListConcentrators << state::ServerListDevice << W
                        << Txt(msgtext::ListConcentrators) << Outcome::Refused << Failure << QStringList{};
    row("list timed out") << ListConcentrators << state::ServerListDevice << W
                          << Txt(msgtext::ListConcentrators) << Outcome::TimedOut << Failure << QStringList{};
    row("walk: select done") << SelectConcentratorWalk << state::ServerSelectDevice << W
                             << Txt(msgtext::SelectConcentratorInList) + " [1]" << Outcome::Done
                             << ConcentratorVersion << QStringList{};
    // With the concentrator not selected its version cannot be asked for, so both the version and
    // the description cell get the error. The walk still goes on to the next concentrator.
    row("walk: select refused") << SelectConcentratorWalk << state::ServerSelectDevice << W
                                << Txt(msgtext::SelectConcentratorInList) + " [1]" << Outcome::Refused
                                << NextConcentrator
                                << QStringList{"cell:C:1:1:" + error, "cell:C:1:2:" + error};
    row("walk: select timed out") << SelectConcentratorWalk << state::ServerSelectDevice << W
                                  << Txt(msgtext::SelectConcentratorInList) + " [1]" << Outcome::TimedOut
                                  << NextConcentrator
                                  << QStringList{"cell:C:1:1:" + timeout, "cell:C:1:2:" + timeout};
    row("walk: version done") << ConcentratorVersion << state::ConcentratorGetVersion << W
                              << Txt(msgtext::GetConcentratorVersion) + " [1]" << Outcome::Done
                              << NextConcentrator << QStringList{"cell:C:1:1:2.04", "cell:C:1:2:North mast"};
    // Here the error goes into the version cell. The walk continues, so one silent concentrator
    // does not hide the rest.
    row("walk: version refused") << ConcentratorVersion << state::ConcentratorGetVersion << W
                                 << Txt(msgtext::GetConcentratorVersion) + " [1]" << Outcome::Refused
                                 << NextConcentrator << QStringList{"cell:C:1:1:" + error};
    row("walk: version timed out") << ConcentratorVersion << state::ConcentratorGetVersion << W
                                   << Txt(msgtext::GetConcentratorVersion) + " [1]" << Outcome::TimedOut
                                   << NextConcentrator << QStringList{"cell:C:1:1:" + timeout};
    // The status line names the serial of the picked concentrator, 202, whereas the walk names its
    // position in the list.
    row("pick concentrator done") << SelectConcentrator << state::ServerSelectDevice << W
                                  << Txt(msgtext::SelectConcentrator) + " [202]" << Outcome::Done << ListUsb
                                  << QStringList{};
    // Without a concentrator the port grid has nothing to show, so it is filled with the error.
    // The two expected lines are its first and last cell: row 1, column 1 and row 8, column 3.
    row("pick concentrator refused") << SelectConcentrator << state::ServerSelectDevice << W
                                     << Txt(msgtext::SelectConcentrator) + " [202]" << Outcome::Refused
                                     << PortsDone
                                     << QStringList{"cell:D:1:1:" + error, "cell:D:8:3:" + error};
    row("pick concentrator timed out")
        << SelectConcentrator << state::ServerSelectDevice << W << Txt(msgtext::SelectConcentrator) + " [202]"
        << Outcome::TimedOut << PortsDone << QStringList{"cell:D:1:1:" + timeout, "cell:D:8:3:" + timeout};
    // Port 1 is the one marked present in the records, so row 2 gets the waiting text and its
    // neighbours get "-".
    row("ports done") << ListUsb << state::ConcentratorListUsbDevice << W
                      << Txt(msgtext::ListConcentratorDevices) << Outcome::Done << NextPort
                      << QStringList{"cell:D:1:1:-", "cell:D:2:1:" + waiting, "cell:D:3:1:-"};
    row("ports refused") << ListUsb << state::ConcentratorListUsbDevice << W
                         << Txt(msgtext::ListConcentratorDevices) << Outcome::Refused << PortsDone
                         << QStringList{"cell:D:1:1:" + error};
    row("ports timed out") << ListUsb << state::ConcentratorListUsbDevice << W
                           << Txt(msgtext::ListConcentratorDevices) << Outcome::TimedOut << PortsDone
                           << QStringList{"cell:D:1:1:" + timeout};
    // The number in brackets counts ports from 0, while grid row 0 is not a port: port 1, letter
    // B, is written to row 2. In the concentrator walk number and row are the same.
    row("walk: port done") << SelectPortWalk << state::ConcentratorSelectUsbDevice << W
                           << Txt(msgtext::SelectConcentratorDevice) + " [1]" << Outcome::Done << PortVersion
                           << QStringList{};
    row("walk: port refused") << SelectPortWalk << state::ConcentratorSelectUsbDevice << W
                              << Txt(msgtext::SelectConcentratorDevice) + " [1]" << Outcome::Refused
                              << NextPort << QStringList{"cell:D:2:1:" + error};
    row("walk: port timed out") << SelectPortWalk << state::ConcentratorSelectUsbDevice << W
                                << Txt(msgtext::SelectConcentratorDevice) + " [1]" << Outcome::TimedOut
                                << NextPort << QStringList{"cell:D:2:1:" + timeout};
    // This step has a wait of its own, kRemoteVersionWait. The cells come in the order serial,
    // hardware, software, which is not the order of the fields in the port record.
    row("walk: box version done") << PortVersion << state::UsbDeviceVersion << kRemoteVersionWait
                                  << Txt(msgtext::GetDeviceVersion) + " [1]" << Outcome::Done << NextPort
                                  << QStringList{"cell:D:2:1:10110", "cell:D:2:2:5.10", "cell:D:2:3:7.20"};
    row("walk: box version refused") << PortVersion << state::UsbDeviceVersion << kRemoteVersionWait
                                     << Txt(msgtext::GetDeviceVersion) + " [1]" << Outcome::Refused
                                     << NextPort << QStringList{"cell:D:2:1:" + error};
    row("walk: box version timed out") << PortVersion << state::UsbDeviceVersion << kRemoteVersionWait
                                       << Txt(msgtext::GetDeviceVersion) + " [1]" << Outcome::TimedOut
                                       << NextPort << QStringList{"cell:D:2:1:" + timeout};
    // SelectedUsbPort 1 is shown as the letter B. After success the box may be selected; in the
    // next two rows "select:0" keeps that closed while the grids stay usable.
    row("pick port done") << SelectPort << state::ConcentratorSelectUsbDevice << W
                          << Txt(msgtext::SelectUsbPortDevice) + " [B]" << Outcome::Done << Ready
                          << QStringList{"busy:0", "select:1", "grids:1"};
    row("pick port refused") << SelectPort << state::ConcentratorSelectUsbDevice << W
                             << Txt(msgtext::SelectUsbPortDevice) + " [B]" << Outcome::Refused << Ready
                             << QStringList{"status:" + Txt(msgtext::SelectUsbPortDevice) + " [B] ... " +
                                                error,
                                            "select:0", "grids:1"};
    row("pick port timed out") << SelectPort << state::ConcentratorSelectUsbDevice << W
                               << Txt(msgtext::SelectUsbPortDevice) + " [B]" << Outcome::TimedOut << Ready
                               << QStringList{"busy:0", "select:0", "grids:1"};
    // A cycle that was done counts down, then reads the lists again.
    row("cycle power done") << CyclePower << state::ConcentratorCyclePower << W
                            << Txt(msgtext::CyclePowerConcentrator) << Outcome::Done << Ready
                            << QStringList{"status:" + Txt(msgtext::WaitingPowerRestore) + " (5)",
                                           "status:" + Txt(msgtext::WaitingPowerRestore) + " (0)", "busy:0"};
    // A cycle that was refused has nothing to wait for, so the session returns to Ready without
    // the countdown and without reading the lists again.
    row("cycle power refused") << CyclePower << state::ConcentratorCyclePower << W
                               << Txt(msgtext::CyclePowerConcentrator) << Outcome::Refused << Ready
                               << QStringList{"busy:0"};
    row("cycle power timed out") << CyclePower << state::ConcentratorCyclePower << W
                                 << Txt(msgtext::CyclePowerConcentrator) << Outcome::TimedOut << Ready
                                 << QStringList{"busy:0"};
    row("cycle usb done") << CycleUsb << state::ConcentratorCycleUsbConnection << W
                          << Txt(msgtext::CycleUsbPowerConcentrator) << Outcome::Done << Ready
                          << QStringList{"status:" + Txt(msgtext::WaitingUsbPowerRestore) + " (5)",
                                         "status:" + Txt(msgtext::WaitingUsbPowerRestore) + " (0)", "busy:0"};
    row("cycle usb refused") << CycleUsb << state::ConcentratorCycleUsbConnection << W
                             << Txt(msgtext::CycleUsbPowerConcentrator) << Outcome::Refused << Ready
                             << QStringList{"busy:0"};
}

// Each step raises its own request with its bound, and takes the result of
// that request only; what it shows and where it goes next depends on how
// the request ended.
void TestRemoteSession::step() {
    QFETCH(int, ask);
    QFETCH(CommandStateCode, command);
    QFETCH(int, bound);
    QFETCH(QString, asked);
    QFETCH(Outcome, outcome);
    QFETCH(int, next);
    QFETCH(QStringList, expected);

    Records().Remote.TcpConnected = true; // the connection stands; no engine runs
    Records().Remote.LoginUser = QStringLiteral("tester");
    // With no engine running, the records are filled in advance with what the replies would have
    // stored. The session takes the texts for its grids from here once the result says Done.
    Records().Remote.Server.ServerSerial = QStringLiteral("900001");
    Records().Remote.Server.ServerVersion = QStringLiteral("3.1");
    Records().Remote.Server.ServerDescription = QStringLiteral("Relay");
    Records().Remote.ConcentratorList.resize(2);
    Records().Remote.ConcentratorList[0].Serial = 101;
    Records().Remote.ConcentratorList[0].Version = QStringLiteral("2.04");
    Records().Remote.ConcentratorList[0].Description = QStringLiteral("North mast");
    Records().Remote.ConcentratorList[1].Serial = 202;
    Records().Remote.UsbPortTable[1] = {true, QStringLiteral("5.10"), QStringLiteral("7.20"),
                                        QStringLiteral("10110")};
    // The two selections count differently: concentrator 2 is ConcentratorList[1], serial 202,
    // while port 1 is UsbPortTable[1], letter B.
    Records().Remote.SelectedConcentrator = 2;
    Records().Remote.SelectedUsbPort = 1;

    RemoteSession session;
    Shown shown(session);
    QStringList &log = shown.lines;
    // Shrinks the waits so that the time-out rows end quickly: 3000 ms becomes 30 ms.
    session.WaitScale = 0.01;
    session.LoopIndex = 1;
    session.RemoteState = ask;
    const int sequence = Engine().RemoteRequestSequence;
    // One run must raise the request, start the wait and move on to the waiting state. The session
    // is not started, so the test decides when the next run happens.
    session.RunStateMachine();
    QCOMPARE(session.RemoteState, ask + 1);
    QCOMPARE(raisedSlots(), QList<int>{int(command)}); // the remote slots serve the states of their numbers
    QVERIFY2(log.contains("status:" + asked), qPrintable(log.join('\n')));
    QCOMPARE(session.Timeout.interval(), qRound(bound * session.WaitScale));
    QCOMPARE(Engine().RemoteRequestSequence, sequence + 1);

    // An answer to an earlier request, or to another command, is not taken.
    Engine().ResultRemote = RemoteResult::Done;
    // First false answer: the right command, but the sequence number from before this request.
    Engine().ResultRemoteCommand = command;
    Engine().ResultRemoteSequence = sequence;
    session.RunStateMachine();
    // Second false answer: the right number, but another command. ServerLogin serves for this
    // unless it is the command under test.
    Engine().ResultRemoteCommand =
        command == state::ServerLogin ? state::ServerGetVersion : state::ServerLogin;
    Engine().ResultRemoteSequence = Engine().RemoteRequestSequence;
    session.RunStateMachine();
    QCOMPARE(session.RemoteState, ask + 1);

    // Drops the lines shown while asking, so the expected lines can be met only by what the
    // outcome brings.
    log.clear();
    if (outcome == Outcome::TimedOut) {
        // The false answers left Done behind. Pending makes the expired wait the one thing that
        // can end the step.
        Engine().ResultRemote = RemoteResult::Pending;
        QVX_TRY_VERIFY(session.IsTimedOut());
    } else {
        Engine().ResultRemote = outcome == Outcome::Done ? RemoteResult::Done : RemoteResult::Failed;
        Engine().ResultRemoteCommand = command;
        Engine().ResultRemoteSequence = Engine().RemoteRequestSequence;
    }
    session.RunStateMachine();
    // A cycle that succeeded is the one case with a countdown between the answer and the next
    // state.
    const bool cycled = (ask == rstate::CyclePower || ask == rstate::CycleUsb) && outcome == Outcome::Done;
    if (cycled) {
        // The countdown holds the machine: a tick changes nothing until it ends.
        session.RunStateMachine();
        QCOMPARE(session.RemoteState, ask + 1);
    }
    // The countdown runs on the event loop, so the next state is awaited and not compared at once.
    QVX_TRY_COMPARE(session.RemoteState, next);
    // Each expected line has to come after the one before it, but others may lie between. "(5)"
    // followed by "(0)" therefore passes with the lines for 4 to 1 in the middle.
    int from = 0;
    for (const QString &line : expected) {
        const int at = log.indexOf(line, from);
        QVERIFY2(at >= 0, qPrintable(line + "\nnot after the earlier lines in:\n" + log.join('\n')));
        from = at + 1;
    }
    // The user name is taken over as the server's user when the login succeeds; a refused or
    // unanswered login must leave it empty.
    QCOMPARE(
        Records().Remote.ServerUser,
        QString(ask == rstate::Login && outcome == Outcome::Done ? QStringLiteral("tester") : QString()));
    // After a cycle the session presses Refresh itself, which is how the lists come to be read
    // again.
    QCOMPARE(session.RefreshPressed, cycled);
}

// A reboot has no answer to await: the request goes out, the status line
// counts down (the server drops the connection meanwhile), and the session
// connects again.
void TestRemoteSession::rebootCountsDownThenConnects() {
    Records().Remote.TcpConnected = true;
    RemoteSession session;
    Shown shown(session);
    session.WaitScale = 0.01;
    session.RemoteState = rstate::Ready;
    session.RebootPressed = true;
    // Two runs lead from Ready to AwaitReboot with the request raised.
    session.RunStateMachine();
    session.RunStateMachine();
    QCOMPARE(session.RemoteState, rstate::AwaitReboot);
    QCOMPARE(raisedSlots(), QList<int>{int(state::ConcentratorReboot)});
    QCOMPARE(shown.lines.filter("status:").last(), "status:" + Txt(msgtext::WaitingReboot));
    session.RunStateMachine();
    // In other steps a lost connection ends the step, as serverDrop() shows. During a reboot it is
    // expected, so the countdown has to carry on.
    Records().Remote.TcpConnected = false;
    session.RunStateMachine();
    QCOMPARE(session.RemoteState, rstate::AwaitReboot);
    QVX_TRY_COMPARE(session.RemoteState, rstate::Connect);
    const QStringList status = shown.lines.filter("status:");
    // One line without a number, then one for each value from kRebootCountdown down to 0. A
    // countdown of 5 would give 1 + 6 = 7 lines.
    QCOMPARE(status.size(), 1 + kRebootCountdown + 1);
    QCOMPARE(status.last(), "status:" + Txt(msgtext::WaitingReboot) + " (0)");
    // The port grid is blanked before the session connects again; row 8, column 3 is its last
    // cell.
    QCOMPARE(shown.lines.last(), QStringLiteral("cell:D:8:3:-"));
}

// Started, the session steps until it has to wait, then sleeps: a result
// is taken when the engine says its command ended, and a wait that runs out
// wakes it as well.
void TestRemoteSession::startedSessionWakesOnEvents() {
    Records().Remote.TcpConnected = true; // the connection stands; no engine runs
    RemoteSession session;
    session.RemoteState = rstate::Login; // the login's wait is the full 3 s
    session.start();
    QVX_TRY_COMPARE(session.RemoteState, rstate::AwaitLogin);
    QVERIFY(session.WaitsForEvent());
    QVERIFY(!session.TimerStateMachine.isActive()); // asleep, not spinning

    // The result is there, but only the engine's notice makes it count.
    Engine().ResultRemote = RemoteResult::Done;
    Engine().ResultRemoteCommand = state::ServerLogin;
    Engine().ResultRemoteSequence = Engine().RemoteRequestSequence;
    // Gives a session that polled the chance to take the result. It must still be waiting
    // afterwards.
    QCoreApplication::processEvents();
    QCOMPARE(session.RemoteState, rstate::AwaitLogin);
    // Set up before the notice, so that a wait running out from here on is counted.
    QSignalSpy waitsEnded(&session.Timeout, &QTimer::timeout);
    emit Host().commandFinished(state::ServerLogin);
    // The login's wait began with the full 3 s and keeps it. The wait for the server version
    // starts later and lasts 3000 x 0.05 = 150 ms.
    session.WaitScale = 0.05; // the next waits are short
    QVX_TRY_COMPARE(session.RemoteState, rstate::AwaitServerVersion);
    QCOMPARE(waitsEnded.count(), 0); // woken by the notice, not by the wait

    // No answer: the step's own wait ends it, and the failure resets the
    // session to Idle, where it sleeps again.
    QSignalSpy failed(&session, &RemoteSession::failed);
    // No result is written for the server version, so this can come only from the wait running
    // out.
    QVX_TRY_COMPARE(failed.count(), 1);
    QVX_TRY_COMPARE(session.RemoteState, rstate::Idle);
    QVERIFY(session.WaitsForEvent());
    QVERIFY(!session.TimerStateMachine.isActive());

    // Stopped, a click is kept for the next start and runs nothing now.
    session.stop();
    session.press(RemoteSession::Button::Connect);
    QCoreApplication::processEvents();
    QCOMPARE(session.RemoteState, rstate::Idle);
    QVERIFY(session.ConnectPressed);
}

void TestRemoteSession::serverDrop_data() {
    QTest::addColumn<QByteArray>("word");
    QTest::addColumn<int>("awaiting");
    // The three rows cut the connection at growing depth: right after the login, at the list, and
    // inside the walk over the concentrators. The last one needs the concentrator that the server
    // is started with.
    QTest::newRow("server version") << QByteArray("#GETVERSION") << rstate::AwaitServerVersion;
    QTest::newRow("concentrator list") << QByteArray("#LISTDEVICE") << rstate::AwaitListConcentrators;
    QTest::newRow("concentrator version") << QByteArray("*GETVERSION") << rstate::AwaitConcentratorVersion;
}

// The server drops the connection in the middle of its reply: the session
// leaves the step it awaited, shows no connection and no identity, lowers
// every remote request and stands at Idle, ready to connect again.
void TestRemoteSession::serverDrop() {
    QFETCH(QByteArray, word);
    QFETCH(int, awaiting);
    // The server is a separate program. Where it cannot be found the row is skipped, not failed.
    if (StandinServerProcess::executable().isEmpty())
        QSKIP("QVX_TOOLS_DIR not set");
    StandinServerProcess server;
    const quint16 port = server.start({"--user", "tester", "--password", "pw", "--concentrator", "101:A"});
    QVERIFY(port != 0);
    server.send("dropmid " + word);
    // The order to drop must have reached the server before the session connects. Otherwise the
    // word could be answered in full before the server knows that it should break off.
    QVERIFY(server.waitForLog("CTL dropmid " + QString::fromLatin1(word), 3000));
    Records().Remote.ServerHost = QStringLiteral("127.0.0.1");
    Records().Remote.ServerPort = port;
    InstallationSettings installation;
    // A version reply is accepted when it names one of the installed maker identities, so without
    // these the session would fail before the drop.
    installation.MakerIdentity1 = QStringLiteral("HALVORN");
    installation.MakerIdentity2 = QStringLiteral("QVX");
    setInstallation(installation);
    Records().Comm.ReplyTimeout = 2000;
    App().LinkKind = LinkKindCode::Tcp;
    MakeEngineIdle();
    // From here the engine really runs, stepped every 5 ms by its timer, and carries the session's
    // requests over the socket.
    m_host->TimerSerial().start(5);

    RemoteSession session;
    Shown shown(session);
    QStringList &log = shown.lines;
    QList<int> visited;
    // Notes the state whenever the session's step timer fires, leaving out repeats. States that
    // last only a moment would be missed by looking from outside.
    connect(&session.TimerStateMachine, &QTimer::timeout, &session, [&] {
        if (visited.isEmpty() || visited.last() != session.RemoteState)
            visited << session.RemoteState;
    });
    session.setLogin(QStringLiteral("tester"), QStringLiteral("pw"));
    // Set before the start, when nothing runs yet; the press is kept and taken up once the session
    // starts.
    session.ConnectPressed = true;
    session.start();
    // Awaited before the state, because Idle is also where a session rests without a connection;
    // checking it first could succeed before anything has happened.
    QVX_TRY_VERIFY(!server.log().filter(QStringLiteral("DROP after ")).isEmpty());
    QVX_TRY_COMPARE(session.RemoteState, rstate::Idle);
    QVERIFY2(visited.contains(awaiting), qPrintable(QString::number(visited.last())));
    // Ready would mean that the walk was finished and the drop had missed the step it was meant
    // for.
    QVERIFY(!visited.contains(rstate::Ready));
    // A dropped connection is not reported as a failed step; the lines for the connection and the
    // identity tell of it.
    QVERIFY(!log.contains("failed"));
    QVERIFY(log.contains("connected:0"));
    // The last identity line counts, since a real identity may have been shown before the drop.
    QCOMPARE(log.filter("identity:").last(), QStringLiteral("identity:-/-/-"));
    QVERIFY(!Records().Remote.TcpConnected);
    // A request left raised would be sent by the engine on the next connection, ahead of the
    // login.
    QCOMPARE(raisedSlots(), QList<int>{});
    QCOMPARE(Records().Remote.ServerUser, QStringLiteral("tester")); // the login was taken before the drop
}

QTEST_GUILESS_MAIN(TestRemoteSession)
#include "tst_remotesession.moc"
