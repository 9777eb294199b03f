#pragma once
// Copying what a list or grid shows. Ctrl+C, and "Kopieren" in the view's context menu, put
// the selected cells on the clipboard, or the whole table when nothing is selected, as
// tab-separated text: one line per row, a tab between cells. Pasted into a spreadsheet,
// every cell lands in a cell of its own, in the same place relative to the others, and a
// number reads as a number: a cell is copied as its value, without what only lines it up on
// the screen (the blanks around it, a closing ':'), or as the text its model gives under
// kCopyTextRole. The screen keeps its format.
//
// Headings come along: the rows and columns that head a grid (its fixed cells) are copied
// with every selection, for the selected columns and rows. A list's line is one row whose
// cells are its fixed-pitch columns: " 1:  18.011  100.000000" gives "1", "18.011" and
// "100.000000".
//
// Ctrl+A selects every row of a list and every cell of a grid but its fixed ones.

#include <QString>
#include <Qt>

class QAbstractItemView;
class QWidget;

namespace molarix {

// The number of leading rows and columns that head a grid.
struct TableHeadings {
    int rows = 0;
    int columns = 0;
    // The column titles of the view's header (the model's horizontal header data) as the
    // first line, for a table whose titles stay on the screen in its header.
    bool headerLine = false;
};

// The role under which a model may give a cell's value as copied, when the text it shows
// carries more (a separator, a formula's spacing).
inline constexpr int kCopyTextRole = Qt::UserRole + 0x4d43;

// Gives one view the copy (and Ctrl+A). Without headings the view's own fixed cells head it: the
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

// Selects what Ctrl+A selects in the view.
void selectWholeTable(QAbstractItemView* view);

// The cells of a line of fixed-pitch columns, each with the blanks in front of it.
QStringList fixedPitchCells(const QString& line);

// A shown text as copied: without the blanks around it and without a closing ':' (" 1:"
// gives "1", "  15.035 : " gives "15.035").
QString copiedValue(const QString& shown);

}  // namespace molarix
