// Placing controls of the mode and CAM dialogs by the twip measures of their
// layout (15 twips to a pixel at 96 dpi), and fonts by point size.
#pragma once

#include <QFont>
#include <QRect>
#include <QWidget>

namespace qvx {

inline constexpr int kTwipsPerPixel = 15;
inline constexpr int twips(int value) {
    return value / kTwipsPerPixel;
}
inline void placeTwips(QWidget *w, int left, int top, int width, int height) {
    w->setGeometry(twips(left), twips(top), twips(width), twips(height));
}
inline void setPointSize(QWidget *w, double points, bool bold = false) {
    QFont f = w->font();
    f.setFamily(QStringLiteral("Tahoma"));
    f.setPointSizeF(points);
    f.setBold(bold);
    w->setFont(f);
}

} // namespace qvx
