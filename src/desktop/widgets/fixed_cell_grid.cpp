#include "desktop/widgets/fixed_cell_grid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace molarix {

namespace {

// A view of the fixed cells. It takes neither the focus nor the mouse: a click, a wheel
// turn or a context menu over it goes on to the grid beneath.
class FixedView : public QTableView {
  public:
    using QTableView::QTableView;

    // The grid's cursor moves in the shared selection model; it must not scroll the view
    // of the headings, whose scrolling follows the grid's scroll bars alone.
    void scrollTo(const QModelIndex&, ScrollHint) override {}

  protected:
    void mousePressEvent(QMouseEvent* e) override { e->ignore(); }
    void mouseReleaseEvent(QMouseEvent* e) override { e->ignore(); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { e->ignore(); }
    void mouseMoveEvent(QMouseEvent* e) override { e->ignore(); }
    void wheelEvent(QWheelEvent* e) override { e->ignore(); }
};

}  // namespace

FixedCellGrid::FixedCellGrid(int rows, int columns, QWidget* parent)
    : QTableWidget(rows, columns, parent) {}

QTableView* FixedCellGrid::makeFixedView() {
    auto* view = new FixedView(this);
    view->setModel(model());
    view->setSelectionModel(selectionModel());
    view->setFocusPolicy(Qt::NoFocus);
    view->setFrameShape(QFrame::NoFrame);
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setItemDelegate(itemDelegate());
    // The view paints with the grid's delegate but edits nothing: an editor of the grid
    // commits and closes in the grid alone. Were the view to hear of it as well, it would
    // warn of an editor not its own and act once more on how the edit ended (Tab in an
    // editor would move the shared cursor once per view).
    disconnect(itemDelegate(), nullptr, view, nullptr);
    view->setShowGrid(showGrid());
    view->setGridStyle(gridStyle());
    view->setTextElideMode(textElideMode());
    view->setWordWrap(wordWrap());
    view->setHorizontalScrollMode(horizontalScrollMode());
    view->setVerticalScrollMode(verticalScrollMode());
    view->setPalette(palette());
    for (auto [mine, theirs] : {std::pair{horizontalHeader(), view->horizontalHeader()},
                                std::pair{verticalHeader(), view->verticalHeader()}}) {
        theirs->setMinimumSectionSize(mine->minimumSectionSize());
        theirs->setDefaultSectionSize(mine->defaultSectionSize());
        for (int i = 0; i < mine->count(); ++i) theirs->resizeSection(i, mine->sectionSize(i));
        connect(mine, &QHeaderView::sectionResized, theirs,
                [theirs](int i, int, int size) { theirs->resizeSection(i, size); });
    }
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            &FixedCellGrid::placeFixedViews);
    connect(verticalHeader(), &QHeaderView::sectionResized, this, &FixedCellGrid::placeFixedViews);
    return view;
}

void FixedCellGrid::setFixed(int rows, int columns) {
    fixedRows_ = rows;
    fixedColumns_ = columns;
    if (rows > 0 && !rowView_) {
        rowView_ = makeFixedView();
        connect(horizontalScrollBar(), &QScrollBar::valueChanged, rowView_->horizontalScrollBar(),
                &QScrollBar::setValue);
    }
    if (columns > 0 && !columnView_) {
        columnView_ = makeFixedView();
        connect(verticalScrollBar(), &QScrollBar::valueChanged, columnView_->verticalScrollBar(),
                &QScrollBar::setValue);
    }
    if (rows > 0 && columns > 0 && !cornerView_) cornerView_ = makeFixedView();
    placeFixedViews();
}

bool FixedCellGrid::isMovable(int row, int column) const {
    if (row < fixedRows_ || column < fixedColumns_) return false;
    if (isRowHidden(row) || isColumnHidden(column)) return false;
    const QTableWidgetItem* it = item(row, column);
    return !it || it->flags().testFlag(Qt::ItemIsEnabled);
}

int FixedCellGrid::fixedHeight() const {
    int h = 0;
    for (int r = 0; r < fixedRows_ && r < rowCount(); ++r) h += rowHeight(r);
    return h;
}

