// Fault schedules against the stand-in box on a pseudo-terminal: each row
// plays faults at given commands or times (errors, silences, garbage, split
// replies, a line that drops and comes back, a box that is not accepted),
// then stops them, and the wire is checked for what must hold whatever
// happened:
// - a box whose last VERSION was not accepted (or that failed STATUS, or
//   whose line dropped) receives VERSION and nothing else;
// - the strict box never answers ERROR 99 (every line well formed for the
//   box identified);
// - the port is opened at most once per reply time-out;
// - once the faults stop and the box answers, STATUS comes within two
//   passes and keeps coming.
// Random rows come from fixed seeds; QVX_FAULT_SEEDS=N plays N more seeds
// (longer runs), QVX_FAULT_SEED=S replays one. A failing row prints its seed.
// Skipped when the stand-in box was not built.
#include "EventWait.h"
#include "SerialLinkHome.h"
#include "StandinProcess.h"
#include "TestSupport.h"
#include "link/engine/LinkSelection.h"

#include "app/Globals.h"
#include "app/MessageTexts.h"
#include "app/TextTable.h"
#include "link/commands/ServiceTexts.h"
#include "link/commands/SettingsCommands.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/LinkHost.h"
#include "link/engine/ProtocolEngine.h"
#include "link/engine/ServiceTree.h"
#include "link/engine/StatusPolling.h"
#include "link/transport/SerialLink.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

using namespace qvx;
using namespace qvx::test;

namespace {

constexpr int kBoxCom = 4;
constexpr int kReplyTimeout = 400;
// A dispatcher pass: 42 idle ticks of 5 ms, and the commands of a full
// re-read in between (a generous bound for a loaded machine).
constexpr int kPassMs = 1000;

// One step of a schedule: after `rx` more command lines reached the box, or
// after `ms` more milliseconds, send `control` to the box and/or run `act`
// in the program.
struct Event {
    int rx = 0;
    int ms = 0;
    QByteArray control;
    std::function<void()> act;
};

Event atRx(int rx, const QByteArray &control) {
    return {rx, 0, control, nullptr};
}
Event atMs(int ms, const QByteArray &control) {
    return {0, ms, control, nullptr};
}

// A command line as the box logs it ("RX GETNIT 1") and its word.
QString wordOf(const QString &line) {
    return line.section(QLatin1Char(' '), 0, 0);
}

// The fields of a logged reply ("TX OK a, b\r\n").
QStringList replyFields(const QString &tx) {
    QString text = tx;
    if (!text.endsWith(QLatin1String("\\r\\n")))
        return {};
    text.chop(4);
    if (text.contains(QLatin1String("\\r")) || text.contains(QLatin1String("\\n")) || !text.startsWith("OK "))
        return {};
    return text.mid(3).split(QStringLiteral(", "));
}

// A VERSION reply that identifies an accepted box: the maker, the serial and
// versions in range (the kinds after them may be missing: an older box).
bool acceptedVersion(const QString &tx) {
    QString text = tx;
    if (!text.endsWith(QLatin1String("\\r\\n")) || !text.startsWith(QLatin1String("OK ")))
        return false;
    text.chop(4);
    const QStringList f = text.mid(3).split(QStringLiteral(", "));
    if (f.size() < 4 || f[0] != QLatin1String("HALVORN"))
        return false;
    bool ok1 = false, ok2 = false;
    const double hw = f[1].toDouble(&ok1), fw = f[2].toDouble(&ok2);
    return ok1 && ok2 && hw >= 5 && hw <= 10 && fw >= 0 && fw <= 10;
}

bool answeredStatus(const QString &tx) {
    return replyFields(tx).size() == 15;
}

// Checks the gate on the box's log: between a VERSION that was not accepted
// (refused, garbled, unanswered), a STATUS that failed or a dropped line,
// and the next accepted VERSION, only VERSION may reach the box. Returns
// the first line that broke it, with its place, or an empty text.
QString gateBreach(const QStringList &log) {
    bool accepted = false;
    QString pending; // the last command without its reply yet
    for (qsizetype k = 0; k < log.size(); ++k) {
        const QString &line = log[k];
        if (line.startsWith(QLatin1String("RX "))) {
            if (pending == QLatin1String("VERSION") || pending == QLatin1String("STATUS"))
                accepted = false; // not answered: failed
            pending = wordOf(line.mid(3));
            if (!accepted && pending != QLatin1String("VERSION"))
                return QStringLiteral("line %1: %2 | before: %3")
                    .arg(k)
                    .arg(line, log.mid(qMax<qsizetype>(0, k - 8), 8).join(QLatin1Char('|')));
        } else if (line.startsWith(QLatin1String("TX "))) {
            if (pending == QLatin1String("VERSION"))
                accepted = acceptedVersion(line.mid(3));
            else if (pending == QLatin1String("STATUS") && !answeredStatus(line.mid(3)))
                accepted = false;
            pending.clear();
        } else if (line == QLatin1String("CTL hangup") || line == QLatin1String("CTL swap")) {
            accepted = false;
            pending.clear();
        }
    }
    return {};
}

// What a schedule row holds.
struct Schedule {
    QStringList options;       // the stand-in's profile
    QList<QByteArray> setup;   // control lines before the port is chosen
    bool waitForStatus = true; // the box is accepted at first: wait for its STATUS
    QList<Event> events;       // the faults
    // After the last event, the faults go on until the box received
    // `observeCount` more lines of `observeWord` (any line when empty).
    QString observeWord;
    int observeCount = 4;
    QList<QByteArray> stop;           // control lines that end the faults
    quint32 seed = 0;                 // random rows: the seed
    int replyTimeout = kReplyTimeout; // from the first STATUS on
};

} // namespace

