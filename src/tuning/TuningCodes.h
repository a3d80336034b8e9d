// Fixed numbers of the tuning dialogs: text numbers, list keys, value ranges
// and the codes the dialogs share with the input and output records.
#pragma once

namespace qvx::tuning {

// ---- texts (GetLangText numbers)
inline constexpr int kTextCancel = 4;
inline constexpr int kTextFrequency = 16;
inline constexpr int kTextSymbolRate = 17;
inline constexpr int kText22KHzTone = 19;
inline constexpr int kTextBand = 26;
inline constexpr int kTextFec = 27;
inline constexpr int kTextMode = 28;
inline constexpr int kTextMapping = 34;
inline constexpr int kTextGuard = 35;
inline constexpr int kTextCellIdEnable = 56;
inline constexpr int kTextRegion = 57;
inline constexpr int kTextChannelOn = 58;
inline constexpr int kTextStatus = 59;
inline constexpr int kTextChannel = 60;
inline constexpr int kTextEnabled = 61;
inline constexpr int kTextOscillator = 62;
inline constexpr int kTextHorizontal = 63;
inline constexpr int kTextVertical = 64;
inline constexpr int kTextNoLnbPower = 65;
inline constexpr int kTextSatellites = 66;
inline constexpr int kTextMuxesOn = 67;
inline constexpr int kTextLnbBand = 68;
inline constexpr int kTextOrbit = 69;
inline constexpr int kTextName = 70;
inline constexpr int kTextPolarization = 71;
inline constexpr int kTextNone = 89;
inline constexpr int kTextRolloff = 183;
inline constexpr int kTextMacAddress = 326;
inline constexpr int kTextSourceIp = 327;
inline constexpr int kTextSourcePort = 328;
inline constexpr int kTextDestinationIp = 329;
inline constexpr int kTextDestinationPort = 330;
inline constexpr int kTextOutputRate = 331;
inline constexpr int kTextOutputMode = 372;
// Status-bar texts of the Tune In / Tune Out launchers.
inline constexpr int kMsgTuneSatellite = 110;
inline constexpr int kMsgTuneTerrestrial = 178;
inline constexpr int kMsgTuneTerrestrialOut = 111;
inline constexpr int kMsgTuneCableOut = 184;
inline constexpr int kMsgTuneSatelliteOut = 211;
inline constexpr int kMsgTuneEthernetOut = 332;

// ---- list files
inline constexpr const char *kListSection = "List";
inline constexpr const char *kCountKey = "0";
inline constexpr const char *kPreselectedSatellite = "0130";
inline constexpr const char *kPreselectedRegion = "0146";
// The channel of the pre-selected region a new config.ini points at.
inline constexpr const char *kFirstStartChannel = "C21";
// A missing or empty line of a section as the records hold it.
inline constexpr const char *kEmptyLine = ", , , ";
inline constexpr const char *kNoneName = "None";
inline constexpr const char *kNotGiven = "N.D.";

// ---- terrestrial band codes (list index of cmbBand) and their channel-line codes
inline constexpr int kBand8MHz = 0;
inline constexpr int kBand7MHz = 1;
inline constexpr int kBand6MHz = 2;
inline constexpr int kBand5MHz = 3;

// ---- satellite input codes
inline constexpr int kLnbVertical = 0;
inline constexpr int kLnbHorizontal = 1;
inline constexpr int kLnbOff = 2;
inline constexpr int kOscillator9750 = 0;
inline constexpr int kOscillator10600 = 1;
inline constexpr int kOscillator5150 = 2;
inline constexpr int kToneBit = 1;
inline constexpr int kDiseqcShift = 4;
inline constexpr int kDiseqcPorts = 5;          // OFF, A, B, C, D
inline constexpr float kDiseqcFirmware = 6.15f; // DiSEqC above this firmware
// Frequency bands that choose tone and oscillator from a mux (MHz).
inline constexpr int kHighBandStart = 11700;
inline constexpr int kCBandTop = 4200;
inline constexpr int kCBandLow = 3400;
inline constexpr int kKuBandLow = 10700;
inline constexpr int kKuBandHigh = 12750;
inline constexpr int kSatSymbolRateMin = 2000;
inline constexpr int kSatSymbolRateMax = 45000;
inline constexpr int kBlinkIntervalMs = 500;

// ---- terrestrial frequencies (MHz) and the DVB-T output
inline constexpr int kTerrestrialMin = 48;
inline constexpr int kTerrestrialMax = 858;
inline constexpr int kCellIdMax = 65535;
inline constexpr float kInDepthHardware = 3.0f; // mode and in-depth below this hardware

// ---- DVB-C output
inline constexpr int kCableSymbolRateMin = 870;
inline constexpr int kCableSymbolRateMax = 7200;

// ---- DVB-S output
inline constexpr int kSatOutFrequencyMin = 950;
inline constexpr int kSatOutFrequencyMax = 2150;
inline constexpr int kSatOutSymbolRateMin = 1000;
inline constexpr int kSatOutSymbolRateMax = 16000;

// ---- IP output
inline constexpr int kMacBytes = 6;
inline constexpr int kMacFixedBytes = 3; // the maker's prefix, not editable
inline constexpr int kIpOctets = 4;
inline constexpr int kPortMax = 65535;
inline constexpr int kOutputRateMin = 1000;
inline constexpr int kOutputRateMax = 100000;

} // namespace qvx::tuning
