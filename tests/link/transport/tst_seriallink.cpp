// The serial link with a scripted serial control: the COM port scan, open, close,
// reopen, the COM menu's link side, and the comports.ini mapping.
#include "../FakeLink.h"
#include "link/commands/PortScan.h"
#include "link/engine/LinkSelection.h"

#include "TestSupport.h"
#include "app/MessageTexts.h"
#include "app/TextTable.h"
#include "link/commands/IdentityCommands.h"
#include "link/transport/SerialLink.h"

#include <QDir>
#include <QTemporaryDir>

#include <QElapsedTimer>
#include <QTest>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qvx;
using namespace qvx::test;

// Drives the link's free functions (scan, probe, open, close, reopen, select) without hardware.
// Most tests build an EngineRig, use missingPorts, refusedPorts and responder to decide which
// ports open and what they answer, then make one call and read the outcome from its return value,
// the shared Records() and Engine() state and the status bar. The rig starts with COM3 open, so
// tests that need a closed port close it first. The mapping and rights tests work on real files in
// temporary folders instead. A slot ending in _data supplies the rows for the slot of the same
// name.
class TestSerialLink : public QObject {
    Q_OBJECT
private slots:
    void comPortMapping_data();
    void comPortMapping();
    void comPortMapResolvedPerScanAndChoice();
    void scan_data();
    void scan();
    void scanWaitsOnlyForPortsThatOpen();
    void scanStopsAtUnsupportedBox();
    void scanReportsRefusedPermission();
    void probeStoresTheBox();
    void probeSettings();
    void openSamePortUntouched();
    void openOtherPortClosesFirst();
    void openFailureStaysClosed();
    void closeAndReopen();
    void selectPort_data();
    void selectPort();
    void selectNone();
    void rightsAdviceFollowsTheGroup_data();
    void rightsAdviceFollowsTheGroup();
};

void TestSerialLink::comPortMapping_data() {
    QTest::addColumn<QString>("ini");
    // Without a usable entry, COMn falls back to /dev/ttyUSB(n-1): COM4 has an empty value and
    // gives ttyUSB3, COM9 has no entry and gives ttyUSB8.
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("path");
    const QString ini =
        QStringLiteral("; ports\n[ports]\nCOM1=/dev/ttyS0\ncom3 = /dev/serial/by-id/usb-FTDI\n"
                       "COM4=\nCOM16=\"/tmp/box pty\"\n[other]\nCOM2=/dev/nope\n");
    QTest::newRow("mapped") << ini << 1 << "/dev/ttyS0";
    QTest::newRow("key in any case") << ini << 3 << "/dev/serial/by-id/usb-FTDI";
    QTest::newRow("empty value: default") << ini << 4 << "/dev/ttyUSB3";
    QTest::newRow("quoted value") << ini << 16 << "/tmp/box pty";
    // COM2 stands only under [other], so /dev/nope must be ignored and the default ttyUSB1
    // returned.
    QTest::newRow("other section does not count") << ini << 2 << "/dev/ttyUSB1";
    QTest::newRow("no entry") << ini << 9 << "/dev/ttyUSB8";
    // A null QString, as opposed to an empty one, tells the test to write no file at all.
    QTest::newRow("no file") << QString() << 1 << "/dev/ttyUSB0";
    QTest::newRow("no file, COM16") << QString() << 16 << "/dev/ttyUSB15";
}

void TestSerialLink::comPortMapping() {
    QFETCH(QString, ini);
    QFETCH(int, port);
    QFETCH(QString, path);
    TempHome home;
    const QString saved = App().ConfigFolder;
    // The trailing slash matters: the ini path is the folder string with the file name appended
    // directly. The old folder is put back at the end because App() is shared by all tests in the
    // process.
    App().ConfigFolder = home.path() + QStringLiteral("/cfg/");
    QDir().mkpath(App().ConfigFolder);
    if (!ini.isNull())
        writeFile(ComPortsIniPath(), ini.toUtf8());
    QCOMPARE(ComPortsIniPath(), App().ConfigFolder + QStringLiteral("comports.ini"));
    QCOMPARE(ComPortDevicePath(port), path);
    App().ConfigFolder = saved;
}

