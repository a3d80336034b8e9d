// The channel-list reader (transponder.ini, terrestrial.ini) on any file:
// the keys and names of the list, the lines of each satellite or region, the
// texts of the grid rows and the look-ups by frequency.
#include "FuzzSupport.h"

#include "app/Globals.h"
#include "tuning/ChannelListFile.h"

using namespace qvx;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    fuzz::startQt(argc, argv);
    App().DecimalSeparator = QStringLiteral(".");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString file = fuzz::scratchFile(fuzz::bytesOf(data, size), "list.ini");
    const QString sep = QStringLiteral(".");
    const ChannelList keys = ReadListKeys(file);
    int done = 0;
    for (const QString &key : keys) {
        if (++done > 8)
            break;
        (void)ReadListName(file, key);
        (void)OrbitText(key, sep);
        (void)SatelliteRowCells(file, key, sep);
        (void)RegionRowCells(file, key);
        const ChannelList lines = ReadSectionLines(file, key);
        if (ListLineCount(lines) > lines.size())
            fuzz::broken("more lines counted than held");
        for (const QString &line : lines) {
            (void)MuxRowCells(line);
            (void)ChannelRowCells(line, sep);
            (void)BandTextOfCode(line.section(QLatin1Char(','), -1));
        }
        const int mux = FindMuxLine(lines, 11766);
        const int channel = FindChannelLine(lines, 474.0f, sep);
        if (mux >= lines.size() || channel >= lines.size())
            fuzz::broken("a look-up beyond the lines");
        (void)ChannelNameAt(lines, 474.0f, sep);
    }
    return 0;
}
