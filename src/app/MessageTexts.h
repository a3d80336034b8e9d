// Numbers of the messages in the text table (app/TextTable.h) that tell the
// user about settings, files, rights and a refused box. The comment above
// each is its English text.
#pragma once

namespace qvx::msgtext {

// Sealing and unsealing the remote server password of config.ini.
// "The remote server password could not be stored protected (%1)."
inline constexpr int PasswordNotSealed = 386;
// "config.ini keeps its previous value."
inline constexpr int PasswordKeptInIni = 387;
// "the key file %1 is damaged"
inline constexpr int KeyFileDamaged = 388;
// "cannot create %1"
inline constexpr int CannotCreate = 389;
// "the cryptography library did not start"
inline constexpr int CryptoNotStarted = 390;
// "The saved remote password could not be unsealed; it is kept until a new one is entered."
inline constexpr int PasswordNotUnsealed = 398;

// A settings folder the program cannot use, and the INI writer.
// "The settings of %1 cannot be saved:"
inline constexpr int SettingsNotSaved = 391;
// "The settings of %1 cannot be read:"
inline constexpr int SettingsNotRead = 392;
// "This run keeps its changes only until it ends."
inline constexpr int ChangesUntilEnd = 393;
// "This run starts with the default settings and saves nothing."
inline constexpr int DefaultsNoSave = 394;
// "It belongs to %1, not to %2."
inline constexpr int BelongsTo = 395;
// "To repair it, give the folder back to your user:"
inline constexpr int GiveFolderBack = 396;
// "The value of [%1] %2 in %3 holds a line break and was not written."
inline constexpr int ValueWithLineBreak = 397;

// Serial port rights and COM numbers.
// "COM%1: no rights to %2 (group %3)."
inline constexpr int SerialNoPermission = 399;
// "No rights to %1 (group %2)"
inline constexpr int SerialNoRights = 400;
// "No serial port could be opened: your user has no rights to %1. Join the group %2
// (sudo adduser $USER %2), then log out and in again."
inline constexpr int SerialRightsAdvice = 401;
// "COM%1 leads to %2 now. Give COM%1 to the adapter instead?"
inline constexpr int ComPortTaken = 417;
// "No adapter found: this dialog looks for the box's own USB-serial adapter,
// FTDI 0403:6001 with serial %1, in %2."
inline constexpr int AdapterLookedFor = 418;

// A document the desktop was given but could not open.
// "The desktop could not open %1"
inline constexpr int DesktopCouldNotOpen = 419;

// "No serial port could be opened: your user has no rights to %1, and its
// group %2 may not read and write it, so joining that group does not help. A
// udev rule that gives the device to the group dialout does: ..."
inline constexpr int SerialRightsUdev = 424;

// Configuration and report files: the subject, the path on its own line,
// then what happened.
// "The configuration file"
inline constexpr int ConfigurationFile = 402;
// "cannot be read: %1"
inline constexpr int FileCannotBeRead = 403;
// "is too large to be a configuration file and was not read."
inline constexpr int FileTooLarge = 404;
// "is empty and was not read."
inline constexpr int FileEmpty = 405;
// "is damaged (it holds binary data) and was not read."
inline constexpr int FileBinary = 406;
// "is damaged (the line "%1" is broken) and was not read."
inline constexpr int FileBrokenLine = 407;
// "is incomplete (it ends before its last section) and was not read."
inline constexpr int FileIncomplete = 408;
// "was not written."
inline constexpr int FileNotWritten = 409;
// "The report"
inline constexpr int ReportFile = 410;

// Why a box that answered VERSION is not accepted (status bar).
// "VERSION answered with an error"
inline constexpr int VersionError = 411;
// ""%1" is another maker's box"
inline constexpr int OtherMaker = 412;
// "hardware %1 outside 5-10"
inline constexpr int HardwareOutside = 413;
// "firmware %1 outside 0-10"
inline constexpr int FirmwareOutside = 414;
// "VERSION reply unreadable"
inline constexpr int VersionUnreadable = 415;

// The remote access dialog.
// "Remote server port %1 is outside 1-65535 (config.ini [concentrator] port)."
inline constexpr int ServerPortOutside = 416;
// "No remote server is set: write its address as host= in section
// [concentrator] of %1, then press Connect."
inline constexpr int ServerHostMissing = 422;
// "The box on port %1 cannot be selected: its serial "%2" is not a number."
inline constexpr int BoxSerialNotNumber = 423;

// Why a file could not be read or written, and what gives it back.
// "it is not a regular file (it is a folder, a device or a pipe)"
inline constexpr int NotRegularFile = 426;
// "it is larger than %1 KB"
inline constexpr int FileLargerThan = 427;
// "it belongs to another user"
inline constexpr int OtherUsersFile = 428;
// "the disk is full"
inline constexpr int DiskFull = 429;
// "no rights to it"
inline constexpr int NoRights = 430;
// "the disk is read-only"
inline constexpr int DiskReadOnly = 431;
// "To repair it, give your user its rights back:"
inline constexpr int GiveRightsBack = 432;
// "To repair it, move it aside; the program then makes a new one:"
inline constexpr int MoveItAside = 433;
// "To repair it, create the folder for your user:"
inline constexpr int CreateFolder = 434;
// "%1 cannot be read (%2); the program goes on without it."
inline constexpr int FileSkipped = 435;

} // namespace qvx::msgtext
