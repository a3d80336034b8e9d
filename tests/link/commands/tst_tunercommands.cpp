// GETTUNER, TUNER, GETCHANNEL and CHANNEL: the lines for each input and
// output kind and form, the reply parsers with the channel-name look-up and
// output B on the adjacent channel, and the outcomes of a write (a time-out
// or "ERROR" is a failure that still reads the box back).
#include "../CommandRun.h"
#include "FreshLinkHost.h"

#include "app/TextTable.h"
#include "link/commands/ServiceTexts.h"
#include "link/commands/TunerCommands.h"

#include <QTest>

using namespace qvx;
using namespace qvx::test;

// The tests work at two levels. Some call the line builders and reply parsers directly, with a
// FreshLinkHost and hand-filled records; others use an EngineRig, raise a request flag and let
// serve() supply the reply and return the line that was sent. Both levels go through the global
// Records(), Engine() and App(), so a test sets the kinds, versions and separators it depends on
// before it calls anything. Parser results are 0 for success, 1 for a time-out or a malformed
// reply and 2 for an error or empty reply, and the engine tests check which message and follow-up
// requests come of them.
class TestTunerCommands : public QObject {
    Q_OBJECT
private slots:
    void tunerLine_data();
    void tunerLine();
    void tunerOutcome_data();
    void tunerOutcome();
    void getTunerSatellite_data();
    void getTunerSatellite();
    void getTunerTerrestrialAndAsi();
    void getTunerFailures_data();
    void getTunerFailures();
    void getTunerEngine();
    void lookUp();
    void getChannel_data();
    void getChannel();
    void getChannelButtons();
    void getChannelFailure();
    void channelLine_data();
    void channelLine();
    void channelOutcome();
};

namespace {
// The name is the first field and the frequency in MHz the second. "Dup" repeats the frequency of
// E21 to show that the first match wins, the line of bare commas is a gap to pass over, and the
// empty string is the closing entry that the look-up does not count.
const QList<QString> kDttLines{"E21, 474.000, x, y, 2", ", , , ", "E22, 482.000, x, y, 2",
                               "Dup, 474.000, x, y, 2", QString()};
} // namespace

void TestTunerCommands::tunerLine_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("twin");
    QTest::addColumn<int>("channel");
    // One column serves two units, so a row's number has to be read together with its kind.
    QTest::addColumn<int>("frequency"); // satellite MHz, terrestrial kHz
    QTest::addColumn<int>("oscillator");
    QTest::addColumn<QString>("line");
    // The line carries the intermediate frequency in kHz: (11766 - 10600) * 1000 = 1166000. The
    // oscillator index 1 goes out last.
    QTest::newRow("sat 10600") << "SAT" << false << 0 << 11766 << 1 << "TUNER 1166000, 27500, 999, 1, 1, 1";
    // Oscillator 0 stands at 9750 MHz, so 10714 gives 964 MHz, sent as 964000.
    QTest::newRow("sat 9750") << "DVB-SAT" << false << 0 << 10714 << 0 << "TUNER 964000, 27500, 999, 1, 1, 0";
    // In the C band the oscillator lies above the signal, so the subtraction is turned round: 5150
    // - 3800 = 1350 MHz.
    QTest::newRow("sat 5150 C band") << "SAT" << false << 0 << 3800 << 2
                                     << "TUNER 1350000, 27500, 999, 1, 1, 2";
    // An index outside the three known oscillators gives an intermediate frequency of 0, while the
    // index itself is still sent. The empty kind is handled as satellite.
    QTest::newRow("sat unknown oscillator")
        << "" << false << 0 << 11766 << 3 << "TUNER 0, 27500, 999, 1, 1, 3";
    QTest::newRow("sat input B") << "SAT" << true << 1 << 11766 << 1
                                 << "TUNER 1, 1166000, 27500, 999, 1, 1, 1";
    // 3000000 - 9750 = 2990250 MHz, which is 2990250000 in kHz and above the 32-bit limit of
    // 2147483647. The builder returns no line instead of a wrapped number.
    QTest::newRow("sat IF beyond 32 bits") << "SAT" << false << 0 << 3000000 << 0 << "";
    QTest::newRow("dtt input B") << "DTT" << true << 1 << 474000 << 0 << "TUNER 1, 474000, 2";
    // 474.166 MHz has no exact float value, so the builder has to round when it goes back to kHz;
    // cutting off the fraction could lose one.
    QTest::newRow("dtt fraction") << "DVB-DTT" << false << 0 << 474166 << 0 << "TUNER 474166, 2";
    // For ASI the bare command goes out, without an index even though the box has two inputs and
    // the second is chosen.
    QTest::newRow("asi two inputs") << "ASI" << true << 1 << 0 << 0 << "TUNER";
    QTest::newRow("unknown kind") << "NONE" << false << 0 << 0 << 0 << "";
}

