// The CAM, NIT, mode, password and free-channel commands against the
// stand-in box (tools/standin-box, qvx-standin-box) on a pseudo-terminal,
// for each firmware range: every line goes out in the layout of the box's
// firmware, the box takes it, and the read-back fills the records. The
// password made up here never appears in the box's log or the status bar.
// Skipped when the stand-in box was not built.
#include "EventWait.h"
#include "SerialLinkHome.h"
#include "StandinProcess.h"
#include "link/commands/CamCommands.h"
#include "link/commands/NitModeCommands.h"
#include "link/commands/PortScan.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/LinkHost.h"
#include "link/engine/LinkSelection.h"
#include "link/engine/ProtocolEngine.h"
#include "link/transport/SerialLink.h"

#include <QTest>

using namespace qvx;
using namespace qvx::test;

// Each data row runs against its own box process and its own link, built in init() and dropped in
// cleanup(). Within a row, one long method plays the part of the user interface: it fills the
// global Records(), raises a request flag on Engine(), and waits for the effect. Two kinds of
// evidence are used: the box's log shows which line arrived and in what order, and the records
// show what the reply parsers stored. The steps share one session, so port scan, engine start,
// port selection and firmware reading must come first, in that order.
class TestStandinSettings : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void commandsByFirmware_data();
    void commandsByFirmware();

private:
    // True once the line has arrived at any time in the row. It says nothing about order, so where
    // a read-back must follow a write the test compares positions from logIndex() instead.
    bool received(const QString &line) { return m_box->receivedCount(line) > 0; }
    // Where the box's log holds `line` from index `from` on; -1 when it does not.
    qsizetype logIndex(const QString &line, qsizetype from = 0) { return m_box->log().indexOf(line, from); }
    std::unique_ptr<SerialLinkHome> m_link;
    std::unique_ptr<StandinProcess> m_box;
};

namespace {
// The final leak checks search for the fragment "made-up", not for the whole value. A new password
// must keep that fragment, or those checks would pass without testing anything.
const QString kMadeUpPassword = QStringLiteral("Zq8-made-up-for-this-test");
// An upper limit for a single wait, not a fixed delay: a wait ends as soon as its condition holds.
constexpr int kWait = 8000;
// The same number is written to the port list, given to the box, expected from the scan and
// selected, so these four uses must stay in step.
constexpr int kBoxCom = 4;
} // namespace

// A skip raised in initTestCase() makes Qt Test skip the rest of the class, so no row tries to
// start a missing program.
void TestStandinSettings::initTestCase() {
    if (StandinProcess::executable().isEmpty())
        QSKIP("qvx-standin-box is not built");
}

// Qt Test calls this before each data row, so no row inherits the link of the one before. The tick
// length is set here, ahead of runEngine() in the test body.
void TestStandinSettings::init() {
    m_link = std::make_unique<SerialLinkHome>(400);
    Records().Comm.TimerInterval = kTestTickMs;
    m_link->writeComPorts(kBoxCom);
}

// Runs after a failed row too, so a box left by an early return from a QVERIFY is still released.
// The box goes first, while the link it talks to still exists.
void TestStandinSettings::cleanup() {
    m_box.reset();
    m_link.reset();
}

