// reply assembly across every split of the bytes, list replies,
// dropping while idle or parked, and the sender.
#include "../FakeLink.h"
#include "link/engine/LinkSelection.h"

#include "link/remote/RemoteCommands.h"
#include "link/transport/SerialLink.h"
#include "link/transport/TcpLink.h"

#include <QTest>

using namespace qvx;
using namespace qvx::test;

// Feeds bytes to a receiver as serial or socket events and checks three pieces of shared state:
// ReplyReady, ReplyText and what is left in ReceiveBuffer. The command state set beforehand
// decides how the bytes are read: as one line, as a first line with a count followed by that many
// lines, or as something to drop. Most tests build a fresh EngineRig, set the state, feed chunks
// and compare. Later tests cover length limits and what a time-out, a connect or a close does to a
// half-received reply. The sending side is checked by two tests on the same fake links.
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
    void wholeAndChunkedAgree_data();
    void wholeAndChunkedAgree();
    void overlongLine_data();
    void overlongLine();
    void halfLineGoesOnTimeOutConnectAndClose_data();
    void halfLineGoesOnTimeOutConnectAndClose();
    void sendOnClosedLinkThrows();
    void longestLegalLines_data();
    void longestLegalLines();
    void listBoundedByItsCount_data();
    void listBoundedByItsCount();
    void lateReplyDiscarded_data();
    void lateReplyDiscarded();
};

namespace {

const QByteArray kSingle = "OK HALVORN, 6.0, 7.1, 123\r\n";
// Four lines in all: the first gives the count 3 and the three listed lines follow. The whole is
// 52 bytes, so it can be cut in 51 places.
const QByteArray kList = "OK 3\r\n100, T, Ria 1\r\n200, r, Radio 2\r\n300, x, Data\r\n";

// Feeds `chunks` one event each in state `s`; returns whether the reply was
// ready after each chunk.
QList<bool> feedChunks(EngineRig &rig, CommandStateCode s, const QList<QByteArray> &chunks) {
    // The state has to be set before the first chunk, since the receiver reads it as the bytes
    // arrive. ReceiveBuffer is not cleared here, so a second call in one test begins with whatever
    // unfinished line the first one left behind.
    Records().Comm.CommandState = s;
    Records().Comm.ReplyText.clear();
    Records().Comm.ReplyReady = false;
    QList<bool> ready;
    for (const QByteArray &c : chunks) {
        rig.serial->feed(c);
        // ReplyReady is noted after each chunk and not reset in between. Once a reply is complete,
        // the later entries stay true unless the receiver itself takes the flag back.
        ready << Records().Comm.ReplyReady;
    }
    return ready;
}

} // namespace

void TestReceiver::singleLineEverySplit_data() {
    QTest::addColumn<int>("at");
    // Runs from 1 to size - 1, so neither part is empty. For the 27 bytes of kSingle the last
    // split is at 26, between CR and LF, where the line must not yet count as ended.
    for (int at = 1; at < kSingle.size(); ++at)
        QTest::addRow("split at %d", at) << at;
}

void TestReceiver::singleLineEverySplit() {
    QFETCH(int, at);
    EngineRig rig;
    const QList<bool> ready = feedChunks(rig, state::Version, {kSingle.left(at), kSingle.mid(at)});
    // Exactly {false, true}: a reply reported after the first part would hand the engine a cut-off
    // line.
    QCOMPARE(ready, QList<bool>({false, true}));
    QCOMPARE(Records().Comm.ReplyText, QString::fromLatin1(kSingle));
    QVERIFY(Engine().ReceiveBuffer.isEmpty());
}

void TestReceiver::listEverySplit_data() {
    QTest::addColumn<CommandStateCode>("state");
    QTest::addColumn<int>("at");
    // Each of these states expects a counted list, so each is run through all 51 splits, 204 rows
    // together. A list state the receiver took for a single-line one would report ready at the
    // first CR LF.
    for (CommandStateCode s :
         {state::GetListTuner, state::GetListChannel, state::CamModuleSupport, state::GetListChannelAudio})
        for (int at = 1; at < kList.size(); ++at)
            QTest::addRow("state %d split at %d", int(s), at) << s << at;
}

