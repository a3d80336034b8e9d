// the tick, the dispatcher's slot order, the three-tick floor,
// A-then-B, the B conditions, the reply time-out, the error path, parking,
// and the recoveries (time-out disarmed on park/idle, error after the
// reply, buffer emptied on reopen, an adapter pulled out).
#include "../FakeLink.h"
#include "EventWait.h"

#include "app/TextTable.h"
#include "link/remote/LinkCommands.h"
#include "mainwin/ui/IconIndex.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace qvx;
using namespace qvx::test;

// Drives the engine one tick at a time against a fake serial port and socket, then checks the
// shared records, the request flags and the bytes written. A test raises a request flag, sets the
// cursor near its slot and ticks: one tick takes the request, the next sends its line, and a tick
// after the fed reply ends the command. Engine state and the command registry are global, so a
// test builds its own EngineRig, and a test that replaces or removes a handler records the state
// in m_probeStates. cleanup() reads that list and restores the real commands before the next test.
// Time-outs are mostly produced by calling OnReplyTimeout() directly, which keeps the order of
// events fixed.
class TestEngine : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void slotTableShape();
    void slotOrder();
    void notBuiltCommandIsNoOp();
    void noCommandsIsLogged();
    void threeTickFloor();
    void aThenB();
    void bConditions_data();
    void bConditions();
    void lcnTableBAlways();
    void hourglassPointer();
    void cursorEndOfPass();
    void earlierSlotWaitsForNextPass();
    void parkedDoesNothing();
    void noLinkForgetsTheBox();
    void socketCountsAsLink();
    void sendFailureErrorPath();
    void errorAfterReplyReturnsToIdle();
    void replyTimeoutPath();
    void endsAreNotified();
    void replyTimeoutRealTimer();
    void timeoutWhilePortStaysClosed();
    void parkAndIdleDisarm();
    void adapterPulledWhileIdle();
    void adapterPulledWhileWaiting();
    void commandLineWithChannelIndex();

private:
    // Test handlers for every state without one: the line is the slot's
    // command word (with the channel index for per-channel slots).
    void registerProbeHandlers();
    // States whose handler the running test replaced or removed. A test must append here whenever
    // it calls RegisterCommand or UnregisterCommand, or its handler is not taken out by cleanup().
    QList<CommandStateCode> m_probeStates;
};

void TestEngine::registerProbeHandlers() {
    // Every command but the three the engine itself relies on is replaced
    // by a probe, so the order and channel rules show in plain lines;
    // cleanup() puts the real commands back.
    for (const SlotInfo &s : SlotTable()) {
        // The slot without a state (refresh-all) has no command to replace, and dereferencing its
        // empty optional below would be undefined.
        if (!s.state || s.state == state::Reset || s.state == state::Version || s.state == state::Status)
            continue;
        // Copied into the lambda along with the word, because the handler runs long after this
        // loop has ended.
        const bool perChannel = s.channels != SlotChannels::Single;
        const QString word = QString::fromLatin1(s.command);
        RegisterCommand(*s.state,
                        {[word, perChannel] {
                             // ChannelIndex is read when the line is built, not when the probe is
                             // registered, so the line shows the channel the dispatcher chose for
                             // this very request.
                             return perChannel ? CommandLine(word, {QString::number(Engine().ChannelIndex)})
                                               : CommandLine(word);
                         },
                         // StatusIcon Error keeps STATUS out of the way.
                         nullptr, nullptr, [](QString &) { Records().Comm.StatusIcon = LinkStatus::Error; }});
        m_probeStates << *s.state;
    }
}

void TestEngine::initTestCase() {
    // Before any rig: the probes a test registers ahead of its rig stay.
    InstallLinkCommands();
}

// Qt Test runs this after each test function and each data row, also when a check failed and the
// function returned early. Restoring handlers at the end of a test body would be skipped in that
// case.
void TestEngine::cleanup() {
    for (CommandStateCode s : m_probeStates)
        UnregisterCommand(s);
    m_probeStates.clear();
    RegisterLinkCommands();
}

// Pins the table that the other tests index by number. Slot and state numbers are two different
// things: slots 6 and 7 hold states 7 and 6, and STATUS is state 11 in slot 37, so neither number
// may be used in place of the other.
void TestEngine::slotTableShape() {
    const auto &t = SlotTable();
    QSet<int> states;
    for (int i = 0; i < kSlotCount; ++i) {
        QCOMPARE(t[size_t(i)].slot, i);
        if (t[size_t(i)].state)
            states.insert(int(*t[size_t(i)].state));
        // These two slots are exempt from having a plain flag for channel 0; any other slot
        // without one could not be requested, and the failure message gives its flag name.
        if (i != kRefreshAllSlot && i != kStatusSlot)
            QVERIFY2(SlotFlag(i, 0), t[size_t(i)].flagName);
    }
    QCOMPARE(states.size(), 41); // states 1..41, one each
    QVERIFY(!states.contains(0));
    QVERIFY(!t[kRefreshAllSlot].state);
    QCOMPARE(int(*t[6].state), 7);
    QCOMPARE(int(*t[7].state), 6);
    QCOMPARE(int(*t[37].state), 11);
    QCOMPARE(int(*t[1].state), 41);
    // Holds only because initTestCase() has installed the real commands; these three are also the
    // ones registerProbeHandlers() leaves in place.
    QVERIFY(IsCommandBuilt(state::Reset));
    QVERIFY(IsCommandBuilt(state::Version));
    QVERIFY(IsCommandBuilt(state::Status));
}

