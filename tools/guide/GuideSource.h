// The installer's guide as written: one Markdown file per language with the
// same sections, paragraphs, lists, tables and pictures in the same order.
// The program's own texts are written as {{T:n}} and replaced by text n of
// the text table in the guide's language, so the guide shows them exactly as
// the program does.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qvx::guide {

struct Language {
    const char *code; // the program's language code ("eng")
    const char *name; // the file name without extension ("english")
};
// English first: the other languages are compared against it.
const QList<Language> &languages();

struct Block {
    // "p", "list", "table", "picture" or "h3".
    QString kind;
    // Items of a list, rows of a table (header included).
    int count = 0;
    // The picture's name (from "![caption](shot:name)") or the id of a
    // "### Title {#id}" heading.
    QString name;
    int line = 0;
    QString signature() const;
};

struct Section {
    QString id; // empty for the part before the first "##"
    QString title;
    int line = 0;
    QList<Block> blocks;
    QList<int> texts; // the {{T:n}} numbers used, sorted
};

struct Source {
    QString title; // the "# " line
    QList<Section> sections;
    QStringList errors; // "line N: what is wrong"
    QStringList pictures() const;
};

// Splits a guide into its sections and blocks.
Source parseSource(const QString &text);

// What `other` (named `name` in the messages) lacks or has in excess
// compared to `reference`: sections, blocks of each section in order, and
// the program texts each section uses. Empty when they match.
QStringList compareStructure(const Source &reference, const Source &other, const QString &name);

// Captions the program shows in English in every language (they are not in
// the text table), so a guide writes them as they are: "Tune In", "Working
// Mode", "Reset" of the Config menu and the like.
const QStringList &fixedCaptions();

// Names written by hand that the text table holds in `languageCode`: every
// bold span, quoted span and table cell that reads as a text of the table
// (ignoring "&", a trailing ":" or "..." and surrounding blanks) and is not a
// fixed caption. Each is "line N: "name" is text n of the text table: write
// {{T:n}}". Empty when the guide takes every such name from the table.
QStringList handTypedNames(const QString &text, const QString &languageCode);

// The Markdown to typeset: {{T:n}} replaced by text n of `languageCode`
// (escaped so that Markdown shows it as it is), "{#id}" markers removed.
// A number outside the table, or a text the language lacks, is reported in
// `errors`.
QString renderMarkdown(const QString &text, const QString &languageCode, QStringList *errors);

} // namespace qvx::guide
