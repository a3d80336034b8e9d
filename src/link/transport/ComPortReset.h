// Moving the box's USB-serial adapter to another COM number. On Linux the
// adapter is known by its stable path under /dev/serial/by-id (FTDI chip,
// adapter serial M090378A); its COM number is the comports.ini entry that
// names it, or the number whose default /dev/ttyUSB device it is. Moving it
// rewrites comports.ini whole (temporary file and rename) or not at all.
#pragma once

#include <QString>

namespace qvx {

namespace comreset {
inline constexpr int Done = 0;
inline constexpr int BadPortNumber = -1;
inline constexpr int NameTooLong = -2;
inline constexpr int AdapterNotFound = -3;
inline constexpr int WriteFailed = -4;
inline constexpr int MaxFriendlyName = 256;
inline constexpr int FirstPort = 1;
inline constexpr int LastPort = 16;
// What an abandoned COM number is set to: a device that never opens, so
// that the old number no longer reaches the adapter by its default path.
inline constexpr const char *kNoDevice = "none";
} // namespace comreset

// Where the adapter and the mapping are looked for (tests point them
// elsewhere). An empty comportsIni means ComPortsIniPath(). A COM number
// without an entry in comports.ini is defaultDevicePrefix followed by the
// number less one (COM1 is /dev/ttyUSB0).
struct AdapterLocations {
    QString byIdFolder = QStringLiteral("/dev/serial/by-id");
    QString comportsIni;
    QString adapterSerial = QStringLiteral("M090378A");
    QString defaultDevicePrefix = QStringLiteral("/dev/ttyUSB");
};
AdapterLocations &AdapterPlaces();

// The adapter's stable path, or empty when it is not plugged in.
QString FindAdapterDevice();
// The adapter's COM number 1..16, or -1 (also when the adapter is plugged
// in but no number reaches it: a node such as /dev/ttyUSB19, or its default
// number taken by another entry).
int GetAdapterComPort();
// The device the adapter's stable path leads to (for example
// /dev/ttyUSB19), or empty when it is not plugged in.
QString AdapterDeviceNode();
// The device that COM `port` reaches now when that is another device than
// the adapter (an entry naming another path, or an existing default device);
// empty when the number is free or already the adapter's.
QString ComPortOtherDevice(int port);
// Writes comports.ini so that COM newPort names the adapter and no other
// number does; 0, or -1 when the file could not be written (it is then
// unchanged).
int SetAdapterComPort(int newPort);
// 0 moved; -1 number outside 1..16; -2 name longer than 256 characters;
// -3 adapter not found; -4 comports.ini not written. A found adapter can
// always be moved, whether or not a number reaches it now.
// The friendly name is shown by the dialog only: Linux keeps no such name.
int ResetAdapterComPort(int newPort, const QString &friendlyName);

// `value` rotated left by `count` bits within 8 bits.
quint8 RotateByteLeft(quint8 value, quint8 count);

} // namespace qvx
