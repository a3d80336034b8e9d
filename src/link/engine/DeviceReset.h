// ResetDeviceState: forgets the box. The tree-node look-ups of
// the same Part are in ServiceTree.h.
#pragma once

namespace qvx {

// Clears what the box reported into Device (the members a lost box leaves stale)
// and blanks the host's value labels, download bars, CAM monitor lamps, the
// four service trees and the LCN-table and free-channel menus. Neither
// request flags nor the engine state are touched.
void ResetDeviceState();

} // namespace qvx
