// The main window's 27 pictures (16 x 16), painted in code and addressed by
// their 1-based index (see mainwin/ui/IconIndex.h): status panel, service tree
// nodes, routing buttons, apply-dialog steps and mode panels.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace qvx {

class IconList {
public:
    static constexpr int kSize = 16;

    // Picture `index` (1 to 27) at 16 x 16 logical pixels, drawn for the
    // given device pixel ratio (2 gives a 32 x 32 pixmap for HiDPI screens).
    // Picture 6 is fully transparent; an index out of range gives a null pixmap.
    static QPixmap pixmap(int index, qreal devicePixelRatio = 1.0);
    // The picture at 1x and 2x; a null icon for an index out of range.
    static QIcon icon(int index);
    static int count();
};

} // namespace qvx