void TestTunerCommands::tunerLine() {
    QFETCH(QString, kind);
    QFETCH(bool, twin);
    QFETCH(int, channel);
    QFETCH(int, frequency);
    QFETCH(int, oscillator);
    QFETCH(QString, line);
    test::FreshLinkHost link;
    // The kind belongs to the input under test, and ChannelIndex tells the builder which input
    // that is. The index reaches the line just when TwinInput is set.
    Records().Device.InputKind[size_t(channel)] = kind;
    Records().Device.TwinInput = twin;
    Engine().ChannelIndex = qint16(channel);
    SatInput &s = Records().Device.Inputs[size_t(channel)].Sat;
    s.NewFrequency = frequency;
    s.NewSymbolRate = 27500;
    s.NewToneDiseqc = 1;
    s.NewLnbPower = 1;
    s.NewOscillator = quint8(oscillator);
    // The terrestrial record is filled beside the satellite one in each row, so the kind alone
    // decides which is used. This record holds MHz, hence the division: 474166 becomes 474.166.
    DttInput &d = Records().Device.Inputs[size_t(channel)].Dtt;
    d.NewFrequency = float(frequency) / 1000.0f;
    d.NewBand = 2;
    const QString built = BuildTunerLine();
    // A built line ends in CR LF. Where there is nothing to send the result is wholly empty,
    // without a line end, which lets a caller tell the two apart.
    QCOMPARE(built, line.isEmpty() ? QString() : line + QStringLiteral("\r\n"));
}

// An ERROR and a time-out share the icon and the message ending but give different apply results,
// so a waiting caller can tell a refusal from silence.
void TestTunerCommands::tunerOutcome_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<LinkStatus>("icon");
    QTest::addColumn<QString>("ending");
    QTest::addColumn<ApplyStepResult>("applyStep");
    QTest::newRow("OK") << QByteArray("OK\r\n") << LinkStatus::Answered << "." << ApplyStepResult::Done;
    QTest::newRow("ERROR") << QByteArray("ERROR 99\r\n") << LinkStatus::Error << " !!!"
                           << ApplyStepResult::Failed;
    QTest::newRow("time-out") << kTimeOut << LinkStatus::Error << " !!!" << ApplyStepResult::TimedOut;
}

void TestTunerCommands::tunerOutcome() {
    QFETCH(QByteArray, reply);
    QFETCH(LinkStatus, icon);
    QFETCH(QString, ending);
    QFETCH(ApplyStepResult, applyStep);
    EngineRig rig;
    rig.box(QStringLiteral("DTT"));
    rig.host.cmdNIT.SetEnabled(true);
    // The tree gets one old node so that the count of 0 further down proves that it was emptied.
    ServiceTree &tree = rig.host.TreeViewInput[1];
    tree.Add(QString(), 0, QStringLiteral("Root"), QStringLiteral("old"), NodeKind::TerrestrialRoot);
    Records().Device.Inputs[1].Dtt.NewFrequency = 474.0f;
    Engine().RequestTuner[1] = true;
    Engine().ResultApplyStep = ApplyStepResult::Pending;
    // The new frequency of 474 MHz goes out as 474000 kHz, and the band, which is not set here,
    // goes out as 0.
    QCOMPARE(serve(rig, 3, reply), QStringLiteral("TUNER 1, 474000, 0"));
    QCOMPARE(Records().Comm.StatusIcon, icon);
    // Success names the result, failure the action.
    QCOMPARE(lastMsg(rig), Txt(ending == "." ? servicetext::TunerWritten : servicetext::SendTuner) + ending);
    QCOMPARE(Engine().ResultApplyStep, applyStep);
    // Whatever the answer, the box is read back.
    QCOMPARE(tree.Count(), 0);
    // The tuner, both lists and the NIT are asked for again on the input that was written.
    QVERIFY(Engine().RequestGetTuner[1] && Engine().RequestGetListTuner[1] &&
            Engine().RequestGetListChannel[1] && Engine().RequestGetNit[1]);
    // Input 0 was not touched, so re-reading it would be needless traffic.
    QVERIFY(!Engine().RequestGetTuner[0] && !Engine().RequestGetNit[0]);
    QVERIFY(Engine().InputChanged[1]);
}

