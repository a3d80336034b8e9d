// One configuration file in memory: filled by Load Config and by the
// information view, replayed to the box by the apply dialog.
#pragma once

#include <QList>
#include <QString>
#include <array>

namespace qvx {

// One routed service of a configuration file.
struct ConfigService {
    qint16 Order = 0;     // hotel position, or the entry's place in the section from 0
    qint32 ServiceId = 0; // 0 only for the empty entry of a file without services
    qint16 Channel = 0;   // logical channel number, 0 = none
    qint16 Decrypt = 0;   // non-zero: descrambled through the CAM
    qint16 Rating = 0;    // parental age minus 3, 0 = none
    QString Name;         // as written in the file (leading blank kept)
};

// One audio decryption entry of the CAM slot.
struct ConfigAudioEntry {
    qint32 ServiceId = 0;
    qint16 Mask = 0; // bit k = audio stream k, 255 = all streams
};

struct LoadedConfigRecord {
    float InputFrequency = 0; // MHz (satellite: whole MHz)
    qint32 InputSymbolRate = 0;
    quint8 InputPolarization = 0;
    quint8 InputTone = 0;
    quint8 InputOscillator = 0;
    quint8 InputBand = 0;
    QString InputChannelName;
    std::array<float, 2> OutputFrequency{}; // 0 = output A, 1 = output B
    std::array<QString, 2> OutputChannelName;
    quint8 Fec = 0;
    quint8 Mapping = 0;
    quint8 Mode = 0;
    quint8 Guard = 0;
    quint8 Band = 0;
    quint8 InDepth = 0;
    quint8 CellIdStatus = 0;
    qint32 CellIdValue = 0;
    quint8 Rolloff = 0;
    qint32 SymbolRate = 0;
    std::array<qint16, 6> Mac{};
    std::array<qint16, 4> SourceIp{};
    qint32 SourcePort = 0;
    std::array<qint16, 4> DestinationIp{};
    qint32 DestinationPort = 0;
    qint32 OutputRate = 0;
    quint8 OutputMode = 0;
    quint8 CamMode = 0;
    quint8 CamMonitor = 0;
    qint32 CamTimeoutTimer = 0;
    qint32 CamPollingTimer = 0;
    qint32 CamPmtToCaPmtDelay = 0;
    qint32 CamCaPmtToCaPmtDelay = 0;
    qint32 OriginalNetworkId = 0;
    qint32 PrivateData = 0;
    quint8 NetworkIdReplace = 0;
    qint32 NetworkId = 0;
    quint8 TransportIdReplace = 0;
    qint32 TransportId = 0;
    QString NetworkName;
    QList<ConfigService> Services;
    QList<ConfigAudioEntry> AudioDecrypt;
    // Settings the file leaves out because the box had not reported them
    // when it was saved: Apply has nothing to send for them.
    bool NitUnreported = false;
    bool CamSettingsUnreported = false;
    // What the last read made of the file: its extension (lower case),
    // entries it skipped and values it replaced by the box's.
    QString FileKind;
    int SkippedEntries = 0;
    int ReplacedValues = 0;
};

// The one loaded configuration of the run (starts empty), owned here and
// reached by the reader, the apply sequence and the windows that show it.
LoadedConfigRecord &LoadedConfig();

} // namespace qvx
