// the STATUS slot (alternation, polling conditions, CAM
// requests), ParseStatus by input and output kind, the lock follow-up and the
// failure path.
#include "../FakeLink.h"

#include "app/TextTable.h"
#include "link/engine/StatusPolling.h"

#include <QTest>

using namespace qvx;
using namespace qvx::test;

// Drives the engine over fake links and checks which STATUS lines go out and what their replies
// leave in Records(), Engine() and the host controls. Polling tests put RequestCursor on
// kStatusSlot and tick, often through pollOnce, which also feeds the answer; parsing tests hand a
// reply and an input index straight to ParseStatus. Where box() is used it comes before the poll
// or parse, since the input, CAM and output kinds it sets decide which record the fields land in.
// Each test builds its own EngineRig and counts on untouched values being 0.
class TestStatus : public QObject {
    Q_OBJECT
private slots:
    void singleInputLines();
    void twoInputAlternation();
    void noPollingAfterFailure();
    void tcpPollsOnlyWithSelectedBox();
    void parseSatellite();
    void parseTerrestrial();
    void parseAsi();
    void parseOutputKinds_data();
    void parseOutputKinds();
    void parseUnknownOutputKind();
    void parseUnknownInputKind();
    void parseFailures_data();
    void parseFailures();
    void lockFollowUp();
    void camRequests_data();
    void camRequests();
    void failurePath_data();
    void failurePath();
};

namespace {

// Ticks a whole pass from slot 37, answers the STATUS line with `reply`
// and returns the line sent.
QString pollOnce(EngineRig &rig, const QByteArray &reply) {
    // Placing the cursor on the slot spares the ticks that the slots before it would take.
    Engine().RequestCursor = kStatusSlot;
    const QString line = rig.tickUntilSent(3);
    rig.serial->feed(reply);
    // Feeding only delivers the bytes; this tick lets the engine take the reply, so callers can
    // check the records as soon as pollOnce returns.
    rig.tick();
    return line;
}

// Fifteen fields, counted from 0: input bitrate 1000, remux bitrate 2000, output bitrate 3000,
// overflow 1, FIFO average 40 and maximum 50, download state 2 and progress 60, overflow count 7,
// input lock 1, level 80, quality 90, then 0, 188 (the packet size for an ASI input) and the
// output lock 1. Most values differ, so a field stored in the wrong place shows up.
const QByteArray kGood = "OK 1000, 2000, 3000, 1, 40, 50, 2, 60, 7, 1, 80, 90, 0, 188, 1\r\n";

} // namespace

void TestStatus::singleInputLines() {
    EngineRig rig;
    rig.box(QStringLiteral("NONE"));
    for (int i = 0; i < 3; ++i) {
        // With no input B the command carries no input number, and the reply belongs to channel 0.
        QCOMPARE(pollOnce(rig, kGood), QStringLiteral("STATUS"));
        QCOMPARE(Engine().ChannelIndex, qint16(0));
        QCOMPARE(Records().Comm.StatusIcon, LinkStatus::Answered);
    }
}

void TestStatus::twoInputAlternation() {
    EngineRig rig;
    rig.box(QStringLiteral("DTT"));
    Records().Device.InputKind[1] = QStringLiteral("DTT");
    QStringList lines;
    for (int i = 0; i < 4; ++i)
        lines << pollOnce(rig, kGood);
    // With a second input the line names the input, and B is asked first.
    QCOMPARE(lines, QStringList({"STATUS 1", "STATUS 0", "STATUS 1", "STATUS 0"}));
    // The same reply text lands in the Dtt record for B and in the Sat record for A, because each
    // input's own kind picks the record.
    QCOMPARE(Records().Device.Inputs[1].Dtt.Level, 80);
    QCOMPARE(Records().Device.Inputs[0].Sat.Level, 80);
    // A period without input B resets the alternation.
    rig.box(QStringLiteral("NONE"));
    QCOMPARE(pollOnce(rig, kGood), QStringLiteral("STATUS"));
    QCOMPARE(Engine().StatusToggle, qint16(0));
    rig.box(QStringLiteral("SAT"));
    // From a toggle of 0 the alternation starts with input B again.
    QCOMPARE(pollOnce(rig, kGood), QStringLiteral("STATUS 1"));
}

