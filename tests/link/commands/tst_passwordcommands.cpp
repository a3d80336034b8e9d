// The password and free-channel commands: their lines, the box's verdict on
// a sign-in or restore (accepted, refused with ERROR, time-out), the refusal
// of typed texts that would break the line, that no password or unlock code
// ever reaches the status bar, the access-state and free-channel parsers,
// and the one-second hold after an accepted SETFREECHANNEL.
//
// Every password here is made up for the test.
#include "../SettingsRig.h"

#include "app/TextTable.h"
#include "link/commands/PasswordCommands.h"
#include "link/commands/SettingsCommands.h"

#include <QElapsedTimer>
#include <QTest>

using namespace qvx;
using namespace qvx::test;

// Sends the access and free-channel commands through the simulated box and checks what goes out,
// what is kept and what is asked next. A case puts a text or counts into the global Records(),
// raises a slot with sendRequest, and then answers or lets the time run out. The password commands
// leave the link icon at Answered even when refused, whereas a failed free-channel command sets it
// to Error. Sign-in and restore also report through result variables in Engine(), which go from
// Pending to Accepted or Refused.
class TestPasswordCommands : public QObject {
    Q_OBJECT
private slots:
    void lines_data();
    void lines();
    void signInVerdict_data();
    void signInVerdict();
    void setPasswordAnyReply_data();
    void setPasswordAnyReply();
    void refusedTypedText_data();
    void refusedTypedText();
    void parseRestorePassword_data();
    void parseRestorePassword();
    void freeChannelPause();
    void freeChannelRefused();
    void getFreeChannel_data();
    void getFreeChannel();
};

namespace {

const QString kMadeUpPassword = QStringLiteral("tq-Pw7/made-up");
// Both made-up texts are free of commas and line breaks, so they pass the check on typed text and
// really go out.
const QString kMadeUpCode = QStringLiteral("0F14324556AE776D");

// No status-bar text ever carried a secret.
bool statusBarClean(const EngineRig &rig, const QString &secret) {
    // The whole history is searched, not just the text now showing, so a secret that was soon
    // overwritten is found too. The secret must not be empty, because contains() is true for an
    // empty string and any message would then count as a leak.
    for (const QString &m : rig.host.StatusBar.MsgHistory())
        if (m.contains(secret))
            return false;
    return true;
}

} // namespace

void TestPasswordCommands::lines_data() {
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("set") << slots::SetPassword << "new pw" << QByteArray("SETPASSWORD new pw\r\n");
    // An empty password removes the protection, and the blank after the command word must still be
    // sent. Trimming the line would change the command.
    QTest::newRow("remove: the blank stays") << slots::SetPassword << "" << QByteArray("SETPASSWORD \r\n");
    QTest::newRow("sign in") << slots::VerifyPassword << "a b" << QByteArray("VERIFYPASSWORD a b\r\n");
    QTest::newRow("restore") << slots::SetRestorePassword << "0F14324556AE776D"
                             << QByteArray("SETRESTOREPASSWORD 0F14324556AE776D\r\n");
    QTest::newRow("access state") << slots::GetRestorePassword << "" << QByteArray("GETRESTOREPASSWORD\r\n");
    QTest::newRow("free channels") << slots::SetFreeChannel << "" << QByteArray("SETFREECHANNEL 8, 4\r\n");
    QTest::newRow("read free channels") << slots::GetFreeChannel << "" << QByteArray("GETFREECHANNEL\r\n");
}

