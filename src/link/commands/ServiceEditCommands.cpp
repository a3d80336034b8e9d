// SERVICEADD, SERVICEREMOVE, SERVICERESET, SERVICEADDLCNTABLE,
// SERVICERESETLCN, GETLISTCHANNELAUDIO and SERVICEADDAUDIO: lines built from
// the routing arguments, the answers' messages and results, and the list
// reads that show what the box holds afterwards.
#include "link/commands/ServiceEditCommands.h"

#include "app/TextTable.h"
#include "app/Utility.h"
#include "link/commands/ServiceTexts.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/EngineInternals.h"
#include "link/engine/LinkHost.h"
#include "link/engine/ProtocolEngine.h"
#include "link/engine/ReplyIO.h"

#include <QStringList>
#include <array>

namespace qvx {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// How the box answered a routing command.
enum class Answer {
    Accepted,  // neither "ERROR" nor empty nor a time-out
    Coded,     // begins with "ERROR"
    Elsewhere, // "ERROR" elsewhere, or empty
    TimedOut,  // the engine's time-out reply
};

// "ERROR" is tested before "TIMEOUT", so a reply holding both counts as an error. The code matters
// for Coded alone: "ERROR 16" gives Coded with 16, while an empty reply gives Elsewhere and leaves
// the caller's preset 0.
Answer classify(const QString &reply, qint32 *code) {
    if (reply.contains(QLatin1String("ERROR")) || reply.isEmpty()) {
        if (reply.startsWith(QLatin1String("ERROR"))) {
            // A remainder that is not a number counts as an unknown code.
            if (!ReplyErrorCode(reply, code))
                *code = -1;
            return Answer::Coded;
        }
        return Answer::Elsewhere;
    }
    if (reply.contains(QLatin1String("TIMEOUT")))
        return Answer::TimedOut;
    return Answer::Accepted;
}

// Both lists of the channel are asked for again, because the handlers never edit the trees
// themselves. Adding, removing and resetting call this after a refusal too, so the window follows
// the box in either case.
void raiseListReads(int i) {
    Engine().RequestGetListTuner[size_t(i)] = true;
    Engine().RequestGetListChannel[size_t(i)] = true;
}

// Decides whether SERVICEADD carries a real decrypt value. The kind is compared with case and in
// full, so another spelling counts as a box without CAM.
bool camBox() {
    return Records().Device.CamKind == QLatin1String("CAM") ||
           Records().Device.CamKind == QLatin1String("CAMTWIN");
}

// Resets what ServiceAddArguments reads for this channel, so it must not run before the line is
// built. With AddPending false, a later line outside hotel mode carries "0" as its channel.
void clearAddArguments(int i) {
    const size_t k = size_t(i);
    Records().ServiceIdToAdd[k].clear();
    Records().ServiceChannel[k] = 0;
    Records().ServicePosition[k] = 0;
    Records().ServiceDecrypt[k] = 0;
    Records().ServiceParental[k] = 0;
    Records().AddPending[k] = false;
}

// ---------------------------------------------------------------- SERVICEADD

void onServiceAddReply(QString &reply) {
    const int i = Engine().ChannelIndex;
    qint32 code = 0;
    const Answer a = classify(reply, &code);
    int text = servicetext::AddImpossible;
    // Failed and AddImpossible are the presets. Only an accepted reply and AlreadyThere replace
    // the result; the other codes, Busy included, change no more than the message.
    Engine().ResultServiceAdd = ServiceAddResult::Failed;
    switch (a) {
    case Answer::Accepted:
        text = servicetext::ServiceAdded;
        Engine().ResultServiceAdd = ServiceAddResult::Added;
        break;
    case Answer::Coded:
        switch (code) {
        case boxerror::OutOfRange:
            text = servicetext::ServiceOutOfRange;
            break;
        case boxerror::ListFull:
            text = servicetext::OutputListFull;
            break;
        case boxerror::AlreadyThere:
            text = servicetext::ServiceAlreadyThere;
            Engine().ResultServiceAdd = ServiceAddResult::AlreadyThere;
            break;
        case boxerror::NoService:
            text = servicetext::NoServiceOnOutput;
            break;
        case boxerror::Busy:
            text = servicetext::WaitingAdd;
            break;
        case boxerror::CommandError:
            text = servicetext::AddCommandError;
            break;
        // Also reached with -1, which classify stores when the text behind "ERROR" is not a
        // number.
        default:
            text = servicetext::UnknownCommand;
            break;
        }
        break;
    case Answer::Elsewhere:
    case Answer::TimedOut:
        break;
    }
    ShowOk(text);
    // AlreadyThere has a result of its own, yet the icon shows an error for it as for the other
    // refusals.
    Records().Comm.StatusIcon = a == Answer::Accepted ? LinkStatus::Answered : LinkStatus::Error;
    raiseListReads(i);
}

// ---------------------------------------------------------------- SERVICEREMOVE, SERVICERESET

void onServiceRemoveReply(QString &reply) {
    // Works like the SERVICEADD handler but stores no result value: the outcome shows in the
    // message, the icon and the lists that are read again.
    qint32 code = 0;
    const Answer a = classify(reply, &code);
    int text = servicetext::RemoveImpossible;
    if (a == Answer::Accepted) {
        text = servicetext::ServiceRemoved;
    } else if (a == Answer::Coded) {
        switch (code) {
        case boxerror::OutOfRange:
            text = servicetext::ServiceOutOfRange;
            break;
        case boxerror::ListEmpty:
            text = servicetext::OutputListEmpty;
            break;
        case boxerror::AlreadyThere: // here: the service is not on the output
            text = servicetext::NoServiceOnOutput;
            break;
        case boxerror::Busy:
            text = servicetext::WaitingRemove;
            break;
        case boxerror::CommandError:
            text = servicetext::RemoveCommandError;
            break;
        default:
            text = servicetext::UnknownCommand;
            break;
        }
    }
    ShowOk(text);
    Records().Comm.StatusIcon = a == Answer::Accepted ? LinkStatus::Answered : LinkStatus::Error;
    raiseListReads(Engine().ChannelIndex);
}

void onServiceResetReply(QString &reply) {
    qint32 code = 0;
    const Answer a = classify(reply, &code);
    switch (a) {
    case Answer::Accepted:
        ShowOk(servicetext::AllRemoved);
        Engine().ResultApplyStep = ApplyStepResult::Done;
        break;
    case Answer::Coded:
        // Busy is kept apart from Failed so that whoever reads ResultApplyStep can tell a box that
        // is still occupied from a real refusal.
        if (code == boxerror::Busy) {
            ShowOk(servicetext::WaitingRemoveAll);
            Engine().ResultApplyStep = ApplyStepResult::ResetBusy;
        } else {
            ShowOk(servicetext::UnknownCommand);
            Engine().ResultApplyStep = ApplyStepResult::Failed;
        }
        break;
    case Answer::Elsewhere:
        // An empty reply ends here as well, since classify counts it as Elsewhere; it therefore
        // sets Failed, unlike a time-out.
        ShowOk(servicetext::RemoveAllImpossible);
        Engine().ResultApplyStep = ApplyStepResult::Failed;
        break;
    case Answer::TimedOut:
        // ResultApplyStep keeps the time-out's value.
        ShowOk(servicetext::RemoveAllImpossible);
        break;
    }
    Records().Comm.StatusIcon = a == Answer::Accepted ? LinkStatus::Answered : LinkStatus::Error;
    raiseListReads(Engine().ChannelIndex);
}

// ---------------------------------------------------------------- LCN table

void onLcnReply(const QString &reply, bool table) {
    // A refusal whose text happens to hold "OK" is no success.
    if (ReplyAccepted(reply)) {
        // Only the output list is asked for again; the tuner list is left alone here, unlike after
        // SERVICEADD.
        Engine().RequestGetListChannel[size_t(Engine().ChannelIndex)] = true;
        Records().Comm.StatusIcon = LinkStatus::Answered;
        // SERVICERESETLCN shares this handler with table false and so leaves ResultApplyStep as it
        // was.
        if (table)
            Engine().ResultApplyStep = ApplyStepResult::Done;
    } else {
        // A reply that is not accepted asks for the version again instead of the lists.
        Engine().RequestVersion = true;
        Engine().RequestCursor = 0;
        Records().Comm.StatusIcon = LinkStatus::Error;
        if (table)
            Engine().ResultApplyStep = ApplyStepResult::Failed;
    }
}

// ---------------------------------------------------------------- audio masks

void onAudioListReply(QString &reply) {
    const int i = Engine().ChannelIndex;
    const qint16 r = ParseAudioList(reply, i);
    if (r == parseresult::Ok) {
        // ParseAudioList has already stored the masks at this point; the handler only turns its
        // return value into the icon.
        Records().Comm.StatusIcon = LinkStatus::Answered;
    } else if (r == boxerror::NoList) {
        // "No list" is a regular answer meaning no masks: the entries go back to their defaults
        // and the icon stays Answered.
        for (CamAudioEntry &e : Records().Device.Cams[size_t(i)].AudioDecrypt)
            e = CamAudioEntry{};
        Records().Comm.StatusIcon = LinkStatus::Answered;
    } else {
        Records().Comm.StatusIcon = LinkStatus::Error;
    }
}

// Ends a mask change or starts it again. The service id and the mask must survive until the last
// attempt, because BuildServiceAddAudioLine reads them anew each time.
void onServiceAddAudioReply(QString &reply) {
    const size_t i = size_t(Engine().ChannelIndex);
    qint32 code = 0;
    const Answer a = classify(reply, &code);
    if (a == Answer::Accepted) {
        Engine().ResultServiceAddAudio = ServiceAddAudioResult::Done;
        // The masks are read back from the box rather than entered locally, so the table shows
        // what it really holds.
        Engine().RequestGetListChannelAudio[i] = true;
    } else {
        // Set before the busy test below, so the result reads Failed between two attempts as well.
        Engine().ResultServiceAddAudio = ServiceAddAudioResult::Failed;
    }
    Records().Comm.StatusIcon = a == Answer::Accepted ? LinkStatus::Answered : LinkStatus::Error;
    // With a limit of N, the first N busy answers each lead to a new attempt; busy answer N + 1
    // falls through and is final.
    if (a == Answer::Coded && code == boxerror::Busy && Internals().audioBusyAnswers[i] < kAudioBusyRetries) {
        // The box is busy: the same service and mask are asked again, a
        // bounded number of times.
        ++Internals().audioBusyAnswers[i];
        Engine().RequestServiceAddAudio[i] = true;
        // Leaving here keeps CamAudioService and CamAudioMask for the next attempt; clearing them
        // first would send an empty service id.
        return;
    }
    // Any final outcome sets the count back, so the next mask change on this channel gets its full
    // number of attempts.
    Internals().audioBusyAnswers[i] = 0;
    Records().CamAudioService.clear();
    Records().CamAudioMask = 0;
}

// Puts the channel argument ahead of the command's own arguments, which is why the argument lists
// are built without it.
QString lineWith(const QString &word, const QStringList &arguments) {
    return CommandLine(word, ChannelArgument() + arguments);
}

} // namespace

