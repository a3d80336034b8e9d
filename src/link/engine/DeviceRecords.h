// The shared records of the connected box, the link and engine record `CommLink`
//, the remote server record `RemoteLink` and the
// command arguments that live outside any record. One
// instance each for the whole run; everything runs on the GUI thread.
//
// Flags are C++ bool. Widths follow the box's fields:
// 8-bit unsigned quint8, 16-bit signed qint16, 32-bit signed qint32, 32-bit
// float float. A "channel list" is a QStringList that is empty while it was
// never filled.
#pragma once

#include "link/engine/CommandStates.h"
#include "link/engine/LinkStatus.h"
#include "link/engine/NodeKind.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

namespace qvx {

using ChannelList = QStringList;

// ---------------------------------------------------------------- inputs

struct SatInput {
    ChannelList SatelliteKeys;
    qint16 SatelliteRow = 0;
    ChannelList MuxLines;
    qint16 MuxRow = 0;
    QString SatelliteName;
    // Read from the box (GETTUNER).
    qint32 Frequency = 0;  // MHz
    qint32 SymbolRate = 0; // kSym/s
    quint8 LnbPower = 0;   // codes::LnbPower
    quint8 ToneDiseqc = 0; // codes::Tone / DiSEqC byte
    quint8 Oscillator = 0; // codes::Oscillator
    // To send (TUNER).
    qint32 NewFrequency = 0;
    qint32 NewSymbolRate = 0;
    quint8 NewLnbPower = 0;
    quint8 NewToneDiseqc = 0;
    quint8 NewOscillator = 0;
    // Live (STATUS).
    qint32 Bitrate = 0;
    quint8 Locked = 0;
    qint32 Level = 0;
    qint32 Quality = 0;
    qint16 DownloadState = 0;
    qint16 DownloadProgress = 0;
};

struct DttInput {
    ChannelList RegionKeys;
    qint16 RegionRow = 0;
    ChannelList ChannelLines;
    qint16 ChannelRow = 0;
    QString ChannelName;
    float Frequency = 0; // MHz
    quint8 Band = 0;     // codes::Band
    float NewFrequency = 0;
    quint8 NewBand = 0;
    float Offset = 0; // kHz
    qint16 CodeRate = 0;
    qint16 Constellation = 0;
    qint16 FftMode = 0;
    qint16 Guard = 0;
    qint32 CellId = 0;
    // Live (STATUS).
    qint32 Bitrate = 0;
    quint8 Locked = 0;
    qint32 Level = 0;
    qint32 Quality = 0;
    qint16 DownloadState = 0;
    qint16 DownloadProgress = 0;
};

struct AsiInput {
    qint32 Bitrate = 0;
    quint8 Locked = 0;
    qint16 PacketSize = 0;
    qint16 DownloadState = 0;
    qint16 DownloadProgress = 0;
};

struct InputTuner {
    SatInput Sat;
    DttInput Dtt;
    AsiInput Asi;
};

// ---------------------------------------------------------------- outputs

struct DvbTOutput {
    ChannelList RegionKeys;
    qint16 RegionRow = 0;
    ChannelList ChannelLines;
    qint16 ChannelRow = 0;
    QString ChannelName;
    float Frequency = 0;
    quint8 Fec = 0;
    quint8 Mapping = 0;
    quint8 Mode = 0;
    quint8 Guard = 0;
    quint8 Band = 0;
    quint8 InDepth = 0;
    quint8 CellIdEnabled = 0;
    qint32 CellId = 0;
    // Live.
    qint32 Bitrate = 0;
    quint8 Overflow = 0;
    qint16 FifoAverage = 0;
    qint16 FifoMax = 0;
    quint8 Locked = 0;
};

struct DvbCOutput {
    ChannelList RegionKeys;
    qint16 RegionRow = 0;
    ChannelList ChannelLines;
    qint16 ChannelRow = 0;
    QString ChannelName;
    float Frequency = 0;
    quint8 Constellation = 0;
    quint8 RollOff = 0;
    qint16 SymbolRate = 0;
    // Live.
    qint32 Bitrate = 0;
    quint8 Overflow = 0;
    qint16 FifoAverage = 0;
    qint16 FifoMax = 0;
    quint8 Locked = 0;
};

struct DvbSOutput {
    QString ChannelName;
    float Frequency = 0;
    quint8 Fec = 0;
    quint8 RollOff = 0;
    qint16 SymbolRate = 0;
    // Live.
    qint32 Bitrate = 0;
    quint8 Overflow = 0;
    qint16 FifoAverage = 0;
    qint16 FifoMax = 0;
    quint8 Locked = 0;
};

struct DvbEthOutput {
    std::array<qint16, 6> Mac{};
    std::array<qint16, 4> SourceIp{};
    qint32 SourcePort = 0;
    std::array<qint16, 4> DestinationIp{};
    qint32 DestinationPort = 0;
    qint32 OutputRate = 0; // kbit/s
    quint8 OutputMode = 0; // 0 RTP, other UDP
    // Live.
    qint32 Bitrate = 0;
    quint8 Overflow = 0;
    qint16 FifoAverage = 0;
    qint16 FifoMax = 0;
    quint8 Locked = 0;
};

struct OutputChannel {
    DvbTOutput DvbT;
    DvbCOutput DvbC;
    DvbSOutput DvbS;
    DvbEthOutput DvbEth;
};

// ---------------------------------------------------------------- selection

struct SelectedNode {
    QString PositionKey;
    QString Key;
    NodeKind Image = NodeKind::None; // what the node stands for
    QString Text;
};

struct ServiceSelection {
    SelectedNode InputNode;
    SelectedNode OutputNode;
    qint32 RemuxBitrate = 0;
    qint32 OverflowCount = 0;
};

// ---------------------------------------------------------------- CAM

struct CamAudioEntry {
    QString ServiceId; // "" = free entry
    qint16 Mask = 0;   // bit k: audio stream k decrypted; 255 all
};

struct CamModule {
    qint32 ModuleState = 0;
    qint32 InfoState = 0;
    qint32 LinkBufferSize = 0;
    qint32 ManufacturerId = 0;
    qint32 DeviceId = 0;
    qint32 InfoField5 = 0;
    qint32 Application = 0;
    qint32 Manufacturer = 0;
    QString ModuleName;
    qint32 ResetCounter = 0;
    QList<qint32> CaSystemIds; // empty = unallocated
    bool ModuleSupported = false;
    quint8 ResetFlag = 0;
    // Working settings (GETCAMWORKINGMODE / SETCAMWORKINGMODE).
    quint8 Mode = 0;
    quint8 Monitor = 0;
    qint32 TimeoutTimer = 0;
    qint32 PollingTimer = 0;
    qint32 PmtToCaPmtDelay = 0;
    qint32 CaPmtToCaPmtDelay = 0;
    // A GETCAMWORKINGMODE answer was read since the box was identified.
    bool WorkingModeReported = false;
    // The settings SETCAMWORKINGMODE sends, copied when the request is
    // raised: a GETCAMWORKINGMODE reply before the send does not change them.
    quint8 NewMode = 0;
    quint8 NewMonitor = 0;
    qint32 NewTimeoutTimer = 0;
    qint32 NewPollingTimer = 0;
    qint32 NewPmtToCaPmtDelay = 0;
    qint32 NewCaPmtToCaPmtDelay = 0;
    std::array<CamAudioEntry, 16> AudioDecrypt{};
};

// ---------------------------------------------------------------- NIT

struct NitSettings {
    quint8 NetworkIdReplace = 0;
    qint32 NetworkId = 0;
    quint8 TransportIdReplace = 0;
    qint32 TransportId = 0;
    qint32 InputNetworkId = 0;
    qint32 InputTransportId = 0;
    QString NetworkName;
    quint8 NewNetworkIdReplace = 0;
    qint32 NewNetworkId = 0;
    quint8 NewTransportIdReplace = 0;
    qint32 NewTransportId = 0;
    QString NewNetworkName;
    // A GETNIT answer of this layout was read whole since the box was
    // identified: only then do the fields above hold the box's values.
    bool Reported = false;
};

struct NitGeneratorSettings {
    qint32 OriginalNetworkId = 0;
    qint32 TransportStreamId = 0;
    qint32 NetworkId = 0;
    qint32 PrivateData = 0;
    QString NetworkName;
    qint32 InputTransportId = 0;
    qint32 InputNetworkId = 0;
    qint32 NewOriginalNetworkId = 0;
    qint32 NewTransportStreamId = 0;
    qint32 NewNetworkId = 0;
    qint32 NewPrivateData = 0;
    QString NewNetworkName;
    bool Reported = false; // as NitSettings::Reported
};

// ---------------------------------------------------------------- passwords, hotel table

struct AccessInfo {
    QString PasswordInfo; // VERSION field 9, "NONE" without it
    quint8 FreeAccess = 0;
    QString NewAccessPassword;
    QString SignInPassword;
    QString RestoreUnlockCode;
    QString SeedCode;
};

struct HotelLcnEntry {
    QString Description;
    qint16 Lcn = 0;
};

// ---------------------------------------------------------------- the box

struct DeviceState {
    std::array<InputTuner, 2> Inputs;
    std::array<OutputChannel, 2> Outputs;
    std::array<ServiceSelection, 2> Selection;
    QString HardwareVersion;
    QString FirmwareVersion;
    QString DeviceSerial;
    QString CamKind;
    std::array<QString, 2> InputKind;
    std::array<QString, 2> OutputKind;
    std::array<CamModule, 2> Cams;
    std::array<NitSettings, 2> Nit;
    std::array<NitGeneratorSettings, 2> NitGenerator;
    bool TwinInput = false;
    quint8 ModeMatrix = 0;
    quint8 ModeModulator = 0;
    quint8 ModeTable = 0;
    quint8 ModeParental = 0;
    // The modes SETMODE sends, copied when the request is raised: a GETMODE
    // reply before the send does not change them.
    quint8 NewModeMatrix = 0;
    quint8 NewModeModulator = 0;
    quint8 NewModeTable = 0;
    quint8 NewModeParental = 0;
    // A GETMODE reply was read since the box was last identified: until
    // then the mode bytes above are not the box's and no mode is edited.
    bool ModesRead = false;
    bool HasPassword = false;
    QString DeviceMode;
    AccessInfo Access;
    bool HotelMode = false;
    bool ParentalControl = false;
    std::array<std::array<HotelLcnEntry, 16>, 2> HotelLcnTable{};
    qint16 DeviceCode = 0;
    std::array<quint8, 2> FreeChannels{};
};

// ---------------------------------------------------------------- link and engine

struct CommLink {
    std::array<bool, 16> PortFound{};                       // element n-1: COMn opened during the last scan
    qint16 ComPort = 0;                                     // 0 none, 1..16
    qint16 DevicePort = 0;                                  // last port on which the box answered the scan
    LinkStatus StatusIcon = LinkStatus::None;               // what the "Status" panel shows
    CommandStateCode CommandState = CommandStateCode::Idle; // idle, a command or parked
    bool ReplyReady = false;
    QString ReplyText;
    bool CommandSent = false;
    qint16 TimerInterval = 0; // ms, config.ini [serial] timer
    qint16 ReplyTimeout = 0;  // ms, config.ini [serial] timeout
};

// ---------------------------------------------------------------- remote server

struct ServerInfo {
    QString ServerSerial;
    QString ServerVersion;
    QString ServerDescription;
};

struct ConcentratorInfo {
    qint32 Serial = 0;
    QString Version;
    QString Description;
};

struct UsbPortInfo {
    bool Present = false;
    QString HardwareVersion;
    QString SoftwareVersion;
    QString Serial;
};

struct RemoteLink {
    QString ServerHost;
    qint32 ServerPort = 0;
    QString ServerUser;
    QString ServerPassword;
    ServerInfo Server;
    QList<ConcentratorInfo> ConcentratorList; // element k is concentrator k + 1
    qint16 SelectedConcentrator = 0;          // 1-based index into ConcentratorList
    qint32 ConcentratorSerial = 0;
    std::array<UsbPortInfo, 8> UsbPortTable{};
    qint16 CommandUsbPort = 0;
    qint16 SelectedUsbPort = 0;
    QString LoginUser;
    QString LoginPassword;
    bool TcpConnected = false;
    bool RemoteDeviceSelected = false;
};

// ---------------------------------------------------------------- the records

// The records of the box, the link and the remote server, and the command
// arguments waiting to be sent. The installed LinkHost owns them beside its
// engine; code reaches them through Records().
class DeviceRecords {
public:
    DeviceState Device;
    CommLink Comm;
    RemoteLink Remote;

