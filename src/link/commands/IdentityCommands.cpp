#include "link/commands/IdentityCommands.h"

#include "app/Installation.h"
#include "app/MessageTexts.h"
#include "app/TextTable.h"
#include "app/Utility.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/DeviceReset.h"
#include "link/engine/LinkHost.h"
#include "link/engine/ProtocolEngine.h"
#include "link/engine/ReplyIO.h"
#include "link/engine/StatusPolling.h"
#include "mainwin/IconIndex.h"

namespace qvx {

namespace {

QString g_rejection;
QString g_lastSerial;
bool g_lastSerialKnown = false;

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
    if (g_lastSerialKnown && serial != g_lastSerial) {
        if (RequestServiceAddLcnTable[0] || RequestServiceAddLcnTable[1])
            ResultApplyStep = ApplyStepResult::Failed; // a waiting apply sees the table refused
        RequestServiceAddLcnTable = {};
        RequestServiceResetLcn = {};
        RequestSetFreeChannel = false;
        RequestGetFreeChannel = false;
    }
    g_lastSerial = serial;
    g_lastSerialKnown = true;
}

} // namespace

QString VersionRejection() {
    return g_rejection;
}
QString LastAcceptedSerial() {
    return g_lastSerial;
}

void ResetIdentityCommands() {
    g_rejection.clear();
    g_lastSerial.clear();
    g_lastSerialKnown = false;
}

qint16 ParseVersion(QString &reply) {
    g_rejection.clear();
    if (reply.contains(QLatin1String("TIMEOUT")))
        return version::TimeOutOrMalformed;
    if (reply.contains(QLatin1String("ERROR")) || reply.isEmpty()) {
        g_rejection = Txt(msgtext::VersionError);
        return version::ErrorOrWrongIdentity;
    }
    try {
        reply = CutReplyAtOk(reply).mid(3);
        const ReplyFields f(reply.split(QLatin1Char(',')));
        auto field = [&](int i) { return CleanField(f.Text(i)); };

        const QString identity = field(0);
        const InstallationSettings &inst = Installation();
        if (identity != inst.MakerIdentity1 && identity != inst.MakerIdentity2) {
            g_rejection = Txt(msgtext::OtherMaker).arg(shownText(identity));
            return version::ErrorOrWrongIdentity;
        }

        float number = 0;
        Device.HardwareVersion = field(1);
        if (!ToVersionNumber(Device.HardwareVersion, &number))
            throw ParseFailure("hardware version is not a number");
        if (number < 5.0f || number > 10.0f) {
            g_rejection = Txt(msgtext::HardwareOutside).arg(shownText(Device.HardwareVersion));
            Device.HardwareVersion = QStringLiteral("0.00");
            return version::TimeOutOrMalformed;
        }
        Device.FirmwareVersion = field(2);
        if (!ToVersionNumber(Device.FirmwareVersion, &number))
            throw ParseFailure("firmware version is not a number");
        if (number < 0.0f || number > 10.0f) {
            g_rejection = Txt(msgtext::FirmwareOutside).arg(shownText(Device.FirmwareVersion));
            Device.FirmwareVersion = QStringLiteral("0.00");
            return version::TimeOutOrMalformed;
        }
        QString serial = field(3);
        if (serial == QLatin1String("xxxxx"))
            serial.clear();

        const int n = f.Count();
        if (n < 9) {
            Device.InputKind[0] = QStringLiteral("SAT");
            Device.OutputKind[0] = QStringLiteral("DVB-T");
            Device.CamKind = QStringLiteral("FREE");
        } else {
            Device.InputKind[0] = field(4);
            Device.InputKind[1] = field(5);
            Device.OutputKind[0] = Device.OutputKind[1] = field(6);
            Device.CamKind = field(7);
            Device.TwinInput = Device.InputKind[1] != QLatin1String("NONE");
            const QString mode = field(8);
            const int hotel = mode.indexOf(QLatin1String("_HOTEL"), 0, Qt::CaseInsensitive);
            if (hotel >= 0) {
                Device.DeviceMode = mode.left(hotel);
                Device.HotelMode = true;
            } else {
                Device.DeviceMode = mode;
                Device.HotelMode = false;
            }
            HotelChanged = true;
            PasswordChanged = true;
            if (n == 9) {
                Device.HasPassword = false;
                Device.Access.PasswordInfo = QStringLiteral("NONE");
                Device.ParentalControl = false;
                Device.DeviceCode = -1;
            } else {
                Device.HasPassword = true;
                Device.Access.PasswordInfo = field(9);
                Device.ParentalControl = n >= 11 && field(10) == QLatin1String("ENABLE");
                if (n >= 12) {
                    qint16 code = 0;
                    if (!ToInt16(field(11), &code))
                        throw ParseFailure("device code is not a 16-bit number");
                    Device.DeviceCode = code;
                } else {
                    Device.DeviceCode = -1;
                }
            }
        }
        if (Device.DeviceCode != -1 && Device.DeviceCode != 0)
            return version::Unsupported;
        acceptSerial(serial);
        Host().RefreshLanguage();
        if (serial == Device.DeviceSerial)
            return version::SameBox;
        Device.DeviceSerial = serial;
        Device.ModesRead = false;
        return version::NewBox;
    } catch (...) {
        g_rejection = Txt(msgtext::VersionUnreadable);
        return version::TimeOutOrMalformed;
    }
}

