#include "platform/IniFile.h"

#include "platform/WholeFile.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>

namespace qvx::platform {

namespace {

// A section header: "[name]" after optional blanks; text after "]" is ignored.
bool parseHeader(const QString &line, QString *name) {
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    const int close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    *name = t.mid(1, close - 1).trimmed();
    return true;
}

bool isComment(const QString &line) {
    const QString t = line.trimmed();
    return t.startsWith(QLatin1Char(';'));
}

QString unquote(const QString &v) {
    if (v.size() >= 2) {
        const QChar f = v.front();
        if ((f == QLatin1Char('"') || f == QLatin1Char('\'')) && v.back() == f)
            return v.mid(1, v.size() - 2);
    }
    return v;
}

} // namespace

// The characters that Windows-1252 puts at 0x80..0x9F (0 where the code
// page leaves a byte undefined: it stays the control character of Latin-1).
constexpr char16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

QString decodeIniBytes(const QByteArray &bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        text = QString::fromLatin1(bytes);
        for (QChar &c : text) {
            const char16_t u = c.unicode();
            if (u >= 0x80 && u <= 0x9F && kCp1252High[u - 0x80] != 0)
                c = QChar(kCp1252High[u - 0x80]);
        }
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

IniLoad IniFile::load(const QString &path, QString *error) {
    setText(QString());
    QFile f(path);
    if (!f.exists())
        return IniLoad::Missing;
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return IniLoad::Unreadable;
    }
    setText(decodeIniBytes(f.readAll()));
    return IniLoad::Ok;
}

void IniFile::setText(const QString &text) {
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m_lines = t.split(QLatin1Char('\n'));
    if (!m_lines.isEmpty() && m_lines.back().isEmpty())
        m_lines.removeLast();
    reparse();
}

QString IniFile::text() const {
    QString out;
    for (const QString &l : m_lines) {
        out += l;
        out += QLatin1Char('\n');
    }
    return out;
}

void IniFile::reparse() {
    m_entries.clear();
    m_headerLines.clear();
    m_sectionNames.clear();
    m_sections.clear();
    m_entries.reserve(m_lines.size());
    SectionIndex *current = nullptr;
    for (int i = 0; i < m_lines.size(); ++i) {
        const QString &line = m_lines[i];
        Entry e;
        QString name;
        if (parseHeader(line, &name)) {
            m_headerLines.append(i);
            const QString lower = name.toLower();
            auto it = m_sections.find(lower);
            if (it == m_sections.end()) {
                it = m_sections.insert(lower, SectionIndex{});
                m_sectionNames.append(name);
            }
            current = &it.value();
            current->headers.append(i);
        } else if (current && !isComment(line)) {
            const int eq = line.indexOf(QLatin1Char('='));
            if (eq >= 0) {
                e.key = line.left(eq).trimmed();
                e.value = unquote(line.mid(eq + 1).trimmed());
                if (!e.key.isEmpty()) {
                    const QString lowerKey = e.key.toLower();
                    if (!current->firstLine.contains(lowerKey)) {
                        current->firstLine.insert(lowerKey, i);
                        current->keys.append(e.key);
                    }
                }
            }
        }
        m_entries.append(e);
    }
}

const IniFile::SectionIndex *IniFile::sectionIndex(const QString &section) const {
    const auto it = m_sections.constFind(section.trimmed().toLower());
    return it == m_sections.cend() ? nullptr : &it.value();
}

int IniFile::sectionEnd(int headerLine) const {
    const auto next = std::upper_bound(m_headerLines.cbegin(), m_headerLines.cend(), headerLine);
    return next == m_headerLines.cend() ? int(m_lines.size()) : *next;
}

QString IniFile::value(const QString &section, const QString &key, const QString &def) const {
    // Several headers may carry the same name; their keys count as one
    // section, and the first key found wins.
    const SectionIndex *sec = sectionIndex(section);
    if (!sec)
        return def;
    const auto it = sec->firstLine.constFind(key.trimmed().toLower());
    return it == sec->firstLine.cend() ? def : m_entries[it.value()].value;
}

bool IniFile::contains(const QString &section, const QString &key) const {
    const SectionIndex *sec = sectionIndex(section);
    return sec && sec->firstLine.contains(key.trimmed().toLower());
}

QStringList IniFile::keys(const QString &section) const {
    const SectionIndex *sec = sectionIndex(section);
    return sec ? sec->keys : QStringList();
}

QStringList IniFile::sections() const {
    return m_sectionNames;
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value) {
    const QString k = key.trimmed();
    const QString s = section.trimmed();
    const QString line = k + QLatin1Char('=') + value;
    const SectionIndex *sec = sectionIndex(s);
    if (sec) {
        const auto it = sec->firstLine.constFind(k.toLower());
        if (it != sec->firstLine.cend()) {
            // The key keeps the spelling it has in the file.
            const int i = it.value();
            m_lines[i] = m_entries[i].key + QLatin1Char('=') + value;
            reparse();
            return;
        }
        // Append after the first same-named section's last non-blank line.
        const int header = sec->headers.first();
        int at = header + 1;
        const int end = sectionEnd(header);
        for (int i = header + 1; i < end; ++i)
            if (!m_lines[i].trimmed().isEmpty())
                at = i + 1;
        m_lines.insert(at, line);
    } else {
        m_lines.append(QLatin1Char('[') + s + QLatin1Char(']'));
        m_lines.append(line);
    }
    reparse();
}

bool IniFile::save(const QString &path, QString *error) const { return WriteWholeFile(path, text().toUtf8(), error); }

} // namespace qvx::platform
