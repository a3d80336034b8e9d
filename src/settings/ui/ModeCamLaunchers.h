// The main window's Config > Working Mode / Table Mode / Parental Rating and
// CI > Info / Config handlers: they hand the box's values to the dialogs,
// show them modally and, when confirmed, store the results and raise the
// SETMODE or SETCAMWORKINGMODE request.
#pragma once

namespace qvx {

class frmMain;
class frmWorkingMode;
class frmTableMode;
class frmParentalMode;
class frmCommonInterface;
class frmCamConfig;

// CAM slots of the CI menus.
inline constexpr int kCamSlotA = 0;
inline constexpr int kCamSlotB = 1;

// Each does nothing when the dialog is missing.
void EditWorkingMode(frmMain &w, frmWorkingMode *dialog);
void EditTableMode(frmMain &w, frmTableMode *dialog);
void EditParentalMode(frmMain &w, frmParentalMode *dialog);
void ShowCamInfo(frmMain &w, frmCommonInterface *dialog, int slot);
void EditCamConfig(frmMain &w, frmCamConfig *dialog, int slot);

// Connects the handlers above to the window's menu items; each click finds
// its dialog among the program's windows.
void ConnectModeAndCamDialogs(frmMain &w);

} // namespace qvx
