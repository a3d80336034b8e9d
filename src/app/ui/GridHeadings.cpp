#include "app/ui/GridHeadings.h"

#include <QHeaderView>
#include <QRegularExpression>
#include <QStyle>
#include <QTableWidget>

namespace qvx {

namespace {

// The font a heading is drawn in at its widest.
QFont headingFont(const QHeaderView *h) {
    QFont f = h->font();
    if (h->highlightSections())
        f.setBold(true);
    return f;
}

int headingMargin(const QHeaderView *h) {
    return h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
}

} // namespace

int HeadingWordWidth(const QTableWidget *grid, int column) {
    const QHeaderView *h = grid->horizontalHeader();
    const QTableWidgetItem *it = grid->horizontalHeaderItem(column);
    if (!it)
        return 0;
    const QFontMetrics fm(headingFont(h));
    int widest = 0;
    for (const QString &word :
         it->text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        widest = qMax(widest, fm.horizontalAdvance(word));
    return widest + 2 * headingMargin(h) + 2;
}

void FitHeadings(QTableWidget *grid) {
    QHeaderView *h = grid->horizontalHeader();
    h->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    // A cut heading would lose its second line: the heading wraps instead.
    h->setTextElideMode(Qt::ElideNone);
    const QFontMetrics fm(headingFont(h));
    const int margin = headingMargin(h);
    int lines = 1;
    for (int c = 0; c < grid->columnCount(); ++c) {
        const QTableWidgetItem *it = grid->horizontalHeaderItem(c);
        if (!it || it->text().isEmpty() || h->sectionSize(c) <= 2 * margin)
            continue;
        const QRect r =
            fm.boundingRect(QRect(0, 0, h->sectionSize(c) - 2 * margin, 10000), Qt::TextWordWrap, it->text());
        lines = qMax(lines, (r.height() + fm.lineSpacing() - 1) / fm.lineSpacing());
    }
    const int height = lines * fm.lineSpacing() + 2 * margin + 2;
    // One line keeps the grid's own heading height.
    h->setMinimumHeight(lines > 1 ? height : 0);
    h->setMaximumHeight(lines > 1 ? height : QWIDGETSIZE_MAX);
}

} // namespace qvx
