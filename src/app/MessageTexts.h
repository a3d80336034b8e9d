// Numbers of the messages in the text table (app/TextTable.h) that tell the
// user about settings, files, rights and a refused box, and the texts of the
// program's own windows, the serial link and the remote access dialog. The
// comment above each is its English text.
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

// The language wizard and the about box.
// "Select Language"
inline constexpr int SelectLanguage = 1;
// "Apply"
inline constexpr int Apply = 75;
// "Exit"
inline constexpr int Exit = 76;
// "Close"
inline constexpr int Close = 95;
// "About"
inline constexpr int About = 163;
// "Never show more the language selection"
inline constexpr int NeverAskLanguage = 247;

// Start-up: a second instance, a small screen, a box this program does not support.
// "is already running"
inline constexpr int AlreadyRunning = 167;
// "Only one instance of program this can be running"
inline constexpr int OnlyOneInstance = 168;
// "for proper operation"
inline constexpr int ForProperOperation = 169;
// "Application Error"
inline constexpr int ApplicationError = 170;
// "The resolution of this screen is"
inline constexpr int ScreenResolutionIs = 171;
// "For a better use of this program"
inline constexpr int ForBetterUse = 172;
// "recommended to use at least 1024 x 768 Pixels."
inline constexpr int RecommendedResolution = 173;
// "Warning"
inline constexpr int Warning = 174;
// "Hardware Error !!!"
inline constexpr int HardwareError = 354;
// "This software does not support the connected device."
inline constexpr int DeviceNotSupported = 355;
// "Contact your device manufacturer for support."
inline constexpr int ContactManufacturer = 356;
// "The program"
inline constexpr int TheProgram = 357;
// "will be terminated."
inline constexpr int WillBeTerminated = 358;

// The serial link's status-bar texts and the Reset Serial Port dialog.
// "Connecting on COM"
inline constexpr int ConnectingOnCom = 103;
// "ERROR on COM"
inline constexpr int ErrorOnCom = 104;
// "Reset Serial Port"
inline constexpr int ResetSerialPort = 319;
// "Old Port"
inline constexpr int OldPort = 335;
// "New Port"
inline constexpr int NewPort = 336;
// "Reset"
inline constexpr int Reset = 232;
// "Cancel"
inline constexpr int Cancel = 4;
// "Unknown"
inline constexpr int Unknown = 334;
// "Disconnect the module from the PC by removing the USB connection and press OK"
inline constexpr int DisconnectUsbAdvice = 337;
// "Disconnect USB"
inline constexpr int DisconnectUsb = 338;
// "Connect the module to the PC using the USB connection and press OK"
inline constexpr int ConnectUsbAdvice = 339;
// "Connect USB"
inline constexpr int ConnectUsb = 340;

// The remote access dialog: captions, questions and the steps it shows.
// "Downloading"
inline constexpr int Downloading = 312;
// "Error"
inline constexpr int Error = 313;
// "Timeout"
inline constexpr int Timeout = 314;
// "Login to remote server"
inline constexpr int RemoteLoginTitle = 279;
// "User"
inline constexpr int User = 280;
// "Password"
inline constexpr int Password = 281;
// "View password"
inline constexpr int ViewPassword = 257;
// "Serial"
inline constexpr int Serial = 156;
// "Version"
inline constexpr int Version = 286;
// "Description"
inline constexpr int Description = 287;
// "Connect"
inline constexpr int Connect = 282;
// "Disconnect"
inline constexpr int Disconnect = 283;
// "Remote concentrator"
inline constexpr int RemoteConcentrator = 284;
// "Remote devices"
inline constexpr int RemoteDevices = 285;
// "Select"
inline constexpr int Select = 288;
// "Switch Power"
inline constexpr int SwitchPower = 315;
// "Switch USB"
inline constexpr int SwitchUsb = 316;
// "Reboot"
inline constexpr int Reboot = 317;
// "Refresh"
inline constexpr int Refresh = 318;
// "Subscribe"
inline constexpr int Subscribe = 323;
// "You want to run a power cycle to all modules ?"
inline constexpr int AskPowerCycle = 289;
// "Power Cycle"
inline constexpr int PowerCycle = 290;
// "You want to run a usb port cycle to all modules ?"
inline constexpr int AskUsbCycle = 291;
// "USB port Cycle"
inline constexpr int UsbPortCycle = 292;
// "You want to reboot concentrator ?"
inline constexpr int AskReboot = 293;
// "Reboot"
inline constexpr int RebootTitle = 294;
// "Connect to remote server"
inline constexpr int ConnectToServer = 295;
// "Login to remote server"
inline constexpr int LoginToServer = 296;
// "Get Version from remote server"
inline constexpr int GetServerVersion = 297;
// "List of remote concentrator"
inline constexpr int ListConcentrators = 298;
// "Select remote concentrator"
inline constexpr int SelectConcentratorInList = 299;
// "Get Versione remote concentrator"
inline constexpr int GetConcentratorVersion = 300;
// "Select remote concentrator"
inline constexpr int SelectConcentrator = 301;
// "List device on concentrator"
inline constexpr int ListConcentratorDevices = 302;
// "Select device on concentrator"
inline constexpr int SelectConcentratorDevice = 303;
// "Get Version device on concentrator"
inline constexpr int GetDeviceVersion = 304;
// "Select device on USB Port"
inline constexpr int SelectUsbPortDevice = 305;
// "Cycle power on selected concentrator"
inline constexpr int CyclePowerConcentrator = 306;
// "Waiting restore power"
inline constexpr int WaitingPowerRestore = 307;
// "Cycle usb power on selected concentrator"
inline constexpr int CycleUsbPowerConcentrator = 308;
// "Waiting restore usb power"
inline constexpr int WaitingUsbPowerRestore = 309;
// "Waiting reboot"
inline constexpr int WaitingReboot = 311;

} // namespace qvx::msgtext
