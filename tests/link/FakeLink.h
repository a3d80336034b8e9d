// Scripted link controls and an engine rig for the link tests (header only;
// the tests in the link rooms include it as "../FakeLink.h", other test
// folders as "../link/FakeLink.h").
#pragma once

#include "app/Globals.h"
#include "app/Installation.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/LinkHost.h"
#include "link/engine/ProtocolEngine.h"
#include "link/engine/ReplyIO.h"
#include "link/engine/StatusPolling.h"
#include "link/remote/LinkCommands.h"
#include "link/transport/LinkControls.h"
#include "link/transport/SerialLink.h"
#include "mainwin/ui/IconIndex.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

namespace qvx::test {

// A serial control without a device. Ports open unless listed in
// `missingPorts` or `refusedPorts`; everything written is kept in `written`;
// `responder` may answer a written line (the answer goes into the input
// buffer, with an OnComm event when RThreshold > 0); feed() plays bytes that
// arrive.
class FakeSerialControl : public SerialControl {
public:
    int CommPort() const override { return m_port; }
    void SetCommPort(int port) override {
        if (m_open)
            throw LinkError(LinkError::Kind::Busy, QString(), "Port already open");
        m_port = port;
    }
    SerialSettings Settings() const override { return m_settings; }
    void SetSettings(const SerialSettings &s) override { m_settings = s; }
    int RThreshold() const override { return m_threshold; }
    void SetRThreshold(int t) override { m_threshold = t; }
    int InputLen() const override { return m_inputLen; }
    void SetInputLen(int n) override { m_inputLen = n; }
    bool PortOpen() const override { return m_open; }
    void SetPortOpen(bool open) override {
        if (!open) {
            if (m_open)
                ++closeCount;
            m_open = false;
            return;
        }
        if (m_open)
            throw LinkError(LinkError::Kind::Busy, QString(), "Port already open");
        ++openAttempts;
        const QString dev = QStringLiteral("/dev/fake%1").arg(m_port);
        if (missingPorts.contains(m_port))
            throw LinkError(LinkError::Kind::DeviceMissing, dev, "missing");
        if (refusedPorts.contains(m_port))
            throw LinkError(LinkError::Kind::PermissionDenied, dev, "Permission denied");
        m_open = true;
        m_input.clear();
        ++openCount;
        openedPorts << m_port;
    }
    void Output(const QByteArray &bytes) override {
        if (!m_open || failWrites)
            throw LinkError(LinkError::Kind::NotOpen, QString(), "Port is not open");
        written += bytes;
        writesPerPort[m_port] += bytes;
        if (responder) {
            const QByteArray answer = responder(bytes, m_port);
            if (!answer.isEmpty()) {
                m_input += answer;
                if (m_threshold > 0)
                    QTimer::singleShot(0, this, [this] { emit OnComm(); });
            }
        }
    }
    QByteArray Input() override {
        if (!m_open)
            throw LinkError(LinkError::Kind::NotOpen, QString(), "Port is not open");
        QByteArray b = m_input;
        m_input.clear();
        return b;
    }
    int InBufferCount() const override { return int(m_input.size()); }

    // Bytes arrive: into the input buffer, and an OnComm event at once when
    // the port is open with RThreshold > 0.
    void feed(const QByteArray &bytes) {
        m_input += bytes;
        if (m_open && m_threshold > 0)
            emit OnComm();
    }
    // The adapter is pulled out: the port closes and PortLost is emitted.
    void pullOut() {
        m_open = false;
        missingPorts.insert(m_port);
        emit PortLost();
    }
    void plugIn() { missingPorts.remove(m_port); }

    // The lines written so far, each without its CR LF.
    QStringList lines() const {
        QStringList l = QString::fromLatin1(written).split(QStringLiteral("\r\n"));
        if (!l.isEmpty() && l.last().isEmpty())
            l.removeLast();
        return l;
    }