int FixedCellGrid::fixedWidth() const {
    int w = 0;
    for (int c = 0; c < fixedColumns_ && c < columnCount(); ++c) w += columnWidth(c);
    return w;
}

void FixedCellGrid::placeFixedViews() {
    const QRect area = viewport()->geometry();
    const int h = std::min(fixedHeight(), area.height());
    const int w = std::min(fixedWidth(), area.width());
    if (rowView_) {
        rowView_->setGeometry(area.x(), area.y(), area.width(), h);
        rowView_->horizontalScrollBar()->setRange(horizontalScrollBar()->minimum(),
                                                  horizontalScrollBar()->maximum());
        rowView_->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
        rowView_->setVisible(h > 0);
        rowView_->raise();
    }
    if (columnView_) {
        columnView_->setGeometry(area.x(), area.y(), w, area.height());
        columnView_->verticalScrollBar()->setRange(verticalScrollBar()->minimum(),
                                                   verticalScrollBar()->maximum());
        columnView_->verticalScrollBar()->setValue(verticalScrollBar()->value());
        columnView_->setVisible(w > 0);
        columnView_->raise();
    }
    if (cornerView_) {
        cornerView_->setGeometry(area.x(), area.y(), w, h);
        cornerView_->setVisible(w > 0 && h > 0);
        cornerView_->raise();
    }
}

void FixedCellGrid::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    placeFixedViews();
}

void FixedCellGrid::updateGeometries() {
    QTableWidget::updateGeometries();
    placeFixedViews();
}

// The cell is scrolled into view below and beside the fixed views, not under them.
void FixedCellGrid::scrollTo(const QModelIndex& index, ScrollHint hint) {
    QTableWidget::scrollTo(index, hint);
    if (!index.isValid()) return;
    if (index.row() >= fixedRows_ && fixedRows_ > 0) {
        QScrollBar* bar = verticalScrollBar();
        while (rowViewportPosition(index.row()) < fixedHeight() && bar->value() > bar->minimum()) {
            bar->setValue(bar->value() - 1);
        }
    }
    if (index.column() >= fixedColumns_ && fixedColumns_ > 0) {
        QScrollBar* bar = horizontalScrollBar();
        while (columnViewportPosition(index.column()) < fixedWidth() &&
               bar->value() > bar->minimum()) {
            bar->setValue(bar->value() - 1);
        }
    }
}

QModelIndex FixedCellGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const int rows = rowCount();
    const int columns = columnCount();
    if (fixedRows_ == 0 && fixedColumns_ == 0) return QTableWidget::moveCursor(action, modifiers);
    const QModelIndex current = currentIndex();
    if (action == MoveNext || action == MovePrevious) {
        // Tab and Shift+Tab go through the cells row by row, round and round, as before,
        // but over the fixed ones.
        int r = current.isValid() ? current.row() : fixedRows_;
        int c = current.isValid() ? current.column() : fixedColumns_ - 1;
        for (int step = 0; step < rows * columns; ++step) {
            if (action == MoveNext) {
                if (++c >= columns) {
                    c = 0;
                    if (++r >= rows) r = 0;
                }
            } else if (--c < 0) {
                c = columns - 1;
                if (--r < 0) r = rows - 1;
            }
            if (isMovable(r, c)) return model()->index(r, c);
        }
        return current;
    }
    const QModelIndex next = QTableWidget::moveCursor(action, modifiers);
    if (!next.isValid()) return next;
    // Up, Left, Home, Page Up stop at the first cell that is not fixed.
    int r = std::max(next.row(), fixedRows_);
    int c = std::max(next.column(), fixedColumns_);
    if (r >= rows || c >= columns) return current;
    while (r < rows && !isMovable(r, c)) ++r;
    if (r >= rows) return current;
    return model()->index(r, c);
}

