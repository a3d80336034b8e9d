// The configuration reader on any file: the checks of OpenConfigSource, then
// the reads of Load Config (by every kind of box), of the information view
// and of the service entries.
#include "FuzzSupport.h"

#include "configfile/ConfigReader.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/LinkHost.h"
#include "link/engine/ProtocolEngine.h"
#include "link/engine/RoutedServices.h"

using namespace qvx;
using namespace qvx::configfile;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    fuzz::startQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString path = fuzz::scratchFile(fuzz::bytesOf(data, size), "fuzz.cfg");
    ConfigSource source;
    QString error;
    if (!OpenConfigSource(path, &source, &error)) {
        if (error.isEmpty())
            fuzz::broken("a refused file without a message");
        return 0;
    }
    static const char *const inputs[] = {"SAT", "DTT", "ASI"};
    static const char *const outputs[] = {"DVB-T", "DVB-C", "DVB-S", "DVB-ETH"};
    const uint8_t box = size > 0 ? data[size - 1] : 0;
    Host().renewLinkState();
    Records().Device.InputKind = {QLatin1String(inputs[box % 3]), QLatin1String(inputs[(box / 3) % 3])};
    Records().Device.OutputKind = {QLatin1String(outputs[(box >> 4) & 3]),
                                   QLatin1String(outputs[(box >> 4) & 3])};
    Records().Device.TwinInput = (box & 64) != 0;
    Records().Device.HotelMode = (box & 128) != 0;
    LoadedConfigRecord rec;
    ReadConfigForBox(source, box & 1, (box >> 1) & 1, rec);
    LoadedConfigRecord info;
    (void)ReadConfigForInfo(source, 0, info);
    for (bool decrypt : {false, true})
        for (const HotelPart part : {HotelPart{}, HotelPart{8, 8}}) {
            LoadedConfigRecord counts;
            (void)ReadServiceEntries(source, HotelLayout(source), decrypt, counts, part);
        }
    return 0;
}
