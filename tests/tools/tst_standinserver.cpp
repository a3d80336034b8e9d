// The stand-in remote server on loopback: login with the credentials it was
// given, the server and concentrator replies, and device lines passed to the
// box of the selected port; the password never appears in its log.
#include "StandinServerProcess.h"

#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTest>

using namespace qvx::test;

class TestStandinServer : public QObject {
    Q_OBJECT
    QTcpSocket m_socket;
    // Collects bytes until they end in CR LF or three seconds have passed. On a timeout chop(2)
    // eats the last two bytes of whatever came, and nothing stays nothing, so a silent server
    // shows up as a failed comparison. Earlier replies must have been read completely, because
    // leftover bytes would be taken for this reply.
    QByteArray exchange(const QByteArray &line) {
        m_socket.write(line + "\r\n");
        QByteArray got;
        QDeadlineTimer deadline(3000);
        while (!got.endsWith("\r\n") && !deadline.hasExpired()) {
            // No event loop runs here, so this wait is what moves the bytes; the short slice lets
            // the deadline be tested again.
            m_socket.waitForReadyRead(100);
            got += m_socket.readAll();
        }
        got.chop(2);
        return got;
    }

private slots:
    void protocol() {
        if (StandinServerProcess::executable().isEmpty())
            QSKIP("QVX_TOOLS_DIR not set");
        // A new value for each run, so the scan of the log below looks for digits that stand
        // nowhere in the source.
        const QByteArray password = QByteArray::number(QRandomGenerator::global()->generate());
        StandinServerProcess server;
        const quint16 port = server.start({"--user", "tester", "--password", QString::fromLatin1(password),
                                           "--concentrator", "101:AC", "--concentrator", "202:"});
        QVERIFY(port != 0);
        m_socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        QVERIFY(m_socket.waitForConnected(3000));
        QCOMPARE(exchange("#GETVERSION"), QByteArray("ERROR 2")); // not logged in
        QCOMPARE(exchange("#LOGIN VOZEVORIZEVE, tester, wrong"), QByteArray("ERROR 1"));
        QCOMPARE(exchange("#LOGIN VOZEVORIZEVE, tester, " + password), QByteArray("OK"));
        QVERIFY(exchange("#GETVERSION").startsWith("OK HALVORN,"));
        QCOMPARE(exchange("#LISTDEVICE"), QByteArray("OK 2, 101, 202"));
        QCOMPARE(exchange("*GETVERSION "), QByteArray("ERROR 4")); // no concentrator addressed
        QCOMPARE(exchange("#SELECTDEVICE 999"), QByteArray("ERROR 3"));
        QCOMPARE(exchange("#SELECTDEVICE 101"), QByteArray("OK"));
        QVERIFY(exchange("*GETVERSION ").startsWith("OK HALVORN,101,"));
        // Concentrator 101 was started with "AC": the reply counts two ports and names them 0 and
        // 2. Port 1, the gap between them, is therefore refused below with ERROR 5.
        QCOMPARE(exchange("*LISTUSBDEVICE"), QByteArray("OK 2,0,2"));
        QCOMPARE(exchange("VERSION"), QByteArray("ERROR 6")); // no port selected
        QCOMPARE(exchange("*SELECTUSBDEVICE 1"), QByteArray("ERROR 5"));
        QCOMPARE(exchange("*SELECTUSBDEVICE 2"), QByteArray("OK"));
        QVERIFY(exchange("VERSION").startsWith("OK HALVORN,5.10,7.20,"));
        QCOMPARE(exchange("*CYCLEPOWER"), QByteArray("OK"));
        QVERIFY(server.waitForLog(QStringLiteral("RX #LOGIN VOZEVORIZEVE, tester, ***"), 2000));
        for (const QString &l : server.log())
            QVERIFY2(!l.contains(QString::fromLatin1(password)), qPrintable(l));
        // "drop": the server closes the connection.
        server.send("drop");
        // waitForDisconnected returns false on a socket that is already unconnected, so the state
        // has to be accepted as well.
        QVERIFY(m_socket.state() == QAbstractSocket::UnconnectedState || m_socket.waitForDisconnected(3000));
    }

