// GETLISTTUNER and GETLISTCHANNEL: the service trees of the main window as
// the box lists them. The node keys and texts are read back later by the
// routing handlers, the configuration writer and the report, so their form is
// exact.
#include "link/commands/ServiceLists.h"

#include "app/NumberFormat.h"
#include "app/TextTable.h"
#include "app/Utility.h"
#include "link/commands/ServiceTexts.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/LinkHost.h"
#include "link/engine/ProtocolEngine.h"
#include "link/engine/ReplyIO.h"

namespace qvx {

namespace {

// These are node keys, not shown texts. Later reads look them up to find out which placeholder a
// tree holds, so a changed key must be changed for writer and reader alike.
const QString kRoot = QStringLiteral("Root");
const QString kNoTransponder = QStringLiteral("NOTRANSPONDER");
const QString kWaitingService = QStringLiteral("WAITINGSERVICE");
const QString kNoService = QStringLiteral("NOSERVICE");
const QString kListUnread = QStringLiteral("LISTUNREAD");
const QString kCrLf = QStringLiteral("\r\n");

// Decides how many output trees are in use: one per channel for a remultiplexer, otherwise only
// tree 0.
bool remultiplexer() {
    return Records().Device.DeviceMode == QLatin1String("REMULTIPLEXER");
}

QString frequencyText(float mhz) {
    return FormatNumber(mhz, QString::fromLatin1(kFrequencyPattern), NumberStyle::Fixed);
}

// What the service type filter of the input trees compares; the picture is held apart from it in
// NodeKind.
enum class ServiceKind { Video, Radio, Data };

// freeToAir feeds the access filter, kind the type filter, and node is the picture before routing
// is taken into account.
struct ServiceClass {
    bool freeToAir = true;
    ServiceKind kind = ServiceKind::Data;
    NodeKind node = NodeKind::Data;
};

// The type letter of a service line (compared with case).
ServiceClass classify(const QString &letter, bool outputList) {
    // Upper case means free to air, lower case scrambled: "T" is free video, "t" scrambled video.
    // An unknown or empty letter falls through to free data.
    if (letter == QLatin1String("T"))
        return {true, ServiceKind::Video, NodeKind::Video};
    if (letter == QLatin1String("R"))
        return {true, ServiceKind::Radio, NodeKind::Radio};
    if (letter == QLatin1String("t"))
        return {false, ServiceKind::Video, NodeKind::VideoScrambled};
    if (letter == QLatin1String("r"))
        return {false, ServiceKind::Radio, NodeKind::RadioScrambled};
    // Only output lists know this letter; in an input list "x" is ordinary data.
    if (outputList && letter == QLatin1String("x"))
        return {true, ServiceKind::Data, NodeKind::NewService};
    return {true, ServiceKind::Data, NodeKind::Data};
}

// A field that must read as a number (a failure otherwise).
qint32 numberOf(const QString &field) {
    qint32 v = 0;
    // The exception gives up the whole list, not just this line: both list parsers catch it and
    // return TimeOutOrMalformed.
    if (!ToInt32(CleanField(field), &v))
        throw ParseFailure("list field is not a number");
    return v;
}

qint16 int16Of(const QString &field) {
    qint16 v = 0;
    if (!ToInt16(CleanField(field), &v))
        throw ParseFailure("list field is not a 16-bit number");
    return v;
}

// The code behind a leading "ERROR" (a failure when there is none).
qint16 errorCodeOf(const QString &reply) {
    // Skips the five letters of "ERROR", so "ERROR 16" gives 16. Callers check the beginning of
    // the reply first; otherwise any five characters would be dropped.
    return int16Of(reply.mid(5));
}

// An input or output of class Other has an empty root text, and its tree then gets no root at all.
void addRootIfKnown(ServiceTree &tree, const QString &text, NodeKind kind) {
    if (text.isEmpty())
        return;
    tree.Add(QString(), 0, kRoot, text, kind);
}

// Nodes are numbered from 1, so Count() is also the number of the node added last. An index of 0
// stands for "not found" throughout.
void ensureLastVisible(ServiceTree &tree) {
    if (tree.Count() > 0)
        tree.EnsureVisible(tree.Count());
}

// Two pictures serve all input classes: ASI inputs take the satellite one.
NodeKind inputRootKind(int input) {
    return inputClassOf(Records().Device.InputKind[size_t(input)]) == InputClass::Terrestrial
               ? NodeKind::TerrestrialRoot
               : NodeKind::SatelliteRoot;
}

void addInputRoot(ServiceTree &tree, int input) {
    addRootIfKnown(tree, InputRootText(input), inputRootKind(input));
    ensureLastVisible(tree);
}

// Every node white with black text: clears the main window's highlight.
void paintPlain(ServiceTree &tree) {
    tree.SetSelected(1);
    for (int k = 1; k <= tree.Count(); ++k) {
        tree.SetBackColor(k, kNodeBackColor);
        tree.SetForeColor(k, kNodeForeColor);
    }
}

// After a list was read anew the remembered key may name a node that is gone. Emptied, it also
// makes BuildServiceRemoveLine return nothing to send.
void clearSelected(SelectedNode &node) {
    node.Key.clear();
    node.Text.clear();
    node.Image = NodeKind::None;
}

// While the dialog for applying a configuration is open the focus stays where it is, otherwise
// each list read would pull it away.
void focusAway() {
    LinkHost &host = Host();
    if (!host.ConfigApplyDialog.Visible())
        host.cmdFocus.SetFocus();
}

// A placeholder under the root of a tree that holds the root alone.
void addPlaceholder(ServiceTree &tree, const QString &key, int text) {
    // A count other than 1 means services, another placeholder or no root, and the tree is left
    // alone. The error path of the parser has usually cut it down to the root just before.
    if (tree.Count() != 1 || FindNodeByKey(tree, key) != 0)
        return;
    tree.Add(kRoot, ServiceTree::Child, key, Txt(text) + QLatin1Char('.'), NodeKind::Placeholder);
    ensureLastVisible(tree);
}

// ---------------------------------------------------------------- GETLISTTUNER

// One service line of an input list.
void tunerServiceLine(ServiceTree &tree, const QString &line, int c) {
    const QStringList f = line.split(QLatin1Char(','));
    if (f.size() < 2)
        throw ParseFailure("service line without a comma");
    // The id goes into the key as received: on input 2 the line "1201,T,News" gets the key
    // "S21201" and the text "[1201]News".
    const QString id = f[0];
    const ServiceClass cls = classify(f[1].trimmed(), false);
    const QString key = QStringLiteral("S") + QString::number(c) + id;
    NodeKind node = cls.node;
    // The output tree in which the service would appear: the one of the same number for a
    // remultiplexer, otherwise the only one.
    const int out = remultiplexer() ? c : 0;
    // Routing changes the picture only. The filters below use cls, so a routed service can still
    // be filtered out.
    if (IsServiceRouted(Host().TreeViewOutput[size_t(out)], key))
        node = NodeKind::RoutedService;
    const int m = FindNodeByKey(tree, key);
    // In a tree that is still valid a known service only gets its picture renewed, and the filters
    // are not asked again. They count for new services and for a stale tree, which is filled from
    // empty.
    if (!Engine().InputTreeStale[size_t(c)] && m != 0) {
        tree.SetImage(m, node);
        return;
    }
    LinkHost &host = Host();
    // Choice 0 lets everything through, 1 only free services, 2 only scrambled ones. With any
    // other value the service is not listed.
    const int a = host.cmbServiceCA[size_t(c)].Value();
    if (a < 0 || a > 2)
        return;
    // With choice 1 a line of type "r" is dropped. A node can exist here only when the same id
    // came twice in one reply, since the stale tree was cleared before.
    if ((a == 1 && !cls.freeToAir) || (a == 2 && cls.freeToAir)) {
        if (m != 0)
            tree.Remove(m);
        return;
    }
    // Choice 0 takes all types, 1 video, 2 radio, 3 data; a value outside that range lists nothing
    // new.
    const int y = host.cmbServiceType[size_t(c)].Value();
    if (y < 0 || y > 3)
        return;
    if ((y == 1 && cls.kind != ServiceKind::Video) || (y == 2 && cls.kind != ServiceKind::Radio) ||
        (y == 3 && cls.kind != ServiceKind::Data)) {
        if (m != 0)
            tree.Remove(m);
        return;
    }
    // A second line with the same id is dropped, so a key stays unique in the tree.
    if (m != 0)
        return;
    // The name is demanded only now: a line that was filtered out or already known passes without
    // one.
    if (f.size() < 3)
        throw ParseFailure("service line without a name");
    tree.Add(kRoot, ServiceTree::Child, key, QLatin1Char('[') + id + QLatin1Char(']') + f[2], node);
    ensureLastVisible(tree);
}

// Returns the box's own code. A reply that is empty, or has "ERROR" later in its first line, gives
// parseresult::Error and leaves the tree as it is.
qint16 tunerListErrorPath(const QString &reply, ServiceTree &tree, int channel) {
    if (!reply.startsWith(QLatin1String("ERROR")))
        return parseresult::Error;
    // Unless both placeholders are present the tree is rebuilt to its root alone. That gives
    // addPlaceholder in the reply handler the single node it asks for.
    if (!(FindNodeByKey(tree, kWaitingService) != 0 && FindNodeByKey(tree, kNoTransponder) != 0)) {
        tree.Clear();
        addInputRoot(tree, channel);
    }
    return errorCodeOf(reply);
}

// Each input class keeps its own download state, so the value goes to the record of the class in
// use; class Other has none.
void setDownloadState(int i, qint16 value) {
    InputTuner &in = Records().Device.Inputs[size_t(i)];
    switch (inputClassOf(Records().Device.InputKind[size_t(i)])) {
    case InputClass::Satellite:
        in.Sat.DownloadState = value;
        break;
    case InputClass::Terrestrial:
        in.Dtt.DownloadState = value;
        break;
    case InputClass::Asi:
        in.Asi.DownloadState = value;
        break;
    case InputClass::Other:
        break;
    }
}

void onGetListTunerReply(QString &reply) {
    const int i = Engine().ChannelIndex;
    LinkHost &host = Host();
    ServiceTree &tree = host.TreeViewInput[size_t(i)];
    // One number carries both kinds of outcome: the parser's own results and the error codes of
    // the box, told apart by the switch.
    const qint16 r = ParseTunerServiceList(reply, i);
    switch (r) {
    case parseresult::Ok:
        Records().Comm.StatusIcon = LinkStatus::Answered;
        ShowOk(servicetext::TunerServiceOk);
        Engine().ResultServiceList = ServiceListResult::Read;
        // The NIT is requested only while its button is enabled. A list still being waited for
        // asks for it too; a missing transponder or a running download does not.
        if (host.cmdNIT.Enabled())
            Engine().RequestGetNit[size_t(i)] = true;
        break;
    case parseresult::TimeOutOrMalformed:
    case parseresult::Error:
        Records().Comm.StatusIcon = LinkStatus::Error;
        ShowFailed(servicetext::TunerServiceError);
        Engine().ResultServiceList = ServiceListResult::Failed;
        break;
    case boxerror::NoTransponder:
        // Without a transponder the input is marked as acquiring, just as during a download,
        // though the tree and the result tell the two apart.
        setDownloadState(i, kDownloadAcquiring);
        Records().Comm.StatusIcon = LinkStatus::Answered;
        ShowOk(servicetext::TunerServiceNotFound);
        addPlaceholder(tree, kNoTransponder, servicetext::NoTransponder);
        Engine().ResultServiceList = ServiceListResult::NoTransponder;
        break;
    case boxerror::NoList:
        Records().Comm.StatusIcon = LinkStatus::Answered;
        ShowOk(servicetext::TunerServiceNotFound);
        addPlaceholder(tree, kWaitingService, servicetext::WaitingServiceList);
        Engine().ResultServiceList = ServiceListResult::Waiting;
        if (host.cmdNIT.Enabled())
            Engine().RequestGetNit[size_t(i)] = true;
        break;
    // Two codes of the box mean the same here. The text gets dots behind it because the list is
    // still on its way.
    case boxerror::Downloading:
    case boxerror::Downloading2:
        setDownloadState(i, kDownloadAcquiring);
        Records().Comm.StatusIcon = LinkStatus::Answered;
        ShowMsg(Txt(servicetext::TunerServiceDownload) + QStringLiteral(" ..."));
        addPlaceholder(tree, kWaitingService, servicetext::WaitingServiceList);
        Engine().ResultServiceList = ServiceListResult::Downloading;
        break;
    default:
        // A code without a meaning here: no message, the picture stays.
        break;
    }
}

// ---------------------------------------------------------------- GETLISTCHANNEL

// Field positions of an output list line by mode.
struct OutputLayout {
    int position = -1; // hotel position
    int parental = -1;
    int required = 4; // fields every line must have
};

OutputLayout outputLayout(bool remux, bool hotel) {
    // Both forms start with id, type, name, LCN and decrypt. A remultiplexer adds the hotel
    // position, if any, and parental; the other form puts input, New flag and New value before
    // these two.
    OutputLayout l;
    if (remux) {
        l.position = hotel ? 5 : -1;
        // In all four cases the parental index lies at or beyond the required count, so a line may
        // end without that field; outputServiceLine then takes 0.
        l.parental = hotel ? 6 : 5;
        l.required = hotel ? 6 : 4;
    } else {
        l.position = hotel ? 8 : -1;
        l.parental = hotel ? 9 : 8;
        l.required = hotel ? 9 : 7;
    }
    return l;
}

// A service that the filters keep out of the input tree has no node there, and then there is
// nothing to mark.
void markInputNode(int input, const QString &key) {
    ServiceTree &tree = Host().TreeViewInput[size_t(input)];
    const int m = FindNodeByKey(tree, key);
    if (m != 0)
        tree.SetImage(m, NodeKind::RoutedService);
}

void outputServiceLine(ServiceTree &tree, RoutedServiceList &routed, const QString &line, int lineNumber,
                       int l, int index, const OutputLayout &layout, bool remux, bool hotel) {
    const QStringList raw = line.split(QLatin1Char(','));
    // Checked before any indexing: fields 0 to 3, and the hotel position when there is one, are
    // read below without a further test.
    if (raw.size() < layout.required)
        throw ParseFailure("output list line with too few fields");
    auto field = [&](int k) { return CleanField(raw[k]); };
    const QString sid = field(0);
    // The name is taken without cleaning, so tree and record keep its blanks; only the hotel table
    // trims it.
    const QString name = raw[2];
    const QString lcnText = field(3);
    const NodeKind node = classify(field(1), true).node;

    // The input that goes into the key. It is the index of the request unless a box with twin
    // input, outside remultiplexer mode, names another in field 5.
    int d = index;
    QString prefix, newPiece;
    if (!remux) {
        if (Records().Device.TwinInput) {
            d = int16Of(raw[5]);
            prefix = d == 0 ? QStringLiteral("A - ") : QStringLiteral("B - ");
        }
        // Only a flag other than 0 makes field 7 necessary, which is why the required count stops
        // short of it.
        if (numberOf(raw[6]) != 0) {
            if (raw.size() < 8)
                throw ParseFailure("output list line without its New value");
            newPiece = QStringLiteral(" - ") + Txt(servicetext::New) + QStringLiteral(" [") + field(7) +
                       QLatin1Char(']');
        }
    }
    const qint16 parental = raw.size() > layout.parental ? int16Of(raw[layout.parental]) : qint16(0);
    // An LCN of 0 means none was given, and the text then has no channel part.
    const QString channelPiece = int16Of(lcnText) != 0 ? QStringLiteral(" - ") + Txt(servicetext::OnChannel) +
                                                             QStringLiteral(" [") + lcnText + QLatin1Char(']')
                                                       : QString();
    // An id of 0 marks a free output position instead of a service.
    const bool routedService = numberOf(sid) != 0;
    const bool decrypt = raw.size() > 4 && numberOf(raw[4]) != 0;
    // For service 1201 named News from input A of a twin box, the text starts with "A -
    // [1201]News". Channel, decrypt, New and parental parts follow in this order, each only when
    // it applies.
    QString text = prefix + QLatin1Char('[') + sid + QLatin1Char(']') + name + channelPiece;
    if (decrypt)
        text += QStringLiteral(" - ") + Txt(servicetext::Decrypt);
    text += newPiece;
    // The box counts the age from 3: a received 9 is shown as 12. The record below keeps the same
    // sum, with 0 for no limit.
    if (parental != 0)
        text += QStringLiteral(" - ") + Txt(servicetext::Parental) + QStringLiteral(" [") +
                QString::number(parental + 3) + QLatin1Char(']');
    // Built like the key of the input node, for example "S01201", so that the same string finds
    // the service in both trees.
    const QString serviceKey = QStringLiteral("S") + QString::number(d) + sid;
    // The record of the line, as received: what files, the report and the
    // service dialogs read back.
    RoutedService record;
    record.ServiceId = sid;
    record.Input = d;
    record.Lcn = int16Of(lcnText);
    record.Decrypt = decrypt;
    record.Age = parental != 0 ? parental + 3 : 0;
    record.Name = name;

    if (hotel) {
        // The position makes the key unique when one service stands on several positions:
        // "S01201P3" and "S01201P4" are separate nodes. IsServiceRouted has to allow for this
        // ending.
        const QString key = serviceKey + QLatin1Char('P') + field(layout.position);
        if (FindNodeByKey(tree, key) == 0) {
            RoutedService position = record;
            position.Key = key;
            position.Position = numberOf(raw[layout.position]);
            if (!routedService) {
                position.ServiceId = QStringLiteral("0");
                position.Name = QLatin1Char(' ') + Txt(servicetext::OutputChannelAvailable);
            }
            // The list of positions takes free ones too, whereas the list of routed services below
            // takes only lines with a real id.
            routed.AppendPosition(position);
            if (routedService) {
                record.Key = key;
                record.Position = numberOf(raw[layout.position]);
                routed.Append(record);
                tree.Add(kRoot, ServiceTree::Child, key, text, node);
                ensureLastVisible(tree);
                // The input node carries no position in its key, so the short key is used here.
                markInputNode(index, serviceKey);
            } else {
                // A free position has no id worth showing, so the line number stands in the
                // brackets: the fourth line starts with "[4] ".
                const QString freeText = prefix + QLatin1Char('[') + QString::number(lineNumber) +
                                         QStringLiteral("] ") + Txt(servicetext::OutputChannelAvailable) +
                                         channelPiece;
                tree.Add(kRoot, ServiceTree::Child, key, freeText, node);
                ensureLastVisible(tree);
            }
        }
    } else {
        // Without positions a service appears once per input; a repeated line adds neither node
        // nor record.
        if (FindNodeByKey(tree, serviceKey) == 0) {
            record.Key = serviceKey;
            routed.Append(record);
            tree.Add(kRoot, ServiceTree::Child, serviceKey, text, node);
            ensureLastVisible(tree);
        }
        markInputNode(index, serviceKey);
    }
    if (lineNumber <= 16) {
        HotelLcnEntry &row = Records().Device.HotelLcnTable[size_t(l)][size_t(lineNumber - 1)];
        row.Description = routedService ? name.trimmed() : Txt(servicetext::OutputChannelAvailable);
        row.Lcn = int16Of(lcnText);
    }
}

void onGetListChannelReply(QString &reply) {
    LinkHost &host = Host();
    const bool remux = remultiplexer();
    const qint16 r = ParseChannelServiceList(reply, Engine().ChannelIndex);
    switch (r) {
    case parseresult::Ok:
        Records().Comm.StatusIcon = LinkStatus::Answered;
        ShowOk(servicetext::ChannelServiceOk);
        // A box of kind CAM has its audio masks read for channel 0 only, one of kind CAMTWIN for
        // whichever channel was listed.
        if (Records().Device.CamKind == QLatin1String("CAM") && Engine().ChannelIndex == 0)
            Engine().RequestGetListChannelAudio[0] = true;
        else if (Records().Device.CamKind == QLatin1String("CAMTWIN"))
            Engine().RequestGetListChannelAudio[size_t(Engine().ChannelIndex)] = true;
        host.menuLcnTable.SetEnabled(true);
        host.menuFreeChannel.SetEnabled(true);
        break;
    case parseresult::TimeOutOrMalformed:
    case parseresult::Error: {
        Records().Comm.StatusIcon = LinkStatus::Error;
        ShowFailed(servicetext::ChannelServiceError);
        // The tree would pass for the box's list (an empty one when only
        // its root is left): it says the list could not be read, and so
        // does the status bar until the list is read.
        ServiceTree &tree = host.TreeViewOutput[size_t(remux ? Engine().ChannelIndex : 0)];
        // After a time-out the old nodes are still there and the note goes below them. It is added
        // once however often the read fails, and disappears when the next list clears the tree.
        if (tree.Count() >= 1 && FindNodeByKey(tree, kListUnread) == 0) {
            tree.Add(kRoot, ServiceTree::Child, kListUnread,
                     Txt(servicetext::OutputListUnread) + QLatin1Char('.'), NodeKind::Placeholder);
            ensureLastVisible(tree);
        }
        KeepFailureShown(servicetext::ChannelServiceError);
        break;
    }
    case boxerror::NoList: {
        Records().Comm.StatusIcon = LinkStatus::Answered;
        ShowOk(servicetext::ChannelServiceNotFound);
        ServiceTree &tree = host.TreeViewOutput[size_t(remux ? Engine().ChannelIndex : 0)];
        // The parser has just cut the tree down to its root, so the count of 1 is the normal case;
        // without a root nothing is added.
        if (tree.Count() == 1 && FindNodeByKey(tree, kNoService) == 0) {
            tree.Add(kRoot, ServiceTree::Child, kNoService,
                     Txt(servicetext::NoServiceOnOutput) + QLatin1Char('.'), NodeKind::Placeholder);
            ensureLastVisible(tree);
        }
        break;
    }
    // Other codes give no message, though the parser has by then emptied the tree down to its
    // root.
    default:
        break;
    }
    // Only now may the index be reset: the parser needed it as the input number. Outside
    // remultiplexer mode there is one output tree, and the button below must be that tree's.
    if (!remux)
        Engine().ChannelIndex = 0;
    const ServiceTree &tree = host.TreeViewOutput[size_t(Engine().ChannelIndex)];
    // Removing everything is disabled only when the box said that nothing is routed. A list that
    // could not be read leaves the button enabled.
    if (tree.Count() >= 1)
        host.cmdRemoveAllService[size_t(Engine().ChannelIndex)].SetEnabled(FindNodeByKey(tree, kNoService) ==
                                                                           0);
}

// A box with a single input gets the bare command. With twin input the list number is added, which
// is 0 unless the box is a remultiplexer.
QString getListChannelLine() {
    if (!Records().Device.TwinInput)
        return CommandLine(QStringLiteral("GETLISTCHANNEL"));
    const int list = remultiplexer() ? Engine().ChannelIndex : 0;
    return CommandLine(QStringLiteral("GETLISTCHANNEL"), {QString::number(list)});
}

} // namespace

// In hotel mode output keys end in "P" and the position, so a plain lookup of "S01201" would miss
// "S01201P3"; the search then goes by the service part.
bool IsServiceRouted(const ServiceTree &tree, const QString &key) {
    if (!Records().Device.HotelMode)
        return FindNodeByKey(tree, key) != 0;
    return tree.IndexOfServicePart(key) != 0;
}

QString InputRootText(int input) {
    const InputTuner &in = Records().Device.Inputs[size_t(input)];
    switch (inputClassOf(Records().Device.InputKind[size_t(input)])) {
    case InputClass::Satellite:
        return QStringLiteral("DVB-S/S2 - [") + in.Sat.SatelliteName + QLatin1Char(']');
    case InputClass::Terrestrial: {
        // The wording depends on the firmware: from 6.0 on the root names T2 as well.
        const QString p =
            FirmwareNumber() >= 6.0f ? QStringLiteral("DVB-T/T2 - [") : QStringLiteral("DVB-T - [");
        // The closing bracket belongs to the frequency text, so it is present with or without a
        // channel name in front.
        const QString f = frequencyText(in.Dtt.Frequency) + QStringLiteral(" MHz]");
        if (in.Dtt.ChannelName.isEmpty())
            return p + f;
        return p + in.Dtt.ChannelName + QStringLiteral(" - ") + f;
    }
    case InputClass::Asi:
        return QStringLiteral("DVB-ASI");
    case InputClass::Other:
        break;
    }
    return QString();
}

// errorPath changes only the DVB-S wording, to the form without S2; the other classes give the
// same text either way.
QString OutputRootText(int list, bool errorPath) {
    const OutputChannel &out = Records().Device.Outputs[size_t(list)];
    auto text = [](const QString &prefix, const QString &name, float mhz) {
        const QString f = frequencyText(mhz) + QStringLiteral(" MHz]");
        return name.isEmpty() ? prefix + f : prefix + name + QStringLiteral(" - ") + f;
    };
    switch (outputClassOf(Records().Device.OutputKind[size_t(list)])) {
    case OutputClass::DvbT:
        return text(QStringLiteral("DVB-T - ["), out.DvbT.ChannelName, out.DvbT.Frequency);
    case OutputClass::DvbC:
        return text(QStringLiteral("DVB-C - ["), out.DvbC.ChannelName, out.DvbC.Frequency);
    case OutputClass::DvbS:
        return text(errorPath ? QStringLiteral("DVB-S - [") : QStringLiteral("DVB-S/S2 - ["),
                    out.DvbS.ChannelName, out.DvbS.Frequency);
    case OutputClass::DvbEth:
        return QStringLiteral("DVB-ETH");
    case OutputClass::Other:
        break;
    }
    return QString();
}

// Merges the reply into the input tree, or fills the tree from empty when it is stale. The
// caller's reply is itself cut short on the way. A time-out returns before anything is touched.
qint16 ParseTunerServiceList(QString &reply, int channel) {
    // The first line says whether the list failed; listed names are data.
    const QString head = ReplyHeadLine(reply);
    if (head.contains(QLatin1String("TIMEOUT")))
        return parseresult::TimeOutOrMalformed;
    ServiceTree &tree = Host().TreeViewInput[size_t(channel)];
    try {
        if (head.contains(QLatin1String("ERROR")) || reply.isEmpty())
            return tunerListErrorPath(reply, tree, channel);
        reply = CutReplyAtOk(reply);
        const QStringList lines = reply.split(kCrLf);
        const qint16 n = int16Of(lines[0].mid(2));
        // A reference, so the flag is lowered only at the end. If the reading breaks off it stays
        // raised, and the next reply starts from an empty tree again.
        bool &stale = Engine().InputTreeStale[size_t(channel)];
        if (stale)
            tree.Clear();
        if (FindNodeByKey(tree, kRoot) == 0)
            addInputRoot(tree, channel);
        // Services are about to take the place of the waiting note, which otherwise would stand
        // among them.
        if (const int w = FindNodeByKey(tree, kWaitingService))
            tree.Remove(w);
        for (int k = 1; k <= n; ++k) {
            if (k >= lines.size())
                throw ParseFailure("fewer service lines than announced");
            tunerServiceLine(tree, lines[k], channel);
        }
        stale = false;
        paintPlain(tree);
        LinkHost &host = Host();
        // The selection is dropped just below, so there is no service left that the button could
        // add.
        host.cmdAddService[size_t(channel)].SetEnabled(false);
        clearSelected(Records().Device.Selection[size_t(channel)].InputNode);
        focusAway();
        return parseresult::Ok;
    } catch (const ParseFailure &) {
        return parseresult::TimeOutOrMalformed;
    } catch (const TreeError &) {
        return parseresult::TimeOutOrMalformed;
    }
}

// Replaces tree and routed list with what the box reports. Unlike the input list nothing is
// merged: each good reply rebuilds both from empty.
qint16 ParseChannelServiceList(const QString &reply, int index) {
    const bool remux = remultiplexer();
    const bool hotel = Records().Device.HotelMode;
    const int l = remux ? index : 0;
    const QString head = ReplyHeadLine(reply);
    LinkHost &host = Host();
    ServiceTree &tree = host.TreeViewOutput[size_t(l)];
    RoutedServiceList &routed = host.RoutedOutput[size_t(l)];
    // Until this answer is read through, the list counts as not read.
    routed.Complete = false;
    if (head.contains(QLatin1String("TIMEOUT")))
        return parseresult::TimeOutOrMalformed;
    bool rebuilding = false;
    try {
        if (head.contains(QLatin1String("ERROR")) || reply.isEmpty()) {
            // An empty reply, or one with "ERROR" further on, carries no code: tree and records
            // stay, but the list already counts as incomplete.
            if (!reply.startsWith(QLatin1String("ERROR")))
                return parseresult::Error;
            tree.Clear();
            routed.Clear();
            addRootIfKnown(tree, OutputRootText(l, true), NodeKind::OutputRoot);
            ensureLastVisible(tree);
            host.cmdRemoveService[size_t(l)].SetEnabled(false);
            const qint16 code = errorCodeOf(reply);
            // "No service routed" is a whole answer: an empty list.
            routed.Complete = code == boxerror::NoList;
            return code;
        }
        const QStringList lines = CutReplyAtOk(reply).split(kCrLf);
        const qint16 count = int16Of(lines[0].mid(2));
        // Set after the count has been read. A reply whose first line is unreadable therefore
        // keeps the old tree, while a later failure takes the cleanup at the end.
        rebuilding = true;
        tree.Clear();
        routed.Clear();
        addRootIfKnown(tree, OutputRootText(l, false), NodeKind::OutputRoot);
        ensureLastVisible(tree);
        // Rows beyond the number of lines now received would otherwise keep the values of an
        // earlier, longer list.
        if (hotel)
            for (HotelLcnEntry &row : Records().Device.HotelLcnTable[size_t(l)])
                row = HotelLcnEntry{};
        const OutputLayout layout = outputLayout(remux, hotel);
        for (int n = 1; n <= count; ++n) {
            if (n >= lines.size())
                throw ParseFailure("fewer service lines than announced");
            outputServiceLine(tree, routed, lines[n], n, l, index, layout, remux, hotel);
        }
        paintPlain(tree);
        // Rebuilding removed the selected node, so removal stays disabled along with the cleared
        // selection.
        host.cmdRemoveService[size_t(l)].SetEnabled(false);
        clearSelected(Records().Device.Selection[size_t(l)].OutputNode);
        focusAway();
        // Set last, so an exception anywhere above leaves the list marked as incomplete.
        routed.Complete = true;
        return parseresult::Ok;
    } catch (const ParseFailure &) {
    } catch (const TreeError &) {
    }
    // A list that broke off part-way would pass for the whole list: what
    // this answer added goes again, only the root stays.
    if (rebuilding) {
        tree.Clear();
        routed.Clear();
        addRootIfKnown(tree, OutputRootText(l, false), NodeKind::OutputRoot);
        host.cmdRemoveService[size_t(l)].SetEnabled(false);
    }
    return parseresult::TimeOutOrMalformed;
}

void RegisterServiceListReaders() {
    // The tuner list always names its channel, whereas getListChannelLine decides by the box
    // whether a list number is sent.
    RegisterCommand(state::GetListTuner,
                    {[] { return CommandLine(QStringLiteral("GETLISTTUNER"), ChannelArgument()); }, nullptr,
                     nullptr, onGetListTunerReply});
    RegisterCommand(state::GetListChannel, {getListChannelLine, nullptr, nullptr, onGetListChannelReply});
}

} // namespace qvx