void TestReceiver::listEverySplit() {
    QFETCH(CommandStateCode, state);
    QFETCH(int, at);
    EngineRig rig;
    const QList<bool> ready = feedChunks(rig, state, {kList.left(at), kList.mid(at)});
    QCOMPARE(ready, QList<bool>({false, true}));
    QCOMPARE(Records().Comm.ReplyText, QString::fromLatin1(kList));
    QVERIFY(Engine().ReceiveBuffer.isEmpty());
}

void TestReceiver::byteByByte_data() {
    QTest::addColumn<CommandStateCode>("state");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("single line") << state::Version << kSingle;
    QTest::newRow("list") << state::GetListTuner << kList;
    // A count of 0 means no listed line follows, so the first line has to complete the reply by
    // itself. Otherwise an empty list would end in a time-out.
    QTest::newRow("empty list") << state::GetListChannel << QByteArray("OK 0\r\n");
}

void TestReceiver::byteByByte() {
    QFETCH(CommandStateCode, state);
    QFETCH(QByteArray, bytes);
    EngineRig rig;
    QList<QByteArray> chunks;
    for (char c : bytes)
        chunks << QByteArray(1, c);
    const QList<bool> ready = feedChunks(rig, state, chunks);
    // One true, and that at the last byte: the reply is ready neither early nor late. In the list
    // row this also shows that the line ends within the list do not complete it.
    QCOMPARE(ready.count(true), 1);
    QVERIFY(ready.last());
    QCOMPARE(Records().Comm.ReplyText, QString::fromLatin1(bytes));
}

void TestReceiver::lineAndStartOfNext() {
    EngineRig rig;
    feedChunks(rig, state::Version, {"OK first\r\nOK sec"});
    QVERIFY(Records().Comm.ReplyReady);
    QCOMPARE(Records().Comm.ReplyText, QStringLiteral("OK first\r\n"));
    // The unfinished second line stays in the buffer, without touching the finished reply, until
    // its CR LF comes.
    QCOMPARE(Engine().ReceiveBuffer, QStringLiteral("OK sec"));
}

void TestReceiver::secondLineReplacesFirst() {
    EngineRig rig;
    feedChunks(rig, state::Version, {"OK first\r\n", "OK second\r\n"});
    // In a single-line state each finished line overwrites ReplyText and is not appended to it. A
    // reader that is slow to fetch a reply therefore finds the newest line.
    QCOMPARE(Records().Comm.ReplyText, QStringLiteral("OK second\r\n"));
    // Two lines in one event: as if they had come apart.
    feedChunks(rig, state::Version, {"OK a\r\nOK b\r\n"});
    QCOMPARE(Records().Comm.ReplyText, QStringLiteral("OK b\r\n"));
}

void TestReceiver::listCompletesWithLastLine() {
    EngineRig rig;
    feedChunks(rig, state::GetListTuner, {"OK 2\r\n100, T, One\r\n"});
    // The count 2 asks for three lines including the first, and two have come so far.
    QVERIFY(!Records().Comm.ReplyReady);
    rig.serial->feed("200, R, Two\r\n");
    QVERIFY(Records().Comm.ReplyReady);
    QCOMPARE(Records().Comm.ReplyText, QStringLiteral("OK 2\r\n100, T, One\r\n200, R, Two\r\n"));
}

void TestReceiver::listErrorCases_data() {
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QString>("reply");
    // An error has no count, so it completes the reply at once although the state expects a list.
    QTest::newRow("ERROR 16 first") << QList<QByteArray>{"ERROR 16\r\n"} << true
                                    << QStringLiteral("ERROR 16\r\n");
    // Only the first line says whether the list failed: listed lines are data.
    QTest::newRow("a listed line holds ERROR")
        << QList<QByteArray>{"OK 2\r\n", "1, T, ERROR TV\r\n", "2, T, TIMEOUT FM\r\n"} << true
        << QStringLiteral("OK 2\r\n1, T, ERROR TV\r\n2, T, TIMEOUT FM\r\n");
    // One of three listed lines has come. Taking its ERROR for a failure would complete the reply
    // here. The reply column stays empty because the test compares it just for complete rows.
    QTest::newRow("a listed line holds ERROR, list not complete")
        << QList<QByteArray>{"OK 3\r\n", "1, T, ERROR TV\r\n"} << false << QString();
    // The count is what follows the blank in the first line. Without a usable count the reply
    // never becomes ready, however many lines follow, and the same holds for the "x" and -1 rows
    // below.
    QTest::newRow("no blank in the first line")
        << QList<QByteArray>{"OK\r\n", "1, T, a\r\n", "2, T, b\r\n"} << false << QString();
    QTest::newRow("no number") << QList<QByteArray>{"OK x\r\n", "1, T, a\r\n"} << false << QString();
    // Lines beyond the count are not added to the completed reply.
    QTest::newRow("more lines than counted") << QList<QByteArray>{"OK 1\r\n1, T, a\r\n2, T, b\r\n"} << true
                                             << QStringLiteral("OK 1\r\n1, T, a\r\n");
    QTest::newRow("more lines than counted, apart")
        << QList<QByteArray>{"OK 1\r\n", "1, T, a\r\n", "2, T, b\r\n"} << true
        << QStringLiteral("OK 1\r\n1, T, a\r\n");
    QTest::newRow("negative count") << QList<QByteArray>{"OK -1\r\n", "1, T, a\r\n"} << false << QString();
}

