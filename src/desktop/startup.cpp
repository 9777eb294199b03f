#include "desktop/startup.h"

#include "desktop/widgets/screen_fit.h"
#include "desktop/widgets/table_copy.h"

namespace molarix {

std::unique_ptr<AllWindows> createWindows() {
    auto w = std::make_unique<AllWindows>();
    w->states = std::make_unique<ProgramStates>();
    ProgramStates& states = *w->states;
    w->mainWindow = std::make_unique<MainWindow>(states);
    w->picker = std::make_unique<PickerWindow>();
    w->dataError = std::make_unique<DataErrorWindow>();
    w->missingData = std::make_unique<MissingDataWindow>();
    w->atomicNumber = std::make_unique<AtomicNumberWindow>();
    w->about = std::make_unique<AboutWindow>();
    w->plot = std::make_unique<ComparisonPlotWindow>(states.spektrum);
    w->planner = std::make_unique<PlannerWindow>(states.reaktion);
    w->profile = std::make_unique<ProfileWindow>();
    w->formulaSearch = std::make_unique<FormulaSearchWindow>(states.elemente.pse);
    w->mainWindow->setCompanions({w->picker.get(), w->dataError.get(), w->missingData.get(),
                                  w->atomicNumber.get(), w->about.get(), w->plot.get(),
                                  w->planner.get(), w->profile.get(), w->formulaSearch.get()});
    // "Eingabe Ordnungszahl" writes the symbol into the element table.
    w->atomicNumber->setTable(&states.elemente.pse);
    // Every list and grid copies what it shows; the pages that head a grid otherwise than
    // by its fixed cells have given it its headings already.
    installTableCopyIn(w->mainWindow.get());
    installTableCopyIn(w->planner.get());
    installTableCopyIn(w->formulaSearch.get());
    // Each window keeps its place where that lies inside the screen, and moves in otherwise.
    for (QWidget* window : std::initializer_list<QWidget*>{
             w->mainWindow.get(), w->picker.get(), w->dataError.get(), w->missingData.get(),
             w->atomicNumber.get(), w->about.get(), w->plot.get(), w->planner.get(),
             w->profile.get()}) {
        keepInsideScreen(window);
    }
    return w;
}

}  // namespace molarix
