// The NIT and working-mode commands: SETNIT in each firmware range with and
// without the channel index, GETNIT in both field orders, the mode bytes each
// firmware carries, the verdicts on SETNIT / SETMODE replies, the refusal of
// a network name that would break the line, and the bounded matrix
// correction of a one-input box.
#include "../SettingsRig.h"

#include "app/TextTable.h"
#include "app/Utility.h"
#include "link/commands/NitModeCommands.h"
#include "link/commands/SettingsCommands.h"
#include "link/engine/StatusPolling.h"

#include <QTest>

using namespace qvx;
using namespace qvx::test;

// Drives the NIT and mode commands through a simulated box and compares the text sent, the records
// stored and the follow-up requests raised. A typical case sets a firmware version in the global
// Records(), raises a slot with sendRequest, feeds a reply or a time-out, and then reads the flags
// in Engine(). The parser cases skip the engine and call ParseNit or ParseChipMode directly. Each
// data row builds its own EngineRig, because expectations such as an empty name on the other
// channel need a fresh start. The two matrix tests instead let the engine run freely against a
// scripted responder.
class TestNitMode : public QObject {
    Q_OBJECT
private slots:
    void setNitLines_data();
    void setNitLines();
    void parseNit_data();
    void parseNit();
    void getNitInEngine_data();
    void getNitInEngine();
    void setNitVerdict_data();
    void setNitVerdict();
    void refusedNetworkName_data();
    void refusedNetworkName();
    void modeFieldsByFirmware_data();
    void modeFieldsByFirmware();
    void setModeLines_data();
    void setModeLines();
    void setModeVerdict_data();
    void setModeVerdict();
    void matrixCorrectionIsBounded();
    void matrixCorrectionAccepted();
};

namespace {

// Fills the to-be-sent fields of both NIT layouts on each channel. The numbers differ between the
// layouts (1, 8572, 0, 1 against 100, 200, 300, 4), so the sent line itself shows which record the
// firmware check picked.
void fillNitToSend() {
    for (NitSettings &n : Records().Device.Nit) {
        n.NewNetworkIdReplace = 1;
        n.NewNetworkId = 8572;
        n.NewTransportIdReplace = 0;
        n.NewTransportId = 1;
        n.NewNetworkName = QStringLiteral("Hall");
    }
    for (NitGeneratorSettings &g : Records().Device.NitGenerator) {
        g.NewOriginalNetworkId = 100;
        g.NewTransportStreamId = 200;
        g.NewNetworkId = 300;
        g.NewPrivateData = 4;
        g.NewNetworkName = QStringLiteral("Hall");
    }
}

// Unlocked, as the rig starts: no lock follow-ups.
const QByteArray kStatusReply = "OK 1000, 2000, 3000, 1, 40, 50, 2, 60, 7, 0, 80, 90, 0, 188, 1\r\n";

// What the window raises after each VERSION (its reads of the tuner, the
// channel, the lists and the password state), dropped by tests about modes.
void clearWindowReads() {
    // These three hold one flag per channel, so assigning {} drops the request for both channels
    // at once. The two in the next statement are single flags.
    Engine().RequestGetTuner = Engine().RequestGetListTuner = Engine().RequestGetListChannel = {};
    Engine().RequestGetChannel = Engine().RequestGetRestorePassword = false;
}

// The VERSION reply of the one-input box the rig describes, with the serial
// it knows ("xxxxx": none): the same box again.
QByteArray sameBoxVersion() {
    // The serial is taken from the records at the time of the call, not fixed. Accepted
    // corrections are followed by VERSION, and a reply with a different serial would look like
    // another box and start the correction count again, so the bound would not be tested. When the
    // test changes the serial in the records, this reply follows it.
    const QByteArray serial = Records().Device.DeviceSerial.isEmpty()
                                  ? QByteArray("xxxxx")
                                  : Records().Device.DeviceSerial.toLatin1();
    return "OK HALVORN, 6.0, 7.0, " + serial + ", SAT, NONE, DVB-T, FREE, REMULTIPLEXER\r\n";
}

// Lets the engine run against the rig's responder for `ticks` ticks.
void run(EngineRig &rig, int ticks) {
    // Pending events are processed after each tick so that queued work is delivered before the
    // next one. The tick counts passed in are generous upper limits for an exchange to settle, not
    // measured durations.
    for (int i = 0; i < ticks; ++i) {
        rig.tick();
        QCoreApplication::processEvents();
    }
}

} // namespace