void TestReceiver::listErrorCases() {
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(bool, complete);
    QFETCH(QString, reply);
    EngineRig rig;
    feedChunks(rig, state::GetListTuner, chunks);
    QCOMPARE(Records().Comm.ReplyReady, complete);
    if (complete)
        QCOMPARE(Records().Comm.ReplyText, reply);
}

void TestReceiver::droppedWhileIdleOrParked_data() {
    QTest::addColumn<CommandStateCode>("state");
    QTest::newRow("idle") << state::Idle;
    QTest::newRow("parked") << state::Parked;
}

void TestReceiver::droppedWhileIdleOrParked() {
    QFETCH(CommandStateCode, state);
    EngineRig rig;
    Records().Comm.CommandState = state;
    // Preset to values the receiver must treat differently: an arriving line takes the flag back,
    // but the old text is left alone.
    Records().Comm.ReplyReady = true;
    Records().Comm.ReplyText = QStringLiteral("kept");
    rig.serial->feed("OK something\r\nhalf");
    QVERIFY(!Records().Comm.ReplyReady);
    QCOMPARE(Records().Comm.ReplyText, QStringLiteral("kept"));
    // Dropping works by whole lines. The unfinished "half" still waits in the buffer, and the
    // state in force when its CR LF arrives decides what becomes of it.
    QCOMPARE(Engine().ReceiveBuffer, QStringLiteral("half"));
}

void TestReceiver::leadingLineBreaksTrimmed() {
    EngineRig rig;
    // Cut at CR LF this is an empty line and then LF CR "OK x". The empty line gives an empty
    // reply, which the second line replaces once its leading LF and CR are trimmed.
    feedChunks(rig, state::Version, {"\r\n\n\rOK x\r\n"});
    QCOMPARE(Records().Comm.ReplyText, QStringLiteral("OK x\r\n"));
    // In a list state a blank line before the first is no part of the reply.
    feedChunks(rig, state::GetListTuner, {"\r\nOK 1\r\n", "a\r\n"});
    QVERIFY(Records().Comm.ReplyReady);
    QCOMPARE(Records().Comm.ReplyText, QStringLiteral("OK 1\r\na\r\n"));
    // A blank line alone is an empty reply in a single-line state.
    feedChunks(rig, state::Version, {"\r\n"});
    QVERIFY(Records().Comm.ReplyReady);
    // The reply is an empty string, without even the CR LF that other replies keep. Code that
    // reads a reply must cope with ReplyReady being set and no text.
    QCOMPARE(Records().Comm.ReplyText, QString());
}

void TestReceiver::tcpLinkAssembles() {
    EngineRig rig;
    App().LinkKind = LinkKindCode::Tcp;
    // The fake socket is put into the connected state directly, with no connect event, so that
    // this test covers the reading alone.
    rig.socket->state = SocketControl::StateConnected;
    Records().Comm.CommandState = state::Version;
    rig.socket->feed("OK HAL");
    QVERIFY(!Records().Comm.ReplyReady);
    rig.socket->feed("VORN\r\n");
    QVERIFY(Records().Comm.ReplyReady);
    QCOMPARE(Records().Comm.ReplyText, QStringLiteral("OK HALVORN\r\n"));
}

void TestReceiver::otherLinkKindReadsNothing() {
    EngineRig rig;
    App().LinkKind = static_cast<LinkKindCode>(2); // neither link
    Records().Comm.CommandState = state::Version;
    rig.serial->feed("OK x\r\n");
    QVERIFY(!Records().Comm.ReplyReady);
    QVERIFY(Engine().ReceiveBuffer.isEmpty());
    QCOMPARE(rig.serial->InBufferCount(), 6); // left unread
}

