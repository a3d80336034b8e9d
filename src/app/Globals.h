// The program-wide settings and edition texts shared by every window.
#pragma once

#include <QString>

namespace qvx {

// Settings (config.ini and menus).
extern QString LanguageCode;
extern qint16 ShowLanguageWizard;
extern qint16 ShowSplash;
extern qint16 AdvancedMode;

// Run-time values.
extern QString DecimalSeparator;
extern qint32 LinkKind; // 0 serial, 1 TCP through the remote server

// Folders and paths; folders end with "/".
extern QString DataFolder;
extern QString ConfigFolder;
extern QString ConfigIniPath;
extern QString TransponderIniPath;
extern QString TerrestrialIniPath;
extern QString HelpFileEnglish;
extern QString HelpFileItalian;
extern QString HelpFileFrench;
extern QString HelpFileGerman;
extern QString HelpFileSpanish;

// Edition texts.
extern QString BrandName;
extern QString AppTitle;
extern QString CompanyName;
extern QString PartnerCompanyName;
extern QString MakerCompanyName;
extern QString WebAddress;
extern QString WebAddress2;

// The five languages of the text table, in menu order.
inline constexpr const char *kLanguageCodes[5] = {"eng", "ita", "fra", "deu", "esp"};

} // namespace qvx
