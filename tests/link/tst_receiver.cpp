// reply assembly across every split of the bytes, list replies,
// dropping while idle or parked, and the sender.
#include "FakeLink.h"

#include <QtTest>

using namespace qvx;
using namespace qvx::test;

class TestReceiver : public QObject {
    Q_OBJECT
private slots:
    void singleLineEverySplit_data();
    void singleLineEverySplit();
    void listEverySplit_data();
    void listEverySplit();
    void byteByByte_data();
    void byteByByte();
    void lineAndStartOfNext();
    void secondLineReplacesFirst();
    void listCompletesWithLastLine();
    void listErrorCases_data();
    void listErrorCases();
    void droppedWhileIdleOrParked_data();
    void droppedWhileIdleOrParked();
    void leadingLineBreaksTrimmed();
    void tcpLinkAssembles();
    void otherLinkKindReadsNothing();
    void latin1Bytes();
    void senderByLinkKind();
    void sendOnClosedLinkThrows();
};

namespace {

const QByteArray kSingle = "OK HALVORN, 6.0, 7.1, 123\r\n";
const QByteArray kList = "OK 3\r\n100, T, Ria 1\r\n200, r, Radio 2\r\n300, x, Data\r\n";

// Feeds `chunks` one event each in state `s`; returns whether the reply was
// ready after each chunk.
QList<bool> feedChunks(EngineRig &rig, int s, const QList<QByteArray> &chunks) {
    Comm.CommandState = s;
    Comm.ReplyText.clear();
    Comm.ReplyReady = false;
    QList<bool> ready;
    for (const QByteArray &c : chunks) {
        rig.serial->feed(c);
        ready << Comm.ReplyReady;
    }
    return ready;
}

} // namespace

void TestReceiver::singleLineEverySplit_data() {
    QTest::addColumn<int>("at");
    for (int at = 1; at < kSingle.size(); ++at)
        QTest::addRow("split at %d", at) << at;
}

void TestReceiver::singleLineEverySplit() {
    QFETCH(int, at);
    EngineRig rig;
    const QList<bool> ready = feedChunks(rig, state::Version, {kSingle.left(at), kSingle.mid(at)});
    QCOMPARE(ready, QList<bool>({false, true}));
    QCOMPARE(Comm.ReplyText, QString::fromLatin1(kSingle));
    QVERIFY(ReceiveBuffer.isEmpty());
}

void TestReceiver::listEverySplit_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("at");
    for (int s : {state::GetListTuner, state::GetListChannel, state::CamModuleSupport, state::GetListChannelAudio})
        for (int at = 1; at < kList.size(); ++at)
            QTest::addRow("state %d split at %d", s, at) << s << at;
}

void TestReceiver::listEverySplit() {
    QFETCH(int, state);
    QFETCH(int, at);
    EngineRig rig;
    const QList<bool> ready = feedChunks(rig, state, {kList.left(at), kList.mid(at)});
    QCOMPARE(ready, QList<bool>({false, true}));
    QCOMPARE(Comm.ReplyText, QString::fromLatin1(kList));
    QVERIFY(ReceiveBuffer.isEmpty());
}

void TestReceiver::byteByByte_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("single line") << state::Version << kSingle;
    QTest::newRow("list") << state::GetListTuner << kList;
    QTest::newRow("empty list") << state::GetListChannel << QByteArray("OK 0\r\n");
}

void TestReceiver::byteByByte() {
    QFETCH(int, state);
    QFETCH(QByteArray, bytes);
    EngineRig rig;
    QList<QByteArray> chunks;
    for (char c : bytes)
        chunks << QByteArray(1, c);
    const QList<bool> ready = feedChunks(rig, state, chunks);
    QCOMPARE(ready.count(true), 1);
    QVERIFY(ready.last());
    QCOMPARE(Comm.ReplyText, QString::fromLatin1(bytes));
}

void TestReceiver::lineAndStartOfNext() {
    EngineRig rig;
    feedChunks(rig, state::Version, {"OK first\r\nOK sec"});
    QVERIFY(Comm.ReplyReady);
    QCOMPARE(Comm.ReplyText, QStringLiteral("OK first\r\n"));
    QCOMPARE(ReceiveBuffer, QStringLiteral("OK sec"));
}

void TestReceiver::secondLineReplacesFirst() {
    EngineRig rig;
    feedChunks(rig, state::Version, {"OK first\r\n", "OK second\r\n"});
    QCOMPARE(Comm.ReplyText, QStringLiteral("OK second\r\n"));
    // Two lines in one event: the part up to the last CR LF is the reply.
    feedChunks(rig, state::Version, {"OK a\r\nOK b\r\n"});
    QCOMPARE(Comm.ReplyText, QStringLiteral("OK a\r\nOK b\r\n"));
}

void TestReceiver::listCompletesWithLastLine() {
    EngineRig rig;
    feedChunks(rig, state::GetListTuner, {"OK 2\r\n100, T, One\r\n"});
    QVERIFY(!Comm.ReplyReady);
    QCOMPARE(Comm.ReplyText, QStringLiteral("OK 2\r100, T, One\r"));
    rig.serial->feed("200, R, Two\r\n");
    QVERIFY(Comm.ReplyReady);
    QCOMPARE(Comm.ReplyText, QStringLiteral("OK 2\r\n100, T, One\r\n200, R, Two\r\n"));
}

