// The CAM, NIT, working-mode, password and free-channel commands: what they
// share (parser results, status-bar texts, firmware gates, the check of
// typed texts before they go onto the wire) and their registration with the
// engine. The commands themselves live in CamCommands, NitModeCommands and
// PasswordCommands.
#pragma once

#include <QString>

#include <functional>

namespace qvx {

class ReplyFields;

// Results of the device reply parsers of these commands.
namespace parsed {
inline constexpr qint16 Ok = 0;
inline constexpr qint16 TimeOutOrMalformed = 1;
inline constexpr qint16 ErrorReply = 2;
} // namespace parsed

// Numbers of the texts these commands show.
namespace settingstext {
inline constexpr int CamStatusFailed = 185;      // "ERROR send CAM status Request"
inline constexpr int CaidSupportFailed = 186;    // "ERROR send CAID module support"
inline constexpr int NitWritten = 218;           // "NIT write OK"
inline constexpr int NitFailed = 219;            // "ERROR send NIT status Request"
inline constexpr int CamModeFailed = 233;        // "ERROR send CAM reset mode Request"
inline constexpr int CamModeWritten = 234;       // "CAM Reset Mode write OK"
inline constexpr int NameCaption = 70;           // "Name"
inline constexpr int PasswordCaption = 251;      // "Password"
inline constexpr int InsertionError = 262;       // "Error insertion"
inline constexpr int ResetPasswordCaption = 263; // "Reset Password"
} // namespace settingstext

// Firmware numbers at which the layouts of these commands change.
namespace fwgate {
inline constexpr float CamSlotIndex = 6.0f; // SETCAMWORKINGMODE carries the slot (two-input box)
inline constexpr float TableMode = 6.0f;    // SETMODE / GETMODE carry the table mode
inline constexpr float ParentalMode = 7.0f; // ... and the parental mode
inline constexpr float NitName = 6.12f;     // above it SETNIT / GETNIT carry the network name
inline constexpr float NitGenerator = 7.2f; // from it the NIT generator layout
} // namespace fwgate

// The engine holds still this long after an accepted SETFREECHANNEL before
// the box's values are read back.
inline constexpr int kFreeChannelPauseMs = 1000;
// How many times in a row a one-input box that reports matrix mode 1 is set
// back with SETMODE before the program stops insisting.
inline constexpr int kMaxMatrixCorrections = 3;

// A text the user typed can go onto the wire as one argument: no comma (it
// would shift the fields), no double quote, no CR, LF or other control
// character (it would end the line and start another command), and nothing outside Latin-1 (it would reach
// the box as
// "?", silently changing a password).
bool SendableText(const QString &text);
// What a refusal of an unsendable text names: every kind of character that
// SendableText refuses.
inline constexpr const char *kRefusedCharacters = " [ , \" CR LF ] !!!";

// A builder's refusal of a typed value: the "Msg" panel says which value was
// refused and why (never the value itself); returns the empty line that
// tells the engine not to send.
QString RefuseUnsendable(const QString &caption);

// The parse every reply of these commands shares: a time-out gives
// TimeOutOrMalformed, an ERROR reply ErrorReply, a slot or channel that does
// not exist (`targetExists` false) TimeOutOrMalformed; otherwise `store`
// takes the fields, and a missing or unconvertible field (ParseFailure)
// gives TimeOutOrMalformed.
qint16 ParseSettingsReply(const QString &reply, bool targetExists,
                          const std::function<void(const ReplyFields &)> &store);

// For SettingsCommandFailed: no channel to read again, no text to show.
inline constexpr int kNoChannel = -1;
inline constexpr int kNoText = 0;

// A command of these failed: the box is identified again, `channel` (0 or 1,
// unless kNoChannel) read again from the top of the dispatcher, the status
// picture shows the error and "Msg" the failure text `textNumber` (unless
// kNoText); see RaiseFailureFollowUps.
void SettingsCommandFailed(int channel, int textNumber);

// Registers these commands with the engine (called once, by InstallLinkCommands).
void RegisterSettingsCommands();

} // namespace qvx
