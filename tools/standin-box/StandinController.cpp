// Runs the stand-in: line assembly, replies with faults applied, control lines and the wire log.
#include "StandinController.h"

#include "BoxConstants.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace standin {

StandinController::StandinController(StandinBox *box, QObject *parent)
    : QObject(parent), m_box(box), m_chunkTimer(new QTimer(this)) {
    m_chunkTimer->setInterval(SplitGapMs);
    connect(m_chunkTimer, &QTimer::timeout, this, &StandinController::sendNextChunk);
    connect(&m_port, &PtyPort::received, this, &StandinController::onReceived);
    m_stdin = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(m_stdin, &QSocketNotifier::activated, this, &StandinController::readStdin);
}

bool StandinController::start() {
    QString why;
    if (!m_port.open(&why)) {
        std::fprintf(stderr, "qvx-standin-box: %s\n", qPrintable(why));
        return false;
    }
    // The comports file is written before the device is announced, so that a
    // client reading the announcement finds the file ready. With a link it
    // names the link, which stays the same over a hangup and a reopen as a
    // /dev/serial/by-id/ path does when an adapter is plugged in again.
    const QString device = m_linkPath.isEmpty() ? m_port.slavePath() : m_linkPath;
    if (!m_comPortsFile.isEmpty() && !writeComPort(m_comPortsFile, m_com, device, &why)) {
        std::fprintf(stderr, "qvx-standin-box: %s\n", qPrintable(why));
        return false;
    }
    announce();
    return true;
}

void StandinController::announce() {
    // The link, like the comports file, is in place before the device is
    // announced.
    if (!m_linkPath.isEmpty()) {
        removeLink();
        if (!QFile::link(m_port.slavePath(), m_linkPath))
            std::fprintf(stderr, "qvx-standin-box: cannot create the link %s\n", qPrintable(m_linkPath));
    }
    log("PTY " + m_port.slavePath().toLocal8Bit());
}

void StandinController::removeLink() {
    // Only a symbolic link is ours to remove; a real file of that name is left alone.
    if (!m_linkPath.isEmpty() && QFileInfo(m_linkPath).isSymLink())
        QFile::remove(m_linkPath);
}

void StandinController::log(const QByteArray &line) {
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QByteArray StandinController::shown(const QByteArray &bytes) {
    QByteArray out;
    for (const char c : bytes) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (quint8(c) < 0x20 || quint8(c) >= 0x7f)
            out += "\\x" + QByteArray::number(quint8(c), 16).rightJustified(2, '0');
        else
            out += c;
    }
    return out;
}

void StandinController::onReceived(const QByteArray &bytes) {
    m_lineBuffer += bytes;
    if (!m_lenient) {
        // Only CR LF ends a line; a lone CR or LF stays inside it (and makes
        // it a line the box does not understand).
        qsizetype end;
        while ((end = m_lineBuffer.indexOf("\r\n")) >= 0) {
            const QByteArray line = m_lineBuffer.left(end);
            m_lineBuffer.remove(0, end + 2);
            onCommand(QString::fromLatin1(line));
        }
        // A line that never ends is not kept without bound.
        if (m_lineBuffer.size() > MaxLineLength) {
            log("RX " + shown(m_lineBuffer.left(64)) + "... (" + QByteArray::number(m_lineBuffer.size()) +
                " bytes without CR LF, dropped)");
            m_lineBuffer.clear();
        }
        return;
    }
    for (;;) {
        qsizetype end = -1;
        for (qsizetype k = 0; k < m_lineBuffer.size(); ++k) {
            if (m_lineBuffer[k] == '\r' || m_lineBuffer[k] == '\n') {
                end = k;
                break;
            }
        }
        if (end < 0)
            return;
        const QByteArray line = m_lineBuffer.left(end);
        m_lineBuffer.remove(0, end + 1);
        if (!line.isEmpty())
            onCommand(QString::fromLatin1(line));
    }
}

