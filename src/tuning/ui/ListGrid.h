// A grid with one fixed heading row addressed by row and column like the
// list grids of the tuning dialogs: row 0 is the heading, rows 1 to Rows()-1
// the data. RowColChange is raised for every change of the current cell,
// whether the user or the program makes it; Click for every mouse click on a
// data cell, also when the current cell stays.
#pragma once

#include <QTableWidget>

namespace qvx {

class ListGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit ListGrid(QWidget *parent = nullptr);

    // Row and column counts, the heading row included in Rows().
    int Rows() const { return rowCount() + 1; }
    void setRows(int rows);
    int Cols() const { return columnCount(); }
    void setCols(int cols);
    // Row 0 is the heading.
    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString &text);
    void setRowTexts(int row, const QStringList &texts);
    // Empties every cell, headings included; the row count stays.
    void clearTexts();
    // The current cell: row 1 and column 0 until another is chosen, as long
    // as the grid has a data row.
    int Row() const { return m_row; }
    int Col() const { return m_col; }
    // Makes (row, col) current with the selection across the whole row and
    // the row scrolled to the top; raises RowColChange when the cell changes.
    void selectRow(int row, int col = 0);
    // Column widths as fractions of the usable width (the grid keeps them on resize).
    void setColumnShares(const QList<double> &shares);
    void setColumnAlignment(int col, Qt::Alignment alignment);

signals:
    void RowColChange();
    void Click();

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void onCurrentCellChanged(int row, int col);
    void applyShares();
    void syncView();
    int m_row = 1;
    int m_col = 0;
    QList<double> m_shares;
    QList<Qt::Alignment> m_align;
};

} // namespace qvx