    // Service-add arguments per channel.
    std::array<QString, 2> ServiceIdToAdd;
    std::array<qint16, 2> ServiceChannel{};
    std::array<qint16, 2> ServicePosition{};
    std::array<quint8, 2> ServiceDecrypt{};
    std::array<qint16, 2> ServiceParental{};
    std::array<bool, 2> AddPending{};
    // Audio-mask arguments and the hotel LCN table to send.
    QString CamAudioService;
    qint16 CamAudioMask = 0;
    std::array<qint16, 16> LcnTable{};
};

// The records of the installed host (Host()).
DeviceRecords &Records();

// ---------------------------------------------------------------- kinds

enum class InputClass { Satellite, Terrestrial, Asi, Other };
enum class OutputClass { DvbT, DvbC, DvbS, DvbEth, Other };

// Kinds are compared as exact texts; the empty text is a satellite input and
// a DVB-T output ("NONE" and anything unknown is Other).
InputClass inputClassOf(const QString &kind);
OutputClass outputClassOf(const QString &kind);

// Element 1 of InputKind is not "NONE" (the B condition of most slots).
bool HasInputB();

// FirmwareVersion / HardwareVersion as numbers:
// "." replaced by DecimalSeparator, 32-bit float; 0 when not a number.
float FirmwareNumber();
float HardwareNumber();

} // namespace qvx