void TestReceiver::latin1Bytes() {
    EngineRig rig;
    feedChunks(rig, state::Version, {QByteArray("OK caf\xe9\r\n")});
    // Byte E9 becomes the one character U+00E9. Read as UTF-8 it would be an invalid sequence and
    // the letter would be lost.
    QCOMPARE(Records().Comm.ReplyText, QStringLiteral("OK caf\u00e9\r\n"));
}

void TestReceiver::senderByLinkKind() {
    EngineRig rig;
    rig.socket->state = SocketControl::StateConnected;
    SendCommand(QStringLiteral("VERSION\r\n"), LinkKindCode::Serial, *rig.serial, *rig.socket);
    SendCommand(QStringLiteral("STATUS 1\r\n"), LinkKindCode::Tcp, *rig.serial, *rig.socket);
    // With a kind that is neither link the command goes nowhere and nothing is thrown. The two
    // comparisons below show that neither fake link received RESET.
    SendCommand(QStringLiteral("RESET\r\n"), static_cast<LinkKindCode>(2), *rig.serial, *rig.socket);
    QCOMPARE(rig.serial->written, QByteArray("VERSION\r\n"));
    QCOMPARE(rig.socket->sent, QByteArray("STATUS 1\r\n"));
    QCOMPARE(CommandLine(QStringLiteral("GETTUNER")), QStringLiteral("GETTUNER\r\n"));
    QCOMPARE(CommandLine(QStringLiteral("SERVICEADD"), {QStringLiteral("0"), QStringLiteral("123")}),
             QStringLiteral("SERVICEADD 0, 123\r\n"));
}

void TestReceiver::sendOnClosedLinkThrows() {
    EngineRig rig;
    rig.serial->SetPortOpen(false);
    QVERIFY_THROWS_EXCEPTION(LinkError, SendCommand(QStringLiteral("VERSION\r\n"), LinkKindCode::Serial,
                                                    *rig.serial, *rig.socket));
    // The socket was never connected in this rig, so the TCP case needs no closing first.
    QVERIFY_THROWS_EXCEPTION(
        LinkError, SendCommand(QStringLiteral("VERSION\r\n"), LinkKindCode::Tcp, *rig.serial, *rig.socket));
}

namespace {
// What the receiver leaves behind after some input. The buffer belongs to it because two runs with
// the same reply could still differ in what the next bytes will be joined to.
struct Assembled {
    bool ready;
    QString reply;
    QString buffer;
    bool operator==(const Assembled &) const = default;
};

// QCOMPARE finds this by argument-dependent lookup, so it has to stay in the namespace of
// Assembled. Without it a failed comparison could not show the two values.
char *toString(const Assembled &a) {
    return QTest::toString(QStringLiteral("ready %1, reply \"%2\", buffer \"%3\"")
                               .arg(a.ready)
                               .arg(a.reply.toHtmlEscaped(), a.buffer.toHtmlEscaped()));
}

// Goes straight to ReceiveText and bypasses the links, so the chunks reach the receiver exactly as
// given. Unlike feedChunks it clears the receive buffer first, because one test calls it many
// times and each run must start alike.
Assembled assemble(CommandStateCode s, const QList<QByteArray> &chunks) {
    ClearReceiveBuffer();
    Records().Comm.CommandState = s;
    Records().Comm.ReplyText.clear();
    Records().Comm.ReplyReady = false;
    for (const QByteArray &c : chunks)
        ReceiveText(QString::fromLatin1(c));
    return {Records().Comm.ReplyReady, Records().Comm.ReplyText, Engine().ReceiveBuffer};
}

QByteArray overlong(char fill) {
    return QByteArray(kMaxReplyLineLength + 1, fill);
}
} // namespace

