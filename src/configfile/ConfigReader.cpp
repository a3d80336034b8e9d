#include "configfile/ConfigReader.h"

#include "app/FileAccess.h"
#include "app/Globals.h"
#include "app/MessageTexts.h"
#include "app/TextTable.h"
#include "app/Utility.h"
#include "configfile/ConfigFileConstants.h"
#include "configfile/ConfigFileKinds.h"
#include "configfile/ConfigWriter.h"
#include "link/commands/ServiceTexts.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/RoutedServices.h"
#include "platform/Locale.h"
#include "platform/WholeFile.h"
#include "tuning/TuningCodes.h"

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
    const QString sep = App().DecimalSeparator.isEmpty() ? QStringLiteral(".") : App().DecimalSeparator;
    if (dotIsDecimal)
        text.replace(QLatin1Char('.'), sep);
    double d = 0;
    if (!platform::parseLocaleNumber(text, sep, &d) || !std::isfinite(d) ||
        std::fabs(d) > double(std::numeric_limits<float>::max()))
        return false;
    *out = float(d);
    return true;
}

// Reads one key into a field. A missing key gives the default (the box's
// value); so does a value that does not read or lies outside the field's
// range, which is also counted, so that the dialog can say so. A field never
// keeps what an earlier file left in it.
class Reader {
public:
    Reader(const ConfigSource &s, LoadedConfigRecord &rec) : m_s(s), m_rec(rec) {}
    template <typename T>
    void whole(const QString &sec, const char *key, T def, T *field,
               qint64 lo = std::numeric_limits<T>::min(), qint64 hi = std::numeric_limits<T>::max()) {
        *field = def;
        const QString text = m_s.value(sec, QLatin1String(key), QString());
        if (!m_s.hasKey(sec, QLatin1String(key)))
            return;
        T v;
        if (toWhole(text, &v) && qint64(v) >= lo && qint64(v) <= hi)
            *field = v;
        else
            bad();
    }
    void single(const QString &sec, const char *key, float def, float *field, bool dotIsDecimal = true) {
        *field = def;
        if (!m_s.hasKey(sec, QLatin1String(key)))
            return;
        float v;
        if (toSingle(m_s.value(sec, QLatin1String(key), QString()), dotIsDecimal, &v) && v >= 0)
            *field = v;
        else
            bad();
    }
    // A frequency in MHz whose nearest whole number (halves to even) lies
    // in [lo, hi], the range of the dialog that sets it.
    void mhz(const QString &sec, const char *key, float def, float *field, int lo, int hi) {
        *field = def;
        if (!m_s.hasKey(sec, QLatin1String(key)))
            return;
        float v;
        if (toSingle(m_s.value(sec, QLatin1String(key), QString()), true, &v) && inWholeRange(v, lo, hi))
            *field = v;
        else
            bad();
    }
    static bool inWholeRange(float v, int lo, int hi) {
        const double w = std::nearbyint(double(v));
        return w >= lo && w <= hi;
    }
    // A MAC address: six hexadecimal parts of 0..255, else the default whole.
    void mac(const QString &sec, const std::array<qint16, 6> &def, std::array<qint16, 6> *field) {
        *field = def;
        if (!m_s.hasKey(sec, QStringLiteral("macaddress")))
            return;
        const QStringList parts =
            m_s.value(sec, QStringLiteral("macaddress"), QString()).split(QLatin1Char(':'));
        std::array<qint16, 6> v{};
        bool ok = parts.size() == 6;
        for (qsizetype k = 0; ok && k < 6; ++k) {
            const QString t = parts[k].trimmed();
            const int n = t.toInt(&ok, 16);
            ok = ok && !t.isEmpty() && t.size() <= 2 && n >= 0 && n <= 255;
            v[size_t(k)] = qint16(n);
        }
        if (ok)
            *field = v;
        else
            bad();
    }
    // An IPv4 address: four decimal parts of 0..255, else the default whole.
    void ip(const QString &sec, const char *key, const std::array<qint16, 4> &def,
            std::array<qint16, 4> *field) {
        *field = def;
        if (!m_s.hasKey(sec, QLatin1String(key)))
            return;
        const QStringList parts = m_s.value(sec, QLatin1String(key), QString()).split(QLatin1Char('.'));
        std::array<qint16, 4> v{};
        bool ok = parts.size() == 4;
        for (qsizetype k = 0; ok && k < 4; ++k)
            ok = toWhole(parts[k], &v[size_t(k)]) && v[size_t(k)] >= 0 && v[size_t(k)] <= 255;
        if (ok)
            *field = v;
        else
            bad();
    }
    // A text the box receives in its 8-bit code (Latin-1): one with a
    // character outside it would reach the box as "?", and one longer than
    // the dialog that sets it allows would not be taken whole, so the
    // default stands.
    QString wireText(const QString &sec, const char *key, const QString &def, int maxLength) {
        if (!m_s.hasKey(sec, QLatin1String(key)))
            return def;
        const QString v = m_s.value(sec, QLatin1String(key), QString()).trimmed();
        if (v.size() > maxLength) {
            bad();
            return def;
        }
        for (const QChar c : v)
            if (c.unicode() > 0xFF) {
                bad();
                return def;
            }
        return v;
    }
    QString text(const QString &sec, const char *key, const QString &def) const {
        return m_s.value(sec, QLatin1String(key), def);
    }
    void bad() { ++m_rec.ReplacedValues; }

private:
    const ConfigSource &m_s;
    LoadedConfigRecord &m_rec;
};

