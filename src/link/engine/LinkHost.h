// What the link and the protocol engine use of the main window,
// as plain objects that work without any window: the link controls SerialPort and
// Socket, the two engine timers, the status bar panels, the four service trees,
// the enabled state of the buttons and menus the engine toggles, the value
// labels and lamps that ResetDeviceState blanks, the filters and tabs the
// engine reads, the mouse pointer and the visibility of ConfigApplyDialog.
//
// A host owns the link's state: the protocol engine (LinkEngine) and the
// device records (DeviceRecords), reached through Engine() and Records() on
// the installed host.
//
// The main window owns one LinkHost, installs it (InstallLinkHost) and binds
// its widgets to it; without a main window (tests, tools) a built-in host
// serves. Every object emits a signal when its state changes, so widgets can
// follow it; the host itself tells when the engine ended a command and when
// it raised change flags, so that dialogs and views wait on signals rather
// than looking at the result variables and change flags on timers.
#pragma once

#include "link/engine/CommandStates.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/LinkEngine.h"
#include "link/engine/LinkStatus.h"
#include "link/engine/RoutedServices.h"
#include "link/engine/ServiceTree.h"
#include "link/transport/LinkControls.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>

namespace qvx {

// One control's state as the engine sets or reads it: a button or menu item
// (Enabled, Visible), a label (Caption), a bar position, a combo box's
// selected index or a tab control's selected tab (Value).
class HostControl : public QObject {
    Q_OBJECT
public:
    explicit HostControl(QObject *parent = nullptr) : QObject(parent) {}
    HostControl(bool enabled, bool visible, QObject *parent = nullptr)
        : QObject(parent), m_enabled(enabled), m_visible(visible) {}

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool on);
    bool Visible() const { return m_visible; }
    void SetVisible(bool on);
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &text);
    int Value() const { return m_value; }
    void SetValue(int value);
    // Gives the control the keyboard focus (cmdFocus).
    void SetFocus() { emit focusRequested(); }

signals:
    void enabledChanged(bool);
    void visibleChanged(bool);
    void captionChanged(const QString &);
    void valueChanged(int);
    void focusRequested();

private:
    bool m_enabled = true;
    bool m_visible = true;
    QString m_caption;
    int m_value = 0;
};

// The status bar: panels addressed by key ("Msg", "Status", "Serial",
// "Hotel", "Parental", "Lock"), each with a text and a picture (a 1-based
// IconList index, 0 none, set by the window's own views). The "Status" panel
// shows the link's status, which the window turns into its picture.
class StatusBarModel : public QObject {
    Q_OBJECT
public:
    explicit StatusBarModel(QObject *parent = nullptr) : QObject(parent) {}
    QString Text(const QString &panel) const { return m_text.value(panel); }
    void SetText(const QString &panel, const QString &text);
    int Picture(const QString &panel) const { return m_picture.value(panel, 0); }
    void SetPicture(const QString &panel, int picture);
    LinkStatus Status() const { return m_status; }
    void SetStatus(LinkStatus status);
    // Every text the "Msg" panel was given, oldest first (for tests and
    // diagnostics; trimmed to the last 200).
    const QStringList &MsgHistory() const { return m_msgHistory; }
    void ClearMsgHistory() { m_msgHistory.clear(); }

signals:
    void textChanged(const QString &panel, const QString &text);
    void pictureChanged(const QString &panel, int picture);
    void statusChanged(LinkStatus status);

private:
    QHash<QString, QString> m_text;
    QHash<QString, int> m_picture;
    LinkStatus m_status = LinkStatus::None;
    QStringList m_msgHistory;
};

// Mouse pointers of MainWindow.
inline constexpr int kPointerDefault = 0;
inline constexpr int kPointerHourglass = 11;

class LinkHost : public QObject {
    Q_OBJECT
public:
    // A host with its own QtSerialControl, QtSocketControl and timers.
    explicit LinkHost(QObject *parent = nullptr);
    ~LinkHost() override;

    // ---- the link's state: the engine and the device records
    LinkEngine &engine() { return *m_engine; }
    DeviceRecords &records() { return *m_records; }
    // Goes on with `other`'s engine and records (both hosts then hold the
    // same ones): the main window's host takes over what start-up read into
    // the host before it (config.ini's port, timings and list rows).
    void shareLinkState(LinkHost &other);
    // A new engine and new records, in their start values.
    void renewLinkState();

    // ---- link controls
    SerialControl &SerialPort() { return *m_serial; }
    SocketControl &Socket() { return *m_socket; }
    // Replaces a control (tests put scripted ones in); the host takes it.
    void SetSerialControl(std::unique_ptr<SerialControl> control);
    void SetSocketControl(std::unique_ptr<SocketControl> control);

    // ---- timers: TimerSerial's tick runs RunProtocolTick, TimerReset's
    // OnReplyTimeout. The host has its own until BindTimers hands it the
    // main window's.
    QTimer &TimerSerial() { return *m_timerSerial; }
    QTimer &TimerReset() { return *m_timerReset; }
    void BindTimers(QTimer *timerSerial, QTimer *timerReset);

