// Texts of the main window's status view that need no widget: the window
// caption and the text numbers of the window's menus and panels.
#pragma once

#include "link/engine/DeviceRecords.h"

#include <QString>

namespace qvx {

// Text numbers of the status view.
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

// The window caption: title, version, companies, versions of the box, model
// by CAM kind, serial and access.
QString WindowCaption(const DeviceState &device);

} // namespace qvx
