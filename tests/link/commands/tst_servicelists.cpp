// GETLISTTUNER and GETLISTCHANNEL: the lines by box, the input tree built in
// place (root texts, node kinds, routed marks, filters, placeholders, error
// codes) and the output tree rebuilt with its exact keys and texts in every
// mode, with the hotel LCN table rows and the follow-ups.
#include "../CommandRun.h"

#include "app/TextTable.h"
#include "link/commands/ServiceLists.h"
#include "link/commands/ServiceTexts.h"

#include <QSignalSpy>
#include <QTest>

using namespace qvx;
using namespace qvx::test;

// Checks how the list replies become trees, from the line that is sent to the nodes that are
// shown. Tests that go through serve() also see the icon, the message and the follow-up flags;
// others call the two parsers directly and look at their return value. An input list is merged
// into the tree that stands, while an output list is built anew, together with service records and
// LCN table rows. The two meet in the routed mark: an input node changes its kind when its service
// is found in the output list.
class TestServiceLists : public QObject {
    Q_OBJECT
private slots:
    void listLines_data();
    void listLines();
    void inputRootTexts_data();
    void inputRootTexts();
    void inputListInPlace();
    void routedMarks();
    void filters_data();
    void filters();
    void inputErrors_data();
    void inputErrors();
    void inputMalformed();
    void outputLines_data();
    void outputLines();
    void outputHotelTable();
    void outputErrors_data();
    void outputErrors();
    void outputRecords_data();
    void outputRecords();
    void outputMalformed();
    void outputFollowUps();
};

namespace {

// A value no reply sets: a reply that must not touch ResultServiceList leaves it.
constexpr ServiceListResult kUntouchedList = ServiceListResult(9);

// Keeps the order of the nodes, so comparing with a list checks the order as well as the keys.
QStringList keysOf(const ServiceTree &tree) {
    QStringList k;
    for (const TreeNode &n : tree.Nodes())
        k << n.Key;
    return k;
}

QStringList textsOf(const ServiceTree &tree) {
    QStringList t;
    for (const TreeNode &n : tree.Nodes())
        t << n.Text;
    return t;
}

// Image holds the kind of a node. The order is that of keysOf(), so the second kind belongs to the
// second key.
QList<NodeKind> kindsOf(const ServiceTree &tree) {
    QList<NodeKind> p;
    for (const TreeNode &n : tree.Nodes())
        p << n.Image;
    return p;
}

// One service for each type letter: T and R are video and radio, the small letters are their
// scrambled forms, and x is data. The tests that use the list expect the node kinds in this order
// behind the root.
const QByteArray kSatList =
    "OK 5\r\n1201, T, Alpha One\r\n1202, R, Radio\r\n1203, t, Pay\r\n1204, r, Pay Radio\r\n"
    "1205, x, Guide\r\n";

} // namespace

// Slot 7 is the tuner list and slot 6 the channel list. The mode matters for the channel list:
// outside the remultiplexer both channels share list 0, so a request for channel B asks for 0.
void TestServiceLists::listLines_data() {
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("inputB");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("line");
    QTest::newRow("tuner, one input") << 7 << "NONE"
                                      << "REMULTIPLEXER" << 0 << "GETLISTTUNER";
    QTest::newRow("tuner, two inputs") << 7 << "SAT"
                                       << "REMULTIPLEXER" << 1 << "GETLISTTUNER 1";
    QTest::newRow("channel, one input") << 6 << "NONE"
                                        << "REMULTIPLEXER" << 0 << "GETLISTCHANNEL";
    QTest::newRow("channel B, remultiplexer") << 6 << "SAT"
                                              << "REMULTIPLEXER" << 1 << "GETLISTCHANNEL 1";
    QTest::newRow("channel B, other mode") << 6 << "SAT"
                                           << "MULTIPLEXER" << 1 << "GETLISTCHANNEL 0";
}

void TestServiceLists::listLines() {
    QFETCH(int, slot);
    QFETCH(QString, inputB);
    QFETCH(QString, mode);
    QFETCH(int, channel);
    QFETCH(QString, line);
    EngineRig rig;
    rig.box(inputB);
    Records().Device.DeviceMode = mode;
    *SlotFlag(slot, channel) = true;
    // OK 0 is a complete answer with no service lines, which is enough where only the line sent is
    // of interest.
    QCOMPARE(serve(rig, slot, "OK 0\r\n"), line);
    // The engine's channel follows the list that was read. In the MULTIPLEXER row it is 0 although
    // channel B asked; in the other rows it is the channel that asked.
    QCOMPARE(int(Engine().ChannelIndex), mode == QLatin1String("REMULTIPLEXER") || slot == 7 ? channel : 0);
}

// Satellite roots show the name in the brackets, terrestrial ones the name and the frequency.
// Without a name the terrestrial text drops the hyphen too, while the satellite text keeps empty
// brackets.
void TestServiceLists::inputRootTexts_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("root");
    QTest::addColumn<NodeKind>("node");
    QTest::newRow("satellite") << "SAT"
                               << "7.0"
                               << "Aster"
                               << "DVB-S/S2 - [Aster]" << NodeKind::SatelliteRoot;
    QTest::newRow("satellite without name") << ""
                                            << "7.0"
                                            << ""
                                            << "DVB-S/S2 - []" << NodeKind::SatelliteRoot;
    // The firmware decides the text here: 6.00 gives DVB-T/T2 and 5.99 in the next row only DVB-T.
    // The frequency 474.1667 is rounded to three places, 474,167.
    QTest::newRow("terrestrial firmware 6") << "DTT"
                                            << "6.00"
                                            << "E21"
                                            << "DVB-T/T2 - [E21 - 474,167 MHz]" << NodeKind::TerrestrialRoot;
    QTest::newRow("terrestrial firmware 5.99") << "DVB-DTT"
                                               << "5.99"
                                               << ""
                                               << "DVB-T - [474,167 MHz]" << NodeKind::TerrestrialRoot;
    // ASI shows neither a name nor a frequency, and its root shares the kind of a satellite root.
    QTest::newRow("asi") << "ASI"
                         << "7.0"
                         << ""
                         << "DVB-ASI" << NodeKind::SatelliteRoot;
}

