// How the engine recovers on its own on a scripted serial link: a failed
// command does not stop STATUS, a failed reopen after a failed STATUS is
// retried until the port is back, a box that answers VERSION but is not
// accepted is asked again only once per reply time-out, a box that refuses
// its reads has the failures' follow-ups served once per reply time-out, and
// requests raised for one box are not sent to another.
#include "../FakeLink.h"
#include "EventWait.h"

#include "app/MessageTexts.h"
#include "app/TextTable.h"
#include "link/commands/IdentityCommands.h"

#include <QTest>

using namespace qvx;
using namespace qvx::test;

namespace {

const QByteArray kStatus = "OK 1000, 2000, 3000, 0, 20, 35, 0, 0, 0, 1, 80, 70, 0, 0, 1\r\n";
QByteArray versionOf(const QByteArray &identity, const QByteArray &serial) {
    return "OK " + identity + ", 6.0, 7.0, " + serial + ", SAT, NONE, DVB-T, FREE, REMULTIPLEXER\r\n";
}

using Answerer = std::function<QByteArray(const QString &line)>;

// Ticks `ticks` times, about `msPerTick` ms apart, and answers every line the
// engine writes with `answer` (an empty answer: the box stays silent).
// Returns the lines written, without CR LF.
QStringList drive(EngineRig &rig, int ticks, const Answerer &answer, int msPerTick = 0) {
    QStringList sent;
    qsizetype seen = rig.serial->written.size();
    for (int i = 0; i < ticks; ++i) {
        rig.tick();
        if (msPerTick > 0)
            qvx::test::RunEventsFor(msPerTick);
        else
            QCoreApplication::processEvents();
        if (rig.serial->written.size() == seen)
            continue;
        QStringList lines = QString::fromLatin1(rig.serial->written.mid(seen)).split(QStringLiteral("\r\n"));
        seen = rig.serial->written.size();
        lines.removeAll(QString());
        for (const QString &line : lines) {
            sent << line;
            const QByteArray a = answer(line);
            if (!a.isEmpty())
                rig.serial->feed(a);
        }
    }
    return sent;
}

// A one-input box "SN1" that answers STATUS and VERSION; `special`
// answers the other lines (nullptr: "ERROR 1").
Answerer boxAnswers(const Answerer &special = nullptr) {
    return [special](const QString &line) -> QByteArray {
        if (line == QLatin1String("STATUS"))
            return kStatus;
        if (line == QLatin1String("VERSION"))
            return versionOf("HALVORN", "SN1");
        if (special)
            return special(line);
        return "ERROR 1\r\n";
    };
}

void identifiedBox(EngineRig &rig) {
    rig.box(QStringLiteral("NONE"), QStringLiteral("FREE"));
    Records().Device.DeviceSerial = QStringLiteral("SN1");
    Engine().LastLockState = 1; // the STATUS replies change no lock: no follow-up reads
    rig.host.TableInput.SetValue(0);
}

} // namespace

class TestLinkRecovery : public QObject {
    Q_OBJECT
private slots:
    void failedCommandKeepsPolling_data();
    void failedCommandKeepsPolling();
    void failedReopenIsRetried();
    void refusedBoxIsAskedOncePerTimeout();
    void refusedReadsArePaced_data();
    void refusedReadsArePaced();
    void requestsOfAnotherBoxAreDropped_data();
    void requestsOfAnotherBoxAreDropped();
    void readTakenBeforeTheDropIsNotSent();
};

void TestLinkRecovery::failedCommandKeepsPolling_data() {
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("answer"); // empty: no answer, the reply time-out ends it
    QTest::newRow("audio refused") << 21 << "SERVICEADDAUDIO 305, 3" << QByteArray("ERROR 63\r\n");
    QTest::newRow("audio timed out") << 21 << "SERVICEADDAUDIO 305, 3" << QByteArray();
    QTest::newRow("audio list refused") << 20 << "GETLISTCHANNELAUDIO" << QByteArray("ERROR 12\r\n");
    QTest::newRow("audio list timed out") << 20 << "GETLISTCHANNELAUDIO" << QByteArray();
}

