#include "link/transport/QtLinkControls.h"

#include "link/transport/SerialLink.h"

#include <QFile>
#include <QFileInfo>
#include <unistd.h>

namespace qvx {

// ---------------------------------------------------------------- serial

QtSerialControl::QtSerialControl(QObject *parent) : SerialControl(parent) {
    connect(&m_port, &QSerialPort::readyRead, this, [this] {
        if (m_threshold > 0)
            emit OnComm();
    });
    connect(&m_port, &QSerialPort::errorOccurred, this, &QtSerialControl::onError);
}

QtSerialControl::~QtSerialControl() {
    if (m_port.isOpen())
        m_port.close();
}

void QtSerialControl::SetCommPort(int port) {
    if (m_port.isOpen())
        throw LinkError(LinkError::Kind::Busy, m_port.portName(), "Port already open");
    if (port < 1 || port > 16)
        throw LinkError(LinkError::Kind::Other, QString(), "Invalid port number");
    m_commPort = port;
}

void QtSerialControl::SetSettings(const SerialSettings &settings) {
    m_settings = settings;
    if (m_port.isOpen())
        applySettings();
}

void QtSerialControl::applySettings() {
    m_port.setBaudRate(m_settings.baudRate);
    m_port.setParity(m_settings.parity);
    m_port.setDataBits(m_settings.dataBits);
    m_port.setStopBits(m_settings.stopBits);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
}

void QtSerialControl::SetPortOpen(bool open) {
    if (!open) {
        if (m_port.isOpen())
            m_port.close();
        return;
    }
    if (m_port.isOpen())
        throw LinkError(LinkError::Kind::Busy, m_port.portName(), "Port already open");
    const QString path = ComPortDevicePath(m_commPort);
    const QByteArray native = QFile::encodeName(path);
    if (!QFileInfo::exists(path))
        throw LinkError(LinkError::Kind::DeviceMissing, path, "The device does not exist");
    m_port.setPortName(path);
    applySettings();
    if (!m_port.open(QIODevice::ReadWrite)) {
        const QSerialPort::SerialPortError e = m_port.error();
        const QString text = m_port.errorString();
        LinkError::Kind kind = LinkError::Kind::Other;
        if (e == QSerialPort::DeviceNotFoundError)
            kind = LinkError::Kind::DeviceMissing;
        else if (e == QSerialPort::PermissionError)
            // QSerialPort also reports a port locked by another program as a
            // permission error: only a refused access is one.
            kind = ::access(native.constData(), R_OK | W_OK) != 0 ? LinkError::Kind::PermissionDenied
                                                                  : LinkError::Kind::Busy;
        m_port.clearError();
        throw LinkError(kind, path, text);
    }
    applySettings();
}

void QtSerialControl::Output(const QByteArray &bytes) {
    if (!m_port.isOpen())
        throw LinkError(LinkError::Kind::NotOpen, m_port.portName(), "Port is not open");
    if (m_port.write(bytes) != bytes.size())
        throw LinkError(LinkError::Kind::Other, m_port.portName(), "Write failed");
    m_port.flush();
}

QByteArray QtSerialControl::Input() {
    if (!m_port.isOpen())
        throw LinkError(LinkError::Kind::NotOpen, m_port.portName(), "Port is not open");
    return m_port.readAll();
}

int QtSerialControl::InBufferCount() const {
    return m_port.isOpen() ? int(m_port.bytesAvailable()) : 0;
}

void QtSerialControl::onError(QSerialPort::SerialPortError error) {
    if (error == QSerialPort::ResourceError && m_port.isOpen()) {
        m_port.close();
        m_port.clearError();
        emit PortLost();
    }
}

// ---------------------------------------------------------------- socket

QtSocketControl::QtSocketControl(QObject *parent) : SocketControl(parent) {
    connect(&m_socket, &QTcpSocket::connected, this, &SocketControl::Connected);
    connect(&m_socket, &QTcpSocket::disconnected, this, [this] {
        if (!m_closingLocally)
            emit Closed();
    });
    connect(&m_socket, &QTcpSocket::readyRead, this, [this] { emit DataArrival(m_socket.bytesAvailable()); });
    connect(&m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
        if (e == QAbstractSocket::RemoteHostClosedError)
            return; // reported as Closed
        emit Error(socketErrorNumber(e), m_socket.errorString());
    });
}

int QtSocketControl::State() const {
    switch (m_socket.state()) {
    case QAbstractSocket::UnconnectedState:
        return StateClosed;
    case QAbstractSocket::HostLookupState:
        return StateResolving;
    case QAbstractSocket::ConnectingState:
        return StateConnecting;
    case QAbstractSocket::ConnectedState:
        return StateConnected;
    case QAbstractSocket::BoundState:
        return 1;
    case QAbstractSocket::ListeningState:
        return 2;
    case QAbstractSocket::ClosingState:
        return StateClosing;
    }
    return StateClosed;
}

void QtSocketControl::Connect() {
    if (m_socket.state() != QAbstractSocket::UnconnectedState)
        throw LinkError(LinkError::Kind::Busy, m_host,
                        "Wrong protocol or connection state for the requested operation");
    m_closingLocally = false;
    m_socket.connectToHost(m_host, quint16(m_port));
}

void QtSocketControl::Close() {
    m_closingLocally = true;
    m_socket.abort();
    m_closingLocally = false;
}

void QtSocketControl::SendData(const QByteArray &bytes) {
    if (m_socket.state() != QAbstractSocket::ConnectedState)
        throw LinkError(LinkError::Kind::NotOpen, m_host, "Socket is not connected");
    if (m_socket.write(bytes) != bytes.size())
        throw LinkError(LinkError::Kind::Other, m_host, "Send failed");
    m_socket.flush();
}

QByteArray QtSocketControl::GetData() {
    return m_socket.readAll();
}

int QtSocketControl::socketErrorNumber(QAbstractSocket::SocketError error) {
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return 10061;
    case QAbstractSocket::RemoteHostClosedError:
        return 10054;
    case QAbstractSocket::HostNotFoundError:
        return 11001;
    case QAbstractSocket::SocketAccessError:
        return 10013;
    case QAbstractSocket::SocketResourceError:
        return 10055;
    case QAbstractSocket::SocketTimeoutError:
        return 10060;
    case QAbstractSocket::DatagramTooLargeError:
        return 10040;
    case QAbstractSocket::NetworkError:
        return 10050;
    case QAbstractSocket::AddressInUseError:
        return 10048;
    case QAbstractSocket::SocketAddressNotAvailableError:
        return 10049;
    case QAbstractSocket::UnsupportedSocketOperationError:
        return 10043;
    case QAbstractSocket::OperationError:
        return 10036;
    default:
        return 0;
    }
}

} // namespace qvx