    // ---- status bar, pictures, pointer
    StatusBarModel StatusBar;
    int MousePointer() const { return m_pointer; }
    void SetMousePointer(int pointer);

    // ---- service trees (element 0 A, 1 B)
    std::array<ServiceTree, 2> TreeViewInput;
    std::array<ServiceTree, 2> TreeViewOutput;
    // The routed services behind each output tree, as the box listed them.
    std::array<RoutedServiceList, 2> RoutedOutput;

    // ---- buttons and menu items the engine toggles
    std::array<HostControl, 2> cmdTuneIn;
    std::array<HostControl, 2> cmdTuneOut; // element 1 disabled at design
    std::array<HostControl, 2> cmdAddService;
    std::array<HostControl, 2> cmdRemoveService;
    std::array<HostControl, 2> cmdRemoveAllService;
    HostControl cmdFocus;
    HostControl cmdNIT{false, false};          // hidden and disabled at design
    HostControl menuLcnTable{false, false};    // hidden and disabled at design
    HostControl menuFreeChannel{false, false}; // hidden and disabled at design
    HostControl cmdLoad;
    HostControl cmdSave;
    HostControl cmdReport;

    // ---- what the engine reads: filters (selected index, -1 none), tabs
    // (0 A, 1 B), ConfigApplyDialog's visibility (Visible, false until shown)
    std::array<HostControl, 2> cmbServiceCA;
    std::array<HostControl, 2> cmbServiceType;
    HostControl TableInput;
    HostControl TableOutput;
    HostControl ConfigApplyDialog{true, false};

    // ---- lamps and bars: ledDownload (Value = position), ledCamMonitor and
    // lblCamMonitor (Visible)
    std::array<HostControl, 2> ledDownload;
    std::array<HostControl, 2> ledCamMonitor;
    std::array<HostControl, 2> lblCamMonitor;

    // ---- the value labels that ResetDeviceState empties (design caption "-")
    static const QStringList &ValueLabelNames();
    HostControl &Label(const QString &name); // throws std::out_of_range for an unknown name
    bool HasLabel(const QString &name) const { return m_labels.contains(name); }

    // "A" to "H": the letters of concentrator USB ports 0 to 7.
    QStringList UsbPortLetters;

    // ---- the window's routines the engine calls
    // RefreshLanguage: the engine part (requests and change flags
    // while the link is usable for polling, RaiseLanguageRefreshRequests),
    // then the window's re-captioning through the hook.
    void RefreshLanguage();
    std::function<void()> RefreshLanguageHook;

private:
    std::shared_ptr<LinkEngine> m_engine;
    std::shared_ptr<DeviceRecords> m_records;
    std::unique_ptr<SerialControl> m_serial;
    std::unique_ptr<SocketControl> m_socket;
    QTimer m_ownTimerSerial;
    QTimer m_ownTimerReset;
    QPointer<QTimer> m_timerSerial;
    QPointer<QTimer> m_timerReset;
    QHash<QString, HostControl *> m_labels;
    int m_pointer = kPointerDefault;
    void connectSerial();
    void connectSocket();
    void connectTimers();
    QMetaObject::Connection m_tickConnection, m_timeoutConnection;

signals:
    void mousePointerChanged(int pointer);
    // The engine ended the command of engine state `state` (answered, timed
    // out, refused by its builder or not built): the command's result
    // variable holds its outcome. Also emitted when a reply time-out set
    // ResultReset and ResultApplyStep while no command waited.
    void commandFinished(qvx::CommandStateCode state);
    // The engine may have raised change flags (InputChanged ... InputTreeStale)
    // or changed what the box reported: after every command it ended, when the
    // language refresh raised the flags, and when it forgot the box for want of
    // a link. Views consume the flags they own as before.
    void changesRaised();
};

// The host the engine works with: the installed one, else a built-in one.
LinkHost &Host();
// Installs a host (nullptr: back to the built-in one). A host that is
// destroyed uninstalls itself.
void InstallLinkHost(LinkHost *host);
// The host installed by InstallLinkHost, nullptr when the built-in one serves.
LinkHost *InstalledLinkHost();

// The engine part of the main window's RefreshLanguage: when the
// link is usable for polling (LinkKind 0 with StatusIcon not Error, or LinkKind 1
// with RemoteDeviceSelected) raises element 0 of RequestGetTuner,
// RequestGetListTuner and RequestGetListChannel and sets element 0 of
// InputChanged, OutputChanged, IdsChanged and CamModeChanged, the same
// elements 1 when element 1 of InputKind is not "NONE", and
// RequestGetRestorePassword from firmware 6.02. The main window's own
// RefreshLanguage (language change, activation) should call it too.
void RaiseLanguageRefreshRequests();

// The end of the program for an unsupported box, reached through a hook so that core code does not
// depend on windows. Start-up installs the real routine.
void SetUnsupportedDeviceHandler(std::function<void()> handler);
// Runs the handler (or, without one, only records the event). Counts calls.
void UnsupportedDevice();
int UnsupportedDeviceCount();

} // namespace qvx
