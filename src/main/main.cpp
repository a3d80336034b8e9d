// vozevorizeve: configures and watches one DVB transmodulator.
#include "main/Startup.h"
#include "platform/TerminationSignals.h"
#include "platform/ui/DesktopUi.h"

#include <QApplication>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("vozevorizeve"));
    // Only the program's own exit ends the run, never a window that hides.
    app.setQuitOnLastWindowClosed(false);
    qvx::platform::installDesktopUi();
    qvx::platform::watchTerminationSignals(&app, [] { qvx::SaveConfigAndExit(); });
    if (qvx::Main())
        app.exec();
    qvx::FinishExit();
    return 0;
}