void TestServiceLists::inputRootTexts() {
    QFETCH(QString, kind);
    QFETCH(QString, firmware);
    QFETCH(QString, name);
    QFETCH(QString, root);
    QFETCH(NodeKind, node);
    EngineRig rig;
    // With a comma set here, a frequency text that used a fixed point would fail.
    App().DecimalSeparator = QStringLiteral(",");
    Records().Device.InputKind[0] = kind;
    Records().Device.FirmwareVersion = firmware;
    // The same name goes into the satellite and the terrestrial record, so the input kind alone
    // decides which of them is used.
    Records().Device.Inputs[0].Sat.SatelliteName = name;
    Records().Device.Inputs[0].Dtt.ChannelName = name;
    Records().Device.Inputs[0].Dtt.Frequency = 474.1667f;
    QString reply = QStringLiteral("OK 0\r\n");
    // A list without services still has to build the root. Item() counts from 1, so Item(1) is the
    // root.
    QCOMPARE(ParseTunerServiceList(reply, 0), qint16(0));
    const ServiceTree &tree = rig.host.TreeViewInput[0];
    QCOMPARE(tree.Count(), 1);
    QCOMPARE(tree.Item(1).Key, QStringLiteral("Root"));
    QCOMPARE(tree.Item(1).Text, root);
    QCOMPARE(tree.Item(1).Image, node);
}

// Reads four lists into one tree, and the keys expected after a list rest on those before it. The
// parts cannot be reordered or dropped singly: S11300 comes with the second list and is still
// expected after the fourth.
void TestServiceLists::inputListInPlace() {
    EngineRig rig;
    rig.box(QStringLiteral("SAT"));
    Records().Device.Inputs[1].Sat.SatelliteName = QStringLiteral("Heron");
    ServiceTree &tree = rig.host.TreeViewInput[1];
    // The add button and the selection are set as if a service had been picked. Reading the list
    // has to take both back, because afterwards the root is the selected node.
    rig.host.cmdAddService[1].SetEnabled(true);
    Records().Device.Selection[1].InputNode.Key = QStringLiteral("S11201");
    Engine().RequestGetListTuner[1] = true;
    QCOMPARE(serve(rig, 7, kSatList), QStringLiteral("GETLISTTUNER 1"));
    // The digit behind the S is the input: service 1201 of input 1 has the key S11201, while on
    // input 0 it would be S01201.
    QCOMPARE(keysOf(tree), QStringList({"Root", "S11201", "S11202", "S11203", "S11204", "S11205"}));
    // The string list counts from 0 and Item() from 1, so index 1 here is the same node as
    // Item(2).
    QCOMPARE(textsOf(tree)[1], QStringLiteral("[1201] Alpha One"));
    QCOMPARE(tree.Item(1).Text, QStringLiteral("DVB-S/S2 - [Heron]"));
    QCOMPARE(kindsOf(tree),
             QList<NodeKind>({NodeKind::SatelliteRoot, NodeKind::Video, NodeKind::Radio,
                              NodeKind::VideoScrambled, NodeKind::RadioScrambled, NodeKind::Data}));
    QCOMPARE(Engine().ResultServiceList, ServiceListResult::Read);
    QCOMPARE(lastMsg(rig), Txt(servicetext::TunerServiceOk) + QLatin1Char('.'));
    QVERIFY(tree.Item(1).Selected);
    QCOMPARE(tree.Item(3).BackColor, qint64(0xFFFFFF));
    QCOMPARE(tree.Item(3).ForeColor, qint64(0));
    QVERIFY(!rig.host.cmdAddService[1].Enabled());
    QCOMPARE(Records().Device.Selection[1].InputNode.Key, QString());
    QCOMPARE(Records().Device.Selection[1].InputNode.Image, NodeKind::None);
    // The same list again adds nothing; a renamed service keeps its text, a
    // new one is added behind the others.
    Engine().RequestGetListTuner[1] = true;
    serve(rig, 7, "OK 2\r\n1201, t, Renamed\r\n1300, T, Late\r\n");
    // Services 1202 to 1205 are not in this second list and stay all the same; a merged list adds
    // nodes but does not take away those it leaves out.
    QCOMPARE(keysOf(tree), QStringList({"Root", "S11201", "S11202", "S11203", "S11204", "S11205", "S11300"}));
    // For a node that is already there the text and the kind are treated differently: the name
    // Alpha One stays, while the letter t turns Video into VideoScrambled.
    QCOMPARE(tree.Item(2).Text, QStringLiteral("[1201] Alpha One"));
    QCOMPARE(tree.Item(2).Image, NodeKind::VideoScrambled);
    // A stale tree starts again from the root.
    Engine().InputTreeStale[1] = true;
    Engine().RequestGetListTuner[1] = true;
    serve(rig, 7, "OK 1\r\n1300, T, Late\r\n");
    QCOMPARE(keysOf(tree), QStringList({"Root", "S11300"}));
    // The read clears the mark. If it stayed, the next list would start from the root as well, and
    // S11300 would be missing from the keys expected below.
    QVERIFY(!Engine().InputTreeStale[1]);
    // Only the first line says whether the list failed: names are data.
    Engine().RequestGetListTuner[1] = true;
    serve(rig, 7, "OK 2\r\n1400, T, ERROR TV\r\n1401, R, TIMEOUT FM\r\n");
    QCOMPARE(Engine().ResultServiceList, ServiceListResult::Read);
    QCOMPARE(keysOf(tree), QStringList({"Root", "S11300", "S11400", "S11401"}));
    QCOMPARE(tree.Item(3).Text, QStringLiteral("[1400] ERROR TV"));
}

