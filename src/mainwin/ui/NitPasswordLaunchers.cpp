#include "mainwin/ui/NitPasswordLaunchers.h"

#include "app/TextTable.h"
#include "app/ui/Forms.h"
#include "link/commands/SettingsCommands.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/ProtocolEngine.h"
#include "mainwin/ui/MainWindow.h"
#include "settings/NitPasswordNumbers.h"
#include "settings/ui/NitDialog.h"
#include "settings/ui/NitGeneratorDialog.h"
#include "settings/ui/PasswordDialogs.h"

#include <QAction>

namespace qvx {

namespace {

// The dialog created at start-up; without one (a window built on its own,
// as in tests) one is made for the window and kept with it.
template <typename T> T *dialogFor(MainWindow &w, const char *name) {
    if (T *d = Forms::get<T>(name))
        return d;
    if (T *d = w.findChild<T *>(QLatin1String(name), Qt::FindDirectChildrenOnly))
        return d;
    auto *d = new T(&w);
    return d;
}

} // namespace

int NitChannel(const MainWindow &w) {
    if (Records().Device.DeviceMode == QLatin1String("REMULTIPLEXER") && w.TableInput &&
        w.TableInput->currentIndex() == 1)
        return 1;
    return 0;
}

void LaunchNit(MainWindow &w) {
    const int c = NitChannel(w);
    bool cancelled = true;
    if (FirmwareNumber() >= fwgate::NitGenerator) {
        auto *d = dialogFor<NitGeneratorDialog>(w, "NitGeneratorDialog");
        d->ChannelSelect = qint16(c);
        w.showModal(d);
        cancelled = d->PressCancel;
    } else {
        auto *d = dialogFor<NitDialog>(w, "NitDialog");
        d->ChannelSelect = qint16(c);
        w.showModal(d);
        cancelled = d->PressCancel;
    }
    // A reading still pending would overwrite the values just confirmed.
    Engine().RequestGetNit[size_t(c)] = false;
    Engine().RequestSetNit[size_t(c)] = !cancelled;
    if (Engine().RequestSetNit[size_t(c)])
        ShowMsg(Txt(nittext::SetupNit) + QStringLiteral(" ..."));
}

void LaunchLoginPassword(MainWindow &w) {
    Records().Device.Access.SignInPassword.clear();
    w.showModal(dialogFor<SignInDialog>(w, "SignInDialog"));
}

void LaunchConfigPassword(MainWindow &w) {
    auto *d = dialogFor<SetPasswordDialog>(w, "SetPasswordDialog");
    w.showModal(d);
    // A SETPASSWORD still pending keeps its own password when this opening
    // is cancelled; a confirmed one takes its place.
    if (!d->PressCancel) {
        Records().Device.Access.NewAccessPassword = d->Password;
        Engine().RequestSetPassword = true;
    }
    // The password now lives only where the engine takes it from.
    d->Password.clear();
    d->PasswordAgain.clear();
}

void LaunchResetPassword(MainWindow &w) {
    // The seed shown is the one of this request, not of an older reply.
    Engine().RestoreInfoReady = false;
    Engine().RequestGetRestorePassword = true;
    Records().Device.Access.RestoreUnlockCode.clear();
    w.showModal(dialogFor<RestorePasswordDialog>(w, "RestorePasswordDialog"));
}

void ConnectNitAndPasswords(MainWindow &w) {
    QObject::connect(w.cmdNIT, &QAction::triggered, &w, [&w] { LaunchNit(w); });
    QObject::connect(w.cmdLoginPassword, &QAction::triggered, &w, [&w] { LaunchLoginPassword(w); });
    QObject::connect(w.cmdConfigPassword, &QAction::triggered, &w, [&w] { LaunchConfigPassword(w); });
    QObject::connect(w.cmdResetPassword, &QAction::triggered, &w, [&w] { LaunchResetPassword(w); });
}

} // namespace qvx