// comports.ini is read at a scan and when the user picks a port; the opens in
// between (the engine's reopen) keep the device the last one resolved.
void TestSerialLink::comPortMapResolvedPerScanAndChoice() {
    EngineRig rig;
    TempHome home;
    const QString saved = App().ConfigFolder;
    App().ConfigFolder = home.path() + QStringLiteral("/cfg/");
    QDir().mkpath(App().ConfigFolder);
    // Replaces the whole file with a single COM2 entry, so each later check can tell by the device
    // name which reading of the file is in effect.
    auto mapCom2 = [](const char *device) {
        writeFile(ComPortsIniPath(), QByteArray("[ports]\nCOM2=") + device);
    };
    mapCom2("/dev/first");
    ScanSerialPorts(*rig.serial);
    QCOMPARE(ComPortDevicePath(2), QStringLiteral("/dev/first"));
    mapCom2("/dev/second");
    // The file already says /dev/second here, but a reopen must not read it. COM2 stays on
    // /dev/first until the next scan.
    QVERIFY(ReopenSerialPort(*rig.serial, 2));
    QCOMPARE(ComPortDevicePath(2), QStringLiteral("/dev/first"));
    ScanSerialPorts(*rig.serial);
    QCOMPARE(ComPortDevicePath(2), QStringLiteral("/dev/second"));
    mapCom2("/dev/third");
    QCOMPARE(ComPortDevicePath(2), QStringLiteral("/dev/second"));
    // Picking the port reads the file again without a scan, so /dev/third takes effect at once.
    QVERIFY(SelectSerialPort(2));
    QCOMPARE(ComPortDevicePath(2), QStringLiteral("/dev/third"));
    App().ConfigFolder = saved;
}

namespace {
// One scan scenario. `configured` is the COM number set before the scan, `found` the ports
// expected to be marked as present, and `chosen` the port expected afterwards, with 0 for no box.
struct ScanCase {
    QList<int> closed;  // ports that do not open
    QList<int> boxes;   // ports where a box answers
    QList<int> garbage; // ports that answer something else
    int configured;
    QList<int> found;
    int chosen;
};
} // namespace
Q_DECLARE_METATYPE(ScanCase)

void TestSerialLink::scan_data() {
    QTest::addColumn<ScanCase>("c");
    // Every port except COM2 and COM9; used as `closed`, it leaves just those two able to open.
    QList<int> allButTwo;
    for (int n = 1; n <= 16; ++n)
        if (n != 2 && n != 9)
            allButTwo << n;
    // Holds all sixteen ports. As `closed` it means that none opens; as `found`, in the COM3/COM5
    // row, it means that every port was found.
    QList<int> none;
    for (int n = 1; n <= 16; ++n)
        none << n;
    // A port counts as found when it opens, even if nothing answers. With no box the configured
    // COM4 is not kept: the choice becomes 0.
    QTest::newRow("no box, two ports open") << ScanCase{allButTwo, {}, {}, 4, {2, 9}, 0};
    QTest::newRow("no port opens") << ScanCase{none, {}, {}, 4, {}, 0};
    QTest::newRow("config names COM3, box on COM5") << ScanCase{{}, {5}, {}, 3, none, 5};
    QTest::newRow("boxes on COM2 and COM9: the highest") << ScanCase{allButTwo, {2, 9}, {}, 0, {2, 9}, 9};
    // COM9 is the higher port and does answer, but not with a VERSION reply, so the box on COM2
    // wins.
    QTest::newRow("an answer that is no VERSION reply") << ScanCase{allButTwo, {2}, {9}, 0, {2, 9}, 2};
}