void TestTunerCommands::getTunerSatellite_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("frequency");
    QTest::addColumn<int>("oscillator");
    // The reverse of the written line: 1166000 kHz is 1166 MHz, plus 10600 gives 11766.
    QTest::newRow("10600") << "OK 1166000, 27500, 999, 1, 1, 1\r\n" << 11766 << 1;
    QTest::newRow("9750") << "OK 964000, 27500, 999, 1, 1, 0\r\n" << 10714 << 0;
    // The C band is turned round here too: 5150 - 1350 = 3800.
    QTest::newRow("5150") << "OK 1350000, 27500, 999, 1, 1, 2\r\n" << 3800 << 2;
    // 1166.5 MHz lies halfway, and a tie goes to the even neighbour: 1166, so 11766. The next row
    // has 1167.5, which goes up to 1168 and gives 11768. Plain rounding up would fail the first of
    // the two.
    QTest::newRow("half to even") << "OK 1166500, 27500, 999, 1, 1, 1\r\n" << 11766 << 1;
    QTest::newRow("half up to even") << "OK 1167500, 27500, 999, 1, 1, 1\r\n" << 11768 << 1;
    // Without a known oscillator no frequency can be worked out, so the earlier 12345 stays. The
    // reply still succeeds and the index 7 is stored.
    QTest::newRow("unknown oscillator keeps it") << "OK 1, 27500, 999, 1, 1, 7\r\n" << 12345 << 7;
    // The parser looks for OK within the reply, so stray characters in front of it do no harm.
    QTest::newRow("text before OK") << "xx OK 1166000, 27500, 999, 1, 1, 1\r\n" << 11766 << 1;
}

void TestTunerCommands::getTunerSatellite() {
    QFETCH(QString, reply);
    QFETCH(int, frequency);
    QFETCH(int, oscillator);
    test::FreshLinkHost link;
    App().DecimalSeparator = QStringLiteral(".");
    // A starting value that no reply yields, so the unknown-oscillator row can show that the old
    // frequency was kept.
    Records().Device.Inputs[0].Sat.Frequency = 12345;
    QCOMPARE(ParseTunerInfo(reply, 0), qint16(0));
    const SatInput &s = Records().Device.Inputs[0].Sat;
    QCOMPARE(s.Frequency, frequency);
    QCOMPARE(int(s.Oscillator), oscillator);
    QCOMPARE(s.SymbolRate, 27500);
    QCOMPARE(int(s.ToneDiseqc), 1);
    QCOMPARE(int(s.LnbPower), 1);
}

void TestTunerCommands::getTunerTerrestrialAndAsi() {
    test::FreshLinkHost link;
    // The separator is a comma while the channel lines are written with a point. The look-up must
    // find 474.000 all the same, whatever the separator of the user's system.
    App().DecimalSeparator = QStringLiteral(",");
    Records().Device.InputKind = {QStringLiteral("DTT"), QStringLiteral("ASI")};
    Records().Device.Inputs[0].Dtt.ChannelLines = kDttLines;
    // A terrestrial reply has thirteen fields. The frequency arrives in kHz and is stored in MHz,
    // 125 in the third field becomes an offset of 0.125, and the last field is the cell id.
    QCOMPARE(ParseTunerInfo(QStringLiteral("OK 474000, 1, 125, 2, 0, 0, 2, 1, 3, 0, 0, 0, 77\r\n"), 0),
             qint16(0));
    const DttInput &d = Records().Device.Inputs[0].Dtt;
    QCOMPARE(d.Frequency, 474.0f);
    QCOMPARE(d.ChannelName, QStringLiteral("E21")); // the first of two matching lines
    QCOMPARE(int(d.Band), 1);
    QCOMPARE(d.Offset, 0.125f);
    QCOMPARE(int(d.CodeRate), 2);
    QCOMPARE(int(d.Constellation), 2);
    QCOMPARE(int(d.FftMode), 1);
    QCOMPARE(int(d.Guard), 3);
    QCOMPARE(d.CellId, 77);
    // A frequency on no line leaves the name empty.
    QCOMPARE(ParseTunerInfo(QStringLiteral("OK 490000, 1, 0, 2, 0, 0, 2, 1, 3, 0, 0, 0, 0\r\n"), 0),
             qint16(0));
    // The E21 from the previous reply must be cleared, or the old name would stand beside the new
    // frequency of 490 MHz.
    QCOMPARE(d.ChannelName, QString());
    // An ASI reply has three fields: bit rate, lock and packet size. It is stored for input 1, as
    // the second argument says.
    QCOMPARE(ParseTunerInfo(QStringLiteral("OK 30000000, 1, 204\r\n"), 1), qint16(0));
    const AsiInput &a = Records().Device.Inputs[1].Asi;
    QCOMPARE(a.Bitrate, 30000000);
    QCOMPARE(int(a.Locked), 1);
    QCOMPARE(int(a.PacketSize), 204);
    // An input kind outside the table stores nothing and succeeds.
    Records().Device.InputKind[1] = QStringLiteral("NONE");
    QCOMPARE(ParseTunerInfo(QStringLiteral("OK 1, 0, 188\r\n"), 1), qint16(0));
    QCOMPARE(a.Bitrate, 30000000);
}

