// The CAM commands: their lines by input count, CAM kind and firmware, the
// three parsers' edge cases, and what each state does with a good, refused,
// malformed or missing reply.
#include "../SettingsRig.h"

#include "app/TextTable.h"
#include "link/commands/CamCommands.h"
#include "link/commands/SettingsCommands.h"

#include <QTest>

using namespace qvx;
using namespace qvx::test;

// Checks CAM commands at two levels. The parser tests hand a reply text straight to a parser and
// look at its result code and the CamModule it fills. The engine tests set up a box, raise a
// request with sendRequest(), compare the line written, then feed a reply or fire the time-out and
// look at the state, flags, icon and message left behind. QtTest finds the tests as private slots
// and runs a function ending in _data first to supply the rows of its namesake. The tests build
// their own EngineRig, so no row depends on an earlier one.
class TestCamCommands : public QObject {
    Q_OBJECT
private slots:
    void lines_data();
    void lines();
    void slotBOnOneSlotBox();
    void parseModuleInfo_data();
    void parseModuleInfo();
    void parseModuleSupport_data();
    void parseModuleSupport();
    void moduleSupportInEngine_data();
    void moduleSupportInEngine();
    void incompleteSupportListTimesOut();
    void parseWorkingMode();
    void setWorkingModeVerdict_data();
    void setWorkingModeVerdict();
};

// The rows cross the inputs that shape a line: second input, CAM kind, firmware, slot and channel.
// Channel 0 is slot A and channel 1 is slot B.
void TestCamCommands::lines_data() {
    QTest::addColumn<QString>("inputB");
    QTest::addColumn<QString>("cam");
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("line");
    const QString none = QStringLiteral("NONE"), sat = QStringLiteral("SAT");
    const QString cam = QStringLiteral("CAM"), twin = QStringLiteral("CAMTWIN");
    QTest::newRow("info, one input") << none << cam << "7.2" << slots::CamModuleInfo << 0 << "CAMMODULEINFO";
    QTest::newRow("info, slot B of a two-input box")
        << sat << twin << "5.0" << slots::CamModuleInfo << 1 << "CAMMODULEINFO 1";
    QTest::newRow("support, slot A of a two-input box")
        << sat << twin << "7.2" << slots::CamModuleSupport << 0 << "CAMMODULESUPPORT 0";
    // Channel 1 is requested although the box has one input, so the line carries no index even
    // with a CAMTWIN.
    QTest::newRow("read settings, one input")
        << none << twin << "7.2" << slots::GetCamWorkingMode << 1 << "GETCAMWORKINGMODE";
    QTest::newRow("read settings, two inputs, old firmware")
        << sat << twin << "5.99" << slots::GetCamWorkingMode << 1 << "GETCAMWORKINGMODE 1";
    // Together with the next row this pins the firmware limit for the index on writes. At 5.99 the
    // line starts with Mode 2; at 6.00 slot index 1 comes first and Mode 2 follows. The read
    // command above already sends its index at 5.99.
    QTest::newRow("write settings, slot B at 5.99: no index")
        << sat << twin << "5.99" << slots::SetCamWorkingMode << 1
        << "SETCAMWORKINGMODE 2, 1, 2000, 100, 1000, 1000";
    QTest::newRow("write settings, slot B at 6.00: index")
        << sat << twin << "6.00" << slots::SetCamWorkingMode << 1
        << "SETCAMWORKINGMODE 1, 2, 1, 2000, 100, 1000, 1000";
    // The leading 0 is the slot index; the next two zeros are Mode and Monitor, which the test
    // leaves at their defaults for slot A.
    QTest::newRow("write settings, slot A at 7.2") << sat << twin << "7.2" << slots::SetCamWorkingMode << 0
                                                   << "SETCAMWORKINGMODE 0, 0, 0, 1500, 50, 20, 30";
    QTest::newRow("write settings, one input at 7.2: never an index")
        << none << cam << "7.2" << slots::SetCamWorkingMode << 0
        << "SETCAMWORKINGMODE 0, 0, 1500, 50, 20, 30";
}

