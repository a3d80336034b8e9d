// Values of the working-mode, table, parental and CAM dialogs that need no
// widget: their text numbers, the CAM working-setting defaults and limits,
// and the texts built from a CAM slot's module record.
#pragma once

#include "link/engine/DeviceRecords.h"

#include <QList>
#include <QString>

namespace qvx {

// ---- text numbers
inline constexpr int kTextCancel = 4;
inline constexpr int kTextLocked = 23;
inline constexpr int kTextSatelliteInput = 72;
inline constexpr int kTextDvbTOutput = 73;
inline constexpr int kTextApply = 75;
inline constexpr int kTextExit = 76;
inline constexpr int kTextChange = 93;
inline constexpr int kTextClose = 95;
inline constexpr int kTextTerrestrialInput = 176;
inline constexpr int kTextDvbCOutput = 182;
inline constexpr int kTextCommonInterfaceInfo = 187;
inline constexpr int kTextModesNotSent = 420; // "Nothing was sent: the box's modes changed ..."
inline constexpr int kTextCamModuleTitle = 188;
inline constexpr int kTextCamSupported = 189;
inline constexpr int kTextCamNotTested = 190;
inline constexpr int kTextTechnicalInformation = 191;
inline constexpr int kTextPcmcia = 192;
inline constexpr int kTextManufacturer = 193;
inline constexpr int kTextManufacturerId = 194;
inline constexpr int kTextDeviceId = 195;
inline constexpr int kTextBufferSize = 196;
inline constexpr int kTextApplication = 197;
inline constexpr int kTextModuleName = 198;
inline constexpr int kTextCaSystemIds = 199;
inline constexpr int kTextUnknown = 200;
inline constexpr int kTextAsiInput = 208;
inline constexpr int kTextType = 209;
inline constexpr int kTextDvbSOutput = 212;
inline constexpr int kTextCamConfigTitle = 237;
inline constexpr int kTextCommandMode = 238;
inline constexpr int kTextUseCommand = 239;
inline constexpr int kTextMonitorReset = 240;
inline constexpr int kTextConfigTimer = 241;
inline constexpr int kTextDelay = 242;
inline constexpr int kTextChangeWorkingMode = 244;
inline constexpr int kTextRfOutputSpectrum = 245;
inline constexpr int kTextWorkingMode = 246;
inline constexpr int kTextDvbEthOutput = 324;
inline constexpr int kTextChangeTableMode = 350;
inline constexpr int kTextSelectTableMode = 351;
inline constexpr int kTextChangeParental = 359;
inline constexpr int kTextSelectParental = 360;
inline constexpr int kTextModulatorOutput = 366;
inline constexpr int kTextMaxBitrate = 367;
// Input panel captions.
inline constexpr int kTextFrequency = 16;
inline constexpr int kTextSymbolRate = 17;
inline constexpr int kTextTone = 19;
inline constexpr int kTextLevel = 20;
inline constexpr int kTextQuality = 21;
inline constexpr int kTextBand = 26;
inline constexpr int kTextFec = 27;
inline constexpr int kTextMapping = 34;
inline constexpr int kTextOscillator = 62;
inline constexpr int kTextPolarization = 71;
inline constexpr int kTextOffset = 177;

// ---- working and table modes
inline constexpr quint8 kMatrixSingleRemux = 0;
inline constexpr quint8 kMatrixTwinMux = 1;
inline constexpr quint8 kModulatorDvbT = 0;
inline constexpr quint8 kModulatorDvbC = 1;
inline constexpr quint8 kModulatorDvbS = 2;

// ---- CAM working settings: defaults (also of the Default button) and limits
inline constexpr quint8 kCamModeOnlyAdd = 0;
inline constexpr quint8 kCamModeFirstMoreLast = 1;
inline constexpr quint8 kCamModeUpdate = 2;
inline constexpr quint8 kCamMonitorOff = 0;
inline constexpr quint8 kCamMonitorOn = 1;
inline constexpr qint32 kDefaultTimeoutTimer = 2000;
inline constexpr qint32 kDefaultPollingTimer = 100;
inline constexpr qint32 kDefaultPmtToCaPmtDelay = 1000;
inline constexpr qint32 kDefaultCaPmtToCaPmtDelay = 1000;
inline constexpr qint32 kTimerMinimum = 10; // time-out and polling timers
inline constexpr qint32 kDelayMinimum = 0;  // the two delays
inline constexpr qint32 kTimingMaximum = 10000;
inline constexpr int kTimingBoxLength = 7;

// A timing box's text when it loses focus: empty takes back `held`, a value
// outside minimum..kTimingMaximum becomes the limit (whatever its length);
// otherwise the text stays as typed (leading zeros included).
QString ClampTimingText(const QString &text, qint32 minimum, qint32 held);

// ---- CAM module information
// Module states in which a slot's information is shown.
inline constexpr qint32 kCamInfoRead = 1;
inline constexpr qint32 kCamModulePresent = 2;

// A slot whose module is inserted, identified and supported.
bool CamModuleShown(const CamModule &cam);
// Upper-case hexadecimal, "0"-padded to at least four digits (wider values
// in full).
QString CamHex(qint32 value);
// "MMMM_IIII_DDDD_<module name>": the look-up key of the picture list.
QString CamModuleKey(const CamModule &cam);
// The CA system ids, each as CamHex followed by one blank.
QString CaSystemIdsText(const CamModule &cam);

// One entry of the list of known modules.
struct KnownCamModule {
    QString key;         // as CamModuleKey builds it; compared exactly
    QString displayName; // the module's commercial name
    int picture = 0;     // index into the window's module pictures
};
// The key of the entry whose picture stands for a module not in the list.
inline constexpr const char *kUnknownCamKey = "0000_0000_0000";
// The index of the first entry whose key equals `key` exactly, -1 when none.
int FindKnownCamModule(const QList<KnownCamModule> &list, const QString &key);

} // namespace qvx
