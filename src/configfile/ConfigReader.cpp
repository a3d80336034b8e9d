#include "configfile/ConfigReader.h"

#include "app/Globals.h"
#include "app/Utility.h"
#include "configfile/ConfigFileConstants.h"
#include "configfile/ConfigFileKinds.h"
#include "configfile/ConfigWriter.h"
#include "link/DeviceRecords.h"
#include "platform/Locale.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <limits>

namespace qvx::configfile {

namespace {

const QString kOut = QStringLiteral("output");
const QString kIn = QStringLiteral("input");

// A whole number within [lo, hi]; blanks around it allowed.
template <typename T> bool toWhole(const QString &text, T *out) {
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    if (!ok || v < qlonglong(std::numeric_limits<T>::min()) || v > qlonglong(std::numeric_limits<T>::max()))
        return false;
    *out = T(v);
    return true;
}

// A decimal number; `dotIsDecimal` reads "." as the decimal point whatever
// the locale.
bool toSingle(QString text, bool dotIsDecimal, float *out) {
    const QString sep = DecimalSeparator.isEmpty() ? QStringLiteral(".") : DecimalSeparator;
    if (dotIsDecimal)
        text.replace(QLatin1Char('.'), sep);
    double d = 0;
    if (!platform::parseLocaleNumber(text, sep, &d) || !std::isfinite(d) ||
        std::fabs(d) > double(std::numeric_limits<float>::max()))
        return false;
    *out = float(d);
    return true;
}

// A Single as the locale writes it (the default text of a missing key).
QString singleText(float v) {
    QString s = QString::number(double(v), 'g', 9);
    if (!DecimalSeparator.isEmpty())
        s.replace(QLatin1Char('.'), DecimalSeparator);
    return s;
}

// Reads one key into a field; a value that does not convert leaves the field.
class Reader {
public:
    Reader(const ConfigSource &s) : m_s(s) {}
    template <typename T> void whole(const QString &sec, const char *key, T def, T *field) {
        T v;
        if (toWhole(m_s.value(sec, QLatin1String(key), QString::number(def)), &v))
            *field = v;
    }
    void single(const QString &sec, const char *key, float def, float *field, bool dotIsDecimal = true) {
        float v;
        if (toSingle(m_s.value(sec, QLatin1String(key), singleText(def)), dotIsDecimal, &v))
            *field = v;
    }
    template <size_t N> void mac(const QString &sec, const QString &def, std::array<qint16, N> *field) {
        const QStringList parts = m_s.value(sec, QStringLiteral("macaddress"), def).split(QLatin1Char(':'));
        for (qsizetype k = 0; k < parts.size() && k < qsizetype(N); ++k) {
            bool ok = false;
            const int v = parts[k].trimmed().toInt(&ok, 16);
            if (ok && v >= 0 && v <= std::numeric_limits<qint16>::max())
                (*field)[size_t(k)] = qint16(v);
        }
    }
    template <size_t N>
    void ip(const QString &sec, const char *key, const QString &def, std::array<qint16, N> *field) {
        const QStringList parts = m_s.value(sec, QLatin1String(key), def).split(QLatin1Char('.'));
        for (qsizetype k = 0; k < parts.size() && k < qsizetype(N); ++k) {
            qint16 v;
            if (toWhole(parts[k], &v))
                (*field)[size_t(k)] = v;
        }
    }
    QString text(const QString &sec, const char *key, const QString &def) const {
        return m_s.value(sec, QLatin1String(key), def);
    }

private:
    const ConfigSource &m_s;
};

QList<ConfigAudioEntry> readAudioEntries(const ConfigSource &s) {
    const QString sec = QStringLiteral("camaudiodecrypt");
    const QStringList keys = s.keys(sec);
    QList<ConfigAudioEntry> list;
    if (keys.isEmpty()) {
        list.append(ConfigAudioEntry{});
        return list;
    }
    for (const QString &key : keys) {
        const QStringList v = s.value(sec, key, QString()).split(QLatin1Char(','));
        ConfigAudioEntry e;
        toWhole(v.value(0), &e.ServiceId);
        if (v.size() > 1)
            toWhole(v[1], &e.Mask);
        list.append(e);
    }
    return list;
}

void readEthOutput(Reader &r, const DvbEthOutput &def, LoadedConfigRecord &rec) {
    r.mac(kOut, MacText(def.Mac), &rec.Mac);
    r.ip(kOut, "sourceip", IpText(def.SourceIp), &rec.SourceIp);
    r.whole(kOut, "sourceport", def.SourcePort, &rec.SourcePort);
    r.ip(kOut, "destinationip", IpText(def.DestinationIp), &rec.DestinationIp);
    r.whole(kOut, "destinationport", def.DestinationPort, &rec.DestinationPort);
    r.whole(kOut, "outputrate", def.OutputRate, &rec.OutputRate);
    r.whole(kOut, "outputmode", def.OutputMode, &rec.OutputMode);
}

void readDvbTOutput(Reader &r, const DvbTOutput &def, LoadedConfigRecord &rec) {
    r.whole(kOut, "fec", def.Fec, &rec.Fec);
    r.whole(kOut, "mapping", def.Mapping, &rec.Mapping);
    r.whole(kOut, "mode", def.Mode, &rec.Mode);
    r.whole(kOut, "guard", def.Guard, &rec.Guard);
    r.whole(kOut, "band", def.Band, &rec.Band);
    r.whole(kOut, "indepth", def.InDepth, &rec.InDepth);
    r.whole(kOut, "cellidstatus", def.CellIdEnabled, &rec.CellIdStatus);
    r.whole(kOut, "cellidvalue", def.CellId, &rec.CellIdValue);
}

void readDvbCOutput(Reader &r, const DvbCOutput &def, LoadedConfigRecord &rec) {
    r.whole(kOut, "mapping", def.Constellation, &rec.Mapping);
    r.whole(kOut, "rolloff", def.RollOff, &rec.Rolloff);
    qint32 sr = def.SymbolRate;
    r.whole(kOut, "symbolrate", sr, &rec.SymbolRate);
}

void readDvbSOutput(Reader &r, const DvbSOutput &def, LoadedConfigRecord &rec) {
    r.whole(kOut, "fec", def.Fec, &rec.Fec);
    r.whole(kOut, "rolloff", def.RollOff, &rec.Rolloff);
    qint32 sr = def.SymbolRate;
    r.whole(kOut, "symbolrate", sr, &rec.SymbolRate);
}

} // namespace

QString ConfigSource::value(const QString &section, const QString &key, const QString &def) const {
    return m_ini.value(section, key, def);
}

QStringList ConfigSource::keys(const QString &section) const {
    return m_ini.keys(section);
}

bool OpenConfigSource(const QString &path, ConfigSource *source, QString *error) {
    const QString head = QStringLiteral("The configuration file\n%1\n").arg(QDir::toNativeSeparators(path));
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        *error = head + QStringLiteral("cannot be read: %1").arg(file.errorString());
        return false;
    }
    if (file.size() > kMaxConfigFileBytes) {
        *error = head + QStringLiteral("is too large to be a configuration file and was not read.");
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty()) {
        *error = head + QStringLiteral("is empty and was not read.");
        return false;
    }
    for (char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\t' && c != '\r' && c != '\n') || u == 0x7F) {
            *error = head + QStringLiteral("is damaged (it holds binary data) and was not read.");
            return false;
        }
    }
    if (!bytes.endsWith('\n')) {
        *error = head + QStringLiteral("is incomplete (it ends in the middle of a line) and was not read.");
        return false;
    }
    const QString text = platform::decodeIniBytes(bytes);
    const QStringList lines =
        QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('[')) && !line.contains(QLatin1Char(']'))) {
            *error =
                head + QStringLiteral("is damaged (the line \"%1\" is broken) and was not read.").arg(line);
            return false;
        }
    }
    source->path = path;
    source->setText(text);
    return true;
}