Q_DECLARE_METATYPE(Schedule)

class TestFaultSchedule : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void schedules_data();
    void schedules();
    void holdEndsAtCursor_data();
    void holdEndsAtCursor();
    void modeChangeAsksVersion_data();
    void modeChangeAsksVersion();
    void unreadListSaysSo();

private:
    bool startBox(const Schedule &s);
    // Plays the events; meanwhile samples the port's opens and the status bar.
    bool play(const Schedule &s);
    // Runs the event loop until `done` or `ms` passes, sampling as play does.
    bool waitFor(const std::function<bool()> &done, int ms);
    void sample();
    int m_rowsSeen = 0; // rows begun, for the split over shards
    int rxCount() const;
    QStringList log() { return m_box->log(); }
    // The commands the box received from log line `from` on.
    QStringList receivedFrom(qsizetype from);
    // The invariants of every row; `accepted`: the box is accepted once
    // its faults stop.
    void checkWire(bool accepted);

    std::unique_ptr<SerialLinkHome> m_link;
    std::unique_ptr<StandinProcess> m_box;
    QElapsedTimer m_clock;
    QTimer m_sampler;
    bool m_wasOpen = false;
    QList<qint64> m_opens;                // when the port was opened (ms on m_clock)
    QList<QPair<qint64, QString>> m_msgs; // status bar texts as they changed
    QStringList m_atStatus;               // the status bar text as each STATUS went out
    bool m_statusSeen = false;
};

void TestFaultSchedule::initTestCase() {
    if (StandinProcess::executable().isEmpty())
        QSKIP("the stand-in box is not built");
}

void TestFaultSchedule::init() {
    // Rows are spread over the CTest entries that run side by side.
    if (!InShard(m_rowsSeen++))
        QSKIP("row of another shard");
    m_link = std::make_unique<SerialLinkHome>(kReplyTimeout);
    m_link->writeComPorts(kBoxCom);
    m_opens.clear();
    m_msgs.clear();
    m_atStatus.clear();
    m_clock.start();
    m_sampler.setInterval(1);
    m_sampler.disconnect();
    connect(&m_sampler, &QTimer::timeout, this, [this] { sample(); });
}

void TestFaultSchedule::cleanup() {
    m_sampler.stop();
    if (!m_link)
        return; // a row of another shard
    m_link->host().TimerSerial().stop();
    m_box.reset();
    m_link.reset();
}

