// The configuration apply sequence against a scripted engine (the request
// flags taken and the result variables set from a script), so the order of the steps, the retry and give-up
// rules and what is copied into the records can be checked quickly.
#include "EventWait.h"
#include "FreshLinkHost.h"
#include "TestSupport.h"
#include "app/Globals.h"
#include "app/TextTable.h"
#include "configfile/ConfigApplySequence.h"
#include "configfile/ConfigFileConstants.h"
#include "configfile/LoadedConfig.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/ProtocolEngine.h"
#include "tst_configapply_script.h"

#include <QHash>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace qvx;
using namespace qvx::test;

namespace {

// The scripted engine answers within a millisecond or two: the fixed pauses
// shrink to a few milliseconds, the looks of the command cycles stay ten
// engine ticks or more apart (2000 ms become 20 ms).
constexpr double kPauseScale = 0.005;
constexpr double kScale = 0.01;

} // namespace

class TestConfigApply : public QObject {
    Q_OBJECT
    std::unique_ptr<qvx::test::FreshLinkHost> m_link;
private slots:
    void init();
    void cleanup();
    void twoInputBoxRunsEveryStepInOrder();
    void commandCycleRetries_data();
    void commandCycleRetries();
    void servicesAndAudioRetriesAndFailures_data();
    void servicesAndAudioRetriesAndFailures();
    void oldLockDoesNotCount();
    void lcnTableRefusedIsNamed();
    void pendingRequestNotRaisedAgain();
    void unansweredPollGivesUp();
    void linkDropEndsTheRun();
    void hotelInputBSendsIndexWithinItsPart();
    void hotelWithoutRestoreSkipsOutputAndLcnTable();
    void hotelWithRestoreSendsLcnTable();
    void hotelSkippedOutputStillNeedsLock();
    void lateLockCounts_data();
    void lateLockCounts();
    void audioAndCamModeOnlyForServedSlots_data();
    void audioAndCamModeOnlyForServedSlots();
    void nitByFirmware_data();
    void nitByFirmware();
    void emptyServiceListStillResetsAndReads();
    void exitStopsTheRun();
    void hotelLcnTableKeepsOtherInputsPositions_data();
    void hotelLcnTableKeepsOtherInputsPositions();
    void unreportedSettingsAreNotSent_data();
    void unreportedSettingsAreNotSent();

private:
    // Runs to the end (or fails the test after `ms`).
    bool runToEnd(int channel, int ms = 15000);
    void lockAll(quint8 on);
    std::unique_ptr<ScriptedEngine> m_engine;
    std::unique_ptr<ConfigApplySequence> m_seq;
    bool m_restore = false;
};

void TestConfigApply::init() {
    test::FreshApp();
    App().LanguageCode = QStringLiteral("eng");
    test::Renew(m_link);
    LoadedConfig() = LoadedConfigRecord();
    Records().Device.InputKind = {QStringLiteral("SAT"), QStringLiteral("NONE")};
    Records().Device.OutputKind = {QStringLiteral("DVB-T"), QStringLiteral("DVB-T")};
    Records().Device.CamKind = QStringLiteral("FREE");
    Records().Device.FirmwareVersion = QStringLiteral("7.0");
    Records().Device.DeviceSerial = QStringLiteral("SB0001");
    lockAll(1);
    LoadedConfig().Services = {service(101, 1), service(102, 0)};
    LoadedConfig().AudioDecrypt = {ConfigAudioEntry()};
    m_restore = false;
    m_engine = std::make_unique<ScriptedEngine>();
    m_seq = std::make_unique<ConfigApplySequence>();
    m_seq->SetTimeScales(kPauseScale, kScale);
    m_seq->RestoreTicked = [this] { return m_restore; };
}

void TestConfigApply::cleanup() {
    m_seq.reset();
    m_engine.reset();
    m_link.reset();
    LoadedConfig() = LoadedConfigRecord();
}

void TestConfigApply::lockAll(quint8 on) {
    for (auto &in : Records().Device.Inputs)
        in.Sat.Locked = on;
    for (auto &out : Records().Device.Outputs)
        out.DvbT.Locked = on;
}

bool TestConfigApply::runToEnd(int channel, int ms) {
    QSignalSpy done(m_seq.get(), &ConfigApplySequence::finished);
    if (!m_seq->Start(channel))
        return false;
    return done.wait(ms) && !m_seq->Running();
}

