#include "link/commands/IdentityCommands.h"

#include "app/Installation.h"
#include "app/MessageTexts.h"
#include "app/TextTable.h"
#include "app/Utility.h"
#include "link/commands/ServiceTexts.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/DeviceReset.h"
#include "link/engine/EngineInternals.h"
#include "link/engine/LinkHost.h"
#include "link/engine/ProtocolEngine.h"
#include "link/engine/ReplyIO.h"

namespace qvx {

namespace {

// A text the box sent, made safe to show: printable ASCII only (no markup),
// at most 16 characters.
QString shownText(const QString &text) {
    QString out;
    for (const QChar c : text) {
        if (out.size() >= 16) {
            out += QStringLiteral("...");
            break;
        }
        const ushort u = c.unicode();
        out += (u >= 0x20 && u < 0x7f && u != '<' && u != '>' && u != '&') ? c : QLatin1Char('?');
    }
    return out;
}

// A box with another serial than the last accepted one: the requests raised
// for the previous box are not sent to this one.
void acceptSerial(const QString &serial) {
    if (Internals().lastSerialKnown && serial != Internals().lastSerial) {
        if (Engine().RequestServiceAddLcnTable[0] || Engine().RequestServiceAddLcnTable[1])
            Engine().ResultApplyStep = ApplyStepResult::Failed; // a waiting apply sees the table refused
        Engine().RequestServiceAddLcnTable = {};
        Engine().RequestServiceResetLcn = {};
        Engine().RequestSetFreeChannel = false;
        Engine().RequestGetFreeChannel = false;
    }
    Internals().lastSerial = serial;
    Internals().lastSerialKnown = true;
}

} // namespace

QString VersionRejection() {
    return Internals().rejection;
}
QString LastAcceptedSerial() {
    return Internals().lastSerial;
}

qint16 ParseVersion(QString &reply) {
    Internals().rejection.clear();
    if (reply.contains(QLatin1String("TIMEOUT")))
        return version::TimeOutOrMalformed;
    if (reply.contains(QLatin1String("ERROR")) || reply.isEmpty()) {
        Internals().rejection = Txt(msgtext::VersionError);
        return version::ErrorOrWrongIdentity;
    }
    try {
        reply = CutReplyAtOk(reply).mid(3);
        const ReplyFields f(reply.split(QLatin1Char(',')));
        auto field = [&](int i) { return CleanField(f.Text(i)); };

        const QString identity = field(0);
        const InstallationSettings &inst = Installation();
        if (identity != inst.MakerIdentity1 && identity != inst.MakerIdentity2) {
            Internals().rejection = Txt(msgtext::OtherMaker).arg(shownText(identity));
            return version::ErrorOrWrongIdentity;
        }

        float number = 0;
        Records().Device.HardwareVersion = field(1);
        if (!ToVersionNumber(Records().Device.HardwareVersion, &number))
            throw ParseFailure("hardware version is not a number");
        if (number < 5.0f || number > 10.0f) {
            Internals().rejection =
                Txt(msgtext::HardwareOutside).arg(shownText(Records().Device.HardwareVersion));
            Records().Device.HardwareVersion = QStringLiteral("0.00");
            return version::TimeOutOrMalformed;
        }
        Records().Device.FirmwareVersion = field(2);
        if (!ToVersionNumber(Records().Device.FirmwareVersion, &number))
            throw ParseFailure("firmware version is not a number");
        if (number < 0.0f || number > 10.0f) {
            Internals().rejection =
                Txt(msgtext::FirmwareOutside).arg(shownText(Records().Device.FirmwareVersion));
            Records().Device.FirmwareVersion = QStringLiteral("0.00");
            return version::TimeOutOrMalformed;
        }
        QString serial = field(3);
        if (serial == QLatin1String("xxxxx"))
            serial.clear();

        const int n = f.Count();
        if (n < 9) {
            Records().Device.InputKind[0] = QStringLiteral("SAT");
            Records().Device.OutputKind[0] = QStringLiteral("DVB-T");
            Records().Device.CamKind = QStringLiteral("FREE");
        } else {
            Records().Device.InputKind[0] = field(4);
            Records().Device.InputKind[1] = field(5);
            Records().Device.OutputKind[0] = Records().Device.OutputKind[1] = field(6);
            Records().Device.CamKind = field(7);
            Records().Device.TwinInput = Records().Device.InputKind[1] != QLatin1String("NONE");
            const QString mode = field(8);
            const int hotel = mode.indexOf(QLatin1String("_HOTEL"), 0, Qt::CaseInsensitive);
            if (hotel >= 0) {
                Records().Device.DeviceMode = mode.left(hotel);
                Records().Device.HotelMode = true;
            } else {
                Records().Device.DeviceMode = mode;
                Records().Device.HotelMode = false;
            }
            Engine().HotelChanged = true;
            Engine().PasswordChanged = true;
            if (n == 9) {
                Records().Device.HasPassword = false;
                Records().Device.Access.PasswordInfo = QStringLiteral("NONE");
                Records().Device.ParentalControl = false;
                Records().Device.DeviceCode = -1;
            } else {
                Records().Device.HasPassword = true;
                Records().Device.Access.PasswordInfo = field(9);
                Records().Device.ParentalControl = n >= 11 && field(10) == QLatin1String("ENABLE");
                if (n >= 12) {
                    qint16 code = 0;
                    if (!ToInt16(field(11), &code))
                        throw ParseFailure("device code is not a 16-bit number");
                    Records().Device.DeviceCode = code;
                } else {
                    Records().Device.DeviceCode = -1;
                }
            }
        }
        if (Records().Device.DeviceCode != -1 && Records().Device.DeviceCode != 0)
            return version::Unsupported;
        acceptSerial(serial);
        Host().RefreshLanguage();
        if (serial == Records().Device.DeviceSerial)
            return version::SameBox;
        Records().Device.DeviceSerial = serial;
        Records().Device.ModesRead = false;
        return version::NewBox;
    } catch (...) {
        Internals().rejection = Txt(msgtext::VersionUnreadable);
        return version::TimeOutOrMalformed;
    }
}

namespace {

void onResetReply(QString &reply) {
    if (reply.contains(QLatin1String("OK"))) {
        Records().Comm.StatusIcon = LinkStatus::Answered;
        ShowOk(servicetext::ResetSent);
        RaiseVersionAndRefreshAll();
        Engine().ResultReset = ResetResult::Accepted;
    } else {
        Records().Comm.StatusIcon = LinkStatus::Error;
        ShowFailed(servicetext::ResetError);
        Engine().ResultReset = ResetResult::Failed;
    }
}

void onVersionReply(QString &reply) {
    const qint16 r = ParseVersion(reply);
    if (r == version::SameBox || r == version::NewBox) {
        Engine().StatusPollingHeld = false;
        Engine().DeviceIdentified = true;
    }
    switch (r) {
    case version::SameBox:
        Records().Comm.StatusIcon = LinkStatus::Answered;
        break;
    case version::NewBox: {
        Records().Comm.StatusIcon = LinkStatus::Answered;
        const bool b = HasInputB();
        const bool nit = Host().cmdNIT.Enabled();
        Engine().RequestGetListTuner[0] = Engine().RequestGetListChannel[0] = true;
        if (nit)
            Engine().RequestGetNit[0] = true;
        Engine().InputTreeStale[0] = true;
        if (b) {
            Engine().RequestGetListTuner[1] = Engine().RequestGetListChannel[1] = true;
            if (nit)
                Engine().RequestGetNit[1] = true;
            Engine().InputTreeStale[1] = true;
        }
        break;
    }
    case version::Unsupported:
        UnsupportedDevice();
        // The program ends through the handler; should it return, nothing
        // more goes to this box.
        Records().Comm.CommandState = state::Parked;
        break;
    default: {
        const QString why = VersionRejection();
        ResetDeviceState();
        RaiseVersionAndRefreshAll();
        Engine().StatusPollingHeld = true;
        Records().Comm.StatusIcon = LinkStatus::Error;
        if (why.isEmpty()) {
            ShowFailed(servicetext::VersionRequestError);
        } else {
            // The box answered but is not accepted: asking again at once
            // would only get the same answer. It is asked once per reply
            // time-out, and the status bar says why.
            HoldIdentityRequests(Records().Comm.ReplyTimeout);
            ShowMsg(Txt(servicetext::VersionRequestError) + QStringLiteral(" !!! ") + why + QLatin1Char('.'));
        }
        break;
    }
    }
}

} // namespace

void RegisterIdentityCommands() {
    RegisterCommand(state::Reset, {[] { return CommandLine(QStringLiteral("RESET")); },
                                   [] { Engine().ResultReset = ResetResult::Sent; },
                                   [] { Engine().ResultReset = ResetResult::Waiting; }, onResetReply});
    RegisterCommand(state::Version, {[] { return CommandLine(QStringLiteral("VERSION")); }, nullptr, nullptr,
                                     onVersionReply});
}

} // namespace qvx