// The fields go by position. For service 1201 without CAM and parental control, a pending add on
// channel 5 gives 1201,5; in hotel mode at position 3 with nothing pending it gives 3,1201,0.
QStringList ServiceAddArguments() {
    const size_t i = size_t(Engine().ChannelIndex);
    const QString sid = Records().ServiceIdToAdd[i];
    const bool pending = Records().AddPending[i];
    const bool hotel = Records().Device.HotelMode;
    const bool parental = Records().Device.ParentalControl;
    QStringList args;
    if (hotel)
        args << QString::number(Records().ServicePosition[i]) << sid;
    else
        args << sid << (pending ? QString::number(Records().ServiceChannel[i]) : QStringLiteral("0"));
    // The decrypt field. A box without CAM still gets a "0" here when parental control is on,
    // otherwise the parental value would slip into its place.
    if (camBox())
        args << QString::number(Records().ServiceDecrypt[i]);
    else if (parental || (hotel && !pending))
        args << QStringLiteral("0");
    if (parental)
        args << QString::number(Records().ServiceParental[i]);
    return args;
}

QString BuildServiceAddLine() {
    return lineWith(QStringLiteral("SERVICEADD"), ServiceAddArguments());
}

// Takes the service id out of the key of the selected output node: on channel 0 the key "S01201"
// leaves "1201".
QString BuildServiceRemoveLine() {
    const int i = Engine().ChannelIndex;
    QString id = Records().Device.Selection[size_t(i)].OutputNode.Key;
    id.remove(QStringLiteral("S") + QString::number(i), Qt::CaseSensitive);
    // The key is empty after each complete output list read, which clears the selection, so a
    // removal needs a service selected since then.
    if (id.trimmed().isEmpty())
        return QString();
    return lineWith(QStringLiteral("SERVICEREMOVE"), {id});
}