void TestFaultSchedule::sample() {
    const bool open = m_link->host().SerialPort().PortOpen();
    if (open && !m_wasOpen)
        m_opens << m_clock.elapsed();
    m_wasOpen = open;
    const QString msg = m_link->host().StatusBar.Text(QStringLiteral("Msg"));
    if (m_msgs.isEmpty() || m_msgs.last().second != msg)
        m_msgs << qMakePair(m_clock.elapsed(), msg);
    const bool status = Records().Comm.CommandState == state::Status;
    if (status && !m_statusSeen)
        m_atStatus << msg;
    m_statusSeen = status;
}

bool TestFaultSchedule::startBox(const Schedule &s) {
    m_box = std::make_unique<StandinProcess>();
    if (!m_box->start(ComPortsIniPath(), kBoxCom, QStringList{"--link", m_link->path() + "/box"} + s.options))
        return false;
    for (const QByteArray &line : s.setup)
        if (!m_box->control(line))
            return false;
    m_link->runEngine();
    m_wasOpen = false;
    m_sampler.start();
    if (!SelectSerialPort(kBoxCom))
        return false;
    if (!s.waitForStatus)
        return true;
    const bool polled = waitFor(
        [this] {
            return m_box->receivedCount(QStringLiteral("STATUS")) +
                       m_box->receivedCount(QStringLiteral("STATUS 0")) +
                       m_box->receivedCount(QStringLiteral("STATUS 1")) >=
                   2;
        },
        8000);
    Records().Comm.ReplyTimeout = qint16(s.replyTimeout);
    return polled;
}

bool TestFaultSchedule::waitFor(const std::function<bool()> &done, int ms) {
    return test::WaitFor(done, ms);
}

int TestFaultSchedule::rxCount() const {
    int n = 0;
    for (const QString &l : m_box->log())
        n += l.startsWith(QLatin1String("RX ")) ? 1 : 0;
    return n;
}

bool TestFaultSchedule::play(const Schedule &s) {
    for (const Event &e : s.events) {
        if (e.rx > 0) {
            const int target = rxCount() + e.rx;
            // A silent or unplugged box still gets lines (VERSION at least,
            // once per reply time-out), so this comes within a bounded time.
            if (!waitFor([&] { return rxCount() >= target; }, 2 * kReplyTimeout * e.rx + 5000)) {
                qWarning("the box stopped receiving: %s",
                         qPrintable(log().mid(log().size() - 20).join(QLatin1Char('|'))));
                return false;
            }
        }
        if (e.ms > 0)
            test::RunEventsFor(e.ms); // the schedule's own time: part of what is played
        if (!e.control.isEmpty())
            m_box->post(e.control);
        if (e.act)
            e.act();
    }
    const qsizetype from = log().size();
    const auto observed = [&] {
        const QStringList got = receivedFrom(from);
        return s.observeWord.isEmpty() ? got.size() : got.count(s.observeWord);
    };
    return waitFor([&] { return observed() >= s.observeCount; },
                   (s.observeCount + 2) * (2 * s.replyTimeout + kPassMs));
}

QStringList TestFaultSchedule::receivedFrom(qsizetype from) {
    QStringList out;
    const QStringList l = log();
    for (qsizetype k = from; k < l.size(); ++k)
        if (l[k].startsWith(QLatin1String("RX ")))
            out << l[k].mid(3);
    return out;
}

