/*
 * Polls the box for its live status and spreads the answer over the device records. RunStatusSlot
 * picks the channel and sets the state, the registered command builds the line from that channel,
 * and onStatusReply passes the answer to ParseStatus. The channel travels in
 * Engine().ChannelIndex, so it must stay unchanged between building the line and parsing the
 * reply. A changed lock raises requests for fresh tuner data. A failed reply sets the hold flag,
 * resets the device state and disables the tuning and service buttons.
 */
#include "link/engine/StatusPolling.h"

#include "app/Globals.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/DeviceReset.h"
#include "link/engine/EngineTexts.h"
#include "link/engine/LinkHost.h"
#include "link/engine/ProtocolEngine.h"
#include "link/engine/ReplyIO.h"
#include "link/transport/SerialLink.h"

namespace qvx {

// The hold flag counts on a serial link only: a TCP link is judged by the selected remote box
// alone, and any other link kind gives false.
bool LinkUsableForPolling() {
    return (App().LinkKind == LinkKindCode::Serial && !Engine().StatusPollingHeld) ||
           (App().LinkKind == LinkKindCode::Tcp && Records().Remote.RemoteDeviceSelected);
}

void RunStatusSlot() {
    if (!LinkUsableForPolling())
        return;
    // Set only after the link check, so a slot that may not poll leaves the current command state
    // alone.
    Records().Comm.CommandState = state::Status;
    if (Records().Device.TwinInput) {
        // A twin box is asked for one input per slot, in turn: from toggle 0 the slots poll
        // channels 1, 0, 1 and so on, which means each input is refreshed at every second slot.
        Engine().StatusToggle = Engine().StatusToggle == 0 ? 1 : 0;
        Engine().ChannelIndex = Engine().StatusToggle;
    } else {
        // Both are put back to 0, so a single-input box that follows a twin one is not polled on
        // channel 1.
        Engine().StatusToggle = 0;
        Engine().ChannelIndex = 0;
    }
    // The CAM state's requests of the polled channel.
    const int i = Engine().ChannelIndex;
    // The kind is one value for the whole box, while the requests are per channel. A kind that
    // matches none of the four cases leaves the channel's requests as they were.
    const QString &cam = Records().Device.CamKind;
    if (cam.isEmpty() || cam == QLatin1String("FREE")) {
        Engine().RequestCamModuleInfo[i] = false;
        Engine().RequestCamModuleSupport[i] = false;
    } else if (cam == QLatin1String("CAM") || cam == QLatin1String("CAMTWIN")) {
        Engine().RequestCamModuleInfo[i] = true;
        const CamModule &m = Records().Device.Cams[i];
        // Support is asked for only while the module is in this state and not yet marked as
        // supported; the information request above is raised at every pass.
        if (m.InfoState == 1 && m.ModuleState == 2 && !m.ModuleSupported)
            Engine().RequestCamModuleSupport[i] = true;
    }
}

namespace {

// The number serves both as the index of the reply field and as the choice of the member, so the
// two cannot drift apart. It is a template because the output blocks are separate types with equal
// member names. A number without a case stores nothing.
template <typename Out> void storeOutput(Out &o, const ReplyFields &f, int which) {
    switch (which) {
    case 2:
        o.Bitrate = f.Int32(2);
        break;
    case 3:
        o.Overflow = f.UInt8(3);
        break;
    case 4:
        o.FifoAverage = f.Int16(4);
        break;
    case 5:
        o.FifoMax = f.Int16(5);
        break;
    case 14:
        o.Locked = f.UInt8(14);
        break;
    }
}

// Stores output field `which` into the block of output i's kind.
void outputField(int i, OutputClass kind, const ReplyFields &f, int which) {
    OutputChannel &out = Records().Device.Outputs[i];
    switch (kind) {
    case OutputClass::DvbT:
        storeOutput(out.DvbT, f, which);
        break;
    case OutputClass::DvbC:
        storeOutput(out.DvbC, f, which);
        break;
    case OutputClass::DvbS:
        storeOutput(out.DvbS, f, which);
        break;
    case OutputClass::DvbEth:
        storeOutput(out.DvbEth, f, which);
        break;
    // The reply field is not even read here, so for such an output a bad field 2 to 5 or 14 does
    // not fail the reply.
    case OutputClass::Other:
        break;
    }
}

// The live input members common to the three blocks.
template <typename In>
void storeInputCommon(In &in, ServiceSelection &sel, int i, OutputClass outKind, const ReplyFields &f) {
    // Values go straight into the records in field order. When a later field fails to parse, the
    // earlier ones are already stored.
    in.Bitrate = f.Int32(0);
    sel.RemuxBitrate = f.Int32(1);
    for (int k = 2; k <= 5; ++k)
        outputField(i, outKind, f, k);
    in.DownloadState = f.Int16(6);
    in.DownloadProgress = f.Int16(7);
    sel.OverflowCount = f.Int32(8);
    in.Locked = f.UInt8(9);
}

} // namespace

// The channel i indexes inputs, outputs and selection alike and must be valid for all of them. The
// time-out test comes first, so a reply holding both words gives 1, not 2.
qint16 ParseStatus(const QString &reply, int i) {
    if (reply.contains(QLatin1String("TIMEOUT")))
        return 1;
    if (reply.contains(QLatin1String("ERROR")) || reply.isEmpty())
        return 2;
    try {
        // Field 0 is read from its third character on (the "OK" dropped).
        const ReplyFields f(SplitReplyFields(reply, 2));
        const InputClass inKind = inputClassOf(Records().Device.InputKind[i]);
        // Left before the output is touched, so an unknown input kind stores nothing at all.
        if (inKind == InputClass::Other)
            return 0;
        const OutputClass outKind = outputClassOf(Records().Device.OutputKind[i]);
        InputTuner &in = Records().Device.Inputs[i];
        ServiceSelection &sel = Records().Device.Selection[i];
        quint8 locked = 0;
        switch (inKind) {
        case InputClass::Satellite:
            storeInputCommon(in.Sat, sel, i, outKind, f);
            in.Sat.Level = f.Int32(10);
            in.Sat.Quality = f.Int32(11);
            f.Int32(12);
            f.Int32(13);
            locked = in.Sat.Locked;
            break;
        case InputClass::Terrestrial:
            storeInputCommon(in.Dtt, sel, i, outKind, f);
            in.Dtt.Level = f.Int32(10);
            in.Dtt.Quality = f.Int32(11);
            f.Int32(12);
            f.Int16(13);
            locked = in.Dtt.Locked;
            break;
        case InputClass::Asi:
            storeInputCommon(in.Asi, sel, i, outKind, f);
            // Fields 10 to 12 must be present but are not read.
            f.Text(10);
            f.Text(11);
            f.Text(12);
            in.Asi.PacketSize = f.Int16(13);
            locked = in.Asi.Locked;
            break;
        case InputClass::Other:
            return 0;
        }
        outputField(i, outKind, f, 14);
        // Lock follow-up for the input whose tab is shown.
        if (Host().TableInput.Value() == i && locked != Engine().LastLockState) {
            // One value serves both inputs and follows the shown one. With 0 remembered and 1
            // received, the three requests are raised once; the next poll that brings 1 raises
            // none.
            Engine().LastLockState = locked;
            Engine().RequestGetTuner[i] = true;
            Engine().RequestGetListTuner[i] = true;
            Engine().RequestGetListChannel[i] = true;
        }
        return 0;
    } catch (...) {
        return 1;
    }
}

namespace {

void onStatusReply(QString &reply) {
    const qint16 r = ParseStatus(reply, Engine().ChannelIndex);
    if (r == 0) {
        Records().Comm.StatusIcon = LinkStatus::Answered;
        return;
    }
    // On a serial link this stops RunStatusSlot at its first check for as long as the flag stays
    // set.
    Engine().StatusPollingHeld = true;
    // Taken before ResetDeviceState, so it describes the box as it was when the reply failed.
    const bool refreshB = HasInputB();
    // The port is reopened and the box asked again at the pace of every
    // failure: a box that fails STATUS every time is not reopened and read
    // again at every pass. A time-out has reopened the port already.
    const bool timedOut = reply.contains(QLatin1String("TIMEOUT"));
    if (App().LinkKind == LinkKindCode::Serial && !timedOut && !FailureFollowUpsPaced()) {
        ReopenSerialPortPaced();
        // A reopen that failed (the adapter busy or gone) enters the retry
        // of a lost port: TimerReset tries again until the port opens.
        if (!Host().SerialPort().PortOpen())
            OnSerialPortLost();
    }
    ResetDeviceState();
    // Set after the reset, so the error icon is what remains.
    Records().Comm.StatusIcon = LinkStatus::Error;
    LinkHost &host = Host();
    for (auto *group : {&host.cmdTuneIn, &host.cmdTuneOut, &host.cmdAddService, &host.cmdRemoveService,
                        &host.cmdRemoveAllService})
        for (HostControl &c : *group)
            c.SetEnabled(false);
    RaiseFailureFollowUps(true, refreshB, enginetext::StatusRequestError);
    ShowFailed(enginetext::StatusRequestError);
}

} // namespace

void RegisterStatusCommand() {
    // The channel is sent only to a twin box, as 0 or 1; a single-input box gets the bare word.
    RegisterCommand(state::Status, {[] {
                                        if (!Records().Device.TwinInput)
                                            return CommandLine(QStringLiteral("STATUS"));
                                        return CommandLine(QStringLiteral("STATUS"),
                                                           {QString::number(Engine().ChannelIndex)});
                                    },
                                    nullptr, nullptr, onStatusReply});
}

} // namespace qvx
