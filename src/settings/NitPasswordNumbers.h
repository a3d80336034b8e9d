// Numbers of the NIT dialogs and the device password dialogs: text numbers,
// limits of their boxes and the timings of the sign-in wait and shake.
#pragma once

namespace qvx {

// Texts of the NIT dialogs.
namespace nittext {
inline constexpr int Cancel = 4;       // "Cancel"
inline constexpr int Change = 93;      // "Change"
inline constexpr int Caption = 220;    // "NIT output channel configuration"
inline constexpr int SetupNit = 221;   // "Setup NIT for output channel"
inline constexpr int NameCaption = 70; // "Name"
} // namespace nittext

// Texts of the password dialogs.
namespace passwordtext {
inline constexpr int Apply = 75;           // "Apply"
inline constexpr int Password = 251;       // "Password"
inline constexpr int SignIn = 255;         // "Sign in"
inline constexpr int SignInTitle = 256;    // "Sign in to your device"
inline constexpr int ViewPassword = 257;   // "View password"
inline constexpr int ConfigCaption = 258;  // "Config Password"
inline constexpr int ConfigTitle = 259;    // "Set Access Password"
inline constexpr int Again = 260;          // "again"
inline constexpr int Mismatch = 261;       // "The passwords entered are not identical."
inline constexpr int InsertionError = 262; // "Error insertion"
inline constexpr int ResetCaption = 263;   // "Reset Password"
inline constexpr int ResetTitle = 264;     // "Reset Access Password"
inline constexpr int Serial = 265;         // "Serial"
inline constexpr int Remove = 266;         // "Remove"
inline constexpr int RemoveTitle = 267;    // "Remove password"
inline constexpr int RemoveQuestion = 268; // "Are you sure you want to remove the access password ?"
} // namespace passwordtext

// The NIT values the box takes.
inline constexpr int kNitIdMin = 0;
inline constexpr int kNitIdMax = 65535;
inline constexpr int kNitIdLength = 5;            // id boxes of the older NIT dialog
inline constexpr int kNitGeneratorBoxLength = 31; // number boxes of the NIT generator
inline constexpr int kNitNameLength = 31;
// The transport stream id derived from the serial uses this modulus (not 32768).
inline constexpr int kSerialModulus = 32767;
// Reported NIT flag meaning "replace the id".
inline constexpr int kNitReplace = 1;
inline constexpr int kNitBypass = 0;

// The password boxes.
inline constexpr int kPasswordLength = 15;
inline constexpr int kUnlockCodeLength = 16;

// The sign-in and restore wait: the result is looked at whenever the engine
// ends a command and given up after 5 s without an answer; the shake moves
// the window once per 100 ms through steps 0 to 11.
inline constexpr int kSignInGiveUpMs = 5000;
inline constexpr int kSignInShakeMs = 100;
inline constexpr int kSignInShakeLastStep = 11;
inline constexpr int kShakeFirstSwingTwips = 200;
inline constexpr int kShakeSwingTwips = 400;

} // namespace qvx
