// Texts, scales and gates of the main window's status view that need no
// widget: the window caption, the input- and output-only value tables, the
// number texts of the panels, the occupied band and the bar scales.
#pragma once

#include "link/engine/DeviceRecords.h"

#include <QString>
#include <array>
#include <optional>

namespace qvx {

// Text numbers of the status view.
inline constexpr int kTextHorizontal18V = 63;
inline constexpr int kTextVertical13V = 64;
inline constexpr int kTextNoLnbPower = 65;
inline constexpr int kTextInput = 250;          // "Input", the CI submenus
inline constexpr int kTextReservedAccess = 269; // caption access part
inline constexpr int kTextFreeAccess = 270;

// Text numbers of the main window: its menus, the captions of the input
// and output panels and its messages.
namespace windowtext {
inline constexpr int SelectLanguage = 1;          // "Select Language"
inline constexpr int Frequency = 16;              // "Frequency"
inline constexpr int SymbolRate = 17;             // "Symbol Rate"
inline constexpr int Tone22kHz = 19;              // "22 KHz Tone"
inline constexpr int Level = 20;                  // "Level"
inline constexpr int Quality = 21;                // "Quality"
inline constexpr int BitrateInput = 22;           // "Bitrate Input"
inline constexpr int Locked = 23;                 // "Locked"
inline constexpr int Band = 26;                   // "Band"
inline constexpr int Fec = 27;                    // "FEC"
inline constexpr int Mode = 28;                   // "Mode"
inline constexpr int CellId = 29;                 // "Cell ID"
inline constexpr int FifoAverage = 30;            // "FIFO Average"
inline constexpr int FifoMax = 31;                // "FIFO Max"
inline constexpr int BitrateRemux = 32;           // "Bitrate Remux"
inline constexpr int Overflow = 33;               // "Overflow"
inline constexpr int Mapping = 34;                // "Mapping"
inline constexpr int Guard = 35;                  // "Guard"
inline constexpr int InDepth = 36;                // "In-Depth"
inline constexpr int BitrateOutput = 37;          // "Bitrate Output"
inline constexpr int Oscillator = 62;             // "Oscillator"
inline constexpr int Polarization = 71;           // "Polarization"
inline constexpr int SatelliteInput = 72;         // "DVB-S/S2 - Input"
inline constexpr int DvbTOutput = 73;             // "DVB-T - Output"
inline constexpr int Exit = 76;                   // "Exit"
inline constexpr int AddService = 88;             // "Add Service"
inline constexpr int ServiceFilter = 96;          // "Service Filter"
inline constexpr int RemoveService = 98;          // "Remove Service"
inline constexpr int RemoveAllServices = 99;      // "Remove All Services"
inline constexpr int OverflowCount = 100;         // "Overflow Count"
inline constexpr int DisconnectedFrom = 102;      // "Disconnected from"
inline constexpr int LoadConfig = 154;            // "Load Config"
inline constexpr int SaveConfig = 155;            // "Save Config"
inline constexpr int Serial = 156;                // "Serial"
inline constexpr int Config = 157;                // "Config"
inline constexpr int Language = 158;              // "Language"
inline constexpr int English = 159;               // "English"
inline constexpr int Italian = 160;               // "Italian"
inline constexpr int French = 161;                // "French"
inline constexpr int Help = 162;                  // "Help"
inline constexpr int About = 163;                 // "About"
inline constexpr int Advanced = 164;              // "Advanced"
inline constexpr int TerrestrialInput = 176;      // "DVB-T/T2 - Input"
inline constexpr int Offset = 177;                // "Offset"
inline constexpr int DvbCOutput = 182;            // "DVB-C - Output"
inline constexpr int Rolloff = 183;               // "Rolloff"
inline constexpr int AsiInput = 208;              // "DVB-ASI - Input"
inline constexpr int Type = 209;                  // "Type"
inline constexpr int DvbSOutput = 212;            // "DVB-S - Output"
inline constexpr int Information = 229;           // "Information"
inline constexpr int Configuration = 236;         // "Configuration"
inline constexpr int German = 248;                // "German"
inline constexpr int InfoConfiguration = 249;     // "Info Configuration"
inline constexpr int Password = 251;              // "Password"
inline constexpr int Login = 252;                 // "Login"
inline constexpr int PasswordConfig = 253;        // "Config"
inline constexpr int PasswordReset = 254;         // "Reset"
inline constexpr int File = 271;                  // "File"
inline constexpr int Refresh = 272;               // "Refresh"
inline constexpr int Download = 273;              // "Download"
inline constexpr int All = 274;                   // "All"
inline constexpr int FreeToAir = 275;             // "Free to Air"
inline constexpr int Scrambled = 276;             // "Scrambled"
inline constexpr int Spanish = 277;               // "Spanish"
inline constexpr int Remote = 278;                // "Remote"
inline constexpr int ResetSerialPort = 319;       // "Reset Serial Port"
inline constexpr int ResetUsbSerialPort = 320;    // "Reset USB Serial Port"
inline constexpr int UsbSerialPortReset = 321;    // "USB Serial Port was reset successfully to COM"
inline constexpr int UsbSerialPortNotReset = 322; // "USB Serial Port has not been reset"
inline constexpr int DvbEthOutput = 324;          // "DVB-ETH - Output"
inline constexpr int MacAddress = 326;            // "MAC Address"
inline constexpr int SourceIp = 327;              // "Source IP"
inline constexpr int SourcePort = 328;            // "Port"
inline constexpr int DestinationIp = 329;         // "Destination IP"
inline constexpr int DestinationPort = 330;       // "Port"
inline constexpr int OutputRate = 331;            // "Output Rate"
inline constexpr int GenerateReport = 333;        // "Generate Report"
inline constexpr int AllocationLcn = 345;         // "Allocation LCN"
inline constexpr int OutputChannels = 368;        // "Output channels"
inline constexpr int EthernetMode = 373;          // "Mode"
inline constexpr int HelpNotFound = 385;          // "Help document not found"
} // namespace windowtext

// Firmware and hardware numbers at which features appear. A version meets a
// threshold when its number is at or above it; the DiSEqC port needs a
// firmware above kFirmwareDiseqc.
inline constexpr float kFirmwareT2 = 6.0f;
inline constexpr float kFirmwareDiseqc = 6.15f;
inline constexpr float kFirmwareTableMode = 6.2f;
inline constexpr float kFirmwareParental = 7.0f;
inline constexpr float kFirmwareWorkingMode = 7.1f;
inline constexpr float kFirmwareNitGenerator = 7.2f;
inline constexpr float kHardwareWideScale = 3.0f;

// The window caption: title, version, companies, versions of the box, model
// by CAM kind, serial and access.
QString WindowCaption(const DeviceState &device);

// Input-only value tables.
QString LnbPowerText(int code);
// No text for a code outside 0..2: the label keeps what it shows.
std::optional<QString> OscillatorText(int code);
// The DiSEqC port of the tone/DiSEqC byte (bits 4 to 6): "A" to "D", else "OFF".
QString DiseqcPortText(quint8 toneDiseqc);
// A single-precision number in its shortest form (up to seven significant
// digits, no trailing zeros, the locale's decimal separator).
QString GeneralNumberText(float value);

// Output-only value tables; the roll-off texts carry the locale's separator.
QString CableConstellationText(int code);
QString CableRollOffText(int code);
QString SatelliteRollOffText(int code);
QString DvbSCodeRateText(int code); // codes 0 to 4 of the code rates only
QString OutputModeText(int code);
// The roll-off factors behind the codes, as single-precision numbers.
std::optional<float> CableRollOff(int code);
std::optional<float> SatelliteRollOff(int code);

// Number texts of the panels.
QString FrequencyText(float megahertz, const QString &channelName); // "[CH21] 474.0 MHz"
QString BitrateText(qint32 bitsPerSecond);                          // "38.125 Mbps"
QString SymbolRateText(qint32 kiloSymbols);                         // "27500 Ksym/s"
// (roll-off + 1) x symbol rate / 1000 in MHz, "37.12 MHz"; the "None" text
// when the roll-off code has no factor.
QString OccupiedBandText(std::optional<float> rollOff, qint32 kiloSymbols);
QString MacText(const std::array<qint16, 6> &mac);         // "00:1A:2B:3C:4D:5E"
QString AddressText(const std::array<qint16, 4> &address); // "192.168.1.10"

// The text of an input service tree's root node by input kind.
QString InputRootText(InputClass kind, const InputTuner &input, float firmware);

// Scale of a level or quality bar.
struct BarScale {
    double max;
    double min;
    double sectionEnd1;
    double sectionEnd2;
    bool operator==(const BarScale &) const = default;
};
struct InputBarScales {
    BarScale level;
    BarScale quality;
};
// Satellite and terrestrial inputs only; the satellite scales follow the
// hardware version.
InputBarScales BarScalesFor(InputClass kind, float hardware);

} // namespace qvx
