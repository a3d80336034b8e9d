#include "app/ui/Forms.h"

#include "app/ui/AboutBox.h"
#include "app/ui/LanguageWizard.h"
#include "app/ui/SplashWindow.h"
#include "configfile/ui/ConfigFileForms.h"
#include "link/remote/ui/RemoteAccessDialog.h"
#include "link/transport/ui/ResetSerialPortDialog.h"
#include "mainwin/ui/MainWindow.h"
#include "settings/ui/SettingsForms.h"
#include "tuning/ui/TuningForms.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <functional>

namespace qvx::Forms {

namespace {

QHash<QString, QPointer<QWidget>> &loaded() {
    static QHash<QString, QPointer<QWidget>> f;
    return f;
}
QStringList g_created, g_destroyed;

template <typename T> std::function<QWidget *()> make() {
    return [] { return new T; };
}

const QList<QPair<QString, std::function<QWidget *()>>> &factories() {
    static const QList<QPair<QString, std::function<QWidget *()>>> f = {
        {QStringLiteral("RemoteAccessDialog"), make<RemoteAccessDialog>()},
        {QStringLiteral("SignInDialog"), make<SignInDialog>()},
        {QStringLiteral("SetPasswordDialog"), make<SetPasswordDialog>()},
        {QStringLiteral("RestorePasswordDialog"), make<RestorePasswordDialog>()},
        {QStringLiteral("AboutBox"), make<AboutBox>()},
        {QStringLiteral("WorkingModeDialog"), make<WorkingModeDialog>()},
        {QStringLiteral("TableModeDialog"), make<TableModeDialog>()},
        {QStringLiteral("ParentalModeDialog"), make<ParentalModeDialog>()},
        {QStringLiteral("CamInfoWindow"), make<CamInfoWindow>()},
        {QStringLiteral("CamSettingsDialog"), make<CamSettingsDialog>()},
        {QStringLiteral("SatelliteInputDialog"), make<SatelliteInputDialog>()},
        {QStringLiteral("TerrestrialInputDialog"), make<TerrestrialInputDialog>()},
        {QStringLiteral("DvbtOutputDialog"), make<DvbtOutputDialog>()},
        {QStringLiteral("DvbcOutputDialog"), make<DvbcOutputDialog>()},
        {QStringLiteral("LanguageWizard"), make<LanguageWizard>()},
        {QStringLiteral("NitDialog"), make<NitDialog>()},
        {QStringLiteral("NitGeneratorDialog"), make<NitGeneratorDialog>()},
        {QStringLiteral("FreeChannelDialog"), make<FreeChannelDialog>()},
        {QStringLiteral("ServiceDialog"), make<ServiceDialog>()},
        {QStringLiteral("HotelServiceDialog"), make<HotelServiceDialog>()},
        {QStringLiteral("ConfigInfoView"), make<ConfigInfoView>()},
        {QStringLiteral("ConfigApplyDialog"), make<ConfigApplyDialog>()},
        {QStringLiteral("ResetSerialPortDialog"), make<ResetSerialPortDialog>()},
        {QStringLiteral("IpOutputDialog"), make<IpOutputDialog>()},
        {QStringLiteral("DvbsOutputDialog"), make<DvbsOutputDialog>()},
        {QStringLiteral("LcnTableDialog"), make<LcnTableDialog>()},
        {QStringLiteral("MainWindow"), make<MainWindow>()},
    };
    return f;
}

} // namespace

const QStringList &creationOrder() {
    static const QStringList order = [] {
        QStringList o;
        for (const auto &f : factories())
            o << f.first;
        return o;
    }();
    return order;
}

const QStringList &destructionOrder() {
    static const QStringList order = {
        QStringLiteral("RemoteAccessDialog"),
        QStringLiteral("SplashWindow"),
        QStringLiteral("RestorePasswordDialog"),
        QStringLiteral("SetPasswordDialog"),
        QStringLiteral("SignInDialog"),
        QStringLiteral("AboutBox"),
        QStringLiteral("WorkingModeDialog"),
        QStringLiteral("TableModeDialog"),
        QStringLiteral("ParentalModeDialog"),
        QStringLiteral("CamSettingsDialog"),
        QStringLiteral("CamInfoWindow"),
        QStringLiteral("SatelliteInputDialog"),
        QStringLiteral("TerrestrialInputDialog"),
        QStringLiteral("DvbtOutputDialog"),
        QStringLiteral("DvbcOutputDialog"),
        QStringLiteral("LanguageWizard"),
        QStringLiteral("ServiceDialog"),
        QStringLiteral("HotelServiceDialog"),
        QStringLiteral("FreeChannelDialog"),
        QStringLiteral("NitGeneratorDialog"),
        QStringLiteral("NitDialog"),
        QStringLiteral("ConfigInfoView"),
        QStringLiteral("ConfigApplyDialog"),
        QStringLiteral("ResetSerialPortDialog"),
        QStringLiteral("IpOutputDialog"),
        QStringLiteral("DvbsOutputDialog"),
        QStringLiteral("LcnTableDialog"),
        QStringLiteral("MainWindow"),
    };
    return order;
}

void createAll() {
    g_created.clear();
    for (const auto &f : factories()) {
        if (loaded().value(f.first))
            continue;
        // One window that fails to load does not stop the others.
        try {
            QWidget *w = f.second();
            loaded().insert(f.first, w);
            g_created << f.first;
        } catch (...) {
        }
    }
    // The dialogs belong to the main window: they open centred on it and
    // have no task-bar entry of their own.
    if (QWidget *owner = main()) {
        for (const auto &f : factories()) {
            auto *d = qobject_cast<QDialog *>(find(f.first));
            if (d && d != owner && !d->parentWidget())
                d->setParent(owner, d->windowFlags());
        }
    }
}

void destroyAll() {
    g_destroyed.clear();
    for (const QString &name : destructionOrder()) {
        if (name == QLatin1String("SplashWindow")) {
            if (SplashExists()) {
                DestroySplash();
                g_destroyed << name;
            }
            continue;
        }
        QPointer<QWidget> w = loaded().take(name);
        if (!w)
            continue;
        w->hide();
        delete w.data();
        g_destroyed << name;
    }
}

QWidget *find(const QString &name) {
    if (name == QLatin1String("SplashWindow"))
        return SplashExists() ? Splash() : nullptr;
    return loaded().value(name).data();
}

QWidget *main() { return find(QStringLiteral("MainWindow")); }

QStringList lastCreated() { return g_created; }
QStringList lastDestroyed() { return g_destroyed; }

} // namespace qvx::Forms