void TestStatus::noPollingAfterFailure() {
    EngineRig rig;
    Records().Comm.StatusIcon = LinkStatus::Error;
    // The error icon and this flag together are the state that keeps the serial link from polling.
    Engine().StatusPollingHeld = true;
    Engine().RequestCursor = kStatusSlot;
    rig.tick();
    QCOMPARE(Records().Comm.CommandState, state::Idle);
    // The cursor steps past the skipped slot, from 37 to 38, so a held STATUS does not block the
    // slots behind it.
    QCOMPARE(Engine().RequestCursor, qint16(38));
    rig.tick(100);
    QVERIFY(rig.serial->written.isEmpty());
}

void TestStatus::tcpPollsOnlyWithSelectedBox() {
    EngineRig rig;
    rig.serial->SetPortOpen(false);
    rig.socket->state = SocketControl::StateConnected;
    App().LinkKind = LinkKindCode::Tcp;
    // The socket is connected, but without a selected remote box nothing may be sent at all.
    rig.tick(84);
    QVERIFY(rig.socket->sent.isEmpty());
    Records().Remote.RemoteDeviceSelected = true;
    Records().Comm.StatusIcon = LinkStatus::Error; // the serial-link rule does not apply to TCP
    // The same two settings silence the serial link in noPollingAfterFailure; here STATUS must
    // still go out within two ticks.
    Engine().StatusPollingHeld = true;
    Engine().RequestCursor = kStatusSlot;
    rig.tick(2);
    QCOMPARE(rig.socket->sent, QByteArray("STATUS\r\n"));
}

void TestStatus::parseSatellite() {
    EngineRig rig;
    rig.box(QStringLiteral("NONE"));
    rig.host.TableInput.SetValue(1); // no lock follow-up here
    // ParseStatus returns 0 when the reply was taken; parseFailures covers the results 1 and 2.
    QCOMPARE(int(ParseStatus(QString::fromLatin1(kGood), 0)), 0);
    const SatInput &s = Records().Device.Inputs[0].Sat;
    QCOMPARE(s.Bitrate, 1000);
    // Remux bitrate and overflow count are kept per channel in Selection, apart from the input and
    // output records.
    QCOMPARE(Records().Device.Selection[0].RemuxBitrate, 2000);
    const DvbTOutput &o = Records().Device.Outputs[0].DvbT;
    QCOMPARE(o.Bitrate, 3000);
    QCOMPARE(int(o.Overflow), 1);
    QCOMPARE(int(o.FifoAverage), 40);
    QCOMPARE(int(o.FifoMax), 50);
    QCOMPARE(int(s.DownloadState), 2);
    QCOMPARE(int(s.DownloadProgress), 60);
    QCOMPARE(Records().Device.Selection[0].OverflowCount, 7);
    QCOMPARE(int(s.Locked), 1);
    QCOMPARE(s.Level, 80);
    QCOMPARE(s.Quality, 90);
    QCOMPARE(int(o.Locked), 1);
    // Field 13 holds 188 in this reply, yet a satellite input must not write it to the ASI record.
    QCOMPARE(int(Records().Device.Inputs[0].Asi.PacketSize), 0);
}

void TestStatus::parseTerrestrial() {
    EngineRig rig;
    rig.box(QStringLiteral("NONE"), QStringLiteral("FREE"), QStringLiteral("DVB-DTT"));
    QCOMPARE(int(ParseStatus(QString::fromLatin1(kGood), 0)), 0);
    QCOMPARE(Records().Device.Inputs[0].Dtt.Quality, 90);
    // The satellite record of the same channel stays at 0, as only the record of the current kind
    // is written.
    QCOMPARE(Records().Device.Inputs[0].Sat.Quality, 0);
    // Field 13 is converted as 16 bits for a terrestrial input.
    QCOMPARE(int(ParseStatus(QStringLiteral("OK 1,2,3,0,4,5,0,0,0,1,8,9,0,70000,1\r\n"), 0)), 1);
    // 70000 does not fit in 16 bits, so the parse returns 1, but field 11 was already stored. A
    // failed reply can therefore leave a record partly updated.
    QCOMPARE(Records().Device.Inputs[0].Dtt.Quality, 9); // stored before the failure
}

