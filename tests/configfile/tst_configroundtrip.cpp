// Save -> apply -> save against the stand-in box: a box brought to other
// values by another configuration gets its configuration back from the
// saved file, and the file saved afterwards is byte for byte the first one,
// also in a comma locale and after a switch to Italian between the saves.
#include "EventWait.h"
#include "FreshLinkHost.h"
#include "SerialLinkHome.h"
#include "StandinProcess.h"
#include "app/Globals.h"
#include "configfile/ConfigApplySequence.h"
#include "configfile/ConfigReader.h"
#include "configfile/ConfigWriter.h"
#include "configfile/LoadedConfig.h"
#include "link/commands/PortScan.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/LinkHost.h"
#include "link/engine/LinkSelection.h"
#include "link/engine/ProtocolEngine.h"
#include "link/transport/SerialLink.h"
#include "tst_configapply_script.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <tuple>

using namespace qvx;
using namespace qvx::configfile;
using namespace qvx::test;

namespace {

// One channel's configuration: the first (`variant` 0) is the one the box
// is to get back; the second puts other values everywhere.
LoadedConfigRecord configuration(int channel, int variant, bool hotel) {
    LoadedConfigRecord c;
    const bool first = variant == 0;
    c.InputFrequency = first ? 11766.0f : 12111.0f;
    c.InputSymbolRate = first ? 27500 : 22000;
    c.InputPolarization = first ? 1 : 0;
    c.InputTone = first ? 1 : 0;
    c.InputOscillator = first ? 1 : 0;
    c.OutputFrequency = {first ? 474.0f : 506.0f, 0.0f};
    c.Fec = first ? 2 : 1;
    c.Mapping = first ? 2 : 1;
    c.Mode = first ? 1 : 0;
    c.Guard = first ? 1 : 2;
    c.Band = 0;
    c.CellIdStatus = first ? 1 : 0;
    c.CellIdValue = first ? 77 : 0;
    c.OriginalNetworkId = first ? 318 : 9;
    c.TransportId = first ? 2 + channel : 9;
    c.NetworkId = first ? 318 : 9;
    c.PrivateData = first ? 5 : 9;
    c.NetworkName = first ? QStringLiteral("Hall %1").arg(channel) : QStringLiteral("Other");
    c.CamMode = first ? 1 : 0;
    c.CamMonitor = 1;
    c.CamTimeoutTimer = first ? 3000 : 2000;
    c.CamPollingTimer = first ? 150 : 100;
    c.CamPmtToCaPmtDelay = first ? 500 : 1000;
    c.CamCaPmtToCaPmtDelay = first ? 700 : 1000;
    const qint32 base = channel == 0 ? 1200 : 2200;
    auto svc = [&](int n, qint16 lcn, qint16 order, qint16 decrypt, qint16 rating) {
        ConfigService s = service(base + n, lcn, order, decrypt);
        s.Rating = rating;
        return s;
    };
    if (first)
        c.Services = {svc(1, 5, hotel ? 2 : 0, 1, 9), svc(4, 0, 0, 0, 0), svc(7, 12, hotel ? 5 : 2, 0, 1)};
    else
        c.Services = {svc(3, 9, hotel ? 1 : 0, 0, 0), svc(1, 8, hotel ? 3 : 1, 0, 0)};
    // Audio entries of services a file does not hold stay as they are (the
    // README says so): both configurations restrict the same service.
    c.AudioDecrypt = {audio(base + 1, first ? 3 : 1)};
    return c;
}

} // namespace

class TestConfigRoundTrip : public QObject {
    Q_OBJECT
    std::unique_ptr<qvx::test::FreshLinkHost> m_link;
private slots:
    void init();
    void cleanup();
    void restoresTheBox_data();
    void restoresTheBox();

private:
    // Asks the box for everything a file holds and waits for the answers.
    void refresh(bool twin, StandinProcess &box);
    // Runs the apply sequence for `channel` to its end; true when it said "done".
    bool apply(int channel);
    QByteArray save(int channel, const QString &name);
    QString m_dir;
};

void TestConfigRoundTrip::init() {
    App().LanguageCode = QStringLiteral("eng");
    // A comma locale must not reach the files.
    App().DecimalSeparator = QStringLiteral(",");
    test::Renew(m_link);
    LoadedConfig() = LoadedConfigRecord();
}

void TestConfigRoundTrip::cleanup() {
    App().LanguageCode = QStringLiteral("eng");
    App().DecimalSeparator = QStringLiteral(".");
    LoadedConfig() = LoadedConfigRecord();
}

void TestConfigRoundTrip::refresh(bool twin, StandinProcess &box) {
    for (int i = 0; i <= (twin ? 1 : 0); ++i) {
        const size_t c = size_t(i);
        Engine().RequestGetTuner[c] = Engine().RequestGetNit[c] = Engine().RequestGetCamWorkingMode[c] = true;
        Engine().RequestGetListChannel[c] = Engine().RequestGetListChannelAudio[c] = true;
    }
    Engine().RequestGetChannel = true;
    Engine().RequestGetMode = true;
    QVX_TRY_VERIFY_WITH_TIMEOUT(
        !Engine().RequestGetTuner[0] && !Engine().RequestGetTuner[1] && !Engine().RequestGetNit[0] &&
            !Engine().RequestGetNit[1] && !Engine().RequestGetCamWorkingMode[0] &&
            !Engine().RequestGetCamWorkingMode[1] && !Engine().RequestGetListChannel[0] &&
            !Engine().RequestGetListChannel[1] && !Engine().RequestGetListChannelAudio[0] &&
            !Engine().RequestGetListChannelAudio[1] && !Engine().RequestGetChannel &&
            !Engine().RequestGetMode && Records().Comm.CommandState == state::Idle,
        20000);
    // One more dispatcher pass (up to the next STATUS) takes what the
    // answers raised in turn.
    const auto statusLines = [&box] {
        return box.received().filter(QRegularExpression(QStringLiteral("^STATUS"))).size();
    };
    const qsizetype before = statusLines();
    QVX_TRY_VERIFY_WITH_TIMEOUT(statusLines() > before, 5000);
    QVX_TRY_VERIFY_WITH_TIMEOUT(Records().Comm.CommandState == state::Idle, 5000);
}

