#include "app/TextTable.h"

#include "app/Globals.h"

#include <QFile>
#include <QHash>

namespace qvx {

namespace {

int languageIndex(const QString &language) {
    for (int k = 0; k < 5; ++k)
        if (language == QLatin1String(kLanguageCodes[k]))
            return k + 1;
    return 1;
}

// Resource id -> text, loaded once from the embedded tables.
const QHash<int, QString> &table() {
    static const QHash<int, QString> t = [] {
        QHash<int, QString> out;
        for (int k = 0; k < 5; ++k) {
            QFile f(QStringLiteral(":/lang/%1.txt").arg(QLatin1String(kLanguageCodes[k])));
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
            for (const QString &line : lines) {
                const int eq = line.indexOf(QLatin1Char('='));
                if (eq <= 0)
                    continue;
                bool ok = false;
                const int n = line.left(eq).toInt(&ok);
                if (ok && n >= 1 && n <= kTextCount)
                    out.insert(n + 1000 * (k + 1), line.mid(eq + 1));
            }
        }
        return out;
    }();
    return t;
}

} // namespace

int textResourceId(const QString &language, int n) {
    return n + 1000 * languageIndex(language);
}

QString GetLangText(const QString &language, int n) {
    if (n < 1 || n > kTextCount)
        return QString();
    return table().value(textResourceId(language, n));
}

QString Txt(int n) {
    return GetLangText(App().LanguageCode, n);
}

} // namespace qvx
