// The registry of the program's windows: created hidden once at start-up in a
// fixed order, destroyed once at exit in another, found by name. The program's
// top hands it the set of windows (main/ProgramWindows.h).
#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace qvx::Forms {

// One window: its name and how it is made.
struct Form {
    QString name;
    std::function<QWidget *()> make;
};

// The windows in start-up order and their names in exit order ("SplashWindow"
// among them: the splash is not made here but goes in its place).
void setWindows(QList<Form> creation, QStringList destruction);

// Creates the windows in start-up order (the main window last).
void createAll();
// Destroys the windows that exist, in exit order (the main window last).
void destroyAll();

QWidget *find(const QString &name);
template <typename T> T *get(const char *name) {
    return dynamic_cast<T *>(find(QLatin1String(name)));
}
QWidget *main();

// The start-up and exit orders.
const QStringList &creationOrder();
const QStringList &destructionOrder();
// Names in the order the last createAll/destroyAll ran (tests).
QStringList lastCreated();
QStringList lastDestroyed();

} // namespace qvx::Forms