void TestNitMode::setNitLines_data() {
    QTest::addColumn<QString>("inputB");
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("line");
    const QString none = QStringLiteral("NONE"), sat = QStringLiteral("SAT"), hall = QStringLiteral("Hall");
    QTest::newRow("6.12: no name") << none << "6.12" << 0 << hall << "SETNIT 1, 8572, 0, 1";
    // The comma would break a line that carried the name, but 6.12 leaves the name out, so the
    // request must still go through. The check belongs to the text sent, not to the record.
    QTest::newRow("6.12: a name that is not sent is not checked") << none << "6.12" << 0 << "A,B"
                                                                  << "SETNIT 1, 8572, 0, 1";
    QTest::newRow("6.13: the name follows") << none << "6.13" << 0 << hall << "SETNIT 1, 8572, 0, 1, Hall";
    // The separator and its blank stay when the name is empty, so the box still receives five
    // fields. The trailing blank in the expected line is therefore significant.
    QTest::newRow("6.13: an empty name keeps its field") << none << "6.13" << 0 << ""
                                                         << "SETNIT 1, 8572, 0, 1, ";
    QTest::newRow("7.19: still replace flags") << none << "7.19" << 0 << hall << "SETNIT 1, 8572, 0, 1, Hall";
    QTest::newRow("7.2: generator") << none << "7.2" << 0 << hall << "SETNIT 100, 200, 300, 4, Hall";
    QTest::newRow("6.0, channel B: index first") << sat << "6.0" << 1 << hall << "SETNIT 1, 1, 8572, 0, 1";
    QTest::newRow("6.5, channel A of two inputs")
        << sat << "6.5" << 0 << hall << "SETNIT 0, 1, 8572, 0, 1, Hall";
    QTest::newRow("7.2, channel B: index first")
        << sat << "7.2" << 1 << hall << "SETNIT 1, 100, 200, 300, 4, Hall";
}

void TestNitMode::setNitLines() {
    QFETCH(QString, inputB);
    QFETCH(QString, firmware);
    QFETCH(int, channel);
    QFETCH(QString, name);
    QFETCH(QString, line);
    EngineRig rig;
    rig.box(inputB);
    Records().Device.FirmwareVersion = firmware;
    fillNitToSend();
    // The name goes into both layouts, since the firmware of the row decides which one is sent.
    Records().Device.Nit[size_t(channel)].NewNetworkName = name;
    Records().Device.NitGenerator[size_t(channel)].NewNetworkName = name;
    QCOMPARE(sendRequest(rig, slots::SetNit, channel), line);
}

