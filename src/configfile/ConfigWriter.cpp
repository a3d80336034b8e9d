#include "configfile/ConfigWriter.h"

#include "platform/WholeFile.h"

#include "app/Globals.h"
#include "app/NumberFormat.h"
#include "app/TextTable.h"
#include "app/Utility.h"
#include "configfile/ConfigFileConstants.h"
#include "configfile/ConfigFileKinds.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/RoutedServices.h"

#include <QSaveFile>

namespace qvx::configfile {

namespace {

// Collects the lines in file order.
class IniText {
public:
    void section(const char *name) {
        m_text += QLatin1Char('[') + QLatin1String(name) + QStringLiteral("]\r\n");
    }
    void key(const QString &k, const QString &v) {
        m_text += k + QLatin1Char('=') + v + QStringLiteral("\r\n");
    }
    void key(const char *k, const QString &v) { key(QLatin1String(k), v); }
    template <typename T> void key(const char *k, T v) { key(QLatin1String(k), QString::number(v)); }
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

bool camCondition(int p) {
    return Records().Device.CamKind == QLatin1String("CAMTWIN") ||
           (Records().Device.CamKind == QLatin1String("CAM") && p == 0);
}

} // namespace

int outputOfChannel(int p) {
    return Records().Device.DeviceMode == QLatin1String("REMULTIPLEXER") ? p : 0;
}

QString MacText(const std::array<qint16, 6> &mac) {
    QStringList parts;
    for (qint16 v : mac)
        parts << PadLeftZeros(QString::number(v, 16).toUpper(), 2);
    return parts.join(QLatin1Char(':'));
}

QString IpText(const std::array<qint16, 4> &ip) {
    QStringList parts;
    for (qint16 v : ip)
        parts << QString::number(v);
    return parts.join(QLatin1Char('.'));
}

QString fileFrequency(float mhz) {
    QString s = FormatNumber(mhz, QLatin1String(kFrequencyPattern), NumberStyle::Fixed);
    if (!App().DecimalSeparator.isEmpty() && App().DecimalSeparator != QLatin1String("."))
        s.replace(App().DecimalSeparator, QStringLiteral("."));
    return s;
}

int SaveRefusal(int p, const RoutedServiceList &routed) {
    (void)p;
    if (Records().Device.DeviceSerial.isEmpty())
        return text::NoBoxIdentified;
    if (!routed.Complete)
        return text::ListIncomplete;
    return 0;
}

QString BuildConfigFileText(int p, const RoutedServiceList &routed, QString *error) {
    if (const int refusal = SaveRefusal(p, routed)) {
        *error = Txt(refusal);
        return QString();
    }
    const int o = outputOfChannel(p);
    const bool hotel = Records().Device.HotelMode;
    IniText f;

    // Settings the box has not reported since it was identified are left
    // out: the records hold no value of the box there, and a file must not
    // make Apply send what the box never had. The table says which ones, so
    // that a reader tells them from a file that was cut short.
    const bool generator = VersionAtLeast(Records().Device.FirmwareVersion, kNitGeneratorFirmware);
    const bool nitReported = generator ? Records().Device.NitGenerator[size_t(p)].Reported
                                       : Records().Device.Nit[size_t(p)].Reported;
    const bool camSettings = camCondition(p);
    const bool camReported = Records().Device.Cams[size_t(p)].WorkingModeReported;
    QStringList unreported;
    if (!nitReported)
        unreported << QLatin1String(kUnreportedNit);
    if (camSettings && !camReported)
        unreported << QLatin1String(kUnreportedCam);

    f.section("table");
    f.key("mode", hotel ? QStringLiteral("hotel") : QStringLiteral("normal"));
    if (!unreported.isEmpty())
        f.key(kUnreportedKey, unreported.join(QStringLiteral(", ")));
    f.section("parentalcontrol");
    f.key("value", Records().Device.ParentalControl ? QStringLiteral("1") : QStringLiteral("0"));

    const InputTuner &in = Records().Device.Inputs[size_t(p)];
    switch (inputLetter(Records().Device.InputKind[size_t(p)])) {
    case 's':
        f.section("input");
        f.key("frequency", in.Sat.Frequency);
        f.key("symbolrate", in.Sat.SymbolRate);
        f.key("polarization", in.Sat.LnbPower);
        f.key("tone", in.Sat.ToneDiseqc);
        f.key("oscillator", in.Sat.Oscillator);
        break;
    case 't':
        f.section("input");
        f.key("frequency", fileFrequency(in.Dtt.Frequency));
        f.key("band", in.Dtt.Band);
        break;
    default:
        break;
    }

    const OutputChannel &out = Records().Device.Outputs[size_t(o)];
    switch (outputLetter(Records().Device.OutputKind[size_t(o)])) {
    case 't':
        f.section("output");
        f.key("frequency", fileFrequency(out.DvbT.Frequency));
        f.key("fec", out.DvbT.Fec);
        f.key("mapping", out.DvbT.Mapping);
        f.key("band", out.DvbT.Band);
        f.key("mode", out.DvbT.Mode);
        f.key("guard", out.DvbT.Guard);
        f.key("indepth", out.DvbT.InDepth);
        f.key("cellidstatus", out.DvbT.CellIdEnabled);
        f.key("cellidvalue", out.DvbT.CellId);
        break;
    case 'c':
        f.section("output");
        f.key("frequency", fileFrequency(out.DvbC.Frequency));
        f.key("mapping", out.DvbC.Constellation);
        f.key("rolloff", out.DvbC.RollOff);
        f.key("symbolrate", out.DvbC.SymbolRate);
        break;
    case 's':
        f.section("output");
        f.key("frequency", fileFrequency(out.DvbS.Frequency));
        f.key("fec", out.DvbS.Fec);
        f.key("rolloff", out.DvbS.RollOff);
        f.key("symbolrate", out.DvbS.SymbolRate);
        break;
    case 'e':
        f.section("output");
        f.key("macaddress", MacText(out.DvbEth.Mac));
        f.key("sourceip", IpText(out.DvbEth.SourceIp));
        f.key("sourceport", out.DvbEth.SourcePort);
        f.key("destinationip", IpText(out.DvbEth.DestinationIp));
        f.key("destinationport", out.DvbEth.DestinationPort);
        f.key("outputrate", out.DvbEth.OutputRate);
        f.key("outputmode", out.DvbEth.OutputMode);
        break;
    default:
        break;
    }

    // Services of channel p, in the order of the output list, from the
    // records the list parser kept (never from the tree's node texts).
    const bool freeCam = Records().Device.CamKind == QLatin1String("FREE");
    int n = 1;
    for (const RoutedService &s : routed.All()) {
        if (s.Input != p)
            continue;
        QString v = s.ServiceId + QStringLiteral(", ") + QString::number(s.Lcn) + QStringLiteral(", ") +
                    (s.Decrypt && !freeCam ? QStringLiteral("1") : QStringLiteral("0")) +
                    QStringLiteral(", ") + RoutedServiceName(s);
        if (hotel)
            v += QStringLiteral(", ") + QString::number(s.Position);
        if (s.Age != 0)
            v += QStringLiteral(", ") + QString::number(s.Age);
        if (n == 1)
            f.section("service");
        f.key(QStringLiteral("SID") + QString::number(n), v);
        ++n;
    }

    if (nitReported && !generator) {
        const NitSettings &nit = Records().Device.Nit[size_t(p)];
        f.section("networkid");
        f.key("state", hotel ? 1 : int(nit.NetworkIdReplace));
        f.key("value", nit.NetworkId);
        f.section("transportid");
        f.key("state", hotel ? 1 : int(nit.TransportIdReplace));
        f.key("value", nit.TransportId);
        if (VersionNumber(Records().Device.FirmwareVersion) > kNetworkNameFirmware) {
            f.section("networkname");
            f.key("value", nit.NetworkName);
        }
    } else if (nitReported) {
        const NitGeneratorSettings &g = Records().Device.NitGenerator[size_t(p)];
        f.section("originalnetworkid");
        f.key("value", g.OriginalNetworkId);
        f.section("transportid");
        f.key("value", g.TransportStreamId);
        f.section("networkid");
        f.key("value", g.NetworkId);
        f.section("privatedata");
        f.key("value", g.PrivateData);
        f.section("networkname");
        f.key("value", g.NetworkName);
    }

    if (camSettings) {
        const CamModule &cam = Records().Device.Cams[size_t(p)];
        if (camReported) {
            f.section("camconfig");
            f.key("mode", cam.Mode);
            f.key("monitor", cam.Monitor);
            f.key("timeouttimer", cam.TimeoutTimer);
            f.key("pollingtimer", cam.PollingTimer);
            f.key("pmttocapmtdelay", cam.PmtToCaPmtDelay);
            f.key("capmttocapmtdelay", cam.CaPmtToCaPmtDelay);
        }
        bool first = true;
        for (int i = 0; i < kAudioEntries; ++i) {
            const CamAudioEntry &a = cam.AudioDecrypt[size_t(i)];
            if (a.ServiceId.isEmpty())
                continue;
            if (first)
                f.section("camaudiodecrypt");
            first = false;
            f.key(QStringLiteral("SID") + QString::number(i),
                  a.ServiceId + QStringLiteral(", ") + QString::number(a.Mask));
        }
    }
    return f.text();
}

bool WriteConfigFile(const QString &path, int p, const RoutedServiceList &routed, QString *error) {
    const QString text = BuildConfigFileText(p, routed, error);
    if (text.isEmpty())
        return false;
    return WriteWholeFile(path, text.toUtf8(), error);
}

} // namespace qvx::configfile