// Ranges of the output fields the box keeps in 16 bits or as ports.
constexpr qint64 kMaxPort = 65535;

QList<ConfigAudioEntry> readAudioEntries(const ConfigSource &s, LoadedConfigRecord &rec) {
    const QString sec = QStringLiteral("camaudiodecrypt");
    const QStringList keys = s.keys(sec);
    QList<ConfigAudioEntry> list;
    for (const QString &key : keys) {
        const QStringList v = s.value(sec, key, QString()).split(QLatin1Char(','));
        ConfigAudioEntry e;
        // An entry without a service or with a mask outside a byte is no entry.
        if (!toWhole(v.value(0), &e.ServiceId) || e.ServiceId <= 0 || v.size() < 2 ||
            !toWhole(v[1], &e.Mask) || e.Mask < 0 || e.Mask > 255) {
            ++rec.SkippedEntries;
            continue;
        }
        list.append(e);
    }
    if (list.isEmpty())
        list.append(ConfigAudioEntry{});
    return list;
}

void readEthOutput(Reader &r, const DvbEthOutput &def, LoadedConfigRecord &rec) {
    r.mac(kOut, def.Mac, &rec.Mac);
    r.ip(kOut, "sourceip", def.SourceIp, &rec.SourceIp);
    r.whole(kOut, "sourceport", def.SourcePort, &rec.SourcePort, 0, kMaxPort);
    r.ip(kOut, "destinationip", def.DestinationIp, &rec.DestinationIp);
    r.whole(kOut, "destinationport", def.DestinationPort, &rec.DestinationPort, 0, kMaxPort);
    r.whole(kOut, "outputrate", def.OutputRate, &rec.OutputRate, tuning::kOutputRateMin,
            tuning::kOutputRateMax);
    r.whole(kOut, "outputmode", def.OutputMode, &rec.OutputMode, 0, 1);
}

