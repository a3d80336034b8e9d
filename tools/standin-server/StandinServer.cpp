/*
 * Answers a line protocol over TCP on the local host, with faults that can be switched on while it
 * runs. A client logs in and selects a concentrator with # lines, selects a port on it with a *
 * line, and from then on its other lines go to the box on that port. One port can be backed by a
 * child process, reached over the pseudo-terminal it announces; the others give a canned reply.
 * Control lines such as late or hugelist arm faults in m_faults, which later replies use up in
 * deliver and handleLine.
 */
#include "StandinServer.h"

#include <QHostAddress>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <limits>
#include <memory>

#include <cerrno>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {
const QByteArray kCrLf = "\r\n";
} // namespace

StandinServer::StandinServer(const ServerProfile &profile, QObject *parent)
    : QObject(parent), m_profile(profile), m_server(new QTcpServer(this)) {
    connect(m_server, &QTcpServer::newConnection, this, &StandinServer::onNewConnection);
    if (!m_profile.boxExecutable.isEmpty())
        startBox();
}

StandinServer::~StandinServer() {
    if (m_boxFd >= 0)
        ::close(m_boxFd);
    if (m_box.state() != QProcess::NotRunning) {
        // The box goes on serving after its stdin ends, so it is told to quit. The two waits hold
        // the destructor up for at most about four seconds.
        m_box.write("quit\n");
        if (!m_box.waitForFinished(2000)) {
            m_box.kill();
            m_box.waitForFinished(2000);
        }
    }
    qDeleteAll(m_clients);
}

// Port 0 lets the system pick a free port, so the caller has to use the returned number. A return
// of 0 means that listening failed.
quint16 StandinServer::listen(quint16 port) {
    if (!m_server->listen(QHostAddress::LocalHost, port))
        return 0;
    return m_server->serverPort();
}

bool StandinServer::control(const QString &line) {
    if (line == QLatin1String("drop")) {
        // The server closes every connection.
        for (Client *c : std::as_const(m_clients))
            if (c->socket)
                c->socket->disconnectFromHost();
        return true;
    }
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString command = words.value(0);
    bool isNumber = false;
    const qint64 number = words.value(1).toLongLong(&isNumber);
    if (command == QLatin1String("late") && isNumber && number >= 0 && words.size() <= 3) {
        // The next reply (to the named command) comes this many ms late.
        m_faults.lateMs = int(number);
        m_faults.lateWord = words.value(2).toLatin1();
        return true;
    }
    if (command == QLatin1String("dropmid") && words.size() <= 2) {
        // The next reply (to the named command) stops in its middle and the
        // connection is closed.
        m_faults.dropArmed = true;
        m_faults.dropWord = words.value(1).toLatin1();
        return true;
    }
    if (command == QLatin1String("noeol") && isNumber && number > 0 && words.size() == 2) {
        // Text without any line end, unasked.
        stream(QByteArray(1024, 'X'), number, QStringLiteral("NOEOL done"));
        return true;
    }
    // 18 is the length of the pattern with its CR LF, so the total is whole lines: flood 2 sends
    // 36 bytes. A change to the text needs a change to the factor.
    if (command == QLatin1String("flood") && isNumber && number > 0 && words.size() == 2) {
        // Complete lines, unasked, as fast as the socket takes them.
        stream(QByteArrayLiteral("FLOOD 0123456789\r\n"), number * 18, QStringLiteral("FLOOD done"));
        return true;
    }
    if (command == QLatin1String("concentrators") && isNumber && number > 0 && number <= 100000 &&
        words.size() == 3) {
        // That many more concentrators, without boxes, serials counting up
        // from the first.
        bool ok = false;
        const qint64 first = words[2].toLongLong(&ok);
        if (!ok || first < std::numeric_limits<qint32>::min() ||
            first + number - 1 > std::numeric_limits<qint32>::max())
            return false;
        for (qint64 i = 0; i < number; ++i) {
            ConcentratorProfile c;
            c.serial = qint32(first + i);
            c.description = QStringLiteral("Concentrator %1").arg(c.serial);
            // Added at the end because clients hold their concentrator as an index into this list,
            // and index 0 is the one the child process can stand behind.
            m_profile.concentrators << c;
        }
        return true;
    }
    // The count announced and the number of lines sent are separate arguments and need not agree:
    // hugelist 5 10 1000 announces 5 entries and sends 1000 lines of 10 characters. With both at 0
    // nothing is armed.
    if (command == QLatin1String("hugelist") && isNumber && number >= 0 && number <= 32767 &&
        (words.size() == 4 || words.size() == 5)) {
        bool okLength = false, okLines = false;
        const int length = words[2].toInt(&okLength);
        const qint64 lines = words[3].toLongLong(&okLines);
        if (!okLength || !okLines || length < 0 || length > 1 << 20 || lines < 0)
            return false;
        m_faults.hugeCount = int(number);
        m_faults.hugeLength = length;
        m_faults.hugeLines = lines;
        m_faults.hugeWord = words.value(4).toLatin1();
        return true;
    }
    if (line.startsWith(QLatin1String("silent-port "))) {
        const QString letter = line.mid(12).trimmed();
        if (letter.size() != 1 || letter[0] < QLatin1Char('A') || letter[0] > QLatin1Char('H'))
            return false;
        m_profile.silentPorts.insert(letter[0].unicode() - 'A');
        return true;
    }
    return false;
}

