#pragma once
// The "&Reaktion" page: the educt line, up to four steps with their yields and the
// position of the substance the batch is scaled from. F6 takes the keyboard to the planner
// window, and F6 there brings it back.

#include <QWidget>
#include <array>
#include <memory>

#include "engine/elements/element_table.h"
#include "engine/reaction/batch_calculation.h"

class QLabel;
class QLineEdit;

namespace molarix {

class NoticeLabel;

class FocusWatcher;
class PageExchange;
class PlannerWindow;
struct FormulaLanguageState;

class ReactionPage : public QWidget {
    Q_OBJECT
  public:
    // formeln: the language the substances are read in, which the main window switches.
    ReactionPage(const PseTabelle& pse, const FormulaLanguageState& formeln,
                 ReactionState& reaktion, PageExchange& exchange, QWidget* parent = nullptr);

    // The page\'s focus-enters and focus-leaves events, from the main window\'s watcher.
    void watchFocus(FocusWatcher& watcher);
    ~ReactionPage() override;

    // The batch the page evaluates; the planner window shows and edits it.
    ReactionState& reaktion() { return reaktion_; }
    void setPlanner(PlannerWindow* planner);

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
    // The position field: what it holds as a whole number becomes the batch's position.
    void Edit7Change();
    // A yield that reads as a number is stored and rescales the batch from the position.
    void yield2Change();
    void yield3Change();
    void yield4Change();
    void yield5Change();
    // The focus enters or leaves the page: show the yields and the planner window, or hide it.
    void TabSheet3Enter();
    void TabSheet3Exit();
    // F6: enters the page if the keyboard is not on it yet, then activates the planner.
    void showPlanner();
    // The formula language has changed: the batch, if there is one, is evaluated again.
    void formelNeuLesen();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Tells the user which lines are longer than the 70 characters a line holds, and how
    // many pieces the last evaluation left out of the batch.
    void showLineNotices();
    void lineExit(int zeile, QLineEdit* field);
    void yieldChange(int n, QLineEdit* field);
    void evaluate();
    void refreshPlanner();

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
    NoticeLabel* Hinweis;

    const PseTabelle& pse_;
    const FormulaLanguageState& formeln_;
    ReactionState& reaktion_;
    PageExchange& exchange_;
    PlannerWindow* planner_ = nullptr;
    QString batchNotice_;  // the pieces the last evaluation left out; empty when none
    // The substance the last evaluation could not read as an extended formula, and why.
    QString formulaNotice_;
    // A yield (index 2 to 5) or a planner value typed with a decimal comma.
    std::array<QString, 6> yieldNotices_;
    QString plannerNotice_;
};

}  // namespace molarix