// Works in three parts: one flag at a time, then the flags of both channels together, then what
// refresh-all raises. The first part proves which slot a flag belongs to, the second proves the
// order within and across passes.
void TestEngine::slotOrder() {
    // Each state answers with a word of this test's own, so that the order
    // on the wire shows which state each named flag led to: a flag mapped to
    // the wrong slot or state fails here.
    const QHash<int, QString> words{{1, "RESET"},
                                    {41, "VERSION"},
                                    {2, "GETTUNER"},
                                    {3, "TUNER"},
                                    {4, "GETCHANNEL"},
                                    {5, "CHANNEL"},
                                    {7, "GETLISTCHANNEL"},
                                    {6, "GETLISTTUNER"},
                                    {8, "SERVICEADD"},
                                    {9, "SERVICEREMOVE"},
                                    {10, "SERVICERESET"},
                                    {12, "CAMMODULEINFO"},
                                    {13, "CAMMODULESUPPORT"},
                                    {14, "GETNIT"},
                                    {15, "SETNIT"},
                                    {16, "GETCAMWORKINGMODE"},
                                    {17, "SETCAMWORKINGMODE"},
                                    {18, "SETMODE"},
                                    {19, "GETMODE"},
                                    {20, "GETLISTCHANNELAUDIO"},
                                    {21, "SERVICEADDAUDIO"},
                                    {22, "SETPASSWORD"},
                                    {23, "VERIFYPASSWORD"},
                                    {24, "SETRESTOREPASSWORD"},
                                    {25, "GETRESTOREPASSWORD"},
                                    {26, "#LOGIN"},
                                    {27, "#GETVERSION"},
                                    {28, "#LISTDEVICE"},
                                    {29, "#SELECTDEVICE"},
                                    {30, "*GETVERSION"},
                                    {31, "*LISTUSBDEVICE"},
                                    {32, "*SELECTUSBDEVICE"},
                                    {33, "USB VERSION"},
                                    {34, "*CYCLEPOWER"},
                                    {35, "*CYCLEUSBCONNECTION"},
                                    {36, "*REBOOT"},
                                    {11, "STATUS"},
                                    {37, "SERVICEADDLCNTABLE"},
                                    {38, "SERVICERESETLCN"},
                                    {39, "SETFREECHANNEL"},
                                    {40, "GETFREECHANNEL"}};
    // A key written twice in the list above would collapse into one hash entry and leave a state
    // without its word; the count catches that.
    QCOMPARE(words.size(), 41);
    // The states of single requests: their lines carry no channel.
    const QSet<int> single{1,  41, 4,  5,  18, 19, 22, 23, 24, 25, 26, 27,
                           28, 29, 30, 31, 32, 33, 34, 35, 36, 39, 40};
    for (auto it = words.cbegin(); it != words.cend(); ++it) {
        const QString word = it.value();
        const bool perChannel = !single.contains(it.key());
        // Unlike registerProbeHandlers(), this also replaces RESET, VERSION and STATUS, and the
        // reply handler does nothing. No reply can therefore raise further requests and disturb
        // the expected order.
        RegisterCommand(CommandStateCode(it.key()),
                        {[word, perChannel] {
                             return perChannel ? CommandLine(word, {QString::number(Engine().ChannelIndex)})
                                               : CommandLine(word);
                         },
                         nullptr, nullptr, [](QString &) {}});
        m_probeStates << CommandStateCode(it.key());
    }
    EngineRig rig;
    // Input B present and a CAMTWIN module together meet the conditions that bConditions() checks
    // for channel B, so no B request is dropped here.
    rig.box(QStringLiteral("DTT"), QStringLiteral("CAMTWIN"));
    Engine().LastLockState = 0;
    // Each named flag alone leads to its own command from its own slot.
    struct Named {
        bool *flag;
        int slot;
        const char *line;
    };
    // Forty entries for the 42 slots: slot 11 has no command of its own and slot 37 is not led to
    // by a named flag. The channel index varies between entries, so both elements of the channel
    // pairs get used across the list.
    const QList<Named> named{
        {&Engine().RequestReset, 0, "RESET"},
        {&Engine().RequestVersion, 1, "VERSION"},
        {&Engine().RequestGetTuner[1], 2, "GETTUNER 1"},
        {&Engine().RequestTuner[0], 3, "TUNER 0"},
        {&Engine().RequestGetChannel, 4, "GETCHANNEL"},
        {&Engine().RequestChannel, 5, "CHANNEL"},
        {&Engine().RequestGetListChannel[1], 6, "GETLISTCHANNEL 1"},
        {&Engine().RequestGetListTuner[0], 7, "GETLISTTUNER 0"},
        {&Engine().RequestServiceAdd[1], 8, "SERVICEADD 1"},
        {&Engine().RequestServiceRemove[0], 9, "SERVICEREMOVE 0"},
        {&Engine().RequestServiceReset[1], 10, "SERVICERESET 1"},
        {&Engine().RequestCamModuleInfo[0], 12, "CAMMODULEINFO 0"},
        {&Engine().RequestCamModuleSupport[1], 13, "CAMMODULESUPPORT 1"},
        {&Engine().RequestGetNit[0], 14, "GETNIT 0"},
        {&Engine().RequestSetNit[1], 15, "SETNIT 1"},
        {&Engine().RequestGetCamWorkingMode[0], 16, "GETCAMWORKINGMODE 0"},
        {&Engine().RequestSetCamWorkingMode[1], 17, "SETCAMWORKINGMODE 1"},
        {&Engine().RequestSetMode, 18, "SETMODE"},
        {&Engine().RequestGetMode, 19, "GETMODE"},
        {&Engine().RequestGetListChannelAudio[1], 20, "GETLISTCHANNELAUDIO 1"},
        {&Engine().RequestServiceAddAudio[0], 21, "SERVICEADDAUDIO 0"},
        {&Engine().RequestSetPassword, 22, "SETPASSWORD"},
        {&Engine().RequestVerifyPassword, 23, "VERIFYPASSWORD"},
        {&Engine().RequestSetRestorePassword, 24, "SETRESTOREPASSWORD"},
        {&Engine().RequestGetRestorePassword, 25, "GETRESTOREPASSWORD"},
        {&Engine().RequestServerLogin, 26, "#LOGIN"},
        {&Engine().RequestServerGetVersion, 27, "#GETVERSION"},
        {&Engine().RequestServerListDevice, 28, "#LISTDEVICE"},
        {&Engine().RequestServerSelectDevice, 29, "#SELECTDEVICE"},
        {&Engine().RequestConcentratorGetVersion, 30, "*GETVERSION"},
        {&Engine().RequestConcentratorListUsbDevice, 31, "*LISTUSBDEVICE"},
        {&Engine().RequestConcentratorSelectUsbDevice, 32, "*SELECTUSBDEVICE"},
        {&Engine().RequestUsbDeviceVersion, 33, "USB VERSION"},
        {&Engine().RequestConcentratorCyclePower, 34, "*CYCLEPOWER"},
        {&Engine().RequestConcentratorCycleUsbConnection, 35, "*CYCLEUSBCONNECTION"},
        {&Engine().RequestConcentratorReboot, 36, "*REBOOT"},
        {&Engine().RequestServiceAddLcnTable[1], 38, "SERVICEADDLCNTABLE 1"},
        {&Engine().RequestServiceResetLcn[0], 39, "SERVICERESETLCN 0"},
        {&Engine().RequestSetFreeChannel, 40, "SETFREECHANNEL"},
        {&Engine().RequestGetFreeChannel, 41, "GETFREECHANNEL"},
    };
    Engine().StatusPollingHeld = true; // no STATUS in between
    for (const Named &n : named) {
        MakeEngineIdle();
        // Starting at slot 0 makes the search run over the slots before the wanted one. One slot
        // is examined per tick, so slot 41 is taken on tick 42 and sent on tick 43, within the
        // limit of 60 below.
        Engine().RequestCursor = 0;
        *n.flag = true;
        const QString line = rig.tickUntilSent(60);
        QCOMPARE(line, QString::fromLatin1(n.line));
        // The cursor already stands behind the slot when its line goes out, and does not move
        // while the command is under way. For slot 41 this gives 42 % 42 = 0, the start of the
        // next pass.
        QCOMPARE(int(Engine().RequestCursor), (n.slot + 1) % kSlotCount);
        QVERIFY(!*n.flag);
        // A list command is answered with a count of zero, so no entries have to follow; the
        // others get a bare OK. The tick after it consumes the reply.
        rig.serial->feed(IsListState(Records().Comm.CommandState) ? "OK 0\r\n" : "OK\r\n");
        rig.tick();
    }
    // Polling is released again because the combined passes below expect a STATUS line at slot 37
    // in each of them.
    MakeEngineIdle();
    Engine().StatusPollingHeld = false;

    // Every named flag raised (both channels), in an order unlike the slots'.
    Engine().RequestGetFreeChannel = Engine().RequestSetFreeChannel = true;
    Engine().RequestServiceResetLcn = Engine().RequestServiceAddLcnTable = {true, true};
    Engine().RequestConcentratorReboot = Engine().RequestConcentratorCycleUsbConnection =
        Engine().RequestConcentratorCyclePower = true;
    Engine().RequestUsbDeviceVersion = Engine().RequestConcentratorSelectUsbDevice =
        Engine().RequestConcentratorListUsbDevice = true;
    Engine().RequestConcentratorGetVersion = Engine().RequestServerSelectDevice =
        Engine().RequestServerListDevice = true;
    Engine().RequestServerGetVersion = Engine().RequestServerLogin = true;
    Engine().RequestGetRestorePassword = Engine().RequestSetRestorePassword = Engine().RequestVerifyPassword =
        Engine().RequestSetPassword = true;
    Engine().RequestServiceAddAudio = Engine().RequestGetListChannelAudio = {true, true};
    Engine().RequestGetMode = Engine().RequestSetMode = true;
    Engine().RequestSetCamWorkingMode = Engine().RequestGetCamWorkingMode = {true, true};
    Engine().RequestSetNit = Engine().RequestGetNit = {true, true};
    Engine().RequestCamModuleSupport = Engine().RequestCamModuleInfo = {true, true};
    Engine().RequestServiceReset = Engine().RequestServiceRemove = Engine().RequestServiceAdd = {true, true};
    Engine().RequestGetListTuner = Engine().RequestGetListChannel = {true, true};
    Engine().RequestChannel = Engine().RequestGetChannel = true;
    Engine().RequestTuner = Engine().RequestGetTuner = {true, true};
    Engine().RequestVersion = Engine().RequestReset = true;
    Engine().RequestCursor = 0;
    QStringList sent;
    // The two expected passes are 41 and 18 lines, 59 together. The limit of 80 is needed because
    // STATUS goes on without a flag being raised, so the sending does not have to run dry.
    for (int i = 0; i < 80; ++i) {
        const QString line = rig.tickUntilSent(60);
        if (line.isEmpty())
            break;
        sent << line;
        // No tick is needed here: the first tick of the next tickUntilSent() consumes this reply,
        // and the search for the next slot follows from there.
        rig.serial->feed(IsListState(Records().Comm.CommandState) ? "OK 0\r\n" : "OK\r\n");
    }
    // A slot sends at most one line per pass. With both channels raised, channel 0 goes first and
    // channel 1 stays raised for the next pass, which is why no line for channel 1 other than
    // STATUS appears here.
    const QStringList firstPass{"RESET",
                                "VERSION",
                                "GETTUNER 0",
                                "TUNER 0",
                                "GETCHANNEL",
                                "CHANNEL",
                                "GETLISTCHANNEL 0",
                                "GETLISTTUNER 0",
                                "SERVICEADD 0",
                                "SERVICEREMOVE 0",
                                "SERVICERESET 0",
                                "CAMMODULEINFO 0",
                                "CAMMODULESUPPORT 0",
                                "GETNIT 0",
                                "SETNIT 0",
                                "GETCAMWORKINGMODE 0",
                                "SETCAMWORKINGMODE 0",
                                "SETMODE",
                                "GETMODE",
                                "GETLISTCHANNELAUDIO 0",
                                "SERVICEADDAUDIO 0",
                                "SETPASSWORD",
                                "VERIFYPASSWORD",
                                "SETRESTOREPASSWORD",
                                "GETRESTOREPASSWORD",
                                "#LOGIN",
                                "#GETVERSION",
                                "#LISTDEVICE",
                                "#SELECTDEVICE",
                                "*GETVERSION",
                                "*LISTUSBDEVICE",
                                "*SELECTUSBDEVICE",
                                "USB VERSION",
                                "*CYCLEPOWER",
                                "*CYCLEUSBCONNECTION",
                                "*REBOOT",
                                "STATUS 1",
                                "SERVICEADDLCNTABLE 0",
                                "SERVICERESETLCN 0",
                                "SETFREECHANNEL",
                                "GETFREECHANNEL"};
    // The channel B requests in the next pass, STATUS now for input A.
    const QStringList secondPass{"GETTUNER 1",
                                 "TUNER 1",
                                 "GETLISTCHANNEL 1",
                                 "GETLISTTUNER 1",
                                 "SERVICEADD 1",
                                 "SERVICEREMOVE 1",
                                 "SERVICERESET 1",
                                 "CAMMODULEINFO 1",
                                 "CAMMODULESUPPORT 1",
                                 "GETNIT 1",
                                 "SETNIT 1",
                                 "GETCAMWORKINGMODE 1",
                                 "SETCAMWORKINGMODE 1",
                                 "GETLISTCHANNELAUDIO 1",
                                 "SERVICEADDAUDIO 1",
                                 "STATUS 0",
                                 "SERVICEADDLCNTABLE 1",
                                 "SERVICERESETLCN 1"};
    // mid() returns fewer items when the list is short, so a missing line fails the comparison
    // instead of reading past the end. Lines after the first 59 are not compared.
    QCOMPARE(sent.mid(0, firstPass.size()), firstPass);
    QCOMPARE(sent.mid(firstPass.size(), secondPass.size()), secondPass);
    // Slot 11: refresh-all sends nothing of its own; what it raises is served
    // in slot order, those behind slot 11 in the same pass.
    ClearAllRequests();
    MakeEngineIdle();
    sent.clear();
    Engine().RequestRefreshAll[0] = true;
    // Starting on the refresh-all slot itself separates what it raises behind it, served in this
    // pass, from what it raises in front of it, served after the wrap.
    Engine().RequestCursor = kRefreshAllSlot;
    // One round more than the eleven lines compared below.
    for (int i = 0; i < 12; ++i) {
        const QString line = rig.tickUntilSent(60);
        if (line.isEmpty())
            break;
        sent << line;
        rig.serial->feed(IsListState(Records().Comm.CommandState) ? "OK 0\r\n" : "OK\r\n");
    }
    // A then B of a per-channel request: B on the next pass.
    QCOMPARE(sent.mid(0, 11), QStringList({"GETCAMWORKINGMODE 0", "GETMODE", "STATUS 1", "VERSION",
                                           "GETTUNER 0", "GETCHANNEL", "GETLISTCHANNEL 0", "GETLISTTUNER 0",
                                           "CAMMODULEINFO 1", "GETCAMWORKINGMODE 1", "STATUS 0"}));
}

