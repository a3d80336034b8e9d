// Save, then Load and Apply without an edit, against the stand-in box: the
// box gets back exactly what it reported, and nothing for settings it never
// reported (a NIT the program did not ask for, GETNIT and GETCAMWORKINGMODE
// refused), and a hotel input's LCN table leaves the other input's
// positions as the box had them.
#include "EventWait.h"
#include "FreshLinkHost.h"
#include "SerialLinkHome.h"
#include "StandinProcess.h"
#include "TestSupport.h"
#include "app/Globals.h"
#include "app/Utility.h"
#include "configfile/ConfigApplySequence.h"
#include "configfile/ConfigFileConstants.h"
#include "configfile/ConfigReader.h"
#include "configfile/ConfigWriter.h"
#include "configfile/LoadedConfig.h"
#include "link/commands/PortScan.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/LinkHost.h"
#include "link/engine/LinkSelection.h"
#include "link/engine/ProtocolEngine.h"
#include "link/engine/RoutedServices.h"
#include "link/transport/SerialLink.h"

#include <QSignalSpy>
#include <QTest>

using namespace qvx;
using namespace qvx::configfile;
using namespace qvx::test;

namespace {

// The arguments of the lines of `command` the box received.
QStringList argumentsOf(const QStringList &received, const QString &command) {
    QStringList out;
    for (const QString &line : received)
        if (line.startsWith(command + QLatin1Char(' ')))
            out << line.mid(command.size() + 1);
    return out;
}

// The fields of the last reply of the box to `command` (its OK stripped).
QString lastReplyTo(const QStringList &log, const QString &command) {
    QString reply;
    for (qsizetype k = 0; k + 1 < log.size(); ++k)
        if (log[k].startsWith(QStringLiteral("RX ") + command) &&
            log[k + 1].startsWith(QStringLiteral("TX OK ")))
            reply = log[k + 1].mid(6).remove(QStringLiteral("\\r\\n"));
    return reply;
}

} // namespace

class TestConfigUntouched : public QObject {
    Q_OBJECT
    std::unique_ptr<qvx::test::FreshLinkHost> m_link;
private slots:
    void init();
    void cleanup();
    void applySendsWhatTheBoxReported_data();
    void applySendsWhatTheBoxReported();
};

void TestConfigUntouched::init() {
    App().LanguageCode = QStringLiteral("eng");
    App().DecimalSeparator = QStringLiteral(".");
    test::Renew(m_link);
    LoadedConfig() = LoadedConfigRecord();
}

void TestConfigUntouched::cleanup() {
    LoadedConfig() = LoadedConfigRecord();
}

void TestConfigUntouched::applySendsWhatTheBoxReported_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("refused"); // commands the box answers with an error
    QTest::addColumn<bool>("askNit");         // whether the program asks for the NIT
    QTest::addColumn<bool>("nitSent");
    QTest::addColumn<bool>("camSent");
    int k = 0; // rows are spread over the CTest entries that run side by side
    if (test::InShard(k++))
        QTest::newRow("hotel 6.50, NIT never asked") << QStringList{"--fw", "6.50", "--hotel", "--cam", "CAM"}
                                                     << QStringList{} << false << false << true;
    if (test::InShard(k++))
        QTest::newRow("GETNIT and GETCAMWORKINGMODE refused")
            << QStringList{"--cam", "CAM"} << QStringList{"GETNIT", "GETCAMWORKINGMODE"} << true << false
            << false;
    if (test::InShard(k++))
        QTest::newRow("all reported, 7.20")
            << QStringList{"--cam", "CAM"} << QStringList{} << true << true << true;
    if (test::InShard(k++))
        QTest::newRow("all reported, 6.50")
            << QStringList{"--fw", "6.50", "--cam", "CAM"} << QStringList{} << true << true << true;
    if (test::InShard(k++))
        QTest::newRow("hotel, two inputs share the line-up")
            << QStringList{"--fw", "7.00", "--twin", "--hotel", "--mode", "MULTIPLEXER", "--routed", "2"}
            << QStringList{} << true << true << false;
}

