#pragma once
// The main window: five pages, "E&xit" and "Über". Its creation handler gives every
// subsystem its start values and loads the element table.

#include <QWidget>
#include <memory>

#include "program_state.h"
#include "widgets/companion_windows.h"

class QPushButton;
class QTabWidget;

namespace molarix {

class ElementPage;
class MoleculePage;
class ComparisonPage;
class ReactionPage;
class FragmentPage;
class FocusWatcher;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    // Builds the window and runs FormCreate. A run-time error in FormCreate is shown in
    // the error box and ends FormCreate there; the window is built all the same.
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    ProgramState& state() { return *state_; }
    CompanionWindows& windows() { return windows_; }

    QTabWidget* PageControl1;
    ElementPage* PSE_Sheet;
    MoleculePage* Molekel;
    ComparisonPage* TabSheet1;
    ReactionPage* TabSheet3;
    FragmentPage* TabSheet4;
    QPushButton* Exit;
    QPushButton* Button2;

    void FormCreate();
    void ExitClick();
    void Button2Click();
    void PageControl1Enter();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<ProgramState> state_;
    CompanionWindows windows_;
    FocusWatcher* focus_;
};

}  // namespace molarix
