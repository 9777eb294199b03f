#include "desktop/reaction/planner_window.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include "desktop/widgets/fit_text.h"
#include "desktop/widgets/fixed_cell_grid.h"
#include "desktop/widgets/qt_text.h"
#include "desktop/widgets/ui_fonts.h"
#include "engine/core/number_text.h"
#include "engine/reaction/batch_calculation.h"

namespace molarix {

namespace {

constexpr int kRows = 9;
constexpr int kFixedRows = 2;
constexpr int kDefaultColumnWidth = 74;
constexpr int kMaxWidth = 790;

bool isEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
bool isTab(int key) {
    return key == Qt::Key_Tab || key == Qt::Key_Backtab;
}

// The cell editor shows the keys to the window before it acts on them itself, as the grid's
// own key handler sees every key pressed in a cell.
class CellDelegate : public QStyledItemDelegate {
  public:
    CellDelegate(PlannerWindow* form, QObject* parent) : QStyledItemDelegate(parent), form_(form) {}

  protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            auto* editor = qobject_cast<QWidget*>(object);
            if (editor && form_->editorKey(editor, static_cast<QKeyEvent*>(event))) return true;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

  private:
    PlannerWindow* form_;
};

}  // namespace

PlannerWindow::PlannerWindow(ReactionState& state, QWidget* parent)
    : QWidget(parent, Qt::Window), state_(state) {
    setObjectName(QStringLiteral("Form15"));
    setWindowTitle(QStringLiteral("Reaktionsplaner"));
    // The page shows the window beside the main window, which keeps the activation.
    setAttribute(Qt::WA_ShowWithoutActivating);
    QFont font = courierFont();
    font.setPixelSize(11);
    setFont(font);
    move(585, 136);
    resize(311, 269);

    StringGrid1 = new FixedCellGrid(kRows, 4, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->horizontalHeader()->setDefaultSectionSize(kDefaultColumnWidth);
    StringGrid1->verticalHeader()->setDefaultSectionSize(24);
    StringGrid1->verticalHeader()->setMinimumSectionSize(16);
    StringGrid1->setSelectionMode(QAbstractItemView::ContiguousSelection);
    StringGrid1->setTabKeyNavigation(true);
    StringGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed |
                                 QAbstractItemView::DoubleClicked |
                                 QAbstractItemView::EditKeyPressed);
    StringGrid1->setItemDelegate(new CellDelegate(this, StringGrid1));
    StringGrid1->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(StringGrid1);
    markFixedCells();
    // The two heading rows and the row labels stay in view however far the substances go.
    StringGrid1->setFixed(kFixedRows, 1);
    StringGrid1->setCurrentCell(kFixedRows, 1);

    auto* back = new QShortcut(QKeySequence(Qt::Key_F6), this);
    connect(back, &QShortcut::activated, this, &PlannerWindow::pageWanted);
    setToolTip(QStringLiteral("F6: zurück zur Seite „Reaktion“"));
}

void PlannerWindow::activate() {
    show();
    raise();
    activateWindow();
    StringGrid1->setFocus(Qt::ShortcutFocusReason);
}

void PlannerWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void PlannerWindow::FormShow() {
    const PlannerGrid grid = plannerTexts(state_);
    for (int row = 1; row < kRows; ++row) writeCell(0, row, fromLatin1(grid.cell(0, row)));
}

// A fixed cell (rows 0 and 1, column 0) can be neither selected nor edited, and the cursor
// passes over it; it is drawn like a heading.
void PlannerWindow::writeCell(int col, int row, const QString& text) {
    setCell(StringGrid1, col, row, text);
    if (col == 0 || row < kFixedRows) {
        QTableWidgetItem* item = StringGrid1->item(row, col);
        item->setFlags(Qt::NoItemFlags);
        item->setBackground(palette().button());
        item->setForeground(palette().buttonText());
    }
}

void PlannerWindow::markFixedCells() {
    for (int col = 0; col < StringGrid1->columnCount(); ++col) {
        for (int row = 0; row < kRows; ++row) {
            if ((col == 0 || row < kFixedRows) && !StringGrid1->item(row, col)) {
                writeCell(col, row, QString());
            }
        }
    }
}

// The selection stays in the data cells when columns go, as it can never sit on a heading.
void PlannerWindow::keepSelectionInData() {
    const int lastColumn = StringGrid1->columnCount() - 1;
    int col = StringGrid1->currentColumn();
    int row = StringGrid1->currentRow();
    if (col >= 1 && col <= lastColumn && row >= kFixedRows) return;
    col = col < 1 ? 1 : (col > lastColumn ? lastColumn : col);
    row = row < kFixedRows ? kFixedRows : row;
    StringGrid1->setCurrentCell(row, col);
}

int PlannerWindow::outerWidth() const {
    return frameGeometry().width();
}

void PlannerWindow::setOuterWidth(int width) {
    const int frame = frameGeometry().width() - geometry().width();
    resize(width - frame, height());
}

void PlannerWindow::Update() {
    const Ansatz& ansatz = state_.ansatz;
    const int n = substanzzahl(ansatz);
    const int columns = n + 1 < 2 ? 2 : n + 1;
    StringGrid1->setColumnCount(columns);
    markFixedCells();
    keepSelectionInData();

    const PlannerGrid grid = plannerTexts(state_);
    for (int i = 1; i <= n; ++i) {
        for (int row = 0; row < kRows; ++row) writeCell(i, row, fromLatin1(grid.cell(i, row)));
    }

    // A value wider than its column (123456789.0 in the fixed-pitch face here) widens the
    // column rather than being cut short.
    int sum = 0;
    for (int c = 0; c < columns; ++c) {
        int width = kDefaultColumnWidth;
        for (int row = 0; row < kRows; ++row) {
            width = std::max(width, cellWidthFor(StringGrid1, cell(StringGrid1, c, row)));
        }
        StringGrid1->setColumnWidth(c, width);
        sum += width - kDefaultColumnWidth;
    }

    // Wide enough for every column, but never widened beyond 790 pixels; a window that the
    // user made narrower keeps its width once the columns need 790 pixels or more.
    const int w = (kDefaultColumnWidth + 1) * columns + 5 + sum;
    if (outerWidth() > w || w < kMaxWidth) {
        setOuterWidth(w);
        setOuterWidth(width() + columns + 5);  // the grid fills the client area
        if (outerWidth() > kMaxWidth) setOuterWidth(kMaxWidth);
    }
}

void PlannerWindow::StringGrid1KeyDown(int key, Qt::KeyboardModifiers) {
    if (isEnter(key) || isTab(key)) {
        // The top left cell of the selection; the grid never selects a heading cell.
        const QList<QTableWidgetSelectionRange> ranges = StringGrid1->selectedRanges();
        const int col = ranges.isEmpty() ? StringGrid1->currentColumn() : ranges[0].leftColumn();
        const int row = ranges.isEmpty() ? StringGrid1->currentRow() : ranges[0].topRow();
        StringGrid1SelectCell();
        if (row >= kUeberschuss && row <= kKonz && Ansatz::contains(col)) {
            const QString text = cell(StringGrid1, col, row);
            werteintragen(state_, col, row, readRealStrict(toLatin1(text)));
            emit valueNotice(
                hasDecimalComma(toLatin1(text))
                    ? QStringLiteral("Planer: „%1“ nicht übernommen, Zahlen mit Punkt statt Komma")
                          .arg(text.trimmed())
                    : QString());
        }
        Update();  // also puts the stored value back over a text that did not convert
    }
    StringGrid1SelectCell();
}

void PlannerWindow::StringGrid1SelectCell() {
    const QList<QTableWidgetSelectionRange> ranges = StringGrid1->selectedRanges();
    const int col = ranges.isEmpty() ? StringGrid1->currentColumn() : ranges[0].leftColumn();
    state_.aktpos = col;
    emit positionChosen(col);
}

bool PlannerWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == StringGrid1 && event->type() == QEvent::KeyPress && !forwarding_) {
        auto* key = static_cast<QKeyEvent*>(event);
        StringGrid1KeyDown(key->key(), key->modifiers());
        // Enter opens the cell editor; Tab and the other keys go on to the grid.
        if (isEnter(key->key())) {
            StringGrid1->edit(StringGrid1->currentIndex());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool PlannerWindow::editorKey(QWidget* editor, QKeyEvent* event) {
    const int key = event->key();
    const bool confirm = isEnter(key) || isTab(key);
    auto* delegate = StringGrid1->itemDelegate();
    // What the editor shows is the cell's text when the key handler reads it.
    if (confirm) delegate->setModelData(editor, StringGrid1->model(), StringGrid1->currentIndex());
    StringGrid1KeyDown(key, event->modifiers());
    if (!confirm) return false;
    // The cell now shows the stored value: close the editor without writing its text back.
    emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (isTab(key)) {
        QKeyEvent tab(QEvent::KeyPress, key, event->modifiers());
        forwarding_ = true;
        QCoreApplication::sendEvent(StringGrid1, &tab);
        forwarding_ = false;
    }
    return true;
}

}  // namespace molarix
