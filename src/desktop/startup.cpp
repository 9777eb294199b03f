#include "desktop/startup.h"

#include <QTableWidget>

#include "desktop/elements/element_page.h"
#include "desktop/isotopes/comparison_page.h"
#include "desktop/reaction/reaction_page.h"
#include "desktop/widgets/table_copy.h"

namespace molarix {

std::unique_ptr<AllWindows> createWindows() {
    auto w = std::make_unique<AllWindows>();
    w->mainWindow = std::make_unique<MainWindow>();
    w->picker = std::make_unique<PickerWindow>();
    w->dataError = std::make_unique<DataErrorWindow>();
    w->missingData = std::make_unique<MissingDataWindow>();
    w->atomicNumber = std::make_unique<AtomicNumberWindow>();
    w->about = std::make_unique<AboutWindow>();
    w->plot = std::make_unique<ComparisonPlotWindow>(w->mainWindow->comparisonPage().spektrum());
    w->planner = std::make_unique<PlannerWindow>(w->mainWindow->reactionPage().reaktion());
    w->mainWindow->setCompanions({w->picker.get(), w->dataError.get(), w->missingData.get(),
                                  w->atomicNumber.get(), w->about.get(), w->plot.get(),
                                  w->planner.get()});
    // The element windows work on the element page and its table.
    w->picker->setPage(&w->mainWindow->elementPage());
    w->atomicNumber->setTable(&w->mainWindow->elementPage().pse());
    // Every list and grid copies what it shows. The comparison grid's first row heads its
    // columns although it is not a fixed row; the other grids' headings are their fixed cells.
    if (auto* comparison = w->mainWindow->findChild<QTableWidget*>(QStringLiteral("StringGrid4"))) {
        installTableCopy(comparison, TableHeadings{1, 0});
    }
    installTableCopyIn(w->mainWindow.get());
    installTableCopyIn(w->planner.get());
    return w;
}

}  // namespace molarix
