// The stand-in remote server on loopback: login with the credentials it was
// given, the server and concentrator replies, and device lines passed to the
// box of the selected port; the password never appears in its log.
#include "../link/ui/StandinServerProcess.h"

#include <QTcpSocket>
#include <QtTest>

using namespace qvx::test;

class TestStandinServer : public QObject {
    Q_OBJECT
    QTcpSocket m_socket;
    QByteArray exchange(const QByteArray &line) {
        m_socket.write(line + "\r\n");
        QByteArray got;
        QDeadlineTimer deadline(3000);
        while (!got.endsWith("\r\n") && !deadline.hasExpired()) {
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
        QCOMPARE(exchange("#LISTDEVICE"), QByteArray("OK 2,101,202"));
        QCOMPARE(exchange("*GETVERSION "), QByteArray("ERROR 4")); // no concentrator addressed
        QCOMPARE(exchange("#SELECTDEVICE 999"), QByteArray("ERROR 3"));
        QCOMPARE(exchange("#SELECTDEVICE 101"), QByteArray("OK"));
        QVERIFY(exchange("*GETVERSION ").startsWith("OK HALVORN,101,"));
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
        QVERIFY(m_socket.state() == QAbstractSocket::UnconnectedState || m_socket.waitForDisconnected(3000));
    }

    void noCredentialsRefusesEveryLogin() {
        if (StandinServerProcess::executable().isEmpty())
            QSKIP("QVX_TOOLS_DIR not set");
        StandinServerProcess server;
        const quint16 port = server.start({"--concentrator", "1:A"});
        QVERIFY(port != 0);
        m_socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        QVERIFY(m_socket.waitForConnected(3000));
        QCOMPARE(exchange("#LOGIN VOZEVORIZEVE, , "), QByteArray("ERROR 1"));
        m_socket.abort();
    }
};

QTEST_GUILESS_MAIN(TestStandinServer)
#include "tst_standinserver.moc"
