// ResetDeviceState and the tree-node look-ups; the service tree
// model; the kinds and value codes of the records.
#include "../FakeLink.h"

#include "link/commands/IdentityCommands.h"
#include "link/engine/DeviceReset.h"
#include "link/engine/ServiceTree.h"
#include "link/engine/ValueCodes.h"

#include <QSignalSpy>
#include <QTest>

using namespace qvx;
using namespace qvx::test;

// Checks what forgetting a box does to the shared records and the window, and then the helpers
// that the records and trees rely on. The reset tests fill the global state, call ResetDeviceState
// and compare from both sides: values that must go and values that must stay. The tree tests work
// on local ServiceTree objects and need no rig; they cover 1-based positions, look-ups without
// regard to case, removal of whole branches and the signals. The last two tests pin the mapping of
// kind texts and numeric codes.
class TestDeviceReset : public QObject {
    Q_OBJECT
private slots:
    void resetClearsWhatTheBoxReported();
    void resetKeepsTheRest();
    void resetBlanksTheWindow();
    void nextVersionIsNewBox();
    void findNodeByKey_data();
    void findNodeByKey();
    void keyParts_data();
    void keyParts();
    void treeAddRules();
    void treeRemoveAndSelect();
    void treeSignals();
    void treeIndexFollowsChanges();
    void kinds();
    void valueCodes();
};