// The mark is taken from the output tree that stands when an input list is read, so the output
// nodes have to be made first.
void TestServiceLists::routedMarks() {
    EngineRig rig;
    rig.box(QStringLiteral("NONE"));
    Records().Device.DeviceMode = QStringLiteral("REMULTIPLEXER");
    ServiceTree &out = rig.host.TreeViewOutput[0];
    out.Add(QString(), 0, QStringLiteral("Root"), QStringLiteral("DVB-T"), NodeKind::OutputRoot);
    // The small s meets the parser's key S01202, so the comparison must not depend on case.
    out.Add(QStringLiteral("Root"), ServiceTree::Child, QStringLiteral("s01202"), QStringLiteral("x"),
            NodeKind::Radio);
    QString reply = QString::fromLatin1(kSatList);
    QCOMPARE(ParseTunerServiceList(reply, 0), qint16(0));
    const ServiceTree &in = rig.host.TreeViewInput[0];
    // Service 1202 alone has changed: RoutedService takes the place of the kind Radio that its
    // letter R would give.
    QCOMPARE(kindsOf(in),
             QList<NodeKind>({NodeKind::SatelliteRoot, NodeKind::Video, NodeKind::RoutedService,
                              NodeKind::VideoScrambled, NodeKind::RadioScrambled, NodeKind::Data}));
    // Hotel mode: an output node's service part must equal the key whole, so
    // the service 12 is not taken for the routed service 123.
    rig.host.TreeViewInput[0].Clear();
    // Both trees are emptied because an input list is merged: the five services of the first list
    // would otherwise stay and show up among the kinds compared below.
    out.Clear();
    Records().Device.HotelMode = true;
    // In hotel mode an output key carries the position behind a P, so S0123P4 is service 123 of
    // input 0 at position 4. The part before the P is what an input key is compared with.
    out.Add(QString(), 0, QStringLiteral("Root"), QStringLiteral("DVB-T"), NodeKind::OutputRoot);
    out.Add(QStringLiteral("Root"), ServiceTree::Child, QStringLiteral("S0123P4"), QStringLiteral("x"),
            NodeKind::Video);
    reply = QStringLiteral("OK 2\r\n12, T, Twelve\r\n123, T, One Two Three\r\n");
    QCOMPARE(ParseTunerServiceList(reply, 0), qint16(0));
    QCOMPARE(kindsOf(in),
             QList<NodeKind>({NodeKind::SatelliteRoot, NodeKind::Video, NodeKind::RoutedService}));
    // The same question put directly, again with a small s. S012 is the beginning of S0123 and
    // still must not count as found.
    QVERIFY(IsServiceRouted(out, QStringLiteral("s0123")));
    QVERIFY(!IsServiceRouted(out, QStringLiteral("S012")));
}

// Access is 0 for all, 1 for free and 2 for scrambled; type is 0 for all, 1 for video, 2 for radio
// and 3 for data. A service has to pass both, so 2 and 2 leave only the scrambled radio 1204.
void TestServiceLists::filters_data() {
    QTest::addColumn<int>("access");
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("all") << 0 << 0 << QStringList{"1201", "1202", "1203", "1204", "1205"};
    // The data service 1205 counts as free. It is listed here, and the row for scrambled data has
    // nothing to show.
    QTest::newRow("free to air") << 1 << 0 << QStringList{"1201", "1202", "1205"};
    QTest::newRow("scrambled radio") << 2 << 2 << QStringList{"1204"};
    QTest::newRow("video") << 0 << 1 << QStringList{"1201", "1203"};
    QTest::newRow("data") << 0 << 3 << QStringList{"1205"};
    QTest::newRow("scrambled data") << 2 << 3 << QStringList{};
    // A filter at -1 lets no service through. One such filter is enough, as the next row shows
    // with access at 0.
    QTest::newRow("nothing chosen") << -1 << -1 << QStringList{};
    QTest::newRow("type not chosen") << 0 << -1 << QStringList{};
}

void TestServiceLists::filters() {
    QFETCH(int, access);
    QFETCH(int, type);
    QFETCH(QStringList, ids);
    EngineRig rig;
    rig.host.cmbServiceCA[0].SetValue(access);
    rig.host.cmbServiceType[0].SetValue(type);
    // A service listed twice under another letter is filtered out again.
    QString reply = QString::fromLatin1(kSatList);
    QCOMPARE(ParseTunerServiceList(reply, 0), qint16(0));
    QStringList expected{QStringLiteral("Root")};
    for (const QString &id : ids)
        expected << QStringLiteral("S0") + id;
    // The root is not filtered: it stands even where no service passes.
    QCOMPARE(keysOf(rig.host.TreeViewInput[0]), expected);
    if (access == 1) {
        // Without the stale mark the services 1202 and 1205 of the list above would stay in the
        // tree and spoil the check for the root alone.
        Engine().InputTreeStale[0] = true;
        // The T line passes the filter for free services and adds S01201. The t line with the same
        // id does not pass and has to take that node away again, which leaves only the root.
        reply = QStringLiteral("OK 2\r\n1201, T, One\r\n1201, t, One\r\n");
        QCOMPARE(ParseTunerServiceList(reply, 0), qint16(0));
        QCOMPARE(keysOf(rig.host.TreeViewInput[0]), QStringList{"Root"});
    }
}