void TestFaultSchedule::checkWire(bool accepted) {
    const QStringList all = log();
    const QString breach = gateBreach(all);
    QVERIFY2(breach.isEmpty(),
             qPrintable(QStringLiteral("a box not accepted got more than VERSION: ") + breach));
    const qsizetype malformed = all.indexOf(QRegularExpression(QStringLiteral("^TX ERROR 99")));
    QVERIFY2(malformed < 0, qPrintable(QStringLiteral("a line the box could not take: ") +
                                       all.mid(qMax<qsizetype>(0, malformed - 4), 5).join(QLatin1Char('|'))));
    // Opens: at most one per reply time-out (timers may fire a little early).
    for (qsizetype k = 1; k < m_opens.size(); ++k) {
        const qint64 gap = m_opens[k] - m_opens[k - 1];
        QVERIFY2(
            gap >= Records().Comm.ReplyTimeout * 8 / 10,
            qPrintable(
                QStringLiteral("the port was opened twice within %1 ms (opens at %2)").arg(gap).arg([this] {
                    QStringList t;
                    for (qint64 o : m_opens)
                        t << QString::number(o);
                    return t.join(QLatin1Char(' '));
                }())));
    }
    if (!accepted)
        return;
    // The faults are over: STATUS within two passes (after the VERSION the
    // failures raise, which a hold may put off by a reply time-out), and
    // then on every pass.
    const qsizetype from = all.size();
    const auto statusLines = [this, from] {
        return int(receivedFrom(from).filter(QRegularExpression(QStringLiteral("^STATUS( [01])?$"))).size());
    };
    const bool resumed =
        waitFor([&] { return statusLines() >= 1; }, 3 * Records().Comm.ReplyTimeout + 2 * kPassMs);
    QVERIFY2(resumed, qPrintable(QStringLiteral("no STATUS after the faults: ") +
                                 log().mid(from).join(QLatin1Char('|')).left(2000)));
    QVERIFY2(waitFor([&] { return statusLines() >= 3; }, 4 * kPassMs),
             qPrintable(log().mid(from).join(QLatin1Char('|')).left(2000)));
    QCOMPARE(gateBreach(log()), QString());
}

