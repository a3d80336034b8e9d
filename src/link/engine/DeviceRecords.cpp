#include "link/engine/DeviceRecords.h"

#include "app/Utility.h"

namespace qvx {

DeviceState Device;
CommLink Comm;
RemoteLink Remote;

std::array<QString, 2> ServiceIdToAdd;
std::array<qint16, 2> ServiceChannel{};
std::array<qint16, 2> ServicePosition{};
std::array<quint8, 2> ServiceDecrypt{};
std::array<qint16, 2> ServiceParental{};
std::array<bool, 2> AddPending{};
QString CamAudioService;
qint16 CamAudioMask = 0;
std::array<qint16, 16> LcnTable{};

InputClass inputClassOf(const QString &kind) {
    if (kind.isEmpty() || kind == QLatin1String("SAT") || kind == QLatin1String("DVB-SAT"))
        return InputClass::Satellite;
    if (kind == QLatin1String("DTT") || kind == QLatin1String("DVB-DTT"))
        return InputClass::Terrestrial;
    if (kind == QLatin1String("ASI") || kind == QLatin1String("DVB-ASI"))
        return InputClass::Asi;
    return InputClass::Other;
}

OutputClass outputClassOf(const QString &kind) {
    if (kind.isEmpty() || kind == QLatin1String("DVB-T"))
        return OutputClass::DvbT;
    if (kind == QLatin1String("DVB-C"))
        return OutputClass::DvbC;
    if (kind == QLatin1String("DVB-S"))
        return OutputClass::DvbS;
    if (kind == QLatin1String("DVB-ETH"))
        return OutputClass::DvbEth;
    return OutputClass::Other;
}

bool HasInputB() { return Device.InputKind[1] != QLatin1String("NONE"); }

float FirmwareNumber() { return VersionNumber(Device.FirmwareVersion); }
float HardwareNumber() { return VersionNumber(Device.HardwareVersion); }

} // namespace qvx
