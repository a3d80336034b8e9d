// The device settings dialogs: modes, CAM, NIT, per-service, LCN table, free channels, passwords.
#pragma once

#include "app/ui/FormStub.h"
#include "settings/ui/PasswordDialogs.h"
#include "settings/ui/frmNIT.h"
#include "settings/ui/frmNITgenerator.h"
#include "settings/ui/frmChannel.h"
#include "settings/ui/frmFreeChannel.h"
#include "settings/ui/frmListLcn.h"
#include "settings/ui/frmCamConfig.h"
#include "settings/ui/frmCommonInterface.h"
#include "settings/ui/frmModeChoice.h"
#include "settings/ui/frmWorkingMode.h"

namespace qvx {

} // namespace qvx
