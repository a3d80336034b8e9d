// The configuration apply dialog and the configuration information view.
#pragma once

#include "app/ui/FormStub.h"
#include "configfile/ui/ConfigApplyDialog.h"
#include "configfile/ui/frmInfoConfig.h"

namespace qvx {



} // namespace qvx
