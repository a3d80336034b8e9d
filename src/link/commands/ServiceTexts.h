// Numbers of the status-bar and tree-node texts, the parser results and the
// list error codes of the reset, identity, status, tuner, channel,
// service-list and routing commands.
#pragma once

#include "link/engine/EngineTexts.h"

#include <QtGlobal>

namespace qvx {

namespace servicetext {
inline constexpr int ResetSent = 112;                                     // "Reset send OK"
inline constexpr int ResetError = 113;                                    // "ERROR send Reset"
inline constexpr int StatusRequestError = enginetext::StatusRequestError; // "ERROR send Status Request"
inline constexpr int VersionRequestError = 149;                           // "ERROR send Version Request"
inline constexpr int TunerInfoOk = 114;                                   // "Tuner info Request OK"
inline constexpr int TunerInfoTimeout = 115;                              // "Timeout send Tuner info Request"
inline constexpr int TunerInfoError = 116;                                // "ERROR send Tuner info Request"
inline constexpr int SendTuner = 80;                                      // "Send Tuner Parameter"
inline constexpr int SendChannel = 81;                                    // "Send Channel Parameter"
inline constexpr int TunerWritten = 117;                                  // "Tuner write OK"
inline constexpr int ChannelInfoOk = 118;                                 // "Channel info Request OK"
inline constexpr int ChannelInfoTimeout = 119;     // "Timeout send Channel info Request"
inline constexpr int ChannelInfoError = 120;       // "ERROR send Channel info Request"
inline constexpr int ChannelWritten = 121;         // "Channel write OK"
inline constexpr int TunerServiceOk = 122;         // "Tuner Service Request OK"
inline constexpr int TunerServiceNotFound = 123;   // "Tuner Service not found"
inline constexpr int NoTransponder = 124;          // "No transponder found"
inline constexpr int WaitingServiceList = 125;     // "Waiting download services list"
inline constexpr int TunerServiceDownload = 126;   // "Tuner Service waiting download"
inline constexpr int TunerServiceError = 127;      // "ERROR send Tuner Service Request"
inline constexpr int ChannelServiceOk = 128;       // "Channel Service Request OK"
inline constexpr int ChannelServiceNotFound = 129; // "Channel Service not found"
inline constexpr int NoServiceOnOutput = 130;      // "No Service on output channel"
inline constexpr int ChannelServiceError = 131;    // "ERROR send Channel Service Request"
inline constexpr int ServiceAdded = 132;           // "Service Add on output channel"
inline constexpr int ServiceOutOfRange = 133;      // "Service output of range"
inline constexpr int OutputListFull = 134;         // "Full list on Service channel output"
inline constexpr int ServiceAlreadyThere = 135;    // "Service already on channel output"
inline constexpr int WaitingAdd = 136;             // "Waiting add Service on channel output"
inline constexpr int AddCommandError = 137;        // "ERROR !!! Service Add command"
inline constexpr int UnknownCommand = 138;         // "ERROR !!! Unknow command"
inline constexpr int AddImpossible = 139;          // "Impossible Add Service on channel output"
inline constexpr int ServiceRemoved = 140;         // "Service removed on output channel"
inline constexpr int OutputListEmpty = 141;        // "Empty list on Service channel output"
inline constexpr int WaitingRemove = 142;          // "Waiting remove Service on channel output"
inline constexpr int RemoveCommandError = 143;     // "ERROR !!! Service Remove command"
inline constexpr int RemoveImpossible = 144;       // "Impossible Remove Service on channel output"
inline constexpr int AllRemoved = 145;             // "All Service removed on output channel"
inline constexpr int WaitingRemoveAll = 146;       // "Waiting remove all Service on channel output"
inline constexpr int RemoveAllImpossible = 147;    // "Impossible remove all Service on channel output"
inline constexpr int OnChannel = 179;              // "on Channel"
inline constexpr int Decrypt = 181;                // "Decrypt"
inline constexpr int New = 243;                    // "New"
inline constexpr int OutputChannelAvailable = 341; // "Output channel available"
inline constexpr int Parental = 365;               // "Parental"
inline constexpr int OutputListUnread = 425;       // "Output service list could not be read"
} // namespace servicetext

// Results of the tuner, channel and list parsers (the list parsers also
// return the box's own error code).
namespace parseresult {
inline constexpr qint16 Ok = 0;
inline constexpr qint16 TimeOutOrMalformed = 1;
inline constexpr qint16 Error = 2;
} // namespace parseresult

// Error codes the box puts behind "ERROR " for these commands.
namespace boxerror {
inline constexpr int NoTransponder = 12; // GETLISTTUNER: nothing received on the input
inline constexpr int NoList = 16;        // lists: nothing yet / nothing routed / no audio entries
inline constexpr int OutOfRange = 17;    // SERVICEADD / SERVICEREMOVE
inline constexpr int Downloading = 40;   // GETLISTTUNER: the service list is being acquired
inline constexpr int Downloading2 = 41;  // GETLISTTUNER: the same, later stage
inline constexpr int ListEmpty = 60;     // SERVICEREMOVE
inline constexpr int ListFull = 61;      // SERVICEADD
inline constexpr int AlreadyThere = 62;  // SERVICEADD: already on the output; SERVICEREMOVE: not on it
inline constexpr int NoService = 63;     // SERVICEADD
inline constexpr int Busy = 64;          // SERVICEADD, SERVICEREMOVE, SERVICERESET, SERVICEADDAUDIO
inline constexpr int CommandError = 99;  // SERVICEADD, SERVICEREMOVE
} // namespace boxerror

// Ranges of the LCN and parental age markers of the output node texts.
inline constexpr int kMaxLcn = 999;
inline constexpr int kMinParentalAge = 4;
inline constexpr int kMaxParentalAge = 18;

// DownloadState while an input acquires its service list.
inline constexpr qint16 kDownloadAcquiring = 2;

// Node colours after a list was read (white background, black text).
inline constexpr qint64 kNodeBackColor = 0xFFFFFF;
inline constexpr qint64 kNodeForeColor = 0x000000;

// How often SERVICEADDAUDIO is asked again while the box answers "busy".
inline constexpr int kAudioBusyRetries = 5;

} // namespace qvx