// Sends the whole table in index order, entries of 0 included, since the place in the line is all
// that identifies a value.
QString BuildLcnTableLine() {
    QStringList lcns;
    for (qint16 v : Records().LcnTable)
        lcns << QString::number(v);
    return lineWith(QStringLiteral("SERVICEADDLCNTABLE"), lcns);
}

// The service and the mask are held once for all channels, although the request flag exists per
// channel.
QString BuildServiceAddAudioLine() {
    return lineWith(QStringLiteral("SERVICEADDAUDIO"),
                    {Records().CamAudioService, QString::number(Records().CamAudioMask)});
}

qint16 ParseAudioList(const QString &reply, int i) {
    std::array<CamAudioEntry, 16> &entries = Records().Device.Cams[size_t(i)].AudioDecrypt;
    // The first line says whether the list failed; listed lines are data.
    const QString head = ReplyHeadLine(reply);
    if (head.contains(QLatin1String("TIMEOUT")) || head.contains(QLatin1String("ERROR")) || reply.isEmpty()) {
        // A time-out, an error or an empty reply wipes the entries at once, unlike a malformed
        // list.
        entries.fill(CamAudioEntry{});
        if (head.contains(QLatin1String("TIMEOUT")))
            return parseresult::TimeOutOrMalformed;
        return head.contains(QLatin1String("ERROR 16")) ? qint16(boxerror::NoList) : parseresult::Error;
    }
    // Read whole into a new table; a malformed reply leaves the old one.
    std::array<CamAudioEntry, 16> table{};
    const QStringList lines = CutReplyAtOk(reply).split(kCrLf);
    qint16 n = 0;
    // The count starts at the third character of the first line. split returns at least one
    // element, so lines[0] exists even for an empty text.
    if (!ToInt16(CleanField(lines[0].mid(2)), &n))
        return parseresult::TimeOutOrMalformed;
    for (int k = 0; k < n; ++k) {
        if (k >= int(table.size()) || k + 1 >= lines.size())
            return parseresult::TimeOutOrMalformed;
        // The first field is not read: "0,1201,3" gives service 1201 with mask 3. Fields after the
        // third are ignored.
        const QStringList f = lines[k + 1].split(QLatin1Char(','));
        if (f.size() < 3)
            return parseresult::TimeOutOrMalformed;
        CamAudioEntry &e = table[size_t(k)];
        e.ServiceId = CleanField(f[1]);
        if (!ToInt16(CleanField(f[2]), &e.Mask))
            return parseresult::TimeOutOrMalformed;
    }
    // The only place where received masks reach the record, after every line has parsed.
    entries = table;
    return parseresult::Ok;
}

