// The device settings dialogs: modes, CAM, NIT, per-service, LCN table, free channels, passwords.
#pragma once

#include "app/ui/ProgramDialog.h"
#include "settings/ui/CamInfoWindow.h"
#include "settings/ui/CamSettingsDialog.h"
#include "settings/ui/FreeChannelDialog.h"
#include "settings/ui/LcnTableDialog.h"
#include "settings/ui/ModeChoiceDialog.h"
#include "settings/ui/NitDialog.h"
#include "settings/ui/NitGeneratorDialog.h"
#include "settings/ui/PasswordDialogs.h"
#include "settings/ui/ServiceDialog.h"
#include "settings/ui/WorkingModeDialog.h"

namespace qvx {} // namespace qvx