void TestSerialLink::scan() {
    QFETCH(ScanCase, c);
    EngineRig rig;
    rig.serial->SetPortOpen(false);
    for (int n : c.closed)
        rig.serial->missingPorts.insert(n);
    // Gets the line written and the port it went to; an empty return plays a silent port. The
    // serial number carries the port, for example SN9 on COM9, so the last check can tell whose
    // reply was stored.
    rig.serial->responder = [&](const QByteArray &line, int port) -> QByteArray {
        if (line != "VERSION\r\n")
            return {};
        if (c.boxes.contains(port))
            return "OK HALVORN, 6.0, 7.0, SN" + QByteArray::number(port) + "\r\n";
        if (c.garbage.contains(port))
            return "WHAT?\r\n";
        return {};
    };
    Records().Comm.ComPort = qint16(c.configured);
    ScanSerialPorts(*rig.serial);
    // PortFound counts from zero: COM1 is at index 0, COM16 at index 15.
    for (int n = 1; n <= 16; ++n)
        QCOMPARE(Records().Comm.PortFound[size_t(n - 1)], c.found.contains(n));
    QCOMPARE(int(Records().Comm.DevicePort), c.chosen);
    QCOMPARE(int(Records().Comm.ComPort), c.chosen);
    QVERIFY(!rig.serial->PortOpen()); // closed after the scan
    if (c.chosen)
        QCOMPARE(Records().Device.DeviceSerial, QStringLiteral("SN%1").arg(c.chosen));
}

void TestSerialLink::scanWaitsOnlyForPortsThatOpen() {
    EngineRig rig;
    rig.serial->SetPortOpen(false);
    // Only COM7 opens, so the scan should have a single silent port to wait for.
    for (int n = 1; n <= 16; ++n)
        if (n != 7)
            rig.serial->missingPorts.insert(n);
    // The engine's tick is held back during the pause: a raised request is
    // not served while the probe waits.
    QTimer ticker;
    int ticks = 0;
    connect(&ticker, &QTimer::timeout, this, [&] {
        ++ticks;
        RunProtocolTick();
    });
    ticker.start(5);
    Engine().RequestReset = true;
    QElapsedTimer t;
    t.start();
    ScanSerialPorts(*rig.serial);
    const qint64 ms = t.elapsed();
    ticker.stop();
    // One silent port costs at least 190 ms. Waiting that long on all sixteen would take over 3000
    // ms, so the upper bound proves that ports that do not open are passed over without the wait.
    QVERIFY2(ms >= 190 && ms < 1500, qPrintable(QString::number(ms)));
    QCOMPARE(rig.serial->writesPerPort.value(7), QByteArray("VERSION\r\n"));
    // Still set, although the ticker was running during the scan: a tick that served the request
    // in the pause could have mixed its own command into the probe.
    QVERIFY(Engine().RequestReset);
    QCOMPARE(rig.serial->writesPerPort.size(), 1);
}

void TestSerialLink::scanStopsAtUnsupportedBox() {
    EngineRig rig;
    rig.serial->SetPortOpen(false);
    int aborted = 0;
    SetUnsupportedDeviceHandler([&] { ++aborted; });
    rig.serial->responder = [](const QByteArray &, int port) -> QByteArray {
        if (port == 4)
            return "OK HALVORN, 6.0, 7.0, 1, SAT, NONE, DVB-T, FREE, MUX, P, OFF, 2\r\n";
        return {};
    };
    // COM1 to COM5 still open. COM5 is the witness: it would have been written to if the scan had
    // gone on past COM4.
    for (int n = 6; n <= 16; ++n)
        rig.serial->missingPorts.insert(n);
    Records().Comm.ComPort = 3;
    ScanSerialPorts(*rig.serial);
    // The handler holds a reference to the local `aborted`, so it must be removed before this
    // function returns.
    SetUnsupportedDeviceHandler(nullptr);
    QCOMPARE(aborted, 1);
    QVERIFY(!rig.serial->writesPerPort.contains(5)); // the scan ended at COM4
    QVERIFY(!rig.serial->PortOpen());
}