// A state without a handler must not hang the engine: the request is taken as usual, and the
// following tick returns to idle without sending or arming the time-out.
void TestEngine::notBuiltCommandIsNoOp() {
    EngineRig rig;
    // A command without a handler (GETTUNER's taken away for the test).
    UnregisterCommand(state::GetTuner);
    // Recorded although nothing was registered: cleanup() puts the real GETTUNER back through
    // RegisterLinkCommands().
    m_probeStates << state::GetTuner;
    Engine().RequestGetTuner[0] = true;
    Engine().RequestCursor = 2;
    rig.tick();
    QVERIFY(!Engine().RequestGetTuner[0]);
    QCOMPARE(Records().Comm.CommandState, state::GetTuner);
    rig.tick();
    QCOMPARE(Records().Comm.CommandState, state::Idle);
    QVERIFY(rig.serial->written.isEmpty());
    QVERIFY(!rig.host.TimerReset().isActive());
    rig.tick();
    // Taking slot 2 moved the cursor to 3, the tick that gave up the command left it there, and
    // this third tick examined the empty slot 3.
    QCOMPARE(Engine().RequestCursor, qint16(4)); // on with the slot after the one taken
}

// Without the program's commands installed nothing would ever reach the box:
// the engine behaves as for any state without a command, and says why in the
// log instead of staying silently dead.
void TestEngine::noCommandsIsLogged() {
    EngineRig rig;
    for (const SlotInfo &s : SlotTable()) {
        if (s.state) {
            UnregisterCommand(*s.state);
            m_probeStates << *s.state;
        }
    }
    // Must come before the ticks that produce the message. Qt Test also fails the test when an
    // expected message does not turn up, so this line is itself the check that the reason is
    // logged.
    QTest::ignoreMessage(QtCriticalMsg,
                         QRegularExpression(QStringLiteral("no commands.*InstallLinkCommands")));
    Engine().RequestVersion = true;
    Engine().RequestCursor = 1;
    rig.tick();
    QCOMPARE(Records().Comm.CommandState, state::Version);
    rig.tick();
    QCOMPARE(Records().Comm.CommandState, state::Idle);
    QVERIFY(rig.serial->written.isEmpty());
    QVERIFY(!rig.host.TimerReset().isActive());
}

