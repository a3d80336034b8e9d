// The remote-server session (see RemoteSession.h).
#include "link/remote/RemoteSession.h"

#include "app/Globals.h"
#include "app/MessageTexts.h"
#include "app/TextTable.h"
#include "app/Utility.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/LinkHost.h"
#include "link/engine/ProtocolEngine.h"
#include "link/remote/RemoteCommands.h"
#include "link/transport/LinkControls.h"
#include "link/transport/TcpLink.h"

namespace qvx {

namespace {

// Fixed text that does not pass through Txt, so unlike the three marks below it does not change
// with the language. PickDeviceRow compares a cell's text with it to tell an empty row from a box.
const QString kNothing = RemoteSession::nothingMark();

QString waitingMark() {
    return Txt(msgtext::Downloading) + QStringLiteral(" ...");
}
QString errorMark() {
    return Txt(msgtext::Error) + QStringLiteral(" !!!");
}
QString timeoutMark() {
    return Txt(msgtext::Timeout) + QStringLiteral(" !!!");
}
// Used where the status line names the item a walk has reached: for n = 3 the text is followed by
// " [3]".
QString withIndex(int text, int n) {
    return Txt(text) + QStringLiteral(" [") + QString::number(n) + QLatin1Char(']');
}

} // namespace

// Sets up the timers but starts none of them; the machine takes no step until start(). Calling
// steps() here reads Engine(), so the engine must be available before a session is constructed.
RemoteSession::RemoteSession(QObject *parent) : QObject(parent) {
    TimerStateMachine.setSingleShot(true);
    TimerStateMachine.setInterval(0);
    connect(&TimerStateMachine, &QTimer::timeout, this, &RemoteSession::RunStateMachine);
    Timeout.setSingleShot(true);
    connect(&Timeout, &QTimer::timeout, this, &RemoteSession::onTimeout);
    TimerLogger.setInterval(1000);
    connect(&TimerLogger, &QTimer::timeout, this, &RemoteSession::onLoggerTick);
    // The list index is the 0-based port number: port 0 is "A" and port 7 is "H".
    for (int p = 0; p < 8; ++p)
        PortLetters << QString(QChar('A' + p));
    // Only the state numbers are kept. They do not change, whereas the request pointers in the
    // table are taken afresh on each call of steps().
    for (const Step &step : steps())
        m_askStates << step.ask;
    // The flag lives in the shared records and not in the session, so a new session has to clear
    // it itself.
    Records().Remote.RemoteDeviceSelected = false;
}

QString RemoteSession::nothingMark() {
    return QStringLiteral("-");
}

// Port 2 gives "[C]". PortLetters.value() returns an empty string for an index outside the list,
// so an odd port number leaves the brackets empty.
QString RemoteSession::selectPortText() const {
    return Txt(msgtext::SelectUsbPortDevice) + QStringLiteral(" [") +
           PortLetters.value(Records().Remote.SelectedUsbPort) + QLatin1Char(']');
}

// The handlers capture the local helpers by value, because ask() keeps a copy of one step in
// m_step and runs its handlers long after this function has returned. Except during a countdown, a
// handler has to move RemoteState on, or the same answer would be handled again in the next step.
QList<RemoteSession::Step> RemoteSession::steps() {
    // Used by the exchanges without which the session cannot go on: login, server version and the
    // concentrator list. The walks instead mark the row that failed and carry on.
    const auto failure = [this] { RemoteState = rstate::Failure; };
    // The marks are made when the outcome is known, in the language of that moment.
    const auto portsDone = [this](QString (*mark)()) {
        return [this, mark] {
            // All eight rows get the mark, but the session goes to PortsDone and not to Failure,
            // so it stays connected and another concentrator can be picked.
            markDeviceRows(mark());
            RemoteState = rstate::PortsDone;
        };
    };
    const auto cycleEnd = [this] {
        // Also the end of a refused or timed-out cycle: the session returns to Ready without
        // reading the lists again.
        emit busyChanged(false);
        RemoteState = rstate::Ready;
    };
    // A cycle that was done: after a pause the status line counts down with
    // `text`, then the lists are read again.
    const auto countdownThenRefresh = [this, cycleEnd](int text) {
        return [this, cycleEnd, text] {
            // RemoteState is left in the cycle's await state here. The hold is what keeps
            // RunStateMachine from seeing the same answer again and restarting the countdown; the
            // callback then moves the state on.
            pauseThenCountdown(kCyclePause, Txt(text), kCycleCountdown, [this, cycleEnd] {
                // Raised as if the user had clicked Refresh: the next step finds it in Ready and
                // goes to ListConcentrators.
                RefreshPressed = true;
                cycleEnd();
            });
        };
    };
    // A success only enables Select; it does not set RemoteDeviceSelected. A failure clears that
    // flag, and both give the grids back, which Ready disabled when it took the pick.
    const auto selectPortEnd = [this](bool selected) {
        emit busyChanged(false);
        emit selectEnabledChanged(selected);
        if (!selected)
            Records().Remote.RemoteDeviceSelected = false;
        emit gridsEnabledChanged(true);
        RemoteState = rstate::Ready;
    };

    // RunStateMachine finds an entry by its `ask` value, so the order here is for the reader only.
    // Each `ask` must be unique and ask + 1 must be reserved for its wait: Login is 10 and its
    // answer is awaited in 11.
    return {
        {
            .ask = rstate::Login,
            .request = &Engine().RequestServerLogin,
            .command = state::ServerLogin,
            .bound = kRemoteWait,
            .prepare = nullptr,
            .text = [] { return Txt(msgtext::LoginToServer); },
            .done =
                [this] {
                    // The login is copied to the server's user and password only after it was
                    // accepted, so a refused attempt leaves the earlier pair in place.
                    Records().Remote.ServerUser = Records().Remote.LoginUser;
                    Records().Remote.ServerPassword = Records().Remote.LoginPassword;
                    RemoteState = rstate::ServerVersion;
                },
            .refused = failure,
            .timedOut = failure,
        },
        {
            .ask = rstate::ServerVersion,
            .request = &Engine().RequestServerGetVersion,
            .command = state::ServerGetVersion,
            .bound = kRemoteWait,
            .prepare = nullptr,
            .text = [] { return Txt(msgtext::GetServerVersion); },
            .done =
                [this] {
                    emit serverIdentityChanged(Records().Remote.Server.ServerSerial,
                                               Records().Remote.Server.ServerVersion,
                                               Records().Remote.Server.ServerDescription);
                    clearConcentratorRows();
                    // Refresh is offered while the lists are still being read. A click made now
                    // stays in RefreshPressed until the machine reaches Ready.
                    emit refreshEnabledChanged(true);
                    RemoteState = rstate::ListConcentrators;
                },
            .refused = failure,
            .timedOut = failure,
        },
        {
            .ask = rstate::ListConcentrators,
            .request = &Engine().RequestServerListDevice,
            .command = state::ServerListDevice,
            .bound = kRemoteWait,
            .prepare = nullptr,
            .text = [] { return Txt(msgtext::ListConcentrators); },
            .done =
                [this] {
                    const int concentrators = int(Records().Remote.ConcentratorList.size());
                    // With no concentrators there is nothing to walk: the grid keeps one row of
                    // "-" and the walk's states are skipped.
                    if (concentrators == 0) {
                        clearConcentratorRows();
                        RemoteState = rstate::ConcentratorsDone;
                        return;
                    }
                    // The row count goes out before the cells, so that the rows exist when their
                    // texts arrive.
                    emit concentratorRowsChanged(concentrators);
                    emit gridReset(Grid::Concentrators);
                    // Grid rows count from 1 and the list from 0, so row k shows entry k - 1.
                    // Version and description show the waiting mark until the walk reaches the
                    // row.
                    for (int k = 1; k <= concentrators; ++k) {
                        setCell(Grid::Concentrators, k, 0,
                                PadLeftZeros(QString::number(Records().Remote.ConcentratorList[k - 1].Serial),
                                             5));
                        setCell(Grid::Concentrators, k, 1, waitingMark());
                        setCell(Grid::Concentrators, k, 2, waitingMark());
                    }
                    // In this walk LoopIndex is the grid row and starts at 1; in the walk over the
                    // ports it is the port number and starts at 0.
                    LoopIndex = 1;
                    RemoteState = rstate::NextConcentrator;
                },
            .refused = failure,
            .timedOut = failure,
        },
        // The walk over the concentrators: select each, then ask its version.
        {
            .ask = rstate::SelectConcentratorWalk,
            .request = &Engine().RequestServerSelectDevice,
            .command = state::ServerSelectDevice,
            .bound = kRemoteWait,
            .prepare =
                [this] {
                    // The walk writes the same two records as a user's pick, since both raise the
                    // same select request. The list index is valid because NextConcentrator has
                    // just compared LoopIndex with the list's size.
                    Records().Remote.SelectedConcentrator = LoopIndex;
                    Records().Remote.ConcentratorSerial =
                        Records().Remote.ConcentratorList[LoopIndex - 1].Serial;
                },
            .text = [this] { return withIndex(msgtext::SelectConcentratorInList, LoopIndex); },
            .done = [this] { RemoteState = rstate::ConcentratorVersion; },
            .refused = [this] { markConcentrator(errorMark()); },
            .timedOut = [this] { markConcentrator(timeoutMark()); },
        },
        {
            .ask = rstate::ConcentratorVersion,
            .request = &Engine().RequestConcentratorGetVersion,
            .command = state::ConcentratorGetVersion,
            .bound = kRemoteWait,
            .prepare = nullptr,
            .text = [this] { return withIndex(msgtext::GetConcentratorVersion, LoopIndex); },
            .done =
                [this] {
                    // The list lives in the shared records, so the index is checked again when the
                    // answer arrives. If the row has gone, markConcentrator still advances
                    // LoopIndex and the walk comes to its end.
                    if (LoopIndex > int(Records().Remote.ConcentratorList.size())) {
                        markConcentrator(errorMark());
                        return;
                    }
                    const ConcentratorInfo &c = Records().Remote.ConcentratorList[LoopIndex - 1];
                    setCell(Grid::Concentrators, LoopIndex, 1, c.Version);
                    setCell(Grid::Concentrators, LoopIndex, 2, c.Description);
                    nextConcentrator();
                },
            .refused = [this] { markConcentrator(errorMark()); },
            .timedOut = [this] { markConcentrator(timeoutMark()); },
        },
        // The concentrator the user picked, and the boxes on its ports.
        {
            .ask = rstate::SelectConcentrator,
            .request = &Engine().RequestServerSelectDevice,
            .command = state::ServerSelectDevice,
            .bound = kRemoteWait,
            .prepare =
                [this] {
                    emit busyChanged(true);
                    const int concentrators = int(Records().Remote.ConcentratorList.size());
                    // SelectedConcentrator counts from 1. Outside the list the index would be
                    // invalid, so the serial recorded earlier is left as it is.
                    if (Records().Remote.SelectedConcentrator >= 1 &&
                        Records().Remote.SelectedConcentrator <= concentrators)
                        Records().Remote.ConcentratorSerial =
                            Records()
                                .Remote.ConcentratorList[Records().Remote.SelectedConcentrator - 1]
                                .Serial;
                },
            .text =
                [] { return withIndex(msgtext::SelectConcentrator, Records().Remote.ConcentratorSerial); },
            .done = [this] { RemoteState = rstate::ListUsb; },
            .refused = portsDone(errorMark),
            .timedOut = portsDone(timeoutMark),
        },
        {
            .ask = rstate::ListUsb,
            .request = &Engine().RequestConcentratorListUsbDevice,
            .command = state::ConcentratorListUsbDevice,
            .bound = kRemoteWait,
            .prepare = nullptr,
            .text = [] { return Txt(msgtext::ListConcentratorDevices); },
            .done =
                [this] {
                    // Port p fills row p + 1, columns 1 to 3; column 0 keeps the port's letter. A
                    // port without a box gets "-" at once, because the walk passes over it and
                    // would not replace a waiting mark.
                    for (int p = 0; p < 8; ++p)
                        for (int c = 1; c <= 3; ++c)
                            setCell(Grid::Devices, p + 1, c,
                                    Records().Remote.UsbPortTable[size_t(p)].Present ? waitingMark()
                                                                                     : kNothing);
                    LoopIndex = 0;
                    RemoteState = rstate::NextPort;
                },
            .refused = portsDone(errorMark),
            .timedOut = portsDone(timeoutMark),
        },
        // The walk over the ports that have a box: select each, then ask the
        // box's VERSION through the concentrator.
        {
            .ask = rstate::SelectPortWalk,
            .request = &Engine().RequestConcentratorSelectUsbDevice,
            .command = state::ConcentratorSelectUsbDevice,
            .bound = kRemoteWait,
            .prepare = [this] { Records().Remote.CommandUsbPort = LoopIndex; },
            .text = [this] { return withIndex(msgtext::SelectConcentratorDevice, LoopIndex); },
            .done = [this] { RemoteState = rstate::PortVersion; },
            .refused = [this] { markPort(errorMark()); },
            .timedOut = [this] { markPort(timeoutMark()); },
        },
        {
            .ask = rstate::PortVersion,
            .request = &Engine().RequestUsbDeviceVersion,
            .command = state::UsbDeviceVersion,
            .bound = kRemoteVersionWait,
            .prepare = nullptr,
            .text = [this] { return withIndex(msgtext::GetDeviceVersion, LoopIndex); },
            .done =
                [this] {
                    // LoopIndex is still the port that SelectPortWalk selected, because it moves
                    // only in nextPort(). Port 2 is written to row 3.
                    const UsbPortInfo &port = Records().Remote.UsbPortTable[size_t(LoopIndex)];
                    setCell(Grid::Devices, LoopIndex + 1, 1, port.Serial);
                    setCell(Grid::Devices, LoopIndex + 1, 2, port.HardwareVersion);
                    setCell(Grid::Devices, LoopIndex + 1, 3, port.SoftwareVersion);
                    nextPort();
                },
            .refused = [this] { markPort(errorMark()); },
            .timedOut = [this] { markPort(timeoutMark()); },
        },
        // The box the user picked: Select becomes possible once it is selected.
        {
            .ask = rstate::SelectPort,
            .request = &Engine().RequestConcentratorSelectUsbDevice,
            .command = state::ConcentratorSelectUsbDevice,
            .bound = kRemoteWait,
            .prepare = [] { Records().Remote.CommandUsbPort = Records().Remote.SelectedUsbPort; },
            .text = [this] { return selectPortText(); },
            .done = [selectPortEnd] { selectPortEnd(true); },
            .refused =
                [this, selectPortEnd] {
                    // Ready itself sends no status text, so the error stays readable until
                    // something else writes the line.
                    emit statusChanged(selectPortText() + QStringLiteral(" ... ") + Txt(msgtext::Error) +
                                       QStringLiteral(" !!!"));
                    selectPortEnd(false);
                },
            .timedOut = [selectPortEnd] { selectPortEnd(false); },
        },
        // The cycles the user confirmed.
        {
            .ask = rstate::CyclePower,
            .request = &Engine().RequestConcentratorCyclePower,
            .command = state::ConcentratorCyclePower,
            .bound = kRemoteWait,
            .prepare = [this] { emit busyChanged(true); },
            .text = [] { return Txt(msgtext::CyclePowerConcentrator); },
            .done = countdownThenRefresh(msgtext::WaitingPowerRestore),
            .refused = cycleEnd,
            .timedOut = cycleEnd,
        },
        {
            .ask = rstate::CycleUsb,
            .request = &Engine().RequestConcentratorCycleUsbConnection,
            .command = state::ConcentratorCycleUsbConnection,
            .bound = kRemoteWait,
            .prepare = [this] { emit busyChanged(true); },
            .text = [] { return Txt(msgtext::CycleUsbPowerConcentrator); },
            .done = countdownThenRefresh(msgtext::WaitingUsbPowerRestore),
            .refused = cycleEnd,
            .timedOut = cycleEnd,
        },
    };
}

void RemoteSession::start() {
    // A second call must not connect the signals again, or each event would call wake twice.
    if (m_started)
        return;
    // Has to come before schedule() below, which does nothing while the session is not started.
    m_started = true;
    // Every event the machine may wait for. The step runs after the event's
    // own handlers, so the records say what the event brought.
    LinkHost &host = Host();
    // The event only schedules a step and does not run it, so a step is not taken in the middle of
    // the engine's or the socket's own signal.
    const auto wake = [this] { schedule(); };
    // The connections are kept so that stop() can undo exactly these and a later start() can
    // attach to the host installed then.
    m_listening << connect(&host, &LinkHost::commandFinished, this, wake)
                << connect(&host, &LinkHost::changesRaised, this, wake)
                << connect(&host.Socket(), &SocketControl::Connected, this, wake)
                << connect(&host.Socket(), &SocketControl::Closed, this, wake)
                << connect(&host.Socket(), &SocketControl::Error, this, wake);
    schedule();
}

// RemoteState and the raised flags are kept, so the next start() goes on from the state reached
// here. The connection to the server is not closed.
void RemoteSession::stop() {
    m_started = false;
    // as_const keeps the range loop from detaching, and so copying, the Qt list.
    for (const QMetaObject::Connection &c : std::as_const(m_listening))
        disconnect(c);
    m_listening.clear();
    TimerStateMachine.stop();
}

// Events that arrive before the timer fires share one step. That loses nothing, because a step
// reads the flags and records and not the event that woke it.
void RemoteSession::schedule() {
    if (m_started && !TimerStateMachine.isActive())
        TimerStateMachine.start();
}

// Only raises a flag; the state decides when it counts. Connect is taken in Idle and Disconnect at
// the next step in whatever state, while the other four wait for Ready.
void RemoteSession::press(Button button) {
    switch (button) {
    case Button::Connect:
        ConnectPressed = true;
        break;
    case Button::Disconnect:
        DisconnectPressed = true;
        break;
    case Button::Refresh:
        RefreshPressed = true;
        break;
    case Button::CyclePower:
        CyclePowerPressed = true;
        break;
    case Button::CycleUsb:
        CycleUsbPressed = true;
        break;
    case Button::Reboot:
        RebootPressed = true;
        break;
    }
    schedule();
}

// The pair is read when the machine enters Connect, which also happens after a reboot. A change
// made while connected therefore takes effect at the next connect.
void RemoteSession::setLogin(const QString &user, const QString &password) {
    m_user = user;
    m_password = password;
}

void RemoteSession::StartTimeout(int ms) {
    Timeout.stop();
    // An expiry left over from the previous wait would otherwise end the new one at once.
    TimedOut = false;
    // With a WaitScale of 0.01 a wait of 3000 ms becomes 30 ms. The lower limit of 1 covers
    // products that round to 0.
    Timeout.setInterval(qMax(1, qRound(ms * WaitScale)));
    Timeout.start();
}

void RemoteSession::StopTimeout() {
    Timeout.stop();
    TimedOut = false;
}

// The timer serves two purposes: the limit on an awaited result, and the pause before a countdown.
// m_pausing tells which one has ended.
void RemoteSession::onTimeout() {
    Timeout.stop();
    TimedOut = true;
    if (m_pausing) {
        m_pausing = false;
        // The end of a pause starts the countdown instead of a step. The interval is set here
        // because WaitScale may have changed since the constructor; the first number appears one
        // scaled second later.
        TimerLogger.setInterval(qMax(1, qRound(1000 * WaitScale)));
        TimerLogger.start();
        return;
    }
    schedule();
}

// The number is shown before it is lowered, so a countdown from 5 shows 5, 4, 3, 2, 1, 0 and ends
// on the sixth tick. With the pause of 3 seconds a cycle holds the machine for about 9 seconds.
void RemoteSession::onLoggerTick() {
    emit statusChanged(CountdownText + QStringLiteral(" (") + QString::number(CountdownValue) +
                       QLatin1Char(')'));
    if (CountdownValue != 0) {
        --CountdownValue;
        return;
    }
    TimerLogger.stop();
    CountdownDone = true;
    if (m_holding) {
        // The hold is released and the callback moved out before it runs, so that a callback could
        // begin a new hold without having its settings overwritten afterwards. A moved-from
        // std::function has no specified content, hence the explicit nullptr.
        m_holding = false;
        const Next then = std::move(m_afterHold);
        m_afterHold = nullptr;
        if (then)
            then();
        // No engine or socket event marks the end of a countdown, so the step that follows the
        // callback has to be scheduled here.
        schedule();
    }
}

// Returns at once; the rest happens in onTimeout and onLoggerTick. It borrows the Timeout timer
// that also limits exchanges, so no exchange may be pending: await() has stopped the timer before
// a cycle's `done` runs, and the reboot awaits no result.
void RemoteSession::pauseThenCountdown(int pauseMs, const QString &text, int from, Next then) {
    m_holding = true;
    m_afterHold = std::move(then);
    CountdownDone = false;
    CountdownText = text;
    CountdownValue = qint16(from);
    m_pausing = true;
    StartTimeout(pauseMs);
}

void RemoteSession::setCell(Grid grid, int row, int column, const QString &text) {
    emit cellChanged(grid, row, column, text);
}

// An empty grid is shown as one row of "-", not as no rows. The reset comes last, after the cells
// have changed.
void RemoteSession::clearConcentratorRows() {
    emit concentratorRowsChanged(1);
    for (int c = 0; c < 3; ++c)
        setCell(Grid::Concentrators, 1, c, kNothing);
    emit gridReset(Grid::Concentrators);
}

void RemoteSession::clearDeviceRows() {
    markDeviceRows(kNothing);
}

// Column 0 is left out because it holds the port's letter, which does not depend on the
// concentrator.
void RemoteSession::markDeviceRows(const QString &mark) {
    for (int r = 1; r <= 8; ++r)
        for (int c = 1; c <= 3; ++c)
            setCell(Grid::Devices, r, c, mark);
}

// The serial in column 0 stays, so the user sees which concentrator failed. The walk then moves
// on, and one that does not answer does not hide the rest.
void RemoteSession::markConcentrator(const QString &mark) {
    setCell(Grid::Concentrators, LoopIndex, 1, mark);
    setCell(Grid::Concentrators, LoopIndex, 2, mark);
    nextConcentrator();
}

void RemoteSession::nextConcentrator() {
    // Whether the walk is over is decided in the NextConcentrator state, so success and failure
    // share one end check.
    ++LoopIndex;
    RemoteState = rstate::NextConcentrator;
}

void RemoteSession::markPort(const QString &mark) {
    // LoopIndex is the 0-based port here: a failure on port 0 marks row 1.
    for (int c = 1; c <= 3; ++c)
        setCell(Grid::Devices, LoopIndex + 1, c, mark);
    nextPort();
}

void RemoteSession::nextPort() {
    ++LoopIndex;
    RemoteState = rstate::NextPort;
}

// ---------------------------------------------------------------- picks

void RemoteSession::PickConcentratorRow(int row) {
    if (row > 0 && !Records().Remote.ConcentratorList.isEmpty() &&
        row <= Records().Remote.ConcentratorList.size()) {
        // Stored counting from 1, as the walk stores it; SelectConcentrator's `prepare` subtracts
        // 1 to index the list. A row outside the list is ignored and leaves the earlier choice in
        // place.
        Records().Remote.SelectedConcentrator = qint16(row);
        ConcentratorPicked = true;
        schedule();
    }
}

// The serial shown in the row decides whether it can be picked: "12345" is taken, while "-", "12A"
// or a waiting or error mark is not. A row still being read is refused the same way.
void RemoteSession::PickDeviceRow(int row, const QString &serial) {
    bool number = false;
    serial.toLongLong(&number);
    if (number) {
        // Row 1 is port 0. The number is kept as SelectedUsbPort and copied to CommandUsbPort only
        // when SelectPort asks, because the walk uses CommandUsbPort too.
        Records().Remote.SelectedUsbPort = qint16(row - 1);
        DevicePicked = true;
        schedule();
        return;
    }
    // A refused pick also cancels the box selected before, so Select cannot act on a box other
    // than the one the user clicked last.
    emit selectEnabledChanged(false);
    Records().Remote.RemoteDeviceSelected = false;
    // A box that answered but whose serial is not a number cannot be
    // picked: say so, rather than leave the click without an effect.
    if (row > 0 && row <= 8 && RemoteState == rstate::Ready && !serial.isEmpty() && serial != kNothing &&
        serial != waitingMark() && serial != errorMark() && serial != timeoutMark())
        emit statusChanged(Txt(msgtext::BoxSerialNotNumber).arg(PortLetters.value(row - 1), serial));
}

void RemoteSession::showMissingHost() {
    // Blanks alone count as missing. With a host configured nothing is shown, so the call needs no
    // check before it.
    if (Records().Remote.ServerHost.trimmed().isEmpty())
        emit statusChanged(
            Txt(msgtext::ServerHostMissing)
                .arg(App().ConfigIniPath.isEmpty() ? QStringLiteral("config.ini") : App().ConfigIniPath));
}

// The test relies on the numeric order of the states: Login (10) to Ready (90) need the link,
// while Connect and AwaitConnect lie below and Failure and ResetAll above. A new state that needs
// the connection must be numbered inside that range.
bool RemoteSession::ConnectionLost() const {
    // Between the connect and the reboot's wait the machine relies on a
    // connected socket; a reboot drops it on purpose and connects again.
    const bool needsLink = RemoteState >= rstate::Login && RemoteState <= rstate::Ready &&
                           RemoteState != rstate::Reboot && RemoteState != rstate::AwaitReboot;
    return needsLink && !Records().Remote.TcpConnected;
}

// ---------------------------------------------------------------- state machine

void RemoteSession::ask(const Step &step) {
    // The argument belongs to the temporary list made by steps(), so a copy must outlive it for
    // the handlers that run when the answer comes.
    m_step = step;
    if (step.prepare)
        step.prepare();
    // The text is made after `prepare`, because it may show what that has just recorded:
    // SelectConcentrator's text contains the serial chosen there.
    emit statusChanged(step.text());
    // The old outcome is cleared before the request flag is raised, so that a result found later
    // was written after this point.
    Engine().ResultRemote = RemoteResult::Pending;
    Engine().ResultRemoteCommand = state::Idle;
    m_askedCommand = step.command;
    // Each request gets its own number. If request 7 times out and 8 is raised, a result that
    // carries 7 no longer matches.
    m_askedSequence = ++Engine().RemoteRequestSequence;
    *step.request = true;
    StartTimeout(step.bound);
    // By convention the wait state follows the ask state, as in SelectPort (32) and
    // AwaitSelectPort (33).
    RemoteState = step.ask + 1;
}

bool RemoteSession::answered() const {
    // A result counts only when it answers the request this machine raised
    // last: a late answer to an abandoned request, of this command or
    // another, is not taken for it.
    return Engine().ResultRemote != RemoteResult::Pending && Engine().ResultRemoteCommand == m_askedCommand &&
           Engine().ResultRemoteSequence == m_askedSequence;
}

// The answer is looked at before the time-out, so a result that arrives just as the wait runs out
// still counts. Every result other than Pending and Done is treated as refused.
int RemoteSession::await() {
    if (answered()) {
        StopTimeout();
        return Engine().ResultRemote == RemoteResult::Done ? 1 : 2;
    }
    if (IsTimedOut())
        return 0;
    return -1;
}

// Has to mirror RunStateMachine. Answering false where a step changes nothing makes the zero-delay
// timer spin; answering true where a step could act leaves the machine standing until some
// unrelated event.
bool RemoteSession::WaitsForEvent() const {
    // Comes before the Disconnect test because RunStateMachine does nothing during a hold: a
    // Disconnect click is acted on after the countdown.
    if (m_holding)
        return true;
    if (DisconnectPressed || ConnectionLost())
        return false;
    switch (RemoteState) {
    case rstate::Idle:
        return !ConnectPressed;
    case rstate::AwaitConnect:
        return !Records().Remote.TcpConnected && !TimedOut;
    case rstate::Ready:
        return !(ConcentratorPicked || DevicePicked || RefreshPressed || CyclePowerPressed ||
                 CycleUsbPressed || RebootPressed);
    default:
        break;
    }
    // The test of `request` matters before the first exchange: an empty m_step has ask 0, and ask
    // + 1 would equal Connect (1), which must run at once and not wait.
    if (m_step.request && RemoteState == m_step.ask + 1)
        return !answered() && !TimedOut;
    // A state that asks an exchange, or one of the machine's own steps
    // (Connect, the walks' next, done, failure, reset), runs at once; a state
    // nobody acts on waits rather than spins.
    if (m_askStates.contains(RemoteState))
        return false;
    // A new state that RunStateMachine handles by itself has to be added here, or the machine
    // stops on reaching it.
    switch (RemoteState) {
    case rstate::Connect:
    case rstate::NextConcentrator:
    case rstate::ConcentratorsDone:
    case rstate::NextPort:
    case rstate::PortsDone:
    case rstate::Reboot:
    case rstate::AwaitReboot:
    case rstate::Failure:
    case rstate::ResetAll:
        return false;
    default:
        return true;
    }
}

void RemoteSession::RunStateMachine() {
    // A pause or countdown holds the machine as a step in progress does.
    if (m_inStep || m_holding)
        return;
    // Listeners of the signals sent in a step may run an event loop of their own, in which the
    // timer can fire again. The flag makes such a nested call return; the outer step schedules the
    // next one when it ends.
    m_inStep = true;
    // A destructor does this because the step returns from many places. It goes through the timer
    // and does not call the next step directly, so a long walk does not deepen the stack and other
    // events are handled in between.
    struct Leave {
        RemoteSession &s;
        ~Leave() {
            s.m_inStep = false;
            // A step that leaves more to do runs the next one straight
            // after; otherwise the machine sleeps until an event wakes it.
            if (!s.WaitsForEvent())
                s.schedule();
        }
    } leave{*this};

    // Handled before the switch, so a disconnect overrides whatever state the machine is in,
    // including an exchange whose answer is still awaited.
    if (DisconnectPressed) {
        DisconnectPressed = false;
        RemoteState = rstate::ResetAll;
    }
    // The server closed the connection or it broke: back to Connect.
    if (ConnectionLost())
        RemoteState = rstate::ResetAll;
    // The switch holds the states with work of their own. The ask and await states of the table
    // fall through to the code after it.
    switch (RemoteState) {
    case rstate::Idle:
        if (ConnectPressed && Records().Remote.ServerHost.trimmed().isEmpty()) {
            // Nothing to connect to: say which setting is missing.
            ConnectPressed = false;
            showMissingHost();
        } else if (ConnectPressed) {
            ConnectPressed = false;
            emit loginPartChanged(true);
            emit boxActionsEnabledChanged(false);
            emit refreshEnabledChanged(false);
            emit gridsEnabledChanged(false);
            RemoteState = rstate::Connect;
        }
        return;
    case rstate::Connect:
        emit busyChanged(true);
        emit statusChanged(Txt(msgtext::ConnectToServer));
        // Copied here and not in Idle, because the way back after a reboot enters Connect
        // directly.
        Records().Remote.LoginUser = m_user;
        Records().Remote.LoginPassword = m_password;
        // True only means the attempt is under way; AwaitConnect finds out from TcpConnected
        // whether it succeeded.
        if (ConnectTcp(Host().Socket(), Records().Remote.ServerHost, Records().Remote.ServerPort)) {
            StartTimeout(kRemoteWait);
            RemoteState = rstate::AwaitConnect;
        } else {
            if (!ServerPortValid(Records().Remote.ServerPort))
                emit portRefused(ServerPortProblem(Records().Remote.ServerPort));
            RemoteState = rstate::ResetAll;
        }
        return;
    case rstate::AwaitConnect:
        if (Records().Remote.TcpConnected) {
            StopTimeout();
            RemoteState = rstate::Login;
        } else if (IsTimedOut()) {
            RemoteState = rstate::Failure;
        }
        return;
    case rstate::NextConcentrator:
        // With two concentrators LoopIndex 1 and 2 lead to a selection and 3 ends the walk.
        RemoteState = LoopIndex > int(Records().Remote.ConcentratorList.size())
                          ? rstate::ConcentratorsDone
                          : rstate::SelectConcentratorWalk;
        return;
    case rstate::ConcentratorsDone:
        emit statusChanged(QString());
        emit busyChanged(false);
        emit gridsEnabledChanged(true);
        // Picks that came in while the lists were being filled are dropped, so they do not start a
        // selection as soon as Ready is reached.
        ConcentratorPicked = DevicePicked = false;
        RemoteState = rstate::Ready;
        return;
    case rstate::NextPort:
        // A port without a box only raises LoopIndex and stays in this state for the next step.
        // With boxes on ports 0 and 3 the walk selects 0, passes 1 and 2, selects 3, passes 4 to 7
        // and ends at 8.
        if (LoopIndex > 7)
            RemoteState = rstate::PortsDone;
        else if (Records().Remote.UsbPortTable[size_t(LoopIndex)].Present)
            RemoteState = rstate::SelectPortWalk;
        else
            ++LoopIndex;
        return;
    case rstate::PortsDone:
        emit statusChanged(QString());
        emit busyChanged(false);
        emit gridReset(Grid::Devices);
        emit gridsEnabledChanged(true);
        // The cycles and the reboot act on a concentrator, so they are offered only once one has
        // been picked and its ports dealt with.
        emit boxActionsEnabledChanged(true);
        ConcentratorPicked = DevicePicked = false;
        RemoteState = rstate::Ready;
        return;
    case rstate::Reboot:
        // The reboot has no answer to wait for: the server drops the
        // connection, and the session connects again after the countdown.
        emit busyChanged(true);
        emit statusChanged(Txt(msgtext::WaitingReboot));
        // Raised directly and not through ask(), so m_step and the sequence number are untouched
        // and no result is awaited.
        Engine().RequestConcentratorReboot = true;
        RemoteState = rstate::AwaitReboot;
        return;
    case rstate::AwaitReboot:
        // The state stays AwaitReboot during the hold, which keeps ConnectionLost() from treating
        // the dropped link as a failure. The pause of 3 seconds and 61 ticks from 60 to 0 make
        // about 64 seconds before the new connect.
        pauseThenCountdown(kCyclePause, Txt(msgtext::WaitingReboot), kRebootCountdown, [this] {
            emit busyChanged(false);
            clearDeviceRows();
            RemoteState = rstate::Connect;
        });
        return;
    case rstate::Ready: {
        // The flags are tested in turn and the last one raised wins: a pick and Refresh together
        // lead to ListConcentrators, and Reboot overrides all. Each flag found is cleared, so the
        // overridden clicks are not carried out later.
        int next = rstate::Ready;
        // The earlier box no longer counts once another choice or a refresh begins. The grids stay
        // disabled until the step that ends the new work enables them.
        auto abandonSelection = [this] {
            emit gridsEnabledChanged(false);
            emit selectEnabledChanged(false);
            Records().Remote.RemoteDeviceSelected = false;
        };
        if (ConcentratorPicked) {
            ConcentratorPicked = false;
            abandonSelection();
            next = rstate::SelectConcentrator;
        }
        if (DevicePicked) {
            DevicePicked = false;
            abandonSelection();
            next = rstate::SelectPort;
        }
        if (RefreshPressed) {
            RefreshPressed = false;
            abandonSelection();
            emit boxActionsEnabledChanged(false);
            // The boxes shown belong to a concentrator from the old list, so their rows are
            // emptied before the list is read again.
            clearDeviceRows();
            emit gridReset(Grid::Devices);
            next = rstate::ListConcentrators;
        }
        if (CyclePowerPressed) {
            CyclePowerPressed = false;
            next = rstate::CyclePower;
        }
        if (CycleUsbPressed) {
            CycleUsbPressed = false;
            next = rstate::CycleUsb;
        }
        if (RebootPressed) {
            RebootPressed = false;
            next = rstate::Reboot;
        }
        RemoteState = next;
        return;
    }
    case rstate::Failure:
        // Only the failure is announced here; the clean-up is left to ResetAll, which a disconnect
        // and a lost connection share.
        emit failed();
        RemoteState = rstate::ResetAll;
        return;
    case rstate::ResetAll:
        // Brings the display, the timers, the raised requests and the socket back to where Connect
        // can start afresh. The user and password given to setLogin are kept.
        emit loginPartChanged(false);
        emit serverIdentityChanged(kNothing, kNothing, kNothing);
        emit boxActionsEnabledChanged(false);
        emit refreshEnabledChanged(false);
        emit selectEnabledChanged(false);
        Records().Remote.RemoteDeviceSelected = false;
        emit statusChanged(QString());
        emit gridsEnabledChanged(false);
        clearConcentratorRows();
        emit gridReset(Grid::Devices);
        clearDeviceRows();
        // A wait still running for the ended connection must not expire during the next one.
        StopTimeout();
        // A request not yet served belongs to the connection that ended: it
        // must not go out on the next one.
        for (const SlotInfo &info : SlotTable())
            if (info.state && *info.state >= state::ServerLogin && *info.state <= state::ConcentratorReboot)
                *SlotFlag(info.slot, 0) = false;
        CloseTcp(Host().Socket());
        // AwaitConnect tests this flag first, so a leftover true would be taken for the new
        // connection before it exists.
        Records().Remote.TcpConnected = false;
        RemoteState = rstate::Idle;
        emit busyChanged(false);
        return;
    default:
        break;
    }
    // The exchanges of the table: await the result of the step asked last,
    // or raise the request of the step this state asks.
    if (m_step.request && RemoteState == m_step.ask + 1) {
        // The handlers run out of m_step itself, so they must not call ask(), which would
        // overwrite the step in use. They name the next state, and a later step asks it.
        switch (await()) {
        case 1:
            m_step.done();
            break;
        case 2:
            m_step.refused();
            break;
        case 0:
            m_step.timedOut();
            break;
        default:
            break;
        }
        return;
    }
    // The table is made anew so that the request pointers belong to the engine in use now. A state
    // with no entry leaves everything unchanged, and WaitsForEvent() lets the machine rest there.
    for (const Step &step : steps()) {
        if (step.ask == RemoteState) {
            ask(step);
            return;
        }
    }
}

} // namespace qvx
