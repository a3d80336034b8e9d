// Runs the stand-in box (qvx-standin-box) for a test: starts it on a
// pseudo-terminal mapped to a COM number in a comports.ini, collects its
// RX/TX log and sends it control lines.
#pragma once

#include <QProcess>
#include <QStringList>

#include <functional>

namespace qvx::test {

class StandinProcess {
public:
    // The stand-in's path from QVX_TOOLS_DIR; empty when it is not built.
    static QString executable();

    StandinProcess();
    ~StandinProcess();
    StandinProcess(const StandinProcess &) = delete;
    StandinProcess &operator=(const StandinProcess &) = delete;

    // Starts the box, writing COM<com> into `comportsIni`; waits for its
    // device. False when it did not come up.
    bool start(const QString &comportsIni, int com, const QStringList &options = {});
    // Sends a control line ("split 3", "hangup", "reopen", "set KEY VALUE")
    // and waits for the box to acknowledge it as "CTL <shown>" (`shown` is
    // the line itself unless given: the box masks secrets). False when the
    // box refused the line or did not answer.
    bool control(const QByteArray &line, const QString &shown = {});
    // Sends a control line without waiting for its acknowledgement (for
    // callers that run inside the event loop, such as a timer's slot).
    void post(const QByteArray &line);
    // Log lines received so far ("RX VERSION", "TX OK ...").
    QStringList log();
    // Forgets the log lines received so far.
    void clearLog();
    // The command lines the box received, in order.
    QStringList received();
    // How many times the box received exactly `command`.
    int receivedCount(const QString &command);
    // The box's device; it changes when the box reopens its line.
    QString devicePath() const { return m_device; }

private:
    void readAll();
    // Runs the event loop until `done` holds, the box ends, or `timeoutMs` passes.
    bool waitUntil(const std::function<bool()> &done, int timeoutMs);
    QProcess m_process;
    QStringList m_log;
    QByteArray m_partial;
    QString m_device;
};

} // namespace qvx::test