void TestConfigUntouched::applySendsWhatTheBoxReported() {
    QFETCH(QStringList, options);
    QFETCH(QStringList, refused);
    QFETCH(bool, askNit);
    QFETCH(bool, nitSent);
    QFETCH(bool, camSent);
    if (StandinProcess::executable().isEmpty())
        QSKIP("qvx-standin-box is not built");
    constexpr int kCom = 7;
    SerialLinkHome link(1000);
    link.writeComPorts(kCom);
    StandinProcess box;
    QVERIFY(box.start(ComPortsIniPath(), kCom, options));
    for (const QString &word : refused)
        QVERIFY(box.control("refuse " + word.toLatin1() + " 7"));
    ScanSerialPorts();
    link.runEngine();
    QVERIFY(SelectSerialPort(kCom));
    QVX_TRY_VERIFY_WITH_TIMEOUT(
        !Records().Device.DeviceSerial.isEmpty() &&
            !box.received().filter(QRegularExpression(QStringLiteral("^STATUS"))).isEmpty(),
        10000);
    const bool twin = Records().Device.TwinInput;
    const bool hotel = Records().Device.HotelMode;

    // A shared hotel line-up (below 7.2: positions 1 to 8 for A, 9 to 16
    // for B): input A's first positions carry LCNs 31 and 32, input B's 41
    // and 42.
    if (twin && hotel) {
        QVX_TRY_VERIFY_WITH_TIMEOUT(Records().Comm.CommandState == state::Idle, 10000);
        const int b = HotelPartOf(1, 0).first;
        QCOMPARE(b, 8);
        Records().LcnTable.fill(0);
        Records().LcnTable[0] = 31;
        Records().LcnTable[1] = 32;
        Records().LcnTable[size_t(b)] = 41;
        Records().LcnTable[size_t(b + 1)] = 42;
        Engine().RequestServiceAddLcnTable[0] = true;
        QVX_TRY_VERIFY_WITH_TIMEOUT(
            !Engine().RequestServiceAddLcnTable[0] && Records().Comm.CommandState == state::Idle, 10000);
    }

    // What the program reads of the box (the NIT only when it asks).
    Engine().RequestGetTuner[0] = Engine().RequestGetCamWorkingMode[0] = true;
    Engine().RequestGetNit[0] = askNit;
    Engine().RequestGetListChannel[0] = Engine().RequestGetListChannelAudio[0] = true;
    Engine().RequestGetChannel = Engine().RequestGetMode = true;
    QVX_TRY_VERIFY_WITH_TIMEOUT(!Engine().RequestGetTuner[0] && !Engine().RequestGetNit[0] &&
                                    !Engine().RequestGetCamWorkingMode[0] &&
                                    !Engine().RequestGetListChannel[0] &&
                                    !Engine().RequestGetListChannelAudio[0] && !Engine().RequestGetChannel &&
                                    !Engine().RequestGetMode && Records().Comm.CommandState == state::Idle,
                                20000);
    QVX_TRY_VERIFY_WITH_TIMEOUT(Records().Comm.CommandState == state::Idle && Host().RoutedOutput[0].Complete,
                                10000);
    const QList<int> lcnBefore = [] {
        QList<int> l;
        for (const HotelLcnEntry &e : Records().Device.HotelLcnTable[0])
            l << e.Lcn;
        return l;
    }();

    // Save, then Load as the command does.
    const QString file = link.path() + QStringLiteral("/untouched.s2t");
    QString error;
    QVERIFY2(WriteConfigFile(file, 0, Host().RoutedOutput[0], &error), qPrintable(error));
    ConfigSource src;
    QVERIFY2(OpenConfigSource(file, &src, &error), qPrintable(error));
    ReadConfigForBox(src, 0, 0, LoadedConfig());
    QCOMPARE(LoadedConfig().ReplacedValues, 0);
    QCOMPARE(LoadedConfig().SkippedEntries, 0);
    const QStringList log = box.log();
    const QString nitReply = lastReplyTo(log, QStringLiteral("GETNIT"));
    const QString camReply = lastReplyTo(log, QStringLiteral("GETCAMWORKINGMODE"));

    // Apply with "Restore RF, LCN and NIT".
    box.clearLog();
    ConfigApplySequence seq;
    seq.SetTimeScale(0.25);
    seq.RestoreTicked = [] { return true; };
    QSignalSpy done(&seq, &ConfigApplySequence::finished);
    QVERIFY(seq.Start(0));
    QVERIFY(done.wait(60000));
    QVERIFY2(seq.State() == ConfigApplySequence::Outcome::Succeeded, qPrintable(seq.Status()));
    const QStringList received = box.received();

    const QStringList nit = argumentsOf(received, QStringLiteral("SETNIT"));
    QCOMPARE(nit.size(), nitSent ? 1 : 0);
    if (nitSent) {
        // From 7.2 the reply's first five values are what SETNIT sends;
        // below it the input's two identifiers stand before the name.
        QVERIFY(!nitReply.isEmpty());
        QStringList f = nitReply.split(QStringLiteral(", "));
        const bool generator = VersionAtLeast(Records().Device.FirmwareVersion, kNitGeneratorFirmware);
        // A hotel box always replaces both identifiers: the file says so.
        if (hotel && !generator)
            f[0] = f[2] = QStringLiteral("1");
        const QString want = generator ? QStringList(f.mid(0, 5)).join(QStringLiteral(", "))
                                       : QStringList(f.mid(0, 4) + f.mid(6, 1)).join(QStringLiteral(", "));
        QCOMPARE(nit.first(), (twin ? QStringLiteral("0, ") : QString()) + want);
    }
    const QStringList cam = argumentsOf(received, QStringLiteral("SETCAMWORKINGMODE"));
    QCOMPARE(cam.size(), camSent ? 1 : 0);
    if (camSent)
        QCOMPARE(cam.first(), camReply);

    if (twin && hotel) {
        // The table sent keeps input B's part as the box listed it.
        const QStringList tables = argumentsOf(received, QStringLiteral("SERVICEADDLCNTABLE"));
        QCOMPARE(tables.size(), 1);
        const QStringList sent = tables.first().split(QStringLiteral(", "));
        const int b = HotelPartOf(1, 0).first;
        QCOMPARE(sent.value(1 + b).toInt(), 41);
        QCOMPARE(sent.value(2 + b).toInt(), 42);
        QCOMPARE(lcnBefore.value(b), 41);
        // Read again, the box still has them.
        Engine().RequestGetListChannel[0] = true;
        QVX_TRY_VERIFY_WITH_TIMEOUT(
            !Engine().RequestGetListChannel[0] && Records().Comm.CommandState == state::Idle, 10000);
        QVX_TRY_VERIFY_WITH_TIMEOUT(Host().RoutedOutput[0].Complete, 10000);
        QCOMPARE(int(Records().Device.HotelLcnTable[0][size_t(b)].Lcn), 41);
        QCOMPARE(int(Records().Device.HotelLcnTable[0][size_t(b + 1)].Lcn), 42);
    }
}

QTEST_GUILESS_MAIN(TestConfigUntouched)
#include "tst_configuntouched.moc"