// Malformed replies share code 1 with a real time-out, so both take the same recovery path. ERROR
// and an empty reply give 2.
void TestTunerCommands::getTunerFailures_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("result");
    QTest::newRow("time-out") << "SAT"
                              << "TIMEOUT\r\n"
                              << 1;
    QTest::newRow("error") << "SAT"
                           << "ERROR 99\r\n"
                           << 2;
    QTest::newRow("empty") << "SAT"
                           << "" << 2;
    // Satellite needs six fields; the oscillator is the one left out here.
    QTest::newRow("five fields") << "SAT"
                                 << "OK 1166000, 27500, 999, 1, 1\r\n"
                                 << 1;
    QTest::newRow("not a number") << "SAT"
                                  << "OK 1166000, fast, 999, 1, 1, 1\r\n"
                                  << 1;
    // 300 does not fit a field of one byte, whose limit is 255. It is rejected instead of being
    // wrapped to 44.
    QTest::newRow("byte out of range") << "SAT"
                                       << "OK 1166000, 27500, 999, 300, 1, 1\r\n"
                                       << 1;
    // One field short of the thirteen, as the cell id is left out.
    QTest::newRow("dtt twelve fields") << "DTT"
                                       << "OK 474000, 1, 125, 2, 0, 0, 2, 1, 3, 0, 0, 0\r\n"
                                       << 1;
    QTest::newRow("asi two fields") << "ASI"
                                    << "OK 30000000, 1\r\n"
                                    << 1;
}

void TestTunerCommands::getTunerFailures() {
    QFETCH(QString, kind);
    QFETCH(QString, reply);
    QFETCH(int, result);
    test::FreshLinkHost link;
    Records().Device.InputKind[0] = kind;
    InputTuner &in = Records().Device.Inputs[0];
    // 9 occurs as no field value in the replies above. Several of them begin with valid fields, so
    // a parser that stored fields while still checking the rest would overwrite a marker.
    in.Sat.ToneDiseqc = in.Sat.Oscillator = 9;
    in.Dtt.Frequency = 9.0f;
    in.Asi.Bitrate = 9;
    QCOMPARE(int(ParseTunerInfo(reply, 0)), result);
    // A failed reply stores none of its fields.
    QCOMPARE(int(in.Sat.ToneDiseqc), 9);
    QCOMPARE(int(in.Sat.Oscillator), 9);
    QCOMPARE(in.Dtt.Frequency, 9.0f);
    QCOMPARE(in.Asi.Bitrate, 9);
}

