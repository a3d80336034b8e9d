// The main window's Config > Working Mode / Table Mode / Parental Rating and
// CI > Info / Config handlers: they hand the box's values to the dialogs,
// show them modally and, when confirmed, store the results and raise the
// SETMODE or SETCAMWORKINGMODE request.
#pragma once

namespace qvx {

class MainWindow;
class WorkingModeDialog;
class TableModeDialog;
class ParentalModeDialog;
class CamInfoWindow;
class CamSettingsDialog;

// CAM slots of the CI menus.
inline constexpr int kCamSlotA = 0;
inline constexpr int kCamSlotB = 1;

// Each does nothing when the dialog is missing.
void EditWorkingMode(MainWindow &w, WorkingModeDialog *dialog);
void EditTableMode(MainWindow &w, TableModeDialog *dialog);
void EditParentalMode(MainWindow &w, ParentalModeDialog *dialog);
void ShowCamInfo(MainWindow &w, CamInfoWindow *dialog, int slot);
void EditCamConfig(MainWindow &w, CamSettingsDialog *dialog, int slot);

// Connects the handlers above to the window's menu items; each click finds
// its dialog among the program's windows.
void ConnectModeAndCamDialogs(MainWindow &w);

} // namespace qvx
