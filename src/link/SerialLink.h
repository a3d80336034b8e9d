// The serial link to the box.
#pragma once

namespace qvx {

// Probes COM1 to COM16 and leaves in Comm which ports opened and the port on
// which the box answered last (0 when none did).
void ScanSerialPorts();

} // namespace qvx