void TestCamCommands::lines() {
    QFETCH(QString, inputB);
    QFETCH(QString, cam);
    QFETCH(QString, firmware);
    QFETCH(int, slot);
    QFETCH(int, channel);
    QFETCH(QString, line);
    EngineRig rig;
    rig.box(inputB, cam);
    // Must follow box(), which sets the firmware to 7.0 and would overwrite the row's version.
    Records().Device.FirmwareVersion = firmware;
    Records().Device.Cams[0] = {};
    Records().Device.Cams[0].TimeoutTimer = 1500;
    Records().Device.Cams[0].PollingTimer = 50;
    Records().Device.Cams[0].PmtToCaPmtDelay = 20;
    Records().Device.Cams[0].CaPmtToCaPmtDelay = 30;
    // Slot B gets values that differ from slot A in all six fields, so a line built from the wrong
    // slot cannot match.
    CamModule &b = Records().Device.Cams[1];
    b.Mode = 2;
    b.Monitor = 1;
    b.TimeoutTimer = 2000;
    b.PollingTimer = 100;
    b.PmtToCaPmtDelay = 1000;
    b.CaPmtToCaPmtDelay = 1000;
    // Raising the request through this call captures the slot's current settings as the confirmed
    // ones. Both slots are captured because the row decides later which one is sent.
    RaiseSetCamWorkingMode(0);
    RaiseSetCamWorkingMode(1);
    // Clears the request flags but not the captured settings, so the only write request pending is
    // one that sendRequest() raises for the row's slot and channel.
    Engine().RequestSetCamWorkingMode = {};
    // A settings reply before the send leaves the confirmed settings to send.
    Records().Device.Cams[0].TimeoutTimer = b.TimeoutTimer = 9;
    // sendRequest() sets the flag directly and so captures nothing anew. A write row therefore
    // still expects 1500 or 2000 as the time-out, not the 9 now in the records.
    QCOMPARE(sendRequest(rig, slot, channel), line);
    QCOMPARE(int(Engine().ChannelIndex), channel);
}

// A second input alone does not give a second CAM slot: the kind here is CAM, not CAMTWIN, so
// requests for channel 1 have no target.
void TestCamCommands::slotBOnOneSlotBox() {
    EngineRig rig;
    rig.box(QStringLiteral("SAT"), QStringLiteral("CAM"));
    for (int slot : {slots::CamModuleInfo, slots::CamModuleSupport, slots::GetCamWorkingMode,
                     slots::SetCamWorkingMode}) {
        // An empty result means that up to three ticks passed without a write.
        QCOMPARE(sendRequest(rig, slot, 1), QString());
        QVERIFY(!SlotRaised(slot)); // taken and dropped
    }
    QVERIFY(rig.serial->written.isEmpty());
}

// Result 0 is a stored reply, 1 a time-out or an OK reply with unusable fields, and 2 an ERROR or
// empty reply. State 7 and name "old" are the values the test puts in beforehand, so rows
// expecting them show that nothing was stored.
void TestCamCommands::parseModuleInfo_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("moduleState");
    QTest::addColumn<QString>("name");
    QTest::newRow("nine fields") << "OK 2, 1, 1024, 2, 3, 4, 5, 6, Module X\r\n" << 0 << 2 << "Module X";
    QTest::newRow("a tenth field is ignored") << "OK 2, 1, 1024, 2, 3, 4, 5, 6, Module X, 99\r\n"
                                              << 0 << 2 << "Module X";
    // Fields are split at commas before the name is taken, so "Alpha, Beta" becomes a ninth field
    // "Alpha" and an ignored tenth.
    QTest::newRow("a comma in the name keeps its first part")
        << "OK 2, 1, 1024, 2, 3, 4, 5, 6, Alpha, Beta\r\n"
        << 0 << 2 << "Alpha";
    QTest::newRow("module state 300 is out of range") << "OK 300, 1, 1024, 2, 3, 4, 5, 6, M\r\n"
                                                      << 1 << 7 << "old";
    // A failed reply stores none of its fields.
    QTest::newRow("too few fields") << "OK 2, 1, 1024\r\n" << 1 << 7 << "old";
    // Fields count from 0 here, so field 5 is the sixth value, 256. The third value may be 1024,
    // so the limit of 255 does not apply to the whole line.
    QTest::newRow("field 5 above 255") << "OK 2, 1, 1024, 2, 3, 256, 5, 6, M\r\n" << 1 << 7 << "old";
    QTest::newRow("error with a code") << "ERROR 5\r\n" << 2 << 7 << "old";
    QTest::newRow("time-out") << "TIMEOUT\r\n" << 1 << 7 << "old";
    QTest::newRow("empty") << "" << 2 << 7 << "old";
}

