#include "desktop/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QThread>
#include <exception>
#include <functional>

#include "desktop/about_window.h"
#include "desktop/elements/element_page.h"
#include "desktop/elements/picker_window.h"
#include "desktop/formula/molecule_page.h"
#include "desktop/generator/fragment_page.h"
#include "desktop/hires/formula_search_window.h"
#include "desktop/hires/hires_page.h"
#include "desktop/hires/hires_state.h"
#include "desktop/isotopes/comparison_page.h"
#include "desktop/isotopes/comparison_plot_window.h"
#include "desktop/program_states.h"
#include "desktop/reaction/planner_window.h"
#include "desktop/reaction/reaction_page.h"
#include "desktop/widgets/focus_watcher.h"
#include "desktop/widgets/missing_data_window.h"
#include "desktop/widgets/molarix_application.h"
#include "desktop/widgets/notice_label.h"
#include "desktop/widgets/page_exchange.h"
#include "desktop/widgets/page_mnemonics.h"
#include "desktop/widgets/ui_fonts.h"
#include "desktop/widgets/ui_layout.h"
#include "engine/core/run_error.h"
#include "engine/formula/formula_language.h"

namespace molarix {

namespace {
// Where the switch "Erweiterte Formeln" is kept between runs, in the user's settings.
const QString kExtendedKey = QStringLiteral("Formeln/erweitert");
}  // namespace

MainWindow::MainWindow(ProgramStates& states, QWidget* parent)
    : QWidget(parent),
      formeln_(states.formeln),
      exchange_(new PageExchange(this)),
      focus_(new FocusWatcher(this)) {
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
    elementPage_ = new ElementPage(states.elemente);
    const PseTabelle& pse = states.elemente.pse;
    formeln_.extended = QSettings().value(kExtendedKey, false).toBool();
    moleculePage_ = new MoleculePage(pse, formeln_, *exchange_);
    comparisonPage_ = new ComparisonPage(pse, formeln_, states.spektrum, *exchange_);
    reactionPage_ = new ReactionPage(pse, formeln_, states.reaktion, *exchange_);
    fragmentPage_ = new FragmentPage(pse, formeln_, states.generator, *exchange_);
    hiresPage_ = new HiresPage(pse, states.hires);
    PageControl1->addTab(elementPage_, QStringLiteral("&PSE"));
    PageControl1->addTab(moleculePage_, QStringLiteral("&Molekel"));
    PageControl1->addTab(comparisonPage_, QStringLiteral("&Vergleich"));
    PageControl1->addTab(reactionPage_, QStringLiteral("&Reaktion"));
    PageControl1->addTab(fragmentPage_, QStringLiteral("&Fragment"));
    // U: the H of its first letter labels "&Hinzufügen" on "&Vergleich".
    PageControl1->addTab(hiresPage_, QStringLiteral("Hocha&uflösung"));
    PageControl1->setCurrentWidget(comparisonPage_);
    // Alt+letter: the current page's own controls before the tabs.
    new PageMnemonics(PageControl1);

    Exit = place(new QPushButton(QStringLiteral("E&xit"), this), "Exit", 18, 432, 105, 25);
    Button2 = place(new QPushButton(QStringLiteral("Über"), this), "Button2", 376, 432, 105, 25);
    // Alt+N: no page and no tab uses the letter.
    Erweitert = new QCheckBox(QStringLiteral("Erweiterte Formel&n"));
    Erweitert->setObjectName(QStringLiteral("Erweitert"));
    Erweitert->setFont(sansFont(8));
    Erweitert->setChecked(formeln_.extended);
    Erweitert->setToolTip(
        QStringLiteral(
            "Formeln mit Klammern, Hydraten (· oder *), Isotopen ([13C], D), Ladung (^+) und "
            "Abkürzungen aus %1")
            .arg(QString::fromLatin1(kAbbreviationFileName)));
    // In the row of "E&xit" and "Über", where it moves no control of the pages and leaves
    // the tab bar the whole width for its six tabs.
    Erweitert->setParent(this);
    place(Erweitert, "Erweitert", 130, 436, 122, 18);
    // Last in the window's tab order: Tab from the tab bar still goes into the page.
    QWidget::setTabOrder(Button2, Erweitert);
    // Alt+N and a click switch without taking the focus from the field the user is typing
    // in; Tab still reaches the switch.
    Erweitert->setFocusPolicy(Qt::TabFocus);
    Erweitert->installEventFilter(this);
    AbkuerzungenHinweis = place(new NoticeLabel(this), "AbkuerzungenHinweis", 254, 430, 118, 30);
    AbkuerzungenHinweis->setFont(sansFont(7));
    // The tab bar is the first stop of the window's tab order and holds the focus at start,
    // so no page's enter event fires before the user moves into a page.
    // A click on a tab takes the focus onto the tab bar, so changing pages by mouse fires
    // no page's enter event either.
    PageControl1->tabBar()->setFocusPolicy(Qt::StrongFocus);
    PageControl1->tabBar()->setFocus();

    connect(Exit, &QPushButton::clicked, this, &MainWindow::ExitClick);
    connect(Button2, &QPushButton::clicked, this, &MainWindow::Button2Click);
    connect(Erweitert, &QCheckBox::toggled, this, &MainWindow::setExtendedFormulas);
    // One watcher for the page control and every page: when the focus moves from one page
    // to another, the page left hears of it before the page entered.
    focus_->watch(PageControl1, [this] { PageControl1Enter(); });
    elementPage_->watchFocus(*focus_);
    moleculePage_->watchFocus(*focus_);
    comparisonPage_->watchFocus(*focus_);
    reactionPage_->watchFocus(*focus_);
    fragmentPage_->watchFocus(*focus_);
    hiresPage_->watchFocus(*focus_);

    try {
        FormCreate();
    } catch (const RunError& e) {
        // The window is created all the same; the steps after the failing one are skipped.
        showErrorBox(QString::fromUtf8(e.what()));
    }
    loadAbbreviations(states.elemente.pse);
}

void MainWindow::loadAbbreviations(const PseTabelle& pse) {
    // Read once at start, from the working folder beside "PSE.DAT"; a missing file is
    // written with the defaults, so that a lab finds the list it can extend.
    AbbreviationFile file = abkuerzungenLaden(kAbbreviationFileName, pse, true);
    formeln_.abbreviations = std::move(file.liste);
    formeln_.fileNotices = std::move(file.meldungen);
    // The high-resolution page always reads the extended language, with the lab's list.
    hiresPage_->setAbbreviations(&formeln_.abbreviations);
    // Said once, where it takes no key: a box would stand between the user and the pages.
    QStringList notices;
    QStringList lines;  // the numbers of the refused lines
    static const QRegularExpression lineNumber(QStringLiteral("^Zeile (\\d+):"));
    for (const std::string& m : formeln_.fileNotices) {
        // The refused lines name their line; the file's own troubles name the file.
        const QString text = QString::fromStdString(m);
        const QRegularExpressionMatch line = lineNumber.match(text);
        if (line.hasMatch()) lines << line.captured(1);
        notices << (text.startsWith(QLatin1String(kAbbreviationFileName))
                        ? text
                        : QStringLiteral("%1, %2").arg(QLatin1String(kAbbreviationFileName), text));
    }
    AbkuerzungenHinweis->setNotices(notices);
    // Where the reasons do not fit between the buttons, the line numbers do; the reasons
    // stay in the tooltip.
    if (!lines.isEmpty() && AbkuerzungenHinweis->heightForWidth(AbkuerzungenHinweis->width()) >
                                AbkuerzungenHinweis->height()) {
        AbkuerzungenHinweis->setText(
            QStringLiteral("%1: %2 %3 verworfen")
                .arg(QLatin1String(kAbbreviationFileName),
                     lines.size() == 1 ? QStringLiteral("Zeile") : QStringLiteral("Zeilen"),
                     lines.join(QStringLiteral(", "))));
    }
}

MainWindow::~MainWindow() = default;

void MainWindow::setCompanions(const CompanionWindows& windows) {
    windows_ = windows;
    elementPage_->setWindows(windows.picker, windows.dataError, windows.atomicNumber);
    moleculePage_->setMissingDataWindow(windows.missingData);
    comparisonPage_->setWindows(windows.plot, windows.missingData);
    reactionPage_->setPlanner(windows.planner);
    hiresPage_->setProfileWindow(windows.profile);
    // The formula search opens from the high-resolution page with the page's ion and observed
    // peaks, and hands a chosen hit back into the page's formula field.
    if (windows.formulaSearch) {
        FormulaSearchWindow* search = windows.formulaSearch;
        search->setAbbreviations(&formeln_.abbreviations);
        connect(hiresPage_, &HiresPage::formulaSearchWanted, search, [this, search] {
            const HiresState& s = hiresPage_->state();
            search->setPageContext(QString::fromStdString(s.ion), s.observed.peaks,
                                   hiresPage_->monoisotopicObservedPeak());
            search->activate();
        });
        connect(search, &FormulaSearchWindow::formulaChosen, hiresPage_, &HiresPage::takeFormula);
    }
    // The picker's buttons search on the element page.
    if (windows.picker) {
        connect(windows.picker, &PickerWindow::symbolChosen, elementPage_,
                &ElementPage::symbolsuchen);
    }
    if (windows.plot) {
        connect(exchange_, &PageExchange::showPlot, windows.plot, &ComparisonPlotWindow::showFor);
        connect(exchange_, &PageExchange::hidePlot, windows.plot, &QWidget::hide);
    }
    // "OK" in "Fehlende Daten" puts the focus into the "&Molekel" formula field.
    if (windows.missingData)
        windows.missingData->setOnOk([this] { moleculePage_->focusFormula(); });
}

// The state structs start with the values the program starts with; what is left here are
// the steps after loading the element table, which a failed load skips.
void MainWindow::FormCreate() {
    elementPage_->tabelleLaden();
    elementPage_->setGridHeadings();
    elementPage_->elementzeigen(1);
    fragmentPage_->setGridHeadings();
    comparisonPage_->setGridColumns();
    fragmentPage_->setStartValues();
}

void MainWindow::ExitClick() {
    close();
}

void MainWindow::Button2Click() {
    if (!windows_.about) return;
    windows_.about->show();
    windows_.about->raise();
    windows_.about->activateWindow();
}

void MainWindow::PageControl1Enter() {
    fragmentPage_->PageControl1Enter();
}

void MainWindow::setExtendedFormulas(bool on) {
    if (Erweitert->isChecked() != on) Erweitert->setChecked(on);  // comes back here
    if (formeln_.extended == on) return;
    formeln_.extended = on;
    QSettings().setValue(kExtendedKey, on);
    // The page in front calculates last, so that the marker line and the plot window show
    // its formula. Reading the formulas again is no new use of a formula: the one used
    // last stays the one the pages offer on entry.
    const std::string last = exchange_->formel();
    QWidget* front = PageControl1->currentWidget();
    const std::pair<QWidget*, std::function<void()>> pages[] = {
        {moleculePage_, [this] { moleculePage_->formelNeuLesen(); }},
        {comparisonPage_, [this] { comparisonPage_->formelNeuLesen(); }},
        {reactionPage_, [this] { reactionPage_->formelNeuLesen(); }},
        {fragmentPage_, [this] { fragmentPage_->formelNeuLesen(); }},
    };
    // A run-time error of one page leaves the others to be read all the same; the first is
    // shown once they are.
    std::exception_ptr failure;
    auto reread = [&failure](const std::function<void()>& f) {
        try {
            f();
        } catch (const RunError&) {
            if (!failure) failure = std::current_exception();
        }
    };
    for (const auto& [page, f] : pages) {
        if (page != front) reread(f);
    }
    for (const auto& [page, f] : pages) {
        if (page == front) reread(f);
    }
    exchange_->setFormel(last);
    if (failure) std::rethrow_exception(failure);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Erweitert && event->type() == QEvent::Shortcut) {
        Erweitert->click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Closing the main window ends the program, companion windows and all; nothing is saved.
    // The event loop ends at once: quit() would first ask every window to close, and the
    // companions that refuse to (the picker, "Eingabe Ordnungszahl") would keep it running.
    // Without a running loop there is nothing to end (exit() would end the next one).
    event->accept();
    if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
}

}  // namespace molarix
