#pragma once
// A grid whose leading rows and columns are fixed: they head the others. The cursor never
// stops on a fixed cell (Tab, the arrow keys and a click pass over them), and they never
// scroll away: views of them lie over the grid's own cells, in the same model, with the
// same sizes and painting, and scroll only along their length; they never edit.
//
// Editing, as in a spreadsheet: a key typed on the current cell replaces its text, F2 and a
// double click open the cell with its whole text selected, for the arrow keys to edit it in
// place. A click only selects, also a second one on the selected cell, so that no edit
// opened late by a click can take keys typed meanwhile; and a key that opens no editor never
// moves the cursor to a cell whose text starts with it.

#include <QTableWidget>

namespace molarix {

class FixedCellGrid : public QTableWidget {
    Q_OBJECT
  public:
    FixedCellGrid(int rows, int columns, QWidget* parent = nullptr);
    using QTableWidget::edit;

    // The leading rows and columns that are fixed. Call it once the grid has its font,
    // delegate and section sizes: the fixed views take them over.
    void setFixed(int rows, int columns);
    int fixedRows() const { return fixedRows_; }
    int fixedColumns() const { return fixedColumns_; }

    // Whether the cursor may stop on the cell.
    bool isMovable(int row, int column) const;

    // The heights of the fixed rows and the widths of the fixed columns, in pixels: the
    // part of the viewport the fixed views cover.
    int fixedHeight() const;
    int fixedWidth() const;

    // Tab on the last cell and Shift+Tab on the first go on to the next and the previous
    // control instead of round to the other end (off: round and round).
    void setTabLeavesAtEnds(bool leaves) { tabLeavesAtEnds_ = leaves; }

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void keyboardSearch(const QString& search) override;

  public slots:
    // Selects every cell that is not fixed.
    void selectAll() override;

  protected slots:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

  protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    void updateGeometries() override;

  private:
    QTableView* makeFixedView();
    void placeFixedViews();
    // The first (or last) cell the cursor may stop on; invalid when there is none.
    QModelIndex endCell(bool last) const;

    int fixedRows_ = 0;
    int fixedColumns_ = 0;
    bool tabLeavesAtEnds_ = false;
    QTableView* rowView_ = nullptr;     // the fixed rows, scrolled sideways with the grid
    QTableView* columnView_ = nullptr;  // the fixed columns, scrolled up and down with it
    QTableView* cornerView_ = nullptr;  // where both meet; never scrolls
};

}  // namespace molarix
