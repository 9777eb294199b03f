#include "main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include "about_window.h"
#include "widgets/focus_watcher.h"
#include "widgets/molarix_application.h"
#include "core/run_error.h"
#include "widgets/ui_fonts.h"
#include "widgets/ui_layout.h"
#include "elements/element_page.h"
#include "formula/molecule_page.h"
#include "generator/fragment_page.h"
#include "isotopes/comparison_page.h"
#include "reaction/reaction_page.h"

namespace molarix {

TForm1::TForm1(QWidget* parent)
    : QWidget(parent), state_(std::make_unique<ProgramState>()), focus_(new FocusWatcher(this)) {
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
    PSE_Sheet = new ElementPage(*state_, windows_);
    Molekel = new MoleculePage(*state_, windows_);
    TabSheet1 = new ComparisonPage(*state_, windows_);
    TabSheet3 = new ReactionPage(*state_, windows_);
    TabSheet4 = new FragmentPage(*state_, windows_);
    TabSheet1->setMarkerLine(Molekel->Label1);
    TabSheet4->setMarkerLine(Molekel->Label1);
    TabSheet4->setComparison(TabSheet1);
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
    focus_->watch(PageControl1, [this] { PageControl1Enter(); });

    try {
        FormCreate();
    } catch (const RunError& e) {
        // The window is created all the same; the steps after the failing one are skipped.
        showErrorBox(QString::fromUtf8(e.what()));
    }
}

TForm1::~TForm1() = default;

void TForm1::FormCreate() {
    ProgramState& s = *state_;
    s.reaktion.ausbeute.fill(Real48(1.0L));
    s.elemente.uebernahme = false;
    s.elemente.aktuelles_element = 1;
    s.spektrum.beobachtetindex = 1;
    s.spektrum.vergleichzeilen = 0;
    s.formel.dezimalformel = false;
    s.spektrum.beobachtet.fill(peak{});
    s.generator.fragmentelemente.fill(fragmentelement{});
    formelleeren(s.generator.fragmentformel);
    pseinit(s.elemente.pse);
    pseladen(s.elemente.pse);
    PSE_Sheet->setGridHeadings();
    PSE_Sheet->elementzeigen(1);
    TabSheet4->setGridHeadings();
    TabSheet1->setGridColumns();
    s.generator.toleranz = 0.5L;
    s.generator.zielmasse = 0;
}

void TForm1::ExitClick() { close(); }

void TForm1::Button2Click() {
    if (!windows_.form10) return;
    windows_.form10->show();
    windows_.form10->raise();
    windows_.form10->activateWindow();
}

void TForm1::PageControl1Enter() { TabSheet4->PageControl1Enter(); }

void TForm1::closeEvent(QCloseEvent* event) {
    // Closing the main window ends the program, companion windows and all; nothing is saved.
    event->accept();
    QApplication::quit();
}

}  // namespace molarix
