/*
 * Reads a guide's Markdown text, checks it and turns it into the text to typeset. parseSource cuts
 * the text into sections and blocks, and compareStructure takes two such results and reports where
 * the second departs from the first. handTypedNames and renderMarkdown need no parsing first: they
 * work on the raw text and look texts up with GetLangText. Problems are gathered as message
 * strings and the work goes on, so one run can report several.
 */
#include "GuideSource.h"

#include "app/TextTable.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace qvx::guide {

namespace {

// Group 1 is the text number, group 2 the whole tail of arguments with its leading bar:
// {{T:12|a|b}} gives "12" and "|a|b". An argument can hold neither "|" nor "}".
const QRegularExpression &textRef() {
    static const QRegularExpression re(QStringLiteral("\\{\\{T:(\\d+)((?:\\|[^|}]*)*)\\}\\}"));
    return re;
}

// Groups are the hashes, the title and the optional id. An id with other characters, such as
// {#Setup}, does not match as a marker: it stays in the title and the id comes out empty, which
// parseSource reports.
const QRegularExpression &headingId() {
    static const QRegularExpression re(QStringLiteral("^(#{1,3})\\s+(.*?)\\s*(?:\\{#([a-z0-9-]+)\\})?\\s*$"));
    return re;
}

// Anchored at both ends, so text before or after the picture on its line prevents a match.
const QRegularExpression &pictureLine() {
    static const QRegularExpression re(QStringLiteral("^!\\[[^\\]]*\\]\\(shot:([a-z0-9-]+)\\)$"));
    return re;
}

bool isListItem(const QString &line) {
    return line.startsWith(QLatin1String("- "));
}

// Puts a backslash before each character that Markdown could read as markup, so "A_B" becomes
// "A\_B".
QString escapeMarkdown(const QString &text) {
    static const QString special = QStringLiteral("\\`*_{}[]<>()#+-.!|~");
    QString out;
    for (QChar c : text) {
        if (special.contains(c))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

} // namespace

const QList<Language> &languages() {
    static const QList<Language> l = {
        {"eng", "english"}, {"ita", "italiano"}, {"fra", "francais"}, {"deu", "german"}, {"esp", "spanish"}};
    return l;
}

// Two blocks count as equal when these strings are equal. Paragraphs are all alike, lists and
// tables differ by their count ("list of 3"), pictures and "###" headings by name. Translated
// wording therefore never enters the comparison.
QString Block::signature() const {
    if (kind == QLatin1String("list") || kind == QLatin1String("table"))
        return kind + QStringLiteral(" of %1").arg(count);
    if (kind == QLatin1String("picture") || kind == QLatin1String("h3"))
        return kind + QLatin1Char(' ') + name;
    return QStringLiteral("paragraph");
}

// Names come in order of first use, each once even if the picture is shown again.
QStringList Source::pictures() const {
    QStringList out;
    for (const Section &s : sections)
        for (const Block &b : s.blocks)
            if (b.kind == QLatin1String("picture") && !out.contains(b.name))
                out << b.name;
    return out;
}

Source parseSource(const QString &text) {
    Source src;
    // The section without an id takes what precedes the first "##". It also guarantees that
    // sections.last() below has something to return.
    src.sections.append(Section{});
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Blocks are runs of non-blank lines; a heading line is a block of its own.
    QStringList block;
    int blockLine = 0;
    // Closes the collected block, its kind decided by the first line alone. With nothing collected
    // it does nothing, so repeated blank lines add no blocks.
    const auto flush = [&] {
        if (block.isEmpty())
            return;
        Section &sec = src.sections.last();
        Block b;
        b.line = blockLine;
        const QString first = block.first();
        if (isListItem(first)) {
            b.kind = QStringLiteral("list");
            for (const QString &l : block) {
                // Only lines starting with "- " at the margin count; indented ones continue an
                // item or nest below it. "- a", "  b", "- c" is a list of 2.
                if (isListItem(l))
                    ++b.count;
                else if (!l.startsWith(QLatin1Char(' ')))
                    src.errors << QStringLiteral(
                                      "line %1: a list line neither starts with \"- \" nor is indented")
                                      .arg(blockLine);
            }
        } else if (first.startsWith(QLatin1Char('|'))) {
            b.kind = QStringLiteral("table");
            for (const QString &l : block) {
                // The rule under the header, such as "|---|:--|", is not counted: a header, its
                // rule and two rows make a table of 3.
                if (!l.startsWith(QLatin1Char('|')))
                    src.errors
                        << QStringLiteral("line %1: a table line does not start with \"|\"").arg(blockLine);
                else if (!l.contains(QRegularExpression(QStringLiteral("^\\|[\\s:|-]+$"))))
                    ++b.count;
            }
        } else if (const auto m = pictureLine().match(first); m.hasMatch()) {
            b.kind = QStringLiteral("picture");
            b.name = m.captured(1);
            if (block.size() != 1)
                src.errors << QStringLiteral("line %1: a picture stands alone in its block").arg(blockLine);
        } else if (first.startsWith(QLatin1String("!["))) {
            src.errors
                << QStringLiteral("line %1: a picture is written ![caption](shot:name)").arg(blockLine);
        } else {
            b.kind = QStringLiteral("p");
        }
        // The kind is still empty after a badly written picture, which is reported but leaves no
        // block.
        if (!b.kind.isEmpty())
            sec.blocks.append(b);
        block.clear();
    };
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty()) {
            flush();
            continue;
        }
        // Repeated numbers are kept, so using a text twice differs from using it once.
        for (auto it = textRef().globalMatch(line); it.hasNext();)
            src.sections.last().texts.append(it.next().captured(1).toInt());
        if (line.startsWith(QLatin1Char('#'))) {
            // Text directly above a heading, without a blank line between, must be closed first or
            // it would land in the new section.
            flush();
            const auto m = headingId().match(line);
            if (!m.hasMatch()) {
                src.errors << QStringLiteral(
                                  "line %1: a heading is \"#\", \"##\" or \"###\", a blank and its title")
                                  .arg(n + 1);
                continue;
            }
            const int level = m.captured(1).size();
            const QString id = m.captured(3);
            if (level == 1) {
                if (!src.title.isEmpty() || src.sections.size() > 1)
                    src.errors << QStringLiteral("line %1: only the first heading has one \"#\"").arg(n + 1);
                src.title = m.captured(2);
                continue;
            }
            // Without an id no section is opened, and the blocks that follow are added to the
            // section before.
            if (id.isEmpty()) {
                src.errors << QStringLiteral("line %1: the heading needs an id: {#name}").arg(n + 1);
                continue;
            }
            if (level == 2) {
                for (const Section &s : src.sections)
                    if (s.id == id)
                        src.errors
                            << QStringLiteral("line %1: section id \"%2\" used twice").arg(n + 1).arg(id);
                Section s;
                s.id = id;
                s.title = m.captured(2);
                s.line = n + 1;
                src.sections.append(s);
            } else {
                // A "###" heading is a block within the current section, and its id becomes part
                // of the signature.
                Block b;
                b.kind = QStringLiteral("h3");
                b.name = id;
                b.line = n + 1;
                src.sections.last().blocks.append(b);
            }
            continue;
        }
        if (block.isEmpty())
            blockLine = n + 1;
        block << line;
    }
    // The last block has no blank line after it when the text ends there.
    flush();
    if (src.title.isEmpty())
        src.errors << QStringLiteral("the guide starts with a \"# Title\" line");
    // Word order differs between languages, so only which texts a section uses, and how often,
    // should count: 7 3 7 becomes 3 7 7.
    for (Section &s : src.sections)
        std::sort(s.texts.begin(), s.texts.end());
    return src;
}

