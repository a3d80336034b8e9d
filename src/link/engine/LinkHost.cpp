#include "link/engine/LinkHost.h"
#include "link/engine/LinkSelection.h"

#include "app/Globals.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/ProtocolEngine.h"
#include "link/engine/ReplyIO.h"
#include "link/transport/QtLinkControls.h"

#include <QDebug>
#include <stdexcept>

namespace qvx {

// ---------------------------------------------------------------- HostControl

void HostControl::SetEnabled(bool on) {
    if (m_enabled == on)
        return;
    m_enabled = on;
    emit enabledChanged(on);
}

void HostControl::SetVisible(bool on) {
    if (m_visible == on)
        return;
    m_visible = on;
    emit visibleChanged(on);
}

void HostControl::SetCaption(const QString &text) {
    if (m_caption == text)
        return;
    m_caption = text;
    emit captionChanged(text);
}

void HostControl::SetValue(int value) {
    if (m_value == value)
        return;
    m_value = value;
    emit valueChanged(value);
}

// ---------------------------------------------------------------- status bar

void StatusBarModel::SetText(const QString &panel, const QString &text) {
    if (panel == QLatin1String("Msg")) {
        m_msgHistory << text;
        if (m_msgHistory.size() > 200)
            m_msgHistory.removeFirst();
    }
    auto it = m_text.find(panel);
    if (it != m_text.end() && *it == text)
        return;
    m_text.insert(panel, text);
    emit textChanged(panel, text);
}

void StatusBarModel::SetPicture(const QString &panel, int picture) {
    if (m_picture.value(panel, 0) == picture && m_picture.contains(panel))
        return;
    m_picture.insert(panel, picture);
    emit pictureChanged(panel, picture);
}

void StatusBarModel::SetStatus(LinkStatus status) {
    if (m_status == status)
        return;
    m_status = status;
    emit statusChanged(status);
}

// ---------------------------------------------------------------- LinkHost

namespace {

LinkHost *g_installed = nullptr;
std::function<void()> g_unsupportedHandler;
int g_unsupportedCount = 0;

} // namespace

const QStringList &LinkHost::ValueLabelNames() {
    static const QStringList names = [] {
        QStringList n;
        for (const char *side : {"A", "B"}) {
            for (int k = 1; k <= 8; ++k)
                n << QStringLiteral("lblTuner%1_%2").arg(k).arg(QLatin1String(side));
            n << QStringLiteral("lblInputBitrateInput_%1").arg(QLatin1String(side));
            for (int k = 1; k <= 8; ++k)
                n << QStringLiteral("lblModulator%1_%2").arg(k).arg(QLatin1String(side));
            n << QStringLiteral("lblInputBitrateRemux_%1").arg(QLatin1String(side));
            n << QStringLiteral("lblInputBitrateOutput_%1").arg(QLatin1String(side));
            n << QStringLiteral("lblNetworkIdInput_%1").arg(QLatin1String(side));
            n << QStringLiteral("lblTransportIdInput_%1").arg(QLatin1String(side));
            n << QStringLiteral("lblNetworkIdOutput_%1").arg(QLatin1String(side));
            n << QStringLiteral("lblTransportIdOutput_%1").arg(QLatin1String(side));
        }
        return n;
    }();
    return names;
}

LinkHost::LinkHost(QObject *parent)
    : QObject(parent), m_engine(std::make_shared<LinkEngine>()), m_records(std::make_shared<DeviceRecords>()),
      m_serial(std::make_unique<QtSerialControl>()), m_socket(std::make_unique<QtSocketControl>()),
      m_timerSerial(&m_ownTimerSerial), m_timerReset(&m_ownTimerReset) {
    m_ownTimerSerial.setInterval(10);
    m_ownTimerReset.setInterval(1000);
    cmdTuneOut[1].SetEnabled(false);
    for (const QString &name : ValueLabelNames()) {
        auto *label = new HostControl(this);
        label->setObjectName(name);
        label->SetCaption(QStringLiteral("-"));
        m_labels.insert(name, label);
    }
    UsbPortLetters = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                      QStringLiteral("E"), QStringLiteral("F"), QStringLiteral("G"), QStringLiteral("H")};
    connectSerial();
    connectSocket();
    connectTimers();
    // The links reach the engine through these hooks.
    InstallEngineTransportHooks();
}

