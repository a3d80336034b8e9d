#include "platform/IniFile.h"

#include "platform/WholeFile.h"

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

QString decodeIniLine(const QByteArray &line) {
    // Most lines are plain ASCII, the same in every encoding.
    bool ascii = true;
    for (const char c : line)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return QString::fromLatin1(line);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(line);
    if (!utf8.hasError())
        return text;
    text = QString::fromLatin1(line);
    for (QChar &c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80 && u <= 0x9F && kCp1252High[u - 0x80] != 0)
            c = QChar(kCp1252High[u - 0x80]);
    }
    return text;
}

namespace {

// 1 for a UTF-16 little-endian byte order mark, 2 big-endian, else 0.
int utf16Mark(const QByteArray &bytes) {
    if (bytes.startsWith("\xff\xfe"))
        return 1;
    if (bytes.startsWith("\xfe\xff"))
        return 2;
    return 0;
}

QString decodeUtf16(const QByteArray &bytes, int mark) {
    QStringDecoder d(mark == 1 ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                     QStringDecoder::Flag::Stateless);
    QString text = d.decode(bytes.mid(2));
    return text;
}

// Splits at "\r\n", "\n" or a lone "\r"; each line with the end it had
// (empty for a last line without one).
void splitLines(const QByteArray &bytes, QList<QByteArray> *lines, QList<QByteArray> *ends) {
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c != '\n' && c != '\r')
            continue;
        const bool crlf = c == '\r' && i + 1 < n && bytes[i + 1] == '\n';
        lines->append(bytes.mid(start, i - start));
        ends->append(crlf ? QByteArray("\r\n") : QByteArray(1, c));
        if (crlf)
            ++i;
        start = i + 1;
    }
    if (start < n) {
        lines->append(bytes.mid(start));
        ends->append(QByteArray());
    }
}

} // namespace