void TestFaultSchedule::schedules_data() {
    QTest::addColumn<Schedule>("s");
    // Each row also gets the common checks of checkWire.
    const QList<QByteArray> clean{"silent off", "error off", "split 0"};

    // Boxes that are not accepted, chosen by the user after the scan refused
    // them: VERSION only, once per reply time-out.
    for (const auto &[tag, options, setup, fix] :
         QList<std::tuple<const char *, QStringList, QList<QByteArray>, QByteArray>>{
             {"not accepted: hardware 4.90", {"--hw", "4.90"}, {}, "set hw 5.10"},
             {"not accepted: another maker", {"--identity", "ACME"}, {}, "set identity HALVORN"},
             {"not accepted: VERSION refused", {}, {"refuse VERSION 5"}, "refuse VERSION off"},
         }) {
        Schedule s;
        s.options = options;
        s.setup = setup;
        s.waitForStatus = false;
        s.observeWord = QStringLiteral("VERSION");
        s.stop = {fix};
        QTest::newRow(tag) << s;
    }

    // STATUS refused every time, VERSION accepted: the failures' reopens and
    // re-reads keep the pace of one per reply time-out.
    {
        Schedule s;
        // A reply time-out well above the time a full re-read takes.
        s.replyTimeout = 1200;
        s.events = {atRx(1, "refuse STATUS 5")};
        s.observeWord = QStringLiteral("STATUS");
        s.stop = {"refuse STATUS off"};
        QTest::newRow("STATUS refused") << s;
    }
    // A read that is never answered, or answered with something that cannot
    // be read: STATUS keeps its place in every pass.
    for (const auto &[tag, options, word, answer] :
         QList<std::tuple<const char *, QStringList, QByteArray, QByteArray>>{
             {"GETNIT never answered", {"--fw", "7.20"}, "GETNIT", "never"},
             {"GETTUNER never answered", {}, "GETTUNER", "never"},
             {"GETCAMWORKINGMODE never answered", {"--cam", "CAM"}, "GETCAMWORKINGMODE", "never"},
             {"GETNIT answered ERROR alone", {"--fw", "7.20"}, "GETNIT", "ERROR"},
             {"STATUS answered OK x, y", {}, "STATUS", "OK x, y"},
         }) {
        Schedule s;
        s.options = options;
        s.events = {atRx(1, "answer " + word + ' ' + answer), atRx(1, {}), {0, 0, {}, [] {
                                                                                RaiseVersionAndRefreshAll();
                                                                            }}};
        s.observeWord = QString::fromLatin1(word);
        s.stop = {"answer " + word + " off"};
        QTest::newRow(tag) << s;
    }
    // A two-input CAMTWIN box with split replies and a garbage line every 5
    // commands; the line drops after 40 commands and is back after 1.5 s.
    {
        Schedule s;
        s.options = {"--twin", "--cam", "CAMTWIN", "--fw", "7.20"};
        s.events << atRx(1, "split 7");
        for (int k = 0; k < 8; ++k)
            s.events << atRx(5, "garble");
        s.events << atMs(0, "hangup") << atMs(1500, "reopen");
        for (int k = 0; k < 4; ++k)
            s.events << atRx(5, "garble");
        s.observeCount = 10;
        s.stop = clean;
        QTest::newRow("drop on a CAMTWIN box with split and garbled replies") << s;
    }
    // A drop and a reopen on a two-input box: nothing is built from the
    // records before the box is identified again (GETNIT needs its index).
    {
        Schedule s;
        s.options = {"--twin", "--fw", "7.20"};
        s.events = {
            atRx(3, "hangup"), atMs(600, "reopen"), atRx(1, {}), {0, 0, {}, [] {
                                                                      Engine().RequestGetNit = {true, true};
                                                                      Engine().RequestGetTuner = {true, true};
                                                                  }}};
        s.stop = clean;
        QTest::newRow("reopen on a two-input box") << s;
    }

    // The COM number's path comes to name another line while the old one
    // stays open and silent: the port reports nothing, the reply time-out
    // reopens onto the new line, and the box behind it is asked who it is
    // before anything else.
    {
        Schedule s;
        s.options = {"--twin", "--fw", "7.20"};
        s.events = {atRx(3, "swap")};
        s.stop = clean;
        QTest::newRow("another line under the path") << s;
    }

    // Random schedules from seeds.
    QList<quint32> seeds{11, 23};
    if (qEnvironmentVariableIsSet("QVX_FAULT_SEED"))
        seeds = {quint32(qEnvironmentVariableIntValue("QVX_FAULT_SEED"))};
    const int more = qEnvironmentVariableIntValue("QVX_FAULT_SEEDS");
    for (int k = 0; k < more; ++k)
        seeds << quint32(1000 + k);
    for (quint32 seed : seeds) {
        QRandomGenerator rnd(seed);
        Schedule s;
        s.seed = seed;
        if (rnd.bounded(2))
            s.options << "--twin";
        s.options << "--cam" << QStringList{"FREE", "CAM", "CAMTWIN"}.at(rnd.bounded(3));
        s.options << "--fw" << QStringList{"6.10", "7.20"}.at(rnd.bounded(2));
        const QList<QByteArray> words{"VERSION",    "STATUS",       "GETTUNER",
                                      "GETCHANNEL", "GETLISTTUNER", "GETLISTCHANNEL",
                                      "GETNIT",     "GETMODE",      "GETCAMWORKINGMODE"};
        QList<QByteArray> stop = clean;
        const int steps = 4 + rnd.bounded(4);
        for (int k = 0; k < steps; ++k) {
            const int rx = 1 + rnd.bounded(8);
            switch (rnd.bounded(9)) {
            case 0:
                s.events << atRx(rx, "error " + QByteArray::number(1 + rnd.bounded(20)));
                break;
            case 1:
                s.events << atRx(rx, "silent on") << atMs(200 + rnd.bounded(800), "silent off");
                break;
            case 2:
                s.events << atRx(rx, rnd.bounded(2) ? "garble" : "garble cut");
                break;
            case 3:
                s.events << atRx(rx, "split " + QByteArray::number(rnd.bounded(12)));
                break;
            case 4:
                s.events << atRx(rx, "hangup") << atMs(200 + rnd.bounded(1200), "reopen");
                break;
            case 5: {
                const QByteArray w = words.at(rnd.bounded(words.size()));
                s.events << atRx(rx, "refuse " + w + ' ' + QByteArray::number(1 + rnd.bounded(20)));
                stop << "refuse " + w + " off";
                break;
            }
            case 6: {
                const QByteArray w = words.at(rnd.bounded(words.size()));
                s.events << atRx(rx, "answer " + w + " never");
                stop << "answer " + w + " off";
                break;
            }
            case 7: {
                const QByteArray w = words.at(rnd.bounded(words.size()));
                s.events << atRx(rx, "answer " + w + (rnd.bounded(2) ? " ERROR" : " OK 1, x"));
                stop << "answer " + w + " off";
                break;
            }
            default:
                s.events << atMs(rnd.bounded(800), {});
                break;
            }
        }
        s.stop = stop;
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << s;
    }
}

