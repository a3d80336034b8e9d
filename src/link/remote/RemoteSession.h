// The remote-server session: connects to the server, logs in, lists the
// concentrators and the boxes on their USB ports, selects one box, and cycles
// power, cycles USB or reboots a concentrator on request. Every exchange is
// one of the engine's remote requests; a table of steps says for each which
// request flag it raises, which command's result it awaits, how long, and
// what follows when it is done, refused or timed out. While started, the
// machine takes a step whenever something it waits for happens: a click, the
// end of an engine command, the socket connecting or closing, a wait running
// out or a countdown ending; a step that leaves the machine with more to do
// runs the next one straight after. It has no widgets: it tells by signals
// what to show, and RemoteAccessDialog displays it and forwards the user's
// clicks.
#pragma once

#include "link/engine/CommandStates.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace qvx {

// States of the remote-access state machine.
namespace rstate {
inline constexpr int Idle = 0;
inline constexpr int Connect = 1;
inline constexpr int AwaitConnect = 2;
inline constexpr int Login = 10;
inline constexpr int AwaitLogin = 11;
inline constexpr int ServerVersion = 12;
inline constexpr int AwaitServerVersion = 13;
inline constexpr int ListConcentrators = 14;
inline constexpr int AwaitListConcentrators = 15;
inline constexpr int NextConcentrator = 16;
inline constexpr int SelectConcentratorWalk = 17;
inline constexpr int AwaitSelectConcentratorWalk = 18;
inline constexpr int ConcentratorVersion = 19;
inline constexpr int AwaitConcentratorVersion = 20;
inline constexpr int ConcentratorsDone = 21;
inline constexpr int SelectConcentrator = 22;
inline constexpr int AwaitSelectConcentrator = 23;
inline constexpr int ListUsb = 24;
inline constexpr int AwaitListUsb = 25;
inline constexpr int NextPort = 26;
inline constexpr int SelectPortWalk = 27;
inline constexpr int AwaitSelectPortWalk = 28;
inline constexpr int PortVersion = 29;
inline constexpr int AwaitPortVersion = 30;
inline constexpr int PortsDone = 31;
inline constexpr int SelectPort = 32;
inline constexpr int AwaitSelectPort = 33;
inline constexpr int CyclePower = 34;
inline constexpr int AwaitCyclePower = 35;
inline constexpr int CycleUsb = 36;
inline constexpr int AwaitCycleUsb = 37;
inline constexpr int Reboot = 38;
inline constexpr int AwaitReboot = 39;
inline constexpr int Ready = 90;
inline constexpr int Failure = 98;
inline constexpr int ResetAll = 99;
} // namespace rstate

// Waits of the state machine, in milliseconds.
inline constexpr int kRemoteWait = 3000;
inline constexpr int kRemoteVersionWait = 5000;
inline constexpr int kCyclePause = 3000;
inline constexpr int kCycleCountdown = 5;
inline constexpr int kRebootCountdown = 60;

class RemoteSession : public QObject {
    Q_OBJECT
public:
    // The two grids the session fills: the concentrators (three columns,
    // as many rows as the server lists) and the eight USB ports (column 0
    // the port's letter, then serial, hardware and software version).
    enum class Grid { Concentrators, Devices };

    // One exchange with the server: in state `ask` the session shows `text`,
    // raises `request` and waits up to `bound` for the result of engine
    // state `command` in state ask + 1, then runs `done`, `refused` (the
    // engine's result says failed) or `timedOut`, each of which names the
    // next state.
    struct Step {
        int ask = 0;
        bool *request = nullptr;
        CommandStateCode command = CommandStateCode::Idle;
        int bound = 0;
        std::function<void()> prepare; // before the text is made and the flag raised
        std::function<QString()> text;
        std::function<void()> done;
        std::function<void()> refused;
        std::function<void()> timedOut;
    };

    explicit RemoteSession(QObject *parent = nullptr);

    // The table, made on each call so that it names the engine's request
    // flags as they are at that moment.
    QList<Step> steps();

    // The buttons whose click the machine takes on its next step.
    enum class Button { Connect, Disconnect, Refresh, CyclePower, CycleUsb, Reboot };

    // The machine runs only while the dialog is shown: start() listens to
    // the installed host's engine and socket and takes the first step.
    void start();
    void stop();
    bool isStarted() const { return m_started; }