// The rows carry no expected result: each input is its own reference, fed whole. They gather input
// where a decision could hang on what has arrived so far, such as a CR whose LF may still come, or
// a line close to the length limit.
void TestReceiver::wholeAndChunkedAgree_data() {
    QTest::addColumn<CommandStateCode>("state");
    QTest::addColumn<QByteArray>("bytes");
    const CommandStateCode list = state::GetListChannel;
    QTest::newRow("more lines than the count") << list << QByteArray("OK 1\r\na\r\nb\r\n");
    QTest::newRow("bare CR inside a listed line") << list << QByteArray("OK 2\r\na\rb\r\nc\r\n");
    QTest::newRow("bare CR inside the first line") << list << QByteArray("OK\r1\r\na\r\n");
    QTest::newRow("bare CR inside a line") << state::Version << QByteArray("OK a\rb\r\n");
    QTest::newRow("CR LF then LF") << state::Version << QByteArray("OK a\r\n\nOK b\r\n");
    QTest::newRow("CR LF then LF in a list") << list << QByteArray("OK 1\r\n\na\r\n");
    QTest::newRow("CR CR LF") << list << QByteArray("OK 1\r\r\na\r\r\n");
    QTest::newRow("listed ERROR") << list << QByteArray("OK 2\r\nERROR TV\r\nb\r\n");
    QTest::newRow("ERROR after a complete list") << list << QByteArray("OK 0\r\nERROR\r\n");
    // Found by fuzz_receiver: two lines in one event, a bare CR, stray LFs.
    QTest::newRow("two lines, bare CR, stray LF")
        << state::Version << QByteArray("\xb8\r\xff\xff\xff\xff\xff\xff\xff@\n\r\n1\r\n\xfe\n\n");
    QTest::newRow("overlong line") << state::Version << overlong('x') + "\r\nOK\r\n";
    QTest::newRow("overlong line ending in CR") << state::Version << overlong('x') + "\r\r\n";
    QTest::newRow("overlong after a complete list") << list << "OK 0\r\n" + overlong('y') + "\r\n";
    QTest::newRow("line of the longest length")
        << state::Version << QByteArray(kMaxReplyLineLength, 'z') + "\r\n";
    // With the CR the buffer holds kMaxReplyLineLength + 1 characters, yet the line may still turn
    // out to be of legal length if an LF follows. A check of the buffer's length has to allow for
    // this.
    QTest::newRow("longest line, unfinished, CR last")
        << state::Version << QByteArray(kMaxReplyLineLength, 'z') + "\r";
}

// The receiver's result does not depend on how the bytes are split.
void TestReceiver::wholeAndChunkedAgree() {
    QFETCH(CommandStateCode, state);
    QFETCH(QByteArray, bytes);
    EngineRig rig;
    const Assembled whole = assemble(state, {bytes});
    QList<QByteArray> single;
    for (char c : bytes)
        single << QByteArray(1, c);
    QCOMPARE(assemble(state, single), whole);
    // Short inputs are split at every place, as size / 64 is 0 and the step becomes 1. Long ones
    // get about 64 splits: 6400 bytes would give a step of 100. The explicit int is needed because
    // 1 and the quotient have different types.
    for (int at = 1; at < bytes.size(); at += std::max<int>(1, bytes.size() / 64))
        QCOMPARE(assemble(state, {bytes.left(at), bytes.mid(at)}), whole);
}

void TestReceiver::overlongLine_data() {
    QTest::addColumn<CommandStateCode>("state");
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<QString>("reply");
    const QByteArray longLine = "OK " + QByteArray(kMaxReplyLineLength, 'x');
    QTest::newRow("single line") << state::Version << QList<QByteArray>{longLine + "\r\n"} << true
                                 << "ERROR\r\n";
    // No CR LF ever comes, yet the command gets its error reply as soon as the limit is passed,
    // without waiting for the line end.
    QTest::newRow("single line, never ended")
        << state::Version << QList<QByteArray>{longLine, longLine} << true << "ERROR\r\n";
    // "tail" and its CR LF still belong to the overlong line and end it. The line after that is
    // read as usual.
    QTest::newRow("its rest is no line")
        << state::Version << QList<QByteArray>{longLine, "tail\r\n", "OK next\r\n"} << true << "OK next\r\n";
    // The error replaces the first line and the "a" already collected, so no partial list is
    // handed on.
    QTest::newRow("listed line") << state::GetListTuner
                                 << QList<QByteArray>{"OK 2\r\n", "a\r\n", longLine + "\r\n"} << true
                                 << "ERROR\r\n";
    // No command waits while idle, so the line is discarded without an error reply.
    QTest::newRow("while idle") << state::Idle << QList<QByteArray>{longLine + "\r\n"} << false << "";
}