// Gives each checked member a non-zero value, resets, and expects zero or the start text. A member
// added to the reset should be added to both halves, or its check would pass without proving
// anything.
void TestDeviceReset::resetClearsWhatTheBoxReported() {
    EngineRig rig;
    // Both tuners are filled, so a reset that handled just the first would fail.
    for (InputTuner &in : Records().Device.Inputs) {
        in.Sat.Frequency = 11000;
        in.Sat.SymbolRate = 27500;
        in.Sat.LnbPower = 1;
        // Tone on with port 1: the low hex digit holds the tone, the high one the port, as
        // valueCodes shows.
        in.Sat.ToneDiseqc = 0x11;
        in.Sat.Bitrate = 1;
        in.Sat.Locked = 1;
        in.Sat.Level = 2;
        in.Sat.Quality = 3;
        in.Sat.DownloadProgress = 4;
        in.Dtt.Frequency = 474;
        in.Dtt.Band = 1;
        in.Dtt.Offset = 1.5f;
        in.Dtt.CodeRate = in.Dtt.Constellation = in.Dtt.FftMode = in.Dtt.Guard = 2;
        in.Dtt.CellId = 9;
        in.Dtt.Bitrate = in.Dtt.Level = in.Dtt.Quality = 5;
        in.Dtt.Locked = 1;
        in.Dtt.DownloadProgress = 6;
        in.Asi.Locked = 1;
        in.Asi.DownloadProgress = 7;
    }
    for (OutputChannel &o : Records().Device.Outputs) {
        o.DvbT.Frequency = 474;
        o.DvbT.Fec = o.DvbT.Mapping = o.DvbT.Mode = o.DvbT.Guard = o.DvbT.Band = o.DvbT.InDepth = 1;
        o.DvbT.CellIdEnabled = 1;
        o.DvbT.CellId = 3;
        o.DvbT.Bitrate = o.DvbC.Bitrate = o.DvbS.Bitrate = o.DvbEth.Bitrate = 10;
        o.DvbT.Locked = o.DvbC.Locked = o.DvbS.Locked = o.DvbEth.Locked = 1;
        // One overflow or FIFO member on each of three output types, to show that all three are
        // reached.
        o.DvbEth.FifoMax = o.DvbS.FifoAverage = o.DvbC.Overflow = 3;
        o.DvbC.Frequency = 306;
        o.DvbC.Constellation = o.DvbC.RollOff = 1;
        o.DvbC.SymbolRate = 6900;
    }
    // Uses the second channel, so the reset has to go past index 0.
    Records().Device.Selection[1].RemuxBitrate = 5;
    Records().Device.CamKind = QStringLiteral("CAM");
    Records().Device.HardwareVersion = QStringLiteral("6.0");
    Records().Device.FirmwareVersion = QStringLiteral("7.2");
    Records().Device.DeviceSerial = QStringLiteral("SN");
    Records().Device.DeviceMode = QStringLiteral("REMULTIPLEXER");
    Records().Device.ModeMatrix = Records().Device.ModeModulator = Records().Device.ModeTable =
        Records().Device.ModeParental = 1;
    ResetDeviceState();
    for (const InputTuner &in : Records().Device.Inputs) {
        // The values written above are all positive, so they cannot cancel out: a single one left
        // over makes the sum differ from zero.
        QCOMPARE(in.Sat.Frequency + in.Sat.SymbolRate + in.Sat.LnbPower + in.Sat.ToneDiseqc + in.Sat.Bitrate +
                     in.Sat.Locked + in.Sat.Level + in.Sat.Quality + in.Sat.DownloadProgress,
                 0);
        // The floating-point members are summed apart from the integers; left alone they would
        // give 475.5.
        QCOMPARE(in.Dtt.Frequency + in.Dtt.Offset, 0.0f);
        QCOMPARE(in.Dtt.Band + in.Dtt.CodeRate + in.Dtt.Constellation + in.Dtt.FftMode + in.Dtt.Guard +
                     in.Dtt.CellId + in.Dtt.Bitrate + in.Dtt.Locked + in.Dtt.Level + in.Dtt.Quality +
                     in.Dtt.DownloadProgress,
                 0);
        QCOMPARE(in.Asi.Locked + in.Asi.DownloadProgress, 0);
    }
    for (const OutputChannel &o : Records().Device.Outputs) {
        QCOMPARE(o.DvbT.Frequency, 0.0f);
        QCOMPARE(o.DvbT.Fec + o.DvbT.Mapping + o.DvbT.Mode + o.DvbT.Guard + o.DvbT.Band + o.DvbT.InDepth +
                     o.DvbT.CellIdEnabled + o.DvbT.CellId,
                 0);
        QCOMPARE(o.DvbT.Bitrate + o.DvbC.Bitrate + o.DvbS.Bitrate + o.DvbEth.Bitrate, 0);
        QCOMPARE(o.DvbT.Locked + o.DvbC.Locked + o.DvbS.Locked + o.DvbEth.Locked, 0);
        QCOMPARE(o.DvbEth.FifoMax + o.DvbS.FifoAverage + o.DvbC.Overflow, 0);
        QCOMPARE(o.DvbC.Frequency, 0.0f);
        QCOMPARE(o.DvbC.Constellation + o.DvbC.RollOff + o.DvbC.SymbolRate, 0);
    }
    QCOMPARE(Records().Device.Selection[1].RemuxBitrate, 0);
    QCOMPARE(Records().Device.CamKind, QString());
    // The versions go back to "0.00" and not to an empty text. ParseVersion writes the same text
    // for a version out of range.
    QCOMPARE(Records().Device.HardwareVersion, QStringLiteral("0.00"));
    QCOMPARE(Records().Device.FirmwareVersion, QStringLiteral("0.00"));
    // The empty serial is what makes the next accepted VERSION count as a new box.
    QCOMPARE(Records().Device.DeviceSerial, QString());
    QCOMPARE(Records().Device.DeviceMode, QString());
    QCOMPARE(Records().Device.ModeMatrix + Records().Device.ModeModulator + Records().Device.ModeTable +
                 Records().Device.ModeParental,
             0);
}

