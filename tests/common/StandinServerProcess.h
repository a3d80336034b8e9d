// Runs the stand-in remote server (qvx-standin-server) for a test and
// collects its log.
#pragma once

#include "EventWait.h"

#include <QProcess>
#include <QStringList>

namespace qvx::test {

// The process's output signal drives readAll(), which fills the log and the port, so the waits
// here run the event loop through WaitFor instead of sleeping.
class StandinServerProcess {
public:
    static QString executable() {
        const QString dir = qEnvironmentVariable("QVX_TOOLS_DIR");
        // The path is not checked for existence: a missing program makes start() return 0.
        return dir.isEmpty() ? QString() : dir + QStringLiteral("/standin-server/qvx-standin-server");
    }
    static QString boxExecutable() {
        const QString dir = qEnvironmentVariable("QVX_TOOLS_DIR");
        return dir.isEmpty() ? QString() : dir + QStringLiteral("/standin-box/qvx-standin-box");
    }
    ~StandinServerProcess() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.write("quit\n");
            if (!m_process.waitForFinished(3000)) {
                m_process.kill();
                m_process.waitForFinished(3000);
            }
        }
    }
    // Starts the server; the port it listens on, 0 when it did not come up.
    quint16 start(const QStringList &options) {
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { readAll(); });
        m_process.start(executable(), options);
        if (!m_process.waitForStarted(5000))
            return 0;
        // The result needs no check: m_port stays 0 when the time passes or the server ends
        // without a PORT line.
        waitFor([this] { return m_port != 0; }, 5000);
        return m_port;
    }
    void send(const QByteArray &line) {
        m_process.write(line + '\n');
        // Pushes the line out before returning, since the caller may not run the event loop next.
        m_process.waitForBytesWritten(1000);
    }
    bool waitForLog(const QString &line, int ms) {
        return waitFor([&] { return m_log.contains(line); }, ms);
    }
    QStringList log() const { return m_log; }

private:
    template <typename F> bool waitFor(F done, int ms) {
        // This is the free function of EventWait.h, not this member. A server no longer running
        // ends the wait early; done() is then asked again, so that end alone does not count as
        // success.
        WaitFor([&] { return done() || m_process.state() != QProcess::Running; }, ms);
        return done();
    }
    void readAll() {
        m_partial += m_process.readAllStandardOutput();
        int nl;
        while ((nl = m_partial.indexOf('\n')) >= 0) {
            const QString l = QString::fromLocal8Bit(m_partial.left(nl)).trimmed();
            m_partial.remove(0, nl + 1);
            // Text that is no number becomes 0, which start() reports as a failure.
            if (l.startsWith(QLatin1String("PORT ")))
                m_port = quint16(l.mid(5).toUInt());
            m_log << l;
        }
    }
    QProcess m_process;
    QByteArray m_partial;
    QStringList m_log;
    quint16 m_port = 0;
};

} // namespace qvx::test