void TestLinkRecovery::failedCommandKeepsPolling() {
    QFETCH(int, slot);
    QFETCH(QString, command);
    QFETCH(QByteArray, answer);
    EngineRig rig;
    Records().Comm.ReplyTimeout = 100;
    identifiedBox(rig);
    Records().CamAudioService = QStringLiteral("305");
    Records().CamAudioMask = 3;
    *SlotFlag(slot, 0) = true;
    Engine().RequestCursor = qint16(slot);
    const Answerer answers =
        boxAnswers([&](const QString &line) { return line == command ? answer : QByteArray("ERROR 1\r\n"); });
    const QStringList sent = drive(rig, 400, answers, 1);
    QVERIFY2(!sent.isEmpty() && sent.first() == command, qPrintable(sent.join(QLatin1Char('|'))));
    // STATUS goes on after the failure: one per pass of 42 idle steps.
    QVERIFY2(sent.count(QStringLiteral("STATUS")) >= 4, qPrintable(sent.join(QLatin1Char('|'))));
    QVERIFY(!Engine().StatusPollingHeld);
    // The box answers: the picture says so once the line of the last tick is
    // answered (where the 400 ticks end in the pass depends on when the
    // real reply time-out fell).
    for (int i = 0; i < 2 * kSlotCount && Records().Comm.StatusIcon != LinkStatus::Answered; ++i)
        drive(rig, 1, answers, 1);
    QCOMPARE(Records().Comm.StatusIcon, LinkStatus::Answered);
}

void TestLinkRecovery::failedReopenIsRetried() {
    EngineRig rig;
    Records().Comm.ReplyTimeout = 100;
    identifiedBox(rig);
    bool statusFails = true;
    auto answers = boxAnswers();
    auto box = [&](const QString &line) -> QByteArray {
        if (line == QLatin1String("STATUS") && statusFails) {
            // The adapter is busy for a while: the reopen after the failed
            // STATUS does not succeed.
            rig.serial->missingPorts.insert(3);
            return "ERROR 9\r\n";
        }
        return answers(line);
    };
    Engine().RequestCursor = kStatusSlot;
    QStringList sent = drive(rig, 20, box);
    QCOMPARE(sent, QStringList{QStringLiteral("STATUS")});
    QVERIFY(!rig.serial->PortOpen());
    QCOMPARE(rig.host.StatusBar.Text(QStringLiteral("Msg")), Txt(148) + QStringLiteral(" !!!"));
    // A few retries fail while the port stays away, then it is back.
    statusFails = false;
    sent = drive(rig, 60, box, 5);
    QVERIFY(sent.isEmpty());
    const int attempts = rig.serial->openAttempts;
    rig.serial->plugIn();
    sent = drive(rig, 200, box, 2);
    QVERIFY(rig.serial->PortOpen());
    QVERIFY(rig.serial->openAttempts > attempts);
    // Identified again, which lets STATUS poll again.
    QVERIFY2(!sent.isEmpty() && sent.first() == QLatin1String("VERSION"),
             qPrintable(sent.join(QLatin1Char('|'))));
    QCOMPARE(Records().Device.DeviceSerial, QStringLiteral("SN1"));
    QVERIFY(!Engine().StatusPollingHeld);
}

