#pragma once
// The reaction planner grid: one column per substance, one row per quantity. Typing a value
// into a substance's cell and confirming it with Enter or Tab stores it and rescales the
// whole batch from that substance.

#include <QWidget>

class QKeyEvent;
class QLineEdit;
class QTableWidget;

namespace molarix {

struct ReactionState;

class TForm15 : public QWidget {
    Q_OBJECT
public:
    // positionField is the main window's "a&kt. Pos.:" field, which learns the column of
    // the selected cell.
    TForm15(ReactionState& state, QLineEdit* positionField, QWidget* parent = nullptr);

    QTableWidget* StringGrid1;

    // Writes the row headings into column 0; runs each time the window is shown.
    void FormShow();
    // Rebuilds the grid from the batch and fits the window's width to the columns.
    void Update();
    // Every key pressed while the grid (or its cell editor) has the focus, before the grid
    // handles it. Enter and Tab store the selected cell's value and recalculate.
    void StringGrid1KeyDown(int key, Qt::KeyboardModifiers shift);
    // The column of the selected cell into the position field (' 3', '12').
    void StringGrid1SelectCell();

    // The cell editor hands its keys over here; true when the key was dealt with.
    bool editorKey(QWidget* editor, QKeyEvent* event);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void writeCell(int col, int row, const QString& text);
    void markFixedCells();
    void keepSelectionInData();
    void setOuterWidth(int width);
    int outerWidth() const;

    ReactionState& state_;
    QLineEdit* positionField_;
    bool forwarding_ = false;  // a key sent on to the grid by the window itself
};

}  // namespace molarix