LinkHost::~LinkHost() {
    if (g_installed == this)
        g_installed = nullptr;
}

void LinkHost::shareLinkState(LinkHost &other) {
    m_engine = other.m_engine;
    m_records = other.m_records;
}

void LinkHost::renewLinkState() {
    m_engine = std::make_shared<LinkEngine>();
    m_records = std::make_shared<DeviceRecords>();
}

void LinkHost::connectSerial() {
    connect(m_serial.get(), &SerialControl::OnComm, this, [] { ReceiveData(); });
    connect(m_serial.get(), &SerialControl::PortLost, this, [] { OnSerialPortLost(); });
}

void LinkHost::connectSocket() {
    connect(m_socket.get(), &SocketControl::DataArrival, this, [] { ReceiveData(); });
}

void LinkHost::connectTimers() {
    disconnect(m_tickConnection);
    disconnect(m_timeoutConnection);
    // The engine works on the installed host's timers; a host that is not
    // installed does not step the engine.
    m_tickConnection = connect(m_timerSerial.data(), &QTimer::timeout, this, [this] {
        if (&Host() == this)
            RunProtocolTick();
    });
    m_timeoutConnection = connect(m_timerReset.data(), &QTimer::timeout, this, [this] {
        if (&Host() == this)
            OnReplyTimeout();
    });
}

void LinkHost::SetSerialControl(std::unique_ptr<SerialControl> control) {
    m_serial = std::move(control);
    connectSerial();
}

void LinkHost::SetSocketControl(std::unique_ptr<SocketControl> control) {
    m_socket = std::move(control);
    connectSocket();
}

void LinkHost::BindTimers(QTimer *timerSerial, QTimer *timerReset) {
    m_ownTimerSerial.stop();
    m_ownTimerReset.stop();
    m_timerSerial = timerSerial ? timerSerial : &m_ownTimerSerial;
    m_timerReset = timerReset ? timerReset : &m_ownTimerReset;
    connectTimers();
}

void LinkHost::SetMousePointer(int pointer) {
    if (m_pointer == pointer)
        return;
    m_pointer = pointer;
    emit mousePointerChanged(pointer);
}

HostControl &LinkHost::Label(const QString &name) {
    HostControl *c = m_labels.value(name);
    if (!c)
        throw std::out_of_range("no such value label");
    return *c;
}

void LinkHost::RefreshLanguage() {
    RaiseLanguageRefreshRequests();
    if (RefreshLanguageHook)
        RefreshLanguageHook();
}

LinkHost &Host() {
    if (g_installed)
        return *g_installed;
    // The built-in host lives for the whole run.
    static LinkHost *builtin = [] {
        auto *h = new LinkHost;
        h->setObjectName(QStringLiteral("builtinLinkHost"));
        return h;
    }();
    return *builtin;
}

void InstallLinkHost(LinkHost *host) {
    g_installed = host;
}

LinkHost *InstalledLinkHost() {
    return g_installed;
}

LinkEngine &Engine() {
    return Host().engine();
}

DeviceRecords &Records() {
    return Host().records();
}

void RaiseLanguageRefreshRequests() {
    const bool usable =
        (App().LinkKind == LinkKindCode::Serial && Records().Comm.StatusIcon != LinkStatus::Error) ||
        (App().LinkKind == LinkKindCode::Tcp && Records().Remote.RemoteDeviceSelected);
    if (!usable)
        return;
    const int last = HasInputB() ? 1 : 0;
    for (int i = 0; i <= last; ++i) {
        Engine().RequestGetTuner[i] = true;
        Engine().RequestGetListTuner[i] = true;
        Engine().RequestGetListChannel[i] = true;
        Engine().InputChanged[i] = true;
        Engine().OutputChanged[i] = true;
        Engine().IdsChanged[i] = true;
        Engine().CamModeChanged[i] = true;
    }
    if (FirmwareNumber() >= 6.02f)
        Engine().RequestGetRestorePassword = true;
    emit Host().changesRaised();
}

void SetUnsupportedDeviceHandler(std::function<void()> handler) {
    g_unsupportedHandler = std::move(handler);
}

void UnsupportedDevice() {
    ++g_unsupportedCount;
    if (g_unsupportedHandler)
        g_unsupportedHandler();
    else
        qWarning("The connected device is not supported (no handler installed).");
}

int UnsupportedDeviceCount() {
    return g_unsupportedCount;
}

} // namespace qvx