QStringList compareStructure(const Source &reference, const Source &other, const QString &name) {
    QStringList out;
    const auto sectionName = [](const Section &s) {
        return s.id.isEmpty() ? QStringLiteral("the introduction")
                              : QStringLiteral("section \"%1\"").arg(s.id);
    };
    QStringList refIds, ids;
    for (const Section &s : reference.sections)
        refIds << s.id;
    for (const Section &s : other.sections)
        ids << s.id;
    // Sections are paired by position further down, which makes sense only when both id lists
    // agree; otherwise the comparison ends here.
    if (refIds != ids) {
        for (const QString &id : refIds)
            if (!ids.contains(id))
                out << QStringLiteral("%1: section \"%2\" is missing").arg(name, id);
        for (const QString &id : ids)
            if (!refIds.contains(id))
                out << QStringLiteral("%1: section \"%2\" is not in the English guide").arg(name, id);
        if (out.isEmpty())
            out << QStringLiteral("%1: the sections are in another order (%2)")
                       .arg(name, ids.join(QLatin1Char(' ')));
        return out;
    }
    for (int k = 0; k < reference.sections.size(); ++k) {
        const Section &ref = reference.sections[k];
        const Section &sec = other.sections[k];
        // The longer list sets the range, so a block missing on either side shows up as "nothing".
        const int n = int(std::max(ref.blocks.size(), sec.blocks.size()));
        for (int b = 0; b < n; ++b) {
            const QString want =
                b < ref.blocks.size() ? ref.blocks[b].signature() : QStringLiteral("nothing");
            const QString got = b < sec.blocks.size() ? sec.blocks[b].signature() : QStringLiteral("nothing");
            if (want != got) {
                const int line = b < sec.blocks.size() ? sec.blocks[b].line : sec.line;
                out << QStringLiteral(
                           "%1, %2, block %3 (line %4): the English guide has %5 here, this one %6")
                           .arg(name, sectionName(sec))
                           .arg(b + 1)
                           .arg(line)
                           .arg(want, got);
                // One block too many or too few shifts all later ones, so only the first
                // difference of a section is reported. The texts are still compared.
                break;
            }
        }
        if (ref.texts != sec.texts) {
            const auto list = [](const QList<int> &l) {
                QStringList t;
                for (int v : l)
                    t << QString::number(v);
                return t.join(QLatin1Char(' '));
            };
            out << QStringLiteral("%1, %2: program texts %3, the English guide uses %4")
                       .arg(name, sectionName(sec), list(sec.texts), list(ref.texts));
        }
    }
    return out;
}