void StandinServer::onNewConnection() {
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        auto *client = new Client;
        client->socket = socket;
        m_clients << client;
        emit logLine(QStringLiteral("CONNECT"));
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        // The one place where a client's record is freed while the server runs. m_boxClient has to
        // be cleared with it, or box output would be sent through a dangling pointer. The socket
        // is the sender of this signal, so its deletion waits for the event loop.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket, client] {
            emit logLine(QStringLiteral("DISCONNECT"));
            m_clients.removeOne(client);
            if (m_boxClient == client)
                m_boxClient = nullptr;
            delete client;
            socket->deleteLater();
        });
    }
}

void StandinServer::onReadyRead(QTcpSocket *socket) {
    Client *client = nullptr;
    for (Client *c : std::as_const(m_clients))
        if (c->socket == socket)
            client = c;
    if (!client)
        return;
    // A read may end inside a line or hold several. If VERSION, CR LF and STA arrive together,
    // VERSION is handled and STA stays in partial until the next read completes it.
    client->partial += socket->readAll();
    int end;
    while ((end = client->partial.indexOf(kCrLf)) >= 0) {
        const QByteArray line = client->partial.left(end);
        client->partial.remove(0, end + 2);
        handleLine(*client, line);
        // A fault may have closed the connection while handling the line,
        // and the client's record goes with it.
        if (!m_clients.contains(client))
            return;
    }
}

QString StandinServer::shown(const QByteArray &line) {
    // The password of a login is never written to the log.
    if (line.startsWith("#LOGIN ")) {
        const int last = line.lastIndexOf(',');
        if (last > 0)
            return QString::fromLatin1(line.left(last + 1)) + QStringLiteral(" ***");
    }
    return QString::fromLatin1(line);
}

void StandinServer::reply(Client &client, const QByteArray &text) {
    emit logLine(QStringLiteral("TX ") + QString::fromLatin1(text));
    deliver(client, text + kCrLf, m_word);
}

