// The lists bench: long service lists in the real main window (MainWindow, its four tree views shown on the
// offscreen platform unless another is chosen). In the window alone it times the list parsers with the views
// following them, until both views are laid out and painted; against the stand-in box over a pseudo-terminal
// it times the engine from a list reply's last byte to its next command line.
#pragma once

#include "TimedSerialControl.h"

#include <QObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

namespace qvx {
class MainWindow;
}

namespace qvx::bench {

struct ListsOptions {
    QString boxPath;
    int services = 500; // services per list
    int runs = 40;      // runs of each in-window measurement
    int rounds = 60;    // list commands on the line
    int timerMs = 5;
};

class ListsBench : public QObject {
public:
    explicit ListsBench(const ListsOptions &options);
    ~ListsBench() override;

    // The main window with an input and an output list of `services` services, no link.
    bool MeasureInWindow();
    // The stand-in box with as many services and routes; list commands back to back.
    bool MeasureOnTheLine(QString *error);

private:
    // Runs the event loop until `done` holds, or `timeoutMs` passes. False on time-out.
    bool runUntil(const std::function<bool()> &done, int timeoutMs);
    bool startBox(QString *device, QString *error);
    void stopBox();
    // Runs the event loop's work after a list: the views lay out and scroll, the window paints.
    void show();
    // Counts the paint events of the two views.
    bool eventFilter(QObject *watched, QEvent *event) override;

    ListsOptions m_options;
    QTemporaryDir m_dir;
    std::unique_ptr<MainWindow> m_main;
    std::unique_ptr<QProcess> m_box;
    int m_paints[2] = {0, 0};
};

} // namespace qvx::bench
