// Runs the stand-in box for a test and follows its log.
#include "StandinProcess.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

namespace qvx::test {

namespace {
// Used twice by start(), for the launch and then for the device line, so a start may take up to
// ten seconds to fail.
constexpr int kStartMs = 5000;
constexpr int kControlMs = 3000;
} // namespace

QString StandinProcess::executable() {
    const QString dir = qEnvironmentVariable("QVX_TOOLS_DIR");
    const QString exe = dir + QStringLiteral("/standin-box/qvx-standin-box");
    return !dir.isEmpty() && QFileInfo(exe).isExecutable() ? exe : QString();
}

StandinProcess::StandinProcess() {
    // The log is collected as it arrives, so that waits on the test's side
    // (WaitFor and the QVX_TRY_* checks) see it grow.
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process, [this] { readAll(); });
}

StandinProcess::~StandinProcess() {
    // Asks the box to quit and kills it after two seconds; the last wait lets a killed process end
    // before QProcess is destroyed.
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
    if (!m_process.waitForStarted(kStartMs))
        return false;
    // readAll() fills m_device from the box's PTY line; a box that ends before printing it makes
    // this false without waiting out the time.
    return waitUntil([this] { return !m_device.isEmpty(); }, kStartMs);
}

bool StandinProcess::control(const QByteArray &line, const QString &shown) {
    // Taken before the write, so only a CTL line logged after this point counts as the answer. For
    // "split 3" the line "CTL split 3" gives true and another CTL text gives false.
    const qsizetype from = m_log.size();
    m_process.write(line + '\n');
    // The box answers every control line with one CTL line, in order.
    const auto ackAt = [this, from] {
        for (qsizetype i = from; i < m_log.size(); ++i)
            if (m_log[i].startsWith(QLatin1String("CTL ")))
                return i;
        return qsizetype(-1);
    };
    if (!waitUntil([&] { return ackAt() >= 0; }, kControlMs))
        return false;
    return m_log[ackAt()] == QLatin1String("CTL ") + (shown.isEmpty() ? QString::fromLatin1(line) : shown);
}

void StandinProcess::post(const QByteArray &line) {
    m_process.write(line + '\n');
}

bool StandinProcess::waitUntil(const std::function<bool()> &done, int timeoutMs) {
    // Output that already arrived raises no new signal, so it is read and tested before a loop
    // starts.
    readAll();
    if (done())
        return true;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Slots run in connection order: the constructor's readAll() has already logged the new lines
    // when this one tests `done`.
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &loop, [&] {
        if (done())
            loop.quit();
    });
    QObject::connect(&m_process, &QProcess::finished, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    loop.exec();
    readAll();
    return done();
}

void StandinProcess::readAll() {
    // Output comes in arbitrary pieces: "RX VER" stays in m_partial until "SION" and a newline
    // complete it, and then the single line "RX VERSION" is logged.
    m_partial += m_process.readAllStandardOutput();
    qsizetype nl;
    while ((nl = m_partial.indexOf('\n')) >= 0) {
        const QString line = QString::fromLatin1(m_partial.left(nl)).trimmed();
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

void StandinProcess::clearLog() {
    // Reads first, so that output already waiting is dropped too and does not show up in the next
    // log().
    readAll();
    m_log.clear();
}

QStringList StandinProcess::received() {
    QStringList out;
    for (const QString &l : log())
        if (l.startsWith(QLatin1String("RX ")))
            out << l.mid(3);
    return out;
}

int StandinProcess::receivedCount(const QString &command) {
    return int(received().count(command));
}

} // namespace qvx::test
