// What the benchmarks print about the machine they ran on, and where they
// find the stand-in box in the build tree.
#pragma once

#include <QString>

namespace qvx::bench {

// The processor's model name from /proc/cpuinfo ("unknown" when not found).
QString cpuModel();

// <build>/bench/<name>/<program> -> <build>/tools/standin-box/qvx-standin-box
QString defaultBoxPath();

} // namespace qvx::bench
