// Every window of the program: created hidden once at start-up in a fixed
// order, destroyed once at exit in another.
#pragma once

#include <QStringList>
#include <QWidget>

namespace qvx::Forms {

// Creates the windows in start-up order (the main window last).
void createAll();
// Destroys the windows that exist, in exit order (the main window last).
void destroyAll();

QWidget *find(const QString &name);
template <typename T> T *get(const char *name) { return dynamic_cast<T *>(find(QLatin1String(name))); }
QWidget *main();

// The start-up and exit orders.
const QStringList &creationOrder();
const QStringList &destructionOrder();
// Names in the order the last createAll/destroyAll ran (tests).
QStringList lastCreated();
QStringList lastDestroyed();

} // namespace qvx::Forms
