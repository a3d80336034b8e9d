// The main window's NIT menu and Password menu (Login, Config, Reset): each
// prepares the records, shows its dialog modally and raises the request
// that follows from the answer.
#pragma once

namespace qvx {

class MainWindow;

// The output channel the NIT dialogs work on: the input tab shown in the
// "REMULTIPLEXER" mode, otherwise channel A.
int NitChannel(const MainWindow &w);

void LaunchNit(MainWindow &w);
void LaunchLoginPassword(MainWindow &w);
void LaunchConfigPassword(MainWindow &w);
void LaunchResetPassword(MainWindow &w);

// Connects the launchers to the window's cmdNIT, cmdLoginPassword,
// cmdConfigPassword and cmdResetPassword.
void ConnectNitAndPasswords(MainWindow &w);

} // namespace qvx
