#include "link/transport/SerialLink.h"

#include "app/FileAccess.h"
#include "app/Globals.h"
#include "app/MessageTexts.h"
#include "app/TextTable.h"
#include "link/commands/IdentityCommands.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/LinkHost.h"
#include "link/engine/ProtocolEngine.h"
#include "link/engine/ReplyIO.h"
#include "link/transport/ComPortReset.h"
#include "link/transport/LinkControls.h"
#include "link/transport/TcpLink.h"
#include "platform/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace qvx {

namespace {

int g_unsupportedAtScanStart = 0;
bool g_lastOpenRefused = false;
QString g_lastRefusedDevice;
bool g_scanning = false;
QString g_scanRefusedDevice;

// The device node the port was last opened on, and whether the last reopen
// met another node under the COM number's path.
struct NodeIdentity {
    bool known = false;
    dev_t device = 0;
    ino_t inode = 0;
    dev_t special = 0;
    bool operator==(const NodeIdentity &) const = default;
};
NodeIdentity g_openedNode;
bool g_reopenMetNewDevice = false;

NodeIdentity nodeOf(const QString &path) {
    NodeIdentity n;
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return n;
    n.known = true;
    n.device = st.st_dev;
    n.inode = st.st_ino;
    n.special = st.st_rdev;
    return n;
}

void reportRefusal(const LinkError &e, int comPort) {
    if (e.kind != LinkError::Kind::PermissionDenied)
        return;
    g_lastOpenRefused = true;
    g_lastRefusedDevice = e.device;
    if (g_scanning && g_scanRefusedDevice.isEmpty())
        g_scanRefusedDevice = e.device;
    ShowMsg(SerialPermissionText(e.device, comPort));
}

} // namespace

QString ComPortsIniPath() {
    return App().ConfigFolder + QStringLiteral("comports.ini");
}

namespace {

// comports.ini resolved to one device path per COM number: at each scan
// (start-up, after a serial port reset) and when the user picks a port. Opening a port in
// between (the engine's reopen) takes the path from here and reads no file.
struct ComPortMap {
    bool loaded = false;
    QString folder;
    QString entries[16];
};
ComPortMap g_portMap;

const ComPortMap &portMap() {
    if (!g_portMap.loaded || g_portMap.folder != App().ConfigFolder)
        ReloadComPortMap();
    return g_portMap;
}

} // namespace

void ReloadComPortMap() {
    g_portMap = ComPortMap();
    g_portMap.loaded = true;
    g_portMap.folder = App().ConfigFolder;
    if (App().ConfigFolder.isEmpty())
        return;
    const QString path = ComPortsIniPath();
    QByteArray bytes;
    platform::FileFault fault;
    if (!platform::ReadWholeFile(path, platform::kIniMaxBytes, &bytes, &fault)) {
        // Without the file every COM number has its default device.
        if (fault.kind != platform::FileFault::Missing)
            ReportSkippedFile(path, fault);
        return;
    }
    platform::IniFile ini;
    ini.setBytes(bytes);
    for (int n = 1; n <= 16; ++n)
        g_portMap.entries[n - 1] = ini.value(QStringLiteral("ports"), QStringLiteral("COM%1").arg(n)).trimmed();
}

void ForgetComPortMap() { g_portMap = ComPortMap(); }

QString ComPortDevicePath(int comPort) {
    const QString fallback = AdapterPlaces().defaultDevicePrefix + QString::number(comPort - 1);
    if (comPort < 1 || comPort > 16 || App().ConfigFolder.isEmpty())
        return fallback;
    const QString &path = portMap().entries[comPort - 1];
    return path.isEmpty() ? fallback : path;
}

QString SerialPermissionText(const QString &device, int comPort) {
    return Txt(msgtext::SerialNoPermission).arg(QString::number(comPort), device, DeviceGroup(device));
}

qint16 ProbeSerialPort(SerialControl &serial, qint16 port) {
    try {
        if (serial.PortOpen())
            serial.SetPortOpen(false);
        serial.SetCommPort(port);
        serial.SetSettings(kBoxLineSettings);
        serial.SetInputLen(0);
        serial.SetRThreshold(0);
        serial.SetPortOpen(true);
        serial.Output(QByteArrayLiteral("VERSION\r\n"));
        BlockingPause(200);
        qint16 result = 0;
        if (serial.InBufferCount() >= 1) {
            QString reply = QString::fromLatin1(serial.Input());
            const qint16 r = ParseVersion(reply);
            if (r == version::SameBox || r == version::NewBox)
                result = 1;
            else if (r == version::Unsupported)
                UnsupportedDevice();
        }
        serial.SetPortOpen(false);
        return result;
    } catch (const LinkError &e) {
        reportRefusal(e, port);
        return -1;
    } catch (...) {
        return -1;
    }
}

