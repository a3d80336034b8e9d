// The serial link: probing COM1 to COM16 with VERSION, opening,
// closing and reopening the port, the receive event, and the link side of
// the main window's COM menu.
//
// COM numbers map to Linux devices through comports.ini in the config folder:
// section [ports], keys COM1 to COM16, each value a device path; a COM number
// without an entry is /dev/ttyUSB<number-1>.
#pragma once

#include <QString>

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

// 1 a box answered the VERSION probe and was accepted, 0 the port opened but
// gave no acceptable answer, -1 the port did not open or the probe failed.
// An unsupported device code ends the program (UnsupportedDevice).
qint16 ProbeSerialPort(SerialControl &serial, qint16 port);

// Probes COM1..COM16 and sets PortFound, DevicePort and ComPort (the last
// port that answered, 0 when none did). Stops when a probe met an
// unsupported box. The overload without a control uses the host's SerialPort.
void ScanSerialPorts(SerialControl &serial);
void ScanSerialPorts();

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

// The serial control's OnComm event.
void OnSerialComm();

// The link side of the main window's COM menu: closes the
// socket, LinkKind := 0; port 0 ("None"): ComPort 0, panel "Serial" "NONE",
// TimerReset disarmed, the port closed; port n: ComPort n, panel "Serial"
// "COM"n, comports.ini resolved again, the port opened; when it opens the engine is made idle with
// RequestVersion and RequestRefreshAll raised (B too when the box has input
// B), RequestCursor 0 and "Msg" text 103 n " ..."; when it does not, the
// engine is parked and "Msg" text 104 n "." (with the permission hint when
// the device refused access). Returns whether the port is open.
bool SelectSerialPort(qint16 port);

// The text for a device the user may not open, shown in the "Msg" panel.
QString SerialPermissionText(const QString &device, int comPort);

// After the last scan: the first device the user had no rights to open, when
// no port at all could be opened; empty otherwise (also before any scan).
QString ScanRightsProblem();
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
// Forgets what the last scan met (tests, ResetLinkGlobals).
void ResetSerialLink();

} // namespace qvx