void TestConfigApply::twoInputBoxRunsEveryStepInOrder() {
    Records().Device.InputKind = {QStringLiteral("SAT"), QStringLiteral("DVB-SAT")};
    Records().Device.TwinInput = true;
    Records().Device.CamKind = QStringLiteral("CAMTWIN");
    Records().Device.FirmwareVersion = QStringLiteral("7.2");
    LoadedConfig().InputFrequency = 11766.5f; // halves go to the even MHz
    LoadedConfig().InputSymbolRate = 27500;
    LoadedConfig().InputTone = 17;
    LoadedConfig().OutputFrequency = {474.0f, 482.0f};
    LoadedConfig().Fec = 2;
    LoadedConfig().CellIdValue = 77;
    LoadedConfig().NetworkId = 12;
    LoadedConfig().TransportId = 34;
    LoadedConfig().CamMode = 2;
    LoadedConfig().CamTimeoutTimer = 2000;
    LoadedConfig().Services = {service(101, 1, 0, 1), service(102, 0)};
    LoadedConfig().AudioDecrypt = {audio(101, 3)};

    QStringList statuses;
    connect(m_seq.get(), &ConfigApplySequence::statusChanged, this, [&](const QString &s) { statuses << s; });
    QVERIFY(runToEnd(1));

    QCOMPARE(m_engine->log, QStringList({"TUNER 1", "CHANNEL", "SERVICERESET 1", "GETLISTTUNER 1",
                                         "SERVICEADD 1", "SERVICEADD 1", "AUDIO 1", "SETNIT 1", "SETCAM 1"}));
    QCOMPARE(m_seq->State(), ConfigApplySequence::Outcome::Succeeded);
    QCOMPARE(m_seq->Status(), Txt(86) + ".");
    QVERIFY(statuses.contains(Txt(80) + " ...  OK."));
    QVERIFY(statuses.contains(Txt(223) + " ... OK"));
    QCOMPARE(m_seq->InputIcon(), ConfigApplySequence::StepMark::Done);
    QCOMPARE(m_seq->OutputIcon(), ConfigApplySequence::StepMark::Done);
    QCOMPARE(m_seq->Cells(), QList<ConfigApplySequence::Cell>(2, ConfigApplySequence::Cell::Added));

    // Channel B's records took the values; channel A's stayed untouched.
    QCOMPARE(Records().Device.Inputs[1].Sat.NewFrequency, 11766);
    QCOMPARE(Records().Device.Inputs[1].Sat.NewSymbolRate, 27500);
    QCOMPARE(int(Records().Device.Inputs[1].Sat.NewToneDiseqc), 17);
    QCOMPARE(Records().Device.Inputs[0].Sat.NewFrequency, 0);
    QCOMPARE(Records().Device.Outputs[1].DvbT.Frequency, 474.0f); // element 0 for either channel
    QCOMPARE(int(Records().Device.Outputs[1].DvbT.Fec), 2);
    QCOMPARE(Records().Device.Outputs[1].DvbT.CellId, 77);
    QCOMPARE(Records().Device.NitGenerator[1].NewTransportStreamId, 34);
    QCOMPARE(Records().Device.NitGenerator[1].NewNetworkId, 12);
    QCOMPARE(int(Records().Device.Cams[1].Mode), 2);
    QCOMPARE(Records().Device.Cams[1].TimeoutTimer, 2000);
    QCOMPARE(Records().CamAudioService, QStringLiteral("101"));
    QCOMPARE(int(Records().CamAudioMask), 3);
    // id, LCN, decrypt, position, parental, AddPending (only with an LCN)
    QCOMPARE(m_engine->serviceArgs, QStringList({"101,1,1,0,0,1", "102,0,0,0,0,0"}));
}

