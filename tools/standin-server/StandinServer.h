// The stand-in remote server: speaks the server's and the concentrators'
// side of the remote protocol on 127.0.0.1 and passes the device lines of the
// selected USB port to a box: a stand-in box process on a pseudo-terminal, or
// a canned box that answers VERSION only.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QSet>
#include <QString>
#include <QStringList>

class QSocketNotifier;
class QTcpServer;
class QTcpSocket;

struct ConcentratorProfile {
    qint32 serial = 0;
    QString version = QStringLiteral("2.04");
    QString description = QStringLiteral("Concentrator");
    QSet<int> ports;     // USB ports 0..7 that hold a box
    bool silent = false; // does not answer *GETVERSION
};

struct ServerProfile {
    QString user; // the accepted login; none: every login is refused
    QString password;
    QString identity = QStringLiteral("HALVORN");
    QString serial = QStringLiteral("900001");
    QString version = QStringLiteral("1.30");
    QString description = QStringLiteral("Stand-in server");
    QList<ConcentratorProfile> concentrators;
    QSet<int> silentPorts;     // boxes (on any concentrator) that do not answer
    QString boxExecutable;     // qvx-standin-box; empty: canned boxes only
    QStringList boxArguments;  // extra options for the stand-in box
    int boxPort = -1;          // the port whose box is the stand-in box (-1: first present)
    bool refuseSelect = false; // *SELECTUSBDEVICE answers ERROR
    QSet<qint32> unselectable; // listed concentrators whose #SELECTDEVICE answers ERROR 3
};

// Faults of a broken or hostile server, switched on by control lines.
struct ServerFaults {
    int lateMs = 0; // the next reply (to lateWord, any when empty) comes this late
    QByteArray lateWord;
    bool dropArmed = false; // the next reply (to dropWord) is cut in the middle and the connection closed
    QByteArray dropWord;
    // The next device line (to hugeWord, any when empty) is answered by the
    // server itself: "OK hugeCount" and then hugeLines lines of hugeLength
    // characters each, as fast as the socket takes them.
    int hugeCount = 0;
    int hugeLength = 0;
    qint64 hugeLines = 0;
    QByteArray hugeWord;
};

class StandinServer : public QObject {
    Q_OBJECT
public:
    explicit StandinServer(const ServerProfile &profile, QObject *parent = nullptr);
    ~StandinServer() override;
    // Listens on 127.0.0.1 (port 0: any free one); the port, 0 on failure.
    quint16 listen(quint16 port = 0);
    // A control line from stdin; false for an unknown one.
    bool control(const QString &line);

signals:
    void logLine(const QString &line);

private:
    struct Client {
        QPointer<QTcpSocket> socket;
        QByteArray partial;
        bool loggedIn = false;
        int concentrator = -1; // index into the profile's list
        int port = -1;         // selected USB port
    };
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void handleLine(Client &client, const QByteArray &line);
    void reply(Client &client, const QByteArray &text);
    void toBox(Client &client, const QByteArray &line);
    // Writes a reply (or a piece of one) to the client, applying the armed
    // faults; `word` is the command word of the line it answers.
    void deliver(Client &client, const QByteArray &bytes, const QByteArray &word);
    // Sends `total` bytes of `pattern` repeated to every client, 64 KB per
    // event-loop turn; logs `done` when finished.
    void stream(const QByteArray &pattern, qint64 total, const QString &done);
    void startBox();
    void openBoxDevice(const QString &path);
    void onBoxReadable();
    static QString shown(const QByteArray &line);

    ServerProfile m_profile;
    QTcpServer *m_server = nullptr;
    QList<Client *> m_clients;
    QProcess m_box;
    QByteArray m_boxOutput;
    int m_boxFd = -1;
    QSocketNotifier *m_boxNotifier = nullptr;
    QByteArray m_boxPending; // device lines written before the box was ready
    Client *m_boxClient = nullptr;
    QByteArray m_boxWord; // command word of the last device line sent to the box
    QByteArray m_word;    // command word of the line being handled
    ServerFaults m_faults;
};
