// The numbered texts (1 to 435) of the program in its five languages.
#pragma once

#include <QString>

namespace qvx {

inline constexpr int kTextCount = 435;

// Text n of the language "eng", "ita", "fra", "deu" or "esp" (compared
// exactly); any other code gives the English text. A number outside 1..435
// gives an empty text.
QString GetLangText(const QString &language, int n);

// Text n in the current LanguageCode.
QString Txt(int n);

// Resource identifier of text n in a language: n + 1000 x (1 English ... 5 Spanish).
int textResourceId(const QString &language, int n);

} // namespace qvx