void StandinController::onCommand(const QString &line) {
    log("RX " + shown(StandinBox::loggable(line).toLatin1()));
    if (m_faults.silent)
        return;
    QByteArray reply;
    const QString word = line.section(' ', 0, 0);
    const auto refusal = m_faults.refused.constFind(word);
    const auto fixed = m_faults.answers.constFind(word);
    if (m_faults.errorAlways || m_faults.errorOnce) {
        reply = "ERROR " + QByteArray::number(m_faults.errorCode) + "\r\n";
        m_faults.errorOnce = false;
    } else if (refusal != m_faults.refused.constEnd()) {
        reply = "ERROR " + QByteArray::number(refusal.value()) + "\r\n";
    } else if (fixed != m_faults.answers.constEnd()) {
        if (fixed.value().isNull())
            return; // this command is never answered
        reply = fixed.value() + "\r\n";
    } else {
        reply = m_box->answer(line);
    }
    if (m_faults.garble != 0) {
        QByteArray text = reply.left(qMax<qsizetype>(1, (reply.size() - 2) / 2));
        reply = m_faults.garble == 1 ? text + "~#%\r\n" : text;
        m_faults.garble = 0;
    }
    if (m_faults.delayMs > 0)
        QTimer::singleShot(m_faults.delayMs, this, [this, reply] { transmit(reply); });
    else
        transmit(reply);
}

void StandinController::transmit(QByteArray reply) {
    if (!m_port.isOpen())
        return; // the line is gone: nothing crosses it
    log("TX " + shown(reply));
    if (m_faults.splitBytes <= 0) {
        if (m_chunks.isEmpty())
            m_port.write(reply);
        else
            m_chunks.append(reply);
        return;
    }
    for (qsizetype at = 0; at < reply.size(); at += m_faults.splitBytes)
        m_chunks.append(reply.mid(at, m_faults.splitBytes));
    if (!m_chunkTimer->isActive()) {
        sendNextChunk();
        if (!m_chunks.isEmpty())
            m_chunkTimer->start();
    }
}

void StandinController::sendNextChunk() {
    if (!m_chunks.isEmpty())
        m_port.write(m_chunks.takeFirst());
    if (m_chunks.isEmpty())
        m_chunkTimer->stop();
}

void StandinController::hangup() {
    m_chunkTimer->stop();
    m_chunks.clear();
    m_lineBuffer.clear();
    // While the line is down its COM number names no device, as an adapter
    // pulled out leaves no node behind. The pseudo-terminal's own node is
    // given to the next process that asks for one: left in the comports
    // file, a client's reopen would meet that process's line instead.
    if (!m_comPortsFile.isEmpty()) {
        const QString gone =
            QFileInfo(m_comPortsFile).absolutePath() + QStringLiteral("/standin-com%1-down").arg(m_com);
        QString why;
        if (!writeComPort(m_comPortsFile, m_com, gone, &why))
            std::fprintf(stderr, "qvx-standin-box: %s\n", qPrintable(why));
    }
    m_port.close();
    removeLink();
}

void StandinController::readStdin() {
    char buffer[1024];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) {
        // End of input: the stand-in goes on serving the line until it is ended otherwise.
        m_stdin->setEnabled(false);
        return;
    }
    m_stdinBuffer.append(buffer, qsizetype(n));
    qsizetype end;
    while ((end = m_stdinBuffer.indexOf('\n')) >= 0) {
        const QString line = QString::fromLocal8Bit(m_stdinBuffer.left(end)).trimmed();
        m_stdinBuffer.remove(0, end + 1);
        if (line.isEmpty())
            continue;
        QString why;
        if (control(line, &why))
            log("CTL " + StandinBox::loggable(line).toLocal8Bit());
        else
            log("CTL ERROR " + why.toLocal8Bit());
    }
}

