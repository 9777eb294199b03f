#pragma once
// The "&Reaktion" page: the educt line, up to four steps with their yields and the
// position of the substance the batch is scaled from.

#include <QWidget>

class QLabel;
class QLineEdit;

namespace molarix {

struct ProgramState;
struct CompanionWindows;
class FocusWatcher;

class ReactionPage : public QWidget {
    Q_OBJECT
public:
    ReactionPage(ProgramState& state, CompanionWindows& windows, QWidget* parent = nullptr);

    QLabel* Label13;
    QLabel* Label12;
    QLabel* Label10;
    QLineEdit* Edit5;
    QLabel* Label11;
    QLineEdit* Edit6;
    QLineEdit* yield2;
    QLabel* Label15;
    QLineEdit* Edit8;
    QLineEdit* yield3;
    QLabel* Label16;
    QLineEdit* Edit9;
    QLineEdit* yield4;
    QLabel* Label17;
    QLineEdit* Edit10;
    QLineEdit* yield5;
    QLabel* Label14;
    QLineEdit* Edit7;

    // Leaving a line field stores its line and, when it is not empty, evaluates the batch.
    void Edit5Exit();
    void Edit6Exit();
    void Edit8Exit();
    void Edit9Exit();
    void Edit10Exit();
    // Enter moves along Edit5 -> Edit6 -> Edit8 -> Edit9 -> Edit10 -> Edit5.
    void Edit5KeyDown(int key);
    void Edit6KeyDown(int key);
    void Edit8KeyDown(int key);
    void Edit9KeyDown(int key);
    void Edit10KeyDown(int key);
    // Enter or Tab go back to the educts line; true when the key was taken.
    bool Edit7KeyDown(int key);
    // A yield that reads as a number is stored and rescales the batch from Edit7's position.
    void yield2Change();
    void yield3Change();
    void yield4Change();
    void yield5Change();
    // The focus enters or leaves the page: show the yields and the planner window, or hide it.
    void TabSheet3Enter();
    void TabSheet3Exit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void lineExit(int zeile, QLineEdit* field);
    void yieldChange(int n, QLineEdit* field);
    void evaluate();
    void refreshPlanner();

    ProgramState& state_;
    CompanionWindows& windows_;
    FocusWatcher* focus_;
};

}  // namespace molarix
