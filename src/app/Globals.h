// The program-wide settings, folders and edition texts shared by every window,
// kept in one AppState that App() reaches.
#pragma once

#include <QString>

namespace qvx {

// The link the engine talks through. The values are those the program has
// always used (0 serial, 1 TCP through the remote server).
enum class LinkKindCode : qint32 { Serial = 0, Tcp = 1 };

// The app subsystem's state for the run: settings, run-time values, folders
// and edition texts. The members keep the names the rest of the program and
// its documents use.
struct AppState {
    // Settings (config.ini and menus).
    QString LanguageCode;
    qint16 ShowLanguageWizard = 0;
    qint16 ShowSplash = 0;
    qint16 AdvancedMode = 0;

    // Run-time values.
    QString DecimalSeparator = QStringLiteral(".");
    LinkKindCode LinkKind = LinkKindCode::Serial;

    // Folders and paths; folders end with "/".
    QString DataFolder;
    QString ConfigFolder;
    QString ConfigIniPath;
    QString TransponderIniPath;
    QString TerrestrialIniPath;
    QString HelpFileEnglish;
    QString HelpFileItalian;
    QString HelpFileFrench;
    QString HelpFileGerman;
    QString HelpFileSpanish;

    // Edition texts.
    QString BrandName;
    QString AppTitle;
    QString CompanyName;
    QString PartnerCompanyName;
    QString MakerCompanyName;
    QString WebAddress;
    QString WebAddress2;
};

// The run's one AppState.
AppState &App();

// The five languages of the text table, in menu order.
inline constexpr const char *kLanguageCodes[5] = {"eng", "ita", "fra", "deu", "esp"};

} // namespace qvx
