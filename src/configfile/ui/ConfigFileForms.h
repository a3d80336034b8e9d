// The configuration apply dialog and the configuration information view.
#pragma once

#include "app/ui/ProgramDialog.h"
#include "configfile/ui/ConfigApplyDialog.h"
#include "configfile/ui/ConfigInfoView.h"

namespace qvx {} // namespace qvx