void TestStatus::parseAsi() {
    EngineRig rig;
    rig.box(QStringLiteral("NONE"), QStringLiteral("FREE"), QStringLiteral("ASI"));
    // A marker value: if the ASI branch wrote a level to the satellite record, 33 would be lost.
    Records().Device.Inputs[0].Sat.Level = 33;
    // Text in fields 10 to 12 does no harm because an ASI input never converts them.
    QCOMPARE(
        int(ParseStatus(QStringLiteral("OK 5, 6, 7, 0, 1, 2, 1, 50, 3, 1, junk, junk, junk, 204, 1\r\n"), 0)),
        0);
    const AsiInput &a = Records().Device.Inputs[0].Asi;
    QCOMPARE(a.Bitrate, 5);
    QCOMPARE(int(a.PacketSize), 204);
    QCOMPARE(int(a.Locked), 1);
    QCOMPARE(int(a.DownloadProgress), 50);
    QCOMPARE(Records().Device.Inputs[0].Sat.Level, 33);
    // Fields 10 to 12 must be present.
    QCOMPARE(int(ParseStatus(QStringLiteral("OK 5, 6, 7, 0, 1, 2, 1, 50, 3, 1\r\n"), 0)), 1);
}

void TestStatus::parseOutputKinds_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("empty") << "";
    QTest::newRow("DVB-T") << "DVB-T";
    QTest::newRow("DVB-C") << "DVB-C";
    QTest::newRow("DVB-S") << "DVB-S";
    QTest::newRow("DVB-ETH") << "DVB-ETH";
}

void TestStatus::parseOutputKinds() {
    QFETCH(QString, kind);
    EngineRig rig;
    rig.box(QStringLiteral("SAT"), QStringLiteral("FREE"), QStringLiteral("SAT"), kind);
    QCOMPARE(int(ParseStatus(QString::fromLatin1(kGood), 1)), 0);
    const OutputChannel &o = Records().Device.Outputs[1];
    // The order of both arrays must follow the numeric values of outputClassOf, since its result
    // is compared with the index k below.
    const qint32 bitrates[] = {o.DvbT.Bitrate, o.DvbC.Bitrate, o.DvbS.Bitrate, o.DvbEth.Bitrate};
    const int fifo[] = {o.DvbT.FifoMax, o.DvbC.FifoMax, o.DvbS.FifoMax, o.DvbEth.FifoMax};
    const int which = int(outputClassOf(kind));
    // The record of the given kind gets 3000 and 50, and the other three must stay at 0.
    for (int k = 0; k < 4; ++k) {
        QCOMPARE(bitrates[k], k == which ? 3000 : 0);
        QCOMPARE(fifo[k], k == which ? 50 : 0);
    }
    // The reply was parsed for channel 1, so channel 0 keeps its zero.
    QCOMPARE(Records().Device.Outputs[0].DvbT.Bitrate, 0);
    QCOMPARE(Records().Device.Inputs[1].Sat.Level, 80);
}

void TestStatus::parseUnknownOutputKind() {
    EngineRig rig;
    rig.box(QStringLiteral("NONE"), QStringLiteral("FREE"), QStringLiteral("SAT"), QStringLiteral("DVB-X"));
    // Fourteen fields are enough, and fields 2 to 5 are not read.
    QCOMPARE(int(ParseStatus(QStringLiteral("OK 1, 2, x, x, x, x, 1, 2, 3, 1, 4, 5, 6, 7\r\n"), 0)), 0);
    // The x in fields 2 to 5 would fail any conversion, so a result of 0 shows they were skipped.
    // The input part is still stored: field 11 is 5.
    QCOMPARE(Records().Device.Inputs[0].Sat.Quality, 5);
}

// An input kind without a record is no failure: the result is 0, but the remux bitrate is not
// stored and the lock reported in field 9 raises no tuning request.
void TestStatus::parseUnknownInputKind() {
    EngineRig rig;
    rig.box(QStringLiteral("NONE"), QStringLiteral("FREE"), QStringLiteral("NONE"));
    QCOMPARE(int(ParseStatus(QString::fromLatin1(kGood), 0)), 0);
    QCOMPARE(Records().Device.Selection[0].RemuxBitrate, 0);
    QCOMPARE(Engine().RequestGetTuner, ChannelFlags({false, false}));
}