// The counterpart of the test before: lists, names, New members, download states and device
// options survive the reset. Several have a close neighbour that is cleared, so the border runs
// through the middle of the structures.
void TestDeviceReset::resetKeepsTheRest() {
    EngineRig rig;
    // A reference into the global record, so the comparisons after the reset read the live members
    // and not a copy taken before it.
    SatInput &s = Records().Device.Inputs[0].Sat;
    s.SatelliteKeys = {"Aster"};
    s.MuxLines = {"a", ""};
    s.SatelliteRow = 4;
    s.SatelliteName = QStringLiteral("Aster");
    s.Oscillator = 1;
    // NewFrequency stays although Frequency is cleared, and the same holds for the LNB power pair.
    s.NewFrequency = 11;
    s.NewLnbPower = 1;
    // DownloadState stays, while DownloadProgress goes back to zero.
    s.DownloadState = 2;
    DttInput &d = Records().Device.Inputs[1].Dtt;
    d.ChannelName = QStringLiteral("C21");
    d.NewFrequency = 474;
    d.NewBand = 2;
    d.DownloadState = 1;
    AsiInput &a = Records().Device.Inputs[0].Asi;
    // The ASI bit rate is kept, unlike the satellite and terrestrial ones.
    a.Bitrate = 9;
    a.PacketSize = 188;
    a.DownloadState = 1;
    DvbSOutput &os = Records().Device.Outputs[0].DvbS;
    os.ChannelName = QStringLiteral("x");
    // For DVB-S output, the frequency, FEC, roll-off and symbol rate stay. For DVB-T and DVB-C the
    // matching members are cleared.
    os.Frequency = 10;
    os.Fec = os.RollOff = 1;
    os.SymbolRate = 27500;
    DvbEthOutput &e = Records().Device.Outputs[1].DvbEth;
    e.SourcePort = 5;
    e.OutputRate = 6;
    e.OutputMode = 1;
    Records().Device.Outputs[0].DvbT.ChannelName = QStringLiteral("C22");
    Records().Device.Outputs[0].DvbT.RegionRow = 3;
    // The overflow count stays, although RemuxBitrate in the same structure is cleared.
    Records().Device.Selection[0].OverflowCount = 12;
    Records().Device.Selection[0].InputNode.Key = QStringLiteral("S0123");
    Records().Device.InputKind = {QStringLiteral("DTT"), QStringLiteral("NONE")};
    Records().Device.OutputKind = {QStringLiteral("DVB-C"), QStringLiteral("DVB-C")};
    Records().Device.TwinInput = true;
    Records().Device.HotelMode = Records().Device.HasPassword = Records().Device.ParentalControl = true;
    // A kept device code still counts later: a four-field VERSION reply brings none of its own and
    // is judged by this one.
    Records().Device.DeviceCode = -1;
    Records().Device.FreeChannels = {3, 4};
    Records().Device.Cams[0].ModuleName = QStringLiteral("cam");
    Records().Device.Nit[1].NetworkId = 7;
    Records().Device.Access.SeedCode = QStringLiteral("seed");
    Records().Device.HotelLcnTable[0][5].Lcn = 9;
    // A setting of the link, not of the box.
    Records().Comm.ComPort = 3;
    ResetDeviceState();
    QCOMPARE(s.SatelliteKeys, QStringList{"Aster"});
    QCOMPARE(int(s.SatelliteRow), 4);
    QCOMPARE(s.SatelliteName, QStringLiteral("Aster"));
    QCOMPARE(int(s.Oscillator), 1);
    QCOMPARE(s.NewFrequency, 11);
    QCOMPARE(int(s.NewLnbPower), 1);
    QCOMPARE(int(s.DownloadState), 2);
    QCOMPARE(d.ChannelName, QStringLiteral("C21"));
    QCOMPARE(d.NewFrequency, 474.0f);
    QCOMPARE(int(d.NewBand), 2);
    QCOMPARE(int(d.DownloadState), 1);
    QCOMPARE(a.Bitrate, 9);
    QCOMPARE(int(a.PacketSize), 188);
    QCOMPARE(int(a.DownloadState), 1);
    QCOMPARE(os.ChannelName, QStringLiteral("x"));
    QCOMPARE(os.Frequency, 10.0f);
    QCOMPARE(int(os.SymbolRate), 27500);
    // 5 + 6 + 1 gives 12 when all three members are untouched.
    QCOMPARE(e.SourcePort + e.OutputRate + e.OutputMode, 12);
    QCOMPARE(Records().Device.Outputs[0].DvbT.ChannelName, QStringLiteral("C22"));
    QCOMPARE(int(Records().Device.Outputs[0].DvbT.RegionRow), 3);
    QCOMPARE(Records().Device.Selection[0].OverflowCount, 12);
    QCOMPARE(Records().Device.Selection[0].InputNode.Key, QStringLiteral("S0123"));
    QCOMPARE(Records().Device.InputKind[0], QStringLiteral("DTT"));
    QCOMPARE(Records().Device.OutputKind[1], QStringLiteral("DVB-C"));
    QVERIFY(Records().Device.TwinInput && Records().Device.HotelMode && Records().Device.HasPassword &&
            Records().Device.ParentalControl);
    QCOMPARE(int(Records().Device.DeviceCode), -1);
    QCOMPARE(int(Records().Device.FreeChannels[1]), 4);
    QCOMPARE(Records().Device.Cams[0].ModuleName, QStringLiteral("cam"));
    QCOMPARE(Records().Device.Nit[1].NetworkId, 7);
    QCOMPARE(Records().Device.Access.SeedCode, QStringLiteral("seed"));
    QCOMPARE(int(Records().Device.HotelLcnTable[0][5].Lcn), 9);
    QCOMPARE(int(Records().Comm.ComPort), 3);
}