void TestPasswordCommands::lines() {
    QFETCH(int, slot);
    QFETCH(QString, password);
    QFETCH(QByteArray, line);
    EngineRig rig;
    rig.box(QStringLiteral("SAT")); // two inputs: still no channel index
    // The same text goes into all three fields, so the body needs no branch per slot: each command
    // picks up its own field.
    Records().Device.Access.NewAccessPassword = Records().Device.Access.SignInPassword =
        Records().Device.Access.RestoreUnlockCode = password;
    Records().Device.FreeChannels = {8, 4};
    QVERIFY(!sendRequest(rig, slot).isEmpty());
    // The raw bytes are compared here, so the closing CR LF is covered as well. The line that
    // sendRequest returns comes without it.
    QCOMPARE(rig.serial->written, line);
    // A secret goes out once: the records keep none of them after the send.
    if (slot == slots::SetPassword)
        QVERIFY(Records().Device.Access.NewAccessPassword.isEmpty());
    if (slot == slots::VerifyPassword)
        QVERIFY(Records().Device.Access.SignInPassword.isEmpty());
}

void TestPasswordCommands::signInVerdict_data() {
    QTest::addColumn<int>("slot");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<PasswordResult>("result");
    for (int slot : {slots::VerifyPassword, slots::SetRestorePassword}) {
        const char *name = slot == slots::VerifyPassword ? "sign in" : "restore";
        QTest::addRow("%s: OK", name) << slot << QByteArray("OK\r\n") << PasswordResult::Accepted;
        QTest::addRow("%s: ERROR", name) << slot << QByteArray("ERROR\r\n") << PasswordResult::Refused;
        QTest::addRow("%s: ERROR with a code", name)
            << slot << QByteArray("ERROR 99\r\n") << PasswordResult::Refused;
        // TOKEN contains the letters OK, so a search for OK anywhere in the reply would wrongly
        // accept this refusal.
        QTest::addRow("%s: ERROR whose text holds OK", name)
            << slot << QByteArray("ERROR LOCKED, TOKEN BAD\r\n") << PasswordResult::Refused;
        QTest::addRow("%s: another text", name)
            << slot << QByteArray("DENIED\r\n") << PasswordResult::Refused;
        // A time-out counts as Refused, not as a state of its own, so whoever waits for the result
        // does not stay at Pending.
        QTest::addRow("%s: time-out", name) << slot << QByteArray() << PasswordResult::Refused;
    }
}

void TestPasswordCommands::signInVerdict() {
    QFETCH(int, slot);
    QFETCH(QByteArray, reply);
    QFETCH(PasswordResult, result);
    EngineRig rig;
    rig.box();
    const bool verify = slot == slots::VerifyPassword;
    // References let one body serve both commands: the result and the secret belonging to the slot
    // are chosen once and then used alike.
    PasswordResult &variable = verify ? Engine().ResultVerifyPassword : Engine().ResultSetRestorePassword;
    QString &secret =
        verify ? Records().Device.Access.SignInPassword : Records().Device.Access.RestoreUnlockCode;
    // The typed text is kept in a separate copy because the send empties the record, and the sent
    // line still has to be compared with it.
    const QString typed = verify ? kMadeUpPassword : kMadeUpCode;
    secret = typed;
    // 7 is none of the named results. Finding Pending afterwards therefore proves that the send
    // wrote it, which a start value of Pending could not show.
    variable = PasswordResult(7); // no command sets it
    QVERIFY(sendRequest(rig, slot).endsWith(typed));
    QCOMPARE(variable, PasswordResult::Pending); // pending from the moment the line went out
    QVERIFY(secret.isEmpty());                   // not kept once sent
    if (reply.isEmpty())
        timeOut(rig);
    else
        answer(rig, reply);
    QCOMPARE(variable, result);
    // Only an accepted sign-in or restore can have changed the access, so only then are the
    // identity and the access state read again. A refusal raises neither.
    QCOMPARE(Engine().RequestVersion, result == PasswordResult::Accepted);
    QCOMPARE(Engine().RequestGetRestorePassword, result == PasswordResult::Accepted);
    QCOMPARE(Records().Comm.StatusIcon, LinkStatus::Answered);
    QCOMPARE(Records().Comm.CommandState, state::Idle);
    QVERIFY(rig.host.StatusBar.MsgHistory().isEmpty());
}

