#pragma once
// The "&Molekel" page: a formula, its marker line, the peak list and bar plot of the
// molecular peak and the elemental analysis. Every change of the formula recalculates
// everything and redraws the plot window, which accompanies the page as "Molpeak".

#include <QWidget>
#include <memory>

#include "engine/elements/element_table.h"
#include "engine/formula/molar_mass.h"
#include "engine/isotopes/formula_calculation.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QScrollArea;
class QTableWidget;

namespace molarix {

class FocusWatcher;
class PaintBox;
class PageExchange;
class MissingDataWindow;
class NoticeLabel;
struct FormulaLanguageState;

class MoleculePage : public QWidget {
    Q_OBJECT
  public:
    // formeln: the language the formula is read in, which the main window switches.
    MoleculePage(const PseTabelle& pse, const FormulaLanguageState& formeln, PageExchange& exchange,
                 QWidget* parent = nullptr);

    // The page\'s focus-enters and focus-leaves events, from the main window\'s watcher.
    void watchFocus(FocusWatcher& watcher);
    ~MoleculePage() override;

    // "Fehlende Daten", shown for the symbols the pattern had no data for.
    void setMissingDataWindow(MissingDataWindow* window) { missingData_ = window; }

    // The calculation of one formula: scan, molar mass, analysis, isotope pattern and the
    // peak list. A formula that fails the check stops after the marker line.
    void molekelrechnen();
    void peakboxleeren();
    // The analysis grid: every cell of its rows emptied, then the texts of the new formula.
    void analyseleeren();
    void analyseanzeigen(const AnalysisGrid& grid);
    void Edit1Change();
    // The formula language has changed: the formula, if any, is calculated again.
    void formelNeuLesen();
    void MolekelEnter();
    void MolekelExit();
    void init_ShowMassPeakPaint();
    void ShowMassPeakPaint();
    void ShowMassPeakClick();
    // The marker line under the formula field, also for the checks of other pages.
    void showMarkerLine(const QString& line);
    // Puts the focus into the formula field, bringing the page to the front first.
    void focusFormula();

  private:
    QLabel* Label7;
    QLineEdit* Edit1;
    QLabel* Label1;  // the marker line under the formula
    // Under the marker line: why the formula cannot be read as typed.
    NoticeLabel* Hinweis;
    QScrollArea* MassPeak;
    PaintBox* ShowMassPeak;
    QListWidget* Peak_Box;
    QLabel* Panel1;
    QTableWidget* StringGrid3;

    const PseTabelle& pse_;
    const FormulaLanguageState& formeln_;
    PageExchange& exchange_;
    MissingDataWindow* missingData_ = nullptr;
    std::unique_ptr<Formelrechnung> rechnung_;
    // The pattern the list and the plot show: that of the last formula that passed the
    // check (a rejected formula leaves list and plot of the one before).
    std::unique_ptr<Peaktabelle> muster_;
    QString musterFormel_;  // the formula of muster_
};

}  // namespace molarix