void TestSerialLink::scanReportsRefusedPermission() {
    EngineRig rig;
    rig.serial->SetPortOpen(false);
    for (int n = 1; n <= 16; ++n)
        rig.serial->missingPorts.insert(n);
    // COM2 moves from the missing ports to the refused ones: the device exists but may not be
    // opened. It still counts as not found, but the user is told the device path and the group to
    // look at.
    rig.serial->missingPorts.remove(2);
    rig.serial->refusedPorts.insert(2);
    ScanSerialPorts(*rig.serial);
    QVERIFY(!Records().Comm.PortFound[1]);
    const QString msg = rig.host.StatusBar.Text(QStringLiteral("Msg"));
    QVERIFY2(msg.contains(QStringLiteral("/dev/fake2")) && msg.contains(QStringLiteral("dialout")),
             qPrintable(msg));
}

void TestSerialLink::probeStoresTheBox() {
    EngineRig rig;
    rig.serial->SetPortOpen(false);
    rig.serial->responder = [](const QByteArray &, int) -> QByteArray {
        return "OK QVX, 6.5, 7.2, SN7, DTT, SAT, DVB-C, CAM, REMULTIPLEXER\r\n";
    };
    // 1 means that a box answered and its data was stored; the calls below cover the other
    // results.
    QCOMPARE(int(ProbeSerialPort(*rig.serial, 6)), 1);
    QCOMPARE(Records().Device.FirmwareVersion, QStringLiteral("7.2"));
    QCOMPARE(Records().Device.DeviceSerial, QStringLiteral("SN7"));
    QVERIFY(Records().Device.TwinInput);
    // The engine's first VERSION to the same box: the same box.
    QString again = QStringLiteral("OK QVX, 6.5, 7.2, SN7, DTT, SAT, DVB-C, CAM, REMULTIPLEXER\r\n");
    QCOMPARE(int(ParseVersion(again)), 0);
    // Silent port: 0; port that does not open: -1.
    rig.serial->responder = nullptr;
    QCOMPARE(int(ProbeSerialPort(*rig.serial, 6)), 0);
    rig.serial->missingPorts.insert(6);
    QCOMPARE(int(ProbeSerialPort(*rig.serial, 6)), -1);
}

namespace {
// The box's line: 57600 baud, no parity, 8 data bits, 1 stop bit.
void expectBoxLine(const SerialSettings &s) {
    // A failing QCOMPARE returns only from this helper. The test is marked as failed, but the
    // caller carries on with its next line.
    QCOMPARE(s.baudRate, 57600);
    QCOMPARE(s.parity, QSerialPort::NoParity);
    QCOMPARE(s.dataBits, QSerialPort::Data8);
    QCOMPARE(s.stopBits, QSerialPort::OneStop);
}
} // namespace

void TestSerialLink::probeSettings() {
    EngineRig rig; // COM3 open with threshold 1
    QCOMPARE(int(ProbeSerialPort(*rig.serial, 8)), 0);
    expectBoxLine(rig.serial->Settings());
    // A probe sets the threshold to 0, while OpenSerialPort sets it to 1 for the engine. The
    // values can still be read here although the probe has closed the port.
    QCOMPARE(rig.serial->RThreshold(), 0);
    QCOMPARE(rig.serial->InputLen(), 0);
    QCOMPARE(rig.serial->CommPort(), 8);
    QVERIFY(!rig.serial->PortOpen());
}

void TestSerialLink::openSamePortUntouched() {
    EngineRig rig;
    // Differs from the box's line in all four values, so rewriting any one of them would show.
    // COM3 is already open in the rig, and asking for it again must neither reopen nor reconfigure
    // it.
    const SerialSettings custom{9600, QSerialPort::EvenParity, QSerialPort::Data7, QSerialPort::TwoStop};
    rig.serial->SetSettings(custom);
    const int opens = rig.serial->openCount;
    QVERIFY(OpenSerialPort(*rig.serial, 3));
    QCOMPARE(rig.serial->openCount, opens);
    QVERIFY(rig.serial->Settings() == custom);
}

void TestSerialLink::openOtherPortClosesFirst() {
    EngineRig rig;
    // Half a line from the old port must be dropped, or it would be joined to the front of the
    // first reply from COM5.
    Engine().ReceiveBuffer = QStringLiteral("half a li");
    QVERIFY(OpenSerialPort(*rig.serial, 5));
    QVERIFY(rig.serial->PortOpen());
    QCOMPARE(rig.serial->CommPort(), 5);
    expectBoxLine(rig.serial->Settings());
    QCOMPARE(rig.serial->RThreshold(), 1);
    QVERIFY(Engine().ReceiveBuffer.isEmpty());
}

