// The main window: the box's inputs and outputs with their values, lamps and
// bars, the service trees, the menus that choose the link and open the
// dialogs, and the status bar.
#pragma once

#include "link/engine/ChangesFollower.h"
#include "link/engine/LinkHost.h"
#include "mainwin/ui/ServiceRouting.h"

#include <QAction>
#include <QHash>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStringList>
#include <QTabWidget>
#include <QTimer>
#include <array>

namespace qvx {

class InputPanel;
class OutputPanel;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Protocol poll timer and reply time-out timer (off until start-up
    // enables the poll), the status view's pace (single shot, 200 ms) and
    // the CI menu's pace (single shot, 1 s).
    QTimer TimerSerial;
    QTimer TimerReset;
    QTimer TimerRefresh;
    QTimer TimerCam;
    // The controls the link and the protocol engine use: the window owns
    // them and installs them as the engine's host; TimerSerial and
    // TimerReset are bound to the engine's tick and reply time-out.
    // Declared after the timers, so it goes first at destruction.
    LinkHost Link;

    // ---- the two tab controls and their panels (element 0 A, 1 B)
    QTabWidget *TableInput = nullptr;
    QTabWidget *TableOutput = nullptr;
    std::array<InputPanel *, 2> Inputs{};
    std::array<OutputPanel *, 2> Outputs{};
    QPushButton *cmdFocus = nullptr;
    // Holds the panels' canvas; scrolls only when the screen is too small.
    QScrollArea *panelScroll = nullptr;

    // ---- status bar panels by key: "Caption", "Msg", "Serial", "Hotel",
    // "Parental", "Lock", "Status"
    QHash<QString, QLabel *> StatusPanels;

    // ---- menus
    QMenu *menuFile = nullptr;
    QAction *cmdLoad = nullptr;
    QAction *cmdSave = nullptr;
    QAction *cmdInfo = nullptr;
    QAction *cmdReport = nullptr;
    QAction *cmdExit = nullptr;
    QMenu *menuSerial = nullptr;
    std::array<QAction *, 17> cmdCOM{}; // 0 "None", 1..16 COM1..COM16
    // The Serial menu's empty state: why no port could be opened.
    QAction *cmdSerialRights = nullptr;
    QAction *menuRemote = nullptr;
    QAction *cmdRefresh = nullptr;
    QMenu *menuConfig = nullptr;
    QAction *cmdLanguageSelect = nullptr;
    QAction *cmdSplash = nullptr;
    QAction *cmdReset = nullptr;
    QAction *cmdWorkingMode = nullptr;
    QAction *cmdTableMode = nullptr;
    QAction *cmdParentalMode = nullptr;
    QAction *cmdAdvanced = nullptr;
    QAction *menuFreeChannel = nullptr;
    QAction *menuLcnTable = nullptr;
    QMenu *menuPassword = nullptr;
    QAction *cmdLoginPassword = nullptr;
    QAction *cmdConfigPassword = nullptr;
    QAction *cmdResetPassword = nullptr;
    QAction *cmdNIT = nullptr;
    QMenu *menuCI = nullptr;
    QAction *cmdCamInfo = nullptr;
    QAction *cmdCamConfig = nullptr;
    QMenu *cmdCiInputA = nullptr;
    QAction *cmdCamInfoA = nullptr;
    QAction *cmdCamConfigA = nullptr;
    QMenu *cmdCiInputB = nullptr;
    QAction *cmdCamInfoB = nullptr;
    QAction *cmdCamConfigB = nullptr;
    QMenu *menuLanguage = nullptr;
    std::array<QAction *, 5> cmdLanguage{};
    QMenu *menuHelp = nullptr;
    QAction *cmdResetSerialPort = nullptr;
    QAction *cmdHelp = nullptr;
    QAction *cmdAbout = nullptr;

    // ---- form state
    bool ActivatedOnce = false;
    QStringList UsbPortLetters;
    // The service routing handlers' state (ServiceRouting.cpp).
    ServiceRoutingState Routing;

    // Re-captions the window for the language and the box's kinds.
    void RefreshLanguage();
    // Runs on the first show and whenever a modal dialog of ours closes over
    // the window.
    void Activate();
    int activationCount() const { return m_activations; }

    // The link menus.
    void ChooseComPort(int n);
    void ConnectRemoteServer();
    void ResetSerialPort();
    // After a scan that opened no port because the user lacks the rights to
    // a device: a short text in the "Msg" panel, the whole advice in its
    // tooltip and in the Serial menu.
    void ShowSerialRightsHint();

    // The status view and the CI menu. From the first activation on, both
    // follow the engine's changesRaised: the status view is refreshed when
    // the engine raised changes (or the mouse pointer changed), at most once
    // per TimerRefresh period; the CI menu at most once per TimerCam period.
    void RefreshStatusView();
    void RefreshCiMenu();
    void StartStatusView() { m_statusView.start(); }
    void StopStatusView() { m_statusView.stop(); }
    bool StatusViewFollowing() const { return m_statusView.following(); }
    void StartCiMenu() { m_ciMenu.start(); }
    void StopCiMenu() { m_ciMenu.stop(); }
    bool CiMenuFollowing() const { return m_ciMenu.following(); }

    // Shows a modal dialog of ours and activates the window again after it
    // closed, as the desktop does when a modal dialog goes away.
    int showModal(QDialog *dialog);

    // Sizes the window to its design where the screen's free area (less the
    // desktop's frame) has room for it, smaller with scrolling panels where
    // it has not, and centres it there.
    void fitToScreen(const QMargins &frame);
    QSize designedSize() const;

protected:
    void showEvent(QShowEvent *) override;
    void closeEvent(QCloseEvent *) override;

private:
    QString m_rightsHint; // the short rights text while it is shown
    void buildMenus();
    void buildStatusBar();
    void bindLinkHost();
    int m_activations = 0;
    bool m_fitted = false;
    ChangesFollower m_statusView{TimerRefresh, [this] { RefreshStatusView(); }};
    ChangesFollower m_ciMenu{TimerCam, [this] { RefreshCiMenu(); }};
};

} // namespace qvx
