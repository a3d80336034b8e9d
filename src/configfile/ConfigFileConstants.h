// Text numbers, dialog settings and fixed defaults of the configuration files
// and the text report.
#pragma once

namespace qvx::configfile {

namespace text {
inline constexpr int Channel = 60;            // "Channel"
inline constexpr int Enabled = 61;            // "Enabled"
inline constexpr int Oscillator = 62;         // "Oscillator"
inline constexpr int Horizontal = 63;         // "Horizontal / +18V"
inline constexpr int Vertical = 64;           // "Vertical / +13V"
inline constexpr int NoLnbPower = 65;         // "No LNB Power"
inline constexpr int Frequency = 16;          // "Frequency"
inline constexpr int SymbolRate = 17;         // "Symbol Rate"
inline constexpr int Tone = 19;               // "22 KHz Tone"
inline constexpr int Band = 26;               // "Band"
inline constexpr int Fec = 27;                // "FEC"
inline constexpr int Mode = 28;               // "Mode"
inline constexpr int CellId = 29;             // "Cell ID"
inline constexpr int Mapping = 34;            // "Mapping"
inline constexpr int Guard = 35;              // "Guard"
inline constexpr int InDepth = 36;            // "In-Depth"
inline constexpr int PolarizationLabel = 71;  // "Polarization"
inline constexpr int SatInput = 72;           // "DVB-S/S2 - Input"
inline constexpr int DvbTOutput = 73;         // "DVB-T - Output"
inline constexpr int ServiceList = 74;        // "Service List"
inline constexpr int Exit = 76;               // "Exit"
inline constexpr int Disabled = 77;           // "Disabled"
inline constexpr int ServiceIdHeader = 78;    // "Service ID"
inline constexpr int LcnHeader = 79;          // "LCN Channel"
inline constexpr int None = 89;               // "None"
inline constexpr int Load = 105;              // "Load"
inline constexpr int Save = 109;              // "Save"
inline constexpr int ConfigFile = 175;        // "Config File"
inline constexpr int DttInput = 176;          // "DVB-T/T2 - Input"
inline constexpr int OnChannel = 179;         // "on Channel"
inline constexpr int Decrypt = 181;           // "Decrypt"
inline constexpr int DvbCOutput = 182;        // "DVB-C - Output"
inline constexpr int Rolloff = 183;           // "Rolloff"
inline constexpr int AsiInput = 208;          // "DVB-ASI - Input"
inline constexpr int DvbSOutput = 212;        // "DVB-S - Output"
inline constexpr int InfoConfiguration = 249; // "Info Configuration"
inline constexpr int DvbEthOutput = 324;      // "DVB-ETH - Output"
inline constexpr int EthMode = 325;           // "Mode"
inline constexpr int MacAddress = 326;        // "MAC Address"
inline constexpr int SourceIp = 327;          // "Source IP"
inline constexpr int SourcePort = 328;        // "Port"
inline constexpr int DestinationIp = 329;     // "Destination IP"
inline constexpr int DestinationPort = 330;   // "Port"
inline constexpr int OutputRate = 331;        // "Output Rate"
inline constexpr int GenerateReport = 333;    // "Generate Report"
inline constexpr int Position = 348;          // "Position"
inline constexpr int ReportTitle = 353;       // "Generate report files"
inline constexpr int Parental = 365;          // "Parental"
inline constexpr int OutputMode = 372;        // "Output Mode"
} // namespace text

// Firmware thresholds.
inline constexpr float kNitGeneratorFirmware = 7.2f; // NIT generator keys from here on
inline constexpr float kNetworkNameFirmware = 6.12f; // network name above this
inline constexpr float kDiseqcFirmware = 6.15f;      // DiSEqC port above this
inline constexpr float kDvbT2Firmware = 6.0f;        // "DVB-T/T2" captions from here on

// An output at or above this frequency (MHz) in a file is a satellite output.
inline constexpr double kSatelliteOutputMHz = 950.0;

// Fixed defaults of [camconfig].
inline constexpr int kDefaultCamMode = 0;
inline constexpr int kDefaultCamMonitor = 1;
inline constexpr int kDefaultCamTimeout = 2000;
inline constexpr int kDefaultCamPolling = 100;
inline constexpr int kDefaultCamDelay = 1000;

// Parental rating = age minus this.
inline constexpr int kParentalAgeOffset = 3;

// Audio decryption entries of a CAM slot.
inline constexpr int kAudioEntries = 16;

// A configuration file larger than this is not one of ours.
inline constexpr qint64 kMaxConfigFileBytes = 1024 * 1024;

} // namespace qvx::configfile
