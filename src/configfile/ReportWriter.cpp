#include "configfile/ReportWriter.h"

#include "app/Globals.h"
#include "app/NumberFormat.h"
#include "app/TextTable.h"
#include "app/Utility.h"
#include "configfile/ConfigFileConstants.h"
#include "configfile/ConfigFileKinds.h"
#include "configfile/ConfigWriter.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/RoutedServices.h"
#include "link/engine/ValueCodes.h"
#include "platform/Locale.h"

namespace qvx::configfile {

namespace {

using codes::Table;

QString codeOrNone(Table t, int code, int limit = -1) {
    if (limit >= 0 && code >= limit)
        return Txt(text::None);
    const QString s = codes::CodeText(t, code);
    return s.isEmpty() ? Txt(text::None) : s;
}

QString localRolloff(const QString &s) {
    QString r = s;
    if (!App().DecimalSeparator.isEmpty())
        r.replace(QLatin1Char('.'), App().DecimalSeparator);
    return r;
}

QString enabledText(bool on) {
    return Txt(on ? text::Enabled : text::Disabled);
}

QString frequencyText(const QString &channelName, float mhz) {
    const QString f = FormatNumber(mhz, QLatin1String(kFrequencyPattern), NumberStyle::Fixed);
    return (channelName.isEmpty() ? f : QLatin1Char('[') + channelName + QStringLiteral("] ") + f) +
           QStringLiteral(" MHz");
}

QString hex2(int v) {
    return PadLeftZeros(QString::number(v, 16).toUpper(), 2);
}

class Report {
public:
    QStringList lines;
    void add(const QString &l) { lines << l; }
    void param(const QString &label, const QString &value) { lines << label + QStringLiteral(" : ") + value; }
    void heading(int textNo, int channel) {
        add(QStringLiteral("##"));
        add(QStringLiteral("## ") + Txt(textNo) +
            (channel == 0 ? QStringLiteral(" A") : QStringLiteral(" B")));
        add(QStringLiteral("##"));
    }
};

void banner(Report &r) {
    const QString hashes(80, QLatin1Char('#'));
    const QString blankLine = QStringLiteral("####") + QString(72, QLatin1Char(' ')) + QStringLiteral("####");
    r.add(hashes);
    r.add(hashes);
    r.add(blankLine);
    r.add(QStringLiteral("#### QVX Devizorevoride Report") + QString(46, QLatin1Char(' ')) +
          QStringLiteral("####"));
    r.add(blankLine);
    r.add(QStringLiteral("#### Hardware Version: ") + Records().Device.HardwareVersion +
          QString(49, QLatin1Char(' ')) + QStringLiteral("####"));
    r.add(QStringLiteral("#### Software Version: ") + Records().Device.FirmwareVersion +
          QString(49, QLatin1Char(' ')) + QStringLiteral("####"));
    r.add(blankLine);
    r.add(QStringLiteral("#### Serial: ") + Records().Device.DeviceSerial + QString(58, QLatin1Char(' ')) +
          QStringLiteral("####"));
    r.add(blankLine);
    r.add(hashes);
    r.add(hashes);
    r.add(QString());
}

void inputSection(Report &r, int i) {
    const InputTuner &in = Records().Device.Inputs[size_t(i)];
    switch (inputLetter(Records().Device.InputKind[size_t(i)])) {
    case 's': {
        r.heading(text::SatInput, i);
        r.add(QString());
        r.param(Txt(text::Frequency), QString::number(in.Sat.Frequency) + QStringLiteral(" MHz"));
        r.param(Txt(text::SymbolRate), QString::number(in.Sat.SymbolRate) + QStringLiteral(" Ksym/s"));
        const int pol = in.Sat.LnbPower;
        r.param(Txt(text::PolarizationLabel), Txt(pol == 0   ? text::Vertical
                                                  : pol == 1 ? text::Horizontal
                                                             : text::NoLnbPower));
        r.param(Txt(text::Tone), enabledText(codes::toneOn(in.Sat.ToneDiseqc)));
        if (VersionNumber(Records().Device.FirmwareVersion) > kDiseqcFirmware) {
            const int port = RotateByteRight(in.Sat.ToneDiseqc, 4) & 0x07;
            r.param(QStringLiteral("DiSEqC"), port >= 1 && port <= 4
                                                  ? QString(QLatin1Char(char('A' + port - 1)))
                                                  : QStringLiteral("OFF"));
        }
        const int mhz = codes::oscillatorMHz(in.Sat.Oscillator);
        if (mhz != 0)
            r.param(Txt(text::Oscillator), QString::number(mhz) + QStringLiteral(" MHz"));
        break;
    }
    case 't':
        r.heading(text::DttInput, i);
        r.add(QString());
        r.param(Txt(text::Frequency), frequencyText(in.Dtt.ChannelName, in.Dtt.Frequency));
        r.param(Txt(text::Band), codeOrNone(Table::Band, in.Dtt.Band));
        break;
    case 'a':
        r.heading(text::AsiInput, i);
        if (i == 1)
            r.add(QString());
        break;
    default:
        break;
    }
}

// The occupied band from the status view's roll-off label; a label that
// holds no number yet falls back to the roll-off code of the record.
QString occupiedBand(const QString &label, Table table, int rolloffCode, int symbolRate) {
    double r = 0;
    const QString sep = App().DecimalSeparator.isEmpty() ? QStringLiteral(".") : App().DecimalSeparator;
    if (!platform::parseLocaleNumber(QString(label).replace(QLatin1Char('.'), sep), sep, &r)) {
        const QString code = codes::CodeText(table, rolloffCode);
        if (code.isEmpty() || !platform::parseLocaleNumber(code, QStringLiteral("."), &r))
            return Txt(text::None);
    }
    const double band = (1.0 + double(float(r))) * double(symbolRate) / 1000.0;
    return FormatNumber(band, QLatin1String(kBandPattern), NumberStyle::Fixed) + QStringLiteral(" MHz");
}

void outputSection(Report &r, int o, const QString &rolloffLabel) {
    const OutputChannel &out = Records().Device.Outputs[size_t(o)];
    switch (outputLetter(Records().Device.OutputKind[size_t(o)])) {
    case 't':
        r.heading(text::DvbTOutput, o);
        r.add(QString());
        r.param(Txt(text::Frequency), frequencyText(out.DvbT.ChannelName, out.DvbT.Frequency));
        r.param(Txt(text::Band), codeOrNone(Table::Band, out.DvbT.Band));
        r.param(Txt(text::Fec), codeOrNone(Table::CodeRate, out.DvbT.Fec));
        r.param(Txt(text::Mapping), codeOrNone(Table::ConstellationDtt, out.DvbT.Mapping));
        r.param(Txt(text::Mode), codeOrNone(Table::FftMode, out.DvbT.Mode));
        r.param(Txt(text::Guard), codeOrNone(Table::Guard, out.DvbT.Guard));
        r.param(Txt(text::InDepth), enabledText(out.DvbT.InDepth != 0));
        r.param(Txt(text::CellId), out.DvbT.CellIdEnabled != 0 ? Txt(text::Enabled) + QStringLiteral(" - ") +
                                                                     QString::number(out.DvbT.CellId)
                                                               : Txt(text::Disabled));
        break;
    case 'c': {
        r.heading(text::DvbCOutput, o);
        r.add(QString());
        r.param(Txt(text::Frequency), frequencyText(out.DvbC.ChannelName, out.DvbC.Frequency));
        r.param(Txt(text::Mapping), codeOrNone(Table::ConstellationDvbC, out.DvbC.Constellation));
        const QString roll = codes::CodeText(Table::RollOffDvbC, out.DvbC.RollOff);
        r.param(Txt(text::Rolloff), roll.isEmpty() ? Txt(text::None) : localRolloff(roll));
        r.param(Txt(text::SymbolRate), QString::number(out.DvbC.SymbolRate) + QStringLiteral(" Ksym/s"));
        r.param(Txt(text::Band),
                occupiedBand(rolloffLabel, Table::RollOffDvbC, out.DvbC.RollOff, out.DvbC.SymbolRate));
        break;
    }
    case 's': {
        r.heading(text::DvbSOutput, o);
        r.add(QString());
        r.param(Txt(text::Frequency), frequencyText(out.DvbS.ChannelName, out.DvbS.Frequency));
        r.param(Txt(text::Fec), codeOrNone(Table::CodeRate, out.DvbS.Fec, 5));
        const QString roll = codes::CodeText(Table::RollOffDvbS, out.DvbS.RollOff);
        r.param(Txt(text::Rolloff), roll.isEmpty() ? Txt(text::None) : localRolloff(roll));
        r.param(Txt(text::SymbolRate), QString::number(out.DvbS.SymbolRate) + QStringLiteral(" Ksym/s"));
        r.param(Txt(text::Band),
                occupiedBand(rolloffLabel, Table::RollOffDvbS, out.DvbS.RollOff, out.DvbS.SymbolRate));
        break;
    }
    case 'e': {
        const DvbEthOutput &e = out.DvbEth;
        r.heading(text::DvbEthOutput, o);
        r.add(QString());
        r.param(Txt(text::OutputRate), QString::number(e.OutputRate) + QStringLiteral(" Kbit/s"));
        QStringList mac, src, dst;
        for (qint16 v : e.Mac)
            mac << hex2(v);
        for (qint16 v : e.SourceIp)
            src << QString::number(v);
        for (qint16 v : e.DestinationIp)
            dst << QString::number(v);
        r.param(Txt(text::MacAddress), mac.join(QLatin1Char(':')));
        r.param(Txt(text::SourceIp), src.join(QLatin1Char('.')));
        r.param(Txt(text::SourcePort), QString::number(e.SourcePort));
        r.param(Txt(text::DestinationIp), dst.join(QLatin1Char('.')));
        r.param(Txt(text::DestinationPort), QString::number(e.DestinationPort));
        r.param(Txt(text::OutputMode), e.OutputMode == 0 ? QStringLiteral("RTP") : QStringLiteral("UDP"));
        break;
    }
    default:
        break;
    }

    // Network identifiers.
    if (!VersionAtLeast(Records().Device.FirmwareVersion, kNitGeneratorFirmware)) {
        const NitSettings &nit = Records().Device.Nit[size_t(o)];
        const bool hotel = Records().Device.HotelMode;
        r.param(QStringLiteral("Network ID"), hotel || nit.NetworkIdReplace != 0
                                                  ? QString::number(nit.NetworkId)
                                                  : QStringLiteral("Bypass"));
        r.param(QStringLiteral("Transport ID"), hotel || nit.TransportIdReplace != 0
                                                    ? QString::number(nit.TransportId)
                                                    : QStringLiteral("Bypass"));
        if (VersionNumber(Records().Device.FirmwareVersion) > kNetworkNameFirmware)
            r.param(QStringLiteral("Network Name"), nit.NetworkName);
    } else {
        const NitGeneratorSettings &g = Records().Device.NitGenerator[size_t(o)];
        r.param(QStringLiteral("Original Network ID"), QString::number(g.OriginalNetworkId));
        r.param(QStringLiteral("Transport ID"), QString::number(g.TransportStreamId));
        r.param(QStringLiteral("Network ID"), QString::number(g.NetworkId));
        r.param(QStringLiteral("Private Data"), QString::number(g.PrivateData));
        r.param(QStringLiteral("Network Name"), g.NetworkName);
    }
}

void serviceLines(Report &r, int o, const RoutedServiceList *routed) {
    if (!routed)
        return;
    const bool freeCam = Records().Device.CamKind == QLatin1String("FREE");
    int ordinal = 0;
    // In hotel mode one line for each position of the list, a free one with
    // the service id 0.
    const QList<RoutedService> &lines =
        Records().Device.HotelMode && !routed->LineUp().isEmpty() ? routed->LineUp() : routed->All();
    for (const RoutedService &s : lines) {
        if (o == 1 && s.Input != 1)
            continue;
        QStringList fields;
        fields << QString() << QString::number(++ordinal) << QStringLiteral("Service: ") + s.ServiceId
               << (s.Decrypt && !freeCam ? QStringLiteral("Decrypted") : QString(9, QLatin1Char(' ')))
               << (s.Lcn != 0 ? QStringLiteral("LCN: ") + QString::number(s.Lcn)
                              : QString(4, QLatin1Char(' ')))
               << QString() << QStringLiteral("Name: ") + RoutedServiceName(s);
        if (Records().Device.ParentalControl && s.Age != 0)
            fields << QString() << QStringLiteral("Parental Age: ") + QString::number(s.Age);
        r.add(fields.join(QLatin1Char('\t')));
    }
}

} // namespace

QStringList BuildReportLines(const std::array<const RoutedServiceList *, 2> &routed,
                             const std::array<QString, 2> &rolloff) {
    Report r;
    banner(r);
    const bool inputB = Records().Device.InputKind[1] != QLatin1String("NONE");
    inputSection(r, 0);
    r.add(QString());
    if (inputB)
        inputSection(r, 1);
    r.add(QString());
    outputSection(r, 0, rolloff[0]);
    r.add(QString());
    r.add(QStringLiteral("\t## Service"));
    r.add(QString());
    serviceLines(r, 0, routed[0]);
    r.add(QString());
    if (Records().Device.DeviceMode == QLatin1String("REMULTIPLEXER") && inputB) {
        outputSection(r, 1, rolloff[1]);
        r.add(QString());
        r.add(QStringLiteral("\t## Service"));
        r.add(QString());
        serviceLines(r, 1, routed[1]);
    }
    return r.lines;
}

bool WriteReportFile(const QString &path, const std::array<const RoutedServiceList *, 2> &routed,
                     const std::array<QString, 2> &rolloff, QString *error) {
    QString text;
    for (const QString &line : BuildReportLines(routed, rolloff))
        text += line + QStringLiteral("\r\n");
    return WriteWholeFile(path, text.toUtf8(), error);
}

} // namespace qvx::configfile