void TestStatus::parseFailures_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("result");
    // The satellite bitrate is field 0, stored first, so 11 in this column means that parsing
    // began and stopped later, and 0 that it never reached the fields.
    QTest::addColumn<int>("bitrate");
    QTest::newRow("time-out") << "TIMEOUT\r\n" << 1 << 0;
    // ERROR and an empty reply both give 2, while a time-out shares the result 1 with malformed
    // fields.
    QTest::newRow("error") << "ERROR\r\n" << 2 << 0;
    QTest::newRow("empty") << "" << 2 << 0;
    QTest::newRow("too few fields") << "OK 11, 22, 33\r\n" << 1 << 11;
    QTest::newRow("not a number") << "OK 11, zz, 33, 1, 40, 50, 2, 60, 7, 1, 80, 90, 0, 188, 1\r\n"
                                  << 1 << 11;
    // The lock is converted as a byte, so 256 fails at field 9.
    QTest::newRow("lock above a byte") << "OK 11, 2, 3, 1, 4, 5, 2, 6, 7, 256, 8, 9, 0, 1, 1\r\n" << 1 << 11;
    // Only two characters are dropped here, so "xx11" gives 11. ClassifyReply drops three when OK
    // is missing, which would leave 1.
    QTest::newRow("without OK: from the third character")
        << "xx11, 2, 3, 1, 4, 5, 2, 6, 7, 1, 8, 9, 0, 1, 1\r\n"
        << 0 << 11;
}

void TestStatus::parseFailures() {
    QFETCH(QString, reply);
    QFETCH(int, result);
    QFETCH(int, bitrate);
    EngineRig rig;
    rig.box(QStringLiteral("NONE"));
    QCOMPARE(int(ParseStatus(reply, 0)), result);
    QCOMPARE(Records().Device.Inputs[0].Sat.Bitrate, bitrate);
}

void TestStatus::lockFollowUp() {
    EngineRig rig;
    rig.box(QStringLiteral("SAT"));
    // LastLockState is one value for both inputs. A follow-up needs the parsed input to be the one
    // shown on the tab and its lock to differ from this value.
    Engine().LastLockState = 0;
    rig.host.TableInput.SetValue(0);
    // The two replies differ only in field 9, the input lock.
    const QString locked = QStringLiteral("OK 1, 2, 3, 0, 4, 5, 0, 0, 0, 1, 8, 9, 0, 1, 1\r\n");
    const QString unlocked = QStringLiteral("OK 1, 2, 3, 0, 4, 5, 0, 0, 0, 0, 8, 9, 0, 1, 1\r\n");
    // B is not shown: no follow-up, whatever its lock.
    ParseStatus(locked, 1);
    QCOMPARE(Engine().RequestGetTuner, ChannelFlags({false, false}));
    QCOMPARE(int(Engine().LastLockState), 0);
    // A locks: its tuning and list requests.
    ParseStatus(locked, 0);
    QCOMPARE(Engine().RequestGetTuner, ChannelFlags({true, false}));
    QCOMPARE(Engine().RequestGetListTuner, ChannelFlags({true, false}));
    QCOMPARE(Engine().RequestGetListChannel, ChannelFlags({true, false}));
    QCOMPARE(int(Engine().LastLockState), 1);
    // Raised requests stay up until cleared, so without this the next check could not tell a new
    // request from the old one.
    ClearAllRequests();
    ParseStatus(locked, 0); // unchanged
    QCOMPARE(Engine().RequestGetTuner, ChannelFlags({false, false}));
    // Switching the tab to B (unlocked) follows up at B's next STATUS.
    rig.host.TableInput.SetValue(1);
    // LastLockState was left at 1 by A, so B's lock of 0 counts as a change, and losing lock also
    // asks for the tuning.
    ParseStatus(unlocked, 1);
    QCOMPARE(Engine().RequestGetTuner, ChannelFlags({false, true}));
    ClearAllRequests();
    rig.host.TableInput.SetValue(0);
    // B left the state at 0, so A's lock is a change once more and its lists are asked for again.
    ParseStatus(locked, 0);
    QCOMPARE(Engine().RequestGetListTuner, ChannelFlags({true, false}));
}

void TestStatus::camRequests_data() {
    QTest::addColumn<QString>("cam");
    QTest::addColumn<int>("infoState");
    QTest::addColumn<int>("moduleState");
    QTest::addColumn<bool>("supported");
    // The last two columns are the flags expected on channel 0 after the tick.
    QTest::addColumn<bool>("info");
    QTest::addColumn<bool>("support");
    QTest::newRow("FREE clears") << "FREE" << 1 << 2 << false << false << false;
    QTest::newRow("empty clears") << "" << 1 << 2 << false << false << false;
    // The support request needs both module state 2 and a module not yet known as supported; the
    // two rows below each break one of these conditions.
    QTest::newRow("CAM, module ready, not supported") << "CAM" << 1 << 2 << false << true << true;
    QTest::newRow("CAM, module ready, supported") << "CAM" << 1 << 2 << true << true << false;
    QTest::newRow("CAMTWIN, module not ready") << "CAMTWIN" << 1 << 1 << false << true << false;
    QTest::newRow("other kind leaves them") << "XYZ" << 1 << 2 << false << true << true;
}