// Even a reply that arrives at once cannot shorten a command below three ticks, since taking,
// sending and consuming are separate steps and one tick does one of them.
void TestEngine::threeTickFloor() {
    EngineRig rig;
    Engine().RequestVersion = true;
    Engine().RequestCursor = 1;
    // Step 1: taken, nothing sent.
    rig.tick();
    QCOMPARE(Records().Comm.CommandState, state::Version);
    // CommandSent is what tells the two waiting phases apart: with the state set and this flag
    // false, the next tick sends; with it true, the engine waits for the reply.
    QVERIFY(!Records().Comm.CommandSent);
    QVERIFY(!Engine().RequestVersion);
    QVERIFY(rig.serial->written.isEmpty());
    // Step 2: sent, time-out armed; the reply arrives at once.
    rig.tick();
    QCOMPARE(rig.serial->lines(), QStringList{"VERSION"});
    QVERIFY(Records().Comm.CommandSent);
    QCOMPARE(Records().Comm.StatusIcon, LinkStatus::Sending);
    QVERIFY(rig.host.TimerReset().isActive());
    // The default time-out in milliseconds; replyTimeoutRealTimer() sets a shorter one through
    // ReplyTimeout.
    QCOMPARE(rig.host.TimerReset().interval(), 1000);
    rig.serial->feed("OK HALVORN, 6.0, 7.0, 1\r\n");
    // Receiving only marks the reply as ready. The state does not change until a tick comes, so
    // the reply handler runs from the tick and not from the receive event.
    QVERIFY(Records().Comm.ReplyReady);
    QCOMPARE(Records().Comm.CommandState, state::Version);
    // Step 3: consumed.
    rig.tick();
    QCOMPARE(Records().Comm.CommandState, state::Idle);
    QVERIFY(!Records().Comm.CommandSent);
    QVERIFY(!Records().Comm.ReplyReady);
    QVERIFY(Records().Comm.ReplyText.isEmpty());
    // A time-out left running after the answer would strike the next command or an idle engine.
    QVERIFY(!rig.host.TimerReset().isActive());
    QCOMPARE(Records().Comm.StatusIcon, LinkStatus::Answered);
    QCOMPARE(rig.host.StatusBar.Status(), LinkStatus::Answered);
}

