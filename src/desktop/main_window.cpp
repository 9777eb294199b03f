#include "main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include "about_window.h"
#include "core/run_error.h"
#include "elements/element_page.h"
#include "elements/missing_data_window.h"
#include "elements/picker_window.h"
#include "formula/molecule_page.h"
#include "generator/fragment_page.h"
#include "isotopes/comparison_page.h"
#include "isotopes/comparison_plot_window.h"
#include "reaction/planner_window.h"
#include "reaction/reaction_page.h"
#include "widgets/focus_watcher.h"
#include "widgets/molarix_application.h"
#include "widgets/page_exchange.h"
#include "widgets/ui_fonts.h"
#include "widgets/ui_layout.h"

namespace molarix {

TForm1::TForm1(QWidget* parent)
    : QWidget(parent), exchange_(new PageExchange(this)), focus_(new FocusWatcher(this)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Molarix"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    move(16, 222);
    setFixedSize(502, 467);
    setFont(courierFont(8));

    PageControl1 = place(new QTabWidget(this), "PageControl1", 16, 16, 465, 409);
    PageControl1->setFont(sansFont(8));
    PSE_Sheet = new ElementPage;
    const PseTabelle& pse = PSE_Sheet->pse();
    Molekel = new MoleculePage(pse, *exchange_);
    TabSheet1 = new ComparisonPage(pse, *exchange_);
    TabSheet3 = new ReactionPage(pse, *exchange_);
    TabSheet4 = new FragmentPage(pse, *exchange_);
    PageControl1->addTab(PSE_Sheet, QStringLiteral("&PSE"));
    PageControl1->addTab(Molekel, QStringLiteral("&Molekel"));
    PageControl1->addTab(TabSheet1, QStringLiteral("&Vergleich"));
    PageControl1->addTab(TabSheet3, QStringLiteral("&Reaktion"));
    PageControl1->addTab(TabSheet4, QStringLiteral("&Fragment"));
    PageControl1->setCurrentWidget(TabSheet1);

    Exit = place(new QPushButton(QStringLiteral("E&xit"), this), "Exit", 18, 432, 105, 25);
    Button2 = place(new QPushButton(QStringLiteral("Über"), this), "Button2", 376, 432, 105, 25);
    // The tab bar is the first stop of the window's tab order and holds the focus at start,
    // so no page's enter event fires before the user moves into a page.
    // A click on a tab takes the focus onto the tab bar, so changing pages by mouse fires
    // no page's enter event either.
    PageControl1->tabBar()->setFocusPolicy(Qt::StrongFocus);
    PageControl1->tabBar()->setFocus();

    connect(Exit, &QPushButton::clicked, this, &TForm1::ExitClick);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    // One watcher for the page control and every page: when the focus moves from one page
    // to another, the page left hears of it before the page entered.
    focus_->watch(PageControl1, [this] { PageControl1Enter(); });
    PSE_Sheet->watchFocus(*focus_);
    Molekel->watchFocus(*focus_);
    TabSheet1->watchFocus(*focus_);
    TabSheet3->watchFocus(*focus_);
    TabSheet4->watchFocus(*focus_);

    try {
        FormCreate();
    } catch (const RunError& e) {
        // The window is created all the same; the steps after the failing one are skipped.
        showErrorBox(QString::fromUtf8(e.what()));
    }
}

TForm1::~TForm1() = default;

void TForm1::setCompanions(const CompanionWindows& windows) {
    windows_ = windows;
    PSE_Sheet->setWindows(windows.form5, windows.form6, windows.form9);
    Molekel->setMissingDataWindow(windows.form7);
    TabSheet1->setWindows(windows.form12, windows.form7);
    TabSheet3->setPlanner(windows.form15);
    if (windows.form12) {
        connect(exchange_, &PageExchange::showPlot, windows.form12, &TForm12::showFor);
        connect(exchange_, &PageExchange::hidePlot, windows.form12, &QWidget::hide);
    }
    // "OK" in "Fehlende Daten" puts the focus into the "&Molekel" formula field.
    if (windows.form7) windows.form7->setOnOk([this] { Molekel->focusFormula(); });
}

// The state structs start with the values the program starts with; what is left here are
// the steps after loading the element table, which a failed load skips.
void TForm1::FormCreate() {
    PSE_Sheet->tabelleLaden();
    PSE_Sheet->setGridHeadings();
    PSE_Sheet->elementzeigen(1);
    TabSheet4->setGridHeadings();
    TabSheet1->setGridColumns();
    TabSheet4->setStartValues();
}

void TForm1::ExitClick() {
    close();
}

void TForm1::Button2Click() {
    if (!windows_.form10) return;
    windows_.form10->show();
    windows_.form10->raise();
    windows_.form10->activateWindow();
}

void TForm1::PageControl1Enter() {
    TabSheet4->PageControl1Enter();
}

void TForm1::closeEvent(QCloseEvent* event) {
    // Closing the main window ends the program, companion windows and all; nothing is saved.
    event->accept();
    QApplication::quit();
}

}  // namespace molarix
