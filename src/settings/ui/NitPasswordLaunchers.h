// The main window's NIT menu and Password menu (Login, Config, Reset): each
// prepares the records, shows its dialog modally and raises the request
// that follows from the answer.
#pragma once

namespace qvx {

class frmMain;

// The output channel the NIT dialogs work on: the input tab shown in the
// "REMULTIPLEXER" mode, otherwise channel A.
int NitChannel(const frmMain &w);

void LaunchNit(frmMain &w);
void LaunchLoginPassword(frmMain &w);
void LaunchConfigPassword(frmMain &w);
void LaunchResetPassword(frmMain &w);

// Connects the launchers to the window's cmdNIT, cmdLoginPassword,
// cmdConfigPassword and cmdResetPassword.
void ConnectNitAndPasswords(frmMain &w);

} // namespace qvx