void TestFaultSchedule::schedules() {
    QFETCH(Schedule, s);
    if (s.seed != 0)
        qInfo("fault schedule seed %u (replay with QVX_FAULT_SEED=%u)", s.seed, s.seed);
    QVERIFY(startBox(s));
    const qsizetype before = log().size();
    const qint64 start = m_clock.elapsed();
    QVERIFY(play(s));
    const QStringList during = receivedFrom(before);
    const qint64 played = m_clock.elapsed() - start;
    const QString tag = QString::fromLatin1(QTest::currentDataTag());

    // The rows' own checks, on what was sent while the faults lasted.
    const auto count = [&](const QString &word) {
        return int(
            during.filter(QRegularExpression(QLatin1Char('^') + word + QStringLiteral("( |$)"))).size());
    };
    const QString seen =
        QStringLiteral("%1 lines: ").arg(during.size()) + during.mid(0, 60).join(QLatin1Char('|'));
    if (tag.startsWith(QLatin1String("not accepted"))) {
        QCOMPARE(count(QStringLiteral("VERSION")), during.size());
        QVERIFY2(during.size() <= played / kReplyTimeout + 2, qPrintable(seen));
        QVERIFY(Records().Comm.StatusIcon != LinkStatus::Answered);
    } else if (tag == QLatin1String("STATUS refused")) {
        // Each failure cycle (VERSION, re-reads, STATUS) once per reply
        // time-out at most, and the status bar says that STATUS fails.
        QVERIFY2(count(QStringLiteral("VERSION")) <= played / s.replyTimeout + 2, qPrintable(seen));
        // STATUS only ends a turn: the one before the faults and the one
        // that fails first come on top of one per turn.
        QVERIFY2(count(QStringLiteral("STATUS")) <= count(QStringLiteral("VERSION")) + 2, qPrintable(seen));
        const QString failed = Txt(148) + QStringLiteral(" !!!");
        QCOMPARE(m_link->host().StatusBar.Text(QStringLiteral("Msg")), failed);
        // How long the status bar said so while the faults were played.
        qint64 failedMs = 0, lastAt = start;
        QString last;
        for (const auto &[at, text] : m_msgs) {
            if (at > start) {
                if (last == failed)
                    failedMs += at - lastAt;
                lastAt = at;
            }
            last = text;
        }
        if (last == failed)
            failedMs += start + played - lastAt;
        QVERIFY2(failedMs * 2 > played, qPrintable(QStringLiteral("%1 of %2 ms").arg(failedMs).arg(played)));
    } else if (tag.contains(QLatin1String("answered"))) {
        const QString word = tag.section(QLatin1Char(' '), 0, 0);
        // STATUS keeps its place: one between any two lines of the failing read.
        if (word != QLatin1String("STATUS")) {
            int statusSince = 1;
            for (const QString &line : during) {
                if (wordOf(line) == word) {
                    QVERIFY2(statusSince > 0, qPrintable(seen));
                    statusSince = 0;
                } else if (wordOf(line) == QLatin1String("STATUS")) {
                    ++statusSince;
                }
            }
            QVERIFY2(count(QStringLiteral("STATUS")) >= 4, qPrintable(seen));
        }
        // Re-reads at the failures' pace: a VERSION per reply time-out at most.
        QVERIFY2(count(QStringLiteral("VERSION")) <= played / kReplyTimeout + 3, qPrintable(seen));
        QVERIFY2(count(word) <= 2 * (played / kReplyTimeout + 3), qPrintable(seen));
        // While the read fails, the status bar says so when STATUS goes out.
        if (word != QLatin1String("STATUS")) {
            const bool never = tag.contains(QLatin1String("never"));
            const QList<QPair<QString, int>> texts{
                {"GETNIT", settingstext::NitFailed},
                {"GETTUNER", never ? servicetext::TunerInfoTimeout : servicetext::TunerInfoError},
                {"GETCAMWORKINGMODE", settingstext::CamModeFailed}};
            for (const auto &[w, text] : texts)
                if (w == word) {
                    const QString failed = Txt(text) + QStringLiteral(" !!!");
                    const QStringList recent = m_atStatus.mid(m_atStatus.size() / 2);
                    QVERIFY2(recent.count(failed) * 2 > recent.size(),
                             qPrintable(recent.join(QLatin1Char('|'))));
                }
        } else {
            QCOMPARE(m_link->host().StatusBar.Text(QStringLiteral("Msg")).left(Txt(148).size()), Txt(148));
        }
    }

    for (const QByteArray &line : s.stop)
        QVERIFY(m_box->control(line));
    if (!QFileInfo::exists(m_box->devicePath()) ||
        (log().contains(QStringLiteral("CTL hangup")) &&
         log().lastIndexOf(QStringLiteral("CTL hangup")) > log().lastIndexOf(QStringLiteral("CTL reopen"))))
        QVERIFY(m_box->control("reopen"));
    checkWire(true);
    if (QTest::currentTestFailed() && s.seed != 0)
        qWarning("fault schedule seed %u failed: keep it as a row", s.seed);
}