bool TestConfigRoundTrip::apply(int channel) {
    ConfigApplySequence seq;
    // Short pauses; the command cycles' looks still several engine passes
    // of the 1 ms test tick apart.
    seq.SetTimeScales(0.02, 0.05);
    seq.RestoreTicked = [] { return true; };
    QSignalSpy done(&seq, &ConfigApplySequence::finished);
    seq.Start(channel);
    if (!done.wait(60000))
        return false;
    if (seq.State() != ConfigApplySequence::Outcome::Succeeded)
        qWarning() << seq.Status();
    return seq.State() == ConfigApplySequence::Outcome::Succeeded;
}

QByteArray TestConfigRoundTrip::save(int channel, const QString &name) {
    const QString file = m_dir + QLatin1Char('/') + name;
    QString error;
    if (!WriteConfigFile(file, channel, Host().RoutedOutput[size_t(outputOfChannel(channel))], &error)) {
        qWarning() << error;
        return QByteArray();
    }
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TestConfigRoundTrip::restoresTheBox_data() {
    QTest::addColumn<bool>("twin");
    QTest::addColumn<bool>("hotel");
    int row = 0;
    for (const auto &[name, twin, hotel] :
         {std::tuple{"one input, normal", false, false}, std::tuple{"one input, hotel", false, true},
          std::tuple{"two inputs, normal", true, false}, std::tuple{"two inputs, hotel", true, true}})
        if (InShard(row++))
            QTest::newRow(name) << twin << hotel;
}

void TestConfigRoundTrip::restoresTheBox() {
    QFETCH(bool, twin);
    QFETCH(bool, hotel);
    if (StandinProcess::executable().isEmpty())
        QSKIP("qvx-standin-box is not built");
    constexpr int kCom = 6;
    SerialLinkHome link(1000);
    Records().Comm.TimerInterval = kTestTickMs;
    m_dir = link.path();
    link.writeComPorts(kCom);
    StandinProcess box;
    QStringList options{
        "--input", "SAT", "--output", "DVB-T", "--parental", "--cam", twin ? "CAMTWIN" : "CAM"};
    if (twin)
        options << "--twin";
    if (hotel)
        options << "--hotel";
    QVERIFY(box.start(ComPortsIniPath(), kCom, options));
    ScanSerialPorts();
    link.runEngine();
    QVERIFY(SelectSerialPort(kCom));
    QVX_TRY_VERIFY_WITH_TIMEOUT(
        !Records().Device.DeviceSerial.isEmpty() &&
            !box.received().filter(QRegularExpression(QStringLiteral("^STATUS"))).isEmpty(),
        10000);
    QCOMPARE(Records().Device.HotelMode, hotel);
    const int channels = twin ? 2 : 1;

    // The box gets its configuration, which is saved.
    QList<QByteArray> saved;
    for (int p = 0; p < channels; ++p) {
        LoadedConfig() = configuration(p, 0, hotel);
        QVERIFY(apply(p));
    }
    refresh(twin, box);
    for (int p = 0; p < channels; ++p) {
        saved << save(p, QStringLiteral("first%1.s2t").arg(p));
        QVERIFY(!saved.last().isEmpty());
        QVERIFY(saved.last().contains("SID3="));
    }

    // Other values everywhere, then each file applied as Load Config reads it.
    for (int p = 0; p < channels; ++p) {
        LoadedConfig() = configuration(p, 1, hotel);
        QVERIFY(apply(p));
    }
    refresh(twin, box);
    QVERIFY(save(0, QStringLiteral("other.s2t")) != saved[0]);
    for (int p = 0; p < channels; ++p) {
        ConfigSource src;
        QString error;
        QVERIFY2(OpenConfigSource(m_dir + QStringLiteral("/first%1.s2t").arg(p), &src, &error),
                 qPrintable(error));
        ReadConfigForBox(src, p, p, LoadedConfig());
        QCOMPARE(LoadedConfig().SkippedEntries, 0);
        QCOMPARE(LoadedConfig().ReplacedValues, 0);
        QVERIFY(apply(p));
    }
    refresh(twin, box);
    // Compared line by line first, so that a difference names its key.
    for (int p = 0; p < channels; ++p) {
        const QByteArray again = save(p, QStringLiteral("again%1.s2t").arg(p));
        QCOMPARE(again.split('\n'), saved[p].split('\n'));
        QCOMPARE(again, saved[p]);
    }

    // Italian, without a new list read, and then with one.
    App().LanguageCode = QStringLiteral("ita");
    for (int p = 0; p < channels; ++p)
        QCOMPARE(save(p, QStringLiteral("ita%1.s2t").arg(p)), saved[p]);
    refresh(twin, box);
    for (int p = 0; p < channels; ++p)
        QCOMPARE(save(p, QStringLiteral("ita-read%1.s2t").arg(p)), saved[p]);
}

QTEST_GUILESS_MAIN(TestConfigRoundTrip)
#include "tst_configroundtrip.moc"