// A line longer than any reply is discarded and the command gets an error
// reply; the buffer never holds more than one line's worth.
void TestReceiver::overlongLine() {
    QFETCH(CommandStateCode, state);
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(bool, ready);
    QFETCH(QString, reply);
    EngineRig rig;
    feedChunks(rig, state, chunks);
    QCOMPARE(Records().Comm.ReplyReady, ready);
    QCOMPARE(Records().Comm.ReplyText, reply);
    // One more than the longest line, which leaves room for a CR whose LF has not come yet.
    QVERIFY(Engine().ReceiveBuffer.size() <= kMaxReplyLineLength + 1);
    // A flood without line ends stays bounded.
    for (int i = 0; i < 50; ++i)
        rig.serial->feed(QByteArray(1000, 'f'));
    QVERIFY(Engine().ReceiveBuffer.size() <= kMaxReplyLineLength + 1);
}

void TestReceiver::halfLineGoesOnTimeOutConnectAndClose_data() {
    QTest::addColumn<int>("link");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QByteArray>("fragment");
    for (int link : {0, 1})
        for (const char *event : {"time-out", "connect", "close"}) {
            // Left in the buffer, this fragment would turn the next reply into "ERROR 3OK HALVORN,
            // ...", a failure the box never reported.
            QTest::addRow("%s %s", link == 0 ? "serial" : "tcp", event)
                << link << QString::fromLatin1(event) << QByteArray("ERROR 3");
            // The rest of an overlong line is no longer awaited either.
            QTest::addRow("%s %s, overlong line", link == 0 ? "serial" : "tcp", event)
                << link << QString::fromLatin1(event) << QByteArray(kMaxReplyLineLength + 10, 'x');
        }
}

// A line half received before a time-out, a connect or a close is never
// glued to the next reply.
void TestReceiver::halfLineGoesOnTimeOutConnectAndClose() {
    QFETCH(int, link);
    QFETCH(QString, event);
    QFETCH(QByteArray, fragment);
    EngineRig rig;
    App().LinkKind = static_cast<LinkKindCode>(link);
    rig.socket->state = SocketControl::StateConnected;
    auto feed = [&](const QByteArray &b) { link == 0 ? rig.serial->feed(b) : rig.socket->feed(b); };
    Records().Comm.CommandState = state::Version;
    feed(fragment);
    if (event == "time-out") {
        // The time-out is that of a command already sent. LateReplyWait is not set here, unlike in
        // lateReplyDiscarded, and the next whole line must be taken as a reply.
        Records().Comm.CommandSent = true;
        OnReplyTimeout();
    } else if (event == "connect") {
        if (link == 0) {
            OpenSerialPort(*rig.serial, 4);
        } else {
            rig.socket->Close();
            ConnectTcp(*rig.socket, QStringLiteral("127.0.0.1"), 1978);
            // The test plays the socket's part: it sets the connected state and then calls the
            // connect handler by hand.
            rig.socket->state = SocketControl::StateConnected;
            OnTcpConnect();
        }
    } else {
        if (link == 0) {
            // The port is reopened below with SetPortOpen and not with OpenSerialPort, so an empty
            // buffer afterwards is the work of the close and not of the open.
            CloseSerialPort(*rig.serial);
            rig.serial->SetPortOpen(true);
        } else {
            OnTcpClose();
            rig.socket->state = SocketControl::StateConnected;
        }
    }
    QVERIFY(Engine().ReceiveBuffer.isEmpty());
    // Set again so that the check does not depend on the state the event left behind.
    Records().Comm.CommandState = state::Version;
    Records().Comm.ReplyReady = false;
    feed("OK HALVORN, 6.0, 7.2, 123\r\n");
    QVERIFY(Records().Comm.ReplyReady);
    QCOMPARE(Records().Comm.ReplyText, QStringLiteral("OK HALVORN, 6.0, 7.2, 123\r\n"));
}

namespace {
// A "#LISTDEVICE" reply line for `n` concentrators with serials of `digits`
// digits (a minus sign counts as one), CR LF not included.
QByteArray concentratorLine(int n, int digits) {
    QByteArray line = "OK " + QByteArray::number(n);
    // Each serial adds ", " and its digits, so 600 serials of five digits give 6 + 600 * 7 = 4206
    // characters. Ten-digit serials count up from 2000000000 and stay within 32 bits. Shorter ones
    // repeat one digit, 11111 to 99999, and start over after nine.
    for (int i = 0; i < n; ++i)
        line += ", " + (digits == 11   ? QByteArray("-2147483648")
                        : digits == 10 ? QByteArray::number(2000000000 + i)
                                       : QByteArray(digits, char('1' + i % 9)));
    return line;
}
} // namespace

