// The "&Fragment" page driven as a user does: the formula and its ranges grid, target
// mass and tolerance, "&Rechne" and the hit list, a click on a hit, a long search stopped.

#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>

#include "desktop/formula/molecule_page.h"
#include "desktop/generator/fragment_page.h"
#include "desktop/generator/hit_list_model.h"
#include "desktop/hires/hires_page.h"
#include "desktop/isotopes/comparison_page.h"
#include "desktop/widgets/qt_text.h"
#include "program_test_support.h"

using namespace molarix;
using namespace molarix::test;

namespace {

QStringList rangeRow(const FragmentView& p, int r) {
    return {cell(p.StringGrid1, 0, r), cell(p.StringGrid1, 1, r), cell(p.StringGrid1, 2, r)};
}

QStringList hitRow(const FragmentView& p, int r) {
    const HitListModel* m = p->hitList();
    return {m->text(0, r), m->text(1, r), m->text(2, r)};
}

// Replaces a field's text by typing, then leaves it with Tab.
void typeAndLeave(QLineEdit* field, const char* text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Tab);
}

void setRange(const FragmentView& p, int row, const char* von, const char* bis) {
    setCell(p.StringGrid1, 1, row, QString::fromLatin1(von));
    setCell(p.StringGrid1, 2, row, QString::fromLatin1(bis));
}

// Moves to another page as a user does: the focus on the tab bar (where a click on a tab
// leaves it), the tab selected, then a click into the field.
bool enterByTab(const MainView& f, QWidget* page, QWidget* field) {
    QTabBar* bar = f.PageControl1->tabBar();
    bar->setFocus(Qt::MouseFocusReason);
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      bar->tabRect(f.PageControl1->indexOf(page)).center());
    return enterPage(f, page, field);
}

}  // namespace

class FragmentPageTest : public QObject {
    Q_OBJECT

  private slots:
    // The grid lists the elements with their ranges; a slot keeps its range when the
    // formula changes, typed ranges count only once "&Rechne" has read them, a new element
    // gets 0 to 5.
    void rangesGridFollowsTheFormula() {
        WorkFolder folder;
        auto w = startProgram(folder);
        QVERIFY(w);
        MainView f(*w->mainWindow);
        FragmentView p(f.TabSheet4);
        QVERIFY(enterPage(f, p.page, p.Edit11));
        QTest::keyClicks(p.Edit11, "CH4");
        QCOMPARE(rangeRow(p, 0), (QStringList{"Element", " von ", " bis"}));
        QCOMPARE(rangeRow(p, 1), (QStringList{" C", "    0", "    5"}));
        QCOMPARE(rangeRow(p, 2), (QStringList{" H", "    0", "    5"}));
        QCOMPARE(rangeRow(p, 3), (QStringList{"", "", ""}));
        // Coming back into the formula with Shift+Tab leaves its text unselected.
        QTest::keyClick(p.Edit11, Qt::Key_Tab);
        QTest::keyClick(p.Edit12, Qt::Key_Backtab);
        QVERIFY(p.Edit11->hasFocus());
        QVERIFY(!p.Edit11->hasSelectedText());

        setRange(p, 1, "2", " 7x");
        QTest::mouseClick(p.Button5, Qt::LeftButton);
        QCOMPARE(rangeRow(p, 1), (QStringList{" C", "    2", "    7"}));
        setRange(p, 2, "1", "9");  // typed, not calculated
        p.Edit11->setText(QStringLiteral("CHO"));
        QCOMPARE(rangeRow(p, 1), (QStringList{" C", "    2", "    7"}));
        QCOMPARE(rangeRow(p, 2), (QStringList{" H", "    0", "    5"}));
        QCOMPARE(rangeRow(p, 3), (QStringList{" O", "    0", "    5"}));
        // The fixed column is not for typing.
        QVERIFY(!(p.StringGrid1->item(4, 0)->flags() & Qt::ItemIsEditable));
    }