void TestTunerCommands::getTunerEngine() {
    EngineRig rig;
    rig.box(QStringLiteral("SAT"));
    // The button starts disabled, so finding it enabled later proves that a good reply switches it
    // on.
    rig.host.cmdTuneIn[1].SetEnabled(false);
    Engine().RequestGetTuner[1] = true;
    QCOMPARE(serve(rig, 2, "OK 1166000, 27500, 999, 1, 1, 1\r\n"), QStringLiteral("GETTUNER 1"));
    QCOMPARE(Records().Device.Inputs[1].Sat.Frequency, 11766);
    QVERIFY(Engine().InputChanged[1]);
    QVERIFY(rig.host.cmdTuneIn[1].Enabled());
    QCOMPARE(lastMsg(rig), Txt(servicetext::TunerInfoOk) + QLatin1Char('.'));
    QCOMPARE(Records().Comm.StatusIcon, LinkStatus::Answered);
    // A failure asks who the box is and reads that input again.
    Engine().RequestGetTuner[1] = true;
    // One field instead of six counts as malformed, and so brings up the time-out text although
    // the box did answer.
    serve(rig, 2, "OK 1166000\r\n");
    QCOMPARE(Records().Comm.StatusIcon, LinkStatus::Error);
    QCOMPARE(lastMsg(rig), Txt(servicetext::TunerInfoTimeout) + QStringLiteral(" !!!"));
    // The refresh is limited to the input that failed. The cursor returns to 0 so that the version
    // request is reached early in the next round.
    QVERIFY(Engine().RequestVersion && Engine().RequestRefreshAll[1] && !Engine().RequestRefreshAll[0]);
    QCOMPARE(Engine().RequestCursor, qint16(0));
    Engine().RequestGetTuner[0] = true;
    rig.box(QStringLiteral("NONE"));
    // After box() is called with "NONE" the command goes out without an index, unlike the
    // "GETTUNER 1" above.
    QCOMPARE(serve(rig, 2, "ERROR\r\n"), QStringLiteral("GETTUNER"));
    QCOMPARE(lastMsg(rig), Txt(servicetext::TunerInfoError) + QStringLiteral(" !!!"));
}

void TestTunerCommands::lookUp() {
    App().DecimalSeparator = QStringLiteral(".");
    QCOMPARE(LookUpChannelName({}, 474.0f), QString());
    // The match at 482 MHz lies behind the gap line, so the look-up has to pass over it and go on.
    QCOMPARE(LookUpChannelName(kDttLines, 482.0f), QStringLiteral("E22"));
    // The trailing empty entry is not a line.
    QCOMPARE(LookUpChannelName({QStringLiteral("Last, 506.000, x, y, 2")}, 506.0f), QString());
    // A line whose frequency is no number (a gap in the file) is passed over.
    QCOMPARE(
        LookUpChannelName({QStringLiteral("Bad, abc"), QStringLiteral("E25, 506.000"), QString()}, 506.0f),
        QStringLiteral("E25"));
}

void TestTunerCommands::getChannel_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("hardware");
    QTest::addColumn<bool>("twin");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<float>("frequencyA");
    QTest::addColumn<float>("frequencyB");
    QTest::addColumn<QString>("nameB");
    // The short form has seven fields: frequency, FEC, mapping, band, guard, cell id switch and
    // cell id.
    QTest::newRow("DVB-T short") << "DVB-T"
                                 << "5.00" << false << "OK 474000, 1, 2, 0, 3, 1, 77\r\n"
                                 << 474.0f << 0.0f << "";
    // Hardware 0.00 uses the long form of nine fields, with the mode in front of the guard and the
    // in-depth value behind it. An empty output kind is read as DVB-T.
    QTest::newRow("DVB-T long") << ""
                                << "0.00" << false << "OK 474000, 1, 2, 0, 1, 3, 1, 1, 77\r\n"
                                << 474.0f << 0.0f << "";
    // Output B sits one channel width above A. Band 1 is 7 MHz wide, so 474 + 7 = 481, which is on
    // no line and leaves the name empty.
    QTest::newRow("DVB-T two inputs, 7 MHz") << "DVB-T"
                                             << "5.00" << true << "OK 474000, 1, 2, 1, 3, 1, 77\r\n"
                                             << 474.0f << 481.0f << "";
    // Band 0 adds 8 MHz: 474 + 8 = 482, found in the lines as E22.
    QTest::newRow("DVB-T two inputs, 8 MHz") << "DVB-T"
                                             << "5.00" << true << "OK 474000, 1, 2, 0, 3, 1, 77\r\n"
                                             << 474.0f << 482.0f << "E22";
    // Band 3 has no step, so B gets the frequency of A and with it the same name.
    QTest::newRow("DVB-T two inputs, band 3") << "DVB-T"
                                              << "5.00" << true << "OK 474000, 1, 2, 3, 3, 1, 77\r\n"
                                              << 474.0f << 474.0f << "E21";
    // A DVB-C reply carries no band, and B is placed 8 MHz higher: 346 + 8 = 354.
    QTest::newRow("DVB-C two inputs") << "DVB-C"
                                      << "5.00" << true << "OK 346000, 2, 1, 6900\r\n"
                                      << 346.0f << 354.0f << "";
}

