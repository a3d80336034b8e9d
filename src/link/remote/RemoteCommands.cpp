// The remote server and concentrator commands and their reply parsers.
#include "link/remote/RemoteCommands.h"

#include "app/Installation.h"
#include "link/commands/SettingsCommands.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/EngineInternals.h"
#include "link/engine/LinkHost.h"
#include "link/engine/ProtocolEngine.h"
#include "link/engine/ReplyIO.h"

#include <optional>

namespace qvx {

namespace {

// Steps 1 to 3 shared by the five parsers. Returns nothing when the fields
// were split, else the parser's result.
std::optional<RemoteResult> classify(const QString &reply, ReplyFields &fields) {
    const ClassifiedReply c = ClassifyReply(reply);
    switch (c.Class) {
    case ReplyClass::TimeOut:
        return RemoteResult::Pending;
    case ReplyClass::Error:
        return RemoteResult::Failed;
    case ReplyClass::Fields:
        break;
    }
    // Written only on this path; after a time-out or an error the caller's fields stay as they
    // were.
    fields = c.Fields;
    return std::nullopt;
}

// The comparison is exact, letter case included. The empty identity is refused first, since it
// would otherwise match a setting that is empty.
bool isMakerIdentity(const QString &identity) {
    const InstallationSettings &inst = Installation();
    if (identity.isEmpty())
        return false;
    return identity == inst.MakerIdentity1 || identity == inst.MakerIdentity2;
}

// A whole number of the reply (count, serial, port): blanks and the line end
// around it do not count.
qint32 wholeNumber(const ReplyFields &f, int i) {
    qint32 v = 0;
    // The throw spares the parsers a check per number: each catches ParseFailure and returns
    // Failed.
    if (!ToInt32(f.Text(i), &v))
        throw ParseFailure("not a whole number");
    return v;
}

} // namespace

RemoteResult ParseServerVersion(QString &reply) {
    ReplyFields f;
    if (const auto r = classify(reply, f))
        return *r;
    try {
        // Checked before the other fields are read, so a reply from an unknown maker never reaches
        // the records.
        if (!isMakerIdentity(f.Text(0)))
            return RemoteResult::Failed;
        // Stored only once every field was read: a failure changes nothing.
        ServerInfo server;
        server.ServerSerial = f.Text(1);
        server.ServerVersion = f.Text(2);
        server.ServerDescription = f.Text(3);
        Records().Remote.Server = server;
        return RemoteResult::Done;
    } catch (const ParseFailure &) {
        return RemoteResult::Failed;
    }
}

// Field 0 is the count and the serials follow: fields 2, 101, 102 give two entries with serials
// 101 and 102. Only the serial is filled in here; version and description come later through
// ParseConcentratorVersion.
RemoteResult ParseServerDeviceList(QString &reply) {
    ReplyFields f;
    if (const auto r = classify(reply, f))
        return *r;
    try {
        const qint32 n = wholeNumber(f, 0);
        // Must stand before the list is created, because the count sets its size.
        if (n < 0 || n > remote::kMaxConcentrators)
            return RemoteResult::Failed; // the list stays as it was
        QList<ConcentratorInfo> list(n);
        for (int i = 1; i <= n; ++i)
            list[i - 1].Serial = wholeNumber(f, i);
        // The whole list is replaced, so versions read for the earlier entries are gone and must
        // be asked for again.
        Records().Remote.ConcentratorList = list;
        return RemoteResult::Done;
    } catch (const ParseFailure &) {
        return RemoteResult::Failed;
    }
}

RemoteResult ParseConcentratorVersion(QString &reply, int index) {
    ReplyFields f;
    if (const auto r = classify(reply, f))
        return *r;
    try {
        if (!isMakerIdentity(f.Text(0)))
            return RemoteResult::Failed;
        // The index is 1-based and checked against the list as it is now, so a list shortened
        // since the request makes the reply fail instead of writing past its end.
        if (index < 1 || index > Records().Remote.ConcentratorList.size())
            return RemoteResult::Failed;
        ConcentratorInfo c;
        c.Serial = wholeNumber(f, 1);
        c.Version = f.Text(2);
        c.Description = f.Text(3);
        // Replaces the whole entry, the serial included, once every field has been read.
        Records().Remote.ConcentratorList[index - 1] = c;
        return RemoteResult::Done;
    } catch (const ParseFailure &) {
        return RemoteResult::Failed;
    }
}

// The count is followed by the numbers of the ports in use: fields 2, 0, 5 mark ports 0 and 5 as
// present. A port named twice is simply marked again.
RemoteResult ParseUsbDeviceList(QString &reply) {
    ReplyFields f;
    if (const auto r = classify(reply, f))
        return *r;
    try {
        const qint32 n = wholeNumber(f, 0);
        // Starts from a fresh table, so a port the reply does not name loses its mark and its
        // stored versions.
        decltype(Records().Remote.UsbPortTable) ports{};
        for (int i = 1; i <= n; ++i) {
            const qint32 port = wholeNumber(f, i);
            // One port outside 0 to 7 rejects the whole reply; the stored table is replaced only
            // after the loop.
            if (port < 0 || port >= remote::kUsbPortCount)
                return RemoteResult::Failed;
            ports[size_t(port)].Present = true;
        }
        Records().Remote.UsbPortTable = ports;
        return RemoteResult::Done;
    } catch (const ParseFailure &) {
        return RemoteResult::Failed;
    }
}

RemoteResult ParseRemoteDeviceVersion(QString &reply, int port) {
    ReplyFields f;
    if (const auto r = classify(reply, f))
        return *r;
    try {
        if (!isMakerIdentity(f.Text(0)))
            return RemoteResult::Failed;
        if (port < 0 || port >= remote::kUsbPortCount)
            return RemoteResult::Failed;
        // Works on a copy of the entry, which keeps the Present mark set by ParseUsbDeviceList and
        // leaves the stored entry untouched if a field fails.
        UsbPortInfo p = Records().Remote.UsbPortTable[size_t(port)];
        p.HardwareVersion = f.Text(1);
        p.SoftwareVersion = f.Text(2);
        p.Serial = f.Text(3);
        Records().Remote.UsbPortTable[size_t(port)] = p;
        return RemoteResult::Done;
    } catch (const ParseFailure &) {
        return RemoteResult::Failed;
    }
}

// Unlike the parsers it never gives Pending: a time-out counts as Failed here.
RemoteResult RemoteOkResult(const QString &reply) {
    // A refusal whose text happens to hold "OK" ("ERROR NOT OK") is not a
    // success: ReplyAccepted also rejects time-outs and "ERROR".
    return ReplyAccepted(reply) ? RemoteResult::Done : RemoteResult::Failed;
}

// Arguments are read from the remote records at the moment the line is built, so the caller must
// set them before raising the request. A state that is not a remote command gives the empty text.
QString RemoteCommandLine(CommandStateCode s) {
    const QString crlf = QStringLiteral("\r\n");
    switch (s) {
    case state::ServerLogin:
        // The login word already ends with a comma and a blank, so user and password follow as two
        // further fields.
        return QLatin1String(remote::kLoginWord) + Records().Remote.LoginUser + QStringLiteral(", ") +
               Records().Remote.LoginPassword + crlf;
    case state::ServerGetVersion:
        return QStringLiteral("#GETVERSION") + crlf;
    case state::ServerListDevice:
        return QStringLiteral("#LISTDEVICE") + crlf;
    case state::ServerSelectDevice:
        return QStringLiteral("#SELECTDEVICE ") + QString::number(Records().Remote.ConcentratorSerial) + crlf;
    case state::ConcentratorGetVersion:
        return QStringLiteral("*GETVERSION ") + crlf;
    case state::ConcentratorListUsbDevice:
        return QStringLiteral("*LISTUSBDEVICE") + crlf;
    case state::ConcentratorSelectUsbDevice:
        return QStringLiteral("*SELECTUSBDEVICE ") + QString::number(Records().Remote.CommandUsbPort) + crlf;
    case state::UsbDeviceVersion:
        return QStringLiteral("VERSION") + crlf;
    case state::ConcentratorCyclePower:
        return QStringLiteral("*CYCLEPOWER") + crlf;
    case state::ConcentratorCycleUsbConnection:
        return QStringLiteral("*CYCLEUSBCONNECTION") + crlf;
    case state::ConcentratorReboot:
        return QStringLiteral("*REBOOT") + crlf;
    default:
        return QString();
    }
}

namespace {

RemoteResult handleReply(CommandStateCode s, QString &reply) {
    switch (s) {
    case state::ServerGetVersion:
        return ParseServerVersion(reply);
    case state::ServerListDevice:
        return ParseServerDeviceList(reply);
    case state::ConcentratorGetVersion:
        // Which entry is filled is decided when the reply arrives, not when the command was sent;
        // the selection must not move in between. The same holds for the USB port below.
        return ParseConcentratorVersion(reply, Records().Remote.SelectedConcentrator);
    case state::ConcentratorListUsbDevice:
        return ParseUsbDeviceList(reply);
    case state::UsbDeviceVersion:
        return ParseRemoteDeviceVersion(reply, Records().Remote.CommandUsbPort);
    default:
        // Login, the two selections, the power and connection cycles and the reboot carry no data
        // to store, so their acceptance is the whole result.
        return RemoteOkResult(reply);
    }
}

// The sequence of the request whose line is on the wire.

void registerOne(CommandStateCode s) {
    CommandHandler h;
    h.BuildLine = [s] {
        // Keeps the number that was current when the line was built. If the line of request 7 goes
        // out and the asker then raises the number to 8, the reply is still reported as 7 and is
        // not mistaken for the answer to 8.
        Internals().servingSequence = Engine().RemoteRequestSequence;
        // A user or password that would end the line or add a field is not
        // sent: the login fails at once.
        if (s == state::ServerLogin &&
            (!SendableText(Records().Remote.LoginUser) || !SendableText(Records().Remote.LoginPassword))) {
            // No reply will follow, so the result, its command and its sequence are set here;
            // without them the asker would wait in vain.
            Engine().ResultRemote = RemoteResult::Failed;
            Engine().ResultRemoteCommand = s;
            Engine().ResultRemoteSequence = Internals().servingSequence;
            return QString();
        }
        return RemoteCommandLine(s);
    };
    h.OnReply = [s](QString &reply) {
        // The parser runs first, so the records are already filled when the command and sequence
        // name the result.
        Engine().ResultRemote = handleReply(s, reply);
        Engine().ResultRemoteCommand = s;
        Engine().ResultRemoteSequence = Internals().servingSequence;
        Engine().RequestCursor = 0;
        Records().Comm.StatusIcon = LinkStatus::Answered;
    };
    RegisterCommand(s, std::move(h));
}

} // namespace

void RegisterRemoteCommands() {
    // The remote commands are the states ServerLogin .. ConcentratorReboot.
    for (int s = int(state::ServerLogin); s <= int(state::ConcentratorReboot); ++s)
        registerOne(CommandStateCode(s));
}

} // namespace qvx