void ScanSerialPorts(SerialControl &serial) {
    ReloadComPortMap();
    g_unsupportedAtScanStart = UnsupportedDeviceCount();
    Comm.DevicePort = 0;
    g_scanRefusedDevice.clear();
    g_scanning = true;
    for (qint16 n = 1; n <= 16; ++n) {
        const qint16 r = ProbeSerialPort(serial, n);
        Comm.PortFound[size_t(n - 1)] = r == 1 || r == 0;
        if (r == 1)
            Comm.DevicePort = n;
        if (UnsupportedDeviceCount() != g_unsupportedAtScanStart) {
            g_scanning = false;
            return; // the program ends
        }
    }
    g_scanning = false;
    Comm.ComPort = Comm.DevicePort;
}

QString ScanRightsProblem() {
    for (const bool found : Comm.PortFound)
        if (found)
            return QString();
    return g_scanRefusedDevice;
}

void ResetSerialLink() {
    ForgetComPortMap();
    g_openedNode = {};
    g_reopenMetNewDevice = false;
    g_scanRefusedDevice.clear();
    g_scanning = false;
}

QString DeviceGroup(const QString &device) {
    const QString group = QFileInfo(device).group();
    return group.isEmpty() ? QStringLiteral("dialout") : group;
}

QString SerialRightsShortText(const QString &device) {
    return Txt(msgtext::SerialNoRights).arg(device, DeviceGroup(device));
}

bool GroupMayUse(const QString &device) {
    const QFileInfo info(device);
    if (!info.exists())
        return true; // nothing to look at: the usual group of serial adapters
    const QFile::Permissions p = info.permissions();
    // Joining root's group is no advice to give, even where it would work.
    return p.testFlag(QFile::ReadGroup) && p.testFlag(QFile::WriteGroup) && info.group() != QLatin1String("root");
}

QString SerialRightsAdvice(const QString &device) {
    const QString group = DeviceGroup(device);
    if (!GroupMayUse(device))
        return Txt(msgtext::SerialRightsUdev).arg(device, group);
    return Txt(msgtext::SerialRightsAdvice).arg(device, group);
}

void ScanSerialPorts() { ScanSerialPorts(Host().SerialPort()); }

bool OpenSerialPort(SerialControl &serial, qint16 port) {
    g_lastOpenRefused = false;
    try {
        if (serial.CommPort() == port && serial.PortOpen())
            return true;
        if (serial.PortOpen())
            serial.SetPortOpen(false);
        serial.SetSettings(kBoxLineSettings);
        serial.SetCommPort(port);
        serial.SetRThreshold(1);
        serial.SetPortOpen(true);
        g_openedNode = nodeOf(ComPortDevicePath(port));
        // Fragments of lines from before the open are no reply.
        ClearReceiveBuffer();
        return true;
    } catch (const LinkError &e) {
        reportRefusal(e, port);
    } catch (...) {
    }
    try {
        if (serial.PortOpen())
            serial.SetPortOpen(false);
    } catch (...) {
    }
    return false;
}

bool CloseSerialPort(SerialControl &serial) {
    ClearReceiveBuffer();
    try {
        if (serial.PortOpen())
            serial.SetPortOpen(false);
        return true;
    } catch (...) {
        return false;
    }
}

bool ReopenSerialPort(SerialControl &serial, qint16 port) {
    const NodeIdentity before = g_openedNode;
    g_reopenMetNewDevice = false;
    CloseSerialPort(serial);
    BlockingPause(50);
    // Whatever was half received before the reopen is stale (the injected
    // "TIMEOUT" in ReplyText stays for the waiting state).
    ClearReceiveBuffer();
    if (!OpenSerialPort(serial, port))
        return false;
    g_reopenMetNewDevice = before.known && g_openedNode.known && !(before == g_openedNode);
    return true;
}

bool ReopenMetNewDevice() {
    return g_reopenMetNewDevice;
}

void OnSerialComm() { ReceiveData(); }

bool SelectSerialPort(qint16 port) {
    LinkHost &host = Host();
    CloseTcp(host.Socket());
    App().LinkKind = LinkKindCode::Serial;
    if (port <= 0) {
        Comm.ComPort = 0;
        host.StatusBar.SetText(QStringLiteral("Serial"), QStringLiteral("NONE"));
        DisarmReplyTimeout();
        CloseSerialPort(host.SerialPort());
        return false;
    }
    Comm.ComPort = port;
    host.StatusBar.SetText(QStringLiteral("Serial"), QStringLiteral("COM%1").arg(port));
    // The port the user picks opens on the device comports.ini names now.
    ReloadComPortMap();
    if (OpenSerialPort(host.SerialPort(), port)) {
        MakeEngineIdle();
        // The box on this port is asked who it is before anything else.
        DeviceIdentified = false;
        RequestVersion = true;
        RequestRefreshAll[0] = true;
        if (HasInputB())
            RequestRefreshAll[1] = true;
        RequestCursor = 0;
        ShowMsg(Txt(103) + QString::number(port) + QStringLiteral(" ..."));
        return true;
    }
    const bool refused = g_lastOpenRefused;
    const QString device = g_lastRefusedDevice;
    ParkEngine();
    QString msg = Txt(104) + QString::number(port) + QLatin1Char('.');
    if (refused)
        msg += QLatin1Char(' ') + SerialPermissionText(device, port);
    ShowMsg(msg);
    return false;
}

} // namespace qvx