// The window side of the reset: captions, progress, CAM monitors, trees and menus. It also shows
// that running requests and the engine state are left to the caller.
void TestDeviceReset::resetBlanksTheWindow() {
    EngineRig rig;
    LinkHost &h = rig.host;
    // Pins the number of value labels, so a label added or dropped in the list is noticed here.
    QCOMPARE(LinkHost::ValueLabelNames().size(), 46);
    for (const QString &n : LinkHost::ValueLabelNames())
        QCOMPARE(h.Label(n).Caption(), QStringLiteral("-"));
    // The progress and the two menus get values opposite to the expected ones, so the checks below
    // cannot pass by default.
    h.ledDownload[1].SetValue(50);
    h.menuLcnTable.SetEnabled(true);
    h.menuFreeChannel.SetEnabled(true);
    for (int i = 0; i < 2; ++i) {
        // Clearing an empty tree sends no signal, so each tree needs a node for its reset to show
        // up in the order list.
        h.TreeViewInput[i].Add(QString(), 0, QStringLiteral("Root"), QStringLiteral("r"),
                               NodeKind::SatelliteRoot);
        h.TreeViewOutput[i].Add(QString(), 0, QStringLiteral("Root"), QStringLiteral("r"),
                                NodeKind::OutputRoot);
    }
    // Collects the reset signals as they arrive. Sender and receiver live in the same thread, so
    // the slots run inside ResetDeviceState itself.
    QStringList order;
    for (int i = 0; i < 2; ++i) {
        connect(&h.TreeViewInput[i], &ServiceTree::nodesReset, this,
                [&order, i] { order << QStringLiteral("in%1").arg(i); });
        connect(&h.TreeViewOutput[i], &ServiceTree::nodesReset, this,
                [&order, i] { order << QStringLiteral("out%1").arg(i); });
    }
    // Both values must come through the reset unchanged.
    Engine().RequestVersion = true;
    Records().Comm.CommandState = state::GetTuner;
    ResetDeviceState();
    for (const QString &n : LinkHost::ValueLabelNames())
        QCOMPARE(h.Label(n).Caption(), QString());
    QCOMPARE(h.ledDownload[1].Value(), 0);
    for (int i = 0; i < 2; ++i) {
        QVERIFY(!h.ledCamMonitor[i].Visible());
        QVERIFY(!h.lblCamMonitor[i].Visible());
        QCOMPARE(h.TreeViewInput[i].Count(), 0);
        QCOMPARE(h.TreeViewOutput[i].Count(), 0);
    }
    // The trees are cleared channel by channel, with input before output.
    QCOMPARE(order, QStringList({"in0", "out0", "in1", "out1"}));
    QVERIFY(!h.menuLcnTable.Enabled());
    QVERIFY(!h.menuFreeChannel.Enabled());
    // Neither flags nor the engine state.
    QVERIFY(Engine().RequestVersion);
    QCOMPARE(Records().Comm.CommandState, state::GetTuner);
}

