// Runs the stand-in box (qvx-standin-box) for a test: starts it on a
// pseudo-terminal mapped to a COM number in a comports.ini, collects its
// RX/TX log and sends it control lines.
#pragma once

#include <QProcess>
#include <QStringList>

namespace qvx::test {

class StandinProcess {
public:
    // The stand-in's path from QVX_TOOLS_DIR; empty when it is not built.
    static QString executable();

    ~StandinProcess();
    // Starts the box, writing COM<com> into `comportsIni`; waits for its
    // device. False when it did not come up.
    bool start(const QString &comportsIni, int com, const QStringList &options = {});
    void control(const QByteArray &line);
    // Log lines received so far ("RX VERSION", "TX OK ...").
    QStringList log();
    // The command lines the box received, in order.
    QStringList received();
    QString devicePath() const { return m_device; }

private:
    void readAll();
    QProcess m_process;
    QStringList m_log;
    QByteArray m_partial;
    QString m_device;
};

} // namespace qvx::test
