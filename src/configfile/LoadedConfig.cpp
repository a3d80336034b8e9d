// The one loaded configuration of the run.
#include "configfile/LoadedConfig.h"

namespace qvx {

LoadedConfigRecord LoadedConfig;

} // namespace qvx
