#include "platform/IniFile.h"

#include "platform/WholeFile.h"

#include <QFile>
#include <QStringDecoder>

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

bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

QString decodeIniBytes(const QByteArray &bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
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
    m_sectionOfLine.clear();
    m_headerLines.clear();
    QString current;
    bool inSection = false;
    for (int i = 0; i < m_lines.size(); ++i) {
        const QString &line = m_lines[i];
        Entry e;
        QString name;
        if (parseHeader(line, &name)) {
            current = name;
            inSection = true;
            m_headerLines.append(i);
        } else if (inSection && !isComment(line)) {
            const int eq = line.indexOf(QLatin1Char('='));
            if (eq >= 0) {
                e.key = line.left(eq).trimmed();
                e.value = unquote(line.mid(eq + 1).trimmed());
            }
        }
        m_entries.append(e);
        m_sectionOfLine.append(inSection ? current : QString());
    }
}

int IniFile::findSection(const QString &section) const {
    const QString s = section.trimmed();
    for (int h : m_headerLines) {
        QString name;
        parseHeader(m_lines[h], &name);
        if (sameName(name, s))
            return h;
    }
    return -1;
}

int IniFile::sectionEnd(int headerLine) const {
    for (int h : m_headerLines)
        if (h > headerLine)
            return h;
    return m_lines.size();
}

QString IniFile::value(const QString &section, const QString &key, const QString &def) const {
    const QString k = key.trimmed();
    const QString s = section.trimmed();
    // Several headers may carry the same name; their keys count as one section,
    // and the first key found wins.
    for (int h : m_headerLines) {
        QString name;
        parseHeader(m_lines[h], &name);
        if (!sameName(name, s))
            continue;
        const int end = sectionEnd(h);
        for (int i = h + 1; i < end; ++i)
            if (!m_entries[i].key.isEmpty() && sameName(m_entries[i].key, k))
                return m_entries[i].value;
    }
    return def;
}

bool IniFile::contains(const QString &section, const QString &key) const {
    static const QString sentinel = QStringLiteral("\x01missing\x01");
    return value(section, key, sentinel) != sentinel;
}

QStringList IniFile::keys(const QString &section) const {
    QStringList out;
    const QString s = section.trimmed();
    for (int h : m_headerLines) {
        QString name;
        parseHeader(m_lines[h], &name);
        if (!sameName(name, s))
            continue;
        const int end = sectionEnd(h);
        for (int i = h + 1; i < end; ++i) {
            const QString &k = m_entries[i].key;
            if (k.isEmpty())
                continue;
            bool seen = false;
            for (const QString &o : out)
                if (sameName(o, k))
                    seen = true;
            if (!seen)
                out.append(k);
        }
    }
    return out;
}

QStringList IniFile::sections() const {
    QStringList out;
    for (int h : m_headerLines) {
        QString name;
        parseHeader(m_lines[h], &name);
        bool seen = false;
        for (const QString &o : out)
            if (sameName(o, name))
                seen = true;
        if (!seen)
            out.append(name);
    }
    return out;
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value) {
    const QString k = key.trimmed();
    const QString s = section.trimmed();
    const QString line = k + QLatin1Char('=') + value;
    int lastHeader = -1;
    for (int h : m_headerLines) {
        QString name;
        parseHeader(m_lines[h], &name);
        if (!sameName(name, s))
            continue;
        if (lastHeader < 0)
            lastHeader = h;
        const int end = sectionEnd(h);
        for (int i = h + 1; i < end; ++i) {
            if (!m_entries[i].key.isEmpty() && sameName(m_entries[i].key, k)) {
                // The key keeps the spelling it has in the file.
                m_lines[i] = m_entries[i].key + QLatin1Char('=') + value;
                reparse();
                return;
            }
        }
    }
    if (lastHeader >= 0) {
        // Append after the section's last non-blank line.
        int at = lastHeader + 1;
        const int end = sectionEnd(lastHeader);
        for (int i = lastHeader + 1; i < end; ++i)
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
