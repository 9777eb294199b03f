// The "&Reaktion" page and the planner window, driven as a user drives them: clicks, typed
// lines and yields, values typed into the grid and confirmed with Enter or Tab.

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>

#include "desktop/reaction/reaction_page.h"
#include "desktop/startup.h"
#include "desktop/widgets/fixed_cell_grid.h"
#include "desktop/widgets/qt_text.h"
#include "program_test_support.h"

using namespace molarix;
using molarix::test::shownErrors;
using molarix::test::WorkFolder;

class ReactionPageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WorkFolder> folder_;
    std::unique_ptr<AllWindows> w_;
    MainWindow* f_ = nullptr;
    std::unique_ptr<test::ReactionView> p_;
    PlannerWindow* planner_ = nullptr;
    QTableWidget* grid_ = nullptr;

    ReactionState& reaktion() { return (*p_)->reaktion(); }
    double yield(int n) { return reaktion().ausbeute[n].toDouble(); }
    double einwaage(int i) { return reaktion().ansatz[i].einwaage.toDouble(); }
    QString g(int col, int row) const { return cell(grid_, col, row); }

    void activate(QWidget* window) {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
    }
    // A click into a field of the main window: one click puts the focus there, also the
    // first one into the page.
    void focusField(QLineEdit* field) {
        if (!f_->isActiveWindow()) activate(f_);
        if (!field->hasFocus()) QTest::mouseClick(field, Qt::LeftButton);
        QVERIFY(field->hasFocus());
    }
    // Selects the field's text and types over it, key by key.
    void typeInto(QLineEdit* field, const QString& text) {
        focusField(field);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty()) QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
    // Types a line and presses Enter, which moves on and so evaluates it.
    void enterLine(QLineEdit* field, const QString& text) {
        typeInto(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
    void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), mods);
    }
    void clickCell(int col, int row) {
        if (!planner_->isActiveWindow()) activate(planner_);
        const QRect r = grid_->visualRect(grid_->model()->index(row, col));
        QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, r.center());
    }
    // Clicks the cell and types the text; the first key opens the cell editor.
    void typeCell(int col, int row, const QString& text) {
        clickCell(col, row);
        for (QChar c : text) QTest::keyClicks(QApplication::focusWidget(), QString(c));
    }
    void enterPage() {
        activate(f_);
        QTest::mouseClick(p_->Edit5, Qt::LeftButton);
    }

  private slots:
    void init() {
        folder_ = std::make_unique<WorkFolder>();
        folder_->writePse(test::fixtureTable());
        w_ = createWindows();
        f_ = w_->mainWindow.get();
        const test::MainView main(*f_);
        p_ = std::make_unique<test::ReactionView>(main.TabSheet3);
        planner_ = w_->planner.get();
        grid_ = test::control<QTableWidget>(planner_, "StringGrid1");
        f_->show();
        activate(f_);
        main.PageControl1->setCurrentWidget(p_->page);
    }
    void cleanup() {
        p_.reset();
        w_.reset();
        folder_.reset();
    }

    // Regression: the first click into the page put the focus on the page itself, and the
    // first keys typed ("H2") were lost. The planner still comes up beside the main window,
    // which stays active.
    void firstClickIntoThePageKeepsTheTypedKeys() {
        for (QLineEdit* field : {p_->Edit6, p_->yield3, p_->Edit5}) {
            activate(f_);
            test::MainView(*f_).PageControl1->tabBar()->setFocus(Qt::MouseFocusReason);
            QTest::mouseClick(field, Qt::LeftButton);
            QVERIFY(planner_->isVisible());
            QVERIFY(QTest::qWaitForWindowActive(f_));
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(field));
            field->selectAll();
            QTest::keyClicks(field, "H2");
            QCOMPARE(field->text(), QStringLiteral("H2"));
        }
    }

    void workedExampleThroughThePageAndTheGrid() {
        QCOMPARE(p_->yield2->text(), QStringLiteral("1"));
        enterPage();
        QVERIFY(planner_->isVisible());
        QVERIFY(f_->isActiveWindow());
        // The click's field keeps the focus: the first keys typed go into it.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(p_->Edit5));
        QCOMPARE(p_->yield2->text(), QStringLiteral("1.000"));
        const QStringList headings = {"",         "Molmasse", "Überschuß",  "Stöch.", "Einwaage",
                                      "Molmenge", "Dichte",   "Konz.[M/l]", "Volumen"};
        for (int row = 0; row < 9; ++row) QCOMPARE(g(0, row), headings[row]);

        enterLine(p_->Edit5, "2 H2 + O2");
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(p_->Edit6));
        QCOMPARE(grid_->columnCount(), 3);
        QCOMPARE(g(1, 0), QStringLiteral("H2"));
        QCOMPARE(g(1, 3), QStringLiteral("   2.000"));
        QCOMPARE(g(2, 1), QStringLiteral("  31.998"));
        QCOMPARE(g(2, 4), QStringLiteral("   0.000"));  // nothing carried over the first time
        enterLine(p_->Edit6, "2 H2O");
        typeInto(p_->yield2, "0.9");
        QCOMPARE(yield(2), Real48(0.9L).toDouble());

        typeCell(1, 4, "4.032");
        press(Qt::Key_Return);
        QVERIFY(shownErrors().isEmpty());
        const QStringList names = {"H2", "O2", "H2O"};
        const QStringList masses = {"   2.016", "  31.998", "  18.015"};
        const QStringList weigh = {"   4.032", "  31.998", "  32.427"};
        const QStringList amounts = {"   2.000", "   1.000", "   1.800"};
        QCOMPARE(grid_->columnCount(), 4);
        for (int i = 1; i <= 3; ++i) {
            QCOMPARE(g(i, 0), names[i - 1]);
            QCOMPARE(g(i, 1), masses[i - 1]);
            QCOMPARE(g(i, 4), weigh[i - 1]);
            QCOMPARE(g(i, 5), amounts[i - 1]);
            QCOMPARE(g(i, 2), QStringLiteral("   1.000"));
            QCOMPARE(g(i, 6), QString());
            QCOMPARE(g(i, 8), QString());
        }
        QCOMPARE(p_->Edit7->text(), QStringLiteral(" 1"));
        // Four columns: 4 * 75 + 5, then the client width + 4 + 5.
        const int frame = planner_->frameGeometry().width() - planner_->width();
        QCOMPARE(planner_->frameGeometry().width(), 305 - frame + 9);
    }

    // A line holds 70 characters: the page says what lies beyond them while it is there,
    // and the evaluation uses the first 70.
    void textBeyondSeventyCharactersIsNamed() {
        auto* notice = test::control<QLabel>(p_->page, "Hinweis");
        enterPage();
        const QString line = QStringLiteral("H2 + O2") + QString(63, QLatin1Char(' '));
        typeInto(p_->Edit6, line + QStringLiteral("+ N2"));
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->text(), QStringLiteral("Stufe 1: eine Zeile fasst nur 70 Zeichen; "
                                                "nicht berücksichtigt: „+ N2“"));
        press(Qt::Key_Return);
        QCOMPARE(reaktion().zeilentext[2], (line).toStdString());
        typeInto(p_->Edit6, line);
        QVERIFY(notice->isHidden());
    }

    // Values wider than the planner's columns widen them rather than being cut short, and
    // the headings column stays in view when the substances scroll sideways.
    void plannerShowsEveryValueAndKeepsItsHeadings() {
        enterPage();
        enterLine(p_->Edit5, QStringLiteral("C1 + C2 + C3 + C4 + C5 + C6 + C7 + C8 + C9 + H + O"));
        QCOMPARE(grid_->columnCount(), 12);
        typeCell(1, 4, "123456789.5");
        press(Qt::Key_Return);
        for (int c = 1; c < grid_->columnCount(); ++c) {
            for (int row = 0; row < grid_->rowCount(); ++row) {
                const QString text = g(c, row);
                QVERIFY2(grid_->fontMetrics().horizontalAdvance(text) < grid_->columnWidth(c),
                         qPrintable(text));
            }
        }
        QVERIFY(g(1, 4).contains(QStringLiteral("123456789")));
        auto* fixed = static_cast<FixedCellGrid*>(grid_);
        const QImage before =
            grid_
                ->grab(QRect(grid_->viewport()->pos(),
                             QSize(fixed->fixedWidth(), grid_->viewport()->height())))
                .toImage();
        grid_->horizontalScrollBar()->setValue(grid_->horizontalScrollBar()->maximum());
        QVERIFY(grid_->horizontalScrollBar()->value() > 0);
        const QImage after =
            grid_
                ->grab(QRect(grid_->viewport()->pos(),
                             QSize(fixed->fixedWidth(), grid_->viewport()->height())))
                .toImage();
        QCOMPARE(after, before);
    }

    void linesEvaluateOnLeavingAlongTheEnterChain() {
        enterPage();
        typeInto(p_->Edit10, "H2O");
        QCOMPARE(reaktion().zeilentext[5].str(), std::string());  // typed, not yet left
        QTest::keyClick(p_->Edit10, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(p_->Edit5));
        QCOMPARE(reaktion().zeilentext[5].str(), std::string("H2O"));
        QCOMPARE(g(1, 0), QStringLiteral("H2O"));
        QCOMPARE(reaktion().ansatz[1].zeile, 5);

        enterLine(p_->Edit5, "H2 + O2");
        QCOMPARE(g(2, 0), QStringLiteral("O2"));
        // An emptied educts line is stored and evaluates nothing by itself ...
        enterLine(p_->Edit5, "");
        QVERIFY(reaktion().zeilentext[1].empty());
        QCOMPARE(grid_->columnCount(), 4);
        // ... the next line that is left rebuilds the batch without the educts.
        enterLine(p_->Edit6, "C");
        QCOMPARE(grid_->columnCount(), 3);
        QCOMPARE(g(1, 0), QStringLiteral("C"));
        QCOMPARE(g(2, 0), QStringLiteral("H2O"));
        // Without an educts line a yield stores but rescales nothing any more.
        reaktion().ansatz[2].einwaage = 7.0L;
        typeInto(p_->yield2, ".5");
        QCOMPARE(yield(2), 0.5);
        QCOMPARE(einwaage(2), 7.0);
        // The line is cut to 70 characters when it is stored; the field keeps its text.
        const QString longLine = QStringLiteral("C") + QString(75, QChar('H'));
        enterLine(p_->Edit8, longLine);
        QCOMPARE(p_->Edit8->text(), longLine);
        QCOMPARE(reaktion().zeilentext[3].str().size(), std::size_t{70});
    }

    void yieldsRescaleOnEveryChangeThatReads() {
        enterPage();
        enterLine(p_->Edit5, "H2");
        enterLine(p_->Edit6, "O2");
        typeCell(1, 4, "2.016");
        press(Qt::Key_Return);
        QCOMPARE(g(2, 4), QStringLiteral("  31.998"));

        // Typing "0.9" over an emptied field: "" and "0." are ignored, "0" and "0.9" rescale.
        typeInto(p_->yield2, "");
        QCOMPARE(yield(2), 1.0);
        QTest::keyClicks(p_->yield2, "0");
        QCOMPARE(yield(2), 0.0);
        QCOMPARE(g(2, 4), QStringLiteral("   0.000"));
        QTest::keyClicks(p_->yield2, ".");
        QCOMPARE(yield(2), 0.0);
        QTest::keyClicks(p_->yield2, "9");
        QCOMPARE(g(2, 4), QStringLiteral("  28.798"));  // 31.998 * 0.9 = 28.7982
        QCOMPARE(g(1, 4), QStringLiteral("   2.016"));

        // Texts that do not read as a number change nothing, typed or pasted whole.
        for (const char* bad : {",5", "x1"}) {
            typeInto(p_->yield2, bad);
            QCOMPARE(yield(2), Real48(0.9L).toDouble());
        }
        for (const char* bad : {"0,5", "0.5 ", "0.", "1e"}) {
            p_->yield2->setText(bad);
            QCOMPARE(yield(2), Real48(0.9L).toDouble());
        }

        // The anchor comes from Edit7: from substance 2 its mass stays, the others follow.
        typeInto(p_->Edit7, " 2");
        typeInto(p_->yield2, ".5");
        QCOMPARE(g(2, 4), QStringLiteral("  28.798"));
        QCOMPARE(g(1, 4), QStringLiteral("   3.629"));  // 28.7982 / 31.998 / 0.5 * 2.016
        // Edit7 without an integer: the yield is stored, nothing recalculated.
        for (const char* pos : {"abc", "", "2 "}) {
            typeInto(p_->Edit7, pos);
            typeInto(p_->yield2, "1");
            QCOMPARE(yield(2), 1.0);
            QCOMPARE(g(2, 4), QStringLiteral("  28.798"));
            QCOMPARE(g(1, 4), QStringLiteral("   3.629"));
            typeInto(p_->yield2, ".5");
        }
        QVERIFY(shownErrors().isEmpty());
        // A position outside 1..64 fails after the yield is stored.
        typeInto(p_->Edit7, "70");
        typeInto(p_->yield2, "2");
        QCOMPARE(shownErrors(), QStringList{QStringLiteral("Bereichsüberschreitung")});
        QCOMPARE(yield(2), 2.0);
        QCOMPARE(g(2, 4), QStringLiteral("  28.798"));
        // "0" counts as 1, and only the low 8 bits of the position count: 257 is 1.
        typeInto(p_->Edit7, "0");
        typeInto(p_->yield2, "1");
        QCOMPARE(g(1, 4), QStringLiteral("   3.629"));
        QCOMPARE(g(2, 4), QStringLiteral("  57.596"));  // 1.8 * 31.998
        typeInto(p_->Edit7, "257");
        typeInto(p_->yield2, ".5");
        QCOMPARE(g(1, 4), QStringLiteral("   3.629"));
        QCOMPARE(g(2, 4), QStringLiteral("  28.798"));
        QCOMPARE(shownErrors().size(), 1);
    }

    void enteringAndLeavingThePage() {
        enterPage();
        enterLine(p_->Edit5, "H2 + O2");
        typeInto(p_->yield3, ".25");
        // Leaving the page for another control of the main window hides the planner.
        test::MainView(*f_).Exit->setFocus(Qt::TabFocusReason);
        QVERIFY(!planner_->isVisible());
        // Coming back writes the yields with three decimals, which reads them again.
        reaktion().ansatz[2].einwaage = 99.0L;
        enterPage();
        QVERIFY(planner_->isVisible());
        QCOMPARE(p_->yield3->text(), QStringLiteral("0.250"));
        QCOMPARE(p_->yield5->text(), QStringLiteral("1.000"));
        QCOMPARE(einwaage(2), 0.0);  // rescaled from substance 1, whose mass is 0
        // A second entry with the yields unchanged recalculates nothing.
        test::MainView(*f_).Exit->setFocus(Qt::TabFocusReason);
        reaktion().ansatz[2].einwaage = 99.0L;
        enterPage();
        QCOMPARE(einwaage(2), 99.0);
        QVERIFY(shownErrors().isEmpty());
    }

    // F6 takes the keyboard from the page to the planner's grid and F6 there brings it back
    // to where it was; from the page's tab it enters the page first. Both tool tips say so.
    void f6GoesToThePlannerAndBack_data() {
        QTest::addColumn<QString>("from");
        QTest::addRow("a field") << "yield3";
        QTest::addRow("the tab") << "tab";
    }
    void f6GoesToThePlannerAndBack() {
        QFETCH(QString, from);
        enterPage();
        enterLine(p_->Edit5, "H2 + O2");
        QWidget* start = p_->yield3;
        QWidget* back = p_->yield3;
        if (from == QStringLiteral("tab")) {
            test::MainView(*f_).PageControl1->tabBar()->setFocus(Qt::MouseFocusReason);
            QVERIFY(!planner_->isVisible());
            start = test::MainView(*f_).PageControl1->tabBar();
            back = p_->Edit5;
        } else {
            focusField(p_->yield3);
        }
        QCOMPARE(QApplication::focusWidget(), start);
        press(Qt::Key_F6);
        QVERIFY(QTest::qWaitForWindowActive(planner_));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(grid_));
        // The grid takes typing at once.
        clickCell(1, 4);
        for (QChar c : QStringLiteral("2\r")) {
            press(c == QLatin1Char('\r') ? int{Qt::Key_Return} : int{c.toLatin1()});
        }
        QCOMPARE(einwaage(1), 2.0);
        press(Qt::Key_F6);
        QVERIFY(QTest::qWaitForWindowActive(f_));
        QCOMPARE(QApplication::focusWidget(), back);
        QVERIFY(planner_->isVisible());
        QVERIFY(p_->page->toolTip().contains(QStringLiteral("F6")));
        QVERIFY(planner_->toolTip().contains(QStringLiteral("F6")));
    }

    void acceleratorsLeadToTheFieldsOfTheirRows() {
        enterPage();
        QTest::mouseClick(p_->Edit5, Qt::LeftButton);
        const std::pair<Qt::Key, QLineEdit*> keys[] = {{Qt::Key_2, p_->Edit8},
                                                       {Qt::Key_4, p_->Edit10},
                                                       {Qt::Key_K, p_->Edit7},
                                                       {Qt::Key_E, p_->Edit5},
                                                       {Qt::Key_1, p_->Edit6}};
        for (auto [key, field] : keys) {
            press(key, Qt::AltModifier);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(field));
        }
        // "&Ausbeute:" shows its accelerator, which leads nowhere.
        press(Qt::Key_A, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(p_->Edit6));
        QCOMPARE(p_->Label12->text(), QStringLiteral("&Ausbeute:"));
        // Enter and Tab in Edit7 go back to the educts line.
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Tab}) {
            focusField(p_->Edit7);
            press(key);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(p_->Edit5));
        }
    }

    void gridCellsStoreOnEnterOrTab() {
        enterPage();
        enterLine(p_->Edit5, "O2 + 2 H2");
        // The amount of substance of substance 2 (stoech 2) sets the scale 0.15.
        typeCell(2, 5, "0.3");
        press(Qt::Key_Return);
        QCOMPARE(g(2, 5), QStringLiteral("   0.300"));
        QCOMPARE(g(2, 4), QStringLiteral("   0.605"));  // 0.15 * 2.016 * 2 = 0.6048
        QCOMPARE(g(1, 4), QStringLiteral("   4.800"));  // 0.15 * 31.998 = 4.7997
        QCOMPARE(p_->Edit7->text(), QStringLiteral(" 2"));
        QCOMPARE(reaktion().sollmenge.toDouble(), Real48(0.3L).toDouble());

        // '1,5' does not convert: nothing stored, the cell shows the old value again.
        typeCell(1, 4, "1,5");
        press(Qt::Key_Return);
        QCOMPARE(g(1, 4), QStringLiteral("   4.800"));
        QCOMPARE(p_->Edit7->text(), QStringLiteral(" 1"));

        // A concentration clears the density and the other way round, also a value that
        // does not convert; the volume follows the value that is left.
        typeCell(1, 7, "2");
        press(Qt::Key_Tab);
        QCOMPARE(g(1, 7), QStringLiteral("   2.000"));
        QCOMPARE(g(1, 8), QStringLiteral("   0.075"));  // 4.7997 / 2 / 31.998
        QCOMPARE(grid_->currentColumn(), 2);            // Tab moved on to the next cell
        QCOMPARE(grid_->currentRow(), 7);
        typeCell(1, 6, "1.6");
        press(Qt::Key_Return);
        QCOMPARE(g(1, 6), QStringLiteral("   1.600"));
        QCOMPARE(g(1, 7), QString());
        QCOMPARE(g(1, 8), QStringLiteral("   3.000"));  // 4.7997 / 1.6 = 2.9998
        typeCell(1, 7, "viel");
        press(Qt::Key_Return);
        QCOMPARE(g(1, 6), QString());
        QCOMPARE(g(1, 7), QString());
        QCOMPARE(g(1, 8), QString());
        QCOMPARE(reaktion().ansatz[1].dichte.toDouble(), 0.0);

        // The "Volumen" row takes no input.
        typeCell(2, 6, "0.5");
        press(Qt::Key_Return);
        QCOMPARE(g(2, 8), QStringLiteral("   1.210"));  // 0.6048 / 0.5
        typeCell(2, 8, "77");
        press(Qt::Key_Return);
        QCOMPARE(g(2, 8), QStringLiteral("   1.210"));
        QCOMPARE(g(2, 4), QStringLiteral("   0.605"));

        // A factor typed into the grid rescales from its substance.
        typeCell(2, 2, "2");
        press(Qt::Key_Return);
        QCOMPARE(g(2, 2), QStringLiteral("   2.000"));
        QCOMPARE(g(2, 4), QStringLiteral("   0.605"));
        QCOMPARE(g(1, 4), QStringLiteral("   2.400"));  // s = 0.075: 0.075 * 31.998

        // Any other key writes the column selected before the grid moves.
        clickCell(1, 3);
        QCOMPARE(p_->Edit7->text(), QStringLiteral(" 2"));  // a click alone writes nothing
        press(Qt::Key_Right);
        QCOMPARE(p_->Edit7->text(), QStringLiteral(" 1"));
        QCOMPARE(grid_->currentColumn(), 2);
        QVERIFY(shownErrors().isEmpty());
    }

    // A decimal comma leaves the values as they were read, and the notice under the lines
    // says so, for a yield and for a value of the planner, until a number is taken again.
    void decimalCommaIsSaid() {
        auto* notice = test::control<QLabel>(p_->page, "Hinweis");
        enterPage();
        enterLine(p_->Edit5, "H2");
        enterLine(p_->Edit6, "O2");
        typeCell(1, 4, "2.016");
        press(Qt::Key_Return);
        QVERIFY(!notice->isVisible());

        typeInto(p_->yield2, "0,85");
        QCOMPARE(yield(2), 0.0);  // read at "0", before the comma
        QCOMPARE(g(2, 4), QStringLiteral("   0.000"));
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->text(), QStringLiteral("Ausbeute Stufe 1 „0,85“: Zahlen mit Punkt statt "
                                                "Komma; es gilt 0.000"));
        typeInto(p_->yield2, "0.85");
        QVERIFY(!notice->isVisible());
        QCOMPARE(g(2, 4), QStringLiteral("  27.198"));  // 31.998 * 0.85 = 27.1983

        typeCell(1, 4, "5,5");
        press(Qt::Key_Return);
        QCOMPARE(g(1, 4), QStringLiteral("   2.016"));
        QCOMPARE(einwaage(1), Real48(2.016L).toDouble());
        QCOMPARE(notice->text(),
                 QStringLiteral("Planer: „5,5“ nicht übernommen, Zahlen mit Punkt statt Komma"));
        typeCell(1, 4, "5.5");
        press(Qt::Key_Return);
        QCOMPARE(g(1, 4), QStringLiteral("   5.500"));
        QVERIFY(!notice->isVisible());
        QVERIFY(shownErrors().isEmpty());
    }

    void zeroFactorAtTheAnchorStopsTheKey() {
        enterPage();
        enterLine(p_->Edit5, "O2 + 0 H2");
        typeCell(2, 4, "3");
        press(Qt::Key_Return);
        QCOMPARE(shownErrors(), QStringList{QStringLiteral("Gleitkommadivision durch Null")});
        // The key handler ended: the typed text stays, Edit7 was written before.
        QCOMPARE(g(2, 4), QStringLiteral("3"));
        QCOMPARE(p_->Edit7->text(), QStringLiteral(" 2"));
        // 0 / 0 when the typed mass is 0 too.
        press(Qt::Key_Escape);
        typeCell(2, 4, "0");
        press(Qt::Key_Return);
        QCOMPARE(shownErrors().last(), QStringLiteral("Fehler bei Gleitkomma-Operation"));

        // A first evaluation anchored at a zero factor fails after rebuilding the table,
        // and the grid keeps its old columns.
        enterLine(p_->Edit5, "0 C + H2O");
        QCOMPARE(shownErrors().last(), QStringLiteral("Fehler bei Gleitkomma-Operation"));
        QCOMPARE(shownErrors().size(), 3);
        QCOMPARE(grid_->columnCount(), 3);
        QCOMPARE(g(1, 0), QStringLiteral("O2"));
        QCOMPARE(substanzzahl(reaktion().ansatz), 2);
        // A value beyond the Real48 range overflows.
        typeCell(1, 4, "1e39");
        press(Qt::Key_Return);
        QCOMPARE(shownErrors().last(), QStringLiteral("Überlauf bei Gleitkomma-Operation"));
    }

    void windowWidthFollowsTheColumns() {
        enterPage();
        const int frame = planner_->frameGeometry().width() - planner_->width();
        // 9 substances: 10 columns, 755 pixels, then the client width + 15.
        enterLine(p_->Edit5, "H2+O2+H2O+C+CO+CO2+CH4+HCl+Cl2");
        QCOMPARE(grid_->columnCount(), 10);
        QCOMPARE(planner_->frameGeometry().width(), 755 - frame + 15);
        // 13 substances (w = 1055): a narrower window keeps its width ...
        enterLine(p_->Edit6, "H2+O2+C+Cl2");
        QCOMPARE(grid_->columnCount(), 14);
        QCOMPARE(planner_->frameGeometry().width(), 755 - frame + 15);
        // ... a wider one is set to 1055 and then cut to 790.
        planner_->resize(1100, planner_->height());
        enterLine(p_->Edit6, "H2+O2+C+Cl");
        QCOMPARE(planner_->frameGeometry().width(), 790);
        const int height = planner_->height();
        // No substance with a molar mass: heading column and column 1 with its old content.
        enterLine(p_->Edit5, "+O2");
        QCOMPARE(grid_->columnCount(), 2);
        QCOMPARE(g(1, 0), QStringLiteral("H2"));
        QCOMPARE(g(1, 1), QStringLiteral("   2.016"));
        QCOMPARE(planner_->height(), height);
    }

    // Regression: the page's leave event fired when the focus moved into the planner window,
    // so the window hid itself the moment the user clicked into it.
    void plannerWindowStaysOpenWhileTheUserWorksInIt() {
        enterPage();
        enterLine(p_->Edit5, "H2 + O2");
        typeInto(p_->yield2, "1");  // an entry into the page would write "1.000"
        activate(planner_);
        clickCell(2, 4);
        QVERIFY(grid_->hasFocus());
        QVERIFY(planner_->isVisible());
        // Back in the main window the last field has the focus again: no new entry.
        activate(f_);
        QVERIFY(planner_->isVisible());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(p_->yield2));
        QCOMPARE(p_->yield2->text(), QStringLiteral("1"));
    }

    // Regression: Ctrl+A in the grid selected the heading column too, and the next key
    // made column 0 the position (" 0" in "a&kt. Pos."). Select-all takes the data cells.
    void selectAllInTheGridTakesTheDataCellsOnly() {
        enterPage();
        enterLine(p_->Edit5, "2 H2 + O2");
        enterLine(p_->Edit6, "2 H2O");
        clickCell(3, 4);
        press(Qt::Key_A, Qt::ControlModifier);
        press(Qt::Key_C, Qt::ControlModifier);
        const QList<QTableWidgetSelectionRange> ranges = grid_->selectedRanges();
        QCOMPARE(ranges.size(), 1);
        QCOMPARE(ranges[0].leftColumn(), 1);
        QCOMPARE(ranges[0].topRow(), 2);
        QCOMPARE(ranges[0].rightColumn(), 3);
        QCOMPARE(ranges[0].bottomRow(), 8);
        QCOMPARE(p_->Edit7->text(), QStringLiteral(" 1"));
        QCOMPARE(reaktion().aktpos, std::optional<std::int32_t>(1));
        // The cursor stays in its cell; the headings keep their texts.
        QCOMPARE(grid_->currentColumn(), 3);
        QCOMPARE(grid_->currentRow(), 4);
        QCOMPARE(g(0, 4), QStringLiteral("Einwaage"));
    }

    // Regression for the table's capacity: more than 64 pieces keep the first 64 and the
    // notice line tells the user that the rest was left out; no box takes the keyboard, so
    // the keys typed on land in the next field. The notice goes when the batch fits again.
    void moreThan64PiecesAreReported() {
        auto* notice = test::control<QLabel>(p_->page, "Hinweis");
        enterPage();
        QString line = QStringLiteral("H2");
        for (int k = 1; k < 23; ++k) line += QStringLiteral("+H2");
        enterLine(p_->Edit5, line);
        enterLine(p_->Edit6, line);
        QVERIFY(notice->isHidden());
        enterLine(p_->Edit8, line);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(p_->Edit9));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("O2"));
        QCOMPARE(p_->Edit9->text(), QStringLiteral("O2"));
        QVERIFY(shownErrors().isEmpty());
        QVERIFY(notice->isVisible());
        QCOMPARE(
            notice->text(),
            QStringLiteral("Der Ansatz fasst nur 64 Substanzen; 5 weitere wurden weggelassen."));
        QCOMPARE(grid_->columnCount(), 65);
        QCOMPARE(g(64, 0), QStringLiteral("H2"));

        typeInto(p_->Edit9, QString());
        enterLine(p_->Edit8, QStringLiteral("H2"));
        QVERIFY(notice->isHidden());
        QVERIFY(shownErrors().isEmpty());
    }
};

MOLARIX_TEST_MAIN(ReactionPageTest)
#include "tst_reaction_page.moc"
