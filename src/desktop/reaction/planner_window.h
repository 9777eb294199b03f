#pragma once
// The reaction planner grid: one column per substance, one row per quantity. Typing a value
// into a substance's cell and confirming it with Enter or Tab stores it and rescales the
// whole batch from that substance. F6 goes back to the "&Reaktion" page, as F6 there
// comes here.

#include <QWidget>

class QKeyEvent;
class QTableWidget;

namespace molarix {

class FixedCellGrid;
struct ReactionState;

class PlannerWindow : public QWidget {
    Q_OBJECT
  public:
    // state is the reaction page's batch; the page learns the column of the selected cell
    // through positionChosen.
    explicit PlannerWindow(ReactionState& state, QWidget* parent = nullptr);

    // Writes the row headings into column 0; runs each time the window is shown.
    void FormShow();
    // Rebuilds the grid from the batch and fits the window's width to the columns.
    void Update();
    // Every key pressed while the grid (or its cell editor) has the focus, before the grid
    // handles it. Enter and Tab store the selected cell's value and recalculate.
    void StringGrid1KeyDown(int key, Qt::KeyboardModifiers shift);
    // The column of the selected cell becomes the batch's position (aktpos).
    void StringGrid1SelectCell();

    // The cell editor hands its keys over here; true when the key was dealt with.
    bool editorKey(QWidget* editor, QKeyEvent* event);

    // Shows the window in front with the keyboard in the grid.
    void activate();

  signals:
    // F6: the user wants the "&Reaktion" page back.
    void pageWanted();
    // A cell was selected: aktpos holds its column now.
    void positionChosen(int column);
    // A value typed into the grid that was not taken for a reason the user can put right
    // (a decimal comma); empty once a value is taken again.
    void valueNotice(const QString& notice);

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    FixedCellGrid* StringGrid1;

    void writeCell(int col, int row, const QString& text);
    void markFixedCells();
    void keepSelectionInData();
    void setOuterWidth(int width);
    int outerWidth() const;

    ReactionState& state_;
    bool forwarding_ = false;  // a key sent on to the grid by the window itself
};

}  // namespace molarix