// With both channels raised, A is served and B has to wait a whole pass. The slot is left after
// one command, so one busy slot cannot hold up the slots behind it.
void TestEngine::aThenB() {
    registerProbeHandlers();
    EngineRig rig;
    // Gives the box an input B; with NONE the B request could be dropped instead of served.
    rig.box(QStringLiteral("DTT"));
    Records().Comm.StatusIcon = LinkStatus::Error; // no STATUS
    Engine().StatusPollingHeld = true;
    Engine().RequestTuner = {true, true};
    Engine().RequestCursor = 3;
    rig.tick();
    QCOMPARE(Engine().ChannelIndex, qint16(0));
    // Taking the request clears A's flag alone; B's flag is the only memory that a second command
    // is still owed.
    QCOMPARE(Engine().RequestTuner, ChannelFlags({false, true}));
    rig.tick();
    QCOMPARE(rig.serial->lines().last(), QStringLiteral("TUNER 0"));
    rig.serial->feed("OK\r\n");
    rig.tick();
    QCOMPARE(Records().Comm.CommandState, state::Idle);
    QCOMPARE(Engine().RequestCursor, qint16(4));
    // B waits until the cursor comes round to slot 3 again: 41 idle steps.
    int ticks = 0;
    // The limit of 100 is more than two passes of 42 slots, so a lost request ends in a failed
    // comparison and not in an endless loop.
    while (Records().Comm.CommandState == state::Idle && ticks < 100) {
        rig.tick();
        ++ticks;
    }
    // 38 ticks for slots 4 to 41, 3 for slots 0 to 2 and 1 that takes slot 3: 42 in all, of which
    // the last leaves the idle state.
    QCOMPARE(ticks, 42 - 4 + 3 + 1);
    QCOMPARE(Records().Comm.CommandState, state::Tuner);
    QCOMPARE(Engine().ChannelIndex, qint16(1));
    rig.tick();
    QCOMPARE(rig.serial->lines().last(), QStringLiteral("TUNER 1"));
}

// Supplies the rows for bConditions(), which Qt Test finds by the _data suffix. A row must name a
// slot that has a flag for channel B, because the test dereferences that flag's pointer without
// checking it.
void TestEngine::bConditions_data() {
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("inputB");
    QTest::addColumn<QString>("cam");
    // False means the request is dropped: its flag is cleared although no command starts.
    QTest::addColumn<bool>("served");
    // clang-format off
    QTest::newRow("GETTUNER B, no input B") << 2 << "NONE" << "FREE" << false;
    QTest::newRow("GETTUNER B, input B") << 2 << "SAT" << "FREE" << true;
    QTest::newRow("GETTUNER B, kind not yet known") << 2 << "" << "FREE" << true;
    // A CAMTWIN module does not stand in for the missing input B in this slot.
    QTest::newRow("SERVICEADD B, no input B") << 8 << "NONE" << "CAMTWIN" << false;
    QTest::newRow("CAMMODULEINFO B, CAM") << 12 << "SAT" << "CAM" << false;
    // Here the module decides and not the input: B is served with CAMTWIN although input B is
    // NONE, while the row above is refused although there is an input B.
    QTest::newRow("CAMMODULEINFO B, CAMTWIN") << 12 << "NONE" << "CAMTWIN" << true;
    QTest::newRow("SERVICEADDAUDIO B, CAMTWIN") << 21 << "NONE" << "CAMTWIN" << true;
    QTest::newRow("GETNIT B, no input B") << 14 << "NONE" << "CAMTWIN" << false;
    // This slot serves B with neither an input B nor a CAMTWIN module, as lcnTableBAlways() shows
    // for slot 38.
    QTest::newRow("SERVICERESETLCN B, no input B") << 39 << "NONE" << "FREE" << true;
    // clang-format on
}

void TestEngine::bConditions() {
    QFETCH(int, slot);
    QFETCH(QString, inputB);
    QFETCH(QString, cam);
    QFETCH(bool, served);
    EngineRig rig;
    rig.box(inputB, cam);
    Records().Device.InputKind[1] = inputB;
    *SlotFlag(slot, 1) = true;
    Engine().RequestCursor = qint16(slot);
    rig.tick();
    // Cleared whether served or not. A request that can't be served would otherwise be looked at
    // again on each pass and could fire later, once the box had changed.
    QVERIFY(!*SlotFlag(slot, 1));
    QCOMPARE(Engine().RequestCursor, qint16(slot + 1));
    if (served) {
        QCOMPARE(Records().Comm.CommandState, *SlotTable()[size_t(slot)].state);
        QCOMPARE(Engine().ChannelIndex, qint16(1));
    } else {
        QCOMPARE(Records().Comm.CommandState, state::Idle);
        // Dropping a request uses up its tick but leaves the engine idle, so the search goes on
        // with the next slot and no line has been written.
        rig.tick();
        QCOMPARE(Engine().RequestCursor, qint16(slot + 2)); // examines the next slot
        QVERIFY(rig.serial->written.isEmpty());
    }
}

// Input B is missing here, yet the request goes out with channel 1. Two ticks, one to take and one
// to send, are enough; the third is spare.
void TestEngine::lcnTableBAlways() {
    registerProbeHandlers();
    EngineRig rig;
    rig.box(QStringLiteral("NONE"));
    Engine().RequestServiceAddLcnTable[1] = true;
    Engine().RequestCursor = 38;
    QCOMPARE(rig.tickUntilSent(3), QStringLiteral("SERVICEADDLCNTABLE 1"));
}

// The pointer depends on a mark of the slot and not on whether a command starts: slot 2 shows the
// hourglass even for a dropped request, slot 6 does not even though its command is taken.
void TestEngine::hourglassPointer() {
    EngineRig rig;
    rig.box(QStringLiteral("NONE"));
    // A busy slot whose B request is dropped still shows the hourglass.
    Engine().RequestGetTuner[1] = true;
    Engine().RequestCursor = 2;
    rig.tick();
    QCOMPARE(rig.host.MousePointer(), kPointerHourglass);
    // Nothing is under way after the dropped request, so the next tick has to bring the normal
    // pointer back.
    rig.tick();
    QCOMPARE(rig.host.MousePointer(), kPointerDefault);
    // A slot without the busy mark does not.
    Engine().RequestGetListChannel[0] = true;
    Engine().RequestCursor = 6;
    rig.tick();
    QCOMPARE(Records().Comm.CommandState, state::GetListChannel);
    QCOMPARE(rig.host.MousePointer(), kPointerDefault);
}

// Checks the wrap after the last slot and a cursor out of range; an idle tick also clears a
// CommandSent flag left from before, which would make the next command look as if it had already
// been sent.
void TestEngine::cursorEndOfPass() {
    EngineRig rig;
    Records().Comm.CommandSent = true; // left over
    Engine().RequestCursor = 41;
    rig.tick();
    QVERIFY(!Records().Comm.CommandSent);
    QCOMPARE(Engine().RequestCursor, qint16(0));
    Engine().RequestCursor = 57; // above 41: examines nothing, end of pass
    Engine().RequestReset = true;
    rig.tick();
    // RESET is requested in slot 0, but the tick that puts the cursor back does no more than that;
    // the request is taken by the tick after it.
    QCOMPARE(Engine().RequestCursor, qint16(0));
    QCOMPARE(Records().Comm.CommandState, state::Idle);
    rig.tick();
    QCOMPARE(Records().Comm.CommandState, state::Reset);
}