    // Target and tolerance: their formats after leaving the fields and on entering the
    // page, which takes the target from the observed spectrum's mean mass again.
    void targetAndToleranceFields() {
        WorkFolder folder;
        auto w = startProgram(folder);
        QVERIFY(w);
        MainView f(*w->mainWindow);
        FragmentView p(f.TabSheet4);
        QVERIFY(enterPage(f, p.page, p.Edit11));
        QCOMPARE(p.Edit12->text(), QStringLiteral("    0.000"));
        QCOMPARE(p.Edit13->text(), QStringLiteral("0.5000"));
        typeAndLeave(p.Edit12, "16");
        QCOMPARE(p.Edit12->text(), QStringLiteral("   16.000"));
        typeAndLeave(p.Edit13, "0.25");
        QCOMPARE(p.Edit13->text(), QStringLiteral("   0.250"));
        QCOMPARE(static_cast<long double>(f.TabSheet4->generator().toleranz), 0.25L);
        typeAndLeave(p.Edit12, "1,5");  // not a number: 0, and the field says so
        QCOMPARE(p.Edit12->text(), QStringLiteral("    0.000"));

        // Observed peaks 35 (100) and 37 (50) have the mean mass (3500 + 1850) / 150.
        ComparisonView v(f.TabSheet1);
        QVERIFY(enterByTab(f, v.page, v.Edit2));
        for (auto [mass, abundance] : {std::pair{"35", "100"}, std::pair{"37", "50"}}) {
            v.Edit3->setText(QString::fromLatin1(mass));
            v.Edit4->setText(QString::fromLatin1(abundance));
            v->Button3Click();
        }
        QVERIFY(enterByTab(f, p.page, p.Edit11));
        QCOMPARE(p.Edit12->text(), QString::number(5350.0 / 150, 'f', 3).rightJustified(9));
        QCOMPARE(p.Edit13->text(), QStringLiteral("0.2500"));
    }

    // A mass or tolerance typed with a decimal comma reads as 0, as before, and the line
    // under the fields says so until a number with a point is typed; a formula the scanner
    // cannot read says why under the formula.
    void decimalCommaAndUnreadableFormulaAreSaid() {
        WorkFolder folder;
        auto w = startProgram(folder);
        QVERIFY(w);
        MainView f(*w->mainWindow);
        FragmentView p(f.TabSheet4);
        auto* notice = p.page->findChild<QLabel*>(QStringLiteral("Hinweis"));
        auto* formulaNotice = p.page->findChild<QLabel*>(QStringLiteral("FormelHinweis"));
        QVERIFY(notice && formulaNotice);
        QVERIFY(enterPage(f, p.page, p.Edit11));
        QVERIFY(!notice->isVisible());

        typeAndLeave(p.Edit12, "194,19");
        QCOMPARE(p.Edit12->text(), QStringLiteral("    0.000"));
        QCOMPARE(static_cast<long double>(f.TabSheet4->generator().zielmasse), 0.0L);
        typeAndLeave(p.Edit13, "0,05");
        QCOMPARE(p.Edit13->text(), QStringLiteral("   0.000"));
        QCOMPARE(static_cast<long double>(f.TabSheet4->generator().toleranz), 0.0L);
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->text(), QStringLiteral("Masse „194,19“, Toleranz „0,05“ als 0 gelesen: "
                                                "Zahlen mit Punkt statt Komma"));
        QVERIFY(notice->fontMetrics().horizontalAdvance(notice->text()) <= notice->width());
        typeAndLeave(p.Edit12, "194.19");
        QCOMPARE(p.Edit12->text(), QStringLiteral("  194.190"));
        QCOMPARE(notice->text(),
                 QStringLiteral("Toleranz „0,05“ als 0 gelesen: Zahlen mit Punkt statt Komma"));
        typeAndLeave(p.Edit13, "0.05");
        QVERIFY(!notice->isVisible());