// An empty fault word matches any command. Drop is tested first, so with both faults armed for a
// reply the drop is used up and late waits for the next one that matches.
void StandinServer::deliver(Client &client, const QByteArray &bytes, const QByteArray &word) {
    if (!client.socket)
        return;
    if (m_faults.dropArmed && (m_faults.dropWord.isEmpty() || m_faults.dropWord == word)) {
        m_faults.dropArmed = false;
        // The CR LF counts in the size: "ERROR 1" makes 9 bytes, and the client gets the first 4,
        // "ERRO".
        const QByteArray half = bytes.left(bytes.size() / 2);
        emit logLine(QStringLiteral("DROP after ") + QString::fromLatin1(half));
        client.socket->write(half);
        client.socket->flush();
        // This may run the disconnected handler at once and free the client, so the record is not
        // touched afterwards and onReadyRead looks it up again.
        client.socket->disconnectFromHost();
        return;
    }
    if (m_faults.lateMs > 0 && (m_faults.lateWord.isEmpty() || m_faults.lateWord == word)) {
        const int ms = m_faults.lateMs;
        m_faults.lateMs = 0;
        emit logLine(QStringLiteral("LATE %1 ms").arg(ms));
        // The client may leave during the wait. The guarded pointer then turns null, where a
        // pointer to the Client record would dangle.
        const QPointer<QTcpSocket> socket = client.socket;
        QTimer::singleShot(ms, this, [socket, bytes] {
            if (socket)
                socket->write(bytes);
        });
        return;
    }
    client.socket->write(bytes);
}

// Sends total bytes of the repeated pattern to every connected client, past deliver and its
// faults. It returns at once; a zero-interval timer sends one chunk per turn of the event loop, so
// that other events are still served in between. The client list is read anew on each turn, so a
// client that connects midway gets the rest.
void StandinServer::stream(const QByteArray &pattern, qint64 total, const QString &done) {
    auto *timer = new QTimer(this);
    auto left = std::make_shared<qint64>(total);
    connect(timer, &QTimer::timeout, this, [this, timer, pattern, left, done] {
        QByteArray chunk;
        // Whole patterns are added, so a chunk may pass 64 KiB a little and the next one starts on
        // a pattern boundary. The cut below bites on the last chunk alone: 3000 bytes of a
        // 1024-byte pattern grow to 3072 and are cut to 3000.
        while (chunk.size() < 64 * 1024 && chunk.size() < *left)
            chunk += pattern;
        chunk.truncate(qsizetype(qMin<qint64>(chunk.size(), *left)));
        *left -= chunk.size();
        for (Client *c : std::as_const(m_clients))
            if (c->socket)
                c->socket->write(chunk);
        if (*left <= 0) {
            timer->stop();
            timer->deleteLater();
            emit logLine(done);
        }
    });
    timer->start(0);
}