void TestCamCommands::parseModuleInfo() {
    QFETCH(QString, reply);
    QFETCH(int, result);
    QFETCH(int, moduleState);
    QFETCH(QString, name);
    EngineRig rig;
    CamModule &m = Records().Device.Cams[1];
    m.ModuleState = 7;
    m.ModuleName = QStringLiteral("old");
    // A good reply resets this counter to 0 although no field carries it; a failed one must leave
    // the 9.
    m.ResetCounter = 9;
    QCOMPARE(int(ParseCamModuleInfo(reply, 1)), result);
    QCOMPARE(m.ModuleState, moduleState);
    QCOMPARE(m.ModuleName, name);
    QCOMPARE(m.ResetCounter, result == 0 ? 0 : 9);
    if (result == 0) {
        QCOMPARE(m.InfoState, 1);
        QCOMPARE(m.LinkBufferSize, 1024);
        QCOMPARE(m.ManufacturerId, 2);
        QCOMPARE(m.DeviceId, 3);
        QCOMPARE(m.InfoField5, 4);
        QCOMPARE(m.Application, 5);
        QCOMPARE(m.Manufacturer, 6);
        QCOMPARE(Records().Device.Cams[0].ModuleName, QString()); // the other slot is untouched
    }
    // The reply is well formed, so the failure comes from slot number 2 alone; the valid slots are
    // 0 and 1.
    QCOMPARE(int(ParseCamModuleInfo(QStringLiteral("OK 2, 1, 1, 1, 1, 1, 1, 1, M\r\n"), 2)), 1);
}

// The reply holds a count after OK, then one hexadecimal id per line. The result codes are those
// of the module info parser.
void TestCamCommands::parseModuleSupport_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("result");
    QTest::addColumn<QList<qint32>>("ids");
    const QList<qint32> old{0x100};
    // The count covers lines, not distinct ids: three lines satisfy "OK 3" even though 0B00 comes
    // twice and two ids remain.
    QTest::newRow("sorted, duplicates removed") << "OK 3\r\n0B00\r\n0500\r\n0B00\r\n"
                                                << 0 << QList<qint32>{0x0500, 0x0B00};
    QTest::newRow("OK 0 is an empty list") << "OK 0\r\n" << 0 << QList<qint32>{};
    QTest::newRow("blanks around an id, lower case") << "OK 2\r\n 1801 \r\nff\r\n"
                                                     << 0 << QList<qint32>{0xFF, 0x1801};
    // A failed reply leaves the list as it was.
    QTest::newRow("an id that is not hexadecimal") << "OK 2\r\nZZ\r\n0100\r\n" << 1 << old;
    QTest::newRow("fewer lines than announced") << "OK 3\r\n0200\r\n" << 1 << old;
    QTest::newRow("a count and no lines") << "OK 17\r\n" << 1 << old;
    QTest::newRow("no count") << "OK x\r\n0100\r\n" << 1 << old;
    QTest::newRow("negative count") << "OK -1\r\n" << 1 << old;
    QTest::newRow("error") << "ERROR 12\r\n" << 2 << old;
    QTest::newRow("time-out") << "TIMEOUT\r\n" << 1 << old;
}

void TestCamCommands::parseModuleSupport() {
    QFETCH(QString, reply);
    QFETCH(int, result);
    QFETCH(QList<qint32>, ids);
    EngineRig rig;
    Records().Device.Cams[0].CaSystemIds = {0x100};
    QCOMPARE(int(ParseCamModuleSupport(reply, 0)), result);
    QCOMPARE(Records().Device.Cams[0].CaSystemIds, ids);
}