// Without the reset, the second identical reply would return 0 for a known serial. The reset
// empties the stored serial, so the same box is new again and gets read in full.
void TestDeviceReset::nextVersionIsNewBox() {
    EngineRig rig;
    QString r = QStringLiteral("OK HALVORN, 6.0, 7.0, SN1\r\n");
    QCOMPARE(int(ParseVersion(r)), 3);
    ResetDeviceState();
    r = QStringLiteral("OK HALVORN, 6.0, 7.0, SN1\r\n");
    QCOMPARE(int(ParseVersion(r)), 3);
}

// The expected numbers are 1-based positions in the tree built by the test; 0 means not found. The
// two columns separate the search for a whole key from the search for part of one.
void TestDeviceReset::findNodeByKey_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("exact");
    QTest::addColumn<int>("part");
    QTest::newRow("root in lower case") << "root" << 1 << 1;
    // The stored key is S0123P4, so the service alone is no exact match but is found as a part.
    QTest::newRow("service") << "S0123" << 0 << 2;
    QTest::newRow("service with position") << "s0123p4" << 2 << 2;
    // The part search does not stop at the end of a service number: S012 finds S0123P4. Compare
    // IndexOfServicePart, which wants the whole service part.
    QTest::newRow("part S012") << "S012" << 0 << 2;
    QTest::newRow("second service") << "S1777" << 3 << 3;
    // Mixed case still finds the key, in both kinds of search.
    QTest::newRow("placeholder") << "nosERVICE" << 4 << 4;
    QTest::newRow("missing") << "S9" << 0 << 0;
}

void TestDeviceReset::findNodeByKey() {
    QFETCH(QString, key);
    QFETCH(int, exact);
    QFETCH(int, part);
    ServiceTree t;
    // An empty tree answers 0 for every key instead of throwing.
    QCOMPARE(int(FindNodeByKey(t, key)), 0); // empty tree
    t.Add(QString(), 0, QStringLiteral("Root"), QStringLiteral("DVB-T"), NodeKind::TerrestrialRoot);
    t.Add(QStringLiteral("Root"), ServiceTree::Child, QStringLiteral("S0123P4"), QStringLiteral("[123] A"),
          NodeKind::Video);
    // The parent key is written in another case on purpose: finding the parent ignores case as
    // well.
    t.Add(QStringLiteral("ROOT"), ServiceTree::Child, QStringLiteral("S1777"), QStringLiteral("[777] B"),
          NodeKind::Radio);
    t.Add(QStringLiteral("Root"), ServiceTree::Child, QStringLiteral("NOSERVICE"), QStringLiteral("none"),
          NodeKind::Placeholder);
    QCOMPARE(int(FindNodeByKey(t, key)), exact);
    QCOMPARE(int(FindNodeByKeyPart(t, key)), part);
}

// A hotel key joins a service part starting with S and a position part starting with P. The rows
// show what is returned when one of them, or both, are missing.
void TestDeviceReset::keyParts_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("position");
    // clang-format off
    QTest::newRow("hotel key") << "S0123P4" << "S0123" << "P4";
    // With no P in the key, the service part runs to the end and the position part is empty.
    QTest::newRow("normal key") << "S0123" << "S0123" << "";
    QTest::newRow("Root") << "Root" << "" << "";
    // Splitting is case-sensitive, although the tree look-ups are not. A key has to be passed in
    // its stored spelling.
    QTest::newRow("lower-case letters do not count") << "s0123p4" << "" << "";
    // The position part runs from the P to the end of the key, whatever follows. The service part
    // starts at the S, even when that comes later.
    QTest::newRow("P before S") << "P4S0123" << "S0123" << "P4S0123";
    QTest::newRow("empty") << "" << "" << "";
    // clang-format on
}

void TestDeviceReset::keyParts() {
    QFETCH(QString, key);
    QFETCH(QString, service);
    QFETCH(QString, position);
    QCOMPARE(GetServiceKeyPart(key), service);
    QCOMPARE(GetPositionKeyPart(key), position);
}