void TestReceiver::longestLegalLines_data() {
    QTest::addColumn<CommandStateCode>("state");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("length");
    const CommandStateCode listDevice = state::ServerListDevice;
    QTest::newRow("600 concentrators, five digits") << listDevice << concentratorLine(600, 5) << 4206;
    QTest::newRow("1000 concentrators, ten digits") << listDevice << concentratorLine(1000, 10) << 12007;
    QTest::newRow("1000 concentrators, the lowest serial")
        << listDevice << concentratorLine(1000, 11) << 13007;
    // A listed service with a name of 255 characters and further fields.
    QTest::newRow("listed service, longest name")
        << state::GetListChannel << "OK 1\r\n65535, t, " + QByteArray(255, 'N') + ", 999, 1, 18, 15" << -1;
}

// The longest lines the server and the box may legally send are read whole.
void TestReceiver::longestLegalLines() {
    QFETCH(CommandStateCode, state);
    QFETCH(QByteArray, line);
    QFETCH(int, length);
    if (length >= 0)
        QCOMPARE(line.size(), length);
    EngineRig rig;
    const QByteArray bytes = line + "\r\n";
    QList<QByteArray> chunks;
    // Pieces of 1000 bytes, so the longest row, 13009 bytes with its CR LF, comes in 14 events and
    // the buffer has to grow across them.
    for (int at = 0; at < bytes.size(); at += 1000)
        chunks << bytes.mid(at, 1000);
    const QList<bool> ready = feedChunks(rig, state, chunks);
    QVERIFY(ready.last());
    QCOMPARE(Records().Comm.ReplyText, QString::fromLatin1(bytes));
    if (state == state::ServerListDevice) {
        QString reply = Records().Comm.ReplyText;
        QCOMPARE(ParseServerDeviceList(reply), RemoteResult::Done);
        // One comma stands before each serial, so the commas count the concentrators. The
        // five-digit row has just nine different serials and still must give 600 entries: equal
        // serials are not merged.
        QCOMPARE(Records().Remote.ConcentratorList.size(), line.count(','));
    }
}

void TestReceiver::listBoundedByItsCount_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("lineLength");
    QTest::addColumn<bool>("accepted");
    // Bounding the count alone is not enough: 32766 lines of 4096 characters with their CR LF
    // would come to some 134 million characters.
    QTest::newRow("4 KB lines under OK 32766") << 32766 << 4096 << false;
    QTest::newRow("lines one over the longest") << 50 << kMaxListLineLength + 1 << false;
    QTest::newRow("lines of the longest length") << 50 << kMaxListLineLength << true;
}

// A list reply never holds more than its count of lines of the longest
// legal length: a longer listed line makes it an error reply at once, and
// what follows of it is not kept.
void TestReceiver::listBoundedByItsCount() {
    QFETCH(int, count);
    QFETCH(int, lineLength);
    QFETCH(bool, accepted);
    EngineRig rig;
    Records().Comm.CommandState = state::GetListTuner;
    Records().Comm.ReplyText.clear();
    Records().Comm.ReplyReady = false;
    rig.serial->feed("OK " + QByteArray::number(count) + "\r\n");
    const QByteArray line = QByteArray(lineLength, 'x') + "\r\n";
    qsizetype largest = 0;
    // At most 200 lines are fed, which is enough for the large count because its first line
    // already exceeds the limit. The rows with 50 lines are fed in full, so the accepted one
    // completes exactly.
    for (int i = 0; i < std::min(count, 200); ++i) {
        rig.serial->feed(line);
        largest = std::max({largest, Records().Comm.ReplyText.size(), Engine().ReceiveBuffer.size()});
        QVERIFY(Records().Comm.ReplyText.size() <= MaxListReplyLength(count));
        // While a list is read the shorter limit for listed lines applies to the buffer, again
        // with one character to spare for a CR.
        QVERIFY(Engine().ReceiveBuffer.size() <= kMaxListLineLength + 1);
    }
    QVERIFY(Records().Comm.ReplyReady);
    if (accepted) {
        // The 7 is "OK 50" with its CR LF, and the 2 is the CR LF of each listed line.
        QCOMPARE(Records().Comm.ReplyText.size(),
                 7 + count * (kMaxListLineLength + 2)); // "OK 50" and the lines
        QVERIFY(Records().Comm.ReplyText.size() <= MaxListReplyLength(count));
    } else {
        QCOMPARE(Records().Comm.ReplyText, QStringLiteral("ERROR\r\n"));
        // The lines after the error add nothing, so neither the reply nor the buffer ever held
        // more than about one line.
        QVERIFY(largest <= kMaxListLineLength + 1);
    }
}