// A box that is not accepted while requests stand raised (the window's
// reads, a mode to write): whatever the cursor's slot when the hold on
// VERSION ends, the box receives VERSION and nothing else.
void TestFaultSchedule::holdEndsAtCursor_data() {
    QTest::addColumn<int>("cursor");
    for (int c : {2, 5, 11, 30})
        QTest::addRow("cursor %d", c) << c;
}

void TestFaultSchedule::holdEndsAtCursor() {
    QFETCH(int, cursor);
    Schedule s;
    s.options = {"--hw", "4.90"};
    s.waitForStatus = false;
    QVERIFY(startBox(s));
    for (int round = 0; round < 3; ++round) {
        const int versions = m_box->receivedCount(QStringLiteral("VERSION"));
        QVERIFY(waitFor([&] { return IdentityRequestsHeld() && m_box->receivedCount("VERSION") > versions; },
                        3 * kReplyTimeout));
        // What the window and the failures raise meanwhile.
        Engine().RequestRefreshAll = {true, false};
        Engine().RequestGetTuner[0] = Engine().RequestGetListChannel[0] = Engine().RequestGetListTuner[0] =
            true;
        Engine().RequestGetChannel = Engine().RequestGetMode = Engine().RequestSetMode = true;
        Engine().RequestGetNit[0] = true;
        Engine().RequestReset = true;
        // The hold ends with the cursor at the row's slot.
        HoldIdentityRequests(0);
        Engine().RequestCursor = qint16(cursor);
        QVERIFY(waitFor([&] { return m_box->receivedCount("VERSION") > versions + 1; }, 3 * kReplyTimeout));
    }
    const QStringList got = m_box->received();
    QCOMPARE(got.count(QStringLiteral("VERSION")), got.size());
}

// After a mode is written, VERSION (which carries the table and parental
// state) is asked before any list is read with the old state.
void TestFaultSchedule::modeChangeAsksVersion_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("table");
    QTest::addColumn<int>("parental");
    QTest::newRow("to hotel") << QStringList{"--routed", "2"} << 1 << 0;
    QTest::newRow("parental off") << QStringList{"--parental", "--routed", "2"} << 0 << 0;
}