// Add returns the 1-based position of the new node and throws TreeError for a duplicate key or an
// unknown parent.
void TestDeviceReset::treeAddRules() {
    ServiceTree t;
    QCOMPARE(t.Add(QString(), 0, QStringLiteral("Root"), QStringLiteral("r"), NodeKind::SatelliteRoot), 1);
    // ROOT clashes with Root, because keys are unique without regard to case.
    QVERIFY_THROWS_EXCEPTION(
        TreeError, t.Add(QString(), 0, QStringLiteral("ROOT"), QStringLiteral("r"), NodeKind::SatelliteRoot));
    QVERIFY_THROWS_EXCEPTION(TreeError, t.Add(QStringLiteral("Nope"), ServiceTree::Child,
                                              QStringLiteral("S1"), QStringLiteral("x"), NodeKind::Video));
    // Position 2 also proves that the two refused calls left no node behind.
    QCOMPARE(t.Add(QStringLiteral("Root"), ServiceTree::Child, QStringLiteral("S01"), QStringLiteral("x"),
                   NodeKind::Video),
             2);
    // The child remembers the key of its parent.
    QCOMPARE(t.Item(2).ParentKey, QStringLiteral("Root"));
    QCOMPARE(t.Item(QStringLiteral("s01")).Text, QStringLiteral("x"));
    QVERIFY_THROWS_EXCEPTION(TreeError, t.Item(3));
    // Positions start at 1, so 0 is refused just like one past the end.
    QVERIFY_THROWS_EXCEPTION(TreeError, t.Item(0));
    QCOMPARE(t.Count(), 2);
}

// Four nodes: a root with two children and a second root. The test needs the second root to show
// where a branch removal stops.
void TestDeviceReset::treeRemoveAndSelect() {
    ServiceTree t;
    t.Add(QString(), 0, QStringLiteral("Root"), QStringLiteral("r"), NodeKind::SatelliteRoot);
    t.Add(QStringLiteral("Root"), ServiceTree::Child, QStringLiteral("S01"), QStringLiteral("a"),
          NodeKind::Video);
    t.Add(QStringLiteral("Root"), ServiceTree::Child, QStringLiteral("S02"), QStringLiteral("b"),
          NodeKind::Radio);
    t.Add(QString(), 0, QStringLiteral("Other"), QStringLiteral("o"), NodeKind::SatelliteRoot);
    t.SetSelected(2);
    // Selecting a node takes the selection away from the one before, so at most one of the two is
    // selected.
    t.SetSelected(3);
    QVERIFY(!t.Item(2).Selected);
    QVERIFY(t.Item(3).Selected);
    t.SetText(3, QStringLiteral("bb"));
    t.SetImage(3, NodeKind::RoutedService);
    t.SetBackColor(3, 0x00FF00);
    t.SetForeColor(3, 0xFFFFFF);
    QCOMPARE(t.Item(3).Text, QStringLiteral("bb"));
    QCOMPARE(t.Item(3).Image, NodeKind::RoutedService);
    // The stored colour is a 64-bit value, and QCOMPARE wants the same type on both sides.
    QCOMPARE(t.Item(3).BackColor, qint64(0x00FF00));
    // Later nodes move up by one, so a position held across a removal points at another node; S02
    // goes from 3 to 2.
    t.Remove(2);
    QCOMPARE(t.Count(), 3);
    QCOMPARE(t.Item(2).Key, QStringLiteral("S02"));
    // Of Root, S02 and Other, the first two go and Other moves to position 1.
    t.Remove(1); // the root takes its children along
    QCOMPARE(t.Count(), 1);
    QCOMPARE(t.Item(1).Key, QStringLiteral("Other"));
    // One node is left, so 5 is out of range and throws.
    QVERIFY_THROWS_EXCEPTION(TreeError, t.Remove(5));
    t.Clear();
    QCOMPARE(t.Count(), 0);
}