void TestPasswordCommands::setPasswordAnyReply_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("OK") << QByteArray("OK\r\n");
    QTest::newRow("ERROR") << QByteArray("ERROR 99\r\n");
    QTest::newRow("time-out") << QByteArray();
}

// SETPASSWORD has no result variable and its outcome is not judged here: OK, ERROR and a time-out
// must all lead to the same two reads, which then show what the box really holds.
void TestPasswordCommands::setPasswordAnyReply() {
    QFETCH(QByteArray, reply);
    EngineRig rig;
    rig.box();
    Records().Device.Access.NewAccessPassword = kMadeUpPassword;
    QCOMPARE(sendRequest(rig, slots::SetPassword), QStringLiteral("SETPASSWORD ") + kMadeUpPassword);
    if (reply.isEmpty())
        timeOut(rig);
    else
        answer(rig, reply);
    // Whatever the box said, who it is and its access state are read back.
    QVERIFY(Engine().RequestVersion);
    QVERIFY(Engine().RequestGetRestorePassword);
    QCOMPARE(Records().Comm.StatusIcon, LinkStatus::Answered);
    QVERIFY(rig.host.StatusBar.MsgHistory().isEmpty());
}

void TestPasswordCommands::refusedTypedText_data() {
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("caption");
    const struct {
        int slot;
        const char *name;
        int caption;
    } commands[] = {{slots::SetPassword, "set", settingstext::PasswordCaption},
                    {slots::VerifyPassword, "sign in", settingstext::PasswordCaption},
                    {slots::SetRestorePassword, "restore", settingstext::ResetPasswordCaption}};
    // Crosses three commands with four texts, giving twelve rows. Each text begins with "made", so
    // one search for that word in the status bar serves them all.
    for (const auto &c : commands) {
        QTest::addRow("%s: comma", c.name) << c.slot << "made,up" << c.caption;
        QTest::addRow("%s: CR", c.name) << c.slot << "made\rRESET" << c.caption;
        QTest::addRow("%s: LF", c.name) << c.slot << "made\nRESET" << c.caption;
        QTest::addRow("%s: CR LF and a second command", c.name)
            << c.slot << "made\r\nSETPASSWORD " << c.caption;
    }
}

void TestPasswordCommands::refusedTypedText() {
    QFETCH(int, slot);
    QFETCH(QString, typed);
    QFETCH(int, caption);
    EngineRig rig;
    rig.box();
    Records().Device.Access.NewAccessPassword = Records().Device.Access.SignInPassword =
        Records().Device.Access.RestoreUnlockCode = typed;
    // Both results start at Pending so that the refusal can be seen to end only the waiting one. A
    // refused sign-in leaves the restore result alone and the reverse, and a refused SETPASSWORD
    // touches neither.
    Engine().ResultVerifyPassword = Engine().ResultSetRestorePassword = PasswordResult::Pending;
    QCOMPARE(sendRequest(rig, slot), QString());
    QVERIFY(rig.serial->written.isEmpty());
    QVERIFY(!SlotRaised(slot));
    QCOMPARE(Records().Comm.CommandState, state::Idle);
    QCOMPARE(Engine().ResultVerifyPassword,
             slot == slots::VerifyPassword ? PasswordResult::Refused : PasswordResult::Pending);
    QCOMPARE(Engine().ResultSetRestorePassword,
             slot == slots::SetRestorePassword ? PasswordResult::Refused : PasswordResult::Pending);
    // Nothing was sent, so the state of the box cannot have changed and no read is raised.
    QVERIFY(!Engine().RequestVersion);
    QVERIFY(!Engine().RequestGetRestorePassword);
    const QString msg = rig.host.StatusBar.Text(QStringLiteral("Msg"));
    QVERIFY(msg.startsWith(Txt(settingstext::InsertionError)));
    // The message names the field by its caption instead of quoting the typed text, which may be a
    // real password.
    QVERIFY(msg.contains(Txt(caption)));
    QVERIFY(statusBarClean(rig, QStringLiteral("made")));
    // The engine goes on with the next request.
    QCOMPARE(sendRequest(rig, slots::GetRestorePassword), QStringLiteral("GETRESTOREPASSWORD"));
}