// The keys column tells what becomes of a tree with one service in it. An answered error cuts it
// back to the root, and the codes 12, 16, 40 and 41 put a placeholder there; a time-out leaves the
// tree as it was.
void TestServiceLists::inputErrors_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<LinkStatus>("icon");
    QTest::addColumn<QString>("msg");
    QTest::addColumn<ServiceListResult>("result");
    QTest::addColumn<int>("download");
    QTest::addColumn<QStringList>("keys");
    const QStringList old{"Root", "S01201"};
    QTest::newRow("12 no transponder")
        << QByteArray("ERROR 12\r\n") << LinkStatus::Answered << Txt(123) + "."
        << ServiceListResult::NoTransponder << 2 << QStringList{"Root", "NOTRANSPONDER"};
    // The message is the same as for code 12. The result, the download state 0 instead of 2 and
    // the placeholder are what tell the two apart.
    QTest::newRow("16 waiting") << QByteArray("ERROR 16\r\n") << LinkStatus::Answered << Txt(123) + "."
                                << ServiceListResult::Waiting << 0 << QStringList{"Root", "WAITINGSERVICE"};
    QTest::newRow("40 downloading") << QByteArray("ERROR 40\r\n") << LinkStatus::Answered << Txt(126) + " ..."
                                    << ServiceListResult::Downloading << 2
                                    << QStringList{"Root", "WAITINGSERVICE"};
    QTest::newRow("41 downloading") << QByteArray("ERROR 41\r\n") << LinkStatus::Answered << Txt(126) + " ..."
                                    << ServiceListResult::Downloading << 2
                                    << QStringList{"Root", "WAITINGSERVICE"};
    // An unlisted code takes the service away but reports nothing: message and result keep the
    // values set before the read, and the icon is Waiting, not Error.
    QTest::newRow("other code") << QByteArray("ERROR 77\r\n") << LinkStatus::Waiting << "before"
                                << kUntouchedList << 0 << QStringList{"Root"};
    // ERROR without a number is not treated like an unlisted code. It counts as a failed read,
    // with the message and result of a time-out, but the tree is cut back to the root.
    QTest::newRow("no code") << QByteArray("ERROR\r\n") << LinkStatus::Error << Txt(127) + " !!!"
                             << ServiceListResult::Failed << 0 << QStringList{"Root"};
    QTest::newRow("time-out") << kTimeOut << LinkStatus::Error << Txt(127) + " !!!"
                              << ServiceListResult::Failed << 0 << old;
}

void TestServiceLists::inputErrors() {
    QFETCH(QByteArray, reply);
    QFETCH(LinkStatus, icon);
    QFETCH(QString, msg);
    QFETCH(ServiceListResult, result);
    QFETCH(int, download);
    QFETCH(QStringList, keys);
    EngineRig rig;
    ServiceTree &tree = rig.host.TreeViewInput[0];
    tree.Add(QString(), 0, QStringLiteral("Root"), QStringLiteral("r"), NodeKind::SatelliteRoot);
    tree.Add(QStringLiteral("Root"), ServiceTree::Child, QStringLiteral("S01201"), QStringLiteral("s"),
             NodeKind::Video);
    // Known starting values for the message and the result, so a row can demand that the read left
    // them alone.
    rig.host.StatusBar.SetText(QStringLiteral("Msg"), QStringLiteral("before"));
    Engine().ResultServiceList = kUntouchedList;
    Engine().RequestGetListTuner[0] = true;
    serve(rig, 7, reply);
    QCOMPARE(Records().Comm.StatusIcon, icon);
    QCOMPARE(lastMsg(rig), msg);
    QCOMPARE(Engine().ResultServiceList, result);
    QCOMPARE(int(Records().Device.Inputs[0].Sat.DownloadState), download);
    QCOMPARE(keysOf(tree), keys);
    // Both placeholders standing: a later code leaves the tree as it is.
    if (keys.contains(QStringLiteral("NOTRANSPONDER"))) {
        // The second placeholder is added by hand, since none of the replies in the table puts
        // both into the tree.
        tree.Add(QStringLiteral("Root"), ServiceTree::Child, QStringLiteral("WAITINGSERVICE"),
                 QStringLiteral("w"), NodeKind::Placeholder);
        QString again = QStringLiteral("ERROR 16\r\n");
        // The parser returns the code itself. On a tree with a service, code 16 cuts back to the
        // root and one placeholder; here the root and both placeholders stand, and the count stays
        // 3.
        QCOMPARE(ParseTunerServiceList(again, 0), qint16(16));
        QCOMPARE(tree.Count(), 3);
        // The next list keeps "no transponder" and drops "waiting".
        QString list = QStringLiteral("OK 1\r\n1201, T, One\r\n");
        QCOMPARE(ParseTunerServiceList(list, 0), qint16(0));
        QCOMPARE(keysOf(tree), QStringList({"Root", "NOTRANSPONDER", "S01201"}));
    }
}

void TestServiceLists::inputMalformed() {
    EngineRig rig;
    QString reply = QStringLiteral("OK 3\r\n1201, T, One\r\n1202\r\n1203, T, Three\r\n");
    QCOMPARE(ParseTunerServiceList(reply, 0), qint16(1));
    QCOMPARE(keysOf(rig.host.TreeViewInput[0]), QStringList({"Root", "S01201"}));
    // The first line promises two services and only one follows, so the count is held against the
    // lines that are there.
    reply = QStringLiteral("OK 2\r\n1201, T, One\r\n");
    QCOMPARE(ParseTunerServiceList(reply, 0), qint16(1));
    reply = QStringLiteral("OK 1\r\n1209, T\r\n"); // no name for a node to be added
    QCOMPARE(ParseTunerServiceList(reply, 0), qint16(1));
    reply = QStringLiteral("OK x\r\n");
    QCOMPARE(ParseTunerServiceList(reply, 0), qint16(1));
    reply = QString();
    QCOMPARE(ParseTunerServiceList(reply, 0), qint16(2));
}

