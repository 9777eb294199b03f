#include "desktop/widgets/table_copy.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QTableView>
#include <optional>
#include <vector>

#include "desktop/widgets/fixed_cell_grid.h"

namespace molarix {

namespace {

bool isCopyKey(QEvent* event) {
    return static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy);
}

bool isSelectAllKey(QEvent* event) {
    return static_cast<QKeyEvent*>(event)->matches(QKeySequence::SelectAll);
}

// The copy of one view: its keys, its context menu and the headings it was given.
class TableCopy : public QObject {
    Q_OBJECT
  public:
    TableCopy(QAbstractItemView* view, std::optional<TableHeadings> headings)
        : QObject(view), view_(view), headings_(headings) {
        setObjectName(QStringLiteral("TableCopy"));
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
    }

    const std::optional<TableHeadings>& headings() const { return headings_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::ShortcutOverride:
                // The view claims Ctrl+C and Ctrl+A, so that no shortcut of the window takes
                // them.
                if (watched == view_ && (isCopyKey(event) || isSelectAllKey(event))) {
                    event->accept();
                    return true;
                }
                break;
            case QEvent::KeyPress:
                // Taken before the view sees it: the view would copy its current cell alone,
                // and a grid's own key handler has nothing to do with Ctrl+C. A list that
                // selects one row at a time would ignore Ctrl+A.
                if (watched == view_ && isCopyKey(event)) {
                    copyTable(view_);
                    return true;
                }
                if (watched == view_ && isSelectAllKey(event)) {
                    selectWholeTable(view_);
                    return true;
                }
                break;
            case QEvent::ContextMenu:
                showMenu(static_cast<QContextMenuEvent*>(event));
                return true;
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    void showMenu(const QContextMenuEvent* event) {
        QPoint at = event->globalPos();
        if (event->reason() == QContextMenuEvent::Keyboard) {
            // From the keyboard the menu opens at the current cell, or in the view's middle.
            const QRect cell = view_->visualRect(view_->currentIndex());
            const QRect area = view_->viewport()->rect();
            at = view_->viewport()->mapToGlobal(cell.intersects(area) ? cell.center()
                                                                      : area.center());
        }
        QMenu menu(view_);
        QAction* copy = menu.addAction(QStringLiteral("Kopieren"));
        copy->setShortcut(QKeySequence::Copy);
        connect(copy, &QAction::triggered, view_, [view = view_] { copyTable(view); });
        menu.exec(at);
    }

    QAbstractItemView* view_;
    std::optional<TableHeadings> headings_;
};

TableCopy* copyOf(const QAbstractItemView* view) {
    return view->findChild<TableCopy*>(QString(), Qt::FindDirectChildrenOnly);
}

// The fixed cells: leading rows none of whose cells can be selected, then leading columns
// none of whose remaining cells can.
TableHeadings fixedCells(const QAbstractItemModel& model, const QModelIndex& root) {
    const int rows = model.rowCount(root);
    const int columns = model.columnCount(root);
    auto selectable = [&](int r, int c) {
        return model.flags(model.index(r, c, root)).testFlag(Qt::ItemIsSelectable);
    };
    TableHeadings h;
    if (columns == 0) return h;
    auto rowIsFixed = [&](int r) {
        for (int c = 0; c < columns; ++c)
            if (selectable(r, c)) return false;
        return true;
    };
    while (h.rows < rows && rowIsFixed(h.rows)) ++h.rows;
    if (h.rows == rows) return TableHeadings{h.rows, 0};
    auto columnIsFixed = [&](int c) {
        for (int r = h.rows; r < rows; ++r)
            if (selectable(r, c)) return false;
        return true;
    };
    while (h.columns < columns && columnIsFixed(h.columns)) ++h.columns;
    return h;
}

// A tab or line break inside a cell's text would split the cell: copied as a blank.
QString withoutBreaks(QString t) {
    for (QChar& ch : t) {
        if (ch == QLatin1Char('\t') || ch == QLatin1Char('\n') || ch == QLatin1Char('\r')) {
            ch = QLatin1Char(' ');
        }
    }
    return t;
}

QString shownText(const QAbstractItemModel& model, const QModelIndex& index) {
    return withoutBreaks(model.data(index, Qt::DisplayRole).toString());
}

// A cell's value as copied: the model's copy text, or the shown text without its framing.
QString copiedText(const QAbstractItemModel& model, const QModelIndex& index) {
    const QVariant own = model.data(index, kCopyTextRole);
    if (own.isValid()) return withoutBreaks(own.toString());
    return copiedValue(shownText(model, index));
}

}  // namespace

QStringList fixedPitchCells(const QString& line) {
    QStringList cells;
    qsizetype start = 0;
    bool seenText = false;  // the cell under way holds more than blanks
    for (qsizetype i = 0; i < line.size(); ++i) {
        const bool blank = line[i] == QLatin1Char(' ');
        if (!blank && seenText && line[i - 1] == QLatin1Char(' ')) {
            // A new column starts with the blanks that lead up to its text.
            qsizetype j = i;
            while (line[j - 1] == QLatin1Char(' ')) --j;
            cells << line.mid(start, j - start);
            start = j;
        }
        seenText = seenText || !blank;
    }
    cells << line.mid(start);
    return cells;
}

QString copiedValue(const QString& shown) {
    QString t = shown.trimmed();
    if (t.endsWith(QLatin1Char(':'))) {
        t.chop(1);
        t = t.trimmed();
    }
    return t;
}

void selectWholeTable(QAbstractItemView* view) {
    if (auto* grid = qobject_cast<FixedCellGrid*>(view)) {
        grid->selectAll();
        return;
    }
    const QAbstractItemModel* model = view->model();
    QItemSelectionModel* selection = view->selectionModel();
    if (!model || !selection || view->selectionMode() == QAbstractItemView::NoSelection) return;
    const QModelIndex root = view->rootIndex();
    const int rows = model->rowCount(root);
    const int columns = model->columnCount(root);
    if (rows == 0 || columns == 0) return;
    // One range, however long the list: a hit list of a million rows selects at once.
    selection->select(
        QItemSelection(model->index(0, 0, root), model->index(rows - 1, columns - 1, root)),
        QItemSelectionModel::ClearAndSelect);
}

void installTableCopy(QAbstractItemView* view) {
    if (!copyOf(view)) new TableCopy(view, std::nullopt);
}

void installTableCopy(QAbstractItemView* view, TableHeadings headings) {
    if (!copyOf(view)) new TableCopy(view, headings);
}

void installTableCopyIn(QWidget* widget) {
    if (auto* view = qobject_cast<QAbstractItemView*>(widget)) installTableCopy(view);
    for (QAbstractItemView* view : widget->findChildren<QAbstractItemView*>()) {
        installTableCopy(view);
    }
}

QString tableCopyText(const QAbstractItemView* view) {
    const QAbstractItemModel* model = view->model();
    if (!model) return {};
    const QModelIndex root = view->rootIndex();
    const auto* list = qobject_cast<const QListView*>(view);
    const auto* table = qobject_cast<const QTableView*>(view);

    TableHeadings h;
    if (!list) {
        const TableCopy* copy = copyOf(view);
        h = copy && copy->headings() ? *copy->headings() : fixedCells(*model, root);
    }
    auto rowShown = [&](int r) {
        return !(table && table->isRowHidden(r)) && !(list && list->isRowHidden(r));
    };
    auto columnShown = [&](int c) { return !(table && table->isColumnHidden(c)); };

    // The rows and columns to copy: the headings and whatever holds a selected cell, or all.
    // Every cell below and beside the headings selected (Ctrl+A) is the whole table too.
    const QItemSelectionModel* selection = view->selectionModel();
    const int rowCount = model->rowCount(root);
    const int columnCount = list ? 1 : model->columnCount(root);
    bool whole = !selection || !selection->hasSelection();
    if (!whole) {
        qint64 selected = 0;
        for (const QItemSelectionRange& range : selection->selection()) {
            if (range.parent() == root) selected += qint64{range.height()} * range.width();
        }
        whole = selected >= qint64{rowCount - std::min(h.rows, rowCount)} *
                                (columnCount - std::min(h.columns, columnCount));
    }
    std::vector<bool> rowWanted(static_cast<std::size_t>(rowCount), whole);
    std::vector<bool> columnWanted(static_cast<std::size_t>(columnCount), whole);
    for (int r = 0; r < std::min(h.rows, rowCount); ++r)
        rowWanted[static_cast<std::size_t>(r)] = true;
    for (int c = 0; c < std::min(h.columns, columnCount); ++c) {
        columnWanted[static_cast<std::size_t>(c)] = true;
    }
    if (!whole) {
        for (const QItemSelectionRange& range : selection->selection()) {
            if (range.parent() != root) continue;
            for (int r = range.top(); r <= range.bottom() && r < rowCount; ++r) {
                rowWanted[static_cast<std::size_t>(r)] = true;
            }
            for (int c = range.left(); c <= range.right() && c < columnCount; ++c) {
                columnWanted[static_cast<std::size_t>(c)] = true;
            }
        }
    }

    const int listColumn = list ? list->modelColumn() : 0;
    QString text;
    if (table && h.headerLine) {
        QStringList titles;
        for (int c = 0; c < columnCount; ++c) {
            if (!columnWanted[static_cast<std::size_t>(c)] || !columnShown(c)) continue;
            titles << withoutBreaks(model->headerData(c, Qt::Horizontal).toString());
        }
        text += titles.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    qsizetype kept = text.size();  // the end of the last row with text: empty rows at the end go
    for (int r = 0; r < rowCount; ++r) {
        if (!rowWanted[static_cast<std::size_t>(r)] || !rowShown(r)) continue;
        bool rowHasText = false;
        if (list) {
            const QModelIndex index = model->index(r, listColumn, root);
            if (whole || selection->isSelected(index)) {
                const QString line = shownText(*model, index);
                QStringList cells = fixedPitchCells(line);
                for (QString& c : cells) c = copiedValue(c);
                text += cells.join(QLatin1Char('\t'));
                rowHasText = !line.isEmpty();
            }
        } else {
            bool first = true;
            for (int c = 0; c < columnCount; ++c) {
                if (!columnWanted[static_cast<std::size_t>(c)] || !columnShown(c)) continue;
                if (!first) text += QLatin1Char('\t');
                first = false;
                const QModelIndex index = model->index(r, c, root);
                // Within the rows and columns of a selection, a cell that is neither a
                // heading nor selected stays empty, holding its place.
                if (whole || r < h.rows || c < h.columns || selection->isSelected(index)) {
                    const QString cell = copiedText(*model, index);
                    text += cell;
                    rowHasText = rowHasText || !cell.isEmpty();
                }
            }
        }
        text += QLatin1Char('\n');
        if (rowHasText || !whole) kept = text.size();
    }
    text.truncate(kept);
    return text;
}

void copyTable(const QAbstractItemView* view) {
    // A whole hit list of a wide search runs to a million rows and takes seconds.
    struct WaitCursor {
        WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
        ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    } wait;
    QGuiApplication::clipboard()->setText(tableCopyText(view));
}

}  // namespace molarix

#include "table_copy.moc"
