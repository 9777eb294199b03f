#include "desktop/widgets/fixed_cell_grid.h"

#include <QHeaderView>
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
void FixedCellGrid::selectAll() {
    if (selectionMode() == NoSelection || selectionMode() == SingleSelection) return;
    if (rowCount() <= fixedRows_ || columnCount() <= fixedColumns_) return;
    const QItemSelection cells(model()->index(fixedRows_, fixedColumns_),
                               model()->index(rowCount() - 1, columnCount() - 1));
    selectionModel()->select(cells, QItemSelectionModel::ClearAndSelect);
}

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
