#pragma once
// Copying what a list or grid shows. Ctrl+C, and "Kopieren" in the view's context menu, put
// the selected cells on the clipboard, or the whole table when nothing is selected, as
// tab-separated text: one line per row, a tab between cells, every text exactly as the
// view shows it, blanks included. Pasted into a spreadsheet, every cell lands in a cell of
// its own, in the same place relative to the others.
//
// Headings come along: the rows and columns that head a grid (its fixed cells) are copied
// with every selection, for the selected columns and rows. A list's line is one row whose
// cells are its fixed-pitch columns: " 1:  18.011  100.000000" gives " 1:", "  18.011" and
// "  100.000000", each with the blanks in front of it, so that the cells put together give
// the line again.

#include <QString>

class QAbstractItemView;
class QWidget;

namespace molarix {

// The number of leading rows and columns that head a grid.
struct TableHeadings {
    int rows = 0;
    int columns = 0;
};

// Gives one view the copy. Without headings the view's own fixed cells head it: the
// leading rows, and then the leading columns, none of whose cells can be selected. A view
// that already copies keeps what it was given first.
void installTableCopy(QAbstractItemView* view);
void installTableCopy(QAbstractItemView* view, TableHeadings headings);

// Gives every list and grid inside the widget the copy.
void installTableCopyIn(QWidget* widget);

// The text a copy of the view puts on the clipboard now.
QString tableCopyText(const QAbstractItemView* view);

// Puts that text on the clipboard.
void copyTable(const QAbstractItemView* view);

// The cells of a line of fixed-pitch columns, each with the blanks in front of it.
QStringList fixedPitchCells(const QString& line);

}  // namespace molarix