// failurePath marks the rows where the engine reports an error and asks for a fresh VERSION and a
// refresh. A coded ERROR is a valid answer meaning no support, so it clears the flag without
// taking that path.
void TestCamCommands::moduleSupportInEngine_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("supported");
    QTest::addColumn<bool>("failurePath");
    QTest::newRow("a list") << QByteArray("OK 2\r\n0B00\r\n0500\r\n") << true << false;
    QTest::newRow("an empty list counts as supported") << QByteArray("OK 0\r\n") << true << false;
    QTest::newRow("ERROR with a code: not supported, quietly") << QByteArray("ERROR 7\r\n") << false << false;
    QTest::newRow("a malformed list leaves the flag") << QByteArray("OK 1\r\nXYZ\r\n") << true << true;
}

void TestCamCommands::moduleSupportInEngine() {
    QFETCH(QByteArray, reply);
    QFETCH(bool, supported);
    QFETCH(bool, failurePath);
    EngineRig rig;
    rig.box(QStringLiteral("SAT"), QStringLiteral("CAMTWIN"));
    // Changed after box(), which has already set TwinInput from the SAT input; that stays true,
    // and the line below still carries index 1.
    Records().Device.InputKind[1] =
        QStringLiteral("NONE"); // refresh-all of B must come from the CAM failure alone
    // The flag starts opposite to the outcome, or as it must stay.
    Records().Device.Cams[1].ModuleSupported = failurePath ? supported : !supported;
    QCOMPARE(sendRequest(rig, slots::CamModuleSupport, 1), QStringLiteral("CAMMODULESUPPORT 1"));
    answer(rig, reply);
    QCOMPARE(Records().Device.Cams[1].ModuleSupported, supported);
    QCOMPARE(Records().Comm.CommandState, state::Idle);
    QCOMPARE(Engine().RequestVersion, failurePath);
    QCOMPARE(Engine().RequestRefreshAll[1], failurePath);
    // A failure on slot B must not cause a refresh of slot A.
    QVERIFY(!Engine().RequestRefreshAll[0]);
    QCOMPARE(Records().Comm.StatusIcon, failurePath ? LinkStatus::Error : LinkStatus::Answered);
    const QStringList msgs = rig.host.StatusBar.MsgHistory();
    if (failurePath)
        QCOMPARE(msgs, QStringList{Txt(settingstext::CaidSupportFailed) + QStringLiteral(" !!!")});
    else
        QVERIFY(msgs.isEmpty());
}

// A list shorter than its count is not judged at once: the engine keeps waiting, and only the
// time-out ends the command.
void TestCamCommands::incompleteSupportListTimesOut() {
    EngineRig rig;
    rig.box(QStringLiteral("NONE"), QStringLiteral("CAM"));
    Records().Device.Cams[0].CaSystemIds = {0x0100};
    QCOMPARE(sendRequest(rig, slots::CamModuleSupport), QStringLiteral("CAMMODULESUPPORT"));
    // Three of four announced ids arrive. They must not reach CaSystemIds, which still holds
    // 0x0100 after the time-out.
    answer(rig, "OK 4\r\n0B00\r\n0500\r\n0600\r\n");
    QCOMPARE(Records().Comm.CommandState, state::CamModuleSupport); // still waiting for the fourth line
    timeOut(rig);
    QCOMPARE(Records().Comm.CommandState, state::Idle);
    QCOMPARE(Records().Device.Cams[0].CaSystemIds, QList<qint32>{0x0100});
    QCOMPARE(rig.host.StatusBar.Text(QStringLiteral("Msg")), Txt(settingstext::CaidSupportFailed) + " !!!");
    QVERIFY(Engine().RequestVersion);
    QVERIFY(Engine().RequestRefreshAll[0]);
}