// A reply needs three fields: the access flag in 0 to 255, a second field that is not stored, and
// the seed, which is trimmed, so "  857559 " becomes "857559". A failing reply stores nothing,
// which the marks 9 and "old" make visible.
void TestPasswordCommands::parseRestorePassword_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("freeAccess");
    QTest::addColumn<QString>("seed");
    QTest::addColumn<bool>("flags");
    QTest::newRow("seed with blanks") << QByteArray("OK 1, any text,  857559 \r\n") << 1 << "857559" << true;
    QTest::newRow("reserved access") << QByteArray("OK 0, 0, 123\r\n") << 0 << "123" << true;
    QTest::newRow("ERROR") << QByteArray("ERROR\r\n") << 9 << "old" << false;
    QTest::newRow("two fields: nothing stored") << QByteArray("OK 1, x\r\n") << 9 << "old" << false;
    QTest::newRow("free access 300") << QByteArray("OK 300, x, 5\r\n") << 9 << "old" << false;
    QTest::newRow("time-out") << QByteArray() << 9 << "old" << false;
}

void TestPasswordCommands::parseRestorePassword() {
    QFETCH(QByteArray, reply);
    QFETCH(int, freeAccess);
    QFETCH(QString, seed);
    QFETCH(bool, flags);
    EngineRig rig;
    rig.box();
    Records().Device.Access.FreeAccess = 9;
    Records().Device.Access.SeedCode = QStringLiteral("old");
    QCOMPARE(sendRequest(rig, slots::GetRestorePassword), QStringLiteral("GETRESTOREPASSWORD"));
    // 17 is an arbitrary non-zero position. After a failed reply the cursor must be 0, and this
    // value proves that it was moved there and had not simply stayed.
    Engine().RequestCursor = 17;
    if (reply.isEmpty())
        timeOut(rig);
    else
        answer(rig, reply);
    QCOMPARE(int(Records().Device.Access.FreeAccess), freeAccess);
    QCOMPARE(Records().Device.Access.SeedCode, seed);
    QCOMPARE(Engine().PasswordChanged, flags);
    QCOMPARE(Engine().RestoreInfoReady, flags);
    QCOMPARE(Records().Comm.StatusIcon, LinkStatus::Answered);
    QVERIFY(!Engine().RequestVersion); // no re-identification either way
    if (!flags)
        QCOMPARE(int(Engine().RequestCursor), 0);
    QVERIFY(rig.host.StatusBar.MsgHistory().isEmpty());
}

