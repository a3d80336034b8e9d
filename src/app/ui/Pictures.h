// The program's own pictures, painted in code: the edition logo, the window
// icon and the five language flags.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace qvx {

QPixmap paintLogo(const QSize &size);
QIcon paintAppIcon();
// 0 English, 1 Italian, 2 French, 3 German, 4 Spanish.
QPixmap paintFlag(int language, const QSize &size);

} // namespace qvx
