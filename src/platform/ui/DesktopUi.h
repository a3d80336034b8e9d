// The real message boxes, file dialogs and desktop hand-over for the seam in
// platform/Desktop.h, and the screen size.
#pragma once

#include <QSize>

namespace qvx::platform {

// Installs the Qt dialogs. With QVX_DIALOG_LOG set to a file path, nothing is
// shown: each message is appended to that file (title, a tab, the text with
// line breaks as "|") and answered with its default button; file dialogs are
// cancelled. End-to-end runs of the program use it.
void installDesktopUi();

// Screen size in pixels: the primary screen, QVX_SCREEN_SIZE ("1280x1024")
// when set, or the size given to setScreenSizeOverride.
QSize screenSize();
void setScreenSizeOverride(const QSize &size);

} // namespace qvx::platform