bool StandinController::control(const QString &line, QString *why) {
    const QStringList words = line.split(' ', Qt::SkipEmptyParts);
    const QString command = words.value(0).toLower();
    bool isNumber = false;
    const int number = words.value(1).toInt(&isNumber);

    if (command == "silent" && words.size() == 2 && (words[1] == "on" || words[1] == "off")) {
        m_faults.silent = words[1] == "on";
    } else if (command == "error" && words.size() == 2 && words[1] == "off") {
        m_faults.errorOnce = m_faults.errorAlways = false;
    } else if (command == "error" && isNumber &&
               (words.size() == 2 || (words.size() == 3 && words[2] == "always"))) {
        m_faults.errorCode = number;
        m_faults.errorAlways = words.size() == 3;
        m_faults.errorOnce = !m_faults.errorAlways;
    } else if (command == "refuse" && words.size() == 3 && words[2] == "off") {
        m_faults.refused.remove(words[1]);
    } else if (command == "refuse" && words.size() == 3 && words[2].toUInt(&isNumber) <= 999 && isNumber) {
        m_faults.refused.insert(words[1], words[2].toInt());
    } else if (command == "answer" && words.size() == 3 && (words[2] == "off" || words[2] == "never")) {
        if (words[2] == "off")
            m_faults.answers.remove(words[1]);
        else
            m_faults.answers.insert(words[1], QByteArray());
    } else if (command == "answer" && words.size() >= 3) {
        // The reply is the rest of the line as written, inner blanks
        // included; "\\n" in it ends a line (CR LF), for replies of several.
        static const QRegularExpression answerLine("^\\s*\\S+\\s+\\S+\\s(.*)$");
        QByteArray text = answerLine.match(line).captured(1).toLatin1();
        text.replace("\\n", "\r\n");
        m_faults.answers.insert(words[1], text);
    } else if (command == "split" && words.size() == 2 && isNumber && number >= 0) {
        m_faults.splitBytes = number;
    } else if (command == "delay" && words.size() == 2 && isNumber && number >= 0) {
        m_faults.delayMs = number;
    } else if (command == "garble" && words.size() == 1) {
        m_faults.garble = 1;
    } else if (command == "garble" && words.size() == 2 && words[1] == "cut") {
        m_faults.garble = 2;
    } else if (command == "hangup" && words.size() == 1) {
        hangup();
    } else if (command == "swap" && words.size() == 1) {
        // Another device comes up under the COM number (and the link) while
        // the old line stays open, unanswered: its user is told nothing.
        m_chunkTimer->stop();
        m_chunks.clear();
        m_lineBuffer.clear();
        m_port.abandon();
        if (!start()) {
            *why = "no new line could be opened";
            return false;
        }
    } else if (command == "reopen" && words.size() == 1) {
        if (!m_port.isOpen() && !start()) {
            *why = "the line could not be opened again";
            return false;
        }
    } else if (command == "set" && words.size() >= 2) {
        // The value is the rest of the line, inner blanks included; it may be empty.
        static const QRegularExpression setLine("^\\s*\\S+\\s+(\\S+)\\s*(.*)$");
        const QRegularExpressionMatch m = setLine.match(line);
        return m_box->setValue(m.captured(1), m.captured(2).trimmed(), why);
    } else if (command == "quit" && words.size() == 1) {
        hangup();
        QCoreApplication::quit();
    } else {
        *why = "not understood: " + line;
        return false;
    }
    return true;
}

bool writeComPort(const QString &file, int com, const QString &path, QString *why) {
    QStringList lines;
    QFile in(file);
    if (in.exists()) {
        if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
            *why = "cannot read " + file;
            return false;
        }
        lines = QString::fromUtf8(in.readAll()).split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
    }
    const QString key = QString("COM%1").arg(com);
    const QString entry = key + "=" + path;
    qsizetype section = -1, lastInSection = -1, found = -1;
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const QString t = lines[k].trimmed();
        if (t.startsWith('[')) {
            if (section >= 0)
                break; // the first [ports] section is the one that counts
            if (t.compare("[ports]", Qt::CaseInsensitive) == 0)
                section = lastInSection = k;
            continue;
        }
        if (section < 0)
            continue;
        if (!t.isEmpty())
            lastInSection = k;
        if (t.section('=', 0, 0).trimmed().compare(key, Qt::CaseInsensitive) == 0 && !t.startsWith(';')) {
            found = k;
            break;
        }
    }
    if (found >= 0)
        lines[found] = entry;
    else if (section >= 0)
        lines.insert(lastInSection + 1, entry);
    else
        lines << "[ports]" << entry;

    // Written to a temporary file and renamed, so a reader never sees half a file.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text)) {
        *why = "cannot write " + file;
        return false;
    }
    out.write((lines.join('\n') + '\n').toUtf8());
    if (!out.commit()) {
        *why = "cannot write " + file;
        return false;
    }
    return true;
}

} // namespace standin
