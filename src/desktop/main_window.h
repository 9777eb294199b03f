#pragma once
// The main window: six pages, "E&xit" and "Über". Its creation handler gives every
// subsystem its start values and loads the element table. It is the one place that knows
// every page; the pages reach each other only through the PageExchange it owns.

#include <QWidget>

#include "engine/elements/element_table.h"

class QCheckBox;
class QPushButton;
class QTabWidget;

namespace molarix {

class ElementPage;
class MoleculePage;
class ComparisonPage;
class ReactionPage;
class FragmentPage;
class HiresPage;
class FocusWatcher;
class PageExchange;
class PickerWindow;
class DataErrorWindow;
class MissingDataWindow;
class AtomicNumberWindow;
class AboutWindow;
class ComparisonPlotWindow;
class PlannerWindow;
class ProfileWindow;
class FormulaSearchWindow;

// The companion windows, created once at start after the main window and never destroyed.
struct CompanionWindows {
    PickerWindow* picker = nullptr;              // periodic-table picker, beside the "&PSE" page
    DataErrorWindow* dataError = nullptr;        // "Datenfehler"
    MissingDataWindow* missingData = nullptr;    // "Fehlende Daten"
    AtomicNumberWindow* atomicNumber = nullptr;  // "Eingabe Ordnungszahl"
    AboutWindow* about = nullptr;                // About
    ComparisonPlotWindow* plot = nullptr;  // the plot window: "Molpeak" and the comparison plot
    PlannerWindow* planner = nullptr;      // reaction planner grid
    ProfileWindow* profile = nullptr;      // the profile beside "Hochauflösung"
    FormulaSearchWindow* formulaSearch = nullptr;  // "Summenformel suchen", from "Hochauflösung"
};

struct ProgramStates;

class NoticeLabel;
struct FormulaLanguageState;

class MainWindow : public QWidget {
    Q_OBJECT
  public:
    // Builds the window on the program's states and runs FormCreate. Each page gets the
    // state it works on and the element table, which only the element page changes. A
    // run-time error in FormCreate is shown in the error box and ends FormCreate there; the
    // window is built all the same.
    explicit MainWindow(ProgramStates& states, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Hands the companion windows to the pages that show them.
    void setCompanions(const CompanionWindows& windows);

    void FormCreate();
    void ExitClick();
    void Button2Click();
    void PageControl1Enter();
    // The switch "Erweiterte Formeln": remembered for the next start, and every page that
    // shows a formula's results reads its formula again in the language now chosen.
    void setExtendedFormulas(bool on);

  protected:
    void closeEvent(QCloseEvent* event) override;
    // Alt+N on the switch.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The abbreviation file of the working folder, written with the defaults when missing.
    void loadAbbreviations(const PseTabelle& pse);

    QTabWidget* PageControl1;
    ElementPage* elementPage_;
    MoleculePage* moleculePage_;
    ComparisonPage* comparisonPage_;
    ReactionPage* reactionPage_;
    FragmentPage* fragmentPage_;
    HiresPage* hiresPage_;
    QPushButton* Exit;
    QPushButton* Button2;
    // Beside the page tabs, so that every page shows it and no control of the form moves.
    QCheckBox* Erweitert;
    // Between the buttons: what the abbreviation file held that the list could not take.
    NoticeLabel* AbkuerzungenHinweis;

    FormulaLanguageState& formeln_;
    PageExchange* exchange_;
    CompanionWindows windows_;
    FocusWatcher* focus_;
};

}  // namespace molarix