// The output readers take the codes and ranges of the output dialogs: a
// value that no dialog could set keeps the box's value and is counted.
void readDvbTOutput(Reader &r, const DvbTOutput &def, LoadedConfigRecord &rec) {
    r.whole(kOut, "fec", def.Fec, &rec.Fec, 0, 8);
    r.whole(kOut, "mapping", def.Mapping, &rec.Mapping, 0, 3);
    r.whole(kOut, "mode", def.Mode, &rec.Mode, 0, 5);
    r.whole(kOut, "guard", def.Guard, &rec.Guard, 0, 6);
    r.whole(kOut, "band", def.Band, &rec.Band, tuning::kBand8MHz, tuning::kBand5MHz);
    r.whole(kOut, "indepth", def.InDepth, &rec.InDepth, 0, 1);
    r.whole(kOut, "cellidstatus", def.CellIdEnabled, &rec.CellIdStatus, 0, 1);
    r.whole(kOut, "cellidvalue", def.CellId, &rec.CellIdValue, 0, tuning::kCellIdMax);
}

void readDvbCOutput(Reader &r, const DvbCOutput &def, LoadedConfigRecord &rec) {
    r.whole(kOut, "mapping", def.Constellation, &rec.Mapping, 0, 4);
    r.whole(kOut, "rolloff", def.RollOff, &rec.Rolloff, 0, 2);
    r.whole(kOut, "symbolrate", qint32(def.SymbolRate), &rec.SymbolRate, tuning::kCableSymbolRateMin,
            tuning::kCableSymbolRateMax);
}

void readDvbSOutput(Reader &r, const DvbSOutput &def, LoadedConfigRecord &rec) {
    r.whole(kOut, "fec", def.Fec, &rec.Fec, 0, 4);
    r.whole(kOut, "rolloff", def.RollOff, &rec.Rolloff, 0, 2);
    r.whole(kOut, "symbolrate", qint32(def.SymbolRate), &rec.SymbolRate, tuning::kSatOutSymbolRateMin,
            tuning::kSatOutSymbolRateMax);
}

// The tone and DiSEqC byte the satellite dialog makes: bit 0 the tone,
// bits 4 to 6 a port from 0 (off) to 4, every other bit clear.
bool toneByteValid(quint8 tone) {
    return (tone & ~0x71) == 0 && ((tone >> tuning::kDiseqcShift) & 7) < tuning::kDiseqcPorts;
}

// A key line cut from the file's end counts as a skipped entry in the two
// list sections and as a value taken from the box elsewhere.
void countCutLine(const ConfigSource &s, LoadedConfigRecord &rec) {
    if (s.cutSection.isEmpty())
        return;
    if (s.cutSection.compare(QLatin1String("service"), Qt::CaseInsensitive) == 0 ||
        s.cutSection.compare(QLatin1String("camaudiodecrypt"), Qt::CaseInsensitive) == 0)
        ++rec.SkippedEntries;
    else
        ++rec.ReplacedValues;
}

// The first service entry's id, when the file has entries: a file whose
// first entry does not start with a service id is no configuration file.
bool firstEntryReadable(const ConfigSource &s) {
    const QStringList keys = s.keys(QStringLiteral("service"));
    if (keys.isEmpty())
        return true;
    qint32 id = 0;
    return toWhole(
               s.value(QStringLiteral("service"), keys.first(), QString()).section(QLatin1Char(','), 0, 0),
               &id) &&
           id >= 0;
}

} // namespace

QString ConfigSource::value(const QString &section, const QString &key, const QString &def) const {
    return m_ini.value(section, key, def);
}

QStringList ConfigSource::keys(const QString &section) const {
    return m_ini.keys(section);
}