        QTest::keyClicks(p.Edit11, "h2o");
        QVERIFY(formulaNotice->isVisible());
        QVERIFY(formulaNotice->text().contains(QStringLiteral("Großbuchstaben")));
        p.Edit11->clear();
        QTest::keyClicks(p.Edit11, "H2O");
        QVERIFY(!formulaNotice->isVisible());
    }

    void startWithoutDataFileShowsToleranceZero() {
        WorkFolder folder;
        auto w = createWindows();
        MainView f(*w->mainWindow);
        f->show();
        QVERIFY(QTest::qWaitForWindowActive(f.form));
        QCOMPARE(static_cast<long double>(f.TabSheet4->generator().toleranz), 0.0L);
        FragmentView p(f.TabSheet4);
        QVERIFY(enterPage(f, p.page, p.Edit11));
        QCOMPARE(p.Edit13->text(), QStringLiteral("0.0000"));
    }

    // "&Rechne" lists the hits with mass, deviation and formula; a search without hits
    // leaves the list empty, and a click into the empty list hands nothing over.
    void searchListsTheHits() {
        WorkFolder folder;
        auto w = startProgram(folder);
        QVERIFY(w);
        MainView f(*w->mainWindow);
        FragmentView p(f.TabSheet4);
        QVERIFY(enterPage(f, p.page, p.Edit11));
        QTest::keyClicks(p.Edit11, "CH4");
        typeAndLeave(p.Edit12, "16");
        QTest::mouseClick(p.Button5, Qt::LeftButton);
        // 12.011 + 4 * 1.008 = 16.043; C1H3 (15.035) and C1H5 (17.051) are about 1 away.
        QCOMPARE(p->hitList()->rowCount(), 1);
        QCOMPARE(hitRow(p, 0), (QStringList{"   16.043 : ", " 0.04 : ", " C1  H4 "}));
        // At least 80, 60 and 200 pixels, and wide enough for the texts in the list's face.
        const int least[] = {80, 60, 200};
        for (int c = 0; c < 3; ++c) {
            QVERIFY(p.StringGrid2->columnWidth(c) >= least[c]);
            QVERIFY(p.StringGrid2->fontMetrics().horizontalAdvance(hitRow(p, 0)[c]) <
                    p.StringGrid2->columnWidth(c));
        }

        typeAndLeave(p.Edit12, "16.002");
        typeAndLeave(p.Edit13, "1.1");
        QTest::mouseClick(p.Button5, Qt::LeftButton);
        QCOMPARE(p->hitList()->rowCount(), 3);
        QCOMPARE(hitRow(p, 0), (QStringList{"   15.035 : ", "-0.97 : ", " C1  H3 "}));
        QCOMPARE(hitRow(p, 1), (QStringList{"   16.043 : ", " 0.04 : ", " C1  H4 "}));
        QCOMPARE(hitRow(p, 2), (QStringList{"   17.051 : ", " 1.05 : ", " C1  H5 "}));

        typeAndLeave(p.Edit12, "5000");
        QTest::mouseClick(p.Button5, Qt::LeftButton);
        QCOMPARE(p->hitList()->rowCount(), 0);
        QCOMPARE(hitRow(p, 0), (QStringList{"", "", ""}));
        const QString compared = ComparisonView(f.TabSheet1).Edit2->text();
        QTest::mouseClick(p.StringGrid2->viewport(), Qt::LeftButton, {}, QPoint(20, 5));
        QCOMPARE(ComparisonView(f.TabSheet1).Edit2->text(), compared);

        // A formula the check rejects: empty ranges grid, the marker under the "&Molekel"
        // formula, and a search with no element finds nothing.
        p.Edit11->setText(QStringLiteral("H2o"));
        QCOMPARE(rangeRow(p, 1), (QStringList{"", "", ""}));
        QCOMPARE(MoleculeView(f.Molekel).Label1->text(), QStringLiteral("  ^").leftJustified(60));
        typeAndLeave(p.Edit12, "0");
        QTest::mouseClick(p.Button5, Qt::LeftButton);
        QCOMPARE(p->hitList()->rowCount(), 0);
        QVERIFY(shownErrors().isEmpty());
    }

    // The formulas of a search of three elements show whole at first sight, beside their
    // masses and deviations, in a face no smaller than 9 pixels, the list within the page.
    void typicalFormulasShowWholeAtFirstSight() {
        WorkFolder folder;
        auto w = startProgram(folder);
        QVERIFY(w);
        MainView f(*w->mainWindow);
        FragmentView p(f.TabSheet4);
        QVERIFY(enterPage(f, p.page, p.Edit11));
        QTest::keyClicks(p.Edit11, "C6H12O6");
        for (int row = 1; row <= 3; ++row) setRange(p, row, "0", "20");
        typeAndLeave(p.Edit12, "180.16");
        typeAndLeave(p.Edit13, "0.02");
        QTest::mouseClick(p.Button5, Qt::LeftButton);
        QTableView* list = p.StringGrid2;
        QVERIFY(p->hitList()->rowCount() > 0);
        QVERIFY(QFontInfo(list->font()).pixelSize() >= 9);
        QVERIFY(p.page->rect().contains(list->geometry()));
        bool glucose = false;
        for (int row = 0; row < p->hitList()->rowCount(); ++row) {
            const QStringList texts = hitRow(p, row);
            glucose = glucose || texts[2] == QStringLiteral(" C6  H12 O6 ");
            for (int c = 0; c < 3; ++c) {
                QVERIFY2(list->columnViewportPosition(c) +
                                 list->fontMetrics().horizontalAdvance(texts[c].trimmed()) <
                             list->viewport()->width(),
                         qPrintable(texts[c]));
            }
        }
        QVERIFY(glucose);
    }

    // Pressing the mouse on a hit hands its formula without blanks to the comparison and
    // shows the plot window; the "&Vergleich" page stays behind.
    void clickOnAHitRunsTheComparison() {
        WorkFolder folder;
        auto w = startProgram(folder);
        QVERIFY(w);
        MainView f(*w->mainWindow);
        FragmentView p(f.TabSheet4);
        QVERIFY(enterPage(f, p.page, p.Edit11));
        QTest::keyClicks(p.Edit11, "CHO");
        setRange(p, 1, "6", "6");
        setRange(p, 2, "12", "12");
        setRange(p, 3, "5", "6");
        typeAndLeave(p.Edit12, "180.156");
        QTest::mouseClick(p.Button5, Qt::LeftButton);
        QCOMPARE(hitRow(p, 0), (QStringList{"  180.156 : ", " 0.00 : ", " C6  H12 O6 "}));
        w->plot->hide();

        const QRect r = p.StringGrid2->visualRect(p->hitList()->index(0, 0));
        QTest::mouseClick(p.StringGrid2->viewport(), Qt::LeftButton, {}, r.center());
        ComparisonView v(f.TabSheet1);
        QCOMPARE(v.Edit2->text(), QStringLiteral("C6H12O6"));
        QVERIFY(w->plot->isVisible());
        QCOMPARE(f.PageControl1->currentWidget(), static_cast<QWidget*>(p.page));
        // The comparison ran: its heading shows the molar mass 180.156.
        QCOMPARE(cell(v.StringGrid4, 4, 0), QStringLiteral(" 180.2"));
        QCOMPARE(cell(v.StringGrid4, 3, 1), QStringLiteral(" 180.1"));  // first peak, 12C6
    }

    // Tab walks the ranges grid's thirty cells and then leaves it for "&Rechne"; Shift+Tab
    // walks back and leaves for the tolerance. Ctrl+Tab turns the page from the grid.
    void tabLeavesTheRangesGridAtItsEnds() {
        WorkFolder folder;
        auto w = startProgram(folder);
        QVERIFY(w);
        MainView f(*w->mainWindow);
        FragmentView p(f.TabSheet4);
        QVERIFY(enterPage(f, p.page, p.Edit11));
        QTest::keyClicks(p.Edit11, "CH4");
        QWidget* grid = p.StringGrid1;
        using Walk = std::tuple<Qt::Key, QWidget*, QWidget*>;
        for (auto [key, from, to] :
             {Walk{Qt::Key_Tab, p.Edit13, p.Button5}, Walk{Qt::Key_Backtab, p.Button5, p.Edit13}}) {
            from->setFocus(Qt::OtherFocusReason);
            QSet<QPair<int, int>> visited;
            for (int i = 0; i < 40 && QApplication::focusWidget() != to; ++i) {
                QTest::keyClick(QApplication::focusWidget(), key);
                if (QApplication::focusWidget() == grid) {
                    visited.insert({p.StringGrid1->currentRow(), p.StringGrid1->currentColumn()});
                }
            }
            QCOMPARE(QApplication::focusWidget(), to);
            QCOMPARE(visited.size(), 2 * kFragmentSlots);
        }
        grid->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(grid, Qt::Key_Tab, Qt::ControlModifier);
        // Ctrl+Tab goes on to the page after "&Fragment", the high-resolution page.
        QCOMPARE(f.PageControl1->currentWidget(), static_cast<QWidget*>(pageOf<HiresPage>(f.form)));
    }

    // A hit goes to the comparison by the left button and by Return or Enter on the selected
    // hit; the right button hands nothing over and leaves the selection for "Kopieren".
    void hitsGoToTheComparisonByClickOrReturn_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("handed");  // empty: nothing
        QTest::addColumn<int>("selected");
        QTest::addRow("left button on the second hit") << "left"
                                                       << "C1H4" << 1;
        QTest::addRow("right button on the second hit") << "right"
                                                        << "" << 0;
        QTest::addRow("Return") << "return"
                                << "C1H3" << 0;
        QTest::addRow("Enter") << "enter"
                               << "C1H3" << 0;
        QTest::addRow("Down, then Return") << "down return"
                                           << "C1H4" << 1;
        QTest::addRow("Down alone") << "down"
                                    << "" << 1;
    }
    void hitsGoToTheComparisonByClickOrReturn() {
        QFETCH(QString, action);
        QFETCH(QString, handed);
        QFETCH(int, selected);
        WorkFolder folder;
        auto w = startProgram(folder);
        QVERIFY(w);
        MainView f(*w->mainWindow);
        FragmentView p(f.TabSheet4);
        QVERIFY(enterPage(f, p.page, p.Edit11));
        QTest::keyClicks(p.Edit11, "CH4");
        typeAndLeave(p.Edit12, "16.002");
        typeAndLeave(p.Edit13, "1.1");
        QTest::mouseClick(p.Button5, Qt::LeftButton);
        QCOMPARE(p->hitList()->rowCount(), 3);  // C1H3, C1H4, C1H5
        QSignalSpy spy(f.exchange, &PageExchange::compareFormula);
        QTableView* list = p.StringGrid2;
        list->setFocus(Qt::OtherFocusReason);
        const QPoint second = list->visualRect(p->hitList()->index(1, 0)).center();
        for (const QString& step : action.split(QLatin1Char(' '))) {
            if (step == QStringLiteral("left") || step == QStringLiteral("right")) {
                const Qt::MouseButton b =
                    step == QStringLiteral("left") ? Qt::LeftButton : Qt::RightButton;
                QTest::mousePress(list->viewport(), b, {}, second);
                QTest::mouseRelease(list->viewport(), b, {}, second);
            } else {
                const Qt::Key key = step == QStringLiteral("down")     ? Qt::Key_Down
                                    : step == QStringLiteral("return") ? Qt::Key_Return
                                                                       : Qt::Key_Enter;
                QTest::keyClick(list, key,
                                key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            }
        }
        QStringList got;
        for (const QList<QVariant>& args : spy) got << args.at(0).toString();
        QCOMPARE(got, handed.isEmpty() ? QStringList() : QStringList{handed});
        const QModelIndexList rows = list->selectionModel()->selectedRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].row(), selected);
    }

    // Regression: "&Rechne" read the composition that the program shares, which a click on
    // a hit replaces by that hit's formula with its zero counts left out ('C1O1' for C, H,
    // O). Calculating again then searched C and H only and named the H counts "O".
    void calculatingAgainAfterAClickOnAHit() {
        WorkFolder folder;
        auto w = startProgram(folder);
        QVERIFY(w);
        MainView f(*w->mainWindow);
        FragmentView p(f.TabSheet4);
        QVERIFY(enterPage(f, p.page, p.Edit11));
        QTest::keyClicks(p.Edit11, "CHO");
        setRange(p, 1, "0", "2");
        setRange(p, 2, "0", "4");
        setRange(p, 3, "0", "1");
        typeAndLeave(p.Edit12, "28");
        typeAndLeave(p.Edit13, "0.1");
        QTest::mouseClick(p.Button5, Qt::LeftButton);
        // CO 12.011 + 15.999 = 28.010 and C2H4 24.022 + 4.032 = 28.054.
        const QList<QStringList> hits = {{"   28.010 : ", " 0.01 : ", " C1  O1 "},
                                         {"   28.054 : ", " 0.05 : ", " C2  H4 "}};
        QCOMPARE(p->hitList()->rowCount(), 2);
        for (int r = 0; r < 2; ++r) QCOMPARE(hitRow(p, r), hits[r]);

        const QRect r = p.StringGrid2->visualRect(p->hitList()->index(0, 0));
        QTest::mouseClick(p.StringGrid2->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(f.exchange->formel(), std::string("C1O1"));
        QTest::mouseClick(p.Button5, Qt::LeftButton);
        QCOMPARE(p->hitList()->rowCount(), 2);
        for (int row = 0; row < 2; ++row) QCOMPARE(hitRow(p, row), hits[row]);
    }

    // Regression: a range below 0 or above 200 and a sixteenth element went beyond the
    // generator's tables. The grid shows the range searched; all fifteen slots have a row;
    // a longer formula is refused with a message and leaves the hit list alone.
    void rangesAndElementsBeyondTheTables() {
        WorkFolder folder;
        auto w = startProgram(folder);
        QVERIFY(w);
        MainView f(*w->mainWindow);
        FragmentView p(f.TabSheet4);
        QVERIFY(enterPage(f, p.page, p.Edit11));
        QTest::keyClicks(p.Edit11, "C");
        setRange(p, 1, "-3", "300");
        typeAndLeave(p.Edit12, "2402.2");  // 200 * 12.011
        QTest::mouseClick(p.Button5, Qt::LeftButton);
        QCOMPARE(rangeRow(p, 1), (QStringList{" C", "    0", "  200"}));
        QCOMPARE(hitRow(p, 0), (QStringList{" 2402.200 : ", " 0.00 : ", " C200"}));

        p.Edit11->setText(QString(15, QLatin1Char('H')));
        QCOMPARE(p.StringGrid1->rowCount(), 16);
        QCOMPARE(rangeRow(p, 15), (QStringList{" H", "    0", "    5"}));
        setRange(p, 15, "1", "1");  // the last slot's range is read back like the others
        typeAndLeave(p.Edit12, "1");
        QTest::mouseClick(p.Button5, Qt::LeftButton);
        QCOMPARE(p->hitList()->rowCount(), 1);
        QCOMPARE(hitRow(p, 0)[2], QStringLiteral(" H1 "));
        QCOMPARE(static_cast<int>(f.TabSheet4->generator().fragmentelemente[15].von), 1);

        p.Edit11->setText(QString(16, QLatin1Char('H')));
        QCOMPARE(rangeRow(p, 15), (QStringList{" H", "    1", "    1"}));
        QTest::mouseClick(p.Button5, Qt::LeftButton);
        QCOMPARE(shownErrors(), QStringList{QString::fromUtf8(kTooManyElements)});
        QCOMPARE(hitRow(p, 0)[2], QStringLiteral(" H1 "));
    }

    // A long search shows its progress window, the windows go on repainting, and
    // "Abbrechen" ends the search with an empty hit list: nothing of the search before
    // stays under the new target.
    void longSearchShowsProgressAndCanBeStopped() {
        WorkFolder folder;
        auto w = startProgram(folder);
        QVERIFY(w);
        MainView f(*w->mainWindow);
        FragmentView p(f.TabSheet4);
        QVERIFY(enterPage(f, p.page, p.Edit11));
        QTest::keyClicks(p.Edit11, "CH4");
        typeAndLeave(p.Edit12, "16");
        QTest::mouseClick(p.Button5, Qt::LeftButton);
        const QStringList before = hitRow(p, 0);
        QCOMPARE(before[2], QStringLiteral(" C1  H4 "));

        p.Edit11->setText(QStringLiteral("CHOClBr"));
        for (int row = 1; row <= 5; ++row) setRange(p, row, "0", "200");
        typeAndLeave(p.Edit12, "3000");
        p->setProgressDelay(0);

        struct Watch : QObject {
            int paints = 0;
            bool eventFilter(QObject*, QEvent* e) override {
                paints += e->type() == QEvent::Paint;
                return false;
            }
        } watch;
        p->installEventFilter(&watch);
        bool shown = false;
        int paintsSeen = -1;
        int round = 0;
        QTimer timer;
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* dialog = f->findChild<QProgressDialog*>(QStringLiteral("SearchProgress"));
            if (!dialog) return;
            if (++round == 1) {
                shown = dialog->isVisible();
                p->update();
            } else {
                paintsSeen = watch.paints;
                dialog->cancel();
                timer.stop();
            }
        });
        timer.start();
        QTest::mouseClick(p.Button5, Qt::LeftButton);
        timer.stop();
        QVERIFY(shown);
        QVERIFY(paintsSeen > 0);
        QCOMPARE(p->hitList()->rowCount(), 0);
        QCOMPARE(hitRow(p, 0), (QStringList{"", "", ""}));
        QVERIFY(!f->findChild<QProgressDialog*>());
        QVERIFY(shownErrors().isEmpty());
        // Where the hits were, the list says that the search was stopped, until a search
        // lists hits again.
        auto* stopped = p.StringGrid2->findChild<QLabel*>(QStringLiteral("SucheHinweis"));
        QVERIFY(stopped);
        QVERIFY(stopped->isVisible());
        QCOMPARE(stopped->text(), QStringLiteral("Suche abgebrochen"));
        QVERIFY(p.StringGrid2->viewport()->rect().contains(stopped->geometry()));
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.form));
        p.Edit11->setText(QStringLiteral("CH4"));
        typeAndLeave(p.Edit12, "16");
        QTest::mouseClick(p.Button5, Qt::LeftButton);
        QVERIFY(p->hitList()->rowCount() > 0);
        QVERIFY(!stopped->isVisible());
    }

    // The page control taking the focus sets the hit list's column widths.
    void pageControlEnterSetsTheColumnWidths() {
        WorkFolder folder;
        auto w = startProgram(folder);
        QVERIFY(w);
        MainView f(*w->mainWindow);
        FragmentView p(f.TabSheet4);
        p.StringGrid2->setColumnWidth(0, 33);
        p.StringGrid2->setColumnWidth(1, 44);
        f.Exit->setFocus();
        f.PageControl1->tabBar()->setFocus();
        QCOMPARE(p.StringGrid2->columnWidth(0), 80);
        QCOMPARE(p.StringGrid2->columnWidth(1), 60);
    }
};

MOLARIX_TEST_MAIN(FragmentPageTest)
#include "tst_fragment_page.moc"