void TestConfigApply::commandCycleRetries_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QList<int>>("results");
    QTest::addColumn<int>("raises");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("nextRequest"); // "" when the run stops there
    QTest::addColumn<int>("step");            // text of the step the final message names

    QTest::newRow("tuner answered at once") << "TUNER" << QList<int>{1} << 1 << true << "CHANNEL" << 0;
    QTest::newRow("tuner fifth raise answered")
        << "TUNER" << QList<int>{2, 2, 2, 2, 1} << 5 << true << "CHANNEL" << 0;
    QTest::newRow("tuner five errors") << "TUNER" << QList<int>{2, 2, 2, 2, 2, 1} << 5 << false << "" << 80;
    QTest::newRow("tuner times out") << "TUNER" << QList<int>{3, 3, 3, 3, 3} << 5 << false << "" << 80;
    QTest::newRow("tuner never answers") << "TUNER" << QList<int>{0, 0, 0, 0, 0} << 5 << false << "" << 80;
    QTest::newRow("channel errors") << "CHANNEL" << QList<int>{2, 2, 2, 2, 2} << 5 << false << "" << 81;
    QTest::newRow("channel retried") << "CHANNEL" << QList<int>{2, 0, 1} << 3 << true << "SERVICERESET 0"
                                     << 0;
    QTest::newRow("reset four failures then ok")
        << "SERVICERESET" << QList<int>{2, 4, 3, 2, 1} << 5 << true << "GETLISTTUNER 0" << 0;
    QTest::newRow("reset sixth raise answered")
        << "SERVICERESET" << QList<int>{4, 4, 4, 4, 4, 1} << 6 << true << "GETLISTTUNER 0" << 0;
    QTest::newRow("reset fails") << "SERVICERESET" << QList<int>{4, 4, 4, 4, 4, 4} << 6 << false << "" << 82;
    QTest::newRow("list fifth not-yet fails")
        << "GETLISTTUNER" << QList<int>{4, 2, 4, 4, 4, 4} << 6 << false << "" << 83;
    QTest::newRow("list no transponder keeps asking")
        << "GETLISTTUNER" << QList<int>{3, 3, 3, 3, 3, 3, 5, 2, 1} << 9 << true << "SERVICEADD 0" << 0;
    QTest::newRow("nit fails, cam mode still sent")
        << "SETNIT" << QList<int>{2, 2, 2, 2, 2} << 5 << false << "SETCAM 0" << 223;
    QTest::newRow("cam mode fails") << "SETCAM" << QList<int>{0, 0, 0, 0, 0} << 5 << false << "" << 235;
}

void TestConfigApply::commandCycleRetries() {
    QFETCH(QString, kind);
    QFETCH(QList<int>, results);
    QFETCH(int, raises);
    QFETCH(bool, ok);
    QFETCH(QString, nextRequest);
    QFETCH(int, step);
    // A CAM box on firmware 7.2 runs every step on channel A.
    Records().Device.CamKind = QStringLiteral("CAM");
    Records().Device.FirmwareVersion = QStringLiteral("7.2");
    m_engine->script[kind] = results;
    const QString entry = kind == QLatin1String("CHANNEL") ? kind : kind + QStringLiteral(" 0");
    QVERIFY(runToEnd(0));
    QCOMPARE(m_engine->count(entry), raises);
    QCOMPARE(m_seq->ErrorFlag(), !ok);
    QCOMPARE(m_seq->Status(), ok ? Txt(86) + "." : Txt(87) + " : " + Txt(step) + " !!!");
    QCOMPARE(m_seq->FailedSteps(), ok ? QStringList() : QStringList{Txt(step)});
    const int at = int(m_engine->log.lastIndexOf(entry));
    if (nextRequest.isEmpty())
        QCOMPARE(at, int(m_engine->log.size()) - 1);
    else
        QCOMPARE(m_engine->log.value(at + 1), nextRequest);
    if (kind == QLatin1String("TUNER"))
        QCOMPARE(m_seq->InputIcon(),
                 ok ? ConfigApplySequence::StepMark::Done : ConfigApplySequence::StepMark::Failed);
    if (kind == QLatin1String("CHANNEL"))
        QCOMPARE(m_seq->OutputIcon(),
                 ok ? ConfigApplySequence::StepMark::Done : ConfigApplySequence::StepMark::Failed);
}

void TestConfigApply::servicesAndAudioRetriesAndFailures_data() {
    QTest::addColumn<QList<int>>("addResults");
    QTest::addColumn<QList<int>>("audioResults");
    QTest::addColumn<int>("adds");
    QTest::addColumn<int>("audios");
    QTest::addColumn<int>("firstCell");
    QTest::addColumn<QString>("final");

    using C = ConfigApplySequence::Cell;
    const QString done = Txt(86) + ".";
    QTest::newRow("added") << QList<int>{1} << QList<int>{1} << 2 << 1 << int(C::Added) << done;
    QTest::newRow("already there, no retry")
        << QList<int>{3} << QList<int>{} << 2 << 1 << int(C::Already) << done;
    QTest::newRow("ok at the sixth send")
        << QList<int>{2, 2, 2, 2, 2, 1} << QList<int>{} << 7 << 1 << int(C::Added) << done;
    QTest::newRow("six failures") << QList<int>{2, 2, 2, 2, 2, 2} << QList<int>{2, 2, 2, 2, 2, 2} << 7 << 6
                                  << int(C::Failed)
                                  << Txt(87) + " : " + Txt(381) + " (1), " + Txt(382) + " (1) !!!";
}

