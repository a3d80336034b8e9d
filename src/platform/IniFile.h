// Private-profile style INI files: the lookup and update rules that the
// program's settings and channel-list files have always been read with.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include "platform/WholeFile.h"

namespace qvx::platform {

// Outcome of reading an INI file from disk.
enum class IniLoad { Ok, Missing, Unreadable };

// The most an INI file may hold unless its reader sets its own bound: the
// program's INI files hold at most a few thousand lines.
inline constexpr qint64 kIniMaxBytes = qint64(16) << 20;

// An INI file held in memory line by line, so that an update rewrites one
// key and leaves every other line (comments, unknown keys, spacing) alone.
class IniFile {
public:
    IniFile() = default;

    // Reads the file; a missing file gives an empty document. Only a regular
    // file of at most maxBytes bytes is read; anything else is Unreadable
    // with the reason in `error`.
    IniLoad load(const QString &path, QString *error = nullptr, qint64 maxBytes = kIniMaxBytes);
    void setText(const QString &text);
    QString text() const;
    // The file's bytes, each line decoded on its own (see decodeIniBytes);
    // bytes() gives them back with every line the document did not change
    // exactly as it came, and the changed and new lines in UTF-8 (the whole
    // file in UTF-16 when it came so).
    void setBytes(const QByteArray &bytes);
    QByteArray bytes() const;

    // The value of the first matching key (sections and keys compared without
    // regard to case, both trimmed; a value in matching quotes loses them),
    // or def when the section or key is missing.
    QString value(const QString &section, const QString &key, const QString &def = QString()) const;
    bool contains(const QString &section, const QString &key) const;
    // The key names of a section in file order, each once.
    QStringList keys(const QString &section) const;
    QStringList sections() const;

    // Replaces the first matching key's line, or appends the key at the end of
    // its section (a new section at the end of the file).
    void setValue(const QString &section, const QString &key, const QString &value);
    // Several keys at once, as setValue one after the other would set them,
    // with the file indexed once for all the new keys of existing sections.
    struct Assignment {
        QString section, key, value;
    };
    void setValues(const QList<Assignment> &values);

    // Writes the whole file through a temporary file and a rename: the file on
    // disk is either the old one or the new one, never a mixture.
    bool save(const QString &path, QString *error = nullptr) const;
    bool save(const QString &path, FileFault *fault) const;

private:
    struct Entry {
        QString key;   // trimmed key, empty for other lines
        QString value; // trimmed, unquoted value
    };
    // One section name (lower case) with everything a look-up needs: its
    // header lines, its keys in file order and, per lower-case key, the line
    // of the first occurrence. Built in one pass over the lines, so a read of
    // n keys costs n hash look-ups.
    struct SectionIndex {
        QList<int> headers;
        QStringList keys;              // file order, first spelling, each once
        QHash<QString, int> firstLine; // lower-case key -> line
    };
    int sectionEnd(int headerLine) const;
    // Where a new key of the section goes: after its last non-blank line.
    int appendLine(int headerLine) const;
    const SectionIndex *sectionIndex(const QString &section) const;
    void reparse();
    void insertLine(int at, const QString &line);

    QStringList m_lines;
    // Parallel to m_lines: the bytes a line came with (a null array for a
    // line set or added since) and its line end as found.
    QList<QByteArray> m_raw;
    QList<QByteArray> m_ends;
    QByteArray m_newLineEnd = "\n";          // for new lines: the file's first line end
    int m_utf16 = 0;                         // 1 little-endian, 2 big-endian file
    QList<Entry> m_entries;                  // parallel to m_lines
    QList<int> m_headerLines;                // indexes of "[section]" lines
    QStringList m_sectionNames;              // file order, first spelling, each once
    QHash<QString, SectionIndex> m_sections; // lower-case section name -> index
};

// Reads one INI file as text, line by line: a line that is valid UTF-8 is
// UTF-8, any other Windows-1252 (lines written by older Windows tools: 0x80 is
// the euro sign, 0x96 the en dash). A file with a UTF-16 byte order mark is
// UTF-16 throughout.
QString decodeIniBytes(const QByteArray &bytes);
QString decodeIniLine(const QByteArray &line);

} // namespace qvx::platform