void TestSerialLink::openFailureStaysClosed() {
    EngineRig rig;
    rig.serial->missingPorts.insert(5);
    QVERIFY(!OpenSerialPort(*rig.serial, 5));
    // COM3 was open before the call. It is closed for the attempt and not restored when COM5
    // fails.
    QVERIFY(!rig.serial->PortOpen());
}

void TestSerialLink::closeAndReopen() {
    EngineRig rig;
    QVERIFY(CloseSerialPort(*rig.serial));
    QVERIFY(!rig.serial->PortOpen());
    QVERIFY(CloseSerialPort(*rig.serial)); // already closed
    // A reopen treats these two differently: the unfinished line is discarded, but a finished
    // reply that has not been consumed yet must survive.
    Engine().ReceiveBuffer = QStringLiteral("fragment");
    Records().Comm.ReplyText = QStringLiteral("TIMEOUT\r\n");
    Records().Comm.ReplyReady = true;
    QElapsedTimer t;
    t.start();
    QVERIFY(ReopenSerialPort(*rig.serial, 3));
    // The reopen includes a pause, so it blocks its caller for at least this long.
    QVERIFY(t.elapsed() >= 45);
    QVERIFY(rig.serial->PortOpen());
    QVERIFY(Engine().ReceiveBuffer.isEmpty());
    QCOMPARE(Records().Comm.ReplyText, QStringLiteral("TIMEOUT\r\n")); // stays for the waiting state
    QVERIFY(Records().Comm.ReplyReady);
    // An unplugged adapter: the reopen fails.
    rig.serial->missingPorts.insert(3);
    QVERIFY(!ReopenSerialPort(*rig.serial, 3));
    QVERIFY(!rig.serial->PortOpen());
}

void TestSerialLink::selectPort_data() {
    QTest::addColumn<bool>("opens");
    QTest::addColumn<bool>("refused");
    QTest::newRow("opens") << true << false;
    QTest::newRow("does not open") << false << false;
    QTest::newRow("permission refused") << false << true;
}

void TestSerialLink::selectPort() {
    QFETCH(bool, opens);
    QFETCH(bool, refused);
    EngineRig rig;
    rig.box(QStringLiteral("DTT"));
    // Sets up everything a port choice has to undo: a connected TCP link, a parked command, a
    // reply not yet consumed and a running reply time-out.
    rig.serial->SetPortOpen(false);
    rig.socket->state = SocketControl::StateConnected;
    App().LinkKind = LinkKindCode::Tcp;
    Records().Comm.CommandState = state::Parked;
    Records().Comm.ReplyReady = true;
    ArmReplyTimeout();
    // The conditional picks the set and the insert then applies to it, so COM7 is either refused
    // or missing, never both.
    if (!opens)
        (refused ? rig.serial->refusedPorts : rig.serial->missingPorts).insert(7);
    QCOMPARE(SelectSerialPort(7), opens);
    // From here to the timer and reply checks the result is the same whether or not the port
    // opens: TCP is dropped and COM7 is recorded as the user's choice.
    QCOMPARE(rig.socket->state, int(SocketControl::StateClosed));
    QCOMPARE(App().LinkKind, LinkKindCode::Serial);
    QCOMPARE(int(Records().Comm.ComPort), 7);
    QCOMPARE(rig.host.StatusBar.Text(QStringLiteral("Serial")), QStringLiteral("COM7"));
    QVERIFY(!rig.host.TimerReset().isActive());
    QVERIFY(!Records().Comm.ReplyReady);
    const QString msg = rig.host.StatusBar.Text(QStringLiteral("Msg"));
    if (opens) {
        // With the port open the engine starts afresh: idle, the version requested, and a full
        // refresh requested for both channels.
        QCOMPARE(Records().Comm.CommandState, state::Idle);
        QVERIFY(!Records().Comm.CommandSent);
        QVERIFY(Engine().RequestVersion);
        QCOMPARE(Engine().RequestRefreshAll, ChannelFlags({true, true}));
        QCOMPARE(Engine().RequestCursor, qint16(0));
        QCOMPARE(msg, Txt(103) + QStringLiteral("7 ..."));
    } else {
        // When the open fails the parked command state is left alone. The rights advice appears
        // only for a refusal, not for a missing device.
        QCOMPARE(Records().Comm.CommandState, state::Parked);
        QVERIFY(msg.startsWith(Txt(104) + QStringLiteral("7.")));
        QCOMPARE(msg.contains(QStringLiteral("dialout")), refused);
    }
}