// Failed services and audio entries do not stop the run, but the final
// message names them: it never says "done" after a failed step.
void TestConfigApply::servicesAndAudioRetriesAndFailures() {
    QFETCH(QList<int>, addResults);
    QFETCH(QList<int>, audioResults);
    QFETCH(int, adds);
    QFETCH(int, audios);
    QFETCH(int, firstCell);
    QFETCH(QString, final);
    Records().Device.CamKind = QStringLiteral("CAM");
    LoadedConfig().AudioDecrypt = {audio(101, 255)};
    m_engine->script[QStringLiteral("SERVICEADD")] = addResults;
    m_engine->script[QStringLiteral("AUDIO")] = audioResults;
    QList<int> scrolled;
    connect(m_seq.get(), &ConfigApplySequence::scrollTo, this, [&](int i) { scrolled << i; });
    QVERIFY(runToEnd(0));
    QCOMPARE(m_engine->count("SERVICEADD 0"), adds);
    QCOMPARE(m_engine->count("AUDIO 0"), audios);
    QCOMPARE(int(m_seq->Cells().at(0)), firstCell);
    QCOMPARE(m_seq->Cells().at(1), ConfigApplySequence::Cell::Added);
    QCOMPARE(scrolled, QList<int>({0, 1}));
    QCOMPARE(m_engine->count("SETCAM 0"), 1); // the run went on to the end
    QCOMPARE(m_seq->Status(), final);
    QCOMPARE(m_seq->ErrorFlag(), final != Txt(86) + ".");
}

// A lock from before the new tuning does not pass for it: the lock bytes
// are cleared when TUNER is raised.
void TestConfigApply::oldLockDoesNotCount() {
    Records().Comm.ReplyTimeout = 100;
    m_engine->inputLock = 0;
    QVERIFY(runToEnd(0));
    QCOMPARE(m_engine->log, QStringList({"TUNER 0"}));
    QCOMPARE(m_seq->InputIcon(), ConfigApplySequence::StepMark::Failed);
    QCOMPARE(m_seq->Status(), Txt(87) + " : " + Txt(80) + " !!!");
}

void TestConfigApply::lcnTableRefusedIsNamed() {
    Records().Device.HotelMode = true;
    m_restore = true;
    m_engine->script[QStringLiteral("LCNTABLE")] = {2};
    QVERIFY(runToEnd(0));
    QCOMPARE(m_engine->count("LCNTABLE 0"), 1);
    QCOMPARE(m_engine->count("SETNIT 0"), 1);
    QCOMPARE(m_seq->Status(), Txt(87) + " : " + Txt(349) + " !!!");
}

// While the engine waits for the reply to TUNER, the cycle does not raise
// it again (a second TUNER would follow the first into the box).
void TestConfigApply::pendingRequestNotRaisedAgain() {
    m_engine->hangIn[QStringLiteral("TUNER")] = state::Tuner;
    QVERIFY(runToEnd(0));
    QCOMPARE(m_engine->count("TUNER 0"), 1);
    QVERIFY(!Engine().RequestTuner[0]);
    QCOMPARE(m_seq->Status(), Txt(87) + " : " + Txt(80) + " !!!");
}

// A result that never comes counts as a failed try after the reply time-out
// and a margin; the request is not left raised.
void TestConfigApply::unansweredPollGivesUp() {
    Records().Comm.ReplyTimeout = 20;
    Records().Device.HotelMode = true;
    m_restore = true;
    m_engine->script[QStringLiteral("SERVICEADD")] = {0, 0, 0, 0, 0, 0, 1};
    m_engine->script[QStringLiteral("LCNTABLE")] = {0};
    QVERIFY(runToEnd(0));
    QCOMPARE(m_engine->count("SERVICEADD 0"), 7);
    QCOMPARE(m_seq->Cells().at(0), ConfigApplySequence::Cell::Failed);
    QCOMPARE(m_seq->Status(), Txt(87) + " : " + Txt(349) + ", " + Txt(381) + " (1) !!!");
    QVERIFY(!Engine().RequestServiceAdd[0] && !Engine().RequestServiceAddLcnTable[0]);
}