// What follows id, letter and name depends on the mode. In the remultiplexer it is the LCN,
// decrypt, the position if hotel mode is on, and the parental code. Otherwise it is the LCN,
// decrypt, the input, two fields for a new service, and in ninth place the position in hotel mode
// or the parental code without it. An LCN or decrypt of 0 adds nothing to the text.
void TestServiceLists::outputLines_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("hotel");
    QTest::addColumn<QString>("inputB");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<NodeKind>("node");
    QTest::newRow("remux normal") << "REMULTIPLEXER" << false << "NONE" << 0 << "1201, T, Channel One, 1, 1"
                                  << "S01201"
                                  << "[1201] Channel One - on Channel [1] - Decrypt" << NodeKind::Video;
    QTest::newRow("name holds ERROR") << "REMULTIPLEXER" << false << "NONE" << 0 << "1201, T, ERROR TV, 1, 1"
                                      << "S01201"
                                      << "[1201] ERROR TV - on Channel [1] - Decrypt" << NodeKind::Video;
    // Decrypt and parental code may be missing in this mode, so four fields make a complete line.
    // The LCN 0 leaves the channel out of the text.
    QTest::newRow("remux normal four fields")
        << "REMULTIPLEXER" << false << "NONE" << 0 << "1201, R, Radio, 0"
        << "S01201"
        << "[1201] Radio" << NodeKind::Radio;
    // The text shows the parental code plus 3: 15 becomes 18 here, and in other rows 11 becomes 14
    // and 1 becomes 4.
    QTest::newRow("remux normal parental")
        << "REMULTIPLEXER" << false << "SAT" << 1 << "2204, r, Pay Radio, 6, 0, 15"
        << "S12204"
        << "[2204] Pay Radio - on Channel [6] - Parental [18]" << NodeKind::RadioScrambled;
    // The position 2 goes into the key as P2 and not into the text. The key names a place as well
    // as a service, so one service at two positions has two keys.
    QTest::newRow("remux hotel") << "REMULTIPLEXER" << true << "NONE" << 0 << "1203, t, Cinema, 5, 1, 2, 11"
                                 << "S01203P2"
                                 << "[1203] Cinema - on Channel [5] - Decrypt - Parental [14]"
                                 << NodeKind::VideoScrambled;
    // The sixth field, 1, gives the B in the text and the first digit in S12201. The 1 and 3
    // behind it mark a new service and give the number in its text, and the kind NewService takes
    // the place that the letter x would give to Data.
    QTest::newRow("two inputs, new") << "MULTIPLEXER" << false << "SAT" << 0
                                     << "2201, x, Guide, 0, 0, 1, 1, 3"
                                     << "S12201"
                                     << "B - [2201] Guide - New [3]" << NodeKind::NewService;
    QTest::newRow("one input, parental")
        << "MULTIPLEXER" << false << "NONE" << 0 << "1201, T, One, 7, 0, 0, 0, 0, 1"
        << "S01201"
        << "[1201] One - on Channel [7] - Parental [4]" << NodeKind::Video;
    // Service id 0 stands for a free position. Its key is built like the others, from input 1, id
    // 0 and position 5. The [1] in the text counts the lines of the list and is not the position.
    QTest::newRow("hotel free position")
        << "MULTIPLEXER" << true << "SAT" << 0 << "0, T, , 7, 0, 1, 0, 0, 5"
        << "S10P5"
        << "B - [1] Output channel available - on Channel [7]" << NodeKind::Video;
    // Channel B asked for the list, but the input field of the line is 0. The text therefore says
    // A and the key begins with S0.
    QTest::newRow("hotel service, input A")
        << "MULTIPLEXER" << true << "SAT" << 1 << "1201, T, One, 0, 0, 0, 0, 0, 3"
        << "S01201P3"
        << "A - [1201] One" << NodeKind::Video;
}