// The model reports real changes. Setting a text that is already there, or clearing an empty tree,
// sends nothing.
void TestDeviceReset::treeSignals() {
    ServiceTree t;
    QSignalSpy added(&t, &ServiceTree::nodeAdded), changed(&t, &ServiceTree::nodeChanged),
        reset(&t, &ServiceTree::nodesReset), visible(&t, &ServiceTree::ensureVisibleRequested);
    t.Clear(); // empty: nothing to tell
    QCOMPARE(reset.count(), 0);
    t.Add(QString(), 0, QStringLiteral("Root"), QStringLiteral("r"), NodeKind::SatelliteRoot);
    t.SetText(1, QStringLiteral("r")); // unchanged
    t.SetText(1, QStringLiteral("R"));
    t.EnsureVisible(1);
    t.Clear();
    // One Add, one of two SetText calls, one EnsureVisible and the Clear of a filled tree: each
    // signal is counted once.
    QCOMPARE(added.count(), 1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(visible.count(), 1);
    QCOMPARE(reset.count(), 1);
}

// Look-ups by key and by a hotel key's service part find every node where it
// stands after removals, a subtree removal, a re-add and a clear.
void TestDeviceReset::treeIndexFollowsChanges() {
    ServiceTree t;
    t.Add(QString(), 0, QStringLiteral("Root"), QStringLiteral("r"), NodeKind::TerrestrialRoot);
    // Forty nodes at positions 2 to 41 share twenty services. For k = 5 the key is S0105P5 at
    // position 7, and for k = 25 it is S0105P25 at position 27.
    for (int k = 0; k < 40; ++k)
        t.Add(QStringLiteral("Root"), ServiceTree::Child, QStringLiteral("S0%1P%2").arg(100 + k % 20).arg(k),
              QStringLiteral("n"), NodeKind::Video);
    // Group stands at 42, its child S1500 at 43 and the grandchild S1501 at 44. S1600 belongs to
    // Root but is added last, at 45.
    t.Add(QString(), 0, QStringLiteral("Group"), QStringLiteral("g"), NodeKind::SatelliteRoot);
    t.Add(QStringLiteral("Group"), ServiceTree::Child, QStringLiteral("S1500"), QStringLiteral("a"),
          NodeKind::Video);
    t.Add(QStringLiteral("S1500"), ServiceTree::Child, QStringLiteral("S1501"), QStringLiteral("b"),
          NodeKind::Video);
    t.Add(QStringLiteral("Root"), ServiceTree::Child, QStringLiteral("S1600"), QStringLiteral("c"),
          NodeKind::Video);
    // Positions 0..19 and 20..39 hold the same services: the first counts.
    QCOMPARE(t.IndexOfServicePart(QStringLiteral("s0105")), 7);
    // Takes out the first node of the service, so the look-up must move on to the second one.
    t.Remove(7);                                                 // S0105P5
    QCOMPARE(t.IndexOfServicePart(QStringLiteral("S0105")), 26); // S0105P25, moved up by one
    t.Remove(t.IndexOfKey(QStringLiteral("group")));             // takes S1500 and S1501 along
    t.Remove(2);                                                 // S0100P0
    // A key that was removed can be used again. The node goes to the end, not back to its old
    // place.
    t.Add(QStringLiteral("Root"), ServiceTree::Child, QStringLiteral("S0100P0"), QStringLiteral("again"),
          NodeKind::Radio);
    // Walks the whole tree, because a stale position in the index could sit at any node behind a
    // removal.
    for (int i = 1; i <= t.Count(); ++i) {
        const QString key = t.Item(i).Key;
        QCOMPARE(t.IndexOfKey(key.toLower()), i);
        QCOMPARE(int(FindNodeByKey(t, key)), i);
    }
    // 45 nodes, less one, less the three of the group, less one, plus the one added again.
    QCOMPARE(t.Count(), 41);
    QCOMPARE(t.Item(t.Count()).Text, QStringLiteral("again"));
    // Nodes removed as part of a branch must vanish from the key look-up as well, not just the
    // node named in the call.
    for (const char *gone : {"S0105P5", "Group", "S1500", "S1501"})
        QCOMPARE(t.IndexOfKey(QString::fromLatin1(gone)), 0);
    // S0100P0 now stands last, so the first node of that service is S0100P20. The look-up goes by
    // position in the tree, not by the number in the key.
    QCOMPARE(t.IndexOfServicePart(QStringLiteral("S0100")), t.IndexOfKey(QStringLiteral("S0100P20")));
    QCOMPARE(t.IndexOfServicePart(QStringLiteral("S010")), 0); // a whole service part, not a prefix
    // The node added again is last, so S1600 is the one before it.
    QCOMPARE(t.IndexOfServicePart(QStringLiteral("S1600")), t.Count() - 1);
    t.Clear();
    // Clear has to empty the look-ups too. A left-over Root entry would also make the Add at the
    // end fail as a duplicate.
    QCOMPARE(t.IndexOfKey(QStringLiteral("Root")), 0);
    QCOMPARE(t.IndexOfServicePart(QStringLiteral("S0101")), 0);
    QCOMPARE(t.Add(QString(), 0, QStringLiteral("Root"), QStringLiteral("r"), NodeKind::TerrestrialRoot), 1);
}

// An empty kind falls back to satellite input and DVB-T output, while an unknown text gives Other.
// The DVB- prefix on an input kind makes no difference, but letter case does.
void TestDeviceReset::kinds() {
    QCOMPARE(inputClassOf(QString()), InputClass::Satellite);
    QCOMPARE(inputClassOf(QStringLiteral("DVB-SAT")), InputClass::Satellite);
    QCOMPARE(inputClassOf(QStringLiteral("DVB-DTT")), InputClass::Terrestrial);
    QCOMPARE(inputClassOf(QStringLiteral("ASI")), InputClass::Asi);
    QCOMPARE(inputClassOf(QStringLiteral("sat")), InputClass::Other);
    // NONE is a named absence and gives Other, unlike the empty text.
    QCOMPARE(inputClassOf(QStringLiteral("NONE")), InputClass::Other);
    QCOMPARE(outputClassOf(QString()), OutputClass::DvbT);
    QCOMPARE(outputClassOf(QStringLiteral("DVB-ETH")), OutputClass::DvbEth);
    QCOMPARE(outputClassOf(QStringLiteral("DVB-X")), OutputClass::Other);
}

// Takes single codes from the tables, mostly at their ends, where a missing or shifted entry would
// show.
void TestDeviceReset::valueCodes() {
    using namespace codes;
    QCOMPARE(CodeText(Table::CodeRate, 8), QStringLiteral("2/5"));
    // One past the last code rate: an unknown code gives an empty text and no error.
    QCOMPARE(CodeText(Table::CodeRate, 9), QString());
    // The same text has code 4 for DVB-C and code 3 for terrestrial input, so a code means nothing
    // without its table.
    QCOMPARE(CodeText(Table::ConstellationDvbC, 4), QStringLiteral("256QAM"));
    QCOMPARE(CodeText(Table::ConstellationDtt, 3), QStringLiteral("256QAM"));
    QCOMPARE(CodeText(Table::FftMode, 5), QStringLiteral("32K"));
    QCOMPARE(CodeText(Table::Guard, 6), QStringLiteral("19/256"));
    QCOMPARE(CodeText(Table::RollOffDvbS, 0), QStringLiteral("0.20"));
    QCOMPARE(CodeText(Table::RollOffDvbC, 2), QStringLiteral("0.18"));
    QCOMPARE(CodeText(Table::LnbPower, 7), QStringLiteral("OFF"));
    QCOMPARE(CodeText(Table::OutputMode, 0), QStringLiteral("RTP"));
    // The codes have meaning of their own and are not in order of use: UDP is 3 while RTP is 0.
    QCOMPARE(CodeText(Table::OutputMode, 3), QStringLiteral("UDP"));
    // A negative code is handled like one that is too large.
    QCOMPARE(CodeText(Table::Band, -1), QString());
    QCOMPARE(oscillatorMHz(Oscillator10600), 10600);
    // An unknown oscillator code gives 0 MHz, which callers have to tell apart from a real
    // frequency.
    QCOMPARE(oscillatorMHz(5), 0);
    QCOMPARE(bandMHz(3), 5);
    // Tone and DiSEqC port share one byte: 0x31 is port 3 with the tone on, and building port 4
    // with the tone on gives 0x41.
    QVERIFY(toneOn(0x31));
    QCOMPARE(diseqcPort(0x31), 3);
    QCOMPARE(int(makeToneDiseqc(true, 4)), 0x41);
}

// No window system is needed, since the host's labels, menus and trees are plain objects here. The
// moc output is included because the test class is defined in this source file.
QTEST_GUILESS_MAIN(TestDeviceReset)
#include "tst_devicereset.moc"
