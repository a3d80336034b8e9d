// Placing the controls of the service, LCN table and free-channel dialogs
// by the twip measures of their design (15 twips to a pixel), and the
// colours of their toggle buttons.
#pragma once

#include <QPushButton>
#include <QWidget>

namespace qvx::servicelayout {

inline constexpr int px(int twipValue) {
    return twipValue / 15;
}
inline void place(QWidget *w, int left, int top, int width, int height) {
    w->setGeometry(px(left), px(top), px(width), px(height));
}
// The window's frame and caption bar, which the design's sizes include.
inline constexpr int kFrameTwips = 90;
inline constexpr int kCaptionTwips = 390;
inline void setDesignSize(QWidget *w, int widthTwips, int heightTwips) {
    w->setFixedSize(px(widthTwips - kFrameTwips), px(heightTwips - kCaptionTwips));
}
// Centres a dialog over the main window when there is one.
void centreOverMain(QWidget *dialog);

// Colours of the toggle buttons (red + 256 x green + 65536 x blue); -1 is
// the system button face.
inline constexpr qint32 ButtonFace = -1;
inline constexpr qint32 Red = 0xFF;
inline constexpr qint32 Green = 0xFF00;
inline constexpr qint32 Yellow = 0xFFFF;

// Paints a toggle button; the colour is kept in its "backColor" property.
void setToggleColor(QPushButton *button, qint32 color);
qint32 toggleColor(const QPushButton *button);

} // namespace qvx::servicelayout
