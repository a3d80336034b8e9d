#include "link/engine/DeviceRecords.h"

#include "app/Utility.h"

namespace qvx {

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

bool HasInputB() {
    return Records().Device.InputKind[1] != QLatin1String("NONE");
}

float FirmwareNumber() {
    return VersionNumber(Records().Device.FirmwareVersion);
}
float HardwareNumber() {
    return VersionNumber(Records().Device.HardwareVersion);
}

} // namespace qvx
