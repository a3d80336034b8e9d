// Text numbers, timings, limits and fixed defaults of the configuration files,
// the text report and the configuration apply sequence with its dialog.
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
inline constexpr int Status = 59;             // "Status"
inline constexpr int Apply = 75;              // "Apply"
inline constexpr int SendTuner = 80;          // "Send Tuner Parameter"
inline constexpr int SendChannel = 81;        // "Send Channel Parameter"
inline constexpr int ResetOutputList = 82;
inline constexpr int WaitingServiceList = 83;
inline constexpr int Already = 84;
inline constexpr int Error = 85;
inline constexpr int ConfigSucceeded = 86;
inline constexpr int ConfigFailed = 87;
inline constexpr int AddService = 88;
inline constexpr int WindowCaption = 90;
inline constexpr int SendNit = 223;
inline constexpr int SendCamMode = 235;
inline constexpr int SendLcnTable = 349;
inline constexpr int NothingToRestore = 421; // "nothing to restore: the box had not reported it"

inline constexpr int RestoreLcn = 352;
inline constexpr int NoBoxIdentified = 374;  // "No box is identified: nothing was saved"
inline constexpr int ListIncomplete = 375;   // "The output list is not read completely: nothing was saved"
inline constexpr int NotAConfigFile = 376;   // "This file is not a configuration file"
inline constexpr int OtherKindOfBox = 377;   // "This file was made for another kind of box"
inline constexpr int ApplyAnyway = 378;      // "Apply it all the same?"
inline constexpr int EntriesSkipped = 379;   // "Entries skipped"
inline constexpr int ValuesFromBox = 380;    // "Unreadable values replaced by the box's values"
inline constexpr int ServicesNotAdded = 381; // "Services not added"
inline constexpr int AudioNotAdded = 382;    // "Audio entries not added"
inline constexpr int LinkLost = 383;         // "The link to the box is lost"
inline constexpr int ReplaceFile = 384;      // "The file exists already. Do you want to replace it?"
} // namespace text

// Periods and pauses of the apply sequence.
namespace applytiming {
inline constexpr int InputPeriodMs = 2000;    // TUNER command cycle
inline constexpr int OutputPeriodMs = 1000;   // CHANNEL command cycle
inline constexpr int SettingsPeriodMs = 1000; // SETNIT and SETCAMWORKINGMODE command cycles
inline constexpr int ResetPeriodMs = 2000;    // SERVICERESET looks
inline constexpr int ListPeriodMs = 1000;     // GETLISTTUNER looks
inline constexpr int EntryPauseMs = 2000;     // before each service, audio entry and the LCN table
inline constexpr int SettlePauseMs = 1000; // after the output and the reset, before the CAM mode and the end
inline constexpr int LockLookMs = 50;      // looks at the output's lock after CHANNEL
} // namespace applytiming

// Retry limits of the apply sequence.
namespace applylimit {
inline constexpr int CycleRaises = 5;   // raises of a command cycle
inline constexpr int ResetFailures = 5; // counted SERVICERESET failures
inline constexpr int ListNotYet = 5;    // "waits for the service list" answers that end the list step
inline constexpr int EntryRetries = 5;  // resends of a service or audio entry after its first send
inline constexpr int LcnPositions = 16; // places of the hotel LCN table
} // namespace applylimit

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

// [table] key that names the settings a file leaves out because the box
// had not reported them when it was saved ("nit", "camconfig", joined by
// ", "). Readers that do not know the key ignore it.
inline constexpr const char *kUnreportedKey = "notreported";
inline constexpr const char *kUnreportedNit = "nit";
inline constexpr const char *kUnreportedCam = "camconfig";

// Bounds of the values a file gives, those of the dialogs that set them
// (the LCN bound is the service dialogs' own, kMaxLcn of the service
// commands; the NIT and CAM ones mirror the settings dialogs' limits).
inline constexpr int kMaxNitId = 65535;
inline constexpr int kMaxNetworkNameLength = 31;
inline constexpr int kMaxCamMode = 2;
inline constexpr int kMinCamTimer = 10;
inline constexpr int kMaxCamTimer = 10000;

// Parental rating = age minus this.
inline constexpr int kParentalAgeOffset = 3;

// Audio decryption entries of a CAM slot.
inline constexpr int kAudioEntries = 16;

// A configuration file larger than this is not one of ours.
inline constexpr qint64 kMaxConfigFileBytes = 1024 * 1024;

} // namespace qvx::configfile