void TestNitMode::parseNit_data() {
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("inputNetworkId");
    QTest::addColumn<int>("inputTransportId");
    QTest::newRow("6.5, six fields: name unchanged") << "6.5"
                                                     << "OK 1, 8572, 0, 1, 318, 12289\r\n"
                                                     << 0 << "old" << 318 << 12289;
    // The blank after North checks that the name is trimmed before it is stored.
    QTest::newRow("6.5, seven fields: name read") << "6.5"
                                                  << "OK 1, 8572, 0, 1, 318, 12289, North \r\n"
                                                  << 0 << "North" << 318 << 12289;
    // With eight fields it is unclear where the name ends, so the old name is kept. The numeric
    // fields before it are still stored and the result is still 0.
    QTest::newRow("6.5, eight fields: name unchanged") << "6.5"
                                                       << "OK 1, 8572, 0, 1, 318, 12289, North, Hall\r\n"
                                                       << 0 << "old" << 318 << 12289;
    QTest::newRow("6.12, seven fields: no name at this firmware") << "6.12"
                                                                  << "OK 1, 8572, 0, 1, 318, 12289, North\r\n"
                                                                  << 0 << "old" << 318 << 12289;
    QTest::newRow("6.13, seven fields") << "6.13"
                                        << "OK 1, 8572, 0, 1, 318, 12289, North\r\n"
                                        << 0 << "North" << 318 << 12289;
    QTest::newRow("7.19, old order") << "7.19"
                                     << "OK 1, 8572, 0, 1, 318, 12289, North\r\n"
                                     << 0 << "North" << 318 << 12289;
    // The columns list the network id first, but the reply carries 12289 and then 8572. Hence 8572
    // is expected as the network id and 12289 as the transport id, the reverse of the order below
    // 7.2.
    QTest::newRow("7.2, generator order: transport id before network id")
        << "7.2"
        << "OK 100, 200, 300, 4, Hall, 12289, 8572\r\n"
        << 0 << "Hall" << 8572 << 12289;
    QTest::newRow("7.2, an eighth field is ignored") << "7.2"
                                                     << "OK 100, 200, 300, 4, Hall, 12289, 8572, 5\r\n"
                                                     << 0 << "Hall" << 8572 << 12289;
    // A failed reply stores none of its fields.
    QTest::newRow("7.2, six fields") << "7.2"
                                     << "OK 100, 200, 300, 4, Hall, 12289\r\n"
                                     << 1 << "old" << 0 << 0;
    // The flag must fit in 0 to 255, so 256 is one too many. The whole reply fails rather than
    // being cut to 0, and the valid 318 and 12289 behind it are not stored either.
    QTest::newRow("6.5, replace flag 256") << "6.5"
                                           << "OK 256, 8572, 0, 1, 318, 12289\r\n"
                                           << 1 << "old" << 0 << 0;
    QTest::newRow("6.5, five fields") << "6.5"
                                      << "OK 1, 8572, 0, 1, 318\r\n"
                                      << 1 << "old" << 0 << 0;
    QTest::newRow("error") << "6.5"
                           << "ERROR 99\r\n"
                           << 2 << "old" << 0 << 0;
    QTest::newRow("time-out") << "7.2"
                              << "TIMEOUT\r\n"
                              << 1 << "old" << 0 << 0;
}

void TestNitMode::parseNit() {
    QFETCH(QString, firmware);
    QFETCH(QString, reply);
    QFETCH(int, result);
    QFETCH(QString, name);
    QFETCH(int, inputNetworkId);
    QFETCH(int, inputTransportId);
    EngineRig rig;
    Records().Device.FirmwareVersion = firmware;
    // Both layouts start with the same marker, so the checks below can tell that the firmware's
    // own record was handled and that the other one was left alone.
    Records().Device.Nit[1].NetworkName = Records().Device.NitGenerator[1].NetworkName =
        QStringLiteral("old");
    QCOMPARE(int(ParseNit(reply, 1)), result);
    // The expectation branches on the 7.2 limit through the project's own comparison. A plain text
    // comparison would be no substitute where versions have different numbers of digits.
    if (VersionAtLeast(firmware, 7.2f)) {
        const NitGeneratorSettings &g = Records().Device.NitGenerator[1];
        QCOMPARE(g.NetworkName, name);
        QCOMPARE(g.InputNetworkId, inputNetworkId);
        QCOMPARE(g.InputTransportId, inputTransportId);
        if (result == 0) {
            QCOMPARE(g.OriginalNetworkId, 100);
            QCOMPARE(g.TransportStreamId, 200);
            QCOMPARE(g.NetworkId, 300);
            QCOMPARE(g.PrivateData, 4);
        }
        QCOMPARE(Records().Device.Nit[1].NetworkName, QStringLiteral("old"));
    } else {
        const NitSettings &n = Records().Device.Nit[1];
        QCOMPARE(n.NetworkName, name);
        QCOMPARE(n.InputNetworkId, inputNetworkId);
        QCOMPARE(n.InputTransportId, inputTransportId);
        if (result == 0) {
            QCOMPARE(int(n.NetworkIdReplace), 1);
            QCOMPARE(n.NetworkId, 8572);
            QCOMPARE(int(n.TransportIdReplace), 0);
            QCOMPARE(n.TransportId, 1);
        }
        QCOMPARE(Records().Device.NitGenerator[1].NetworkName, QStringLiteral("old"));
    }
    // Only index 1 was parsed, so channel A must still have its initial empty name.
    QCOMPARE(Records().Device.Nit[0].NetworkName, QString());
}

