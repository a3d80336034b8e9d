#include "app/ui/Forms.h"

#include "app/ui/frmAbout.h"
#include "app/ui/frmLanguage.h"
#include "app/ui/frmSplash.h"
#include "configfile/ui/ConfigFileForms.h"
#include "link/ui/LinkForms.h"
#include "mainwin/ui/frmMain.h"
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
        {QStringLiteral("frmRemote"), make<frmRemote>()},
        {QStringLiteral("frmLogin"), make<frmLogin>()},
        {QStringLiteral("frmConfigPassword"), make<frmConfigPassword>()},
        {QStringLiteral("frmResetPassword"), make<frmResetPassword>()},
        {QStringLiteral("frmAbout"), make<frmAbout>()},
        {QStringLiteral("frmWorkingMode"), make<frmWorkingMode>()},
        {QStringLiteral("frmTableMode"), make<frmTableMode>()},
        {QStringLiteral("frmParentalMode"), make<frmParentalMode>()},
        {QStringLiteral("frmCommonInterface"), make<frmCommonInterface>()},
        {QStringLiteral("frmCamConfig"), make<frmCamConfig>()},
        {QStringLiteral("frmSintoniaSAT"), make<frmSintoniaSAT>()},
        {QStringLiteral("frmSintoniaDTT"), make<frmSintoniaDTT>()},
        {QStringLiteral("frmSintoniaTV"), make<frmSintoniaTV>()},
        {QStringLiteral("frmSintoniaCable"), make<frmSintoniaCable>()},
        {QStringLiteral("frmLanguage"), make<frmLanguage>()},
        {QStringLiteral("frmNIT"), make<frmNIT>()},
        {QStringLiteral("frmNITgenerator"), make<frmNITgenerator>()},
        {QStringLiteral("frmFreeChannel"), make<frmFreeChannel>()},
        {QStringLiteral("frmChannel"), make<frmChannel>()},
        {QStringLiteral("frmChannelHotel"), make<frmChannelHotel>()},
        {QStringLiteral("frmInfoConfig"), make<frmInfoConfig>()},
        {QStringLiteral("frmConfig"), make<frmConfig>()},
        {QStringLiteral("frmResetSerialPort"), make<frmResetSerialPort>()},
        {QStringLiteral("frmSintoniaETHout"), make<frmSintoniaETHout>()},
        {QStringLiteral("frmSintoniaSATout"), make<frmSintoniaSATout>()},
        {QStringLiteral("frmListLcn"), make<frmListLcn>()},
        {QStringLiteral("frmMain"), make<frmMain>()},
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
        QStringLiteral("frmRemote"),          QStringLiteral("frmSplash"),         QStringLiteral("frmResetPassword"),
        QStringLiteral("frmConfigPassword"),  QStringLiteral("frmLogin"),          QStringLiteral("frmAbout"),
        QStringLiteral("frmWorkingMode"),     QStringLiteral("frmTableMode"),      QStringLiteral("frmParentalMode"),
        QStringLiteral("frmCamConfig"),       QStringLiteral("frmCommonInterface"), QStringLiteral("frmSintoniaSAT"),
        QStringLiteral("frmSintoniaDTT"),     QStringLiteral("frmSintoniaTV"),     QStringLiteral("frmSintoniaCable"),
        QStringLiteral("frmLanguage"),        QStringLiteral("frmChannel"),        QStringLiteral("frmChannelHotel"),
        QStringLiteral("frmFreeChannel"),     QStringLiteral("frmNITgenerator"),   QStringLiteral("frmNIT"),
        QStringLiteral("frmInfoConfig"),      QStringLiteral("frmConfig"),         QStringLiteral("frmResetSerialPort"),
        QStringLiteral("frmSintoniaETHout"),  QStringLiteral("frmSintoniaSATout"), QStringLiteral("frmListLcn"),
        QStringLiteral("frmMain"),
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
        if (name == QLatin1String("frmSplash")) {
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
    if (name == QLatin1String("frmSplash"))
        return SplashExists() ? Splash() : nullptr;
    return loaded().value(name).data();
}

QWidget *main() { return find(QStringLiteral("frmMain")); }

QStringList lastCreated() { return g_created; }
QStringList lastDestroyed() { return g_destroyed; }

} // namespace qvx::Forms