// The link drops half-way: the run ends at once, says so, and leaves no
// request raised.
void TestConfigApply::linkDropEndsTheRun() {
    m_engine->script[QStringLiteral("SERVICEADD")] = {0};
    QSignalSpy done(m_seq.get(), &ConfigApplySequence::finished);
    QVERIFY(m_seq->Start(0));
    QVX_TRY_VERIFY_WITH_TIMEOUT(m_engine->count("SERVICEADD 0") == 1, 5000);
    m_engine->pause(true);
    Records().Device.DeviceSerial.clear(); // the engine's tick forgets the box without a link
    emit Host().changesRaised();           // and says so
    QVERIFY(done.wait(2000));
    QCOMPARE(m_seq->State(), ConfigApplySequence::Outcome::Failed);
    QVERIFY(m_seq->Status().startsWith(Txt(87) + " : " + Txt(383)));
    for (int c = 0; c < 2; ++c)
        QVERIFY(!Engine().RequestServiceAdd[c] && !Engine().RequestTuner[c] &&
                !Engine().RequestGetListTuner[c] && !Engine().RequestSetNit[c]);
}

// Outside the remultiplexer mode a two-input hotel box shares one line-up:
// the file holds line-up positions, SERVICEADD for input B the index within
// B's part (as the hotel service dialog sends it); the LCN table keeps the
// line-up positions.
void TestConfigApply::hotelInputBSendsIndexWithinItsPart() {
    Records().Device.InputKind = {QStringLiteral("SAT"), QStringLiteral("SAT")};
    Records().Device.TwinInput = true;
    Records().Device.DeviceMode = QStringLiteral("MULTIPLEXER");
    Records().Device.HotelMode = true;
    Records().Device.FirmwareVersion = QStringLiteral("7.2");
    Records().Device.FreeChannels = {8, 8};
    m_restore = true;
    // Input A's positions 1 and 2 carry LCNs 31 and 32; they stay.
    Records().Device.HotelLcnTable[0][1].Lcn = 31;
    Records().Device.HotelLcnTable[0][2].Lcn = 32;
    Records().Device.HotelLcnTable[0][10].Lcn = 42;
    LoadedConfig().Services = {service(201, 5, 9), service(202, 6, 12)};
    QVERIFY(runToEnd(1));
    QCOMPARE(m_engine->serviceArgs, QStringList({"201,5,0,1,0,1", "202,6,0,4,0,1"}));
    std::array<qint16, 16> expected{};
    expected[1] = 31;
    expected[2] = 32;
    expected[9] = 5;
    expected[12] = 6;
    QVERIFY(m_engine->lcnTables.first() == expected);
}

void TestConfigApply::hotelWithoutRestoreSkipsOutputAndLcnTable() {
    Records().Device.HotelMode = true;
    QStringList statuses;
    connect(m_seq.get(), &ConfigApplySequence::statusChanged, this, [&](const QString &s) { statuses << s; });
    QVERIFY(runToEnd(0));
    QCOMPARE(m_engine->log,
             QStringList({"TUNER 0", "SERVICERESET 0", "GETLISTTUNER 0", "SERVICEADD 0", "SERVICEADD 0"}));
    QCOMPARE(m_seq->OutputIcon(), ConfigApplySequence::StepMark::Busy);
    QVERIFY(statuses.filter(Txt(81)).isEmpty());
    QVERIFY(m_engine->lcnTables.isEmpty());
    QCOMPARE(m_seq->Status(), Txt(86) + ".");
}

void TestConfigApply::hotelWithRestoreSendsLcnTable() {
    Records().Device.HotelMode = true;
    m_restore = true;
    // Positions 3 and 0, a repeated position (the later wins) and one beyond
    // the sixteen places (ignored).
    LoadedConfig().Services = {service(101, 11, 3), service(102, 12, 0), service(103, 13, 3),
                               service(104, 14, 20)};
    QVERIFY(runToEnd(0));
    QCOMPARE(m_engine->log,
             QStringList({"TUNER 0", "CHANNEL", "SERVICERESET 0", "GETLISTTUNER 0", "SERVICEADD 0",
                          "SERVICEADD 0", "SERVICEADD 0", "SERVICEADD 0", "LCNTABLE 0", "SETNIT 0"}));
    QCOMPARE(m_engine->lcnTables.size(), 1);
    std::array<qint16, 16> expected{};
    expected[0] = 12;
    expected[3] = 13;
    QVERIFY(m_engine->lcnTables.first() == expected);
    // Below 7.2 the NIT goes into the older record.
    QCOMPARE(m_seq->OutputIcon(), ConfigApplySequence::StepMark::Done);
    QCOMPARE(m_engine->serviceArgs.first(), QStringLiteral("101,11,0,3,0,1"));
}

