#include "tuning/ui/ListGrid.h"

#include "app/ui/GridHeadings.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <cmath>

namespace qvx {

ListGrid::ListGrid(QWidget *parent) : QTableWidget(parent) {
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(true);
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsClickable(false);
    setTabKeyNavigation(false);
    connect(this, &QTableWidget::currentCellChanged, this,
            [this](int row, int col, int, int) { onCurrentCellChanged(row, col); });
    connect(this, &QTableWidget::cellClicked, this, [this](int, int) { emit Click(); });
}

void ListGrid::setRows(int rows) {
    {
        // A change of shape is not a move of the current cell.
        const QSignalBlocker block(this);
        setRowCount(qMax(0, rows - 1));
        if (m_row >= Rows())
            m_row = qMax(1, Rows() - 1);
        for (int r = 0; r < rowCount(); ++r)
            for (int c = 0; c < columnCount(); ++c)
                if (!item(r, c)) {
                    auto *it = new QTableWidgetItem;
                    it->setTextAlignment(m_align.value(c, Qt::AlignCenter));
                    setItem(r, c, it);
                }
    }
    syncView();
}

void ListGrid::setCols(int cols) {
    const QSignalBlocker block(this);
    setColumnCount(cols);
    for (int c = 0; c < cols; ++c)
        if (!horizontalHeaderItem(c))
            setHorizontalHeaderItem(c, new QTableWidgetItem);
    while (m_align.size() < cols)
        m_align << (Qt::AlignCenter);
    if (m_col >= cols)
        m_col = 0;
    applyShares();
}

QString ListGrid::TextMatrix(int row, int col) const {
    if (row == 0) {
        const QTableWidgetItem *h = horizontalHeaderItem(col);
        return h ? h->text() : QString();
    }
    const QTableWidgetItem *it = item(row - 1, col);
    return it ? it->text() : QString();
}

void ListGrid::setTextMatrix(int row, int col, const QString &text) {
    if (col < 0 || col >= columnCount() || row < 0 || row >= Rows())
        return;
    if (row == 0) {
        horizontalHeaderItem(col)->setText(text);
        applyShares();
        return;
    }
    item(row - 1, col)->setText(text);
}

void ListGrid::setRowTexts(int row, const QStringList &texts) {
    for (int c = 0; c < texts.size(); ++c)
        setTextMatrix(row, c, texts[c]);
}

void ListGrid::clearTexts() {
    for (int r = 0; r < Rows(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            setTextMatrix(r, c, QString());
}

void ListGrid::selectRow(int row, int col) {
    if (row < 1 || row >= Rows())
        return;
    const bool changed = row != m_row || col != m_col;
    m_row = row;
    m_col = col;
    syncView();
    if (changed)
        emit RowColChange();
}

void ListGrid::onCurrentCellChanged(int row, int col) {
    if (row < 0)
        return;
    const int r = row + 1;
    if (r == m_row && col == m_col)
        return;
    m_row = r;
    m_col = col;
    emit RowColChange();
}

void ListGrid::syncView() {
    if (rowCount() == 0)
        return;
    const QSignalBlocker block(this);
    setCurrentCell(m_row - 1, m_col, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollToItem(item(m_row - 1, 0), QAbstractItemView::PositionAtTop);
}

void ListGrid::setColumnShares(const QList<double> &shares) {
    m_shares = shares;
    applyShares();
}

void ListGrid::setColumnAlignment(int col, Qt::Alignment alignment) {
    if (col >= m_align.size())
        m_align.resize(col + 1, Qt::AlignCenter);
    m_align[col] = alignment;
    for (int r = 0; r < rowCount(); ++r)
        if (QTableWidgetItem *it = item(r, col))
            it->setTextAlignment(alignment);
}

void ListGrid::resizeEvent(QResizeEvent *e) {
    QTableWidget::resizeEvent(e);
    applyShares();
}

void ListGrid::applyShares() {
    // The usable width leaves room for the vertical scroll bar.
    const int usable = qMax(0, viewport()->width() - 2);
    const int n = int(qMin<qsizetype>(columnCount(), m_shares.size()));
    // Each column is at least as wide as the widest word of its heading;
    // what that takes is given up by the columns with room to spare, in
    // proportion to their spare room.
    QList<int> width(n), least(n);
    int missing = 0, spare = 0;
    for (int c = 0; c < n; ++c) {
        width[c] = int(std::lround(usable * m_shares[c]));
        least[c] = HeadingWordWidth(this, c);
        missing += qMax(0, least[c] - width[c]);
        spare += qMax(0, width[c] - least[c]);
    }
    for (int c = 0; c < n; ++c) {
        if (width[c] < least[c])
            width[c] = least[c];
        else if (missing > 0 && spare > 0)
            width[c] -= int(std::lround(double(width[c] - least[c]) * qMin(missing, spare) / spare));
        setColumnWidth(c, width[c]);
    }
    FitHeadings(this);
}

} // namespace qvx