QString decodeIniBytes(const QByteArray &bytes) {
    if (const int mark = utf16Mark(bytes))
        return decodeUtf16(bytes, mark);
    // A line break byte never occurs inside a UTF-8 sequence, so each line
    // can be decoded on its own.
    QString text;
    text.reserve(bytes.size());
    qsizetype start = 0;
    while (start <= bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        text += decodeIniLine(QByteArray::fromRawData(bytes.constData() + start, end - start));
        if (end < bytes.size())
            text += QLatin1Char('\n');
        start = end + 1;
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

IniLoad IniFile::load(const QString &path, QString *error, qint64 maxBytes) {
    setText(QString());
    QByteArray bytes;
    FileFault fault;
    if (!ReadWholeFile(path, maxBytes, &bytes, &fault)) {
        if (fault.kind == FileFault::Missing)
            return IniLoad::Missing;
        if (error)
            *error = fault.text();
        return IniLoad::Unreadable;
    }
    setBytes(bytes);
    return IniLoad::Ok;
}

void IniFile::setText(const QString &text) {
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m_lines = t.split(QLatin1Char('\n'));
    if (!m_lines.isEmpty() && m_lines.back().isEmpty())
        m_lines.removeLast();
    m_raw = QList<QByteArray>(m_lines.size());
    m_ends = QList<QByteArray>(m_lines.size(), QByteArray("\n"));
    m_newLineEnd = "\n";
    m_utf16 = 0;
    reparse();
}

void IniFile::setBytes(const QByteArray &bytes) {
    if (const int mark = utf16Mark(bytes)) {
        // Lines of a UTF-16 file are kept as text; the file is encoded whole
        // again when it is saved, which gives back the same bytes.
        const QString text = decodeUtf16(bytes, mark);
        m_lines.clear();
        m_ends.clear();
        QList<QByteArray> lines;
        splitLines(text.toUtf8(), &lines, &m_ends);
        for (const QByteArray &l : lines)
            m_lines.append(QString::fromUtf8(l));
        m_raw = QList<QByteArray>(m_lines.size());
        m_utf16 = mark;
    } else {
        m_raw.clear();
        m_ends.clear();
        splitLines(bytes, &m_raw, &m_ends);
        m_lines.clear();
        m_lines.reserve(m_raw.size());
        for (const QByteArray &l : m_raw)
            m_lines.append(decodeIniLine(l));
        if (!m_lines.isEmpty() && m_lines.front().startsWith(QChar(0xFEFF)))
            m_lines.front().remove(0, 1);
        m_utf16 = 0;
    }
    m_newLineEnd = "\n";
    for (const QByteArray &end : m_ends)
        if (!end.isEmpty()) {
            m_newLineEnd = end;
            break;
        }
    reparse();
}

QByteArray IniFile::bytes() const {
    QByteArray out;
    const qsizetype n = m_lines.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A line that no longer ends the file needs a line end.
        QByteArray end = m_ends[i];
        if (end.isEmpty() && i + 1 < n)
            end = m_newLineEnd;
        if (!m_utf16 && !m_raw[i].isNull())
            out += m_raw[i];
        else
            out += m_lines[i].toUtf8();
        out += end;
    }
    if (m_utf16) {
        const QString text = QString::fromUtf8(out);
        QByteArray wide(m_utf16 == 1 ? "\xff\xfe" : "\xfe\xff");
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            const char lo = char(u & 0xFF), hi = char(u >> 8);
            wide.append(m_utf16 == 1 ? lo : hi);
            wide.append(m_utf16 == 1 ? hi : lo);
        }
        return wide;
    }
    return out;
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

int IniFile::appendLine(int headerLine) const {
    int at = headerLine + 1;
    const int end = sectionEnd(headerLine);
    for (int i = headerLine + 1; i < end; ++i)
        if (!m_lines[i].trimmed().isEmpty())
            at = i + 1;
    return at;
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

void IniFile::setValues(const QList<Assignment> &values) {
    // Values of keys that exist are replaced in place; the new keys are
    // inserted together, the file indexed once afterwards.
    struct Insert {
        int at;
        int order;
        QString line;
    };
    QList<Insert> inserts;
    QList<Assignment> newSections;
    for (const Assignment &a : values) {
        const SectionIndex *sec = sectionIndex(a.section.trimmed());
        if (sec && sec->firstLine.contains(a.key.trimmed().toLower())) {
            setValue(a.section, a.key, a.value);
            continue;
        }
        if (!sec) {
            newSections.append(a);
            continue;
        }
        const int at = appendLine(sec->headers.first());
        inserts.append({at, int(inserts.size()), a.key.trimmed() + QLatin1Char('=') + a.value});
    }
    // From the end backwards, so that every position still holds; keys for
    // the same place keep their order.
    std::stable_sort(inserts.begin(), inserts.end(), [](const Insert &x, const Insert &y) {
        return x.at != y.at ? x.at > y.at : x.order > y.order;
    });
    for (const Insert &i : inserts)
        insertLine(i.at, i.line);
    // New sections at the end of the file, in the order of their first key;
    // a key given twice takes its last value, as setValue would.
    QStringList order;
    QHash<QString, QList<const Assignment *>> bySection;
    for (const Assignment &a : newSections) {
        const QString name = a.section.trimmed();
        const QString lower = name.toLower();
        if (!bySection.contains(lower))
            order.append(name);
        bySection[lower].append(&a);
    }
    for (const QString &name : order) {
        insertLine(int(m_lines.size()), QLatin1Char('[') + name + QLatin1Char(']'));
        QStringList keys;
        QHash<QString, QString> last;
        for (const Assignment *a : bySection.value(name.toLower())) {
            const QString k = a->key.trimmed();
            if (!last.contains(k.toLower()))
                keys.append(k);
            last.insert(k.toLower(), a->value);
        }
        for (const QString &k : keys)
            insertLine(int(m_lines.size()), k + QLatin1Char('=') + last.value(k.toLower()));
    }
    if (!inserts.isEmpty() || !order.isEmpty())
        reparse();
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value) {
    const QString k = key.trimmed();
    const QString s = section.trimmed();
    const QString line = k + QLatin1Char('=') + value;
    const SectionIndex *sec = sectionIndex(s);
    if (sec) {
        const auto it = sec->firstLine.constFind(k.toLower());
        if (it != sec->firstLine.cend()) {
            // The key keeps the spelling it has in the file; a line whose
            // value stays the same stays as it is written.
            const int i = it.value();
            if (m_entries[i].value == value)
                return;
            // The key and every line index stay as they are: no new index.
            m_lines[i] = m_entries[i].key + QLatin1Char('=') + value;
            m_raw[i] = QByteArray();
            m_entries[i].value = unquote(value.trimmed());
            return;
        }
        // Append after the first same-named section's last non-blank line.
        insertLine(appendLine(sec->headers.first()), line);
    } else {
        insertLine(m_lines.size(), QLatin1Char('[') + s + QLatin1Char(']'));
        insertLine(m_lines.size(), line);
    }
    reparse();
}

void IniFile::insertLine(int at, const QString &line) {
    m_lines.insert(at, line);
    m_raw.insert(at, QByteArray());
    m_ends.insert(at, m_newLineEnd);
}

bool IniFile::save(const QString &path, QString *error) const {
    return WriteWholeFile(path, bytes(), error);
}

bool IniFile::save(const QString &path, FileFault *fault) const {
    return WriteWholeFile(path, bytes(), fault);
}

} // namespace qvx::platform