void TestConfigApply::hotelSkippedOutputStillNeedsLock() {
    Records().Device.HotelMode = true;
    Records().Device.Outputs[0].DvbT.Locked = 0;
    QVERIFY(runToEnd(0));
    QCOMPARE(m_engine->log, QStringList({"TUNER 0"}));
    QCOMPARE(m_seq->OutputIcon(), ConfigApplySequence::StepMark::Failed);
    QCOMPARE(m_seq->Status(), Txt(87) + " : " + Txt(81) + " !!!");
}

void TestConfigApply::lateLockCounts_data() {
    QTest::addColumn<bool>("input");
    QTest::newRow("input") << true;
    QTest::newRow("output") << false;
}

// The new tuning's lock comes with a later STATUS of its channel, well after
// the command's cycle: the step's test waits for it (as long as for an
// answer) instead of failing the step at once.
void TestConfigApply::lateLockCounts() {
    QFETCH(bool, input);
    Records().Comm.ReplyTimeout = 2000;
    if (input)
        m_engine->inputLock = 0;
    else
        m_engine->outputLock = 0;
    bool raised = false;
    // Late by several of the cycle's looks after the command was raised.
    const int lateMs = int(configfile::applytiming::InputPeriodMs * kScale * 5);
    connect(m_seq.get(), &ConfigApplySequence::statusChanged, this, [&, input](const QString &status) {
        const QString step = Txt(input ? 80 : 81);
        if (raised || !status.startsWith(step))
            return;
        raised = true;
        QTimer::singleShot(lateMs, [input] {
            if (input)
                Records().Device.Inputs[0].Sat.Locked = 1;
            else
                Records().Device.Outputs[0].DvbT.Locked = 1;
        });
    });
    QVERIFY(runToEnd(0));
    QCOMPARE(m_seq->InputIcon(), ConfigApplySequence::StepMark::Done);
    QCOMPARE(m_seq->OutputIcon(), ConfigApplySequence::StepMark::Done);
    QCOMPARE(m_engine->count(input ? "TUNER 0" : "CHANNEL"), 1);
    QCOMPARE(m_seq->Status(), Txt(86) + ".");
}

void TestConfigApply::audioAndCamModeOnlyForServedSlots_data() {
    QTest::addColumn<QString>("cam");
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("served");
    QTest::newRow("free") << "FREE" << 0 << false;
    QTest::newRow("cam A") << "CAM" << 0 << true;
    QTest::newRow("cam B") << "CAM" << 1 << false;
    QTest::newRow("camtwin B") << "CAMTWIN" << 1 << true;
    QTest::newRow("empty kind") << "" << 0 << false;
}

void TestConfigApply::audioAndCamModeOnlyForServedSlots() {
    QFETCH(QString, cam);
    QFETCH(int, channel);
    QFETCH(bool, served);
    Records().Device.InputKind = {QStringLiteral("SAT"), QStringLiteral("SAT")};
    Records().Device.TwinInput = true;
    Records().Device.CamKind = cam;
    LoadedConfig().AudioDecrypt = {audio(101, 1), audio(102, 255)};
    LoadedConfig().CamPollingTimer = 150;
    QVERIFY(runToEnd(channel));
    const QString n = QString::number(channel);
    QCOMPARE(m_engine->count("AUDIO " + n), served ? 2 : 0);
    QCOMPARE(m_engine->count("SETCAM " + n), served ? 1 : 0);
    QCOMPARE(Records().Device.Cams[size_t(channel)].PollingTimer, served ? 150 : 0);
    QCOMPARE(m_engine->count("AUDIO " + QString::number(1 - channel)), 0);
}

void TestConfigApply::nitByFirmware_data() {
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<bool>("hotelRestore");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<bool>("generator");
    QTest::newRow("7.15") << "7.15" << false << false << false;
    QTest::newRow("7.2") << "7.2" << false << true << true;
    QTest::newRow("7.3") << "7.3" << false << true << true;
    QTest::newRow("7.15 hotel restore") << "7.15" << true << true << false;
    QTest::newRow("7.2 hotel restore") << "7.2" << true << true << true;
}