void TestStatus::camRequests() {
    QFETCH(QString, cam);
    QFETCH(int, infoState);
    QFETCH(int, moduleState);
    QFETCH(bool, supported);
    QFETCH(bool, info);
    QFETCH(bool, support);
    EngineRig rig;
    rig.box(QStringLiteral("NONE"), cam);
    Records().Device.Cams[0].InfoState = infoState;
    Records().Device.Cams[0].ModuleState = moduleState;
    Records().Device.Cams[0].ModuleSupported = supported;
    // Flags start raised where "other kind leaves them" expects them kept.
    Engine().RequestCamModuleInfo = {true, true};
    Engine().RequestCamModuleSupport = {true, true};
    // For the kinds that raise requests the flags start lowered, so a raised flag can only come
    // from the tick.
    if (cam == QLatin1String("CAM") || cam == QLatin1String("CAMTWIN")) {
        Engine().RequestCamModuleInfo[0] = false;
        Engine().RequestCamModuleSupport[0] = false;
    }
    Engine().RequestCursor = kStatusSlot;
    // One tick is enough and no reply is fed: the CAM requests are settled when the STATUS command
    // is chosen, not when it is answered.
    rig.tick();
    QCOMPARE(Records().Comm.CommandState, state::Status);
    QCOMPARE(Engine().RequestCamModuleInfo[0], info);
    QCOMPARE(Engine().RequestCamModuleSupport[0], support);
    QVERIFY(Engine().RequestCamModuleInfo[1]); // the other channel is not touched
}

void TestStatus::failurePath_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("ERROR") << QByteArray("ERROR\r\n");
    // Two fields are too few, so ParseStatus returns 1, where ERROR returns 2; both must end in
    // the same recovery.
    QTest::newRow("malformed") << QByteArray("OK 1, 2\r\n");
}

void TestStatus::failurePath() {
    QFETCH(QByteArray, reply);
    EngineRig rig;
    rig.box(QStringLiteral("DTT"));
    // A known serial number and an enabled button give the recovery something to undo, so the
    // checks below cannot pass on start values.
    Records().Device.DeviceSerial = QStringLiteral("SN");
    rig.host.cmdTuneOut[1].SetEnabled(true);
    const int opens = rig.serial->openCount, closes = rig.serial->closeCount;
    // The reply comes with the start of another line, which the reopen drops.
    QCOMPARE(pollOnce(rig, reply + "stale"), QStringLiteral("STATUS 1"));
    QCOMPARE(Records().Comm.CommandState, state::Idle);
    // The port is closed and opened exactly once, and must end up open.
    QCOMPARE(rig.serial->closeCount, closes + 1);
    QCOMPARE(rig.serial->openCount, opens + 1);
    QVERIFY(rig.serial->PortOpen());
    QVERIFY(Engine().ReceiveBuffer.isEmpty());
    // The box is forgotten, since another one may answer after the reopen. VERSION and a full
    // refresh of both channels are requested, and the cursor goes back to 0 so that the pass
    // starts over.
    QCOMPARE(Records().Device.DeviceSerial, QString());
    QVERIFY(Engine().RequestVersion);
    QCOMPARE(Engine().RequestRefreshAll, ChannelFlags({true, true}));
    QCOMPARE(Engine().RequestCursor, qint16(0));
    QCOMPARE(Records().Comm.StatusIcon, LinkStatus::Error);
    // Every control in these five groups must be off, including the cmdTuneOut button enabled
    // above.
    LinkHost &h = rig.host;
    for (auto *group :
         {&h.cmdTuneIn, &h.cmdTuneOut, &h.cmdAddService, &h.cmdRemoveService, &h.cmdRemoveAllService})
        for (HostControl &c : *group)
            QVERIFY(!c.Enabled());
    QCOMPARE(h.StatusBar.Text(QStringLiteral("Msg")), Txt(148) + QStringLiteral(" !!!"));
    // No STATUS until another command succeeds: the box, forgotten, is
    // asked VERSION and nothing else.
    Engine().RequestVersion = false;
    Engine().RequestRefreshAll = {false, false};
    const QByteArray before = rig.serial->written;
    rig.tick(84);
    // Only bytes written since the snapshot count, and VERSION must appear once in all 84 ticks,
    // with no STATUS after it.
    QCOMPARE(rig.serial->written.mid(before.size()), QByteArray("VERSION\r\n"));
}

QTEST_GUILESS_MAIN(TestStatus)
#include "tst_status.moc"
