// The two link controls of the main window as the engine sees
// them: the serial port control `SerialPort` and the TCP socket control `Socket`,
// each with the properties, events and state numbers the engine and the
// status texts are written against. The engine, the sender and
// the receiver reach the box only through these interfaces, so tests put
// scripted controls in their place; QtSerialControl and QtSocketControl are
// the real ones.
//
// A refused operation throws LinkError, so that a failed open, write or
// read leaves the command where it was: the engine's error path catches it.
#pragma once

#include "link/transport/SerialSettings.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <stdexcept>

namespace qvx {

struct LinkError : std::runtime_error {
    enum class Kind { Other, NotOpen, DeviceMissing, PermissionDenied, Busy };
    LinkError(Kind k, const QString &device, const QString &what)
        : std::runtime_error(what.toStdString()), kind(k), device(device) {}
    Kind kind;
    QString device; // the device path when known
};

// The serial port control: a COM port number, line settings, a receive
// threshold and an OnComm event for arriving characters.
class SerialControl : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // COM port number 1..16. Setting it while the port is open throws.
    virtual int CommPort() const = 0;
    virtual void SetCommPort(int port) = 0;
    // The line settings; set while the port is open, they apply at once.
    virtual SerialSettings Settings() const = 0;
    virtual void SetSettings(const SerialSettings &settings) = 0;
    // Receive threshold: 0 no receive events, 1 an OnComm event whenever
    // characters arrive.
    virtual int RThreshold() const = 0;
    virtual void SetRThreshold(int threshold) = 0;
    // Input length: 0 makes Input return the whole input buffer.
    virtual int InputLen() const = 0;
    virtual void SetInputLen(int length) = 0;

    virtual bool PortOpen() const = 0;
    // Opens (throws LinkError when the port does not open) or closes.
    virtual void SetPortOpen(bool open) = 0;
    // Writes the bytes (Latin-1 text); throws when the port is not open or
    // the write fails.
    virtual void Output(const QByteArray &bytes) = 0;
    // Reads (and removes) the whole input buffer; throws when not open.
    virtual QByteArray Input() = 0;
    virtual int InBufferCount() const = 0;

signals:
    // Characters arrived while RThreshold > 0 (the OnComm event).
    void OnComm();
    // The device went away while open (a USB adapter pulled out): the
    // control has closed the port.
    void PortLost();
};

// The TCP socket control: a remote host and port, a numbered state and the
// Connect, Close, Error and DataArrival events.
class SocketControl : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Socket states: 0 closed, 1 open, 2 listening, 3 connection pending,
    // 4 resolving host, 5 host resolved, 6 connecting, 7 connected, 8 peer is
    // closing, 9 error.
    enum { StateClosed = 0, StateResolving = 4, StateConnecting = 6, StateConnected = 7, StateClosing = 8 };
    virtual int State() const = 0;
    virtual QString RemoteHost() const = 0;
    virtual void SetRemoteHost(const QString &host) = 0;
    virtual int RemotePort() const = 0;
    virtual void SetRemotePort(int port) = 0;
    // Asks for a connection to RemoteHost:RemotePort; throws when the state
    // does not allow it.
    virtual void Connect() = 0;
    virtual void Close() = 0;
    // Sends the bytes; throws when not connected.
    virtual void SendData(const QByteArray &bytes) = 0;
    // The pending received bytes.
    virtual QByteArray GetData() = 0;

signals:
    void Connected();
    void Closed();
    void Error(int number, const QString &description);
    void DataArrival(qint64 bytes);
};

} // namespace qvx