void TestReceiver::listErrorCases_data() {
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QString>("reply");
    QTest::newRow("ERROR 16 first") << QList<QByteArray>{"ERROR 16\r\n"} << true << QStringLiteral("ERROR 16\r\n");
    QTest::newRow("a listed line holds ERROR")
        << QList<QByteArray>{"OK 3\r\n", "1, T, ERRORS\r\n"} << true << QStringLiteral("OK 3\r1, T, ERRORS\r\n");
    QTest::newRow("no blank in the first line")
        << QList<QByteArray>{"OK\r\n", "1, T, a\r\n", "2, T, b\r\n"} << false << QString();
    QTest::newRow("no number") << QList<QByteArray>{"OK x\r\n", "1, T, a\r\n"} << false << QString();
    QTest::newRow("more lines than counted") << QList<QByteArray>{"OK 1\r\n1, T, a\r\n2, T, b\r\n"} << false
                                             << QString();
}

void TestReceiver::listErrorCases() {
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(bool, complete);
    QFETCH(QString, reply);
    EngineRig rig;
    feedChunks(rig, state::GetListTuner, chunks);
    QCOMPARE(Comm.ReplyReady, complete);
    if (complete)
        QCOMPARE(Comm.ReplyText, reply);
}

void TestReceiver::droppedWhileIdleOrParked_data() {
    QTest::addColumn<int>("state");
    QTest::newRow("idle") << int(state::Idle);
    QTest::newRow("parked") << int(state::Parked);
}

void TestReceiver::droppedWhileIdleOrParked() {
    QFETCH(int, state);
    EngineRig rig;
    Comm.CommandState = state;
    Comm.ReplyReady = true;
    Comm.ReplyText = QStringLiteral("kept");
    rig.serial->feed("OK something\r\nhalf");
    QVERIFY(!Comm.ReplyReady);
    QCOMPARE(Comm.ReplyText, QStringLiteral("kept"));
    QCOMPARE(ReceiveBuffer, QStringLiteral("half"));
}

void TestReceiver::leadingLineBreaksTrimmed() {
    EngineRig rig;
    feedChunks(rig, state::Version, {"\r\n\n\rOK x\r\n"});
    QCOMPARE(Comm.ReplyText, QStringLiteral("OK x\r\n"));
    // In a list state the count is read before the trim: a first line
    // preceded by a line break has no blank before its first CR, so the list
    // never completes and the reply time-out ends the command.
    feedChunks(rig, state::GetListTuner, {"\r\nOK 1\r\n", "a\r\n"});
    QVERIFY(!Comm.ReplyReady);
}

void TestReceiver::tcpLinkAssembles() {
    EngineRig rig;
    LinkKind = 1;
    rig.socket->state = SocketControl::StateConnected;
    Comm.CommandState = state::Version;
    rig.socket->feed("OK HAL");
    QVERIFY(!Comm.ReplyReady);
    rig.socket->feed("VORN\r\n");
    QVERIFY(Comm.ReplyReady);
    QCOMPARE(Comm.ReplyText, QStringLiteral("OK HALVORN\r\n"));
}

void TestReceiver::otherLinkKindReadsNothing() {
    EngineRig rig;
    LinkKind = 2;
    Comm.CommandState = state::Version;
    rig.serial->feed("OK x\r\n");
    QVERIFY(!Comm.ReplyReady);
    QVERIFY(ReceiveBuffer.isEmpty());
    QCOMPARE(rig.serial->InBufferCount(), 6); // left unread
}

void TestReceiver::latin1Bytes() {
    EngineRig rig;
    feedChunks(rig, state::Version, {QByteArray("OK caf\xe9\r\n")});
    QCOMPARE(Comm.ReplyText, QStringLiteral("OK caf\u00e9\r\n"));
}

void TestReceiver::senderByLinkKind() {
    EngineRig rig;
    rig.socket->state = SocketControl::StateConnected;
    SendCommand(QStringLiteral("VERSION\r\n"), 0, *rig.serial, *rig.socket);
    SendCommand(QStringLiteral("STATUS 1\r\n"), 1, *rig.serial, *rig.socket);
    SendCommand(QStringLiteral("RESET\r\n"), 2, *rig.serial, *rig.socket);
    QCOMPARE(rig.serial->written, QByteArray("VERSION\r\n"));
    QCOMPARE(rig.socket->sent, QByteArray("STATUS 1\r\n"));
    QCOMPARE(CommandLine(QStringLiteral("GETTUNER")), QStringLiteral("GETTUNER\r\n"));
    QCOMPARE(CommandLine(QStringLiteral("SERVICEADD"), {QStringLiteral("0"), QStringLiteral("123")}),
             QStringLiteral("SERVICEADD 0, 123\r\n"));
}

void TestReceiver::sendOnClosedLinkThrows() {
    EngineRig rig;
    rig.serial->SetPortOpen(false);
    QVERIFY_THROWS_EXCEPTION(LinkError, SendCommand(QStringLiteral("VERSION\r\n"), 0, *rig.serial, *rig.socket));
    QVERIFY_THROWS_EXCEPTION(LinkError, SendCommand(QStringLiteral("VERSION\r\n"), 1, *rig.serial, *rig.socket));
}

QTEST_GUILESS_MAIN(TestReceiver)
#include "tst_receiver.moc"
