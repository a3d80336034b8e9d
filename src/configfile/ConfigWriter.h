// Writes one input channel's configuration file from the device records and
// the routed services of the output tree. A file is written whole or not at
// all: an existing file is only replaced once the new one is complete.
#pragma once

#include "platform/WholeFile.h"

#include <QByteArray>
#include <QString>
#include <array>

namespace qvx {
class RoutedServiceList;
}

namespace qvx::configfile {

// The output that input channel p feeds: p in the "REMULTIPLEXER" mode, else 0.
int outputOfChannel(int p);

// The file's text (CR LF lines) for input channel p, its services taken
// from `routed` (the routed services of output outputOfChannel(p)). Empty
// with `error` set when the file cannot be made.
QString BuildConfigFileText(int p, const RoutedServiceList &routed, QString *error);

// Builds and writes the file; false with `error` set when nothing was
// written (the file that was there before is left as it was).
bool WriteConfigFile(const QString &path, int p, const RoutedServiceList &routed, QString *error);

// Why channel p's configuration cannot be saved now: the number of a text
// ("no box identified", "the output list was not read completely"), or 0
// when it can.
int SaveRefusal(int p, const RoutedServiceList &routed);

using platform::WriteWholeFile;

// A MAC address and an IPv4 address as the files hold them
// ("0A:1B:2C:3D:4E:5F", "192.168.1.10").
QString MacText(const std::array<qint16, 6> &mac);
QString IpText(const std::array<qint16, 4> &ip);

// A frequency in MHz with three decimals and "." ("474.000").
QString fileFrequency(float mhz);

} // namespace qvx::configfile
