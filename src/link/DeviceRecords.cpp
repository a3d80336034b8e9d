#include "link/DeviceRecords.h"

namespace qvx {

DeviceState Device;
CommState Comm;
RemoteLink Remote;

} // namespace qvx