    QSet<int> missingPorts;
    QSet<int> refusedPorts;
    bool failWrites = false;
    std::function<QByteArray(const QByteArray &written, int port)> responder;
    QByteArray written;
    QHash<int, QByteArray> writesPerPort;
    QList<int> openedPorts;
    int openAttempts = 0, openCount = 0, closeCount = 0;

private:
    int m_port = 1;
    SerialSettings m_settings;
    int m_threshold = 0;
    int m_inputLen = 0;
    bool m_open = false;
    QByteArray m_input;
};

class FakeSocketControl : public SocketControl {
public:
    int State() const override { return state; }
    QString RemoteHost() const override { return host; }
    void SetRemoteHost(const QString &h) override { host = h; }
    int RemotePort() const override { return port; }
    void SetRemotePort(int p) override { port = p; }
    void Connect() override {
        if (state != StateClosed)
            throw LinkError(LinkError::Kind::Busy, host, "busy");
        state = StateConnecting;
    }
    void Close() override {
        state = StateClosed;
        ++closeCount;
    }
    void SendData(const QByteArray &bytes) override {
        if (state != StateConnected)
            throw LinkError(LinkError::Kind::NotOpen, host, "not connected");
        sent += bytes;
    }
    QByteArray GetData() override {
        QByteArray b = pending;
        pending.clear();
        return b;
    }
    void feed(const QByteArray &bytes) {
        pending += bytes;
        emit DataArrival(bytes.size());
    }
    int state = StateClosed;
    QString host;
    int port = 0;
    QByteArray sent;
    QByteArray pending;
    int closeCount = 0;
};

inline void useMakerIdentities() {
    InstallationSettings s;
    s.MakerIdentity1 = QStringLiteral("HALVORN");
    s.MakerIdentity2 = QStringLiteral("QVX");
    setInstallation(s);
}

// A host with scripted controls and its own fresh engine and records,
// installed for the rig's lifetime with the link's commands: serial link, port COM3 open, engine idle, cursor
// 0, StatusIcon Answered (a box answered before), reply time-out 1000 ms.
class EngineRig {
public:
    EngineRig() {
        auto serial = std::make_unique<FakeSerialControl>();
        auto socket = std::make_unique<FakeSocketControl>();
        this->serial = serial.get();
        this->socket = socket.get();
        host.SetSerialControl(std::move(serial));
        host.SetSocketControl(std::move(socket));
        InstallLinkHost(&host);
        InstallLinkCommands();
        useMakerIdentities();
        App().DecimalSeparator = QStringLiteral(".");
        ResetSerialLink();
        Records().Comm.TimerInterval = 5;
        Records().Comm.ReplyTimeout = 1000;
        // Ticks run back to back here: the rest of a timed-out reply is not
        // awaited unless a test asks for it.
        Engine().LateReplyWait = 0;
        App().LinkKind = LinkKindCode::Serial;
        Records().Comm.ComPort = 3;
        this->serial->SetCommPort(3);
        this->serial->SetRThreshold(1);
        this->serial->SetPortOpen(true);
        Records().Comm.CommandState = state::Idle;
        Records().Comm.StatusIcon = LinkStatus::Answered;
        Records().Device.HardwareVersion = Records().Device.FirmwareVersion = QStringLiteral("0.00");
    }
    ~EngineRig() {
        host.TimerReset().stop();
        Engine().LateReplyWait = -1;
        InstallLinkHost(nullptr);
    }
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i)
            RunProtocolTick();
    }
    // A box of the given kinds as a VERSION reply would leave it.
    void box(const QString &inputB = QStringLiteral("NONE"), const QString &cam = QStringLiteral("FREE"),
             const QString &inputA = QStringLiteral("SAT"), const QString &output = QStringLiteral("DVB-T")) {
        Records().Device.InputKind = {inputA, inputB};
        Records().Device.OutputKind = {output, output};
        Records().Device.CamKind = cam;
        Records().Device.TwinInput = inputB != QLatin1String("NONE");
        Records().Device.HardwareVersion = QStringLiteral("6.0");
        Records().Device.FirmwareVersion = QStringLiteral("7.0");
    }
    // Ticks until a line is written or `limit` ticks passed; returns the
    // line (without CR LF), empty when none.
    QString tickUntilSent(int limit = 200) {
        const qsizetype before = serial->written.size();
        for (int i = 0; i < limit; ++i) {
            tick();
            if (serial->written.size() != before) {
                QString s = QString::fromLatin1(serial->written.mid(before));
                s.chop(2);
                return s;
            }
        }
        return QString();
    }
    LinkHost host;
    FakeSerialControl *serial = nullptr;
    FakeSocketControl *socket = nullptr;
};

} // namespace qvx::test