bool ConfigSource::unreported(const char *what) const {
    const QStringList named =
        value(QStringLiteral("table"), QLatin1String(kUnreportedKey), QString()).split(QLatin1Char(','));
    for (const QString &n : named)
        if (n.trimmed().compare(QLatin1String(what), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool OpenConfigSource(const QString &path, ConfigSource *source, QString *error) {
    const QString head = Txt(msgtext::ConfigurationFile) + QLatin1Char('\n') +
                         QDir::toNativeSeparators(path) + QLatin1Char('\n');
    // Only a regular file is opened (never a pipe or a device, which could
    // block or never end), and no more than a configuration file can hold.
    QByteArray bytes;
    platform::FileFault fault;
    if (!platform::ReadWholeFile(path, kMaxConfigFileBytes, &bytes, &fault)) {
        *error = head + (fault.kind == platform::FileFault::TooLarge
                             ? Txt(msgtext::FileTooLarge)
                             : Txt(msgtext::FileCannotBeRead).arg(FileFaultText(fault)));
        return false;
    }
    if (bytes.isEmpty()) {
        *error = head + Txt(msgtext::FileEmpty);
        return false;
    }
    for (char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\t' && c != '\r' && c != '\n') || u == 0x7F) {
            *error = head + Txt(msgtext::FileBinary);
            return false;
        }
    }
    QString text = platform::decodeIniBytes(bytes);
    // The writer ends every line: a last key line without its line end may
    // have been cut anywhere (inside a number, inside a list entry), so it is
    // not taken. A section line or a blank one is whole as it stands.
    QString cutSection;
    if (!text.endsWith(QLatin1Char('\n'))) {
        const qsizetype start = text.lastIndexOf(QLatin1Char('\n')) + 1;
        const QString last = text.mid(start).trimmed();
        if (!last.isEmpty() && !last.startsWith(QLatin1Char('[')) && !last.startsWith(QLatin1Char(';'))) {
            text.truncate(start);
            cutSection = QStringLiteral("?");
            // The section the line stood in.
            const QStringList before =
                QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
            for (qsizetype k = before.size() - 1; k >= 0; --k) {
                const QString l = before[k].trimmed();
                if (l.startsWith(QLatin1Char('[')) && l.contains(QLatin1Char(']'))) {
                    cutSection = l.mid(1, l.indexOf(QLatin1Char(']')) - 1).trimmed();
                    break;
                }
            }
        }
    }
    const QStringList lines =
        QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('[')) && !line.contains(QLatin1Char(']'))) {
            *error = head + Txt(msgtext::FileBrokenLine).arg(line);
            return false;
        }
    }
    ConfigSource read;
    read.path = path;
    read.setText(text);
    read.cutSection = cutSection;
    // A configuration file always opens with the table mode, and its first
    // service entry starts with a service id.
    if (!read.hasKey(QStringLiteral("table"), QStringLiteral("mode")) || !firstEntryReadable(read)) {
        *error = head + Txt(text::NotAConfigFile) + QLatin1Char('.');
        return false;
    }
    // Every file ends with the network identifiers (and the CAM settings
    // when it has them): a file cut after a whole line lacks some of them.
    // A file that names the NIT as not reported by the box has none.
    bool whole = read.hasKey(QStringLiteral("parentalcontrol"), QStringLiteral("value")) &&
                 (read.unreported(kUnreportedNit) ||
                  (read.hasKey(QStringLiteral("networkid"), QStringLiteral("value")) &&
                   read.hasKey(QStringLiteral("transportid"), QStringLiteral("value"))));
    if (!read.keys(QStringLiteral("camconfig")).isEmpty())
        for (const char *key :
             {"mode", "monitor", "timeouttimer", "pollingtimer", "pmttocapmtdelay", "capmttocapmtdelay"})
            whole = whole && read.hasKey(QStringLiteral("camconfig"), QLatin1String(key));
    if (!whole) {
        *error = head + Txt(msgtext::FileIncomplete);
        return false;
    }
    *source = std::move(read);
    return true;
}

QString LookUpChannelName(float frequency, const QStringList &lines) {
    if (lines.isEmpty())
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
    return s.value(QStringLiteral("table"), QStringLiteral("mode"), QStringLiteral("normal"))
               .trimmed()
               .compare(QLatin1String("normal"), Qt::CaseInsensitive) != 0;
}

bool DecryptAllowed(int o) {
    if (!Records().Device.TwinInput)
        return true;
    return Records().Device.CamKind == QLatin1String("CAMTWIN") ||
           (Records().Device.CamKind == QLatin1String("CAM") && o == 0);
}

