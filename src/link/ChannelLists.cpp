// Loading the channel lists of transponder.ini and terrestrial.ini into the
// records (the part of the tuning dialogs' loading that the reply parsers
// rely on).
#include "link/ChannelLists.h"

#include "app/FileAccess.h"
#include "app/Globals.h"
#include "link/DeviceRecords.h"
#include "link/ReplyIO.h"

namespace qvx {

namespace {

const QString kList = QStringLiteral("List");
const QString kPreselectedSatellite = QStringLiteral("0130");
const QString kPreselectedRegion = QStringLiteral("0146");
// A missing or empty line of a section.
const QString kEmptyLine = QStringLiteral(", , , ");

// The keys of section "List" followed by the one empty entry every reader
// leaves aside; no entries when there is no key.
ChannelList keyList(const QString &file) {
    ChannelList keys = GetIniKeys(file, kList);
    if (!keys.isEmpty())
        keys << QString();
    return keys;
}

// Lines "1" to n of a section ("0" holds n), then the empty entry.
ChannelList sectionLines(const QString &file, const QString &section) {
    qint16 n = 0;
    if (!ToInt16(GetIniString(file, section, QStringLiteral("0"), QStringLiteral("0")), &n) || n < 0)
        n = 0;
    ChannelList lines;
    for (int i = 1; i <= n; ++i) {
        const QString line = GetIniString(file, section, QString::number(i), QString());
        lines << (line.isEmpty() ? kEmptyLine : line);
    }
    lines << QString();
    return lines;
}

// The key of the remembered row, else the preselected key when it is listed
// with a name, else none.
QString chosenKey(const QString &file, const ChannelList &keys, int row, const QString &preselected) {
    const int count = int(keys.size()) - 1;
    if (row >= 0 && row < count)
        return keys[row];
    if (keys.contains(preselected) && !GetIniString(file, kList, preselected, QString()).isEmpty())
        return preselected;
    return QString();
}

// The channel's name at the remembered row (the first row when that one is
// not in the list).
template <typename Block> void nameRememberedChannel(Block &b) {
    const int n = int(b.ChannelLines.size()) - 1;
    if (b.ChannelRow < 0 || b.ChannelRow >= qMax(n, 1))
        b.ChannelRow = 0;
    b.ChannelName =
        b.ChannelRow < n ? b.ChannelLines[b.ChannelRow].split(QLatin1Char(',')).value(0) : QString();
}

void loadSatellites() {
    const QString &file = TransponderIniPath;
    const ChannelList keys = keyList(file);
    if (keys.isEmpty())
        return;
    ChannelList muxes;
    const QString preselected = chosenKey(file, keys, -1, kPreselectedSatellite);
    if (!preselected.isEmpty())
        muxes = sectionLines(file, preselected);
    for (InputTuner &in : Device.Inputs) {
        SatInput &s = in.Sat;
        s.SatelliteKeys = keys;
        if (!muxes.isEmpty())
            s.MuxLines = muxes;
        const int row = s.SatelliteRow;
        s.SatelliteName =
            row >= 0 && row < keys.size() - 1 ? GetIniString(file, kList, keys[row], QString()) : QString();
    }
}

void loadTerrestrial() {
    const QString &file = TerrestrialIniPath;
    const ChannelList keys = keyList(file);
    for (int i = 0; i < 2; ++i) {
        Device.Inputs[i].Dtt.RegionKeys = keys;
        Device.Outputs[i].DvbT.RegionKeys = keys;
        Device.Outputs[i].DvbC.RegionKeys = keys;
    }
    if (keys.isEmpty())
        return;
    // The terrestrial inputs share one list: that of input A's region.
    DttInput &dttA = Device.Inputs[0].Dtt;
    const QString dttKey = chosenKey(file, keys, dttA.RegionRow, kPreselectedRegion);
    if (!dttKey.isEmpty()) {
        const ChannelList lines = sectionLines(file, dttKey);
        Device.Inputs[0].Dtt.ChannelLines = lines;
        Device.Inputs[1].Dtt.ChannelLines = lines;
        nameRememberedChannel(dttA);
    }
    // The output look-ups read output A's lists.
    DvbTOutput &tv = Device.Outputs[0].DvbT;
    const QString tvKey = chosenKey(file, keys, tv.RegionRow, kPreselectedRegion);
    if (!tvKey.isEmpty()) {
        tv.ChannelLines = sectionLines(file, tvKey);
        nameRememberedChannel(tv);
    }
    // The DVB-C rows are not remembered across runs: the preselected region.
    DvbCOutput &cable = Device.Outputs[0].DvbC;
    const QString cableKey = chosenKey(file, keys, -1, kPreselectedRegion);
    if (!cableKey.isEmpty()) {
        cable.ChannelLines = sectionLines(file, cableKey);
        nameRememberedChannel(cable);
    }
}

} // namespace

void LoadChannelLists() {
    loadSatellites();
    loadTerrestrial();
}

} // namespace qvx
