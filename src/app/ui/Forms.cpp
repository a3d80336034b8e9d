#include "app/ui/Forms.h"

#include "app/ui/SplashWindow.h"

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

struct Windows {
    QList<Form> creation;
    QStringList creationNames;
    QStringList destruction;
};

Windows &windows() {
    static Windows w;
    return w;
}

} // namespace

const QStringList &creationOrder() {
    return windows().creationNames;
}

const QStringList &destructionOrder() {
    return windows().destruction;
}

void setWindows(QList<Form> creation, QStringList destruction) {
    Windows &w = windows();
    w.creation = std::move(creation);
    w.creationNames.clear();
    for (const Form &f : w.creation)
        w.creationNames << f.name;
    w.destruction = std::move(destruction);
}

void createAll() {
    g_created.clear();
    for (const Form &f : windows().creation) {
        if (loaded().value(f.name))
            continue;
        // One window that fails to load does not stop the others.
        try {
            QWidget *w = f.make();
            loaded().insert(f.name, w);
            g_created << f.name;
        } catch (...) {
        }
    }
    // The dialogs belong to the main window: they open centred on it and
    // have no task-bar entry of their own.
    if (QWidget *owner = main()) {
        for (const Form &f : windows().creation) {
            auto *d = qobject_cast<QDialog *>(find(f.name));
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

QWidget *main() {
    return find(QStringLiteral("MainWindow"));
}

QStringList lastCreated() {
    return g_created;
}
QStringList lastDestroyed() {
    return g_destroyed;
}

} // namespace qvx::Forms
