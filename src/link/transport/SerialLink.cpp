#include "link/transport/SerialLink.h"

#include "app/FileAccess.h"
#include "app/Globals.h"
#include "app/MessageTexts.h"
#include "app/TextTable.h"
#include "link/transport/ComPortReset.h"
#include "link/transport/LinkControls.h"
#include "link/transport/TransportHooks.h"
#include "platform/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace qvx {

namespace {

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
    TransportShowMessage(SerialPermissionText(e.device, comPort));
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
        g_portMap.entries[n - 1] =
            ini.value(QStringLiteral("ports"), QStringLiteral("COM%1").arg(n)).trimmed();
}

void ForgetComPortMap() {
    g_portMap = ComPortMap();
}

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

qint16 ProbeSerialPort(SerialControl &serial, qint16 port,
                       const std::function<qint16(QString &reply)> &judge) {
    try {
        if (serial.PortOpen())
            serial.SetPortOpen(false);
        serial.SetCommPort(port);
        serial.SetSettings(kBoxLineSettings);
        serial.SetInputLen(0);
        serial.SetRThreshold(0);
        serial.SetPortOpen(true);
        serial.Output(QByteArrayLiteral("VERSION\r\n"));
        TransportPause(200);
        qint16 result = 0;
        if (serial.InBufferCount() >= 1) {
            QString reply = QString::fromLatin1(serial.Input());
            result = judge(reply);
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

void BeginPortScan() {
    g_scanRefusedDevice.clear();
    g_scanning = true;
}

void EndPortScan() {
    g_scanning = false;
}

QString ScanRefusedDevice() {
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
    return p.testFlag(QFile::ReadGroup) && p.testFlag(QFile::WriteGroup) &&
           info.group() != QLatin1String("root");
}

QString SerialRightsAdvice(const QString &device) {
    const QString group = DeviceGroup(device);
    if (!GroupMayUse(device))
        return Txt(msgtext::SerialRightsUdev).arg(device, group);
    return Txt(msgtext::SerialRightsAdvice).arg(device, group);
}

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
        TransportClearReceived();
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
    TransportClearReceived();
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
    TransportPause(50);
    // Whatever was half received before the reopen is stale (the injected
    // "TIMEOUT" in ReplyText stays for the waiting state).
    TransportClearReceived();
    if (!OpenSerialPort(serial, port))
        return false;
    g_reopenMetNewDevice = before.known && g_openedNode.known && !(before == g_openedNode);
    return true;
}

bool ReopenMetNewDevice() {
    return g_reopenMetNewDevice;
}

bool LastOpenRefused() {
    return g_lastOpenRefused;
}

QString LastRefusedDevice() {
    return g_lastRefusedDevice;
}

} // namespace qvx
