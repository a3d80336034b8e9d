// GETTUNER, TUNER, GETCHANNEL and CHANNEL: lines, parsers, messages and the
// read-backs that refresh what a write changed.
#include "link/commands/TunerCommands.h"

#include "app/Globals.h"
#include "app/TextTable.h"
#include "app/Utility.h"
#include "link/commands/ServiceTexts.h"
#include "link/engine/LinkHost.h"
#include "link/engine/ProtocolEngine.h"
#include "link/engine/ReplyIO.h"
#include "link/engine/ValueCodes.h"
#include "platform/Locale.h"

#include <limits>

namespace qvx {

namespace {

// Output B lies on the adjacent channel above output A: its distance in MHz
// by output A's band code (0 when the code names no width).
float adjacentChannelStep(quint8 band) {
    switch (band) {
    case 0:
        return 8;
    case 1:
        return 7;
    case 2:
        return 6;
    default:
        return 0;
    }
}

// Whole kHz of a frequency in MHz (halves to even); false when it does not
// fit a 32-bit field.
bool toKilohertz(float mhz, qint64 *khz) {
    const float product = mhz * 1000.0f;
    const double r = platform::roundHalfEven(double(product));
    if (!(r >= double(std::numeric_limits<qint32>::min()) && r <= double(std::numeric_limits<qint32>::max())))
        return false;
    *khz = qint64(r);
    return true;
}

bool fits32(qint64 v) {
    return v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max();
}

// The parts of a dotted or colon-separated field as reply fields.
ReplyFields partsOf(const QString &field, QChar separator) {
    QStringList parts = field.split(separator);
    for (QString &p : parts)
        p = CleanField(p);
    return ReplyFields(parts);
}

qint16 hexPart(const ReplyFields &parts, int k) {
    bool ok = false;
    const uint v = parts.Text(k).toUInt(&ok, 16);
    if (!ok || v > 0xFFFF)
        throw ParseFailure("MAC part is not hexadecimal");
    return qint16(v);
}

void parseSatellite(SatInput &s, const ReplyFields &f) {
    s.ToneDiseqc = f.UInt8(3);
    s.Oscillator = f.UInt8(5);
    double base = 0;
    int sign = 1;
    bool known = true;
    switch (s.Oscillator) {
    case codes::Oscillator9750:
        base = 9750;
        break;
    case codes::Oscillator10600:
        base = 10600;
        break;
    case codes::Oscillator5150:
        base = 5150;
        sign = -1;
        break;
    default:
        known = false;
        break;
    }
    if (known) {
        const double ifMHz = double(f.Int32(0)) / 1000.0;
        const double mhz = platform::roundHalfEven(base + sign * ifMHz);
        if (!fits32(qint64(mhz)))
            throw ParseFailure("frequency out of range");
        s.Frequency = qint32(mhz);
    }
    s.SymbolRate = f.Int32(1);
    s.LnbPower = f.UInt8(4);
}

void parseTerrestrial(DttInput &d, const ReplyFields &f) {
    d.ChannelName.clear();
    d.Frequency = f.Float(0) / 1000.0f;
    d.ChannelName = LookUpChannelName(d.ChannelLines, d.Frequency);
    const qint16 band = f.Int16(1);
    if (band < 0 || band > 255)
        throw ParseFailure("band code out of range");
    d.Band = quint8(band);
    d.Offset = f.Float(2) / 1000.0f;
    d.CodeRate = f.Int16(3);
    f.Int16(4);
    f.Int16(5);
    d.Constellation = f.Int16(6);
    d.FftMode = f.Int16(7);
    d.Guard = f.Int16(8);
    f.UInt8(9);
    f.UInt8(10);
    f.UInt8(11);
    d.CellId = f.Int32(12);
}

void parseAsi(AsiInput &a, const ReplyFields &f) {
    a.Bitrate = f.Int32(0);
    a.Locked = f.UInt8(1);
    a.PacketSize = f.Int16(2);
}

void parseDvbT(const ReplyFields &f, bool twin) {
    DvbTOutput &a = Records().Device.Outputs[0].DvbT;
    DvbTOutput &b = Records().Device.Outputs[1].DvbT;
    const bool longForm = HardwareNumber() < 3.0f;
    a.ChannelName.clear();
    if (twin)
        b.ChannelName.clear();
    a.Band = f.UInt8(3);
    if (twin)
        b.Band = a.Band;
    a.Frequency = f.Float(0) / 1000.0f;
    if (twin)
        b.Frequency = f.Float(0) / 1000.0f + adjacentChannelStep(a.Band);
    a.ChannelName = LookUpChannelName(a.ChannelLines, a.Frequency);
    if (twin)
        b.ChannelName = LookUpChannelName(a.ChannelLines, b.Frequency);
    auto both = [&](quint8 DvbTOutput::*member, int field) {
        a.*member = f.UInt8(field);
        if (twin)
            b.*member = a.*member;
    };
    both(&DvbTOutput::Fec, 1);
    both(&DvbTOutput::Mapping, 2);
    if (longForm) {
        a.Mode = f.UInt8(4);
        both(&DvbTOutput::Guard, 5);
        a.InDepth = f.UInt8(6);
        both(&DvbTOutput::CellIdEnabled, 7);
        a.CellId = f.Int32(8);
    } else {
        both(&DvbTOutput::Guard, 4);
        both(&DvbTOutput::CellIdEnabled, 5);
        a.CellId = f.Int32(6);
    }
    if (twin)
        b.CellId = a.CellId;
}

void parseDvbC(const ReplyFields &f, bool twin) {
    DvbCOutput &a = Records().Device.Outputs[0].DvbC;
    DvbCOutput &b = Records().Device.Outputs[1].DvbC;
    a.ChannelName.clear();
    if (twin)
        b.ChannelName.clear();
    a.Frequency = f.Float(0) / 1000.0f;
    if (twin)
        b.Frequency = a.Frequency + 8.0f;
    a.ChannelName = LookUpChannelName(a.ChannelLines, a.Frequency);
    if (twin)
        b.ChannelName = LookUpChannelName(a.ChannelLines, b.Frequency);
    a.Constellation = f.UInt8(1);
    a.RollOff = f.UInt8(2);
    a.SymbolRate = f.Int16(3);
    if (twin) {
        b.Constellation = a.Constellation;
        b.RollOff = a.RollOff;
        b.SymbolRate = a.SymbolRate;
    }
}

void parseDvbS(const ReplyFields &f) {
    DvbSOutput &a = Records().Device.Outputs[0].DvbS;
    a.ChannelName.clear();
    a.Frequency = f.Float(0) / 1000.0f;
    a.Fec = f.UInt8(1);
    a.RollOff = f.UInt8(2);
    a.SymbolRate = f.Int16(3);
}

void parseDvbEth(const ReplyFields &f) {
    DvbEthOutput &a = Records().Device.Outputs[0].DvbEth;
    a.OutputRate = f.Int32(0);
    const ReplyFields source = partsOf(f.Text(1), QLatin1Char('.'));
    for (int k = 0; k < 4; ++k)
        a.SourceIp[size_t(k)] = source.Int16(k);
    const ReplyFields destination = partsOf(f.Text(2), QLatin1Char('.'));
    for (int k = 0; k < 4; ++k)
        a.DestinationIp[size_t(k)] = destination.Int16(k);
    const ReplyFields mac = partsOf(f.Text(3), QLatin1Char(':'));
    for (int k = 0; k < 6; ++k)
        a.Mac[size_t(k)] = hexPart(mac, k);
    a.SourcePort = f.Int32(4);
    a.DestinationPort = f.Int32(5);
    a.OutputMode = f.UInt8(6);
}

// ---------------------------------------------------------------- reply handling

void onGetTunerReply(QString &reply) {
    const int i = Engine().ChannelIndex;
    Host().cmdTuneIn[size_t(i)].SetEnabled(true);
    const qint16 r = ParseTunerInfo(reply, i);
    if (r == parseresult::Ok) {
        Engine().InputChanged[size_t(i)] = true;
        Records().Comm.StatusIcon = LinkStatus::Answered;
        ShowOk(servicetext::TunerInfoOk);
        return;
    }
    Records().Comm.StatusIcon = LinkStatus::Error;
    const int failed =
        r == parseresult::TimeOutOrMalformed ? servicetext::TunerInfoTimeout : servicetext::TunerInfoError;
    ShowFailed(failed);
    RaiseFailureFollowUps(i == 0, i == 1, failed);
}

// The box's answer to a write: a time-out, an "ERROR" and an empty reply are
// failures (the box may not hold the values).
enum class WriteOutcome { Written, TimedOut, Refused };

WriteOutcome writeOutcome(const QString &reply) {
    if (reply.contains(QLatin1String("TIMEOUT")))
        return WriteOutcome::TimedOut;
    if (reply.contains(QLatin1String("ERROR")) || reply.isEmpty())
        return WriteOutcome::Refused;
    return WriteOutcome::Written;
}

// Ends a write: the message, the picture and ResultApplyStep. A time-out
// leaves ResultApplyStep at the value the time-out gave it.
// A failure names the action ("Send Tuner Parameter !!!"), never the
// success text followed by " !!!".
void reportWrite(WriteOutcome outcome, int text, int failedText) {
    switch (outcome) {
    case WriteOutcome::Written:
        Records().Comm.StatusIcon = LinkStatus::Answered;
        ShowOk(text);
        Engine().ResultApplyStep = ApplyStepResult::Done;
        break;
    case WriteOutcome::TimedOut:
        Records().Comm.StatusIcon = LinkStatus::Error;
        ShowFailed(failedText);
        break;
    case WriteOutcome::Refused:
        Records().Comm.StatusIcon = LinkStatus::Error;
        ShowFailed(failedText);
        Engine().ResultApplyStep = ApplyStepResult::Failed;
        break;
    }
}

void finishTuner(WriteOutcome outcome) {
    const size_t i = size_t(Engine().ChannelIndex);
    LinkHost &host = Host();
    host.TreeViewInput[i].Clear();
    Engine().RequestGetTuner[i] = true;
    Engine().RequestGetListTuner[i] = true;
    Engine().RequestGetListChannel[i] = true;
    if (host.cmdNIT.Enabled())
        Engine().RequestGetNit[i] = true;
    Engine().InputChanged[i] = true;
    reportWrite(outcome, servicetext::TunerWritten, servicetext::SendTuner);
}

void finishChannel(WriteOutcome outcome) {
    Engine().RequestGetChannel = true;
    Engine().RequestGetListTuner[0] = true;
    Engine().OutputChanged[0] = true;
    if (Records().Device.TwinInput) {
        Engine().RequestGetListTuner[1] = true;
        Engine().OutputChanged[1] = true;
    }
    reportWrite(outcome, servicetext::ChannelWritten, servicetext::SendChannel);
}

void onGetChannelReply(QString &reply) {
    LinkHost &host = Host();
    if (Engine().ChannelIndex == 0)
        host.cmdTuneOut[0].SetEnabled(true);
    else
        host.cmdTuneOut[1].SetEnabled(false);
    const qint16 r = ParseChannelInfo(reply);
    if (r == parseresult::Ok) {
        Engine().OutputChanged[0] = true;
        Engine().RequestGetListChannel[0] = true;
        if (Records().Device.TwinInput) {
            Engine().OutputChanged[1] = true;
            Engine().RequestGetListChannel[1] = true;
        }
        Records().Comm.StatusIcon = LinkStatus::Answered;
        ShowOk(servicetext::ChannelInfoOk);
        return;
    }
    Records().Comm.StatusIcon = LinkStatus::Error;
    const int failed = r == parseresult::TimeOutOrMalformed ? servicetext::ChannelInfoTimeout
                                                            : servicetext::ChannelInfoError;
    ShowFailed(failed);
    RaiseFailureFollowUps(true, Records().Device.TwinInput, failed);
}

} // namespace

QString LookUpChannelName(const ChannelList &lines, float mhz) {
    if (lines.isEmpty())
        return QString();
    for (int k = 0; k + 1 < lines.size(); ++k) {
        const QStringList f = lines[k].split(QLatin1Char(','));
        if (f.size() < 2)
            continue;
        QString text = f[1];
        text.replace(QLatin1Char('.'), App().DecimalSeparator);
        float v = 0;
        if (!ToFloat(text, &v))
            continue;
        if (v == mhz)
            return f[0];
    }
    return QString();
}

qint16 ParseTunerInfo(const QString &reply, int i) {
    const ClassifiedReply c = ClassifyReply(reply, 2);
    if (c.Class == ReplyClass::TimeOut)
        return parseresult::TimeOutOrMalformed;
    if (c.Class == ReplyClass::Error)
        return parseresult::Error;
    try {
        // Filled in a copy, stored once every field was read.
        InputTuner in = Records().Device.Inputs[size_t(i)];
        switch (inputClassOf(Records().Device.InputKind[size_t(i)])) {
        case InputClass::Satellite:
            parseSatellite(in.Sat, c.Fields);
            break;
        case InputClass::Terrestrial:
            parseTerrestrial(in.Dtt, c.Fields);
            break;
        case InputClass::Asi:
            parseAsi(in.Asi, c.Fields);
            break;
        case InputClass::Other:
            break;
        }
        Records().Device.Inputs[size_t(i)] = in;
        return parseresult::Ok;
    } catch (const ParseFailure &) {
        return parseresult::TimeOutOrMalformed;
    }
}

qint16 ParseChannelInfo(const QString &reply) {
    const ClassifiedReply c = ClassifyReply(reply, 2);
    if (c.Class == ReplyClass::TimeOut)
        return parseresult::TimeOutOrMalformed;
    if (c.Class == ReplyClass::Error)
        return parseresult::Error;
    // A field that fails puts back what the fields before it stored.
    const auto before = Records().Device.Outputs;
    try {
        const bool twin = Records().Device.TwinInput;
        switch (outputClassOf(Records().Device.OutputKind[0])) {
        case OutputClass::DvbT:
            parseDvbT(c.Fields, twin);
            break;
        case OutputClass::DvbC:
            parseDvbC(c.Fields, twin);
            break;
        case OutputClass::DvbS:
            parseDvbS(c.Fields);
            break;
        case OutputClass::DvbEth:
            parseDvbEth(c.Fields);
            break;
        case OutputClass::Other:
            break;
        }
        return parseresult::Ok;
    } catch (const ParseFailure &) {
        Records().Device.Outputs = before;
        return parseresult::TimeOutOrMalformed;
    }
}

QString BuildTunerLine() {
    const int i = Engine().ChannelIndex;
    const InputTuner &in = Records().Device.Inputs[size_t(i)];
    QStringList args;
    switch (inputClassOf(Records().Device.InputKind[size_t(i)])) {
    case InputClass::Satellite: {
        const SatInput &s = in.Sat;
        const qint64 f = s.NewFrequency;
        qint64 ifKHz = 0;
        switch (s.NewOscillator) {
        case codes::Oscillator9750:
            ifKHz = (f - 9750) * 1000;
            break;
        case codes::Oscillator10600:
            ifKHz = (f - 10600) * 1000;
            break;
        case codes::Oscillator5150:
            ifKHz = (5150 - f) * 1000;
            break;
        default:
            ifKHz = 0;
            break;
        }
        if (!fits32(ifKHz))
            return QString();
        args = ChannelArgument();
        args << QString::number(ifKHz) << QString::number(s.NewSymbolRate) << QStringLiteral("999")
             << QString::number(s.NewToneDiseqc) << QString::number(s.NewLnbPower)
             << QString::number(s.NewOscillator);
        break;
    }
    case InputClass::Terrestrial: {
        qint64 khz = 0;
        if (!toKilohertz(in.Dtt.NewFrequency, &khz))
            return QString();
        args = ChannelArgument();
        args << QString::number(khz) << QString::number(in.Dtt.NewBand);
        break;
    }
    case InputClass::Asi:
        // The ASI input is "tuned" by the word alone, on two-input boxes too.
        break;
    case InputClass::Other:
        return QString();
    }
    return CommandLine(QStringLiteral("TUNER"), args);
}

QString BuildChannelLine() {
    const OutputChannel &out = Records().Device.Outputs[0];
    QStringList args;
    qint64 khz = 0;
    auto number = [](qint64 v) { return QString::number(v); };
    switch (outputClassOf(Records().Device.OutputKind[0])) {
    case OutputClass::DvbT: {
        const DvbTOutput &t = out.DvbT;
        if (!toKilohertz(t.Frequency, &khz))
            return QString();
        args << number(khz) << number(t.Fec) << number(t.Mapping) << number(t.Band);
        if (HardwareNumber() < 3.0f)
            args << number(t.Mode) << number(t.Guard) << number(t.InDepth);
        else
            args << number(t.Guard);
        args << number(t.CellIdEnabled) << number(t.CellId);
        break;
    }
    case OutputClass::DvbC: {
        const DvbCOutput &c = out.DvbC;
        if (!toKilohertz(c.Frequency, &khz))
            return QString();
        args << number(khz) << number(c.Constellation) << number(c.RollOff) << number(c.SymbolRate);
        break;
    }
    case OutputClass::DvbS: {
        const DvbSOutput &s = out.DvbS;
        if (!toKilohertz(s.Frequency, &khz))
            return QString();
        args << number(khz) << number(s.Fec) << number(s.RollOff) << number(s.SymbolRate);
        break;
    }
    case OutputClass::DvbEth: {
        const DvbEthOutput &e = out.DvbEth;
        QStringList source, destination, mac;
        for (qint16 v : e.SourceIp)
            source << number(v);
        for (qint16 v : e.DestinationIp)
            destination << number(v);
        for (qint16 v : e.Mac)
            mac << PadLeftZeros(QString::number(quint16(v), 16).toUpper(), 2);
        args << number(e.OutputRate) << source.join(QLatin1Char('.')) << destination.join(QLatin1Char('.'))
             << mac.join(QLatin1Char(':')) << number(e.SourcePort) << number(e.DestinationPort)
             << number(e.OutputMode);
        break;
    }
    case OutputClass::Other:
        return QString();
    }
    return CommandLine(QStringLiteral("CHANNEL"), args);
}

void RegisterTunerCommands() {
    RegisterCommand(state::GetTuner,
                    {[] { return CommandLine(QStringLiteral("GETTUNER"), ChannelArgument()); }, nullptr,
                     nullptr, onGetTunerReply});
    RegisterCommand(state::Tuner,
                    {[] {
                         const QString line = BuildTunerLine();
                         // Nothing to send: the write fails at once, and the
                         // read-backs show what the box still holds.
                         if (line.isEmpty())
                             finishTuner(WriteOutcome::Refused);
                         return line;
                     },
                     nullptr, nullptr, [](QString &reply) { finishTuner(writeOutcome(reply)); }});
    RegisterCommand(state::GetChannel, {[] { return CommandLine(QStringLiteral("GETCHANNEL")); }, nullptr,
                                        nullptr, onGetChannelReply});
    RegisterCommand(state::Channel,
                    {[] {
                         const QString line = BuildChannelLine();
                         if (line.isEmpty())
                             finishChannel(WriteOutcome::Refused);
                         return line;
                     },
                     nullptr, nullptr, [](QString &reply) { finishChannel(writeOutcome(reply)); }});
}

} // namespace qvx
