// The serial port as the link uses it: the VERSION probe of one port,
// opening, closing and reopening the port, and what a refused open tells the
// user. The scan of COM1 to COM16 (link/commands/PortScan.h) and the COM menu
// (link/engine/LinkSelection.h) build on it.
//
// COM numbers map to Linux devices through comports.ini in the config folder:
// section [ports], keys COM1 to COM16, each value a device path; a COM number
// without an entry is /dev/ttyUSB<number-1>.
#pragma once

#include <QString>
#include <functional>

namespace qvx {

class SerialControl;

// The device path of COM port n (1..16), from comports.ini as resolved last
// (by the last scan or port choice; the first call resolves it when nothing
// did yet). No file is read when the map is resolved already.
QString ComPortDevicePath(int comPort);
// Reads comports.ini and resolves every COM number to its device path (each
// scan and each port choice does); a file that cannot be read is told once
// per run and every COM number gets its default device.
void ReloadComPortMap();
// Forgets the resolved map, after comports.ini was rewritten or moved: the
// next lookup resolves it again.
void ForgetComPortMap();
// The file that maps COM numbers to devices: ConfigFolder + "comports.ini".
QString ComPortsIniPath();

// Opens `port` for the probe, sends VERSION, waits 200 ms and closes the
// port again. What came back (when anything did) goes to `judge` while the
// port is still open: its answer is the result (1 a box that was accepted,
// 0 none). -1: the port did not open or the probe failed.
qint16 ProbeSerialPort(SerialControl &serial, qint16 port,
                       const std::function<qint16(QString &reply)> &judge);

// A scan of the ports begins and ends: the first device refused in between is
// remembered (ScanRefusedDevice) until the next scan begins.
void BeginPortScan();
void EndPortScan();
QString ScanRefusedDevice();

// True when the port is open on `port` at the end.
bool OpenSerialPort(SerialControl &serial, qint16 port);
// True when the port is closed at the end.
bool CloseSerialPort(SerialControl &serial);
// Close, a 50 ms pause (the engine held), open again; the receive buffer is
// emptied. Returns the result of the open.
bool ReopenSerialPort(SerialControl &serial, qint16 port);
// True when the last reopen succeeded on another device node than the one the
// port had open before (the adapter was pulled and a device came back under
// its path, or the path now names another device): the line dropped, even
// when the port never reported it, and the box behind it is not known.
bool ReopenMetNewDevice();

// Whether the last OpenSerialPort was refused for want of rights, and the
// device it refused.
bool LastOpenRefused();
QString LastRefusedDevice();

// The text for a device the user may not open, shown in the "Msg" panel.
QString SerialPermissionText(const QString &device, int comPort);

// The group that owns a device ("dialout" when it cannot be read).
QString DeviceGroup(const QString &device);
// A short text for the status bar: the device and the group.
QString SerialRightsShortText(const QString &device);
// True when the device's group may read and write it (joining that group
// gives the rights), or when the device cannot be looked at.
bool GroupMayUse(const QString &device);
// The whole advice: what is missing and how to get it: joining the device's
// group when that group may use it, else a udev rule that gives the device
// to the group dialout.
QString SerialRightsAdvice(const QString &device);
// Forgets what the last scan met (tests start from a fresh link).
void ResetSerialLink();

} // namespace qvx