void TestTunerCommands::getChannel() {
    QFETCH(QString, kind);
    QFETCH(QString, hardware);
    QFETCH(bool, twin);
    QFETCH(QString, reply);
    QFETCH(float, frequencyA);
    QFETCH(float, frequencyB);
    QFETCH(QString, nameB);
    test::FreshLinkHost link;
    App().DecimalSeparator = QStringLiteral(".");
    Records().Device.OutputKind[0] = kind;
    Records().Device.HardwareVersion = hardware;
    Records().Device.TwinInput = twin;
    Records().Device.Outputs[0].DvbT.ChannelLines = kDttLines;
    Records().Device.Outputs[0].DvbC.ChannelLines = kDttLines;
    // The old name works both ways: with two inputs it must be replaced, even by an empty name,
    // and with one input it must survive.
    Records().Device.Outputs[1].DvbT.ChannelName = QStringLiteral("stale");
    QCOMPARE(ParseChannelInfo(reply), qint16(0));
    const OutputChannel &a = Records().Device.Outputs[0];
    const OutputChannel &b = Records().Device.Outputs[1];
    if (kind == QLatin1String("DVB-C")) {
        QCOMPARE(a.DvbC.Frequency, frequencyA);
        QCOMPARE(b.DvbC.Frequency, frequencyB);
        // Apart from the frequency, B takes over the settings of A.
        QCOMPARE(int(b.DvbC.Constellation), 2);
        QCOMPARE(int(b.DvbC.SymbolRate), 6900);
        return;
    }
    QCOMPARE(a.DvbT.Frequency, frequencyA);
    QCOMPARE(a.DvbT.ChannelName, QStringLiteral("E21"));
    QCOMPARE(int(a.DvbT.Fec), 1);
    QCOMPARE(int(a.DvbT.Mapping), 2);
    QCOMPARE(int(a.DvbT.Guard), 3);
    QCOMPARE(int(a.DvbT.CellIdEnabled), 1);
    QCOMPARE(a.DvbT.CellId, 77);
    // Mode and in-depth value are checked just for the long form, because the short one does not
    // carry them.
    if (hardware == QLatin1String("0.00")) {
        QCOMPARE(int(a.DvbT.Mode), 1);
        QCOMPARE(int(a.DvbT.InDepth), 1);
    }
    if (twin) {
        QCOMPARE(b.DvbT.Frequency, frequencyB);
        QCOMPARE(b.DvbT.ChannelName, nameB);
        QCOMPARE(int(b.DvbT.Guard), 3);
        QCOMPARE(b.DvbT.CellId, 77);
    } else {
        QCOMPARE(b.DvbT.ChannelName, QStringLiteral("stale")); // B is not touched
    }
}

void TestTunerCommands::getChannelButtons() {
    EngineRig rig;
    rig.box(QStringLiteral("SAT"), QStringLiteral("FREE"), QStringLiteral("SAT"), QStringLiteral("DVB-ETH"));
    rig.host.cmdTuneOut[0].SetEnabled(false);
    rig.host.cmdTuneOut[1].SetEnabled(true);
    // The reply is about output 0, yet the index left over is 1. The test expects button 1 to be
    // switched off and button 0 to stay off; the second read, with the index at 0, then enables
    // button 0.
    Engine().ChannelIndex = 1; // left by a command for input B
    Engine().RequestGetChannel = true;
    QCOMPARE(serve(rig, 4, "OK 38000, 10.0.0.10, 239.1.1.1, 00:0A:35:01:02:0F, 1234, 5000, 1\r\n"),
             QStringLiteral("GETCHANNEL"));
    QVERIFY(!rig.host.cmdTuneOut[1].Enabled());
    QVERIFY(!rig.host.cmdTuneOut[0].Enabled());
    const DvbEthOutput &e = Records().Device.Outputs[0].DvbEth;
    // The address parts arrive as hexadecimal pairs and are stored as numbers: 0A is 10, 35 is 53
    // and 0F is 15.
    QCOMPARE(e.Mac, (std::array<qint16, 6>{0, 10, 53, 1, 2, 15}));
    QCOMPARE(e.SourceIp, (std::array<qint16, 4>{10, 0, 0, 10}));
    QCOMPARE(e.DestinationIp, (std::array<qint16, 4>{239, 1, 1, 1}));
    QCOMPARE(e.OutputRate, 38000);
    QCOMPARE(e.SourcePort, 1234);
    QCOMPARE(e.DestinationPort, 5000);
    QCOMPARE(int(e.OutputMode), 1);
    // A single GETCHANNEL reply refreshes both outputs and asks for both channel lists, since the
    // command has no index.
    QVERIFY(Engine().OutputChanged[0] && Engine().OutputChanged[1]);
    QVERIFY(Engine().RequestGetListChannel[0] && Engine().RequestGetListChannel[1]);
    QCOMPARE(lastMsg(rig), Txt(servicetext::ChannelInfoOk) + QLatin1Char('.'));
    Engine().ChannelIndex = 0;
    Engine().RequestGetChannel = true;
    serve(rig, 4, "OK 38000, 10.0.0.10, 239.1.1.1, 00:0A:35:01:02:0F, 1234, 5000, 1\r\n");
    QVERIFY(rig.host.cmdTuneOut[0].Enabled());
    // The same address back to the box.
    QCOMPARE(BuildChannelLine(),
             QStringLiteral("CHANNEL 38000, 10.0.0.10, 239.1.1.1, 00:0A:35:01:02:0F, 1234, 5000, 1\r\n"));
}