void TestServiceLists::outputLines() {
    QFETCH(QString, mode);
    QFETCH(bool, hotel);
    QFETCH(QString, inputB);
    QFETCH(int, index);
    QFETCH(QString, line);
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(NodeKind, node);
    EngineRig rig;
    rig.box(inputB);
    Records().Device.DeviceMode = mode;
    Records().Device.HotelMode = hotel;
    // The two outputs differ in frequency and name, so the root text shows which of them was used.
    Records().Device.Outputs[0].DvbT.Frequency = 474.0f;
    Records().Device.Outputs[1].DvbT.Frequency = 482.0f;
    Records().Device.Outputs[1].DvbT.ChannelName = QStringLiteral("E22");
    // The input service is marked as routed.
    const QString serviceKey = key.section(QLatin1Char('P'), 0, 0);
    ServiceTree &in = rig.host.TreeViewInput[size_t(index)];
    in.Add(QString(), 0, QStringLiteral("Root"), QStringLiteral("r"), NodeKind::SatelliteRoot);
    // The input node gets the output key without its position, S01203 for S01203P2, because input
    // keys have none.
    in.Add(QStringLiteral("Root"), ServiceTree::Child, serviceKey, QStringLiteral("s"), NodeKind::Video);
    const QString reply = QStringLiteral("OK 1\r\n") + line + QStringLiteral("\r\n");
    QCOMPARE(ParseChannelServiceList(reply, index), qint16(0));
    // Outside the remultiplexer list 0 is filled whichever channel asked. The input tree that gets
    // the mark is still the one of the asking channel.
    const int list = mode == QLatin1String("REMULTIPLEXER") ? index : 0;
    const ServiceTree &out = rig.host.TreeViewOutput[size_t(list)];
    QCOMPARE(out.Count(), 2);
    QCOMPARE(out.Item(1).Text, list == 1 ? QStringLiteral("DVB-T - [E22 - 482.000 MHz]")
                                         : QStringLiteral("DVB-T - [474.000 MHz]"));
    QCOMPARE(out.Item(2).Key, key);
    QCOMPARE(out.Item(2).Text, text);
    QCOMPARE(out.Item(2).Image, node);
    const bool free = line.startsWith(QLatin1String("0,"));
    // A line for service 0 routes nothing, so the input node keeps its kind even though its key
    // fits the part before the P.
    QCOMPARE(in.Item(2).Image, free ? NodeKind::Video : NodeKind::RoutedService);
    // Beside the node, the record as received (a free position has none).
    const RoutedServiceList &routed = rig.host.RoutedOutput[size_t(list)];
    QVERIFY(routed.Complete);
    QCOMPARE(routed.All().size(), free ? 0 : 1);
    if (!free) {
        const RoutedService &r = routed.All().first();
        QCOMPARE(r.Key, key);
        QCOMPARE(r.ServiceId, line.section(QLatin1Char(','), 0, 0));
        QCOMPARE(r.Name, line.section(QLatin1Char(','), 2, 2)); // its leading blank kept
        // The key is found whatever its case, and the pointers must lead to the stored record
        // itself, not to a copy with the same values.
        QCOMPARE(routed.ByKey(key.toLower()), &r);
        QCOMPARE(routed.ByService(r.Input, r.ServiceId), &r);
    }
    // The row of the LCN table, in every table mode.
    const HotelLcnEntry &row = Records().Device.HotelLcnTable[size_t(list)][0];
    // Row 0 because it is the first line of the list, even where the line names position 5. The
    // description is trimmed, while the record above keeps the blank behind the comma.
    QCOMPARE(row.Description, free ? Txt(341) : line.section(QLatin1Char(','), 2, 2).trimmed());
}

void TestServiceLists::outputHotelTable() {
    EngineRig rig;
    rig.box(QStringLiteral("NONE"));
    Records().Device.DeviceMode = QStringLiteral("REMULTIPLEXER");
    Records().Device.HotelMode = true;
    // Old values in the rows make it visible if a read neither writes nor blanks one of them.
    for (HotelLcnEntry &e : Records().Device.HotelLcnTable[0])
        e = {QStringLiteral("old"), 99};
    QString reply = QStringLiteral("OK 20\r\n");
    // Position 2 holds a service with LCN 12 and the others are free. Of the free ones only
    // position 0 has an LCN, 7.
    for (int p = 0; p < 20; ++p)
        reply += (p == 2 ? QStringLiteral("1201, T, Alpha One, 12, 0, 2\r\n")
                         : QStringLiteral("0, x, , %1, 0, %2\r\n").arg(p == 0 ? 7 : 0).arg(p));
    QCOMPARE(ParseChannelServiceList(reply, 0), qint16(0));
    // A free position is a node of its own because its key holds the position, although the
    // service id is 0 in all of them. Twenty lines and the root make 21.
    QCOMPARE(rig.host.TreeViewOutput[0].Count(), 21);
    const auto &t = Records().Device.HotelLcnTable[0];
    QCOMPARE(t[0].Description, Txt(341));
    QCOMPARE(int(t[0].Lcn), 7);
    QCOMPARE(t[2].Description, QStringLiteral("Alpha One"));
    QCOMPARE(int(t[2].Lcn), 12);
    QCOMPARE(t[15].Description, Txt(341));
    // Item(2) is the first line of the list, position 0; the number in its text counts from 1.
    QCOMPARE(rig.host.TreeViewOutput[0].Item(2).Text,
             QStringLiteral("[1] Output channel available - on Channel [7]"));
    // A list shorter than the table blanks the rows it does not reach.
    QCOMPARE(ParseChannelServiceList(QStringLiteral("OK 1\r\n0, x, , 0, 0, 0\r\n"), 0), qint16(0));
    // This row held Alpha One with LCN 12 after the list before, so the blank comes from the new
    // read.
    QCOMPARE(t[2].Description, QString());
    QCOMPARE(int(t[2].Lcn), 0);
    // The same hotel key twice adds one node, but writes its row again.
    QCOMPARE(
        ParseChannelServiceList(QStringLiteral("OK 2\r\n1201, T, A, 1, 0, 3\r\n1201, T, A, 2, 0, 3\r\n"), 0),
        qint16(0));
    QCOMPARE(rig.host.TreeViewOutput[0].Count(), 2);
    // Rows follow the order of the lines, not the position field. Both lines name position 3, yet
    // the second one fills row 1 with its LCN 2.
    QCOMPARE(int(t[1].Lcn), 2);
}

