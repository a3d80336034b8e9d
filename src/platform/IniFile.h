// Private-profile style INI files: the lookup and update rules that the
// program's settings and channel-list files have always been read with.
#pragma once

#include <QString>
#include <QStringList>

namespace qvx::platform {

// Outcome of reading an INI file from disk.
enum class IniLoad { Ok, Missing, Unreadable };

// An INI file held in memory line by line, so that an update rewrites one
// key and leaves every other line (comments, unknown keys, spacing) alone.
class IniFile {
public:
    IniFile() = default;

    // Reads the file; a missing file gives an empty document.
    IniLoad load(const QString &path, QString *error = nullptr);
    void setText(const QString &text);
    QString text() const;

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

    // Writes the whole file through a temporary file and a rename: the file on
    // disk is either the old one or the new one, never a mixture.
    bool save(const QString &path, QString *error = nullptr) const;

private:
    struct Entry {
        QString key;   // trimmed key, empty for other lines
        QString value; // trimmed, unquoted value
    };
    int findSection(const QString &section) const;
    int sectionEnd(int headerLine) const;
    void reparse();

    QStringList m_lines;
    QList<Entry> m_entries;          // parallel to m_lines
    QList<QString> m_sectionOfLine;  // parallel to m_lines: section name (original case)
    QList<int> m_headerLines;        // indexes of "[section]" lines
};

// Reads one INI file as text: UTF-8 when it is valid UTF-8, else Latin-1
// (files written by older Windows tools).
QString decodeIniBytes(const QByteArray &bytes);

} // namespace qvx::platform
