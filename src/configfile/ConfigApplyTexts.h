// Text numbers, timings and limits of the configuration apply sequence and its dialog.
#pragma once

namespace qvx {

namespace applytext {
inline constexpr int Status = 59;
inline constexpr int Enabled = 61;
inline constexpr int Oscillator = 62;
inline constexpr int Horizontal = 63;
inline constexpr int Vertical = 64;
inline constexpr int NoLnbPower = 65;
inline constexpr int Polarization = 71;
inline constexpr int SatInputFrame = 72;
inline constexpr int DvbTOutputFrame = 73;
inline constexpr int ServiceList = 74;
inline constexpr int Apply = 75;
inline constexpr int Exit = 76;
inline constexpr int Disabled = 77;
inline constexpr int ServiceId = 78;
inline constexpr int LcnChannel = 79;
inline constexpr int SendTuner = 80;
inline constexpr int SendChannel = 81;
inline constexpr int ResetOutputList = 82;
inline constexpr int WaitingServiceList = 83;
inline constexpr int Already = 84;
inline constexpr int Error = 85;
inline constexpr int ConfigSucceeded = 86;
inline constexpr int ConfigFailed = 87;
inline constexpr int AddService = 88;
inline constexpr int None = 89;
inline constexpr int WindowCaption = 90;
inline constexpr int Frequency = 16;
inline constexpr int SymbolRate = 17;
inline constexpr int Tone = 19;
inline constexpr int Band = 26;
inline constexpr int Fec = 27;
inline constexpr int Mode = 28;
inline constexpr int CellId = 29;
inline constexpr int Mapping = 34;
inline constexpr int Guard = 35;
inline constexpr int DttInputFrame = 176;
inline constexpr int Decrypt = 181;
inline constexpr int DvbCOutputFrame = 182;
inline constexpr int Rolloff = 183;
inline constexpr int AsiInputFrame = 208;
inline constexpr int DvbSOutputFrame = 212;
inline constexpr int SendNit = 223;
inline constexpr int SendCamMode = 235;
inline constexpr int EthOutputFrame = 324;
inline constexpr int EthMode = 325;
inline constexpr int MacAddress = 326;
inline constexpr int SourceIp = 327;
inline constexpr int SourcePort = 328;
inline constexpr int DestinationIp = 329;
inline constexpr int DestinationPort = 330;
inline constexpr int OutputRate = 331;
inline constexpr int Position = 348;
inline constexpr int SendLcnTable = 349;
inline constexpr int RestoreLcn = 352;
inline constexpr int Parental = 365;
} // namespace applytext

namespace applytiming {
inline constexpr int InputPeriodMs = 2000;    // TUNER command cycle
inline constexpr int OutputPeriodMs = 1000;   // CHANNEL command cycle
inline constexpr int SettingsPeriodMs = 1000; // SETNIT and SETCAMWORKINGMODE command cycles
inline constexpr int ResetPeriodMs = 2000;    // SERVICERESET looks
inline constexpr int ListPeriodMs = 1000;     // GETLISTTUNER looks
inline constexpr int EntryPauseMs = 2000;     // before each service, audio entry and the LCN table
inline constexpr int SettlePauseMs = 1000; // after the output and the reset, before the CAM mode and the end
inline constexpr int PollIntervalMs = 5;   // result polls (the engine ticks every 5 ms at best)
} // namespace applytiming

namespace applylimit {
inline constexpr int CycleRaises = 5;   // raises of a command cycle
inline constexpr int ResetFailures = 5; // counted SERVICERESET failures
inline constexpr int ListNotYet = 5;    // "waits for the service list" answers that end the list step
inline constexpr int EntryRetries = 5;  // resends of a service or audio entry after its first send
inline constexpr int LcnPositions = 16; // places of the hotel LCN table
inline constexpr float NitGeneratorFirmware = 7.2f;
inline constexpr float DiseqcAboveFirmware = 6.15f;
inline constexpr float T2InputFirmware = 6.0f;
} // namespace applylimit

} // namespace qvx