// The last column tells whether the button that removes all services ends up enabled. Code 16,
// with its NOSERVICE node, is the one row that leaves it off; even the time-out switches it on.
void TestServiceLists::outputErrors_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<LinkStatus>("icon");
    QTest::addColumn<QString>("msg");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("root");
    QTest::addColumn<bool>("removeAll");
    QTest::newRow("16 DVB-S") << "DVB-S" << QByteArray("ERROR 16\r\n") << LinkStatus::Answered
                              << Txt(129) + "." << QStringList{"Root", "NOSERVICE"}
                              << "DVB-S - [E1 - 1550.000 MHz]" << false;
    // As with an unlisted code for an input list, the services go and the root is written anew,
    // but the message is not touched and the icon is Waiting.
    QTest::newRow("12") << "DVB-C" << QByteArray("ERROR 12\r\n") << LinkStatus::Waiting << "before"
                        << QStringList{"Root"} << "DVB-C - [346.000 MHz]" << true;
    QTest::newRow("code 0 counts as read") << "DVB-ETH" << QByteArray("ERROR 0\r\n") << LinkStatus::Answered
                                           << Txt(128) + "." << QStringList{"Root"} << "DVB-ETH" << true;
    // A list that was read gives the root text DVB-S/S2, while code 16 gives DVB-S for the same
    // output, name and frequency.
    QTest::newRow("count 0") << "DVB-S" << QByteArray("OK 0\r\n") << LinkStatus::Answered << Txt(128) + "."
                             << QStringList{"Root"} << "DVB-S/S2 - [E1 - 1550.000 MHz]" << true;
    // The rows of the last read stay, and a last row says the list was not read.
    QTest::newRow("time-out") << "DVB-S" << kTimeOut << LinkStatus::Error << Txt(131) + " !!!"
                              << QStringList{"Root", "S01", "LISTUNREAD"} << "old" << true;
}

void TestServiceLists::outputErrors() {
    QFETCH(QString, kind);
    QFETCH(QByteArray, reply);
    QFETCH(LinkStatus, icon);
    QFETCH(QString, msg);
    QFETCH(QStringList, keys);
    QFETCH(QString, root);
    QFETCH(bool, removeAll);
    EngineRig rig;
    rig.box(QStringLiteral("NONE"), QStringLiteral("FREE"), QStringLiteral("SAT"), kind);
    Records().Device.Outputs[0].DvbS = {QStringLiteral("E1"), 1550.0f};
    Records().Device.Outputs[0].DvbC.Frequency = 346.0f;
    ServiceTree &out = rig.host.TreeViewOutput[0];
    out.Add(QString(), 0, QStringLiteral("Root"), QStringLiteral("old"), NodeKind::OutputRoot);
    out.Add(QStringLiteral("Root"), ServiceTree::Child, QStringLiteral("S01"), QStringLiteral("s"),
            NodeKind::Video);
    rig.host.StatusBar.SetText(QStringLiteral("Msg"), QStringLiteral("before"));
    // Starts at the opposite of the value expected, so a row passes only if the read really sets
    // the button.
    rig.host.cmdRemoveAllService[0].SetEnabled(!removeAll);
    Engine().RequestGetListChannel[0] = true;
    serve(rig, 6, reply);
    QCOMPARE(Records().Comm.StatusIcon, icon);
    QCOMPARE(lastMsg(rig), msg);
    QCOMPARE(keysOf(out), keys);
    QCOMPARE(out.Item(1).Text, root);
    QCOMPARE(rig.host.cmdRemoveAllService[0].Enabled(), removeAll);
}

// The record of a line holds its values as numbers, whatever the language
// and whatever the name holds.
void TestServiceLists::outputRecords_data() {
    // The age is the parental code plus 3, or 0 for a line without one, and the position is -1
    // outside hotel mode. The name in the first row holds "Decrypt" and "Channel [3]", yet the
    // record must say LCN 7 and age 12 + 3 = 15, so the values cannot be taken from the node's
    // text.
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("hotel");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QList<int>>("values"); // input, LCN, decrypt, age, position
    QTest::newRow("remux normal, name with markers")
        << "REMULTIPLEXER" << false << "1201, T, A - Decrypt - on Channel [3], 7, 1, 12"
        << QList<int>{0, 7, 1, 15, -1};
    QTest::newRow("remux hotel") << "REMULTIPLEXER" << true << "1203, t, Cinema, 5, 0, 2, 11"
                                 << QList<int>{0, 5, 0, 14, 2};
    // The fields 9, 1 and 1 are the LCN, decrypt and the input. The 1 and 3 behind them belong to
    // the mark for a new service and are not compared here, and the last 1 gives the age 4.
    QTest::newRow("shared, input B, parental")
        << "MULTIPLEXER" << false << "2201, x, Guide, 9, 1, 1, 1, 3, 1" << QList<int>{1, 9, 1, 4, -1};
    // In hotel mode the ninth field is the position and not a parental code: 12 becomes the
    // position and the age stays 0, even with parental control switched on.
    QTest::newRow("shared hotel, input B")
        << "MULTIPLEXER" << true << "2201, T, Guide, 0, 0, 1, 0, 0, 12" << QList<int>{1, 0, 0, 0, 12};
}

void TestServiceLists::outputRecords() {
    QFETCH(QString, mode);
    QFETCH(bool, hotel);
    QFETCH(QString, line);
    QFETCH(QList<int>, values);
    EngineRig rig;
    rig.box(QStringLiteral("SAT"));
    Records().Device.DeviceMode = mode;
    Records().Device.HotelMode = hotel;
    Records().Device.ParentalControl = true;
    QCOMPARE(ParseChannelServiceList(QStringLiteral("OK 1\r\n") + line + QStringLiteral("\r\n"), 0),
             qint16(0));
    const RoutedServiceList &routed = rig.host.RoutedOutput[0];
    QCOMPARE(routed.All().size(), 1);
    const RoutedService &r = routed.All().first();
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas
    // into more arguments for the macro.
    QCOMPARE((QList<int>{r.Input, r.Lcn, r.Decrypt ? 1 : 0, r.Age, r.Position}), values);
    QCOMPARE(r.Name, line.section(QLatin1Char(','), 2, 2));
}