void TestNitMode::getNitInEngine_data() {
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("outputChanged");
    QTest::newRow("7.19") << "7.19" << QByteArray("OK 1, 8572, 0, 1, 318, 12289, N\r\n") << true << false;
    QTest::newRow("7.2") << "7.2" << QByteArray("OK 1, 2, 3, 4, N, 5, 6\r\n") << true << true;
    QTest::newRow("error") << "7.2" << QByteArray("ERROR\r\n") << false << false;
    QTest::newRow("too few fields") << "6.0" << QByteArray("OK 1, 2\r\n") << false << false;
}

void TestNitMode::getNitInEngine() {
    QFETCH(QString, firmware);
    QFETCH(QByteArray, reply);
    QFETCH(bool, ok);
    QFETCH(bool, outputChanged);
    EngineRig rig;
    rig.box(QStringLiteral("SAT"));
    Records().Device.FirmwareVersion = firmware;
    QCOMPARE(sendRequest(rig, slots::GetNit, 1), QStringLiteral("GETNIT 1"));
    answer(rig, reply);
    QCOMPARE(Engine().IdsChanged[1], ok);
    QCOMPARE(Engine().OutputChanged[1], outputChanged);
    QVERIFY(!Engine().IdsChanged[0]);
    // A failure makes the engine identify the box again and refresh the channel concerned. A
    // success raises neither, and channel A is not refreshed in either case.
    QCOMPARE(Engine().RequestVersion, !ok);
    QCOMPARE(Engine().RequestRefreshAll[1], !ok);
    QVERIFY(!Engine().RequestRefreshAll[0]);
    QCOMPARE(Records().Comm.StatusIcon, ok ? LinkStatus::Answered : LinkStatus::Error);
    QCOMPARE(rig.host.StatusBar.MsgHistory(),
             ok ? QStringList() : QStringList{Txt(settingstext::NitFailed) + QStringLiteral(" !!!")});

    // Channel B of a box without input B is dropped unsent.
    rig.box(QStringLiteral("NONE"));
    // The failing rows leave the icon at Error, so the state is put back before the second half,
    // which then starts alike for all rows.
    Records().Comm.StatusIcon = LinkStatus::Answered;
    Engine().StatusPollingHeld = false;
    QCOMPARE(sendRequest(rig, slots::GetNit, 1), QString());
    // The request must be cleared although nothing was sent. Left raised, it would stay pending
    // for a channel this box does not have.
    QVERIFY(!Engine().RequestGetNit[1]);
}

// The apply step separates two kinds of failure: a time-out ends as TimedOut, while a reply other
// than OK leaves the step Pending. An empty reply in a row stands for the time-out.
void TestNitMode::setNitVerdict_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<ApplyStepResult>("applyStep");
    QTest::newRow("OK") << QByteArray("OK\r\n") << true << ApplyStepResult::Done;
    QTest::newRow("ERROR") << QByteArray("ERROR 99\r\n") << false << ApplyStepResult::Pending;
    // This text ends in OK but begins with ERROR. A verdict that merely searched the reply for OK
    // would accept it.
    QTest::newRow("ERROR whose text holds OK")
        << QByteArray("ERROR NOT OK\r\n") << false << ApplyStepResult::Pending;
    QTest::newRow("some other text") << QByteArray("BUSY\r\n") << false << ApplyStepResult::Pending;
    QTest::newRow("time-out") << QByteArray() << false << ApplyStepResult::TimedOut;
}

void TestNitMode::setNitVerdict() {
    QFETCH(QByteArray, reply);
    QFETCH(bool, accepted);
    QFETCH(ApplyStepResult, applyStep);
    EngineRig rig;
    rig.box(QStringLiteral("SAT"));
    Records().Device.FirmwareVersion = QStringLiteral("7.2");
    fillNitToSend();
    QCOMPARE(sendRequest(rig, slots::SetNit, 1), QStringLiteral("SETNIT 1, 100, 200, 300, 4, Hall"));
    if (reply.isEmpty())
        timeOut(rig);
    else
        answer(rig, reply);
    QCOMPARE(Engine().ResultApplyStep, applyStep);
    // Success reads the NIT back from the box instead of relying on the values just sent. Failure
    // takes the other path, VERSION plus a refresh of the channel, so the two groups of flags are
    // exact opposites.
    QCOMPARE(Engine().RequestGetNit[1], accepted);
    QCOMPARE(Engine().RequestVersion, !accepted);
    QCOMPARE(Engine().RequestRefreshAll[1], !accepted);
    QCOMPARE(rig.host.StatusBar.Text(QStringLiteral("Msg")),
             accepted ? Txt(settingstext::NitWritten) + "." : Txt(settingstext::NitFailed) + " !!!");
}

