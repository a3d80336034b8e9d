#include "link/commands/NitModeCommands.h"

#include "app/TextTable.h"
#include "link/commands/SettingsCommands.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/LinkHost.h"
#include "link/engine/ProtocolEngine.h"
#include "link/engine/ReplyIO.h"
#include "mainwin/IconIndex.h"

namespace qvx {

namespace {

int g_matrixCorrections = 0;
// The box the corrections were counted for: another box starts afresh.
QString g_correctedSerial;

size_t channelOf(int channel) {
    return size_t(channel == 1 ? 1 : 0);
}

// A failed GETNIT or SETNIT: the box is identified again and the channel
// read again.
void nitFailed() {
    SettingsCommandFailed(ChannelIndex, settingstext::NitFailed);
}

void onGetNitReply(QString &reply) {
    if (ParseNit(reply, ChannelIndex) != parsed::Ok) {
        nitFailed();
        return;
    }
    const size_t ch = channelOf(ChannelIndex);
    Comm.StatusIcon = kIconAnswered;
    IdsChanged[ch] = true;
    if (FirmwareNumber() >= fwgate::NitGenerator)
        OutputChanged[ch] = true;
}

void onSetNitReply(QString &reply) {
    if (!ReplyAccepted(reply)) {
        // ResultApplyStep stays as it is: the reply time-out sets its own code.
        nitFailed();
        return;
    }
    RequestGetNit[channelOf(ChannelIndex)] = true;
    ResultApplyStep = ApplyStepResult::Done;
    Comm.StatusIcon = kIconAnswered;
    ShowOk(settingstext::NitWritten);
}

void onSetModeReply(QString &reply) {
    if (ReplyAccepted(reply)) {
        RequestGetMode = true;
        // The table (hotel) and parental state come with VERSION: asked
        // before any list or service command builds a line from them.
        RequestVersion = true;
        RequestCursor = 0;
        Comm.StatusIcon = kIconAnswered;
    } else {
        SettingsCommandFailed(kNoChannel, kNoText);
    }
}

void onGetModeReply(QString &reply) {
    if (ParseChipMode(reply) == parsed::Ok) {
        Device.ModesRead = true;
        ModesChanged = true;
        Comm.StatusIcon = kIconAnswered;
    } else {
        SettingsCommandFailed(kNoChannel, settingstext::CamModeFailed);
    }
}

// The matrix mode a one-input box reported is not possible there: written
// back as 0, but not forever if the box keeps reporting it.
void correctMatrix() {
    Device.ModeMatrix = 0;
    if (g_correctedSerial != Device.DeviceSerial) {
        g_correctedSerial = Device.DeviceSerial;
        g_matrixCorrections = 0;
    }
    if (g_matrixCorrections >= kMaxMatrixCorrections)
        return;
    ++g_matrixCorrections;
    RaiseSetMode();
}

} // namespace

qint16 ParseNit(const QString &reply, int channel) {
    return ParseSettingsReply(reply, channel == 0 || channel == 1, [channel](const ReplyFields &f) {
        const float fw = FirmwareNumber();
        if (fw >= fwgate::NitGenerator) {
            NitGeneratorSettings &g = Device.NitGenerator[size_t(channel)];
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
            NitSettings &n = Device.Nit[size_t(channel)];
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
        Device.ModeMatrix = f.UInt8(0);
        Device.ModeModulator = f.UInt8(1);
        if (fw >= fwgate::TableMode)
            Device.ModeTable = f.UInt8(2);
        if (fw >= fwgate::ParentalMode)
            Device.ModeParental = f.UInt8(3);
    });
    if (result != parsed::Ok)
        return result;
    if (!Device.TwinInput && Device.ModeMatrix != 0)
        correctMatrix();
    else
        g_matrixCorrections = 0;
    return parsed::Ok;
}

QString BuildSetNitLine() {
    const size_t ch = size_t(ChannelIndex);
    QStringList args = ChannelArgument();
    const float fw = FirmwareNumber();
    const QString nitName = QStringLiteral("NIT ") + Txt(settingstext::NameCaption);
    if (fw >= fwgate::NitGenerator) {
        const NitGeneratorSettings &g = Device.NitGenerator.at(ch);
        if (!SendableText(g.NewNetworkName)) {
            ResultApplyStep = ApplyStepResult::Failed;
            return RefuseUnsendable(nitName);
        }
        args << QString::number(g.NewOriginalNetworkId) << QString::number(g.NewTransportStreamId)
             << QString::number(g.NewNetworkId) << QString::number(g.NewPrivateData) << g.NewNetworkName;
    } else {
        const NitSettings &n = Device.Nit.at(ch);
        args << QString::number(n.NewNetworkIdReplace) << QString::number(n.NewNetworkId)
             << QString::number(n.NewTransportIdReplace) << QString::number(n.NewTransportId);
        if (fw > fwgate::NitName) {
            if (!SendableText(n.NewNetworkName)) {
                ResultApplyStep = ApplyStepResult::Failed;
                return RefuseUnsendable(nitName);
            }
            args << n.NewNetworkName;
        }
    }
    return CommandLine(QStringLiteral("SETNIT"), args);
}

QString BuildSetModeLine() {
    const float fw = FirmwareNumber();
    QStringList args{QStringLiteral("microchip"), QString::number(Device.NewModeMatrix),
                     QString::number(Device.NewModeModulator)};
    if (fw >= fwgate::TableMode)
        args << QString::number(Device.NewModeTable);
    if (fw >= fwgate::ParentalMode)
        args << QString::number(Device.NewModeParental);
    return CommandLine(QStringLiteral("SETMODE"), args);
}

void RaiseSetMode() {
    Device.NewModeMatrix = Device.ModeMatrix;
    Device.NewModeModulator = Device.ModeModulator;
    Device.NewModeTable = Device.ModeTable;
    Device.NewModeParental = Device.ModeParental;
    RequestSetMode = true;
}

int MatrixCorrections() {
    return g_matrixCorrections;
}

void ResetMatrixCorrections() {
    g_matrixCorrections = 0;
    g_correctedSerial.clear();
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
