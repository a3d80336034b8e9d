// qvx-standin-server: a stand-in for the remote server and its
// concentrators on 127.0.0.1; --help lists the options.
#include "StandinServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>
#include <cstdio>
#include <unistd.h>

namespace {

// Maps one character to a USB port number 0..7, as a letter or a digit: "C" and "2" both give 2.
// Lower case, an empty text and anything longer give -1, so callers check for that before they
// store a port.
int portOfLetter(const QString &text) {
    if (text.size() == 1 && text[0] >= QLatin1Char('A') && text[0] <= QLatin1Char('H'))
        return text[0].unicode() - 'A';
    if (text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('7'))
        return text[0].unicode() - '0';
    return -1;
}

} // namespace

// Turns the options into a ServerProfile, starts the server on it and then runs the event loop,
// which serves the sockets and stdin on one thread. Stdout carries the results for whoever started
// the process: the PORT line, the server's log lines and one CTL line per control line other than
// quit.
int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Stand-in remote server with concentrators. Control lines on stdin: drop (close every connection), "
        "silent-port LETTER, late MS [WORD] (the next reply, to WORD, MS ms late), dropmid [WORD] (the next "
        "reply cut in its middle and the connection closed), noeol BYTES (that much text without a line "
        "end), "
        "flood LINES (that many complete lines, unasked), concentrators N FIRST (N more concentrators "
        "without boxes, serials from FIRST), hugelist COUNT LENGTH LINES [WORD] (the next device line, to "
        "WORD, answered \"OK COUNT\" and LINES lines of LENGTH characters), quit."));
    p.addHelpOption();
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("accepted user name"),
                                  QStringLiteral("name"));
    const QCommandLineOption password(QStringLiteral("password"), QStringLiteral("accepted password"),
                                      QStringLiteral("text"));
    const QCommandLineOption identity(QStringLiteral("identity"), QStringLiteral("maker identity"),
                                      QStringLiteral("text"));
    const QCommandLineOption concentrator(
        QStringLiteral("concentrator"),
        QStringLiteral("a concentrator: SERIAL[:PORTS], ports as letters A-H"), QStringLiteral("entry"));
    const QCommandLineOption silentConcentrator(
        QStringLiteral("silent-concentrator"),
        QStringLiteral("concentrator that does not answer *GETVERSION"), QStringLiteral("serial"));
    const QCommandLineOption silentPort(QStringLiteral("silent-port"),
                                        QStringLiteral("USB port whose box does not answer"),
                                        QStringLiteral("letter"));
    const QCommandLineOption box(QStringLiteral("box"),
                                 QStringLiteral("qvx-standin-box to start for one port"),
                                 QStringLiteral("path"));
    const QCommandLineOption boxPort(QStringLiteral("box-port"), QStringLiteral("port of the stand-in box"),
                                     QStringLiteral("letter"));
    const QCommandLineOption boxArg(QStringLiteral("box-arg"),
                                    QStringLiteral("extra option for the stand-in box"),
                                    QStringLiteral("arg"));
    const QCommandLineOption refuseSelect(QStringLiteral("refuse-select"),
                                          QStringLiteral("*SELECTUSBDEVICE answers ERROR"));
    const QCommandLineOption unselectable(
        QStringLiteral("unselectable"),
        QStringLiteral("concentrator that is listed but whose #SELECTDEVICE answers ERROR"),
        QStringLiteral("serial"));
    const QCommandLineOption listenPort(
        QStringLiteral("port"), QStringLiteral("TCP port (default: any free one)"), QStringLiteral("n"));
    p.addOptions({user, password, identity, concentrator, silentConcentrator, silentPort, box, boxPort,
                  boxArg, refuseSelect, unselectable, listenPort});
    // Ends the process itself on --help or an unknown option, so the code below runs only with
    // options that parsed.
    p.process(app);

    ServerProfile profile;
    profile.user = p.value(user);
    profile.password = p.value(password);
    // Assigned only when given, so that the default from ServerProfile survives; value() would
    // return an empty string here.
    if (p.isSet(identity))
        profile.identity = p.value(identity);
    const QStringList silent = p.values(silentConcentrator);
    // Each entry splits at its first colon: "900123:AC" gives serial 900123 and ports 0 and 2.
    // Without a colon the second part is empty and the concentrator has no boxes. The order of the
    // options is kept in the list, which clients refer to by index.
    for (const QString &entry : p.values(concentrator)) {
        ConcentratorProfile c;
        const QString serial = entry.section(QLatin1Char(':'), 0, 0);
        c.serial = serial.toInt();
        c.description = QStringLiteral("Concentrator %1").arg(c.serial);
        // Characters that name no port are skipped, so "A,C" means the same as "AC".
        for (const QChar ch : entry.section(QLatin1Char(':'), 1))
            if (const int port = portOfLetter(QString(ch)); port >= 0)
                c.ports.insert(port);
        // Compared as text, not as a number: both options must spell the serial the same way.
        c.silent = silent.contains(serial);
        profile.concentrators << c;
    }
    for (const QString &s : p.values(silentPort))
        if (const int port = portOfLetter(s); port >= 0)
            profile.silentPorts.insert(port);
    profile.boxExecutable = p.value(box);
    profile.boxArguments = p.values(boxArg);
    // A text that names no port gives -1, the same as leaving the option out: the first port
    // present.
    if (p.isSet(boxPort))
        profile.boxPort = portOfLetter(p.value(boxPort));
    profile.refuseSelect = p.isSet(refuseSelect);
    for (const QString &serial : p.values(unselectable))
        profile.unselectable.insert(serial.toInt());

    StandinServer server(profile);
    // Connected before listen(), so that lines logged while the server starts are printed too.
    // Each line is flushed because stdout is block-buffered when it is a pipe, and a reader would
    // otherwise wait for it.
    QObject::connect(&server, &StandinServer::logLine, [](const QString &line) {
        std::fprintf(stdout, "%s\n", line.toLocal8Bit().constData());
        std::fflush(stdout);
    });
    // Without --port the value is empty and converts to 0, which asks for any free port.
    const quint16 port = server.listen(quint16(p.value(listenPort).toUInt()));
    if (port == 0) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1\n");
        return 1;
    }
    std::fprintf(stdout, "PORT %u\n", unsigned(port));
    std::fflush(stdout);

    // Control lines on stdin.
    QSocketNotifier stdinNotifier(STDIN_FILENO, QSocketNotifier::Read);
    // Keeps an unfinished line between reads, as a read can end anywhere in a line.
    QByteArray stdinBuffer;
    QObject::connect(&stdinNotifier, &QSocketNotifier::activated, [&] {
        char buf[512];
        // Reads the descriptor directly, since stdio could pull lines into its own buffer where
        // the notifier does not see them. One read per activation is enough: the notifier fires
        // again while input remains.
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        // At end of file the descriptor stays readable, so a notifier left enabled would fire
        // without pause.
        if (n <= 0) {
            // No more control lines (stdin closed or /dev/null): keep serving.
            stdinNotifier.setEnabled(false);
            return;
        }
        stdinBuffer.append(buf, n);
        int nl;
        // One read can bring several lines. From "drop\nqu" this handles "drop" and keeps "qu"
        // until the rest arrives.
        while ((nl = stdinBuffer.indexOf('\n')) >= 0) {
            const QString line = QString::fromLocal8Bit(stdinBuffer.left(nl)).trimmed();
            stdinBuffer.remove(0, nl + 1);
            // Handled here and not by the server; it prints no CTL line, and lines after it in the
            // buffer are not run.
            if (line == QLatin1String("quit")) {
                app.quit();
                return;
            }
            const bool ok = server.control(line);
            std::fprintf(stdout, "CTL %s%s\n", ok ? "" : "ERROR ", line.toLocal8Bit().constData());
            std::fflush(stdout);
        }
    });
    return app.exec();
}
