#include "app/HelpFiles.h"

#include "app/FileAccess.h"
#include "app/Globals.h"

namespace qvx {

namespace {

const char *const kHelpNames[5] = {"english.pdf", "italiano.pdf", "francais.pdf", "german.pdf",
                                   "spanish.pdf"};

QString *helpPath(int k) {
    QString *paths[5] = {&App().HelpFileEnglish, &App().HelpFileItalian, &App().HelpFileFrench,
                         &App().HelpFileGerman, &App().HelpFileSpanish};
    return paths[k];
}

int languageIndex(const QString &code) {
    for (int k = 0; k < 5; ++k)
        if (code == QLatin1String(kLanguageCodes[k]))
            return k;
    return -1;
}

QString existing(const QString &folder, const char *name) {
    if (folder.isEmpty() || !DirExists(folder))
        return QString();
    const QString path = folder + QLatin1Char('/') + QLatin1String(name);
    return FileExists(path) ? path : QString();
}

} // namespace

QString HelpFileName(const QString &languageCode) {
    const int k = languageIndex(languageCode);
    return k < 0 ? QString() : QLatin1String(kHelpNames[k]);
}

void FindHelpFiles(const QString &userHelp, const QString &shippedHelp) {
    for (int k = 0; k < 5; ++k) {
        QString path = existing(userHelp, kHelpNames[k]);
        if (path.isEmpty())
            path = existing(shippedHelp, kHelpNames[k]);
        *helpPath(k) = path;
    }
}

QString HelpFileOf(const QString &languageCode) {
    const int k = languageIndex(languageCode);
    return k < 0 ? QString() : *helpPath(k);
}

} // namespace qvx