QString LookUpChannelName(float frequency, const QStringList &lines) {
    if (!IsArrayFilled(lines))
        return QString();
    for (const QString &line : lines) {
        const QStringList v = line.split(QLatin1Char(','));
        float f = 0;
        // Lines without a readable frequency (placeholders) are passed over.
        if (v.size() < 2 || !toSingle(v[1], true, &f))
            continue;
        if (f == frequency)
            return v[0];
    }
    return QString();
}

bool HotelLayout(const ConfigSource &s) {
    return s.value(QStringLiteral("table"), QStringLiteral("mode"), QStringLiteral("normal")) !=
           QLatin1String("normal");
}

bool DecryptAllowed(int o) {
    if (!Device.TwinInput)
        return true;
    return Device.CamKind == QLatin1String("CAMTWIN") || (Device.CamKind == QLatin1String("CAM") && o == 0);
}

QList<ConfigService> ReadServiceEntries(const ConfigSource &s, bool hotelLayout, bool decryptAllowed) {
    const QString sec = QStringLiteral("service");
    const QStringList keys = s.keys(sec);
    QList<ConfigService> list;
    if (keys.isEmpty()) {
        list.append(ConfigService{});
        return list;
    }
    for (qsizetype k = 0; k < keys.size(); ++k) {
        const QStringList v = s.value(sec, keys[k], QString()).split(QLatin1Char(','));
        ConfigService e;
        toWhole(v.value(0), &e.ServiceId);
        if (v.size() > 1)
            toWhole(v[1], &e.Channel);
        if (v.size() < 4) {
            e.Name = v.value(2);
            e.Order = qint16(k);
        } else {
            if (decryptAllowed)
                toWhole(v[2], &e.Decrypt);
            e.Name = v[3];
            qint16 age = 0;
            if (!hotelLayout) {
                e.Order = qint16(k);
                if (v.size() >= 5 && toWhole(v[4], &age))
                    e.Rating = qint16(age - kParentalAgeOffset);
            } else {
                if (v.size() >= 5)
                    toWhole(v[4], &e.Order);
                if (v.size() >= 6 && toWhole(QString(v[5]).remove(QLatin1Char(' ')), &age))
                    e.Rating = qint16(age - kParentalAgeOffset);
            }
        }
        list.append(e);
    }
    return list;
}