void TestStandinSettings::commandsByFirmware_data() {
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<bool>("twin");
    QTest::addColumn<QString>("cam");
    QTest::addColumn<QString>("setNit");
    QTest::addColumn<QString>("setMode");
    QTest::addColumn<QString>("setCam");
    // With two inputs SETNIT opens with the input index: 1, then replace flag 1, network id 900,
    // flag 0, transport id 7. SETCAMWORKINGMODE has no slot number here although the box has two
    // slots.
    QTest::newRow("5.99, two inputs, two slots") << "5.99" << true << "CAMTWIN"
                                                 << "SETNIT 1, 1, 900, 0, 7"
                                                 << "SETMODE microchip, 0, 1"
                                                 << "SETCAMWORKINGMODE 2, 0, 3000, 200, 500, 600";
    // One input, so SETNIT has no index and its first 1 is the replace flag. SETMODE gains a third
    // number compared with 5.99.
    QTest::newRow("6.12, one input, one slot") << "6.12" << false << "CAM"
                                               << "SETNIT 1, 900, 0, 7"
                                               << "SETMODE microchip, 0, 1, 0"
                                               << "SETCAMWORKINGMODE 2, 0, 3000, 200, 500, 600";
    // SETNIT now ends with the network name. The empty last column makes the test leave out the
    // whole CAM part.
    QTest::newRow("6.13, one input, no CAM") << "6.13" << false << "FREE"
                                             << "SETNIT 1, 900, 0, 7, Hall"
                                             << "SETMODE microchip, 0, 1, 0"
                                             << "";
    QTest::newRow("7.19, one input, one slot") << "7.19" << false << "CAM"
                                               << "SETNIT 1, 900, 0, 7, Hall"
                                               << "SETMODE microchip, 0, 1, 0, 0"
                                               << "SETCAMWORKINGMODE 2, 0, 3000, 200, 500, 600";
    // SETNIT takes its numbers from the generator record here: input index 1, then 100, 200, 300
    // and 4. The CAM line now opens with the slot number, 1.
    QTest::newRow("7.2, two inputs, two slots") << "7.2" << true << "CAMTWIN"
                                                << "SETNIT 1, 100, 200, 300, 4, Hall"
                                                << "SETMODE microchip, 0, 1, 0, 0"
                                                << "SETCAMWORKINGMODE 1, 2, 0, 3000, 200, 500, 600";
}