// The answer() call does not return until the hold is over, but events are still processed
// meanwhile. That is why the timer is set up first: its callback runs inside the hold and tries to
// make the engine send.
void TestPasswordCommands::freeChannelPause() {
    EngineRig rig;
    rig.box();
    Records().Device.FreeChannels = {8, 4};
    QCOMPARE(sendRequest(rig, slots::SetFreeChannel), QStringLiteral("SETFREECHANNEL 8, 4"));
    // Ticks and a raised request during the hold send nothing.
    qsizetype writtenDuringHold = -1;
    QTimer::singleShot(300, [&] {
        Engine().RequestVersion = true;
        Engine().RequestCursor = 1;
        const qsizetype before = rig.serial->written.size();
        rig.tick(5);
        // This is stored before the QVERIFY because a failing QVERIFY returns from the callback
        // only, not from the test. The start value of -1 would remain if the callback never ran,
        // and the comparison with 0 would then fail.
        writtenDuringHold = rig.serial->written.size() - before;
        QVERIFY(!Engine().RequestGetFreeChannel);
    });
    QElapsedTimer clock;
    clock.start();
    answer(rig, "OK\r\n");
    // The 50 ms allow for timers that fire slightly early.
    QVERIFY2(clock.elapsed() >= kFreeChannelPauseMs - 50, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(writtenDuringHold, qsizetype(0));
    // The read-back is raised only after the hold, since the callback found it still unset at 300
    // ms.
    QVERIFY(Engine().RequestGetFreeChannel);
    QCOMPARE(Records().Comm.StatusIcon, LinkStatus::Answered);
    QCOMPARE(Records().Comm.CommandState, state::Idle);
    // Afterwards the engine serves again.
    QCOMPARE(rig.tickUntilSent(3), QStringLiteral("VERSION"));
}

void TestPasswordCommands::freeChannelRefused() {
    // BROKEN contains the letters OK, so the second reply also checks that the verdict does not
    // rest on a search for them.
    for (const QByteArray &reply : {QByteArray("ERROR 17\r\n"), QByteArray("ERROR BROKEN\r\n")}) {
        EngineRig rig;
        rig.box();
        QVERIFY(!sendRequest(rig, slots::SetFreeChannel).isEmpty());
        QElapsedTimer clock;
        clock.start();
        answer(rig, reply);
        // A refusal must not start the hold. Half the pause is a limit loose enough for a slow
        // machine yet clearly below the full wait.
        QVERIFY(clock.elapsed() < kFreeChannelPauseMs / 2);
        QVERIFY(!Engine().RequestGetFreeChannel);
        QVERIFY(Engine().RequestVersion);
        QCOMPARE(Records().Comm.StatusIcon, LinkStatus::Error);
        QVERIFY(rig.host.StatusBar.MsgHistory().isEmpty());
    }
}

void TestPasswordCommands::getFreeChannel_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QList<int>>("counts");
    QTest::newRow("two counts") << QByteArray("OK 8, 4\r\n") << true << QList<int>{8, 4};
    // 300 does not fit in 0 to 255. The valid 4 for the other output is dropped as well, so both
    // counts keep their earlier 1 and 2.
    QTest::newRow("300 for output A") << QByteArray("OK 300, 4\r\n") << false << QList<int>{1, 2};
    QTest::newRow("one count: nothing stored") << QByteArray("OK 5\r\n") << false << QList<int>{1, 2};
    QTest::newRow("ERROR") << QByteArray("ERROR\r\n") << false << QList<int>{1, 2};
}

void TestPasswordCommands::getFreeChannel() {
    QFETCH(QByteArray, reply);
    QFETCH(bool, ok);
    QFETCH(QList<int>, counts);
    EngineRig rig;
    rig.box(QStringLiteral("SAT"));
    Records().Device.FreeChannels = {1, 2};
    // GETFREECHANNEL names no channel, so the follow-up reads go to the channel last used. With
    // index 1 only that channel's tuner and lists are read again, and channel A stays quiet.
    Engine().ChannelIndex = 1; // the channel of the last command that named one
    QCOMPARE(sendRequest(rig, slots::GetFreeChannel), QStringLiteral("GETFREECHANNEL"));
    answer(rig, reply);
    QCOMPARE((QList<int>{Records().Device.FreeChannels[0], Records().Device.FreeChannels[1]}), counts);
    QCOMPARE(Engine().RequestGetTuner[1], ok);
    QCOMPARE(Engine().RequestGetListTuner[1], ok);
    QCOMPARE(Engine().RequestGetListChannel[1], ok);
    QVERIFY(!Engine().RequestGetTuner[0]);
    QCOMPARE(Engine().RequestVersion, !ok);
    QCOMPARE(Records().Comm.StatusIcon, ok ? LinkStatus::Answered : LinkStatus::Error);
    QVERIFY(rig.host.StatusBar.MsgHistory().isEmpty());
}

QTEST_GUILESS_MAIN(TestPasswordCommands)
#include "tst_passwordcommands.moc"