QList<ConfigService> ReadServiceEntries(const ConfigSource &s, bool hotelLayout, bool decryptAllowed,
                                        LoadedConfigRecord &rec, HotelPart lineUp) {
    const QString sec = QStringLiteral("service");
    const QStringList keys = s.keys(sec);
    QList<ConfigService> list;
    for (qsizetype k = 0; k < keys.size(); ++k) {
        const QStringList v = s.value(sec, keys[k], QString()).split(QLatin1Char(','));
        // A first entry with service id 0 stands for an empty list.
        if (k == 0 && v.value(0).trimmed() == QLatin1String("0")) {
            rec.SkippedEntries += int(keys.size()) - 1;
            break;
        }
        ConfigService e;
        // An entry without a service id names nothing to add.
        if (!toWhole(v.value(0), &e.ServiceId) || e.ServiceId <= 0) {
            ++rec.SkippedEntries;
            continue;
        }
        // An LCN the service dialog could not set is no LCN.
        if (v.size() > 1 && (!toWhole(v[1], &e.Channel) || e.Channel < 0 || e.Channel > kMaxLcn)) {
            e.Channel = 0;
            rec.ReplacedValues++;
        }
        const qint16 place = qint16(list.size());
        qint16 age = 0;
        bool ageGiven = false;
        if (v.size() < 4) {
            e.Name = v.value(2);
            e.Order = place;
        } else {
            if (decryptAllowed && (!toWhole(v[2], &e.Decrypt) || e.Decrypt < 0 || e.Decrypt > 1)) {
                e.Decrypt = 0;
                rec.ReplacedValues++;
            }
            e.Name = v[3];
            if (!hotelLayout) {
                e.Order = place;
                if (v.size() >= 5) {
                    ageGiven = true;
                    if (!toWhole(v[4], &age))
                        age = -1;
                }
            } else {
                // A hotel entry's place is its position: one that does not
                // read or lies outside the line-up cannot be restored.
                if (v.size() < 5 || !toWhole(v[4], &e.Order) || e.Order < lineUp.first ||
                    (lineUp.count > 0 && e.Order >= lineUp.first + lineUp.count)) {
                    ++rec.SkippedEntries;
                    continue;
                }
                if (v.size() >= 6) {
                    ageGiven = true;
                    if (!toWhole(QString(v[5]).remove(QLatin1Char(' ')), &age))
                        age = -1;
                }
            }
        }
        if (ageGiven) {
            if (age >= kMinParentalAge && age <= kMaxParentalAge)
                e.Rating = qint16(age - kParentalAgeOffset);
            else
                rec.ReplacedValues++; // no limit rather than a wrong one
        }
        list.append(e);
    }
    if (list.isEmpty())
        list.append(ConfigService{});
    return list;
}

