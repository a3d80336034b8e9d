#include "link/engine/InputOutputTexts.h"

#include "app/Globals.h"
#include "app/NumberFormat.h"
#include "app/TextTable.h"
#include "app/Utility.h"
#include "link/engine/ValueTexts.h"

#include <QStringList>

namespace qvx {

namespace {

// Roll-off texts are written with "." and shown with the locale's separator.
template <std::size_t N> QString rollOffText(const std::array<const char *, N> &table, int code) {
    if (code < 0 || code >= int(N))
        return Txt(kTextNone);
    return QString::fromLatin1(table[std::size_t(code)]).replace(QLatin1Char('.'), App().DecimalSeparator);
}

constexpr std::array<const char *, 3> kOscillators = {"9750 MHz", "10600 MHz", "5150 MHz"};
constexpr std::array<const char *, 5> kDiseqcPorts = {"OFF", "A", "B", "C", "D"};
constexpr std::array<const char *, 5> kCableConstellations = {"16QAM", "32QAM", "64QAM", "128QAM", "256QAM"};
constexpr std::array<const char *, 3> kCableRollOffs = {"0.12", "0.15", "0.18"};
constexpr std::array<const char *, 3> kSatelliteRollOffs = {"0.20", "0.25", "0.35"};
constexpr std::array<float, 3> kCableRollOffFactors = {0.12f, 0.15f, 0.18f};
constexpr std::array<float, 3> kSatelliteRollOffFactors = {0.20f, 0.25f, 0.35f};
constexpr int kDvbSCodeRates = 5; // "1/2" to "7/8"

} // namespace

QString LnbPowerText(int code) {
    switch (code) {
    case 0:
        return Txt(kTextVertical13V);
    case 1:
        return Txt(kTextHorizontal18V);
    default:
        return Txt(kTextNoLnbPower);
    }
}

std::optional<QString> OscillatorText(int code) {
    if (code < 0 || code >= int(kOscillators.size()))
        return std::nullopt;
    return QString::fromLatin1(kOscillators[std::size_t(code)]);
}

QString DiseqcPortText(quint8 toneDiseqc) {
    const int port = RotateByteRight(toneDiseqc, 4) & 7;
    return QString::fromLatin1(port < int(kDiseqcPorts.size()) ? kDiseqcPorts[std::size_t(port)] : "OFF");
}

QString GeneralNumberText(float value) {
    QString text = QString::number(double(value), 'g', 7);
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text.replace(QLatin1Char('.'), App().DecimalSeparator);
}

QString CableConstellationText(int code) {
    return CodeTableText(kCableConstellations, code);
}
QString CableRollOffText(int code) {
    return rollOffText(kCableRollOffs, code);
}
QString SatelliteRollOffText(int code) {
    return rollOffText(kSatelliteRollOffs, code);
}

QString DvbSCodeRateText(int code) {
    if (code < 0 || code >= kDvbSCodeRates)
        return Txt(kTextNone);
    return CodeRateText(code);
}

QString OutputModeText(int code) {
    return code == 0 ? QStringLiteral("RTP") : QStringLiteral("UDP");
}

std::optional<float> CableRollOff(int code) {
    if (code < 0 || code >= int(kCableRollOffFactors.size()))
        return std::nullopt;
    return kCableRollOffFactors[std::size_t(code)];
}

std::optional<float> SatelliteRollOff(int code) {
    if (code < 0 || code >= int(kSatelliteRollOffFactors.size()))
        return std::nullopt;
    return kSatelliteRollOffFactors[std::size_t(code)];
}

QString FrequencyText(float megahertz, const QString &channelName) {
    QString text = FormatNumber(megahertz, QLatin1String(kFrequencyPattern)) + QStringLiteral(" MHz");
    if (!channelName.isEmpty())
        text = QLatin1Char('[') + channelName + QStringLiteral("] ") + text;
    return text;
}

QString BitrateText(qint32 bitsPerSecond) {
    return FormatNumber(double(bitsPerSecond) / 1000000.0, QLatin1String(kBitratePattern)) +
           QStringLiteral(" Mbps");
}

QString SymbolRateText(qint32 kiloSymbols) {
    return QString::number(kiloSymbols) + QStringLiteral(" Ksym/s");
}

QString OccupiedBandText(std::optional<float> rollOff, qint32 kiloSymbols) {
    if (!rollOff)
        return Txt(kTextNone);
    // The factor keeps its single-precision value: 0.35 enters just below
    // 0.35, so 27500 Ksym/s gives 37.12 MHz and not 37.13 MHz.
    const double band = (double(*rollOff) + 1.0) * double(kiloSymbols) / 1000.0;
    return FormatNumber(band, QLatin1String(kBandPattern)) + QStringLiteral(" MHz");
}

QString MacText(const std::array<qint16, 6> &mac) {
    QStringList parts;
    for (qint16 byte : mac)
        parts << PadLeftZeros(QString::number(quint16(byte), 16).toUpper(), 2);
    return parts.join(QLatin1Char(':'));
}

QString AddressText(const std::array<qint16, 4> &address) {
    QStringList parts;
    for (qint16 byte : address)
        parts << QString::number(byte);
    return parts.join(QLatin1Char('.'));
}

QString InputRootText(InputClass kind, const InputTuner &input, float firmware) {
    switch (kind) {
    case InputClass::Satellite:
        return QStringLiteral("DVB-S/S2 - [") + input.Sat.SatelliteName + QLatin1Char(']');
    case InputClass::Terrestrial: {
        QString text = firmware < kFirmwareT2 ? QStringLiteral("DVB-T - [") : QStringLiteral("DVB-T/T2 - [");
        if (!input.Dtt.ChannelName.isEmpty())
            text += input.Dtt.ChannelName + QStringLiteral(" - ");
        // The same form as the list parser gives the root, so the text does
        // not change its look between the two writers.
        text += FormatNumber(input.Dtt.Frequency, QLatin1String(kFrequencyPattern), NumberStyle::Fixed);
        return text + QStringLiteral(" MHz]");
    }
    case InputClass::Asi:
        return QStringLiteral("DVB-ASI");
    case InputClass::Other:
        break;
    }
    return QString();
}

InputBarScales BarScalesFor(InputClass kind, float hardware) {
    if (kind == InputClass::Terrestrial) {
        const BarScale percent{100, 0, 22, 34};
        return {percent, percent};
    }
    if (hardware < kHardwareWideScale)
        return {BarScale{230, 25, 45, 70}, BarScale{9300, 1000, 1800, 2800}};
    const BarScale wide{65535, 0, 13107, 19660};
    return {wide, wide};
}

} // namespace qvx