void RegisterServiceEditCommands() {
    RegisterCommand(state::ServiceAdd, {BuildServiceAddLine, [] { clearAddArguments(Engine().ChannelIndex); },
                                        nullptr, onServiceAddReply});
    // The builder may return an empty line, which means that nothing is sent; the message then
    // takes the place of the reply handler's.
    RegisterCommand(state::ServiceRemove, {[] {
                                               const QString line = BuildServiceRemoveLine();
                                               if (line.isEmpty())
                                                   // Without a service id the box would be asked to
                                                   // remove nothing in particular: not sent.
                                                   ShowOk(servicetext::RemoveImpossible);
                                               return line;
                                           },
                                           nullptr, nullptr, onServiceRemoveReply});
    RegisterCommand(state::ServiceReset, {[] { return lineWith(QStringLiteral("SERVICERESET"), {}); },
                                          nullptr, nullptr, onServiceResetReply});
    // The flag true lets the shared handler report through ResultApplyStep, as SERVICERESET does.
    RegisterCommand(state::ServiceAddLcnTable,
                    {BuildLcnTableLine, nullptr, nullptr, [](QString &reply) { onLcnReply(reply, true); }});
    RegisterCommand(state::ServiceResetLcn,
                    {[] { return lineWith(QStringLiteral("SERVICERESETLCN"), {}); }, nullptr, nullptr,
                     [](QString &reply) { onLcnReply(reply, false); }});
    RegisterCommand(state::GetListChannelAudio,
                    {[] { return lineWith(QStringLiteral("GETLISTCHANNELAUDIO"), {}); }, nullptr, nullptr,
                     onAudioListReply});
    RegisterCommand(state::ServiceAddAudio,
                    {BuildServiceAddAudioLine, nullptr, nullptr, onServiceAddAudioReply});
}

} // namespace qvx