void TestSerialLink::selectNone() {
    EngineRig rig;
    ArmReplyTimeout();
    // Choosing 0 means no port: the open COM3 is closed, the time-out is stopped, and the result
    // is false because nothing was opened.
    QVERIFY(!SelectSerialPort(0));
    QCOMPARE(int(Records().Comm.ComPort), 0);
    QCOMPARE(rig.host.StatusBar.Text(QStringLiteral("Serial")), QStringLiteral("NONE"));
    QVERIFY(!rig.host.TimerReset().isActive());
    QVERIFY(!rig.serial->PortOpen());
}

void TestSerialLink::rightsAdviceFollowsTheGroup_data() {
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("joinHelps");
    QTest::newRow("root:root 0600") << "root" << 0600 << false;
    // The group bits do allow reading and writing here, yet joining root is still not advised.
    QTest::newRow("root:root 0660") << "root" << 0660 << false;
    QTest::newRow("dialout 0660") << "dialout" << 0660 << true;
    // Group bits 4 give reading only; the link also has to write, so membership would not be
    // enough.
    QTest::newRow("dialout 0640") << "dialout" << 0640 << false;
    QTest::newRow("dialout 0600") << "dialout" << 0600 << false;
}

// Joining the device's group is advised only when that group may read and
// write the device; otherwise the advice is a udev rule for dialout.
void TestSerialLink::rightsAdviceFollowsTheGroup() {
    QFETCH(QString, group);
    QFETCH(int, mode);
    QFETCH(bool, joinHelps);
    App().LanguageCode = QStringLiteral("eng");
    QTemporaryDir dir;
    const QString device = dir.filePath(QStringLiteral("ttyUSB0"));
    QFile f(device);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    const struct group *g = getgrnam(group.toLatin1().constData());
    // uid_t(-1) leaves the owner unchanged. Setting the group needs privileges or membership in
    // it, and the group may not exist on this system, so the row is skipped rather than failed.
    if (!g || chown(device.toLocal8Bit().constData(), uid_t(-1), g->gr_gid) != 0)
        QSKIP("the device's group cannot be set here");
    // The mode is set explicitly because the one given at creation depends on the umask.
    QVERIFY(::chmod(device.toLocal8Bit().constData(), mode_t(mode)) == 0);
    QCOMPARE(DeviceGroup(device), group);
    QCOMPARE(GroupMayUse(device), joinHelps);
    const QString advice = SerialRightsAdvice(device);
    if (joinHelps) {
        QCOMPARE(advice, Txt(msgtext::SerialRightsAdvice).arg(device, group));
    } else {
        QCOMPARE(advice, Txt(msgtext::SerialRightsUdev).arg(device, group));
        // For root, the advice must not tell the user to join root. A dialout device is exempt,
        // since the udev advice may name dialout itself.
        QVERIFY(!advice.contains(QStringLiteral("adduser $USER ") + group + QLatin1Char(')')) ||
                group == QLatin1String("dialout"));
        QVERIFY(advice.contains(QStringLiteral("GROUP=\"dialout\"")));
    }
    // Every language gives the udev advice with the rule itself.
    for (const char *lang : {"eng", "ita", "fra", "deu", "esp"})
        QVERIFY(GetLangText(QLatin1String(lang), msgtext::SerialRightsUdev)
                    .contains(QStringLiteral("GROUP=\"dialout\"")));
}

// Runs on a QCoreApplication, so no display is needed. The moc include below is required because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestSerialLink)
#include "tst_seriallink.moc"