void ReadConfigForBox(const ConfigSource &s, int i, int o, LoadedConfigRecord &rec) {
    // Nothing of an earlier file survives: every field read below is the
    // file's value or the box's.
    rec = LoadedConfigRecord{};
    rec.FileKind = QFileInfo(s.path).suffix().toLower();
    countCutLine(s, rec);
    Reader r(s, rec);
    const bool hotel = HotelLayout(s);
    const InputTuner &in = Records().Device.Inputs[size_t(i)];
    switch (inputLetter(Records().Device.InputKind[size_t(i)])) {
    case 's': {
        // The satellite frequency is whole MHz: no "." to translate.
        r.single(kIn, "frequency", float(in.Sat.Frequency), &rec.InputFrequency, false);
        r.whole(kIn, "symbolrate", in.Sat.SymbolRate, &rec.InputSymbolRate, tuning::kSatSymbolRateMin,
                tuning::kSatSymbolRateMax);
        r.whole(kIn, "polarization", in.Sat.LnbPower, &rec.InputPolarization, tuning::kLnbVertical,
                tuning::kLnbOff);
        r.whole(kIn, "tone", in.Sat.ToneDiseqc, &rec.InputTone);
        if (!toneByteValid(rec.InputTone)) {
            r.bad();
            rec.InputTone = in.Sat.ToneDiseqc;
        }
        r.whole(kIn, "oscillator", in.Sat.Oscillator, &rec.InputOscillator, tuning::kOscillator9750,
                tuning::kOscillator5150);
        // Whole MHz within the band of the oscillator, as the satellite
        // dialog takes it: a terrestrial file's 506.000 is no satellite
        // frequency.
        const bool cBand = rec.InputOscillator == tuning::kOscillator5150;
        const float f = rec.InputFrequency;
        if (s.hasKey(kIn, QStringLiteral("frequency")) &&
            (f != std::floor(f) || f < float(cBand ? tuning::kCBandLow : tuning::kKuBandLow) ||
             f > float(cBand ? tuning::kCBandTop : tuning::kKuBandHigh))) {
            r.bad();
            rec.InputFrequency = float(in.Sat.Frequency);
        }
        break;
    }
    case 't':
        r.mhz(kIn, "frequency", in.Dtt.Frequency, &rec.InputFrequency, tuning::kTerrestrialMin,
              tuning::kTerrestrialMax);
        r.whole(kIn, "band", in.Dtt.Band, &rec.InputBand, tuning::kBand8MHz, tuning::kBand5MHz);
        rec.InputChannelName = LookUpChannelName(rec.InputFrequency, in.Dtt.ChannelLines);
        break;
    default:
        break;
    }

    const OutputChannel &out = Records().Device.Outputs[size_t(o)];
    const OutputChannel &outA = Records().Device.Outputs[0];
    const OutputChannel &outB = Records().Device.Outputs[1];
    const char kind = outputLetter(Records().Device.OutputKind[size_t(o)]);
    // A two-input box with tab B takes DVB-T and DVB-C values from the box.
    const bool twinRule = Records().Device.TwinInput && o != 0 && (kind == 't' || kind == 'c');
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
            r.mhz(kOut, "frequency", out.DvbT.Frequency, &rec.OutputFrequency[0], tuning::kTerrestrialMin,
                  tuning::kTerrestrialMax);
            rec.OutputChannelName[0] = LookUpChannelName(rec.OutputFrequency[0], outA.DvbT.ChannelLines);
            readDvbTOutput(r, out.DvbT, rec);
            break;
        case 'c':
            r.mhz(kOut, "frequency", out.DvbC.Frequency, &rec.OutputFrequency[0], tuning::kTerrestrialMin,
                  tuning::kTerrestrialMax);
            rec.OutputChannelName[0] = LookUpChannelName(rec.OutputFrequency[0], outA.DvbC.ChannelLines);
            readDvbCOutput(r, out.DvbC, rec);
            break;
        case 's':
            r.mhz(kOut, "frequency", out.DvbS.Frequency, &rec.OutputFrequency[0], tuning::kSatOutFrequencyMin,
                  tuning::kSatOutFrequencyMax);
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

    rec.Services =
        ReadServiceEntries(s, hotel, DecryptAllowed(o), rec,
                           Records().Device.HotelMode ? HotelPartOf(i, outputOfChannel(i)) : HotelPart{});

    // The NIT values take the bounds of the NIT dialogs.
    rec.NitUnreported = s.unreported(kUnreportedNit);
    rec.CamSettingsUnreported = s.unreported(kUnreportedCam);
    const QString netId = QStringLiteral("networkid");
    const QString tsId = QStringLiteral("transportid");
    if (!VersionAtLeast(Records().Device.FirmwareVersion, kNitGeneratorFirmware)) {
        const NitSettings &nit = Records().Device.Nit[size_t(i)];
        r.whole(netId, "state", nit.NetworkIdReplace, &rec.NetworkIdReplace, 0, 1);
        r.whole(netId, "value", nit.NetworkId, &rec.NetworkId, 0, kMaxNitId);
        r.whole(tsId, "state", nit.TransportIdReplace, &rec.TransportIdReplace, 0, 1);
        r.whole(tsId, "value", nit.TransportId, &rec.TransportId, 0, kMaxNitId);
        if (VersionNumber(Records().Device.FirmwareVersion) > kNetworkNameFirmware)
            rec.NetworkName =
                r.wireText(QStringLiteral("networkname"), "value", nit.NetworkName, kMaxNetworkNameLength);
    } else {
        const NitGeneratorSettings &g = Records().Device.NitGenerator[size_t(i)];
        r.whole(QStringLiteral("originalnetworkid"), "value", g.OriginalNetworkId, &rec.OriginalNetworkId, 0,
                kMaxNitId);
        r.whole(tsId, "value", g.TransportStreamId, &rec.TransportId, 0, kMaxNitId);
        r.whole(netId, "value", g.NetworkId, &rec.NetworkId, 0, kMaxNitId);
        // A zero identifier would switch the generator off: keep the box's.
        if (rec.TransportId == 0)
            rec.TransportId = g.TransportStreamId;
        if (rec.NetworkId == 0)
            rec.NetworkId = g.NetworkId;
        r.whole(QStringLiteral("privatedata"), "value", g.PrivateData, &rec.PrivateData, 0, kMaxNitId);
        rec.NetworkName =
            r.wireText(QStringLiteral("networkname"), "value", g.NetworkName, kMaxNetworkNameLength);
    }

    // The CAM settings take the bounds of the CAM settings dialog.
    const QString cam = QStringLiteral("camconfig");
    r.whole(cam, "mode", quint8(kDefaultCamMode), &rec.CamMode, 0, kMaxCamMode);
    r.whole(cam, "monitor", quint8(kDefaultCamMonitor), &rec.CamMonitor, 0, 1);
    r.whole(cam, "timeouttimer", qint32(kDefaultCamTimeout), &rec.CamTimeoutTimer, kMinCamTimer,
            kMaxCamTimer);
    r.whole(cam, "pollingtimer", qint32(kDefaultCamPolling), &rec.CamPollingTimer, kMinCamTimer,
            kMaxCamTimer);
    r.whole(cam, "pmttocapmtdelay", qint32(kDefaultCamDelay), &rec.CamPmtToCaPmtDelay, 0, kMaxCamTimer);
    r.whole(cam, "capmttocapmtdelay", qint32(kDefaultCamDelay), &rec.CamCaPmtToCaPmtDelay, 0, kMaxCamTimer);

    rec.AudioDecrypt = readAudioEntries(s, rec);
}

