#include "StandinProcess.h"

#include <QElapsedTimer>
#include <QFileInfo>

namespace qvx::test {

QString StandinProcess::executable() {
    const QString dir = qEnvironmentVariable("QVX_TOOLS_DIR");
    const QString exe = dir + QStringLiteral("/standin-box/qvx-standin-box");
    return !dir.isEmpty() && QFileInfo(exe).isExecutable() ? exe : QString();
}

StandinProcess::~StandinProcess() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.write("quit\n");
        if (!m_process.waitForFinished(2000))
            m_process.kill();
        m_process.waitForFinished(2000);
    }
}

bool StandinProcess::start(const QString &comportsIni, int com, const QStringList &options) {
    const QString exe = executable();
    if (exe.isEmpty())
        return false;
    m_process.start(exe, QStringList{"--comports", comportsIni, "--com", QString::number(com)} + options);
    if (!m_process.waitForStarted(5000))
        return false;
    QElapsedTimer clock;
    clock.start();
    while (m_device.isEmpty() && clock.elapsed() < 5000) {
        m_process.waitForReadyRead(100);
        readAll();
    }
    return !m_device.isEmpty();
}

void StandinProcess::control(const QByteArray &line) {
    m_process.write(line + '\n');
    m_process.waitForBytesWritten(1000);
}

void StandinProcess::readAll() {
    m_partial += m_process.readAllStandardOutput();
    int nl;
    while ((nl = m_partial.indexOf('\n')) >= 0) {
        const QString line = QString::fromLatin1(m_partial.left(nl));
        m_partial.remove(0, nl + 1);
        if (line.startsWith(QLatin1String("PTY ")))
            m_device = line.mid(4);
        m_log << line;
    }
}

QStringList StandinProcess::log() {
    readAll();
    return m_log;
}

QStringList StandinProcess::received() {
    QStringList out;
    for (const QString &l : log())
        if (l.startsWith(QLatin1String("RX ")))
            out << l.mid(3);
    return out;
}

} // namespace qvx::test
