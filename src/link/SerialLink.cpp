#include "link/SerialLink.h"

#include "link/DeviceRecords.h"

namespace qvx {

void ScanSerialPorts() {
    Comm.PortFound.fill(false);
    Comm.ComPort = 0;
}

} // namespace qvx