void StandinServer::handleLine(Client &client, const QByteArray &line) {
    emit logLine(QStringLiteral("RX ") + shown(line));
    const QByteArray word = line.trimmed().split(' ').value(0);
    m_word = word;
    if (line.startsWith('#')) {
        if (word == "#LOGIN") {
            // "#LOGIN VOZEVORIZEVE, user, password"
            const QList<QByteArray> parts = line.mid(7).split(',');
            // An empty configured user refuses every login. The result replaces the earlier state,
            // so a failed login also ends one that had worked.
            const bool ok = parts.size() == 3 && parts[0].trimmed() == "VOZEVORIZEVE" &&
                            !m_profile.user.isEmpty() &&
                            QString::fromLatin1(parts[1].trimmed()) == m_profile.user &&
                            QString::fromLatin1(parts[2].trimmed()) == m_profile.password;
            client.loggedIn = ok;
            reply(client, ok ? "OK" : "ERROR 1");
            return;
        }
        if (!client.loggedIn) {
            reply(client, "ERROR 2");
            return;
        }
        if (word == "#GETVERSION") {
            reply(client,
                  QStringLiteral("OK %1,%2,%3,%4")
                      .arg(m_profile.identity, m_profile.serial, m_profile.version, m_profile.description)
                      .toLatin1());
        } else if (word == "#LISTDEVICE") {
            QByteArray r = "OK " + QByteArray::number(m_profile.concentrators.size());
            for (const ConcentratorProfile &c : std::as_const(m_profile.concentrators))
                r += ", " + QByteArray::number(c.serial);
            reply(client, r);
        } else if (word == "#SELECTDEVICE") {
            const qint32 serial = line.mid(13).trimmed().toInt();
            // Both choices are cleared before the search: a port belongs to the concentrator it
            // was chosen on, and after a failed selection nothing stays selected.
            client.concentrator = -1;
            client.port = -1;
            for (int i = 0; i < m_profile.concentrators.size(); ++i)
                if (m_profile.concentrators[i].serial == serial && !m_profile.unselectable.contains(serial))
                    client.concentrator = i;
            reply(client, client.concentrator >= 0 ? "OK" : "ERROR 3");
        } else {
            reply(client, "ERROR 9");
        }
        return;
    }
    if (line.startsWith('*')) {
        if (!client.loggedIn || client.concentrator < 0) {
            reply(client, "ERROR 4");
            return;
        }
        const ConcentratorProfile &c = m_profile.concentrators[client.concentrator];
        if (word == "*GETVERSION") {
            if (!c.silent)
                reply(client, QStringLiteral("OK %1,%2,%3,%4")
                                  .arg(m_profile.identity)
                                  .arg(c.serial)
                                  .arg(c.version, c.description)
                                  .toLatin1());
        } else if (word == "*LISTUSBDEVICE") {
            QList<int> ports(c.ports.begin(), c.ports.end());
            std::sort(ports.begin(), ports.end());
            QByteArray r = "OK " + QByteArray::number(ports.size());
            for (int port : ports)
                r += ',' + QByteArray::number(port);
            reply(client, r);
        } else if (word == "*SELECTUSBDEVICE") {
            bool ok = false;
            const int port = line.mid(17).trimmed().toInt(&ok);
            if (ok && c.ports.contains(port) && !m_profile.refuseSelect) {
                client.port = port;
                reply(client, "OK");
            } else {
                client.port = -1;
                reply(client, "ERROR 5");
            }
        } else if (word == "*CYCLEPOWER" || word == "*CYCLEUSBCONNECTION" || word == "*REBOOT") {
            reply(client, "OK");
        } else {
            reply(client, "ERROR 9");
        }
        return;
    }
    // A device line: to the box on the selected port.
    if (!client.loggedIn || client.concentrator < 0 || client.port < 0) {
        reply(client, "ERROR 6");
        return;
    }
    if (m_profile.silentPorts.contains(client.port))
        return;
    if (m_faults.hugeLines > 0 || m_faults.hugeCount > 0) {
        if (m_faults.hugeWord.isEmpty() || m_faults.hugeWord == word) {
            const QByteArray head = "OK " + QByteArray::number(m_faults.hugeCount);
            emit logLine(QStringLiteral("TX ") + QString::fromLatin1(head) + QStringLiteral(" (huge list)"));
            client.socket->write(head + kCrLf);
            stream(QByteArray(m_faults.hugeLength, 'L') + kCrLf,
                   m_faults.hugeLines * (m_faults.hugeLength + 2), QStringLiteral("HUGELIST done"));
            m_faults.hugeCount = 0;
            m_faults.hugeLines = 0;
            return;
        }
    }
    toBox(client, line);
}

