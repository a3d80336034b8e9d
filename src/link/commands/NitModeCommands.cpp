#include "link/commands/NitModeCommands.h"

#include "app/TextTable.h"
#include "link/commands/SettingsCommands.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/EngineInternals.h"
#include "link/engine/LinkHost.h"
#include "link/engine/ProtocolEngine.h"
#include "link/engine/ReplyIO.h"

namespace qvx {

namespace {

size_t channelOf(int channel) {
    return size_t(channel == 1 ? 1 : 0);
}

// A failed GETNIT or SETNIT: the box is identified again and the channel
// read again.
void nitFailed() {
    SettingsCommandFailed(Engine().ChannelIndex, settingstext::NitFailed);
}

void onGetNitReply(QString &reply) {
    if (ParseNit(reply, Engine().ChannelIndex) != parsed::Ok) {
        nitFailed();
        return;
    }
    const size_t ch = channelOf(Engine().ChannelIndex);
    Records().Comm.StatusIcon = LinkStatus::Answered;
    Engine().IdsChanged[ch] = true;
    if (FirmwareNumber() >= fwgate::NitGenerator)
        Engine().OutputChanged[ch] = true;
}

void onSetNitReply(QString &reply) {
    if (!ReplyAccepted(reply)) {
        // ResultApplyStep stays as it is: the reply time-out sets its own code.
        nitFailed();
        return;
    }
    Engine().RequestGetNit[channelOf(Engine().ChannelIndex)] = true;
    Engine().ResultApplyStep = ApplyStepResult::Done;
    Records().Comm.StatusIcon = LinkStatus::Answered;
    ShowOk(settingstext::NitWritten);
}

void onSetModeReply(QString &reply) {
    if (ReplyAccepted(reply)) {
        Engine().RequestGetMode = true;
        // The table (hotel) and parental state come with VERSION: asked
        // before any list or service command builds a line from them.
        Engine().RequestVersion = true;
        Engine().RequestCursor = 0;
        Records().Comm.StatusIcon = LinkStatus::Answered;
    } else {
        SettingsCommandFailed(kNoChannel, kNoText);
    }
}

void onGetModeReply(QString &reply) {
    if (ParseChipMode(reply) == parsed::Ok) {
        Records().Device.ModesRead = true;
        Engine().ModesChanged = true;
        Records().Comm.StatusIcon = LinkStatus::Answered;
    } else {
        SettingsCommandFailed(kNoChannel, settingstext::CamModeFailed);
    }
}

// The matrix mode a one-input box reported is not possible there: written
// back as 0, but not forever if the box keeps reporting it.
void correctMatrix() {
    Records().Device.ModeMatrix = 0;
    if (Internals().correctedSerial != Records().Device.DeviceSerial) {
        Internals().correctedSerial = Records().Device.DeviceSerial;
        Internals().matrixCorrections = 0;
    }
    if (Internals().matrixCorrections >= kMaxMatrixCorrections)
        return;
    ++Internals().matrixCorrections;
    RaiseSetMode();
}

} // namespace

qint16 ParseNit(const QString &reply, int channel) {
    return ParseSettingsReply(reply, channel == 0 || channel == 1, [channel](const ReplyFields &f) {
        const float fw = FirmwareNumber();
        if (fw >= fwgate::NitGenerator) {
            NitGeneratorSettings &g = Records().Device.NitGenerator[size_t(channel)];
            g.OriginalNetworkId = f.Int32(0);
            g.TransportStreamId = f.Int32(1);
            g.NetworkId = f.Int32(2);
            g.PrivateData = f.Int32(3);
            g.NetworkName = f.Text(4);
            // Transport id before network id here, unlike the older layout.
            g.InputTransportId = f.Int32(5);
            g.InputNetworkId = f.Int32(6);
            g.Reported = true;
        } else {
            NitSettings &n = Records().Device.Nit[size_t(channel)];
            n.NetworkIdReplace = f.UInt8(0);
            n.NetworkId = f.Int32(1);
            n.TransportIdReplace = f.UInt8(2);
            n.TransportId = f.Int32(3);
            n.InputNetworkId = f.Int32(4);
            n.InputTransportId = f.Int32(5);
            // A name with a comma of its own makes more fields: kept as it was.
            if (fw > fwgate::NitName && f.Count() == 7)
                n.NetworkName = f.Text(6);
            // Without its name the record is not what the box holds.
            n.Reported = fw <= fwgate::NitName || f.Count() == 7;
        }
    });
}

qint16 ParseChipMode(const QString &reply) {
    const qint16 result = ParseSettingsReply(reply, true, [](const ReplyFields &f) {
        const float fw = FirmwareNumber();
        Records().Device.ModeMatrix = f.UInt8(0);
        Records().Device.ModeModulator = f.UInt8(1);
        if (fw >= fwgate::TableMode)
            Records().Device.ModeTable = f.UInt8(2);
        if (fw >= fwgate::ParentalMode)
            Records().Device.ModeParental = f.UInt8(3);
    });
    if (result != parsed::Ok)
        return result;
    if (!Records().Device.TwinInput && Records().Device.ModeMatrix != 0)
        correctMatrix();
    else
        Internals().matrixCorrections = 0;
    return parsed::Ok;
}

QString BuildSetNitLine() {
    const size_t ch = size_t(Engine().ChannelIndex);
    QStringList args = ChannelArgument();
    const float fw = FirmwareNumber();
    const QString nitName = QStringLiteral("NIT ") + Txt(settingstext::NameCaption);
    if (fw >= fwgate::NitGenerator) {
        const NitGeneratorSettings &g = Records().Device.NitGenerator.at(ch);
        if (!SendableText(g.NewNetworkName)) {
            Engine().ResultApplyStep = ApplyStepResult::Failed;
            return RefuseUnsendable(nitName);
        }
        args << QString::number(g.NewOriginalNetworkId) << QString::number(g.NewTransportStreamId)
             << QString::number(g.NewNetworkId) << QString::number(g.NewPrivateData) << g.NewNetworkName;
    } else {
        const NitSettings &n = Records().Device.Nit.at(ch);
        args << QString::number(n.NewNetworkIdReplace) << QString::number(n.NewNetworkId)
             << QString::number(n.NewTransportIdReplace) << QString::number(n.NewTransportId);
        if (fw > fwgate::NitName) {
            if (!SendableText(n.NewNetworkName)) {
                Engine().ResultApplyStep = ApplyStepResult::Failed;
                return RefuseUnsendable(nitName);
            }
            args << n.NewNetworkName;
        }
    }
    return CommandLine(QStringLiteral("SETNIT"), args);
}

QString BuildSetModeLine() {
    const float fw = FirmwareNumber();
    QStringList args{QStringLiteral("microchip"), QString::number(Records().Device.NewModeMatrix),
                     QString::number(Records().Device.NewModeModulator)};
    if (fw >= fwgate::TableMode)
        args << QString::number(Records().Device.NewModeTable);
    if (fw >= fwgate::ParentalMode)
        args << QString::number(Records().Device.NewModeParental);
    return CommandLine(QStringLiteral("SETMODE"), args);
}

void RaiseSetMode() {
    Records().Device.NewModeMatrix = Records().Device.ModeMatrix;
    Records().Device.NewModeModulator = Records().Device.ModeModulator;
    Records().Device.NewModeTable = Records().Device.ModeTable;
    Records().Device.NewModeParental = Records().Device.ModeParental;
    Engine().RequestSetMode = true;
}

int MatrixCorrections() {
    return Internals().matrixCorrections;
}

void RegisterNitModeCommands() {
    RegisterCommand(state::GetNit, {[] { return CommandLine(QStringLiteral("GETNIT"), ChannelArgument()); },
                                    nullptr, nullptr, onGetNitReply});
    RegisterCommand(state::SetNit, {BuildSetNitLine, nullptr, nullptr, onSetNitReply});
    RegisterCommand(state::SetMode, {BuildSetModeLine, nullptr, nullptr, onSetModeReply});
    RegisterCommand(state::GetMode, {[] { return CommandLine(QStringLiteral("GETMODE microchip")); }, nullptr,
                                     nullptr, onGetModeReply});
}

} // namespace qvx