// A comma would split the name into two fields, and a CR or LF would end the line early, leaving
// the rest to be read as a command of its own. The euro sign is U+20AC, above the Latin-1 limit of
// U+00FF, so it has no single-byte form to send.
void TestNitMode::refusedNetworkName_data() {
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<QString>("name");
    QTest::newRow("comma, 6.13") << "6.13"
                                 << "North, Hall";
    QTest::newRow("CR, 6.13") << "6.13"
                              << "North\rRESET";
    QTest::newRow("LF, 7.2") << "7.2"
                             << "North\nRESET";
    QTest::newRow("CR LF, 7.2") << "7.2"
                                << "North\r\nSETPASSWORD x";
    QTest::newRow("outside Latin-1, 7.2") << "7.2" << QString::fromUtf8("Hall \u20ac");
}

void TestNitMode::refusedNetworkName() {
    QFETCH(QString, firmware);
    QFETCH(QString, name);
    EngineRig rig;
    rig.box();
    Records().Device.FirmwareVersion = firmware;
    fillNitToSend();
    Records().Device.Nit[0].NewNetworkName = Records().Device.NitGenerator[0].NewNetworkName = name;
    QCOMPARE(sendRequest(rig, slots::SetNit), QString());
    QVERIFY(rig.serial->written.isEmpty());
    // A refused request is consumed, not retried. If it stayed raised, the same name would be
    // tried and refused again and hold up the requests after it.
    QVERIFY(!Engine().RequestSetNit[0]);
    QCOMPARE(Records().Comm.CommandState, state::Idle);
    QCOMPARE(Engine().ResultApplyStep, ApplyStepResult::Failed);
    // The refusal happens before anything reaches the box, so it must not show as a link error.
    // Only the apply step becomes Failed.
    QCOMPARE(Records().Comm.StatusIcon, LinkStatus::Answered);
    const QString msg = rig.host.StatusBar.Text(QStringLiteral("Msg"));
    QVERIFY(msg.startsWith(Txt(settingstext::InsertionError)));
    QVERIFY(msg.endsWith(QStringLiteral(" !!!")));
    QVERIFY(!msg.contains(QStringLiteral("North")));
    // The engine goes on: the next request is served.
    QCOMPARE(sendRequest(rig, slots::GetNit), QStringLiteral("GETNIT"));
}

// Below 6.0 two values are read, from 6.0 three and from 7.0 four. Surplus values are ignored, so
// the same four-value reply suits all versions, but a missing one fails the reply. The 9s in the
// expected lists mark modes that were not written.
void TestNitMode::modeFieldsByFirmware_data() {
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("result");
    QTest::addColumn<QList<int>>("modes"); // matrix, modulator, table, parental
    const QString four = QStringLiteral("OK 1, 2, 1, 1\r\n");
    QTest::newRow("5.99 reads two") << "5.99" << four << 0 << QList<int>{1, 2, 9, 9};
    QTest::newRow("6.00 reads three") << "6.00" << four << 0 << QList<int>{1, 2, 1, 9};
    QTest::newRow("6.99 reads three") << "6.99" << four << 0 << QList<int>{1, 2, 1, 9};
    QTest::newRow("7.0 reads four") << "7.0" << four << 0 << QList<int>{1, 2, 1, 1};
    QTest::newRow("7.0 with three fields fails") << "7.0"
                                                 << "OK 1, 2, 0\r\n"
                                                 << 1 << QList<int>{9, 9, 9, 9};
    // The first value, 1, is valid on its own, yet it is not stored. All values are checked before
    // any is written, so a failing reply cannot leave a mix of old and new modes.
    QTest::newRow("6.00, a value above 255") << "6.00"
                                             << "OK 1, 256, 0\r\n"
                                             << 1 << QList<int>{9, 9, 9, 9};
    QTest::newRow("error") << "7.0"
                           << "ERROR\r\n"
                           << 2 << QList<int>{9, 9, 9, 9};
}