void TestLinkRecovery::refusedBoxIsAskedOncePerTimeout() {
    EngineRig rig;
    Records().Comm.ReplyTimeout = 200;
    identifiedBox(rig);
    QByteArray identity = "ACME";
    auto box = [&](const QString &line) -> QByteArray {
        if (line == QLatin1String("VERSION"))
            return versionOf(identity, "SN1");
        if (line == QLatin1String("STATUS"))
            return kStatus;
        return "OK\r\n";
    };
    Engine().RequestVersion = true;
    Engine().RequestRefreshAll[0] = true;
    Engine().RequestCursor = 0;
    QElapsedTimer clock;
    clock.start();
    QStringList sent = drive(rig, 200, box, 5);
    const qint64 elapsed = clock.elapsed();
    // Only VERSION goes to the box, once per reply time-out (not every pass).
    QCOMPARE(sent.count(QStringLiteral("VERSION")), sent.size());
    QVERIFY2(sent.size() >= 2 && sent.size() <= elapsed / 200 + 1,
             qPrintable(QStringLiteral("%1 lines in %2 ms").arg(sent.size()).arg(elapsed)));
    QCOMPARE(rig.host.StatusBar.Text(QStringLiteral("Msg")),
             Txt(149) + QStringLiteral(" !!! ") + Txt(msgtext::OtherMaker).arg("ACME") + QLatin1Char('.'));
    QCOMPARE(Records().Comm.StatusIcon, LinkStatus::Error);
    // The box is accepted at its next turn, and everything is read.
    identity = "HALVORN";
    sent = drive(rig, 300, box, 2);
    QVERIFY2(sent.size() > 3 && sent.first() == QLatin1String("VERSION"),
             qPrintable(sent.join(QLatin1Char('|'))));
    QVERIFY(sent.contains(QStringLiteral("GETTUNER")));
}

void TestLinkRecovery::refusedReadsArePaced_data() {
    QTest::addColumn<QString>("cam");
    // A CAM box is also asked its CAM state at every STATUS, and refuses
    // that too: failures more often than once per reply time-out must not
    // put the follow-ups off for ever.
    QTest::newRow("reads refused") << "FREE";
    QTest::newRow("reads and the polled CAM state refused") << "CAM";
}

// The box answers VERSION and STATUS and refuses every other command.
void TestLinkRecovery::refusedReadsArePaced() {
    QFETCH(QString, cam);
    EngineRig rig;
    Records().Comm.ReplyTimeout = 300;
    identifiedBox(rig);
    Records().Device.CamKind = cam;
    const QByteArray version =
        "OK HALVORN, 6.0, 7.0, SN1, SAT, NONE, DVB-T, " + cam.toLatin1() + ", REMULTIPLEXER\r\n";
    auto box = [&](const QString &line) -> QByteArray {
        if (line == QLatin1String("STATUS"))
            return kStatus;
        if (line == QLatin1String("VERSION"))
            return version;
        return "ERROR 1\r\n";
    };
    Engine().RequestGetTuner[0] = true;
    Engine().RequestCursor = 0;
    QElapsedTimer clock;
    clock.start();
    const QStringList sent = drive(rig, 1500, box, 1);
    const qint64 turns = clock.elapsed() / Records().Comm.ReplyTimeout;
    const QString seen = QStringLiteral("%1 ms: ").arg(clock.elapsed()) + sent.join(QLatin1Char('|'));
    // The first failure's follow-ups come at once, after the STATUS of the
    // pass that the failure cut short.
    QVERIFY2(sent.mid(0, 3) == QStringList({"GETTUNER", "STATUS", "VERSION"}), qPrintable(seen));
    // Then the refused reads once per reply time-out, neither at every pass
    // nor never again: a turn asks GETTUNER twice (after the accepted
    // VERSION, and in the refresh-all's reads) and GETCHANNEL once.
    for (const char *read : {"GETTUNER", "GETCHANNEL"}) {
        const qsizetype n = sent.count(QLatin1String(read));
        QVERIFY2(n >= turns - 1 && n <= 2 * (turns + 1) + 1,
                 qPrintable(QString::fromLatin1(read) + QLatin1Char(' ') + seen));
    }
    QVERIFY2(sent.count(QStringLiteral("VERSION")) <= 2 * (turns + 1) + 1, qPrintable(seen));
    // STATUS goes on all along: it is polled between the turns to the end.
    // (How many per turn depends on how fast the ticks run, so only that it
    // keeps coming is checked.)
    QVERIFY2(sent.count(QStringLiteral("STATUS")) >= 3, qPrintable(seen));
    QVERIFY2(sent.mid(sent.size() * 3 / 4).contains(QStringLiteral("STATUS")), qPrintable(seen));
    QCOMPARE(rig.host.StatusBar.Text(QStringLiteral("Msg")).endsWith(QStringLiteral(" !!!")), true);
}

