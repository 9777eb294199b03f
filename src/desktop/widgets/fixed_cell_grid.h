#pragma once
// A grid whose leading rows and columns are fixed: they head the others. The cursor never
// stops on a fixed cell (Tab, the arrow keys and a click pass over them), and they never
// scroll away: views of them lie over the grid's own cells, in the same model, with the
// same sizes and painting, and scroll only along their length.

#include <QTableWidget>

namespace molarix {

class FixedCellGrid : public QTableWidget {
    Q_OBJECT
  public:
    FixedCellGrid(int rows, int columns, QWidget* parent = nullptr);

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

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    // Ctrl+A: every cell but the fixed ones, which no selection takes; the cursor stays.
    void selectAll() override;

  protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    void updateGeometries() override;

  private:
    QTableView* makeFixedView();
    void placeFixedViews();

    int fixedRows_ = 0;
    int fixedColumns_ = 0;
    QTableView* rowView_ = nullptr;     // the fixed rows, scrolled sideways with the grid
    QTableView* columnView_ = nullptr;  // the fixed columns, scrolled up and down with it
    QTableView* cornerView_ = nullptr;  // where both meet; never scrolls
};

}  // namespace molarix