void TestNitMode::modeFieldsByFirmware() {
    QFETCH(QString, firmware);
    QFETCH(QString, reply);
    QFETCH(int, result);
    QFETCH(QList<int>, modes);
    EngineRig rig;
    rig.box(QStringLiteral("SAT")); // two inputs: no matrix correction here
    Records().Device.FirmwareVersion = firmware;
    // 9 is used because none of the replies contains it, so a mode still at 9 was certainly not
    // touched.
    Records().Device.ModeMatrix = Records().Device.ModeModulator = Records().Device.ModeTable =
        Records().Device.ModeParental = 9;
    QCOMPARE(int(ParseChipMode(reply)), result);
    // The extra parentheses are needed: without them the preprocessor would take the commas inside
    // the braces as separators between macro arguments.
    QCOMPARE((QList<int>{Records().Device.ModeMatrix, Records().Device.ModeModulator,
                         Records().Device.ModeTable, Records().Device.ModeParental}),
             modes);
    QVERIFY(!Engine().RequestSetMode);
}

void TestNitMode::setModeLines_data() {
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<QString>("line");
    QTest::newRow("5.99") << "5.99"
                          << "SETMODE microchip, 1, 2";
    QTest::newRow("6.00") << "6.00"
                          << "SETMODE microchip, 1, 2, 1";
    QTest::newRow("6.99") << "6.99"
                          << "SETMODE microchip, 1, 2, 1";
    QTest::newRow("7.0") << "7.0"
                         << "SETMODE microchip, 1, 2, 1, 0";
}

// Sets the modes, confirms them with RaiseSetMode, and then zeroes the records as a late GETMODE
// reply would. The line must still read 1, 2, 1, and 0 at 7.0, which shows that the confirmed
// values are held apart from the records.
void TestNitMode::setModeLines() {
    QFETCH(QString, firmware);
    QFETCH(QString, line);
    EngineRig rig;
    rig.box(QStringLiteral("SAT"));
    Records().Device.FirmwareVersion = firmware;
    Records().Device.ModeMatrix = 1;
    Records().Device.ModeModulator = 2;
    Records().Device.ModeTable = 1;
    Records().Device.ModeParental = 0;
    RaiseSetMode();
    // A GETMODE reply before the send leaves the confirmed modes to send.
    Records().Device.ModeMatrix = Records().Device.ModeModulator = Records().Device.ModeTable =
        Records().Device.ModeParental = 0;
    // A stale index of 1 on a two-input box is where a wrongly added channel would show, as SETNIT
    // does carry one there. The index must also survive the send unchanged.
    Engine().ChannelIndex = 1; // SETMODE never carries a channel
    QCOMPARE(sendRequest(rig, slots::SetMode), line);
    QCOMPARE(int(Engine().ChannelIndex), 1);
    answer(rig, "OK\r\n");
    QCOMPARE(sendRequest(rig, slots::GetMode), QStringLiteral("GETMODE microchip"));
}

void TestNitMode::setModeVerdict_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("OK") << QByteArray("OK\r\n") << true;
    QTest::newRow("ERROR") << QByteArray("ERROR 99\r\n") << false;
    // BROKEN contains the letters OK, and the comma splits the text into two fields. Neither may
    // turn the refusal into an acceptance.
    QTest::newRow("ERROR whose text holds OK") << QByteArray("ERROR LOCKED, BROKEN\r\n") << false;
    QTest::newRow("time-out") << QByteArray() << false;
}

void TestNitMode::setModeVerdict() {
    QFETCH(QByteArray, reply);
    QFETCH(bool, accepted);
    EngineRig rig;
    rig.box();
    // No modes were confirmed here, so zeros go out. Four values appear because the rig's default
    // firmware is in the range that carries all of them.
    QCOMPARE(sendRequest(rig, slots::SetMode), QStringLiteral("SETMODE microchip, 0, 0, 0, 0"));
    if (reply.isEmpty())
        timeOut(rig);
    else
        answer(rig, reply);
    // Only an accepted write is read back with GETMODE. Unlike SETNIT, neither outcome puts a
    // message in the status bar.
    QCOMPARE(Engine().RequestGetMode, accepted);
    // A written mode is followed by VERSION (it carries the table and
    // parental state); a failed one by the usual follow-ups.
    QVERIFY(Engine().RequestVersion);
    QCOMPARE(Records().Comm.StatusIcon, accepted ? LinkStatus::Answered : LinkStatus::Error);
    QVERIFY(rig.host.StatusBar.MsgHistory().isEmpty());
}