// "before" arrives ahead of the time-out and "late" after it. Together they make one complete
// reply to the command that timed out.
void TestReceiver::lateReplyDiscarded_data() {
    QTest::addColumn<int>("link");
    QTest::addColumn<CommandStateCode>("timedOut");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("late");
    const QByteArray list = "OK 2\r\n1, T, a\r\n2, R, b\r\n";
    for (int link : {0, 1}) {
        const char *l = link == 0 ? "serial" : "tcp";
        QTest::addRow("%s, single line", l)
            << link << state::Version << QByteArray() << QByteArray("OK HALVORN, 6.0, 7.1, 9\r\n");
        QTest::addRow("%s, rest of a half line", l)
            << link << state::Version << QByteArray("OK HAL") << QByteArray("VORN, 6.0, 7.1, 9\r\n");
        QTest::addRow("%s, whole list", l) << link << state::GetListTuner << QByteArray() << list;
        // The first 12 characters end just before the "a" of the first listed line, so the count
        // has already been read when the time-out falls. Two line ends are still to come, and
        // discarding must not stop at the first.
        QTest::addRow("%s, rest of a list", l)
            << link << state::GetListTuner << list.left(12) << list.mid(12);
        // A late error has no list behind it, so the wait must end with this one line. Waiting for
        // more would swallow the next command's reply.
        QTest::addRow("%s, list error", l)
            << link << state::GetListChannel << QByteArray() << QByteArray("ERROR 16\r\n");
    }
}

// After a reply time-out, what comes of the timed-out reply is discarded:
// the next command gets its own reply, on either link.
void TestReceiver::lateReplyDiscarded() {
    QFETCH(int, link);
    QFETCH(CommandStateCode, timedOut);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, late);
    EngineRig rig;
    // A new engine has -1 here. The large value keeps the wait from running out during the test,
    // so it can end just by the late reply being complete.
    Engine().LateReplyWait = 60000;
    App().LinkKind = static_cast<LinkKindCode>(link);
    rig.socket->state = SocketControl::StateConnected;
    auto feed = [&](const QByteArray &b) { link == 0 ? rig.serial->feed(b) : rig.socket->feed(b); };
    Records().Comm.CommandState = timedOut;
    Records().Comm.CommandSent = true;
    Records().Comm.ReplyText.clear();
    Records().Comm.ReplyReady = false;
    feed(before);
    OnReplyTimeout();
    QVERIFY(LateReplyAwaited());
    QCOMPARE(Records().Comm.ReplyText, QStringLiteral("TIMEOUT\r\n"));
    // Its rest comes before the engine took the time-out, in pieces.
    feed(late.left(5));
    // The late bytes must not overwrite the time-out reply, which the engine has not fetched yet.
    QCOMPARE(Records().Comm.ReplyText, QStringLiteral("TIMEOUT\r\n"));
    // From here the test acts as the engine, which takes the time-out reply and goes idle. The
    // rest then arrives in another state than the one that timed out, and its end must still be
    // recognised.
    Records().Comm.ReplyReady = false;
    Records().Comm.CommandState = state::Idle;
    feed(late.mid(5));
    // The wait is over with the last byte of the late reply, which is what lets the very next line
    // through as the answer to GETTUNER.
    QVERIFY(!LateReplyAwaited());
    // The next command's reply is its own.
    Records().Comm.CommandState = state::GetTuner;
    Records().Comm.ReplyText.clear();
    feed("OK 11766000, 27500\r\n");
    QVERIFY(Records().Comm.ReplyReady);
    QCOMPARE(Records().Comm.ReplyText, QStringLiteral("OK 11766000, 27500\r\n"));
}

QTEST_GUILESS_MAIN(TestReceiver)
#include "tst_receiver.moc"