void RunRefreshAllSlot() {
    // Nothing to do on most passes: skip the firmware check then.
    if (!RequestRefreshAll[0] && !RequestRefreshAll[1])
        return;
    const bool nit = Host().cmdNIT.Enabled() || FirmwareNumber() >= 7.2f;
    if (RequestRefreshAll[0]) {
        RequestRefreshAll[0] = false;
        RequestVersion = true;
        RequestGetTuner[0] = true;
        RequestGetChannel = true;
        RequestGetListTuner[0] = true;
        RequestGetListChannel[0] = true;
        if (Device.CamKind == QLatin1String("CAM")) {
            RequestGetCamWorkingMode[0] = true;
            RequestGetCamWorkingMode[1] = false;
        } else if (Device.CamKind == QLatin1String("CAMTWIN")) {
            RequestGetCamWorkingMode = {true, true};
        } else {
            RequestGetCamWorkingMode = {false, false};
        }
        if (nit)
            RequestGetNit[0] = true;
        RequestGetMode = true;
    } else if (RequestRefreshAll[1]) {
        RequestRefreshAll[1] = false;
        if (HasInputB()) {
            RequestVersion = true;
            RequestGetTuner[1] = true;
            RequestGetChannel = true;
            RequestGetListTuner[1] = true;
            RequestGetListChannel[1] = true;
            if (Device.CamKind == QLatin1String("CAM")) {
                RequestGetCamWorkingMode[0] = true;
                RequestGetCamWorkingMode[1] = false;
            } else if (Device.CamKind == QLatin1String("CAMTWIN")) {
                RequestGetCamWorkingMode = {true, true};
            }
            if (nit)
                RequestGetNit[1] = true;
        }
        RequestGetMode = true;
    }
}

namespace {

void onResetReply(QString &reply) {
    if (reply.contains(QLatin1String("OK"))) {
        Comm.StatusIcon = kIconAnswered;
        ShowOk(112);
        RaiseVersionAndRefreshAll();
        ResultReset = ResetResult::Accepted;
    } else {
        Comm.StatusIcon = kIconError;
        ShowFailed(113);
        ResultReset = ResetResult::Failed;
    }
}

void onVersionReply(QString &reply) {
    const qint16 r = ParseVersion(reply);
    if (r == version::SameBox || r == version::NewBox) {
        StatusPollingHeld = false;
        DeviceIdentified = true;
    }
    switch (r) {
    case version::SameBox:
        Comm.StatusIcon = kIconAnswered;
        break;
    case version::NewBox: {
        Comm.StatusIcon = kIconAnswered;
        const bool b = HasInputB();
        const bool nit = Host().cmdNIT.Enabled();
        RequestGetListTuner[0] = RequestGetListChannel[0] = true;
        if (nit)
            RequestGetNit[0] = true;
        InputTreeStale[0] = true;
        if (b) {
            RequestGetListTuner[1] = RequestGetListChannel[1] = true;
            if (nit)
                RequestGetNit[1] = true;
            InputTreeStale[1] = true;
        }
        break;
    }
    case version::Unsupported:
        UnsupportedDevice();
        // The program ends through the handler; should it return, nothing
        // more goes to this box.
        Comm.CommandState = state::Parked;
        break;
    default: {
        const QString why = VersionRejection();
        ResetDeviceState();
        RaiseVersionAndRefreshAll();
        StatusPollingHeld = true;
        Comm.StatusIcon = kIconError;
        if (why.isEmpty()) {
            ShowFailed(149);
        } else {
            // The box answered but is not accepted: asking again at once
            // would only get the same answer. It is asked once per reply
            // time-out, and the status bar says why.
            HoldIdentityRequests(Comm.ReplyTimeout);
            ShowMsg(Txt(149) + QStringLiteral(" !!! ") + why + QLatin1Char('.'));
        }
        break;
    }
    }
}

} // namespace

void RegisterIdentityCommands() {
    RegisterCommand(state::Reset, {[] { return CommandLine(QStringLiteral("RESET")); },
                                   [] { ResultReset = ResetResult::Sent; },
                                   [] { ResultReset = ResetResult::Waiting; }, onResetReply});
    RegisterCommand(state::Version,
                    {[] { return CommandLine(QStringLiteral("VERSION")); }, nullptr, nullptr, onVersionReply});
}

} // namespace qvx
