#include "app/ui/SplashWindow.h"

#include "app/Utility.h"
#include "app/ui/Pictures.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace qvx {

namespace {
SplashWindow *g_splash = nullptr;
}

void WaitWithEvents(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

SplashWindow::SplashWindow(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("SplashWindow"));
    Logo.append(paintLogo(QSize(420, 160)));
    WindowIcons.append(paintAppIcon());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    auto *picture = new QLabel(this);
    picture->setPixmap(Logo.first());
    layout->addWidget(picture);
    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    QFont f = lblVersion->font();
    f.setBold(true);
    lblVersion->setFont(f);
    lblVersion->setAlignment(Qt::AlignCenter);
    lblVersion->setText(GetAppVersionText());
    layout->addWidget(lblVersion);
    setFixedSize(sizeHint());
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - rect().center());
}

void SplashWindow::fadeIn() {
    for (int v = 0; v <= 250; v += 10) {
        opacityLog.append(v / 255.0);
        setWindowOpacity(v / 255.0);
        WaitWithEvents(stepMs);
    }
    opacityLog.append(1.0);
    setWindowOpacity(1.0);
    WaitWithEvents(holdMs);
}

SplashWindow *Splash() {
    if (!g_splash)
        g_splash = new SplashWindow;
    return g_splash;
}

bool SplashExists() {
    return g_splash != nullptr;
}

void DestroySplash() {
    delete g_splash;
    g_splash = nullptr;
}

} // namespace qvx