void TestTunerCommands::getChannelFailure() {
    EngineRig rig;
    rig.box(QStringLiteral("DTT"), QStringLiteral("FREE"), QStringLiteral("SAT"), QStringLiteral("DVB-ETH"));
    Engine().RequestGetChannel = true;
    // The source address has three parts instead of four. The number of fields is right, so this
    // checks the parsing inside a field.
    serve(rig, 4, "OK 38000, 10.0.0, 239.1.1.1, 00:0A:35:01:02:0F, 1234, 5000, 1\r\n");
    QCOMPARE(Records().Comm.StatusIcon, LinkStatus::Error);
    QCOMPARE(lastMsg(rig), Txt(servicetext::ChannelInfoTimeout) + QStringLiteral(" !!!"));
    // Unlike a failed GETTUNER, which refreshes one input, a failed GETCHANNEL refreshes both.
    QVERIFY(Engine().RequestVersion && Engine().RequestRefreshAll[0] && Engine().RequestRefreshAll[1]);
    Engine().RequestGetChannel = true;
    serve(rig, 4, "ERROR 1\r\n");
    QCOMPARE(lastMsg(rig), Txt(servicetext::ChannelInfoError) + QStringLiteral(" !!!"));
    // A MAC part that is no hexadecimal pair is malformed too, and the
    // failed reply stores none of its fields.
    Records().Device.Outputs[0].DvbEth.OutputRate = 9;
    QCOMPARE(ParseChannelInfo(QStringLiteral("OK 1, 1.2.3.4, 1.2.3.4, 00:0G:35:01:02:0F, 1, 2, 0\r\n")),
             qint16(1));
    QCOMPARE(Records().Device.Outputs[0].DvbEth.OutputRate, 9);
}

void TestTunerCommands::channelLine_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("hardware");
    QTest::addColumn<QString>("line");
    // 474.1667 MHz is 474166.7 kHz and is rounded to 474167; cutting it off would give 474166.
    QTest::newRow("DVB-T short") << "DVB-T"
                                 << "5.00"
                                 << "CHANNEL 474167, 1, 2, 0, 3, 1, 77";
    // Hardware 2.99 still gets the long form: the mode, 4, follows the band, and the in-depth
    // value, 1, follows the guard.
    QTest::newRow("DVB-T long") << "DVB-T"
                                << "2.99"
                                << "CHANNEL 474167, 1, 2, 0, 4, 3, 1, 1, 77";
    QTest::newRow("DVB-C") << "DVB-C"
                           << "5.00"
                           << "CHANNEL 346000, 2, 1, 6900";
    // Frequency in kHz, then FEC 3, roll-off 1 and the symbol rate.
    QTest::newRow("DVB-S") << "DVB-S"
                           << "5.00"
                           << "CHANNEL 1550000, 3, 1, 27500";
    // The parts of the hardware address go out as two hexadecimal digits each: 10 as 0A, 255 as FF
    // and 0 as 00.
    QTest::newRow("DVB-ETH") << "DVB-ETH"
                             << "5.00"
                             << "CHANNEL 20000, 10.1.1.2, 239.0.0.9, 0A:FF:00:01:02:0F, 1000, 2000, 1";
    QTest::newRow("unknown kind") << "DVB-X"
                                  << "5.00"
                                  << "";
}