void StandinServer::toBox(Client &client, const QByteArray &line) {
    // A negative boxPort means the lowest port of concentrator 0; for ports 2 and 5 that is 2. The
    // list cannot be empty at that point, since the client's port was picked from it.
    const bool standin =
        !m_profile.boxExecutable.isEmpty() && client.concentrator == 0 &&
        (m_profile.boxPort < 0 ? *std::min_element(m_profile.concentrators[0].ports.begin(),
                                                   m_profile.concentrators[0].ports.end()) == client.port
                               : m_profile.boxPort == client.port);
    if (standin) {
        // Box output names no addressee, so it goes to the client that wrote last.
        m_boxClient = &client;
        m_boxWord = line.split(' ').value(0);
        const QByteArray bytes = line + kCrLf;
        if (m_boxFd < 0) {
            m_boxPending += bytes;
            return;
        }
        if (::write(m_boxFd, bytes.constData(), size_t(bytes.size())) < 0)
            emit logLine(QStringLiteral("BOX write failed"));
        return;
    }
    // The canned box: VERSION only, with a serial that names concentrator
    // and port.
    if (line.trimmed() == "VERSION") {
        // Serial 20001 and port 3 give 1 and 13, joined to "113". Adding 10 keeps a one-digit port
        // at two digits, so the parts can be told apart.
        const ConcentratorProfile &c = m_profile.concentrators[client.concentrator];
        reply(client, QStringLiteral("OK %1,5.10,7.20,%2%3,SAT,NONE,DVB-T,FREE,REMULTIPLEXER")
                          .arg(m_profile.identity)
                          .arg(c.serial % 1000)
                          .arg(client.port + 10)
                          .toLatin1());
    } else {
        reply(client, "ERROR 1");
    }
}

void StandinServer::startBox() {
    // Connected before the start so that the announcement is not missed. Output is gathered into
    // lines, and those other than PTY are dropped; a later PTY line, as after a reopen, moves the
    // server to the new device.
    connect(&m_box, &QProcess::readyReadStandardOutput, this, [this] {
        m_boxOutput += m_box.readAllStandardOutput();
        int nl;
        while ((nl = m_boxOutput.indexOf('\n')) >= 0) {
            const QByteArray l = m_boxOutput.left(nl).trimmed();
            m_boxOutput.remove(0, nl + 1);
            if (l.startsWith("PTY "))
                openBoxDevice(QString::fromLocal8Bit(l.mid(4)));
        }
    });
    QStringList args = m_profile.boxArguments;
    if (!args.contains(QStringLiteral("--serial")))
        args << QStringLiteral("--serial") << QStringLiteral("20001");
    m_box.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_box.start(m_profile.boxExecutable, args);
}

void StandinServer::openBoxDevice(const QString &path) {
    if (m_boxFd >= 0)
        ::close(m_boxFd);
    delete m_boxNotifier;
    m_boxNotifier = nullptr;
    // Non-blocking because onBoxReadable reads until nothing is left and would otherwise hang
    // there. O_NOCTTY keeps the device from becoming the server's controlling terminal.
    m_boxFd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_boxFd < 0) {
        emit logLine(QStringLiteral("BOX cannot open ") + path);
        return;
    }
    // Raw mode turns off echo and CR/LF translation, which would send replies back to the box and
    // break the line ends.
    termios t{};
    if (::tcgetattr(m_boxFd, &t) == 0) {
        ::cfmakeraw(&t);
        ::tcsetattr(m_boxFd, TCSANOW, &t);
    }
    m_boxNotifier = new QSocketNotifier(m_boxFd, QSocketNotifier::Read, this);
    connect(m_boxNotifier, &QSocketNotifier::activated, this, &StandinServer::onBoxReadable);
    emit logLine(QStringLiteral("BOX ") + path);
    if (!m_boxPending.isEmpty()) {
        if (::write(m_boxFd, m_boxPending.constData(), size_t(m_boxPending.size())) < 0)
            emit logLine(QStringLiteral("BOX write failed"));
        m_boxPending.clear();
    }
}

// Reads until the device has no more. With no client to take it, the output is still read, which
// keeps the notifier from firing again for the same bytes. m_boxClient is tested on each pass
// because deliver may close that connection.
void StandinServer::onBoxReadable() {
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(m_boxFd, buf, sizeof buf);
        if (n <= 0)
            break;
        // Passed on as it comes: lists arrive over several reads.
        if (m_boxClient && m_boxClient->socket)
            deliver(*m_boxClient, QByteArray(buf, n), m_boxWord);
    }
}