void TestCamCommands::parseWorkingMode() {
    EngineRig rig;
    QCOMPARE(int(ParseCamWorkingMode(QStringLiteral("OK 2, 1, 3000, 200, 500, 600\r\n"), 1)), 0);
    // A reference into the records, so the checks after later parses see the current values, not a
    // copy.
    const CamModule &m = Records().Device.Cams[1];
    QCOMPARE(int(m.Mode), 2);
    QCOMPARE(int(m.Monitor), 1);
    QCOMPARE(m.TimeoutTimer, 3000);
    QCOMPARE(m.PollingTimer, 200);
    QCOMPARE(m.PmtToCaPmtDelay, 500);
    QCOMPARE(m.CaPmtToCaPmtDelay, 600);
    // A bad value fails and stores none of the fields.
    QCOMPARE(int(ParseCamWorkingMode(QStringLiteral("OK 1, 0, 10, x, 20, 30\r\n"), 1)), 1);
    // The bad fourth value follows three good ones. Had fields been stored as they were read, Mode
    // would now be 1 and TimeoutTimer 10.
    QCOMPARE(int(m.Mode), 2);
    QCOMPARE(m.TimeoutTimer, 3000);
    QCOMPARE(m.PollingTimer, 200);
    // Five values instead of six fail, and so does a Mode of 256 in the next check.
    QCOMPARE(int(ParseCamWorkingMode(QStringLiteral("OK 1, 0, 10, 20, 30\r\n"), 1)), 1);
    QCOMPARE(int(ParseCamWorkingMode(QStringLiteral("OK 256, 0, 10, 20, 30, 40\r\n"), 1)), 1);

    // In the engine: a failed read shows text 233.
    rig.box(QStringLiteral("NONE"), QStringLiteral("CAM"));
    // The box now has one input, so the request runs on slot 0 and the line has no index.
    QCOMPARE(sendRequest(rig, slots::GetCamWorkingMode), QStringLiteral("GETCAMWORKINGMODE"));
    answer(rig, "OK 1, 0\r\n");
    QCOMPARE(rig.host.StatusBar.Text(QStringLiteral("Msg")), Txt(settingstext::CamModeFailed) + " !!!");
    QVERIFY(Engine().RequestVersion);
}

// Only a true OK accepts the write. The apply step tells a refusal, which stays Pending, from a
// missing reply, which ends as TimedOut.
void TestCamCommands::setWorkingModeVerdict_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<ApplyStepResult>("applyStep");
    QTest::newRow("OK") << QByteArray("OK\r\n") << true << ApplyStepResult::Done;
    QTest::newRow("ERROR with a code") << QByteArray("ERROR 17\r\n") << false << ApplyStepResult::Pending;
    // TOKEN contains the letters OK, so a plain search for OK anywhere in the reply would wrongly
    // accept it.
    QTest::newRow("ERROR whose text holds OK")
        << QByteArray("ERROR TOKEN\r\n") << false << ApplyStepResult::Pending;
    QTest::newRow("empty reply") << QByteArray("\r\n") << false << ApplyStepResult::Pending;
    // An empty array stands for no reply at all; the row above sends a bare CR LF, which is a
    // reply without content.
    QTest::newRow("time-out") << QByteArray() << false << ApplyStepResult::TimedOut;
}

void TestCamCommands::setWorkingModeVerdict() {
    QFETCH(QByteArray, reply);
    QFETCH(bool, accepted);
    QFETCH(ApplyStepResult, applyStep);
    EngineRig rig;
    rig.box(QStringLiteral("SAT"), QStringLiteral("CAMTWIN"));
    // The flag is raised without capturing settings first, so six zeros follow slot index 1. The
    // index is present because box() sets firmware 7.0.
    QCOMPARE(sendRequest(rig, slots::SetCamWorkingMode, 1),
             QStringLiteral("SETCAMWORKINGMODE 1, 0, 0, 0, 0, 0, 0"));
    if (reply.isEmpty())
        timeOut(rig);
    else
        answer(rig, reply);
    QCOMPARE(Records().Comm.CommandState, state::Idle);
    QCOMPARE(Engine().ResultApplyStep, applyStep);
    // An accepted write raises the read request for the same slot, so the settings are read back
    // from the box. A failed one asks for VERSION and a refresh instead.
    QCOMPARE(Engine().RequestGetCamWorkingMode[1], accepted);
    QCOMPARE(Engine().RequestVersion, !accepted);
    QCOMPARE(Engine().RequestRefreshAll[1], !accepted);
    QCOMPARE(Records().Comm.StatusIcon, accepted ? LinkStatus::Answered : LinkStatus::Error);
    QCOMPARE(rig.host.StatusBar.Text(QStringLiteral("Msg")),
             accepted ? Txt(settingstext::CamModeWritten) + "." : Txt(settingstext::CamModeFailed) + " !!!");
}

// Supplies main() with a QCoreApplication and no GUI. The .moc include below is needed because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestCamCommands)
#include "tst_camcommands.moc"
