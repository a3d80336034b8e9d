// The File menu's configuration and report commands of the main window:
// Load Config, Save Config, Info Config and Generate Report.
#pragma once

#include <QString>

namespace qvx {

class MainWindow;

void LoadConfigFile(MainWindow &w);
void SaveConfig(MainWindow &w);
// Writes the file of input channel p after asking for its name; `suffix`
// goes into the proposed name.
void SaveConfigFile(MainWindow &w, int p, const QString &suffix);
void InfoConfig(MainWindow &w);
void WriteReport(MainWindow &w);

// Connects the four commands to the window's File menu.
void ConnectConfigFiles(MainWindow &w);

} // namespace qvx
