// Runs the stand-in: serves the line, applies the faults asked on stdin, and logs what crosses the wire.
#pragma once

#include "PtyPort.h"
#include "StandinBox.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class QSocketNotifier;
class QTimer;

namespace standin {

// Faults that the tests switch on; the same names serve the start-up options and the control lines.
struct Faults {
    bool silent = false;
    int errorCode = 0;        // answer with "ERROR code" ...
    bool errorOnce = false;   // ... for the next command only
    bool errorAlways = false; // ... for every command
    int splitBytes = 0;       // 0: every reply in one write
    int delayMs = 0;
    int garble = 0;              // 0 none, 1 next reply garbled, 2 next reply cut without its line end
    QHash<QString, int> refused; // command word -> "ERROR code" for every line of that command
    // command word -> the reply to every line of that command, without its CR LF;
    // a null text: that command is never answered
    QHash<QString, QByteArray> answers;
};

class StandinController : public QObject {
    Q_OBJECT
public:
    explicit StandinController(StandinBox *box, QObject *parent = nullptr);

    void setFaults(const Faults &faults) { m_faults = faults; }
    void setComPortsFile(const QString &file, int com) {
        m_comPortsFile = file;
        m_com = com;
    }
    void setLinkPath(const QString &path) { m_linkPath = path; }
    // Lenient: a lone CR or LF also ends a line, and arguments are trimmed.
    void setLenient(bool lenient) {
        m_lenient = lenient;
        m_box->strict = !lenient;
    }

    // Opens the line and announces it; false (with the reason on stderr) when that fails.
    bool start();
    // Handles one control line; returns false when it was not understood.
    bool control(const QString &line, QString *why);

private:
    void announce();
    void onReceived(const QByteArray &bytes);
    void onCommand(const QString &line);
    void transmit(QByteArray reply);
    void sendNextChunk();
    void readStdin();
    void hangup();
    void removeLink();
    static void log(const QByteArray &line);
    static QByteArray shown(const QByteArray &bytes);

    StandinBox *m_box;
    PtyPort m_port;
    Faults m_faults;
    QByteArray m_lineBuffer;
    QList<QByteArray> m_chunks;
    QTimer *m_chunkTimer;
    QSocketNotifier *m_stdin = nullptr;
    QByteArray m_stdinBuffer;
    QString m_comPortsFile;
    int m_com = 0;
    QString m_linkPath;
    bool m_lenient = false;
};

// Sets key COM<com>=<path> in section [ports] of an INI file, keeping every other line.
bool writeComPort(const QString &file, int com, const QString &path, QString *why);

} // namespace standin