// A selection dragged up or left stops at the fixed views: it takes the cells beside them,
// never a heading or a cell hidden beneath one.
void FixedCellGrid::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    QRect r = rect.normalized();
    if (fixedRows_ > 0 && r.top() < fixedHeight()) {
        r.setTop(fixedHeight());
        if (r.bottom() < r.top()) r.setBottom(r.top());
    }
    if (fixedColumns_ > 0 && r.left() < fixedWidth()) {
        r.setLeft(fixedWidth());
        if (r.right() < r.left()) r.setRight(r.left());
    }
    QTableWidget::setSelection(r, command);
}

QModelIndex FixedCellGrid::endCell(bool last) const {
    const int rows = rowCount();
    const int columns = columnCount();
    for (int i = 0; i < rows * columns; ++i) {
        const int k = last ? rows * columns - 1 - i : i;
        if (isMovable(k / columns, k % columns)) return model()->index(k / columns, k % columns);
    }
    return {};
}

bool FixedCellGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // A click on the selected cell opens nothing: an edit it opened would come a
    // double-click interval later, over the keys typed meanwhile and wherever the cursor
    // had got to by then.
    if (trigger == SelectedClicked) return false;
    // A double click opens the cell as F2 does, its whole text selected, rather than
    // selecting the word under the pointer, so that what is typed next replaces the text.
    if (trigger == DoubleClicked) return QTableWidget::edit(index, trigger, nullptr);
    return QTableWidget::edit(index, trigger, event);
}

// In a grid whose cells a key opens, a key that opens none (the cell cannot be edited) does
// nothing: it never sends the cursor to another cell whose text starts with it.
void FixedCellGrid::keyboardSearch(const QString& search) {
    if (editTriggers().testFlag(AnyKeyPressed)) return;
    QTableWidget::keyboardSearch(search);
}

void FixedCellGrid::keyPressEvent(QKeyEvent* event) {
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tab && event->modifiers().testFlag(Qt::ControlModifier)) {
        // Ctrl+Tab belongs to the pages around the grid, not to its cells.
        event->ignore();
        return;
    }
    if (tab && tabLeavesAtEnds_ && tabKeyNavigation()) {
        const bool back =
            event->key() == Qt::Key_Backtab || event->modifiers().testFlag(Qt::ShiftModifier);
        const QModelIndex end = endCell(!back);
        if (end.isValid() && currentIndex() == end) {
            // Not taken: the focus goes on to the next (or previous) control.
            event->ignore();
            return;
        }
    }
    QTableWidget::keyPressEvent(event);
}

// Tab in a cell's editor ends the edit and moves on as Tab on the cell does: at the last
// cell (Shift+Tab: the first) of a grid that Tab leaves there, on to the next control.
void FixedCellGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    const bool next = hint == QAbstractItemDelegate::EditNextItem;
    const bool previous = hint == QAbstractItemDelegate::EditPreviousItem;
    if (tabLeavesAtEnds_ && (next || previous) && currentIndex() == endCell(next)) {
        QTableWidget::closeEditor(editor, QAbstractItemDelegate::NoHint);
        QWidget::focusNextPrevChild(next);
        return;
    }
    QTableWidget::closeEditor(editor, hint);
}

void FixedCellGrid::selectAll() {
    if (selectionMode() == NoSelection) return;
    const int rows = rowCount();
    const int columns = columnCount();
    if (fixedRows_ >= rows || fixedColumns_ >= columns) return;
    selectionModel()->select(QItemSelection(model()->index(fixedRows_, fixedColumns_),
                                            model()->index(rows - 1, columns - 1)),
                             QItemSelectionModel::ClearAndSelect);
}

// A click on a fixed cell gives the grid the focus and leaves the cursor where it was.
void FixedCellGrid::mousePressEvent(QMouseEvent* event) {
    const QModelIndex at = indexAt(event->position().toPoint());
    if (at.isValid() && (at.row() < fixedRows_ || at.column() < fixedColumns_)) {
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    QTableWidget::mousePressEvent(event);
}

void FixedCellGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex at = indexAt(event->position().toPoint());
    if (at.isValid() && (at.row() < fixedRows_ || at.column() < fixedColumns_)) {
        event->accept();
        return;
    }
    QTableWidget::mouseDoubleClickEvent(event);
}

}  // namespace molarix
