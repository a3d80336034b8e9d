// The remote-access dialog: connects to the remote server, logs in, lists
// the concentrators and the boxes on their USB ports, and selects one box.
// Every exchange is one of the engine's remote requests, raised and awaited
// by the dialog's state machine on a 10 ms timer while the dialog is shown.
#pragma once

#include "app/ui/ProgramDialog.h"
#include "link/engine/CommandStates.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>
#include <QTimer>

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
inline constexpr int kLoginFieldLength = 15;

class RemoteAccessDialog : public ProgramDialog {
    Q_OBJECT
public:
    explicit RemoteAccessDialog(QWidget *parent = nullptr);

    // ---- controls
    QLabel *lblTitle = nullptr;
    QLabel *lblUser = nullptr;
    QLabel *lblPassword = nullptr;
    QLineEdit *txtUser = nullptr;
    QLineEdit *txtPassword = nullptr;
    QPushButton *cmdConnect = nullptr;
    QPushButton *cmdDisconnect = nullptr;
    QCheckBox *chkViewPassword = nullptr;
    QLabel *lblRegister = nullptr;
    QLabel *lblSerial = nullptr, *lblSerial_value = nullptr;
    QLabel *lblVersion = nullptr, *lblVersion_value = nullptr;
    QLabel *lblDescription = nullptr, *lblDescription_value = nullptr;
    QLabel *lblConcentrator = nullptr;
    QTableWidget *gridClient = nullptr;
    QPushButton *cmdCyclePower = nullptr, *cmdCycleUSB = nullptr, *cmdReboot = nullptr, *cmdRefresh = nullptr;
    QLabel *lblDevice = nullptr;
    QTableWidget *gridDevice = nullptr;
    QPushButton *cmdSelect = nullptr;
    QLabel *lblStatus = nullptr;
    QPushButton *cmdCancel = nullptr;
    QTimer TimerStateMachine;
    QTimer Timeout;
    QTimer TimerLogger;
    QTimer TimerGraphic;

    // ---- dialog state
    qint32 RemoteState = 0;
    bool TimedOut = false;
    // Scales every wait of the state machine; tests shorten the waits with it
    // (together with the engine's reply time-out). 1 in the program.
    double WaitScale = 1.0;
    bool ConnectPressed = false, DisconnectPressed = false, CyclePowerPressed = false,
         CycleUsbPressed = false, RebootPressed = false, RefreshPressed = false, ConcentratorPicked = false,
         DevicePicked = false;
    bool CountdownDone = false;
    qint16 CountdownValue = 0;
    QString CountdownText;
    QStringList PortLetters;
    int SavedLeft = 0;
    qint16 ShakeStep = 0;
    qint16 LoopIndex = 0;

    void ApplyRemoteTexts();
    // One step of the state machine (TimerStateMachine's tick).
    void RunStateMachine();
    void StartTimeout(int milliseconds);
    bool IsTimedOut() const { return TimedOut; }
    void StopTimeout();

    // What the controls do (also called by tests).
    void ClickCyclePower();
    void ClickCycleUsb();
    void ClickReboot();
    void ClickSelect();
    void ClickCancel();
    void ClickRegister();
    // A change of the grids' current cell to `row` (1 the first data row).
    void PickConcentratorRow(int row);
    void PickDeviceRow(int row);

    // True when the machine stands in a state that needs the connection to
    // the server but the connection has ended (the server closed it or it
    // broke): the next step resets the dialog to Connect.
    bool ConnectionLost() const;

    // Cell text; row 0 is the header.
    static QString cellText(const QTableWidget *grid, int row, int column);
    // The server's web page: "http://" + ServerHost + "/"; empty when the
    // configured host is not a plain host name or address.
    static QString serverWebAddress();

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadState();
    void ask(const QString &text, bool &flag, CommandStateCode command, int wait, int next);
    // -1 nothing yet, 0 time-out, 1 done, 2 failed.
    int await();
    void setBusy(bool busy);
    void setCell(QTableWidget *grid, int row, int column, const QString &text);
    void resetGrid(QTableWidget *grid);
    void clearDeviceRows();
    void markDeviceRows(const QString &mark);
    void pauseThenCountdown(int pauseMs, const QString &text, int from);
    void waitUntil(const std::function<bool()> &done);
    void shakeStep();
    void onLoggerTick();
    void setEnabledLoginPart(bool connected);
    // The status line names the setting to make when no server address is
    // configured.
    void showMissingHost();

    CommandStateCode m_askedCommand = CommandStateCode::Idle;
    int m_askedSequence = 0;
    bool m_inStep = false;
};

} // namespace qvx