// A lower slot number gives no priority over the cursor. Slot 5, raised while the cursor stands on
// 6, is reached after 36 ticks for slots 6 to 41, 5 for slots 0 to 4 and 1 to take it, 42 in all.
void TestEngine::earlierSlotWaitsForNextPass() {
    registerProbeHandlers();
    EngineRig rig;
    // Both settings keep STATUS from starting at slot 37, which would end the idle count early.
    Records().Comm.StatusIcon = LinkStatus::Error;
    Engine().StatusPollingHeld = true;
    Engine().RequestCursor = 6;
    Engine().RequestChannel = true; // slot 5
    int ticks = 0;
    while (Records().Comm.CommandState == state::Idle && ticks < 100) {
        rig.tick();
        ++ticks;
    }
    QCOMPARE(ticks, 42 - 6 + 5 + 1);
    QCOMPARE(Records().Comm.CommandState, state::Channel);
}

void TestEngine::parkedDoesNothing() {
    EngineRig rig;
    Records().Comm.CommandState = state::Parked;
    Engine().RequestVersion = true;
    Records().Comm.StatusIcon = LinkStatus::Waiting;
    // Made different from the icon in the records, so the check at the end proves that a parked
    // tick still copies the icon to the status bar.
    rig.host.StatusBar.SetStatus(LinkStatus::None);
    // More than two full passes, so a parked engine that still searched would have reached slot 1.
    rig.tick(100);
    QVERIFY(Engine().RequestVersion);
    QVERIFY(rig.serial->written.isEmpty());
    QCOMPARE(rig.host.StatusBar.Status(), LinkStatus::Waiting);
}

// Losing the link clears what was known about the box but leaves the command under way alone, so
// that the time-out can still end it, as timeoutWhilePortStaysClosed() shows.
void TestEngine::noLinkForgetsTheBox() {
    EngineRig rig;
    rig.box(QStringLiteral("DTT"));
    Records().Device.DeviceSerial = QStringLiteral("SN");
    // Gives the tree a node so that the count of zero after the tick means something.
    rig.host.TreeViewInput[0].Add(QString(), 0, QStringLiteral("Root"), QStringLiteral("x"),
                                  NodeKind::SatelliteRoot);
    rig.serial->SetPortOpen(false);
    Records().Comm.CommandState = state::Version;
    Records().Comm.CommandSent = true;
    for (int slot = 0; slot < kSlotCount; ++slot)
        for (int ch = 0; ch < 2; ++ch)
            if (bool *f = SlotFlag(slot, ch))
                *f = true;
    rig.tick();
    QCOMPARE(Records().Comm.StatusIcon, LinkStatus::Error);
    QCOMPARE(rig.host.StatusBar.Status(), LinkStatus::Error);
    QCOMPARE(Records().Device.DeviceSerial, QString());
    QCOMPARE(rig.host.TreeViewInput[0].Count(), 0);
    // The engine state is kept.
    QCOMPARE(Records().Comm.CommandState, state::Version);
    QVERIFY(Records().Comm.CommandSent);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        // The requests that survive are slots 26 to 36, which hold the # and * commands and USB
        // VERSION, and the two LCN slots 38 and 39. Slots 0 to 25, 40 and 41 are dropped,
        // refresh-all among them.
        const bool kept = slot == 38 || slot == 39 || (slot >= 26 && slot <= 36);
        QCOMPARE(SlotRaised(slot), kept && slot != kStatusSlot);
    }
}

void TestEngine::socketCountsAsLink() {
    EngineRig rig;
    // With the serial port closed, the connected socket is the one thing that can count as a link;
    // without it the tick would forget the box and send nothing.
    rig.serial->SetPortOpen(false);
    rig.socket->state = SocketControl::StateConnected;
    App().LinkKind = LinkKindCode::Tcp;
    Records().Remote.RemoteDeviceSelected = false;
    Engine().RequestServerLogin = true;
    registerProbeHandlers();
    Engine().RequestCursor = 26;
    // One tick takes slot 26 and the second sends it. The line has to come out of the socket, and
    // the closed serial port must have received nothing.
    rig.tick(2);
    QCOMPARE(rig.socket->sent, QByteArray("#LOGIN VOZEVORIZEVE\r\n"));
    QVERIFY(rig.serial->written.isEmpty());
}

// A failed write keeps the command: the state stays and CommandSent stays false, so each further
// tick tries to send again until the write succeeds.
void TestEngine::sendFailureErrorPath() {
    EngineRig rig;
    rig.box(QStringLiteral("NONE"));
    rig.serial->failWrites = true;
    Engine().RequestVersion = true;
    Engine().RequestCursor = 1;
    rig.tick(); // taken
    for (int i = 0; i < 3; ++i) {
        // The flags and the message are cleared in each round; otherwise the values left by the
        // first failure would satisfy the checks for the later ones.
        Engine().RequestRefreshAll = {false, false};
        rig.host.StatusBar.SetText(QStringLiteral("Msg"), QString());
        rig.tick();
        QCOMPARE(rig.host.StatusBar.Text(QStringLiteral("Msg")),
                 QStringLiteral("ERROR !!! Hardware disconnected."));
        QCOMPARE(Engine().RequestRefreshAll, ChannelFlags({true, true})); // both, whatever the box
        QCOMPARE(Records().Comm.StatusIcon, LinkStatus::Error);
        QCOMPARE(Records().Comm.CommandState, state::Version);
        // This is what makes the next tick send again instead of waiting for a reply to a line
        // that did not go out.
        QVERIFY(!Records().Comm.CommandSent);
        QCOMPARE(rig.host.StatusBar.Status(), LinkStatus::Error);
    }
    rig.serial->failWrites = false;
    rig.tick();
    // The list holds a single line: the failed attempts left nothing behind, and the request did
    // not have to be raised again.
    QCOMPARE(rig.serial->lines(), QStringList{"VERSION"});
    QVERIFY(Records().Comm.CommandSent);
}

