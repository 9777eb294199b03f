#include "startup.h"

#include <QTableWidget>

#include "elements/element_page.h"
#include "isotopes/comparison_page.h"
#include "reaction/reaction_page.h"
#include "widgets/table_copy.h"

namespace molarix {

std::unique_ptr<AllWindows> createWindows() {
    auto w = std::make_unique<AllWindows>();
    w->form1 = std::make_unique<TForm1>();
    w->form5 = std::make_unique<TForm5>();
    w->form6 = std::make_unique<TForm6>();
    w->form7 = std::make_unique<TForm7>();
    w->form9 = std::make_unique<TForm9>();
    w->form10 = std::make_unique<TForm10>();
    w->form12 = std::make_unique<TForm12>(w->form1->comparisonPage().spektrum());
    w->form15 = std::make_unique<TForm15>(w->form1->reactionPage().reaktion());
    w->form1->setCompanions({w->form5.get(), w->form6.get(), w->form7.get(), w->form9.get(),
                             w->form10.get(), w->form12.get(), w->form15.get()});
    // The element windows work on the element page and its table.
    w->form5->setPage(&w->form1->elementPage());
    w->form9->setTable(&w->form1->elementPage().pse());
    // Every list and grid copies what it shows. The comparison grid's first row heads its
    // columns although it is not a fixed row; the other grids' headings are their fixed cells.
    if (auto* comparison = w->form1->findChild<QTableWidget*>(QStringLiteral("StringGrid4"))) {
        installTableCopy(comparison, TableHeadings{1, 0});
    }
    installTableCopyIn(w->form1.get());
    installTableCopyIn(w->form15.get());
    return w;
}

}  // namespace molarix