void TestStandinSettings::commandsByFirmware() {
    QFETCH(QString, firmware);
    QFETCH(bool, twin);
    QFETCH(QString, cam);
    QFETCH(QString, setNit);
    QFETCH(QString, setMode);
    QFETCH(QString, setCam);
    QStringList args{"--fw", firmware, "--cam", cam};
    if (twin)
        args << "--twin";
    m_box = std::make_unique<StandinProcess>();
    // The box must be running before the scan, because the next check expects the scan to find its
    // port and store it as the current one. The engine starts after that, and the port is selected
    // last.
    QVERIFY(m_box->start(ComPortsIniPath(), kBoxCom, args));
    ScanSerialPorts();
    QCOMPARE(int(Records().Comm.ComPort), kBoxCom);
    m_link->runEngine();
    QVERIFY(SelectSerialPort(kBoxCom));
    // The firmware version decides the layout of the lines below, so it must be known before
    // anything is written. Waiting for GETMODE as well lets the first reading get that far before
    // the test overwrites records.
    QVX_TRY_COMPARE_WITH_TIMEOUT(Records().Device.FirmwareVersion, firmware, kWait);
    QVX_TRY_VERIFY_WITH_TIMEOUT(received(QStringLiteral("GETMODE microchip")), kWait);
    // On a box with two inputs the second one is used, so that the index in the line is 1.
    const int ch = twin ? 1 : 0;
    const bool generator = firmware == QLatin1String("7.2");

    // NIT: written in the firmware's layout and read back into its record.
    NitSettings &nit = Records().Device.Nit[size_t(ch)];
    // Both the plain and the generator record are filled whatever the firmware. Their numbers
    // differ (network id 900 against 300), so a line built from the wrong record cannot match the
    // expected one.
    nit.NewNetworkIdReplace = 1;
    nit.NewNetworkId = 900;
    nit.NewTransportIdReplace = 0;
    nit.NewTransportId = 7;
    nit.NewNetworkName = QStringLiteral("Hall");
    NitGeneratorSettings &gen = Records().Device.NitGenerator[size_t(ch)];
    gen.NewOriginalNetworkId = 100;
    gen.NewTransportStreamId = 200;
    gen.NewNetworkId = 300;
    gen.NewPrivateData = 4;
    gen.NewNetworkName = QStringLiteral("Hall");
    // Pending has to be set before the request is raised. Otherwise an outcome left by an earlier
    // step could satisfy the wait for Done.
    Engine().ResultApplyStep = ApplyStepResult::Pending;
    Engine().RequestSetNit[size_t(ch)] = true;
    QVX_TRY_VERIFY_WITH_TIMEOUT(received(setNit), kWait);
    QVX_TRY_COMPARE_WITH_TIMEOUT(Engine().ResultApplyStep, ApplyStepResult::Done, kWait);
    if (generator) {
        QVX_TRY_COMPARE_WITH_TIMEOUT(gen.NetworkName, QStringLiteral("Hall"), kWait);
        QCOMPARE(gen.TransportStreamId, 200);
        // The box reports different input ids per input: for input 1 these are 12290 and 319.
        QCOMPARE(gen.InputTransportId, 12289 + ch);
        QCOMPARE(gen.InputNetworkId, 318 + ch);
    } else {
        QVX_TRY_COMPARE_WITH_TIMEOUT(nit.NetworkId, 900, kWait);
        QCOMPARE(nit.TransportId, 7);
        QCOMPARE(nit.InputNetworkId, 318 + ch);
        // The name comes back just for the layouts that sent it; the 5.99 and 6.12 lines carry
        // none, so it stays empty.
        QCOMPARE(nit.NetworkName, firmware == QLatin1String("6.13") || firmware == QLatin1String("7.19")
                                      ? QStringLiteral("Hall")
                                      : QString());
    }
    QVX_TRY_VERIFY_WITH_TIMEOUT(Engine().IdsChanged[size_t(ch)], kWait);

    // Modes: the modulator goes to 1 and is read back.
    Records().Device.ModeMatrix = 0;
    Records().Device.ModeModulator = 1;
    RaiseSetMode();
    QVX_TRY_VERIFY_WITH_TIMEOUT(received(setMode), kWait);
    // GETMODE was already logged at start-up, so its mere presence proves nothing. The search
    // begins at the SETMODE entry, and a result above setAt means a read made after the write; -1
    // keeps the wait going.
    const qsizetype setAt = logIndex(QStringLiteral("RX ") + setMode);
    QVX_TRY_VERIFY_WITH_TIMEOUT(logIndex(QStringLiteral("RX GETMODE microchip"), setAt) > setAt, kWait);
    QVX_TRY_VERIFY_WITH_TIMEOUT(Engine().ModesChanged, kWait);
    QCOMPARE(int(Records().Device.ModeModulator), 1);

    // CAM: the module is polled, its ids arrive sorted, the settings go out and come back.
    if (!setCam.isEmpty()) {
        QVX_TRY_VERIFY_WITH_TIMEOUT(Records().Device.Cams[0].ModuleSupported, kWait);
        QCOMPARE(Records().Device.Cams[0].CaSystemIds, (QList<qint32>{0x0100, 0x0500, 0x0B00}));
        QCOMPARE(Records().Device.Cams[0].ModuleName, QStringLiteral("Standin CAM A"));
        // Slot 1 is used just where the line can name it, in the 7.2 row. The other rows with a
        // CAM write to slot 0.
        const int slot = generator ? 1 : 0;
        CamModule &m = Records().Device.Cams[size_t(slot)];
        m.Mode = 2;
        m.Monitor = 0;
        m.TimeoutTimer = 3000;
        m.PollingTimer = 200;
        m.PmtToCaPmtDelay = 500;
        m.CaPmtToCaPmtDelay = 600;
        Engine().ResultApplyStep = ApplyStepResult::Pending;
        RaiseSetCamWorkingMode(slot);
        QVX_TRY_VERIFY_WITH_TIMEOUT(received(setCam), kWait);
        QVX_TRY_COMPARE_WITH_TIMEOUT(Engine().ResultApplyStep, ApplyStepResult::Done, kWait);
        // The read-back names the slot on any box with two slots, so the 5.99 row expects
        // "GETCAMWORKINGMODE 0" although its write line had no slot number.
        const QString readBack =
            twin ? QStringLiteral("GETCAMWORKINGMODE %1").arg(slot) : QStringLiteral("GETCAMWORKINGMODE");
        QVX_TRY_VERIFY_WITH_TIMEOUT(received(readBack), kWait);
        // The logged question shows that the read was sent, not that its reply was handled. The
        // cleared request together with the state having moved on shows that, and then the record
        // can be compared.
        QVX_TRY_VERIFY_WITH_TIMEOUT(!Engine().RequestGetCamWorkingMode[size_t(slot)] &&
                                        Records().Comm.CommandState != state::GetCamWorkingMode,
                                    kWait);
        QCOMPARE(int(m.Mode), 2);
        QCOMPARE(m.CaPmtToCaPmtDelay, 600);
    }

    // Passwords: a wrong one is refused, the right one accepted, the access
    // state read back; the password never shows in the log.
    QVERIFY(m_box->control("set password " + kMadeUpPassword.toLatin1(), QStringLiteral("set password ***")));
    Records().Device.Access.SignInPassword = QStringLiteral("wrong-one");
    Engine().ResultVerifyPassword = PasswordResult::Pending;
    Engine().RequestVerifyPassword = true;
    QVX_TRY_COMPARE_WITH_TIMEOUT(Engine().ResultVerifyPassword, PasswordResult::Refused, kWait);
    Records().Device.Access.SignInPassword = kMadeUpPassword;
    // The refused attempt left its result behind, and RestoreInfoReady may be set from an earlier
    // reading. Both are cleared before the request so that the waits see the new attempt.
    Engine().ResultVerifyPassword = PasswordResult::Pending;
    Engine().RestoreInfoReady = false;
    Engine().RequestVerifyPassword = true;
    QVX_TRY_COMPARE_WITH_TIMEOUT(Engine().ResultVerifyPassword, PasswordResult::Accepted, kWait);
    QVX_TRY_VERIFY_WITH_TIMEOUT(Engine().RestoreInfoReady, kWait);
    QCOMPARE(int(Records().Device.Access.FreeAccess), 1);
    QVERIFY(!Records().Device.Access.SeedCode.isEmpty());
    QVERIFY(received(QStringLiteral("VERIFYPASSWORD ***")));
    // Without an unlock code set, the box refuses any.
    Records().Device.Access.RestoreUnlockCode = QStringLiteral("0123456789ABCDEF");
    Engine().ResultSetRestorePassword = PasswordResult::Pending;
    Engine().RequestSetRestorePassword = true;
    QVX_TRY_COMPARE_WITH_TIMEOUT(Engine().ResultSetRestorePassword, PasswordResult::Refused, kWait);

    // Free channels: read, written, and read back after the hold.
    Engine().RequestGetFreeChannel = true;
    // 16 is the box's own starting value; seeing it proves a real read before the test writes 8
    // and 4.
    QVX_TRY_COMPARE_WITH_TIMEOUT(int(Records().Device.FreeChannels[0]), 16, kWait);
    Records().Device.FreeChannels = {8, 4};
    Engine().RequestSetFreeChannel = true;
    QVX_TRY_VERIFY_WITH_TIMEOUT(received(QStringLiteral("SETFREECHANNEL 8, 4")), kWait);
    // As with the modes, a GETFREECHANNEL from the first read is already logged, so the read-back
    // must be found behind the write.
    const qsizetype at = logIndex(QStringLiteral("RX SETFREECHANNEL 8, 4"));
    QVX_TRY_VERIFY_WITH_TIMEOUT(logIndex(QStringLiteral("RX GETFREECHANNEL"), at) > at, kWait);
    QCOMPARE(int(Records().Device.FreeChannels[1]), 4);

    // The whole log is searched at the end, so that it covers the accepted and the refused attempt
    // alike.
    for (const QString &line : m_box->log())
        QVERIFY2(!line.contains(QStringLiteral("made-up")) && !line.contains(QStringLiteral("wrong-one")),
                 qPrintable(line));
    for (const QString &msg : m_link->host().StatusBar.MsgHistory())
        QVERIFY(!msg.contains(QStringLiteral("made-up")));
}

QTEST_GUILESS_MAIN(TestStandinSettings)
#include "tst_standinsettings.moc"