// An exception from the reply handler gives the same message as a failed write but ends
// differently. The line has been sent and its reply used up, so staying in this state would mean
// waiting for an answer that no longer comes.
void TestEngine::errorAfterReplyReturnsToIdle() {
    EngineRig rig;
    RegisterCommand(state::GetTuner,
                    {[] { return CommandLine(QStringLiteral("GETTUNER")); }, nullptr, nullptr,
                     [](QString &) { throw std::runtime_error("parser failure"); }});
    m_probeStates << state::GetTuner;
    Engine().RequestGetTuner[0] = true;
    Engine().RequestCursor = 2;
    rig.tick(2);
    rig.serial->feed("OK 1\r\n");
    rig.tick();
    QCOMPARE(rig.host.StatusBar.Text(QStringLiteral("Msg")),
             QStringLiteral("ERROR !!! Hardware disconnected."));
    QCOMPARE(Records().Comm.CommandState, state::Idle); // not left waiting for ever
    QVERIFY(!Records().Comm.CommandSent);
    QVERIFY(Records().Comm.ReplyText.isEmpty());
    QVERIFY(!rig.host.TimerReset().isActive());
}

// The host tells its listeners when a command ends (answered, refused by
// its builder, timed out), when a time-out set results with no command
// waiting, and once when the box is forgotten for want of a link.
void TestEngine::endsAreNotified() {
    EngineRig rig;
    // Created after the rig, because the spies listen to the host that the rig owns.
    QSignalSpy finished(&rig.host, &LinkHost::commandFinished);
    QSignalSpy changes(&rig.host, &LinkHost::changesRaised);
    RegisterCommand(state::GetTuner, {[] { return CommandLine(QStringLiteral("GETTUNER")); }, nullptr,
                                      nullptr, [](QString &) { Engine().InputChanged[0] = true; }});
    // An empty line from the builder means that it refuses to send.
    RegisterCommand(state::GetChannel, {[] { return QString(); }, nullptr, nullptr, nullptr});
    m_probeStates << state::GetTuner << state::GetChannel;
    Engine().RequestGetTuner[0] = true;
    Engine().RequestCursor = 2;
    rig.tick(2);
    QVERIFY(rig.serial->written.startsWith("GETTUNER"));
    QCOMPARE(finished.count(), 0); // sent, not ended
    QCOMPARE(changes.count(), 0);
    rig.serial->feed("OK\r\n");
    rig.tick();
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).value<CommandStateCode>(), state::GetTuner);
    QCOMPARE(changes.count(), 1);
    // A listener that reads the flag inside the signal must find it set, so the reply handler has
    // to run first.
    QVERIFY(Engine().InputChanged[0]); // raised before the listeners are told

    // A builder that refuses its values ends the command unsent.
    Engine().RequestGetChannel = true;
    Engine().RequestCursor = 4;
    rig.tick(2);
    // The refused command is reported as ended just like an answered one, so a listener waiting
    // for it is not left waiting.
    QCOMPARE(finished.count(), 2);
    QCOMPARE(finished.at(1).at(0).value<CommandStateCode>(), state::GetChannel);

    // A time-out with no command waiting still sets its results.
    OnReplyTimeout();
    // Listeners are told even though the engine is idle, since the time-out has changed results
    // they may be watching.
    QCOMPARE(finished.count(), 3);
    // Stopped so that no time-out can add to the counts below.
    rig.host.TimerReset().stop();

    // No link: the box is forgotten once, not on every tick.
    changes.clear();
    rig.serial->SetPortOpen(false);
    // Three ticks without a link must give one notification; a signal on each tick would keep the
    // listeners redrawing for as long as the link is gone.
    rig.tick(3);
    QCOMPARE(changes.count(), 1);
    rig.serial->SetPortOpen(true);
    // One tick with the link back makes the next loss count as a new one, which brings the total
    // to 2.
    rig.tick();
    rig.serial->SetPortOpen(false);
    rig.tick();
    QCOMPARE(changes.count(), 2);
}

// The time-out handler does not end the command itself. It reopens the port and leaves a TIMEOUT
// text as the reply, so the next tick ends the command by the same way as a real answer.
void TestEngine::replyTimeoutPath() {
    EngineRig rig;
    Engine().RequestVersion = true;
    Engine().RequestCursor = 1;
    rig.tick(2);
    rig.serial->feed("OK HALVO"); // a fragment that never completes
    QCOMPARE(Engine().ReceiveBuffer, QStringLiteral("OK HALVO"));
    // Taken before the handler runs, because the rig has already opened the port; the checks below
    // then show exactly one close and one open.
    const int opens = rig.serial->openCount, closes = rig.serial->closeCount;
    OnReplyTimeout();
    QVERIFY(Records().Comm.ReplyReady);
    QCOMPARE(Records().Comm.ReplyText, QStringLiteral("TIMEOUT\r\n"));
    QCOMPARE(rig.serial->closeCount, closes + 1);
    QCOMPARE(rig.serial->openCount, opens + 1);
    QVERIFY(rig.serial->PortOpen());
    QCOMPARE(rig.serial->RThreshold(), 1);
    // If the fragment stayed, the next answer would be appended to it and read as one damaged
    // line.
    QVERIFY(Engine().ReceiveBuffer.isEmpty()); // the fragment is stale after the reopen
    QCOMPARE(Engine().ResultApplyStep, ApplyStepResult::TimedOut);
    QCOMPARE(Engine().ResultReset, ResetResult::TimedOut);
    QVERIFY(rig.host.TimerReset().isActive()); // the handler leaves it
    rig.tick();
    QCOMPARE(Records().Comm.CommandState, state::Idle);
    // Disarming is left to the tick that consumes the reply.
    QVERIFY(!rig.host.TimerReset().isActive());
    QCOMPARE(rig.host.StatusBar.Text(QStringLiteral("Msg")), Txt(149) + QStringLiteral(" !!!"));
    // The command that timed out is requested again, so VERSION goes out once more when the cursor
    // next reaches slot 1.
    QVERIFY(Engine().RequestVersion);
}

void TestEngine::replyTimeoutRealTimer() {
    EngineRig rig;
    // In milliseconds. It has to be set before the ticks below, because the second of them arms
    // the timer.
    Records().Comm.ReplyTimeout = 60;
    Engine().RequestVersion = true;
    Engine().RequestCursor = 1;
    rig.tick(2);
    // Waiting here runs the event loop, which lets the real timer fire. No reply is fed, so
    // ReplyReady can come only from the time-out; 2000 ms leaves plenty of room for a slow
    // machine.
    QVX_TRY_VERIFY_WITH_TIMEOUT(Records().Comm.ReplyReady, 2000);
    QCOMPARE(Records().Comm.ReplyText, QStringLiteral("TIMEOUT\r\n"));
    QVERIFY(rig.serial->PortOpen());
}

