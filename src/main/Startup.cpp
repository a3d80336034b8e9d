#include "main/Startup.h"

#include "app/FileAccess.h"
#include "app/Globals.h"
#include "app/HelpFiles.h"
#include "app/Installation.h"
#include "app/MessageTexts.h"
#include "app/TextTable.h"
#include "app/ui/Forms.h"
#include "app/ui/SplashWindow.h"
#include "link/commands/PortScan.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/LinkHost.h"
#include "link/engine/ProtocolEngine.h"
#include "link/remote/LinkCommands.h"
#include "link/transport/SerialLink.h"
#include "main/ProgramWindows.h"
#include "mainwin/ui/MainWindow.h"
#include "platform/Desktop.h"
#include "platform/Folders.h"
#include "platform/Locale.h"
#include "platform/SingleInstance.h"
#include "platform/ui/DesktopUi.h"
#include "settings/ConfigIniKeys.h"
#include "tuning/ChannelListCopies.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <cmath>
#include <memory>

namespace qvx {

namespace {

bool g_exitRequested = false;
bool g_exitRunning = false;
// config.ini is written at exit only by the instance that holds the lock and
// can write the file.
bool g_configWritable = false;
bool g_notesShown = false;
std::unique_ptr<platform::SingleInstance> g_instance;

// Runs one start-up step; a failure skips only that step.
template <typename F> void guarded(F &&step) {
    try {
        step();
    } catch (...) {
    }
}

// The user's own help folder in the data folder wins over the documents
// shipped with the program, file by file.
void setHelpPaths() {
    FindHelpFiles(App().DataFolder + QStringLiteral("help"),
                  platform::shippedDataFolder() + QStringLiteral("/help"));
}

void showStartupNotesNow();
void saveConfigAndExitNow();

// The link's commands, the routines the windows reach and the windows
// themselves.
void installProgram() {
    InstallLinkCommands();
    SetProgramExitRoutines(saveConfigAndExitNow, showStartupNotesNow);
    InstallProgramWindows();
}

} // namespace

bool ExitRequested() {
    return g_exitRequested;
}

void ResetStartupState() {
    g_exitRequested = false;
    g_exitRunning = false;
    g_configWritable = false;
    g_notesShown = false;
    g_instance.reset();
    installProgram();
}

bool Main() {
    installProgram();
    int screenWidth = 0, screenHeight = 0;
    // 1-2: versions before any box answered, edition texts.
    Records().Device.HardwareVersion = QStringLiteral("0.00");
    Records().Device.FirmwareVersion = QStringLiteral("0.00");
    App().BrandName = QStringLiteral("QVX");
    App().AppTitle = QStringLiteral("QVX Vozevorizeve");
    App().CompanyName = QStringLiteral("Halvorn S.r.L.");
    App().PartnerCompanyName.clear();
    App().MakerCompanyName = QStringLiteral("Halvorn S.r.L.");
    guarded([] { App().WebAddress = Installation().WebAddress; });
    App().WebAddress2.clear();
    // 3: language and decimal separator of the system locale.
    guarded([] {
        App().LanguageCode = platform::systemLanguageCode();
        App().DecimalSeparator = platform::systemDecimalSeparator();
    });
    // 4: screen size.
    guarded([&] {
        const QSize s = platform::screenSize();
        screenWidth = int(std::nearbyint(double(s.width())));
        screenHeight = int(std::nearbyint(double(s.height())));
    });
    // 5-7: folders and paths.
    guarded([] {
        App().DataFolder = GetCommonDataFolder() + QStringLiteral("/QVX Vozevorizeve");
        if (!App().DataFolder.endsWith(QLatin1Char('/')))
            App().DataFolder += QLatin1Char('/');
        App().ConfigFolder = App().DataFolder + QStringLiteral("config/");
    });
    guarded([] {
        if (!DirExists(App().DataFolder))
            QDir().mkdir(App().DataFolder);
        if (!DirExists(App().ConfigFolder))
            QDir().mkdir(App().DataFolder + QStringLiteral("config"));
    });
    App().ConfigIniPath = App().ConfigFolder + QStringLiteral("config.ini");
    App().TransponderIniPath = App().ConfigFolder + QStringLiteral("transponder.ini");
    App().TerrestrialIniPath = App().ConfigFolder + QStringLiteral("terrestrial.ini");
    // The shipped channel lists: copied into a config folder without its own,
    // and a newer shipped list replaces a copy the user never changed.
    guarded([] {
        RefreshChannelListCopies(
            platform::shippedDataFolder(), App().ConfigFolder,
            {QFileInfo(App().TransponderIniPath).fileName(), QFileInfo(App().TerrestrialIniPath).fileName()});
    });
    // 8: help documents.
    guarded(setHelpPaths);
    // 9-10: config.ini and the single-instance lock. Nothing is written
    // before the lock is held: a refused second start leaves config.ini alone.
    ConfigAccess access;
    guarded([&] { access = CheckConfigAccess(App().ConfigFolder, App().ConfigIniPath); });
    const QString readPath = access.readable ? App().ConfigIniPath : QString();
    bool another = false;
    guarded([&] {
        g_instance = std::make_unique<platform::SingleInstance>(
            platform::SingleInstance::defaultLockPaths(App().DataFolder));
        another = !g_instance->acquire();
    });
    if (another) {
        // The refusal speaks the configured language.
        guarded([&] { ReadConfig(readPath); });
        platform::messageBox(platform::MsgIcon::Information,
                             App().AppTitle + QLatin1Char(' ') + Txt(msgtext::AlreadyRunning) +
                                 QStringLiteral("\r\n\r\n") + Txt(msgtext::OnlyOneInstance) +
                                 QStringLiteral("\r\n") + Txt(msgtext::ForProperOperation) +
                                 QStringLiteral("\r\n\r\n") + g_instance->lockPath(),
                             Txt(msgtext::ApplicationError));
        g_instance.reset();
        g_exitRequested = true;
        return false;
    }
    guarded([&] {
        if (access.writable && !FileExists(App().ConfigIniPath))
            WriteDefaultConfig(App().ConfigIniPath);
        ReadConfig(readPath);
    });
    g_configWritable = access.writable;
    // A settings folder this run cannot use is told once; the INI routines
    // then never meet it, at start or at exit.
    if (!access.ok())
        platform::messageBox(platform::MsgIcon::Warning, ConfigAccessMessage(access, App().DataFolder),
                             App().AppTitle);
    // 11: small screen warning.
    if (screenWidth < 1024 || screenHeight < 768)
        platform::messageBox(
            platform::MsgIcon::Information,
            Txt(msgtext::ScreenResolutionIs) + QLatin1Char(' ') + QString::number(screenWidth) +
                QStringLiteral(" x ") + QString::number(screenHeight) + QStringLiteral(" Pixels.\r\n\r\n") +
                Txt(msgtext::ForBetterUse) + QStringLiteral("\r\n") + Txt(msgtext::RecommendedResolution),
            Txt(msgtext::Warning));
    // 12: splash.
    if (App().ShowSplash != 0)
        guarded([] {
            SplashWindow *s = Splash();
            s->show();
            s->repaint();
            s->fadeIn();
        });
    if (g_exitRequested)
        return false;
    // 13: every window, hidden, the main window last.
    guarded([] { Forms::createAll(); });
    // 14: the protocol poll timer.
    guarded([] {
        if (auto *main = Forms::get<MainWindow>("MainWindow")) {
            main->TimerSerial.start();
            main->TimerSerial.setInterval(Records().Comm.TimerInterval);
        }
    });
    // 15: look for the box on the COM ports (an unsupported box ends the
    // program here and, later, from the engine's VERSION handling).
    guarded([] {
        SetUnsupportedDeviceHandler([] { AbortUnsupportedDevice(); });
        ScanSerialPorts();
    });
    if (g_exitRequested)
        return false;
    // 16-17: splash away, then the wizard or the main window.
    if (App().ShowSplash != 0 && SplashExists())
        Splash()->hide();
    guarded([] {
        QWidget *first =
            App().ShowLanguageWizard == 1 ? Forms::find(QStringLiteral("LanguageWizard")) : Forms::main();
        if (first)
            first->show();
    });
    if (Forms::main() && Forms::main()->isVisible())
        ShowStartupNotes();
    return !g_exitRequested;
}

namespace {

void showStartupNotesNow() {
    if (g_notesShown || !SavedPasswordSealedAway())
        return;
    g_notesShown = true;
    ShowMsg(Txt(msgtext::PasswordNotUnsealed));
}

void saveConfigAndExitNow() {
    if (g_exitRunning)
        return;
    g_exitRunning = true;
    g_exitRequested = true;
    if (g_configWritable)
        WriteConfig(App().ConfigIniPath);
    // Nothing more may reach the box or the user: stop the engine's timers and
    // hide the windows; they are destroyed once the event loop has returned.
    if (auto *main = Forms::get<MainWindow>("MainWindow")) {
        main->TimerSerial.stop();
        main->TimerReset.stop();
    }
    for (const QString &name : Forms::destructionOrder())
        if (QWidget *w = Forms::find(name))
            w->hide();
    QCoreApplication::exit(0);
}

} // namespace

void AbortUnsupportedDevice() {
    platform::messageBox(platform::MsgIcon::Error,
                         Txt(msgtext::DeviceNotSupported) + QStringLiteral("\r\n") +
                             Txt(msgtext::ContactManufacturer) + QStringLiteral("\r\n\r\n") +
                             Txt(msgtext::TheProgram) + QLatin1Char(' ') + App().AppTitle + QLatin1Char(' ') +
                             Txt(msgtext::WillBeTerminated),
                         Txt(msgtext::HardwareError));
    SaveConfigAndExit();
}

void FinishExit() {
    Forms::destroyAll();
    g_instance.reset();
}

} // namespace qvx