void TestLinkRecovery::requestsOfAnotherBoxAreDropped_data() {
    QTest::addColumn<QByteArray>("serial");
    QTest::addColumn<bool>("kept");
    QTest::newRow("same box") << QByteArray("SN1") << true;
    QTest::newRow("another box") << QByteArray("SN2") << false;
}

void TestLinkRecovery::requestsOfAnotherBoxAreDropped() {
    QFETCH(QByteArray, serial);
    QFETCH(bool, kept);
    EngineRig rig;
    identifiedBox(rig);
    Records().Device.DeviceSerial.clear();
    // The window's re-reads after each VERSION are not this test's business.
    rig.host.RefreshLanguageHook = [] {
        Engine().RequestGetTuner = Engine().RequestGetListTuner = Engine().RequestGetListChannel = {};
        Engine().RequestGetRestorePassword = false;
    };
    QByteArray answeredSerial = "SN1";
    auto box = [&](const QString &line) -> QByteArray {
        if (line == QLatin1String("VERSION"))
            return versionOf("HALVORN", answeredSerial);
        if (line == QLatin1String("STATUS"))
            return kStatus;
        return "OK 1, 2\r\n";
    };
    Engine().RequestVersion = true;
    Engine().RequestCursor = 0;
    drive(rig, 5, box);
    QCOMPARE(LastAcceptedSerial(), QStringLiteral("SN1"));
    // The new box's reads are not this test's business.
    ClearDeviceRequests();
    MakeEngineIdle();
    // Raised for SN1; before they are served, the box on the line is
    // identified again (after a reconnect, or a failed STATUS).
    Engine().RequestServiceAddLcnTable[0] = true;
    Engine().RequestServiceResetLcn[1] = true;
    Engine().RequestSetFreeChannel = true;
    Engine().RequestGetFreeChannel = true;
    Engine().ResultApplyStep = ApplyStepResult::Pending;
    answeredSerial = serial;
    Engine().RequestVersion = true;
    Engine().RequestCursor = 0;
    const QStringList sent = drive(rig, 150, box);
    QCOMPARE(sent.value(0), QStringLiteral("VERSION"));
    const QStringList boxRequests = sent.filter(QRegularExpression(QStringLiteral("LCN|FREECHANNEL")));
    if (kept) {
        QCOMPARE(boxRequests.size(), 4);
    } else {
        QVERIFY2(boxRequests.isEmpty(), qPrintable(boxRequests.join(QLatin1Char('|'))));
        QCOMPARE(Engine().ResultApplyStep, ApplyStepResult::Failed); // an apply waiting for the table is told
        QCOMPARE(LastAcceptedSerial(), QStringLiteral("SN2"));
    }
}

// A box read the dispatcher took but had not sent when the port closed was
// meant for the box now forgotten: after the reopen the line that goes out
// first is VERSION, never that read built from the old records.
void TestLinkRecovery::readTakenBeforeTheDropIsNotSent() {
    EngineRig rig;
    identifiedBox(rig);
    Records().Device.TwinInput = true;
    Records().Comm.CommandState = state::GetNit;
    Records().Comm.CommandSent = false;
    Engine().ChannelIndex = 1;
    rig.serial->SetPortOpen(false);
    rig.tick();
    QCOMPARE(Records().Comm.CommandState, state::Idle);
    rig.serial->SetPortOpen(true);
    Engine().RequestVersion = true;
    Engine().RequestCursor = 0;
    const QStringList sent = drive(rig, 3, boxAnswers());
    QVERIFY2(!sent.isEmpty() && sent.first() == QLatin1String("VERSION"),
             qPrintable(sent.join(QLatin1Char('|'))));
}

QTEST_GUILESS_MAIN(TestLinkRecovery)

#include "tst_linkrecovery.moc"
