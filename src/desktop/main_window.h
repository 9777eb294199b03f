#pragma once
// The main window: five pages, "E&xit" and "Über". Its creation handler gives every
// subsystem its start values and loads the element table. It is the one place that knows
// every page; the pages reach each other only through the PageExchange it owns.

#include <QWidget>

class QPushButton;
class QTabWidget;

namespace molarix {

class ElementPage;
class MoleculePage;
class ComparisonPage;
class ReactionPage;
class FragmentPage;
class FocusWatcher;
class PageExchange;
class TForm5;
class TForm6;
class TForm7;
class TForm9;
class TForm10;
class TForm12;
class TForm15;

// The companion windows, created once at start after the main window and never destroyed.
struct CompanionWindows {
    TForm5* form5 = nullptr;    // periodic-table picker, beside the "&PSE" page
    TForm6* form6 = nullptr;    // "Datenfehler"
    TForm7* form7 = nullptr;    // "Fehlende Daten"
    TForm9* form9 = nullptr;    // "Eingabe Ordnungszahl"
    TForm10* form10 = nullptr;  // About
    TForm12* form12 = nullptr;  // the plot window: "Molpeak" and the comparison plot
    TForm15* form15 = nullptr;  // reaction planner grid
};

class TForm1 : public QWidget {
    Q_OBJECT
  public:
    // Builds the window and runs FormCreate. A run-time error in FormCreate is shown in
    // the error box and ends FormCreate there; the window is built all the same.
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Hands the companion windows to the pages that show them.
    void setCompanions(const CompanionWindows& windows);
    // The pages, for start-up's wiring of the companion windows.
    ElementPage& elementPage() const { return *PSE_Sheet; }
    ReactionPage& reactionPage() const { return *TabSheet3; }
    ComparisonPage& comparisonPage() const { return *TabSheet1; }

    void FormCreate();
    void ExitClick();
    void Button2Click();
    void PageControl1Enter();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QTabWidget* PageControl1;
    ElementPage* PSE_Sheet;
    MoleculePage* Molekel;
    ComparisonPage* TabSheet1;
    ReactionPage* TabSheet3;
    FragmentPage* TabSheet4;
    QPushButton* Exit;
    QPushButton* Button2;

    PageExchange* exchange_;
    CompanionWindows windows_;
    FocusWatcher* focus_;
};

}  // namespace molarix
