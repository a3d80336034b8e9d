/*
 * Finds the USB serial adapter among the device links of a folder and reads or changes which COM
 * number stands for it in the ports section of an ini file. A number without an entry falls back
 * to its default device, the prefix followed by the number less one. Each call looks up the
 * adapter and loads the file afresh, using the settings shared through AdapterPlaces.
 * ResetAdapterComPort checks its input before SetAdapterComPort writes.
 */
#include "link/transport/ComPortReset.h"

#include "link/transport/SerialLink.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace qvx {

namespace {

const QString kSection = QStringLiteral("ports");

QString iniPath() {
    const QString p = AdapterPlaces().comportsIni;
    return p.isEmpty() ? ComPortsIniPath() : p;
}

QString canonical(const QString &path) {
    return QFileInfo(path).canonicalFilePath();
}

// Equal text matches, and so do two paths that lead to the same file. A missing file resolves to
// an empty path, so without the emptiness check two missing files would match.
bool namesAdapter(const QString &value, const QString &adapter) {
    if (value.isEmpty())
        return false;
    if (value == adapter)
        return true;
    const QString target = canonical(value);
    return !target.isEmpty() && target == canonical(adapter);
}

} // namespace

AdapterLocations &AdapterPlaces() {
    static AdapterLocations places;
    return places;
}

QString FindAdapterDevice() {
    const AdapterLocations &places = AdapterPlaces();
    const QDir dir(places.byIdFolder);
    // System is needed to list links to device nodes, which are not regular files. Sorting by name
    // makes the choice repeatable if several match.
    const QStringList entries = dir.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : entries)
        if (name.contains(QLatin1String("FTDI"), Qt::CaseInsensitive) &&
            name.contains(places.adapterSerial, Qt::CaseInsensitive))
            return dir.filePath(name);
    return QString();
}

int GetAdapterComPort() {
    const QString adapter = FindAdapterDevice();
    if (adapter.isEmpty())
        return -1;
    platform::IniFile ini;
    if (ini.load(iniPath()) == platform::IniLoad::Unreadable)
        return -1;
    for (int n = comreset::FirstPort; n <= comreset::LastPort; ++n)
        if (namesAdapter(ini.value(kSection, QStringLiteral("COM%1").arg(n)).trimmed(), adapter))
            return n;
    // No entry names it: the number whose default device it is, if that
    // number has no entry of its own.
    const QString prefix = AdapterPlaces().defaultDevicePrefix;
    const QString node = canonical(adapter);
    if (prefix.isEmpty() || !node.startsWith(prefix))
        return -1;
    bool number = false;
    // An ending of 0 gives COM1, 4 gives COM5. Unreadable text converts to 0 and would pass for
    // COM1, hence the check of the flag.
    const int n = node.mid(prefix.size()).toInt(&number) + 1;
    if (!number || n < comreset::FirstPort || n > comreset::LastPort)
        return -1;
    if (!ini.value(kSection, QStringLiteral("COM%1").arg(n)).trimmed().isEmpty())
        return -1;
    return n;
}

QString AdapterDeviceNode() {
    const QString adapter = FindAdapterDevice();
    if (adapter.isEmpty())
        return QString();
    const QString node = canonical(adapter);
    return node.isEmpty() ? adapter : node;
}

// Empty means that the port is free, already names the adapter, or that the ini file could not be
// read.
QString ComPortOtherDevice(int port) {
    const QString adapter = FindAdapterDevice();
    platform::IniFile ini;
    if (ini.load(iniPath()) == platform::IniLoad::Unreadable)
        return QString();
    const QString entry = ini.value(kSection, QStringLiteral("COM%1").arg(port)).trimmed();
    if (!entry.isEmpty()) {
        if (entry == QLatin1String(comreset::kNoDevice) || namesAdapter(entry, adapter))
            return QString();
        return entry;
    }
    const QString fallback = AdapterPlaces().defaultDevicePrefix + QString::number(port - 1);
    if (!QFileInfo::exists(fallback) || namesAdapter(fallback, adapter))
        return QString();
    return fallback;
}

int SetAdapterComPort(int newPort) {
    const QString adapter = FindAdapterDevice();
    if (adapter.isEmpty())
        return -1;
    platform::IniFile ini;
    if (ini.load(iniPath()) == platform::IniLoad::Unreadable)
        return -1;
    const int old = GetAdapterComPort();
    for (int n = comreset::FirstPort; n <= comreset::LastPort; ++n) {
        if (n == newPort)
            continue;
        const QString key = QStringLiteral("COM%1").arg(n);
        // The old number gets the no-device mark instead of losing its entry. If the adapter was
        // COM1 only as default device, a missing entry would make it COM1 again after a move to
        // COM3.
        if (n == old || namesAdapter(ini.value(kSection, key).trimmed(), adapter))
            ini.setValue(kSection, key, QLatin1String(comreset::kNoDevice));
    }
    ini.setValue(kSection, QStringLiteral("COM%1").arg(newPort), adapter);
    const bool saved = ini.save(iniPath());
    ForgetComPortMap();
    return saved ? 0 : -1;
}

int ResetAdapterComPort(int newPort, const QString &friendlyName) {
    if (newPort < comreset::FirstPort || newPort > comreset::LastPort)
        return comreset::BadPortNumber;
    if (friendlyName.size() > comreset::MaxFriendlyName)
        return comreset::NameTooLong;
    if (FindAdapterDevice().isEmpty())
        return comreset::AdapterNotFound;
    if (SetAdapterComPort(newPort) != 0)
        return comreset::WriteFailed;
    return comreset::Done;
}

// The count is taken modulo 8. For example, 0x81 by 1 gives 0x03, the top bit coming back in at
// the bottom.
quint8 RotateByteLeft(quint8 value, quint8 count) {
    const int c = count % 8;
    return quint8(((value << c) | (value >> ((8 - c) % 8))) & 0xFF);
}

} // namespace qvx
