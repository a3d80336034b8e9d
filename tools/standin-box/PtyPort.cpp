// The master side of the stand-in's pseudo-terminal, read and written without blocking.
#include "PtyPort.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace standin {

PtyPort::PtyPort(QObject *parent) : QObject(parent) {}

PtyPort::~PtyPort() {
    close();
}

bool PtyPort::open(QString *error) {
    closeCurrent();
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0) {
        *error = QString("posix_openpt: %1").arg(std::strerror(errno));
        return false;
    }
    const char *name = nullptr;
    if (grantpt(master) != 0 || unlockpt(master) != 0 || (name = ptsname(master)) == nullptr) {
        *error = QString("pseudo-terminal set-up: %1").arg(std::strerror(errno));
        ::close(master);
        return false;
    }
    m_slavePath = QString::fromLocal8Bit(name);
    // Our own handle on the slave keeps the line alive while no client has it open, and raw mode
    // on it stops the line discipline from echoing commands back or turning CR into LF before a
    // client sets its own mode.
    m_slaveKeeper = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_slaveKeeper >= 0) {
        termios tio{};
        if (tcgetattr(m_slaveKeeper, &tio) == 0) {
            cfmakeraw(&tio);
            cfsetispeed(&tio, B57600);
            cfsetospeed(&tio, B57600);
            tcsetattr(m_slaveKeeper, TCSANOW, &tio);
        }
    }
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    m_master = master;
    m_readNotifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &PtyPort::readMaster);
    m_writeNotifier = new QSocketNotifier(m_master, QSocketNotifier::Write, this);
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &PtyPort::flush);
    return true;
}

void PtyPort::close() {
    closeCurrent();
    for (int fd : std::as_const(m_abandoned))
        ::close(fd);
    m_abandoned.clear();
}

void PtyPort::abandon() {
    m_abandoned << release();
}

void PtyPort::closeCurrent() {
    for (int fd : release())
        ::close(fd);
}

QList<int> PtyPort::release() {
    delete m_readNotifier;
    m_readNotifier = nullptr;
    delete m_writeNotifier;
    m_writeNotifier = nullptr;
    QList<int> handles;
    for (int fd : {m_slaveKeeper, m_master})
        if (fd >= 0)
            handles << fd;
    m_slaveKeeper = -1;
    m_master = -1;
    m_pending.clear();
    return handles;
}

void PtyPort::write(const QByteArray &bytes) {
    if (m_master < 0)
        return;
    m_pending += bytes;
    flush();
}

void PtyPort::flush() {
    while (m_master >= 0 && !m_pending.isEmpty()) {
        const ssize_t n = ::write(m_master, m_pending.constData(), size_t(m_pending.size()));
        if (n > 0) {
            m_pending.remove(0, qsizetype(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break; // full (EAGAIN) or failing: wait until the line can take more
    }
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(!m_pending.isEmpty());
}

void PtyPort::readMaster() {
    char buffer[4096];
    QByteArray bytes;
    for (;;) {
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, qsizetype(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    if (!bytes.isEmpty())
        emit received(bytes);
}

} // namespace standin