// If the port can't be reopened, the command must neither end nor be lost. It keeps its state, and
// the running timer brings further attempts until the port opens.
void TestEngine::timeoutWhilePortStaysClosed() {
    EngineRig rig;
    Engine().RequestVersion = true;
    Engine().RequestCursor = 1;
    rig.tick(2);
    rig.serial->SetPortOpen(false);
    // Makes the attempt to reopen the port fail until the number is removed again.
    rig.serial->missingPorts.insert(3);
    OnReplyTimeout();
    QVERIFY(!rig.serial->PortOpen());
    rig.tick(5); // no link: the box is forgotten, the command keeps waiting
    QCOMPARE(Records().Comm.CommandState, state::Version);
    // This timer is the only way back: ticks without a link do not consume the waiting reply, so
    // with the timer stopped nothing would open the port again.
    QVERIFY(rig.host.TimerReset().isActive());
    rig.serial->missingPorts.remove(3);
    OnReplyTimeout();
    QVERIFY(rig.serial->PortOpen());
    // The link is back, so this tick gets as far as the TIMEOUT reply and ends the command.
    rig.tick();
    QCOMPARE(Records().Comm.CommandState, state::Idle);
    QCOMPARE(rig.host.StatusBar.Text(QStringLiteral("Msg")), Txt(149) + QStringLiteral(" !!!"));
}

// Both ways of abandoning a command must also drop its timer and its reply. Whatever was left
// could be taken for the answer to the next command.
void TestEngine::parkAndIdleDisarm() {
    EngineRig rig;
    Engine().RequestVersion = true;
    Engine().RequestCursor = 1;
    rig.tick(2);
    // Plays a reply that arrived but was not consumed by a tick before parking.
    Records().Comm.ReplyReady = true;
    Records().Comm.ReplyText = QStringLiteral("OK late\r\n");
    ParkEngine();
    QCOMPARE(Records().Comm.CommandState, state::Parked);
    QVERIFY(!rig.host.TimerReset().isActive());
    QVERIFY(!Records().Comm.ReplyReady);
    QVERIFY(Records().Comm.ReplyText.isEmpty());
    // ParkEngine() has just cleared everything, so the timer and the reply are set up again to
    // give MakeEngineIdle() something to clear.
    ArmReplyTimeout();
    Records().Comm.ReplyReady = true;
    MakeEngineIdle();
    QCOMPARE(Records().Comm.CommandState, state::Idle);
    QVERIFY(!Records().Comm.CommandSent);
    QVERIFY(!rig.host.TimerReset().isActive());
    QVERIFY(!Records().Comm.ReplyReady);
}

// With no command waiting, the timer serves purely to look for the adapter: it starts when the
// adapter goes and stops once the port has been reopened.
void TestEngine::adapterPulledWhileIdle() {
    EngineRig rig;
    rig.serial->pullOut();
    QVERIFY(rig.host.TimerReset().isActive());
    rig.tick();
    QCOMPARE(Records().Comm.StatusIcon, LinkStatus::Error);
    OnReplyTimeout(); // still gone
    QVERIFY(!rig.serial->PortOpen());
    QVERIFY(!Records().Comm.ReplyReady); // nobody waits: no TIMEOUT
    // Still running because the port did not open; the next firing tries again.
    QVERIFY(rig.host.TimerReset().isActive());
    rig.serial->plugIn();
    OnReplyTimeout();
    QVERIFY(rig.serial->PortOpen());
    // Unlike in replyTimeoutPath(), no tick has a reply to consume here, so the handler has to
    // stop the timer itself.
    QVERIFY(!rig.host.TimerReset().isActive());
    QVERIFY(!Records().Comm.ReplyReady);
    // As after choosing the port: VERSION and refresh-all from slot 0.
    QVERIFY(Engine().RequestVersion);
    QVERIFY(Engine().RequestRefreshAll[0]);
    QCOMPARE(Engine().RequestCursor, qint16(0));
    // Exactly three ticks from slot 0: the first finds no RESET, the second takes VERSION in slot
    // 1, the third sends it.
    QCOMPARE(rig.tickUntilSent(3), QStringLiteral("VERSION"));
    rig.serial->feed("OK HALVORN, 6.0, 7.0, 1\r\n");
    rig.tick();
    QCOMPARE(Records().Comm.StatusIcon, LinkStatus::Answered);
}

// The adapter goes while a reply is awaited, so the time-out must both bring the port back and end
// the command. The first firing fails to open the port, the second succeeds.
void TestEngine::adapterPulledWhileWaiting() {
    EngineRig rig;
    Engine().RequestVersion = true;
    Engine().RequestCursor = 1;
    rig.tick(2);
    rig.serial->pullOut();
    rig.tick();
    QCOMPARE(Records().Comm.StatusIcon, LinkStatus::Error);
    OnReplyTimeout();
    QVERIFY(!rig.serial->PortOpen());
    // The reply is set even though the port stayed closed. It lies waiting until a tick with a
    // link consumes it.
    QCOMPARE(Records().Comm.ReplyText, QStringLiteral("TIMEOUT\r\n"));
    rig.serial->plugIn();
    OnReplyTimeout();
    QVERIFY(rig.serial->PortOpen());
    // Already raised again before the old command has ended; the tick below ends that command and
    // leaves the repeat to a later one.
    QVERIFY(Engine().RequestVersion);
    rig.tick();
    QCOMPARE(Records().Comm.CommandState, state::Idle);
    QCOMPARE(rig.host.StatusBar.Text(QStringLiteral("Msg")), Txt(149) + QStringLiteral(" !!!"));
}

// A box without an input B gets no channel argument at all, even with ChannelIndex at 1; once
// there is an input B the index is passed. The probe handlers add the index themselves and so do
// not depend on this rule.
void TestEngine::commandLineWithChannelIndex() {
    EngineRig rig;
    rig.box(QStringLiteral("NONE"));
    Engine().ChannelIndex = 1;
    QCOMPARE(ChannelArgument(), QStringList());
    rig.box(QStringLiteral("SAT"));
    QCOMPARE(ChannelArgument(), QStringList{"1"});
}

// Creates a core application without a GUI, which still supplies the event loop that
// replyTimeoutRealTimer() needs. The moc output is included below because the Q_OBJECT class is
// defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestEngine)
#include "tst_engine.moc"
