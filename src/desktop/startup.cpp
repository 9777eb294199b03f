#include "startup.h"

#include <QLineEdit>
#include <QTableWidget>

#include "formula/molecule_page.h"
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
    w->form12 = std::make_unique<TForm12>(w->form1->state().spektrum);
    w->form15 = std::make_unique<TForm15>(w->form1->state().reaktion, w->form1->TabSheet3->Edit7);
    CompanionWindows& c = w->form1->windows();
    c.form5 = w->form5.get();
    c.form6 = w->form6.get();
    c.form7 = w->form7.get();
    c.form9 = w->form9.get();
    c.form10 = w->form10.get();
    c.form12 = w->form12.get();
    c.form15 = w->form15.get();
    // The element windows reach back into the main window.
    w->form5->setPage(w->form1->PSE_Sheet);
    w->form7->setFormulaField(w->form1->Molekel->Edit1);
    w->form9->setTable(&w->form1->state().elemente.pse);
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
