// The line settings a serial control opens its port with: baud rate, parity,
// data bits and stop bits in QSerialPort's own terms.
#pragma once

#include <QSerialPort>

namespace qvx {

struct SerialSettings {
    qint32 baudRate = 9600;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;

    bool operator==(const SerialSettings &) const = default;
};

// The box's line: 57600 baud, no parity, 8 data bits, 1 stop bit. The box
// has no other, so no file carries serial settings.
inline constexpr SerialSettings kBoxLineSettings{57600, QSerialPort::NoParity, QSerialPort::Data8,
                                                 QSerialPort::OneStop};

} // namespace qvx