InfoKinds ReadConfigForInfo(const ConfigSource &s, int o, LoadedConfigRecord &rec) {
    rec = LoadedConfigRecord{};
    rec.FileKind = QFileInfo(s.path).suffix().toLower();
    countCutLine(s, rec);
    Reader r(s, rec);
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

    const OutputChannel &out = Records().Device.Outputs[size_t(o)];
    const QString outFreq = s.value(kOut, QStringLiteral("frequency"), QString());
    if (!outFreq.contains(QLatin1Char('.'))) {
        kinds.ModulatorType = QStringLiteral("DVB-ETH");
        rec.OutputChannelName[0].clear();
        readEthOutput(r, out.DvbEth, rec);
    } else {
        float f = rec.OutputFrequency[0];
        if (toSingle(outFreq, true, &f))
            rec.OutputFrequency[0] = f;
        if (double(f) >= kSatelliteOutputMHz) {
            kinds.ModulatorType = QStringLiteral("DVB-S");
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
            kinds.ModulatorType = cable ? QStringLiteral("DVB-C") : QStringLiteral("DVB-T");
            if (cable)
                readDvbCOutput(r, out.DvbC, rec);
            else
                readDvbTOutput(r, out.DvbT, rec);
        }
        rec.OutputChannelName[0] = FrequencyToChannelName(rec.OutputFrequency[0]);
    }

    rec.Services = ReadServiceEntries(s, hotel, DecryptAllowed(o), rec, HotelPart{});
    return kinds;
}

} // namespace qvx::configfile