void TestTunerCommands::channelLine() {
    QFETCH(QString, kind);
    QFETCH(QString, hardware);
    QFETCH(QString, line);
    test::FreshLinkHost link;
    App().DecimalSeparator = QStringLiteral(".");
    Records().Device.OutputKind[0] = kind;
    Records().Device.HardwareVersion = hardware;
    Records().Device.TwinInput = true; // CHANNEL never carries an index
    // The records of the four output kinds are filled in each row with differing values, so a line
    // built from the wrong one shows up at once.
    DvbTOutput &t = Records().Device.Outputs[0].DvbT;
    t.Frequency = 474.1667f;
    t.Fec = 1;
    t.Mapping = 2;
    t.Band = 0;
    t.Mode = 4;
    t.Guard = 3;
    t.InDepth = 1;
    t.CellIdEnabled = 1;
    t.CellId = 77;
    DvbCOutput &c = Records().Device.Outputs[0].DvbC;
    c.Frequency = 346.0f;
    c.Constellation = 2;
    c.RollOff = 1;
    c.SymbolRate = 6900;
    DvbSOutput &s = Records().Device.Outputs[0].DvbS;
    s.Frequency = 1550.0f;
    s.Fec = 3;
    s.RollOff = 1;
    s.SymbolRate = 27500;
    DvbEthOutput &e = Records().Device.Outputs[0].DvbEth;
    e.OutputRate = 20000;
    e.SourceIp = {10, 1, 1, 2};
    e.DestinationIp = {239, 0, 0, 9};
    e.Mac = {10, 255, 0, 1, 2, 15};
    e.SourcePort = 1000;
    e.DestinationPort = 2000;
    e.OutputMode = 1;
    QCOMPARE(BuildChannelLine(), line.isEmpty() ? QString() : line + QStringLiteral("\r\n"));
}

void TestTunerCommands::channelOutcome() {
    EngineRig rig;
    rig.box(QStringLiteral("SAT"), QStringLiteral("FREE"), QStringLiteral("SAT"), QStringLiteral("DVB-C"));
    Records().Device.Outputs[0].DvbC.Frequency = 346.0f;
    Engine().RequestChannel = true;
    Engine().ResultApplyStep = ApplyStepResult::Pending;
    // Just the frequency was set, so the other three DVB-C fields go out as 0.
    QCOMPARE(serve(rig, 5, "OK\r\n"), QStringLiteral("CHANNEL 346000, 0, 0, 0"));
    QCOMPARE(Engine().ResultApplyStep, ApplyStepResult::Done);
    QCOMPARE(lastMsg(rig), Txt(servicetext::ChannelWritten) + QLatin1Char('.'));
    // A new output channel is followed by a fresh read of the channel and of the tuner lists of
    // both inputs.
    QVERIFY(Engine().RequestGetChannel && Engine().RequestGetListTuner[0] && Engine().RequestGetListTuner[1]);
    QVERIFY(Engine().OutputChanged[0] && Engine().OutputChanged[1]);
    // The first write raised this flag. It is cleared so that the check after the time-out proves
    // that the failure raised it again.
    Engine().RequestGetChannel = false;
    Engine().RequestChannel = true;
    Engine().ResultApplyStep = ApplyStepResult::Pending;
    serve(rig, 5, kTimeOut);
    QCOMPARE(Engine().ResultApplyStep, ApplyStepResult::TimedOut);
    QCOMPARE(Records().Comm.StatusIcon, LinkStatus::Error);
    QCOMPARE(lastMsg(rig), Txt(servicetext::SendChannel) + QStringLiteral(" !!!"));
    QVERIFY(Engine().RequestGetChannel);
    // Nothing to send for an unknown output kind: a failure at once.
    Records().Device.OutputKind[0] = QStringLiteral("DVB-X");
    Engine().RequestGetChannel = false;
    Engine().RequestChannel = true;
    Engine().ResultApplyStep = ApplyStepResult::Pending;
    // With no line to send there is no reply for serve() to supply, so the cursor is set by hand
    // to 5, the number that serve() gets for CHANNEL above, and the engine is ticked directly.
    Engine().RequestCursor = 5;
    rig.tick(3);
    QCOMPARE(Engine().ResultApplyStep, ApplyStepResult::Failed);
    // The engine must be back at rest and not wait for an answer to a line that was not sent. The
    // read-back is still requested, as after a time-out.
    QCOMPARE(Records().Comm.CommandState, state::Idle);
    QVERIFY(Engine().RequestGetChannel);
}

QTEST_GUILESS_MAIN(TestTunerCommands)
#include "tst_tunercommands.moc"