void TestConfigApply::nitByFirmware() {
    QFETCH(QString, firmware);
    QFETCH(bool, hotelRestore);
    QFETCH(bool, sent);
    QFETCH(bool, generator);
    Records().Device.FirmwareVersion = firmware;
    Records().Device.HotelMode = hotelRestore;
    m_restore = hotelRestore;
    LoadedConfig().NetworkId = 9;
    LoadedConfig().TransportId = 8;
    LoadedConfig().NetworkIdReplace = 1;
    LoadedConfig().NetworkName = QStringLiteral("Net");
    QVERIFY(runToEnd(0));
    QCOMPARE(m_engine->count("SETNIT 0"), sent ? 1 : 0);
    QCOMPARE(Records().Device.NitGenerator[0].NewNetworkId, sent && generator ? 9 : 0);
    QCOMPARE(Records().Device.NitGenerator[0].NewNetworkName,
             sent && generator ? QStringLiteral("Net") : QString());
    QCOMPARE(Records().Device.Nit[0].NewNetworkId, sent && !generator ? 9 : 0);
    QCOMPARE(int(Records().Device.Nit[0].NewNetworkIdReplace), sent && !generator ? 1 : 0);
    QCOMPARE(Records().Device.Nit[0].NewTransportId, sent && !generator ? 8 : 0);
}

void TestConfigApply::emptyServiceListStillResetsAndReads() {
    Records().Device.HotelMode = true;
    m_restore = true;
    LoadedConfig().Services = {ConfigService()}; // the loader's placeholder
    QVERIFY(runToEnd(0));
    QCOMPARE(m_engine->log, QStringList({"TUNER 0", "CHANNEL", "SERVICERESET 0", "GETLISTTUNER 0",
                                         "LCNTABLE 0", "SETNIT 0"}));
    QVERIFY(m_engine->lcnTables.first() == (std::array<qint16, 16>{}));

    // A record that was never loaded has no list at all: the run ends after the output.
    m_engine->log.clear();
    LoadedConfig().Services.clear();
    QVERIFY(runToEnd(0));
    QCOMPARE(m_engine->log, QStringList({"TUNER 0", "CHANNEL"}));
    QCOMPARE(m_seq->Status(), Txt(86) + ".");
}

void TestConfigApply::exitStopsTheRun() {
    QSignalSpy done(m_seq.get(), &ConfigApplySequence::finished);
    m_engine->script[QStringLiteral("SERVICEADD")] = {2, 2, 2};
    QVERIFY(m_seq->Start(0));
    QVERIFY(!m_seq->Start(0)); // one run at a time
    QVX_TRY_VERIFY_WITH_TIMEOUT(m_engine->count("SERVICEADD 0") >= 1, 5000);
    // Exit while a request the run raised is still waiting for the engine:
    // it is lowered, nothing more is sent.
    m_engine->pause(true);
    QVX_TRY_VERIFY_WITH_TIMEOUT(Engine().RequestServiceAdd[0], 5000);
    m_seq->Abandon();
    QVERIFY(!Engine().RequestServiceAdd[0]);
    m_engine->pause(false);
    RunEventsFor(20);
    const QStringList atExit = m_engine->log;
    const QString status = m_seq->Status();
    // Longer than the pause before the next entry and the poll's bound.
    RunEventsFor(600);
    QCOMPARE(m_engine->log, atExit);
    QVERIFY(!Engine().RequestServiceAdd[0]);
    QCOMPARE(m_seq->Status(), status);
    QCOMPARE(done.count(), 0);
    QCOMPARE(m_seq->State(), ConfigApplySequence::Outcome::Abandoned);
    // A new run starts from the beginning.
    QVERIFY(runToEnd(0));
    QCOMPARE(m_engine->log.mid(atExit.size()).first(), QStringLiteral("TUNER 0"));
}