    // A click: the matching ...Pressed flag is raised and, while started, the
    // next step runs.
    void press(Button button);

    // One step of the state machine (TimerStateMachine's shot).
    void RunStateMachine();
    // True when no step can change anything until an event arrives: the
    // machine stands idle, awaits a result, the connection or a wait, or
    // holds for a pause or countdown.
    bool WaitsForEvent() const;
    // True when the machine stands in a state that needs the connection to
    // the server but the connection has ended (the server closed it or it
    // broke): the next step resets the session to Connect.
    bool ConnectionLost() const;

    // The user and password the next Connect logs in with.
    void setLogin(const QString &user, const QString &password);
    // A pick in the grids; `row` 1 is the first data row. A device row is
    // taken only when the serial it shows is a number.
    void PickConcentratorRow(int row);
    void PickDeviceRow(int row, const QString &serial);
    // The status line names the setting to make when no server address is
    // configured.
    void showMissingHost();

    void StartTimeout(int milliseconds);
    bool IsTimedOut() const { return TimedOut; }
    void StopTimeout();

    // What a cell shows when there is nothing to show.
    static QString nothingMark();

    qint32 RemoteState = 0;
    bool TimedOut = false;
    // Scales every wait and the countdowns' second; tests shorten the waits
    // with it (together with the engine's reply time-out). 1 in the program.
    double WaitScale = 1.0;
    bool ConnectPressed = false, DisconnectPressed = false, CyclePowerPressed = false,
         CycleUsbPressed = false, RebootPressed = false, RefreshPressed = false, ConcentratorPicked = false,
         DevicePicked = false;
    bool CountdownDone = false;
    qint16 CountdownValue = 0;
    QString CountdownText;
    QStringList PortLetters;
    qint16 LoopIndex = 0;
    // Single shot, no delay: the next step runs once the event that asked
    // for it has been handled (and every listener has updated the records).
    QTimer TimerStateMachine;
    QTimer Timeout;
    QTimer TimerLogger;

signals:
    void statusChanged(const QString &text);
    void busyChanged(bool busy);
    // While connected the user and password are fixed and Disconnect is
    // offered instead of Connect.
    void loginPartChanged(bool connected);
    void gridsEnabledChanged(bool enabled);
    // Cycle power, cycle USB and reboot.
    void boxActionsEnabledChanged(bool enabled);
    void refreshEnabledChanged(bool enabled);
    void selectEnabledChanged(bool enabled);
    void serverIdentityChanged(const QString &serial, const QString &version, const QString &description);
    void concentratorRowsChanged(int rows);
    // No data row is current any more (and no pick follows from it).
    void gridReset(RemoteSession::Grid grid);
    void cellChanged(RemoteSession::Grid grid, int row, int column, const QString &text);
    // The connection or the login failed (the dialog shakes).
    void failed();
    // The configured port cannot be used; `text` says why.
    void portRefused(const QString &text);

private:
    using Next = std::function<void()>;

    void ask(const Step &step);
    // True when the result of the request asked last has come.
    bool answered() const;
    // -1 nothing yet, 0 time-out, 1 done, 2 failed.
    int await();
    // Runs the next step soon, while started.
    void schedule();
    void setCell(Grid grid, int row, int column, const QString &text);
    void clearConcentratorRows();
    void clearDeviceRows();
    void markDeviceRows(const QString &mark);
    void markConcentrator(const QString &mark);
    void markPort(const QString &mark);
    void nextConcentrator();
    void nextPort();
    // Holds the tick for `pauseMs`, counts `text (n)` down from `from` once
    // a second, and then runs `then`.
    void pauseThenCountdown(int pauseMs, const QString &text, int from, Next then);
    void onTimeout();
    void onLoggerTick();
    QString selectPortText() const;

    CommandStateCode m_askedCommand = CommandStateCode::Idle;
    int m_askedSequence = 0;
    Step m_step;
    bool m_inStep = false;
    // A pause or a countdown holds the tick until `m_afterHold`.
    bool m_holding = false;
    bool m_pausing = false;
    Next m_afterHold;
    QString m_user;
    QString m_password;
    // The states in which a step of the table asks its exchange.
    QList<int> m_askStates;
    bool m_started = false;
    QList<QMetaObject::Connection> m_listening;
};

} // namespace qvx