const QStringList &fixedCaptions() {
    // clang-format off
    static const QStringList c = {
        QStringLiteral("?"),          QStringLiteral("Tune In"),         QStringLiteral("Tune Out"),
        QStringLiteral("Tune"),       QStringLiteral("Working Mode"),    QStringLiteral("Table Mode"),
        QStringLiteral("Parental Rating"), QStringLiteral("Splash"),     QStringLiteral("Reset"),
        QStringLiteral("NIT"),        QStringLiteral("CI"),              QStringLiteral("None")};
    // clang-format on
    return c;
}

namespace {

// Brings a table text and a span of the guide to one form: "&Save as..." and "Save as" both give
// "Save as". The "..." is tried before ".", otherwise only one dot would go.
QString comparable(QString name) {
    name.remove(QLatin1Char('&'));
    name = name.trimmed();
    for (const char *tail : {"...", ":", " !!!", "."})
        if (name.endsWith(QLatin1String(tail)))
            name.chop(qsizetype(qstrlen(tail)));
    return name.trimmed();
}

} // namespace

QStringList handTypedNames(const QString &text, const QString &languageCode) {
    // The table's texts that can name something on the screen: short ones
    // (captions, menu items, buttons, short messages); longer texts are
    // sentences that a guide would not retype.
    QHash<QString, int> names;
    // Counting down lets the lowest number overwrite the others: if texts 40 and 12 read the same,
    // 12 is suggested.
    for (int n = kTextCount; n >= 1; --n) {
        const QString t = comparable(GetLangText(languageCode, n));
        if (t.size() >= 2 && t.size() <= 60 && !t.contains(QLatin1Char('%')))
            names.insert(t, n);
    }
    static const QRegularExpression bold(QStringLiteral("\\*\\*(.+?)\\*\\*"));
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]+)\""));
    QStringList out;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int k = 0; k < lines.size(); ++k) {
        const QString &line = lines[k];
        QStringList spans;
        for (auto it = bold.globalMatch(line); it.hasNext();)
            spans << it.next().captured(1);
        for (auto it = quoted.globalMatch(line); it.hasNext();)
            spans << it.next().captured(1);
        // Cells are taken whole, so one that holds a name plus other words matches nothing here;
        // bold or quoted names inside it are found above.
        if (line.startsWith(QLatin1Char('|')))
            spans << line.split(QLatin1Char('|'), Qt::SkipEmptyParts);
        for (const QString &span : spans) {
            if (span.contains(QLatin1String("{{T:")))
                continue;
            const QString name = comparable(span);
            if (fixedCaptions().contains(name))
                continue;
            const auto hit = names.constFind(name);
            // %3 stands twice in the message and one arg fills both. A name that was found has no
            // "%", so inserting it adds no further place marker.
            if (hit != names.constEnd())
                out << QStringLiteral("line %1: \"%2\" is text %3 of the text table: write {{T:%3}}")
                           .arg(k + 1)
                           .arg(name)
                           .arg(hit.value());
        }
    }
    return out;
}

QString renderMarkdown(const QString &text, const QString &languageCode, QStringList *errors) {
    QString out;
    qsizetype last = 0;
    for (auto it = textRef().globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        // Group 2 loses its first bar before the split, or the first argument would be empty. Each
        // arg call then fills the lowest marker left, so "%1 of %2" with |3|8 gives "3 of 8".
        const int n = m.captured(1).toInt();
        QString t = GetLangText(languageCode, n);
        // {{T:n|a|b}}: the text with its %1, %2 filled in, as the program
        // shows it with those values.
        if (!m.captured(2).isEmpty())
            for (const QString &a : m.captured(2).mid(1).split(QLatin1Char('|')))
                t = t.arg(a);
        if (t.isEmpty() && errors)
            *errors << QStringLiteral("{{T:%1}}: no such text in %2").arg(n).arg(languageCode);
        // Escaping comes after the arguments are filled in, so their characters are escaped too.
        out += escapeMarkdown(t.trimmed());
        last = m.capturedEnd();
    }
    out += text.mid(last);
    // Runs on the finished text. Braces from the table are escaped by then, so only markers
    // written in the guide match, at the end of any line.
    static const QRegularExpression idMarker(QStringLiteral("\\s*\\{#[a-z0-9-]+\\}[ \\t]*$"),
                                             QRegularExpression::MultilineOption);
    out.replace(idMarker, QString());
    return out;
}

} // namespace qvx::guide
