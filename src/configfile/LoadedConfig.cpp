// The one loaded configuration of the run.
#include "configfile/LoadedConfig.h"

namespace qvx {

LoadedConfigRecord &LoadedConfig() {
    static LoadedConfigRecord loaded;
    return loaded;
}

} // namespace qvx
