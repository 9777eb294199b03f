#pragma once
// The "&Fragment" page: candidate sum formulas of given elements for a target mass. The
// formula names the elements, the ranges grid holds each element's range of counts, and
// "&Rechne" lists every combination whose mass lies within the tolerance of the target.
// A click on a hit, or Return on the selected one, hands its formula to the comparison of
// the "&Vergleich" page.

#include <QWidget>
#include <memory>

#include "engine/elements/element_table.h"
#include "engine/generator/candidate_search.h"

class QEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTableWidget;

namespace molarix {

class FixedCellGrid;
class FocusWatcher;
class HitListModel;
class NoticeLabel;
class PageExchange;
struct FormulaLanguageState;

class FragmentPage : public QWidget {
    Q_OBJECT
  public:
    // formeln: the language the formula is read in, which the main window switches.
    FragmentPage(const PseTabelle& pse, const FormulaLanguageState& formeln,
                 GeneratorState& generator, PageExchange& exchange, QWidget* parent = nullptr);

    // The page\'s focus-enters and focus-leaves events, from the main window\'s watcher.
    void watchFocus(FocusWatcher& watcher);
    ~FragmentPage() override;

    // Start-up: the headings of the ranges grid.
    void setGridHeadings();
    // Start-up: the tolerance 0.5 and the target mass 0.
    void setStartValues();
    // How long a search runs before its progress window appears (half a second).
    void setProgressDelay(int ms) { progressDelayMs_ = ms; }
    HitListModel* hitList() const { return hits_; }
    const GeneratorState& generator() const { return generator_; }

    void elementtabelleleeren();
    void ergebnisanzeigen(Trefferliste hits);
    void Edit11Change();
    // The formula language has changed: the formula, if any, names the elements again.
    void formelNeuLesen();
    void TabSheet4Enter();
    void Edit12Change();
    void Edit13Exit();
    void Button5Click();
    void StringGrid2MouseDown();
    // The page control takes the focus: widths of the hit list's first two columns.
    void PageControl1Enter();

  protected:
    // Leaving Edit12 and Edit13, the mouse pressed on the hit list and Return in it.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The hit list follows the page's width.
    void resizeEvent(QResizeEvent* event) override;

  private:
    void setHitColumnWidths();
    // The notices of the fields: the formula's under it, the numbers' under theirs.
    void showNotices();

    QLabel* Label18;
    QLineEdit* Edit11;
    QLabel* Label19;
    QLineEdit* Edit12;
    QLabel* Label20;
    QLineEdit* Edit13;
    QPushButton* Button5;
    // Rows 1 to 15 belong to the generator's 15 slots; row 0 holds the headings.
    FixedCellGrid* StringGrid1;
    // The hits, one row each: mass, deviation, formula.
    QTableView* StringGrid2;
    NoticeLabel* FormelHinweis;  // why the formula cannot be read as typed
    NoticeLabel* Hinweis;        // a mass or tolerance typed with a decimal comma
    NoticeLabel* SucheHinweis;   // in the hit list: a search that was stopped
    QString massNotice_;         // the mass as typed with a decimal comma
    QString toleranceNotice_;    // the tolerance as typed with a decimal comma

    const PseTabelle& pse_;
    const FormulaLanguageState& formeln_;
    GeneratorState& generator_;
    PageExchange& exchange_;
    HitListModel* hits_;
    int progressDelayMs_ = 500;
};

}  // namespace molarix