// A hotel box whose two inputs share one line-up: the LCN table a file sends
// takes the file's LCNs in the part of its input and keeps the box's LCNs
// in the other input's part. In the "REMULTIPLEXER" mode each input has a
// list of its own and the file gives the whole table.
void TestConfigApply::hotelLcnTableKeepsOtherInputsPositions_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QList<int>>("expected"); // sixteen LCNs
    // Box: A at positions 1-2 (LCN 31/32), B at 9-10 (LCN 41/42).
    QTest::newRow("A's file, 7.2") << "MULTIPLEXER"
                                   << "7.2" << 0
                                   << QList<int>{0, 51, 0, 53, 0, 0, 0, 0, 0, 41, 42, 0, 0, 0, 0, 0};
    QTest::newRow("A's file, 7.0 (8 fixed positions each)")
        << "MULTIPLEXER"
        << "7.0" << 0 << QList<int>{0, 51, 0, 53, 0, 0, 0, 0, 0, 41, 42, 0, 0, 0, 0, 0};
    QTest::newRow("B's file, 7.2") << "MULTIPLEXER"
                                   << "7.2" << 1
                                   << QList<int>{0, 31, 32, 0, 0, 0, 0, 0, 0, 0, 0, 61, 0, 63, 0, 0};
    QTest::newRow("REMULTIPLEXER, A's file")
        << "REMULTIPLEXER"
        << "7.2" << 0 << QList<int>{0, 51, 0, 53, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
}

void TestConfigApply::hotelLcnTableKeepsOtherInputsPositions() {
    QFETCH(QString, mode);
    QFETCH(QString, firmware);
    QFETCH(int, channel);
    QFETCH(QList<int>, expected);
    Records().Device.InputKind = {QStringLiteral("SAT"), QStringLiteral("SAT")};
    Records().Device.TwinInput = true;
    Records().Device.DeviceMode = mode;
    Records().Device.HotelMode = true;
    Records().Device.FirmwareVersion = firmware;
    Records().Device.FreeChannels = {8, 8};
    const std::array<std::pair<int, int>, 4> box = {{{1, 31}, {2, 32}, {9, 41}, {10, 42}}};
    for (const auto &[pos, lcn] : box)
        Records().Device.HotelLcnTable[0][size_t(pos)].Lcn = qint16(lcn);
    m_restore = true;
    if (channel == 0)
        LoadedConfig().Services = {service(101, 51, 1), service(102, 53, 3)};
    else
        LoadedConfig().Services = {service(201, 61, 11), service(202, 63, 13)};
    QVERIFY(runToEnd(channel));
    QCOMPARE(m_engine->lcnTables.size(), 1);
    QList<int> sent;
    for (qint16 v : m_engine->lcnTables.first())
        sent << v;
    QCOMPARE(sent, expected);
}

// A file that says the box had not reported its NIT or CAM settings when it
// was saved makes Apply send neither; the step says it has nothing to
// restore and the run still succeeds.
void TestConfigApply::unreportedSettingsAreNotSent_data() {
    QTest::addColumn<bool>("nitUnreported");
    QTest::addColumn<bool>("camUnreported");
    QTest::newRow("neither reported") << true << true;
    QTest::newRow("NIT not reported") << true << false;
    QTest::newRow("CAM settings not reported") << false << true;
    QTest::newRow("both reported") << false << false;
}

void TestConfigApply::unreportedSettingsAreNotSent() {
    QFETCH(bool, nitUnreported);
    QFETCH(bool, camUnreported);
    Records().Device.FirmwareVersion = QStringLiteral("7.2");
    Records().Device.CamKind = QStringLiteral("CAM");
    LoadedConfig().NitUnreported = nitUnreported;
    LoadedConfig().CamSettingsUnreported = camUnreported;
    QStringList statuses;
    connect(m_seq.get(), &ConfigApplySequence::statusChanged, this,
            [&statuses](const QString &t) { statuses << t; });
    QVERIFY(runToEnd(0));
    QCOMPARE(m_engine->count(QStringLiteral("SETNIT 0")), nitUnreported ? 0 : 1);
    QCOMPARE(m_engine->count(QStringLiteral("SETCAM 0")), camUnreported ? 0 : 1);
    QCOMPARE(m_seq->State(), ConfigApplySequence::Outcome::Succeeded);
    const QString nothing = Txt(configfile::text::NothingToRestore);
    QCOMPARE(statuses.contains(Txt(configfile::text::SendNit) + QStringLiteral(" ... ") + nothing + "."),
             nitUnreported);
    QCOMPARE(statuses.contains(Txt(configfile::text::SendCamMode) + QStringLiteral(" ... ") + nothing + "."),
             camUnreported);
}

QTEST_GUILESS_MAIN(TestConfigApply)
#include "tst_configapply.moc"
