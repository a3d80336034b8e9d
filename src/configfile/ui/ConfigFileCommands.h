// The File menu's configuration and report commands of the main window:
// Load Config, Save Config, Info Config and Generate Report.
#pragma once

#include <QString>

namespace qvx {

class frmMain;

void LoadConfigFile(frmMain &w);
void SaveConfig(frmMain &w);
// Writes the file of input channel p after asking for its name; `suffix`
// goes into the proposed name.
void SaveConfigFile(frmMain &w, int p, const QString &suffix);
void InfoConfig(frmMain &w);
void WriteReport(frmMain &w);

// Connects the four commands to the window's File menu.
void ConnectConfigFiles(frmMain &w);

} // namespace qvx
