#include "link/commands/CamCommands.h"

#include "app/Utility.h"
#include "link/commands/SettingsCommands.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/LinkHost.h"
#include "link/engine/ProtocolEngine.h"
#include "link/engine/ReplyIO.h"

namespace qvx {

namespace {

bool validSlot(int slot) {
    return slot == 0 || slot == 1;
}

// A failed CAM command: the box is identified again and the slot's channel
// read again.
void camFailed(int textNumber) {
    SettingsCommandFailed(Engine().ChannelIndex, textNumber);
}

void onModuleInfoReply(QString &reply) {
    if (ParseCamModuleInfo(reply, Engine().ChannelIndex) == parsed::Ok)
        Records().Comm.StatusIcon = LinkStatus::Answered;
    else
        camFailed(settingstext::CamStatusFailed);
}

void onModuleSupportReply(QString &reply) {
    const qint16 r = ParseCamModuleSupport(reply, Engine().ChannelIndex);
    if (r == parsed::Ok) {
        Records().Device.Cams[size_t(Engine().ChannelIndex)].ModuleSupported = true;
        Records().Comm.StatusIcon = LinkStatus::Answered;
    } else if (r == parsed::ErrorReply) {
        // The module answered that it handles no list (yet): asked again at
        // the next poll of a ready slot.
        Records().Device.Cams.at(size_t(Engine().ChannelIndex)).ModuleSupported = false;
        Records().Comm.StatusIcon = LinkStatus::Answered;
    } else {
        camFailed(settingstext::CaidSupportFailed);
    }
}

void onWorkingModeReply(QString &reply) {
    if (ParseCamWorkingMode(reply, Engine().ChannelIndex) == parsed::Ok)
        Records().Comm.StatusIcon = LinkStatus::Answered;
    else
        camFailed(settingstext::CamModeFailed);
}

void onSetWorkingModeReply(QString &reply) {
    if (ReplyAccepted(reply)) {
        Engine().RequestGetCamWorkingMode[size_t(Engine().ChannelIndex == 1 ? 1 : 0)] = true;
        Engine().ResultApplyStep = ApplyStepResult::Done;
        Records().Comm.StatusIcon = LinkStatus::Answered;
        ShowOk(settingstext::CamModeWritten);
    } else {
        // ResultApplyStep stays as it is: the reply time-out sets its own code.
        camFailed(settingstext::CamModeFailed);
    }
}

QString slotCommand(const char *word) {
    return CommandLine(QLatin1String(word), ChannelArgument());
}

} // namespace

qint16 ParseCamModuleInfo(const QString &reply, int slot) {
    return ParseSettingsReply(reply, validSlot(slot), [slot](const ReplyFields &f) {
        CamModule &m = Records().Device.Cams[size_t(slot)];
        m.ModuleState = f.UInt8(0);
        m.InfoState = f.UInt8(1);
        m.LinkBufferSize = f.Int32(2);
        m.ManufacturerId = f.Int32(3);
        m.DeviceId = f.Int32(4);
        m.InfoField5 = f.UInt8(5);
        m.Application = f.Int32(6);
        m.Manufacturer = f.Int32(7);
        m.ModuleName = f.Text(8);
        m.ResetCounter = 0;
    });
}

qint16 ParseCamModuleSupport(const QString &reply, int slot) {
    // A list reply: the count line, then one id a line (hexadecimal); the
    // count line alone says whether it failed.
    return ParseSettingsReply(ReplyHeadLine(reply), validSlot(slot), [&reply, slot](const ReplyFields &) {
        const QStringList lines = CutReplyAtOk(reply).split(QStringLiteral("\r\n"));
        qint16 count = 0;
        if (!ToInt16(CleanField(lines.value(0).mid(2)), &count) || count < 0)
            throw ParseFailure("no id count");
        CamModule &m = Records().Device.Cams[size_t(slot)];
        m.CaSystemIds = QList<qint32>(count, 0);
        for (int i = 0; i < count; ++i) {
            if (i + 1 >= lines.size())
                throw ParseFailure("fewer ids than announced");
            const QString id = CleanField(lines[i + 1]);
            bool ok = false;
            const uint value = id.toUInt(&ok, 16);
            if (id.isEmpty() || !ok)
                throw ParseFailure("an id that is not a number");
            m.CaSystemIds[i] = qint32(value);
        }
        SortLongs(m.CaSystemIds);
        RemoveDuplicateLongs(m.CaSystemIds);
    });
}

qint16 ParseCamWorkingMode(const QString &reply, int slot) {
    return ParseSettingsReply(reply, validSlot(slot), [slot](const ReplyFields &f) {
        CamModule &m = Records().Device.Cams[size_t(slot)];
        m.Mode = f.UInt8(0);
        m.Monitor = f.UInt8(1);
        m.TimeoutTimer = f.Int32(2);
        m.PollingTimer = f.Int32(3);
        m.PmtToCaPmtDelay = f.Int32(4);
        m.CaPmtToCaPmtDelay = f.Int32(5);
        m.WorkingModeReported = true;
    });
}

QString BuildSetCamWorkingModeLine() {
    // Boxes before firmware 6 know one settings line without a slot.
    QStringList args;
    if (Records().Device.TwinInput && FirmwareNumber() >= fwgate::CamSlotIndex)
        args << QString::number(Engine().ChannelIndex);
    const CamModule &m = Records().Device.Cams.at(size_t(Engine().ChannelIndex));
    args << QString::number(m.NewMode) << QString::number(m.NewMonitor) << QString::number(m.NewTimeoutTimer)
         << QString::number(m.NewPollingTimer) << QString::number(m.NewPmtToCaPmtDelay)
         << QString::number(m.NewCaPmtToCaPmtDelay);
    return CommandLine(QStringLiteral("SETCAMWORKINGMODE"), args);
}

void RaiseSetCamWorkingMode(int slot) {
    if (slot != 0 && slot != 1)
        return;
    CamModule &m = Records().Device.Cams[size_t(slot)];
    m.NewMode = m.Mode;
    m.NewMonitor = m.Monitor;
    m.NewTimeoutTimer = m.TimeoutTimer;
    m.NewPollingTimer = m.PollingTimer;
    m.NewPmtToCaPmtDelay = m.PmtToCaPmtDelay;
    m.NewCaPmtToCaPmtDelay = m.CaPmtToCaPmtDelay;
    Engine().RequestSetCamWorkingMode[size_t(slot)] = true;
}

void RegisterCamCommands() {
    RegisterCommand(state::CamModuleInfo,
                    {[] { return slotCommand("CAMMODULEINFO"); }, nullptr, nullptr, onModuleInfoReply});
    RegisterCommand(state::CamModuleSupport,
                    {[] { return slotCommand("CAMMODULESUPPORT"); }, nullptr, nullptr, onModuleSupportReply});
    RegisterCommand(state::GetCamWorkingMode,
                    {[] { return slotCommand("GETCAMWORKINGMODE"); }, nullptr, nullptr, onWorkingModeReply});
    RegisterCommand(state::SetCamWorkingMode,
                    {BuildSetCamWorkingModeLine, nullptr, nullptr, onSetWorkingModeReply});
}

} // namespace qvx