    // The faults of a broken or hostile server, switched on by control lines.
    void faults() {
        if (StandinServerProcess::executable().isEmpty())
            QSKIP("QVX_TOOLS_DIR not set");
        StandinServerProcess server;
        const quint16 port = server.start({"--user", "u", "--password", "p", "--concentrator", "101:A",
                                           "--concentrator", "202:B", "--unselectable", "202"});
        QVERIFY(port != 0);
        m_socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        QVERIFY(m_socket.waitForConnected(3000));
        QCOMPARE(exchange("#LOGIN VOZEVORIZEVE, u, p"), QByteArray("OK"));
        // Listed, but it cannot be addressed.
        QCOMPARE(exchange("#LISTDEVICE"), QByteArray("OK 2, 101, 202"));
        QCOMPARE(exchange("#SELECTDEVICE 202"), QByteArray("ERROR 3"));

        // A reply after the wait: only the named command's next reply is late.
        server.send("late 400 #SELECTDEVICE");
        // The control line and the socket are separate paths. Without waiting for this echo the
        // next request could overtake the fault it is meant to meet.
        QVERIFY(server.waitForLog(QStringLiteral("CTL late 400 #SELECTDEVICE"), 2000));
        QCOMPARE(exchange("#LISTDEVICE"), QByteArray("OK 2, 101, 202"));
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(exchange("#SELECTDEVICE 101"), QByteArray("OK"));
        // The bound is 50 ms under the 400 ms asked for, which leaves room for timer tolerance;
        // the repeat below must stay under it, as the delay is used up.
        QVERIFY(clock.elapsed() >= 350);
        clock.restart();
        QCOMPARE(exchange("#SELECTDEVICE 101"), QByteArray("OK"));
        QVERIFY(clock.elapsed() < 350);

        // Text without a line end, then a flood of complete lines, unasked.
        auto readBytes = [&](qint64 n) {
            QByteArray got;
            QDeadlineTimer deadline(10000);
            // Counts bytes instead of looking for a line end, which the first fault never sends.
            // readAll may bring more than n, and the exact size check then fails.
            while (got.size() < n && !deadline.hasExpired()) {
                m_socket.waitForReadyRead(100);
                got += m_socket.readAll();
            }
            return got;
        };
        server.send("noeol 300000");
        const QByteArray text = readBytes(300000);
        QCOMPARE(text.size(), 300000);
        QVERIFY(!text.contains('\r') && !text.contains('\n'));
        QVERIFY(server.waitForLog(QStringLiteral("NOEOL done"), 5000));
        server.send("flood 5000");
        // Eighteen bytes a line with its ending, so 5000 lines make 90000 bytes.
        const QByteArray flood = readBytes(5000 * 18);
        QCOMPARE(flood.count("\r\n"), 5000);
        QVERIFY(flood.startsWith("FLOOD "));

        // More concentrators, serials counting up from the first.
        server.send("concentrators 2 10000");
        QVERIFY(server.waitForLog(QStringLiteral("CTL concentrators 2 10000"), 2000));
        QCOMPARE(exchange("#LISTDEVICE"), QByteArray("OK 4, 101, 202, 10000, 10001"));

        // A reply that stops in its middle, and the connection is gone.
        server.send("dropmid #LISTDEVICE");
        QVERIFY(server.waitForLog(QStringLiteral("CTL dropmid #LISTDEVICE"), 2000));
        // Written directly, because exchange would wait for a line end that never comes and then
        // chop two bytes off the fragment.
        m_socket.write("#LISTDEVICE\r\n");
        QVERIFY(m_socket.waitForDisconnected(3000) || m_socket.state() == QAbstractSocket::UnconnectedState);
        const QByteArray half = m_socket.readAll();
        // The full reply "OK 4, 101, 202, 10000, 10001" has 30 bytes with its line end; these are
        // the first 15. They stay readable after the disconnection.
        QCOMPARE(half, QByteArray("OK 4, 101, 202,"));
        server.send("late soon");
        QVERIFY(server.waitForLog(QStringLiteral("CTL ERROR late soon"), 2000));
    }

    void noCredentialsRefusesEveryLogin() {
        if (StandinServerProcess::executable().isEmpty())
            QSKIP("QVX_TOOLS_DIR not set");
        StandinServerProcess server;
        const quint16 port = server.start({"--concentrator", "1:A"});
        QVERIFY(port != 0);
        m_socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        QVERIFY(m_socket.waitForConnected(3000));
        // Empty fields are the case to refuse: compared as plain text they would equal credentials
        // that were never set.
        QCOMPARE(exchange("#LOGIN VOZEVORIZEVE, , "), QByteArray("ERROR 1"));
        m_socket.abort();
    }
};

QTEST_GUILESS_MAIN(TestStandinServer)
#include "tst_standinserver.moc"
