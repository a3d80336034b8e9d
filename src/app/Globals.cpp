#include "app/Globals.h"

namespace qvx {

QString LanguageCode;
qint16 ShowLanguageWizard = 0;
qint16 ShowSplash = 0;
qint16 AdvancedMode = 0;
QString DecimalSeparator = QStringLiteral(".");
qint32 LinkKind = 0;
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
QString BrandName;
QString AppTitle;
QString CompanyName;
QString PartnerCompanyName;
QString MakerCompanyName;
QString WebAddress;
QString WebAddress2;

} // namespace qvx