void ReadConfigForBox(const ConfigSource &s, int i, int o, LoadedConfigRecord &rec) {
    Reader r(s);
    const bool hotel = HotelLayout(s);
    const InputTuner &in = Device.Inputs[size_t(i)];
    switch (inputLetter(Device.InputKind[size_t(i)])) {
    case 's':
        // The satellite frequency is whole MHz: no "." to translate.
        r.single(kIn, "frequency", float(in.Sat.Frequency), &rec.InputFrequency, false);
        r.whole(kIn, "symbolrate", in.Sat.SymbolRate, &rec.InputSymbolRate);
        r.whole(kIn, "polarization", in.Sat.LnbPower, &rec.InputPolarization);
        r.whole(kIn, "tone", in.Sat.ToneDiseqc, &rec.InputTone);
        r.whole(kIn, "oscillator", in.Sat.Oscillator, &rec.InputOscillator);
        break;
    case 't':
        r.single(kIn, "frequency", in.Dtt.Frequency, &rec.InputFrequency);
        r.whole(kIn, "band", in.Dtt.Band, &rec.InputBand);
        rec.InputChannelName = LookUpChannelName(rec.InputFrequency, in.Dtt.ChannelLines);
        break;
    default:
        break;
    }

    const OutputChannel &out = Device.Outputs[size_t(o)];
    const OutputChannel &outA = Device.Outputs[0];
    const OutputChannel &outB = Device.Outputs[1];
    const char kind = outputLetter(Device.OutputKind[size_t(o)]);
    // A two-input box with tab B takes DVB-T and DVB-C values from the box.
    const bool twinRule = Device.TwinInput && o != 0 && (kind == 't' || kind == 'c');
    if (twinRule && kind == 't') {
        rec.OutputFrequency = {outA.DvbT.Frequency, outB.DvbT.Frequency};
        for (size_t k = 0; k < 2; ++k)
            rec.OutputChannelName[k] = LookUpChannelName(rec.OutputFrequency[k], outA.DvbT.ChannelLines);
        rec.Fec = outA.DvbT.Fec;
        rec.Mapping = outA.DvbT.Mapping;
        rec.Mode = outA.DvbT.Mode;
        rec.Guard = outA.DvbT.Guard;
        rec.Band = outA.DvbT.Band;
        rec.InDepth = outA.DvbT.InDepth;
        rec.CellIdStatus = outA.DvbT.CellIdEnabled;
        rec.CellIdValue = outA.DvbT.CellId;
    } else if (twinRule) {
        rec.OutputFrequency = {outA.DvbC.Frequency, outB.DvbC.Frequency};
        for (size_t k = 0; k < 2; ++k)
            rec.OutputChannelName[k] = LookUpChannelName(rec.OutputFrequency[k], outA.DvbC.ChannelLines);
        rec.Mapping = outA.DvbC.Constellation;
        rec.Rolloff = outA.DvbC.RollOff;
        rec.SymbolRate = outA.DvbC.SymbolRate;
    } else {
        switch (kind) {
        case 't':
            r.single(kOut, "frequency", out.DvbT.Frequency, &rec.OutputFrequency[0]);
            rec.OutputChannelName[0] = LookUpChannelName(rec.OutputFrequency[0], outA.DvbT.ChannelLines);
            readDvbTOutput(r, out.DvbT, rec);
            break;
        case 'c':
            r.single(kOut, "frequency", out.DvbC.Frequency, &rec.OutputFrequency[0]);
            rec.OutputChannelName[0] = LookUpChannelName(rec.OutputFrequency[0], outA.DvbC.ChannelLines);
            readDvbCOutput(r, out.DvbC, rec);
            break;
        case 's':
            r.single(kOut, "frequency", out.DvbS.Frequency, &rec.OutputFrequency[0]);
            rec.OutputChannelName[0].clear();
            readDvbSOutput(r, out.DvbS, rec);
            break;
        case 'e':
            rec.OutputChannelName[0].clear();
            readEthOutput(r, out.DvbEth, rec);
            break;
        default:
            break;
        }
    }

    rec.Services = ReadServiceEntries(s, hotel, DecryptAllowed(o));

    if (!VersionAtLeast(Device.FirmwareVersion, kNitGeneratorFirmware)) {
        const NitSettings &nit = Device.Nit[size_t(i)];
        r.whole(QStringLiteral("networkid"), "state", nit.NetworkIdReplace, &rec.NetworkIdReplace);
        r.whole(QStringLiteral("networkid"), "value", nit.NetworkId, &rec.NetworkId);
        r.whole(QStringLiteral("transportid"), "state", nit.TransportIdReplace, &rec.TransportIdReplace);
        r.whole(QStringLiteral("transportid"), "value", nit.TransportId, &rec.TransportId);
        if (VersionNumber(Device.FirmwareVersion) > kNetworkNameFirmware)
            rec.NetworkName = r.text(QStringLiteral("networkname"), "value", nit.NetworkName).trimmed();
    } else {
        const NitGeneratorSettings &g = Device.NitGenerator[size_t(i)];
        r.whole(QStringLiteral("originalnetworkid"), "value", g.OriginalNetworkId, &rec.OriginalNetworkId);
        qint32 v = 0;
        // A zero identifier would switch the generator off: keep the box's.
        if (toWhole(r.text(QStringLiteral("transportid"), "value", QString::number(g.TransportStreamId)), &v))
            rec.TransportId = v != 0 ? v : g.TransportStreamId;
        if (toWhole(r.text(QStringLiteral("networkid"), "value", QString::number(g.NetworkId)), &v))
            rec.NetworkId = v != 0 ? v : g.NetworkId;
        r.whole(QStringLiteral("privatedata"), "value", g.PrivateData, &rec.PrivateData);
        rec.NetworkName = r.text(QStringLiteral("networkname"), "value", g.NetworkName).trimmed();
    }

    const QString cam = QStringLiteral("camconfig");
    r.whole(cam, "mode", quint8(kDefaultCamMode), &rec.CamMode);
    r.whole(cam, "monitor", quint8(kDefaultCamMonitor), &rec.CamMonitor);
    r.whole(cam, "timeouttimer", qint32(kDefaultCamTimeout), &rec.CamTimeoutTimer);
    r.whole(cam, "pollingtimer", qint32(kDefaultCamPolling), &rec.CamPollingTimer);
    r.whole(cam, "pmttocapmtdelay", qint32(kDefaultCamDelay), &rec.CamPmtToCaPmtDelay);
    r.whole(cam, "capmttocapmtdelay", qint32(kDefaultCamDelay), &rec.CamCaPmtToCaPmtDelay);

    rec.AudioDecrypt = readAudioEntries(s);
}

