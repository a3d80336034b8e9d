// The reply time-out while a reply is under way (it counts from the last
// byte, up to a bound that follows what the reply may legally hold), and the
// rest of a timed-out reply, which is never taken for the next command's.
#include "../FakeLink.h"
#include "EventWait.h"

#include <QElapsedTimer>
#include <QTest>

using namespace qvx;
using namespace qvx::test;

class TestReplyTimeout : public QObject {
    Q_OBJECT
private slots:
    void boundFollowsTheReply_data();
    void boundFollowsTheReply();
    void listAtLineSpeedReadWhole_data();
    void listAtLineSpeedReadWhole();
    void tricklingReplyEndsAtItsBound_data();
    void tricklingReplyEndsAtItsBound();
    void lateReplyNotTakenByNextCommand_data();
    void lateReplyNotTakenByNextCommand();
    void lateReplyThatNeverComes();
};

namespace {

// `lines` listed lines of about 40 characters, as a box lists its services.
QByteArray serviceList(int lines) {
    QByteArray list = "OK " + QByteArray::number(lines) + "\r\n";
    for (int i = 0; i < lines; ++i)
        list += QByteArray::number(1000 + i) + ", T, Service number " + QByteArray::number(i) +
                " of the list\r\n";
    return list;
}

// Plays `bytes` onto the link in chunks of `chunk` bytes, one every
// `everyMs` ms, from the event loop.
class Pacer : public QObject {
public:
    Pacer(std::function<void(const QByteArray &)> feed, QByteArray bytes, int chunk, int everyMs)
        : m_feed(std::move(feed)), m_bytes(std::move(bytes)), m_chunk(chunk) {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_feed(m_bytes.mid(m_at, m_chunk));
            m_at += m_chunk;
            if (m_at >= m_bytes.size())
                m_timer.stop();
        });
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.start(everyMs);
    }
    bool done() const { return m_at >= m_bytes.size(); }
    void stop() { m_timer.stop(); }

private:
    std::function<void(const QByteArray &)> m_feed;
    QByteArray m_bytes;
    int m_chunk;
    qsizetype m_at = 0;
    QTimer m_timer;
};

// Sends the list command of input A and returns when its line went out.
bool sendList(EngineRig &rig) {
    Engine().RequestGetListTuner[0] = true;
    Engine().RequestCursor = qint16(7);
    const QString line = rig.tickUntilSent(3);
    return line == QLatin1String("GETLISTTUNER");
}

} // namespace

void TestReplyTimeout::boundFollowsTheReply_data() {
    QTest::addColumn<CommandStateCode>("state");
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<qint64>("legalBytes");
    const CommandStateCode list = state::GetListTuner;
    QTest::newRow("single line") << state::Version << QByteArray("OK HAL") << qint64(kMaxReplyLineLength + 2);
    QTest::newRow("list, no first line yet") << list << QByteArray("OK 3") << qint64(kMaxListLineLength + 2);
    QTest::newRow("list of 3") << list << QByteArray("OK 3\r\n1, T, a\r\n")
                               << 4 * qint64(kMaxListLineLength + 2);
    QTest::newRow("list of 10000") << list << QByteArray("OK 10000\r\n")
                                   << 10001 * qint64(kMaxListLineLength + 2);
    QTest::newRow("list without a count") << list << QByteArray("OK x\r\n") << qint64(kMaxListLineLength + 2);
}

// The latest end of a reply: the reply time-out and the time that the most
// text the reply can hold (by the count it announced) takes at 57600 baud.
void TestReplyTimeout::boundFollowsTheReply() {
    QFETCH(CommandStateCode, state);
    QFETCH(QByteArray, received);
    QFETCH(qint64, legalBytes);
    EngineRig rig;
    Records().Comm.CommandState = state;
    Records().Comm.ReplyText.clear();
    Records().Comm.ReplyReady = false;
    rig.serial->feed(received);
    QCOMPARE(LegalReplyBytes(), legalBytes);
    QCOMPARE(ReplyTimeoutBound(), 1000 + (legalBytes * 10000 + 57599) / 57600);
    // 40-byte lines at line speed: 10,000 of them take about 70 s.
    QCOMPARE(SerialLineMs(5760), qint64(1000));
}

void TestReplyTimeout::listAtLineSpeedReadWhole_data() {
    QTest::addColumn<int>("link");
    QTest::newRow("serial") << 0;
    QTest::newRow("tcp") << 1;
}

// A list of 20 KB whose bytes keep coming, for much longer than the reply
// time-out but never pausing for as long, is read whole.
void TestReplyTimeout::listAtLineSpeedReadWhole() {
    QFETCH(int, link);
    EngineRig rig;
    rig.box();
    App().LinkKind = static_cast<LinkKindCode>(link);
    rig.socket->state = SocketControl::StateConnected;
    Records().Comm.ReplyTimeout = 400;
    const QByteArray list = serviceList(500);
    QVERIFY(list.size() > 20000);
    auto feed = [&](const QByteArray &b) { link == 0 ? rig.serial->feed(b) : rig.socket->feed(b); };
    Engine().RequestGetListTuner[0] = true;
    Engine().RequestCursor = 7;
    QByteArray *out = link == 0 ? &rig.serial->written : &rig.socket->sent;
    for (int i = 0; i < 3 && out->isEmpty(); ++i)
        rig.tick();
    QCOMPARE(*out, QByteArray("GETLISTTUNER\r\n"));
    QElapsedTimer clock;
    clock.start();
    // About 350 bytes every 15 ms: some 60 chunks, close to a second.
    Pacer pacer(feed, list, 350, 15);
    QVX_TRY_VERIFY_WITH_TIMEOUT(Records().Comm.ReplyReady, 20000);
    const qint64 took = clock.elapsed();
    QVERIFY2(Records().Comm.ReplyText == QString::fromLatin1(list),
             qPrintable(Records().Comm.ReplyText.left(40)));
    QVERIFY(pacer.done());
    // The list took longer than the reply time-out: the time-out counted
    // from its last byte.
    QVERIFY2(took > Records().Comm.ReplyTimeout, qPrintable(QString::number(took)));
}