void TestServiceLists::outputMalformed() {
    EngineRig rig;
    Records().Device.DeviceMode = QStringLiteral("REMULTIPLEXER");
    rig.host.cmdRemoveService[0].SetEnabled(true);
    Records().Device.Selection[0].OutputNode.Key = QStringLiteral("S01");
    // The fifth line ends after the name, without the LCN that the other four have.
    const QString reply =
        QStringLiteral("OK 5\r\n1, T, A, 0\r\n2, T, B, 0\r\n3, T, C, 0\r\n4, T, D, 0\r\n5, T, E\r\n");
    QCOMPARE(ParseChannelServiceList(reply, 0), qint16(1));
    // The four lines read before the broken one would pass for the whole
    // list: they go again, the root stays, and the list counts as not read.
    QCOMPARE(rig.host.TreeViewOutput[0].Count(), 1);
    QCOMPARE(rig.host.TreeViewOutput[0].Item(1).Key, QStringLiteral("Root"));
    QVERIFY(rig.host.RoutedOutput[0].IsEmpty());
    QVERIFY(!rig.host.RoutedOutput[0].Complete);
    QVERIFY(!rig.host.cmdRemoveService[0].Enabled());
    // The key of the selection is left as it was; switching off the remove button is what keeps it
    // from being used through that button.
    QCOMPARE(Records().Device.Selection[0].OutputNode.Key, QStringLiteral("S01"));
    // Outside the remultiplexer the input field is needed.
    Records().Device.DeviceMode = QStringLiteral("MULTIPLEXER");
    // Six fields are enough in the remultiplexer, as in its row with a parental code. Here such a
    // line is refused; the complete lines for this mode in these tests have eight or nine.
    QCOMPARE(ParseChannelServiceList(QStringLiteral("OK 1\r\n1, T, A, 0, 0, 0\r\n"), 0), qint16(1));
    QCOMPARE(ParseChannelServiceList(QStringLiteral("OK 2\r\n1, T, A, 0, 0, 0, 0, 0\r\n"), 0), qint16(1));
    // With other text in front of it, ERROR is not taken as an error answer and the result is 2,
    // not the code 16. An ERROR at the start but without a number gives 1.
    QCOMPARE(ParseChannelServiceList(QStringLiteral("xxERROR 16"), 0), qint16(2));
    QCOMPARE(ParseChannelServiceList(QStringLiteral("ERROR"), 0), qint16(1));
    // Service lines under an output kind without a root.
    Records().Device.OutputKind[0] = QStringLiteral("DVB-X");
    // The line is complete with its eight fields, so the output kind is the only reason left for
    // the refusal.
    QCOMPARE(ParseChannelServiceList(QStringLiteral("OK 1\r\n1, T, A, 0, 0, 0, 0, 0\r\n"), 0), qint16(1));
}

void TestServiceLists::outputFollowUps() {
    EngineRig rig;
    rig.box(QStringLiteral("SAT"), QStringLiteral("CAM"));
    Records().Device.DeviceMode = QStringLiteral("MULTIPLEXER");
    // A B request reads list 0, marks input B's tree, and leaves channel A.
    ServiceTree &inB = rig.host.TreeViewInput[1];
    inB.Add(QString(), 0, QStringLiteral("Root"), QStringLiteral("r"), NodeKind::SatelliteRoot);
    inB.Add(QStringLiteral("Root"), ServiceTree::Child, QStringLiteral("S12201"), QStringLiteral("s"),
            NodeKind::Video);
    Engine().RequestGetListChannel[1] = true;
    QCOMPARE(serve(rig, 6, "OK 1\r\n2201, T, B One, 0, 0, 1, 0, 0\r\n"), QStringLiteral("GETLISTCHANNEL 0"));
    QCOMPARE(inB.Item(2).Image, NodeKind::RoutedService);
    QCOMPARE(Engine().ChannelIndex, qint16(0));
    QCOMPARE(keysOf(rig.host.TreeViewOutput[0]), QStringList({"Root", "S12201"}));
    QVERIFY(!Engine().RequestGetListChannelAudio[0] &&
            !Engine().RequestGetListChannelAudio[1]); // CAM: only for list A
    QVERIFY(rig.host.menuLcnTable.Enabled() && rig.host.menuFreeChannel.Enabled());
    // The same list asked for by channel A. With a CAM it is this request, and not the one for
    // channel B above, that goes on to ask for the audio masks.
    Engine().RequestGetListChannel[0] = true;
    serve(rig, 6, "OK 0\r\n");
    QVERIFY(Engine().RequestGetListChannelAudio[0]);
    Records().Device.CamKind = QStringLiteral("CAMTWIN");
    Records().Device.DeviceMode = QStringLiteral("REMULTIPLEXER");
    // Channel A's flag is still up from the read above; cleared here, the comparison below shows
    // only what the next read asks for.
    Engine().RequestGetListChannelAudio = {};
    Engine().RequestGetListChannel[1] = true;
    QCOMPARE(serve(rig, 6, "OK 0\r\n"), QStringLiteral("GETLISTCHANNEL 1"));
    // With CAMTWIN the list of channel B is followed by B's own masks, and channel A is not asked
    // for again.
    QCOMPARE(Engine().RequestGetListChannelAudio, ChannelFlags({false, true}));
    QCOMPARE(Engine().ChannelIndex, qint16(1));
    // While the apply dialog shows, reading a list leaves the focus alone.
    QSignalSpy focus(&rig.host.cmdFocus, &HostControl::focusRequested);
    rig.host.ConfigApplyDialog.SetVisible(true);
    ParseChannelServiceList(QStringLiteral("OK 0\r\n"), 0);
    QCOMPARE(focus.count(), 0);
    rig.host.ConfigApplyDialog.SetVisible(false);
    ParseChannelServiceList(QStringLiteral("OK 0\r\n"), 0);
    // The spy goes on counting over both reads. It was still 0 after the first, so the single
    // focus request comes from the read made with the dialog hidden.
    QCOMPARE(focus.count(), 1);
}

QTEST_GUILESS_MAIN(TestServiceLists)
#include "tst_servicelists.moc"