InfoKinds ReadConfigForInfo(const ConfigSource &s, int o, LoadedConfigRecord &rec) {
    Reader r(s);
    InfoKinds kinds;
    const bool hotel = HotelLayout(s);

    const QString inFreq = s.value(kIn, QStringLiteral("frequency"), QString());
    if (inFreq.isEmpty()) {
        kinds.Tuner = QStringLiteral("DVB-ASI");
    } else if (inFreq.contains(QLatin1Char('.'))) {
        kinds.Tuner = QStringLiteral("DVB-DTT");
        r.single(kIn, "frequency", 0, &rec.InputFrequency);
        r.whole(kIn, "band", quint8(0), &rec.InputBand);
        rec.InputChannelName = FrequencyToChannelName(rec.InputFrequency);
    } else {
        kinds.Tuner = QStringLiteral("DVB-SAT");
        r.single(kIn, "frequency", 0, &rec.InputFrequency);
        r.whole(kIn, "symbolrate", qint32(0), &rec.InputSymbolRate);
        r.whole(kIn, "polarization", quint8(0), &rec.InputPolarization);
        r.whole(kIn, "tone", quint8(0), &rec.InputTone);
        r.whole(kIn, "oscillator", quint8(0), &rec.InputOscillator);
    }

    const OutputChannel &out = Device.Outputs[size_t(o)];
    const QString outFreq = s.value(kOut, QStringLiteral("frequency"), QString());
    if (!outFreq.contains(QLatin1Char('.'))) {
        kinds.Modulatore = QStringLiteral("DVB-ETH");
        rec.OutputChannelName[0].clear();
        readEthOutput(r, out.DvbEth, rec);
    } else {
        float f = rec.OutputFrequency[0];
        if (toSingle(outFreq, true, &f))
            rec.OutputFrequency[0] = f;
        if (double(f) >= kSatelliteOutputMHz) {
            kinds.Modulatore = QStringLiteral("DVB-S");
            readDvbSOutput(r, out.DvbS, rec);
        } else {
            // Cable and terrestrial files look alike by their frequency: the
            // extension tells them apart, else the keys only a cable file has.
            const QString ext = QFileInfo(s.path).suffix().toLower();
            bool cable = false;
            if (ext.size() == 3 && ext[1] == QLatin1Char('2') &&
                (ext[2] == QLatin1Char('c') || ext[2] == QLatin1Char('t')))
                cable = ext[2] == QLatin1Char('c');
            else
                cable =
                    !s.hasKey(kOut, QStringLiteral("fec")) && (s.hasKey(kOut, QStringLiteral("rolloff")) ||
                                                               s.hasKey(kOut, QStringLiteral("symbolrate")));
            kinds.Modulatore = cable ? QStringLiteral("DVB-C") : QStringLiteral("DVB-T");
            if (cable)
                readDvbCOutput(r, out.DvbC, rec);
            else
                readDvbTOutput(r, out.DvbT, rec);
        }
        rec.OutputChannelName[0] = FrequencyToChannelName(rec.OutputFrequency[0]);
    }

    rec.Services = ReadServiceEntries(s, hotel, DecryptAllowed(o));
    return kinds;
}

} // namespace qvx::configfile