void TestReplyTimeout::tricklingReplyEndsAtItsBound_data() {
    QTest::addColumn<QByteArray>("head");
    QTest::newRow("list of 2") << QByteArray("OK 2\r\n");
    QTest::newRow("list without a count") << QByteArray("OK x\r\n");
}

// A reply whose bytes keep coming but that never ends is timed out at the
// latest when the most that it can hold would have come at line speed.
void TestReplyTimeout::tricklingReplyEndsAtItsBound() {
    QFETCH(QByteArray, head);
    EngineRig rig;
    rig.box();
    Records().Comm.ReplyTimeout = 300;
    QVERIFY(sendList(rig));
    QElapsedTimer clock;
    clock.start();
    rig.serial->feed(head);
    const qint64 bound = ReplyTimeoutBound();
    QVERIFY(bound < 1000);
    // One byte of a line that never ends every 10 ms.
    Pacer pacer([&](const QByteArray &b) { rig.serial->feed(b); }, QByteArray(100000, 'z'), 1, 10);
    QVX_TRY_VERIFY_WITH_TIMEOUT(Records().Comm.ReplyReady, 10000);
    const qint64 took = clock.elapsed();
    pacer.stop();
    QCOMPARE(Records().Comm.ReplyText, QStringLiteral("TIMEOUT\r\n"));
    // Not at the reply time-out after the send: bytes kept coming.
    QVERIFY2(took >= bound * 9 / 10, qPrintable(QStringLiteral("%1 of %2").arg(took).arg(bound)));
}

void TestReplyTimeout::lateReplyNotTakenByNextCommand_data() {
    QTest::addColumn<int>("link");
    QTest::newRow("serial") << 0;
    QTest::newRow("tcp") << 1;
}

// A reply that comes after its command timed out is discarded: nothing is
// sent until it has come (or a reply time-out passed), and the next command
// gets its own reply.
void TestReplyTimeout::lateReplyNotTakenByNextCommand() {
    QFETCH(int, link);
    EngineRig rig;
    rig.box();
    Engine().LateReplyWait = 60000;
    App().LinkKind = static_cast<LinkKindCode>(link);
    rig.socket->state = SocketControl::StateConnected;
    Records().Remote.RemoteDeviceSelected = link == 1;
    QByteArray *out = link == 0 ? &rig.serial->written : &rig.socket->sent;
    auto feed = [&](const QByteArray &b) { link == 0 ? rig.serial->feed(b) : rig.socket->feed(b); };
    auto tickUntilSent = [&](int limit) {
        const qsizetype before = out->size();
        for (int i = 0; i < limit && out->size() == before; ++i)
            rig.tick();
        QByteArray line = out->mid(before);
        line.chop(2);
        return QString::fromLatin1(line);
    };
    Engine().RequestGetMode = true;
    Engine().RequestCursor = 19;
    QCOMPARE(tickUntilSent(3), QStringLiteral("GETMODE microchip"));
    OnReplyTimeout();
    rig.tick(); // the time-out is taken: its follow-ups are raised
    QCOMPARE(Records().Comm.CommandState, state::Idle);
    Engine().RequestSetCamWorkingMode[0] = true;
    Engine().RequestCursor = 17;
    QCOMPARE(tickUntilSent(100), QString()); // the late reply is awaited
    feed("OK 1, 0, 0, 1\r\n");               // GETMODE's, late
    QVERIFY(!LateReplyAwaited());
    const QString next = tickUntilSent(100);
    QVERIFY2(!next.isEmpty(), "nothing sent after the late reply came");
    QVERIFY(!Records().Comm.ReplyReady);
    feed("OK\r\n");
    QVERIFY(Records().Comm.ReplyReady);
    QCOMPARE(Records().Comm.ReplyText, QStringLiteral("OK\r\n"));
}

// A late reply that never comes holds the link for a reply time-out at most.
void TestReplyTimeout::lateReplyThatNeverComes() {
    EngineRig rig;
    rig.box();
    Engine().LateReplyWait = 100;
    Engine().RequestVersion = true;
    Engine().RequestCursor = 1;
    QCOMPARE(rig.tickUntilSent(3), QStringLiteral("VERSION"));
    OnReplyTimeout();
    rig.tick();
    QVERIFY(LateReplyAwaited());
    const qsizetype before = rig.serial->written.size();
    QVX_TRY_VERIFY_WITH_TIMEOUT((rig.tick(), rig.serial->written.size() != before), 5000);
    QVERIFY(!LateReplyAwaited());
}

QTEST_GUILESS_MAIN(TestReplyTimeout)
#include "tst_replytimeout.moc"
