// The splash window shown while the program starts; it also holds the
// edition's picture and window icon that the other windows take.
#pragma once

#include <QIcon>
#include <QLabel>
#include <QList>
#include <QPixmap>
#include <QWidget>

namespace qvx {

class SplashWindow : public QWidget {
    Q_OBJECT
public:
    explicit SplashWindow(QWidget *parent = nullptr);

    QList<QPixmap> Logo;
    QList<QIcon> WindowIcons;
    QLabel *lblVersion = nullptr;

    // Fades the window in over about 0.3 s and holds it for 2 s, with the
    // event loop running throughout.
    void fadeIn();

    // Opacity steps and hold, in milliseconds (tests shorten them).
    int stepMs = 6;
    int holdMs = 2001;
    QList<double> opacityLog; // every opacity set by fadeIn, in order
};

// The splash window, created hidden on first use.
SplashWindow *Splash();
bool SplashExists();
void DestroySplash();

// Waits `ms` milliseconds with the event loop running.
void WaitWithEvents(int ms);

} // namespace qvx
