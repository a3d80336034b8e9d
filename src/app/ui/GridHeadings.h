// Grid headings that show whole: a heading wider than its column breaks
// between words onto a second line, and the heading row grows to hold it.
// Measured in bold where the grid draws the current column's heading bold.
#pragma once

class QFont;
class QString;
class QTableWidget;

namespace qvx {

// Lets the headings of `grid` wrap and keeps its heading row tall enough
// for them; call again after the headings or the column widths change.
void FitHeadings(QTableWidget *grid);
// The width a column needs so that its heading's widest word shows whole.
int HeadingWordWidth(const QTableWidget *grid, int column);

} // namespace qvx