// A one-input box must run in matrix mode 0, so a GETMODE reply of 1 makes the engine send SETMODE
// with 0 and read again. The responder accepts each write but goes on reporting 1, which would
// loop for ever without a limit.
void TestNitMode::matrixCorrectionIsBounded() {
    EngineRig rig;
    rig.box(); // one input
    // The window's reads after each VERSION are not this test's business.
    rig.host.RefreshLanguageHook = [] { clearWindowReads(); };
    int setModes = 0, getModes = 0;
    rig.serial->responder = [&](const QByteArray &line, int) -> QByteArray {
        if (line.startsWith("SETMODE microchip, 0,")) {
            ++setModes;
            return "OK\r\n";
        }
        if (line == "GETMODE microchip\r\n") {
            ++getModes;
            return "OK 1, 0, 0, 0\r\n"; // this box keeps reporting matrix mode 1
        }
        if (line == "VERSION\r\n")
            return sameBoxVersion();
        if (line.startsWith("STATUS"))
            return kStatusReply;
        // Any line not scripted above is refused, so a stray request cannot pass as a success.
        return "ERROR 1\r\n";
    };
    Engine().RequestGetMode = true;
    run(rig, 2000);
    QCOMPARE(setModes, kMaxMatrixCorrections);
    // There is one more read than writes: the first GETMODE starts the chain, each SETMODE is
    // followed by another, and the last one finds the limit reached. With a limit of 2 that would
    // be 2 writes and 3 reads.
    QCOMPARE(getModes, kMaxMatrixCorrections + 1);
    // The record shows 0 although the last reply said 1, so the rest of the program keeps seeing
    // the mode a one-input box needs.
    QCOMPARE(int(Records().Device.ModeMatrix), 0);
    QVERIFY(!Engine().RequestSetMode);
    QVERIFY(rig.host.StatusBar.MsgHistory().isEmpty());

    // Another box starts afresh.
    Records().Device.DeviceSerial = QStringLiteral("OTHER");
    Engine().RequestGetMode = true;
    run(rig, 2000);
    // The counter of the first half is not reset, so the total doubles: the new serial allowed one
    // more full set of corrections and no more.
    QCOMPARE(setModes, 2 * kMaxMatrixCorrections);
}

// Counterpart of the bounded case: this responder remembers the mode it was given, so a correction
// takes effect and the next GETMODE reports 0.
void TestNitMode::matrixCorrectionAccepted() {
    EngineRig rig;
    rig.box();
    rig.host.RefreshLanguageHook = [] { clearWindowReads(); };
    int matrix = 1, setModes = 0;
    rig.serial->responder = [&](const QByteArray &line, int) -> QByteArray {
        if (line.startsWith("SETMODE microchip, ")) {
            ++setModes;
            // "SETMODE microchip, " is 19 characters long, so index 19 is the first digit of the
            // matrix mode. A line with 0 there sets matrix to 0.
            matrix = line.mid(19, 1).toInt();
            return "OK\r\n";
        }
        if (line == "GETMODE microchip\r\n")
            return "OK " + QByteArray::number(matrix) + ", 0, 0, 0\r\n";
        if (line == "VERSION\r\n")
            return sameBoxVersion();
        if (line.startsWith("STATUS"))
            return kStatusReply;
        return "ERROR 1\r\n";
    };
    // The box is corrected once and then reports 0; a later report of 1 is
    // corrected again, since the count starts anew once the box complied.
    for (int round = 1; round <= kMaxMatrixCorrections + 1; ++round) {
        // Each round puts the box back to mode 1 and expects exactly one more SETMODE. There is
        // one round more than the limit, so if the count did not return to 0 after a success, the
        // last round would get no correction and fail.
        matrix = 1;
        Engine().RequestGetMode = true;
        run(rig, 600);
        QCOMPARE(setModes, round);
        QCOMPARE(matrix, 0);
        QCOMPARE(MatrixCorrections(), 0);
    }
}

QTEST_GUILESS_MAIN(TestNitMode)
#include "tst_nitmode.moc"
