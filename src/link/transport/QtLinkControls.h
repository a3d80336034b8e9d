// The real link controls: the serial port on QSerialPort and the socket on
// QTcpSocket.
#pragma once

#include "link/transport/LinkControls.h"

#include <QSerialPort>
#include <QTcpSocket>

namespace qvx {

// COM port n opens the device path that ComPortDevicePath(n) gives (comports.ini
// in the config folder as last resolved, else /dev/ttyUSB<n-1>). A path that does not exist or
// cannot be opened is a port that does not open. When the device goes away
// while open (QSerialPort::ResourceError, a USB adapter pulled out) the port
// is closed and PortLost is emitted.
class QtSerialControl : public SerialControl {
    Q_OBJECT
public:
    explicit QtSerialControl(QObject *parent = nullptr);
    ~QtSerialControl() override;

    int CommPort() const override { return m_commPort; }
    void SetCommPort(int port) override;
    SerialSettings Settings() const override { return m_settings; }
    void SetSettings(const SerialSettings &settings) override;
    int RThreshold() const override { return m_threshold; }
    void SetRThreshold(int threshold) override { m_threshold = threshold; }
    int InputLen() const override { return m_inputLen; }
    void SetInputLen(int length) override { m_inputLen = length; }
    bool PortOpen() const override { return m_port.isOpen(); }
    void SetPortOpen(bool open) override;
    void Output(const QByteArray &bytes) override;
    QByteArray Input() override;
    int InBufferCount() const override;

    // The device path of the port that is open, or was opened last.
    QString DevicePath() const { return m_port.portName(); }

private:
    void onError(QSerialPort::SerialPortError error);
    void applySettings();

    QSerialPort m_port;
    int m_commPort = 1;
    SerialSettings m_settings;
    int m_threshold = 0;
    int m_inputLen = 0;
};

class QtSocketControl : public SocketControl {
    Q_OBJECT
public:
    explicit QtSocketControl(QObject *parent = nullptr);

    int State() const override;
    QString RemoteHost() const override { return m_host; }
    void SetRemoteHost(const QString &host) override { m_host = host; }
    int RemotePort() const override { return m_port; }
    void SetRemotePort(int port) override { m_port = port; }
    void Connect() override;
    void Close() override;
    void SendData(const QByteArray &bytes) override;
    QByteArray GetData() override;

    // The error number of a socket error, as the status texts number them
    // (10061 refused, 11001 host not found ...).
    static int socketErrorNumber(QAbstractSocket::SocketError error);

private:
    QTcpSocket m_socket;
    QString m_host = QStringLiteral("0.0.0.0");
    int m_port = 0;
    bool m_closingLocally = false;
};

} // namespace qvx
