// The text report of the connected box: banner, inputs, outputs with their
// network identifiers and the routed services of each output.
#pragma once

#include <QString>
#include <QStringList>
#include <array>

namespace qvx {
class RoutedServiceList;
}

namespace qvx::configfile {

// The report's lines (without line ends). `rolloffLabels` are the texts of
// the status view's roll-off labels of outputs A and B.
QStringList BuildReportLines(const std::array<const RoutedServiceList *, 2> &routed,
                             const std::array<QString, 2> &rolloffLabels);

// Writes the report whole (CR LF line ends); false with `error` set when
// nothing was written.
bool WriteReportFile(const QString &path, const std::array<const RoutedServiceList *, 2> &routed,
                     const std::array<QString, 2> &rolloffLabels, QString *error);

} // namespace qvx::configfile
