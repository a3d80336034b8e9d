// The help documents: one PDF per language, looked up in the user's data
// folder first and then among the files shipped with the program.
#pragma once

#include <QString>

namespace qvx {

// The document's file name for a language code ("eng" english.pdf, "ita"
// italiano.pdf, "fra" francais.pdf, "deu" german.pdf, "esp" spanish.pdf);
// empty for any other code.
QString HelpFileName(const QString &languageCode);

// Sets HelpFileEnglish ... HelpFileSpanish: each the document in `userHelp`
// when it exists there, else the one in `shippedHelp` when it exists there,
// else empty. Either folder may be empty or missing.
void FindHelpFiles(const QString &userHelp, const QString &shippedHelp);

// The path found at start-up for a language code (empty when none was found
// or the code is none of the five).
QString HelpFileOf(const QString &languageCode);

} // namespace qvx
