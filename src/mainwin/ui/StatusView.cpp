// The status view: every 200 ms the window caption, the panels' values,
// lamps and bars, the feature gates and the status pictures; every second the
// CI menu.
#include "mainwin/ui/frmMain.h"

namespace qvx {

void frmMain::RefreshStatusView() {}

void frmMain::RefreshCiMenu() {}

} // namespace qvx