void TestFaultSchedule::modeChangeAsksVersion() {
    QFETCH(QStringList, options);
    QFETCH(int, table);
    QFETCH(int, parental);
    Schedule s;
    s.options = QStringList{"--fw", "7.20"} + options;
    QVERIFY(startBox(s));
    QVERIFY(waitFor([] { return Records().Device.ModesRead; }, 5000));
    const qsizetype from = log().size();
    Records().Device.NewModeMatrix = Records().Device.ModeMatrix;
    Records().Device.NewModeModulator = Records().Device.ModeModulator;
    Records().Device.NewModeTable = qint16(table);
    Records().Device.NewModeParental = qint16(parental);
    Engine().RequestSetMode = true;
    Engine().RequestCursor = 0;
    // The window reads the output list again once the mode is written.
    QVERIFY(waitFor(
        [&] {
            return log().mid(from).filter(QRegularExpression("^TX OK")).size() >= 1 &&
                   receivedFrom(from).filter(QRegularExpression("^SETMODE")).size() == 1 &&
                   Records().Comm.CommandState == state::Idle;
        },
        3000));
    Engine().RequestGetListChannel[0] = true;
    QVERIFY(waitFor(
        [&] { return receivedFrom(from).filter(QRegularExpression("^GETLISTCHANNEL")).size() >= 1; }, 3000));
    QVERIFY(waitFor([] { return Records().Comm.CommandState == state::Idle; }, 2000));
    const QStringList got = receivedFrom(from);
    const qsizetype setMode = got.indexOf(QRegularExpression("^SETMODE"));
    const qsizetype list = got.indexOf(QRegularExpression("^GETLISTCHANNEL"));
    QVERIFY2(got.mid(setMode, list - setMode).contains(QStringLiteral("VERSION")),
             qPrintable(got.join(QLatin1Char('|'))));
    QCOMPARE(Records().Device.HotelMode, table == 1);
    QCOMPARE(Records().Device.ParentalControl, parental == 1);
    // The rows of the list follow the new layout.
    for (const TreeNode &n : m_link->host().TreeViewOutput[0].Nodes())
        QVERIFY2(parental == 1 || !n.Text.contains(Txt(servicetext::Parental)), qPrintable(n.Text));
    checkWire(true);
}

// An output list that breaks off (one line of three, then nothing): the tree
// and the status bar say it could not be read, until it is read.
void TestFaultSchedule::unreadListSaysSo() {
    Schedule s;
    s.options = {"--routed", "3"};
    QVERIFY(startBox(s));
    QVERIFY(waitFor([this] { return m_link->host().RoutedOutput[0].Complete; }, 5000));
    // The first line of the box's own answer.
    const QStringList l = log();
    const qsizetype rx = l.lastIndexOf(QStringLiteral("RX GETLISTCHANNEL"));
    QVERIFY(rx >= 0);
    const QString whole = l.mid(rx).filter(QRegularExpression("^TX OK 3")).value(0);
    const QString first = whole.section(QStringLiteral("\\r\\n"), 1, 1);
    QVERIFY2(!first.isEmpty(), qPrintable(whole));
    QVERIFY(m_box->control("answer GETLISTCHANNEL OK 3\\n" + first.toLatin1()));
    const auto serviceCount = [this] {
        int n = 0;
        for (const TreeNode &node : m_link->host().TreeViewOutput[0].Nodes())
            n += node.Key.startsWith(QLatin1Char('S')) ? 1 : 0;
        return n;
    };
    const auto unread = [this] {
        for (const TreeNode &node : m_link->host().TreeViewOutput[0].Nodes())
            if (node.Text == Txt(servicetext::OutputListUnread) + QLatin1Char('.'))
                return true;
        return false;
    };
    const QString failed = Txt(servicetext::ChannelServiceError) + QStringLiteral(" !!!");
    m_link->host().StatusBar.ClearMsgHistory();
    Engine().RequestGetListChannel[0] = true;
    Engine().RequestCursor = 0;
    QVERIFY(waitFor([&] { return m_link->host().StatusBar.MsgHistory().contains(failed); }, 4000));
    QVERIFY(unread());
    QVERIFY(!m_link->host().RoutedOutput[0].Complete);
    // Other reads show their texts; STATUS shows the failure again.
    m_atStatus.clear();
    Engine().RequestGetListTuner[0] = true;
    Engine().RequestGetTuner[0] = true;
    QVERIFY(waitFor([&] { return m_atStatus.size() >= 3; }, 4000));
    QCOMPARE(m_atStatus.last(), failed);
    // Read whole again: the list replaces the placeholder, the failure is over.
    QVERIFY(m_box->control("answer GETLISTCHANNEL off"));
    Engine().RequestGetListChannel[0] = true;
    Engine().RequestCursor = 0;
    QVERIFY(waitFor([&] { return m_link->host().RoutedOutput[0].Complete; }, 4000));
    QVERIFY(!unread());
    QCOMPARE(serviceCount(), 3);
    m_atStatus.clear();
    QVERIFY(waitFor([&] { return m_atStatus.size() >= 2; }, 4000));
    QVERIFY(!m_atStatus.contains(failed));
    checkWire(true);
}

QTEST_MAIN(TestFaultSchedule)
#include "tst_faultschedule.moc"
