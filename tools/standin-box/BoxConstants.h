// Fixed numbers of the stand-in box: the error codes it answers and its default values.
#pragma once

namespace standin {

// Error codes the box puts behind "ERROR ".
inline constexpr int ErrorUnknownCommand = 1; // command word the box does not know
inline constexpr int ErrorNoTransponder = 12; // GETLISTTUNER: input not locked
inline constexpr int ErrorNoList = 16;        // list commands: nothing to list
inline constexpr int ErrorOutOfRange = 17;    // position, LCN or age outside its range
inline constexpr int ErrorAcquiring = 40;     // GETLISTTUNER: service list still being acquired
inline constexpr int ErrorListEmpty = 60;     // SERVICEREMOVE on an empty output list
inline constexpr int ErrorListFull = 61;      // SERVICEADD / SERVICEADDAUDIO: no room left
inline constexpr int ErrorAlreadyThere = 62;  // SERVICEADD: same service, same settings
inline constexpr int ErrorNotOnOutput = 62;   // SERVICEREMOVE: the service is not on the output
inline constexpr int ErrorNoService = 63;     // SERVICEADD / SERVICEREMOVE / audio: unknown service
inline constexpr int ErrorBusy = 64;          // SERVICEADD while the input is still acquiring
inline constexpr int ErrorBadArguments = 99;  // wrong number or form of arguments

// Version thresholds, in hundredths of a version number.
inline constexpr int HardwareShortDvbT = 300;    // DVB-T CHANNEL layout with 7 fields from here on
inline constexpr int FirmwareTableMode = 600;    // SETMODE carries the table mode; CAM slot index
inline constexpr int FirmwareParentalMode = 700; // SETMODE carries the parental mode
inline constexpr int FirmwareNitName = 612;      // NIT network name above this
inline constexpr int FirmwareNitGenerator = 720; // NIT generator layout from here on

// Sizes of the box's tables.
inline constexpr int LcnTableSize = 16;
inline constexpr int AudioTableSize = 16;
inline constexpr int DefaultListCapacity = 24; // services per output list in normal mode
inline constexpr int DefaultFreeChannels = 16; // hotel positions per output list
inline constexpr int MaxLcn = 999;
inline constexpr int MaxServices = 1000; // services per input; input B's ids start 1000 above input A's
inline constexpr int MaxParentalCode = 15;
inline constexpr int AllAudioStreams = 255;

// The longest command line kept while its CR LF has not arrived.
inline constexpr int MaxLineLength = 4096;

// Pause between the chunks of a split reply, in milliseconds.
inline constexpr int SplitGapMs = 3;

} // namespace standin
