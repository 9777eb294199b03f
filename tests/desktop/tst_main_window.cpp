// The main window and start-up: windows, captions, controls, the failure path of the
// creation handler and the run-time error mechanism.

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include "desktop/elements/element_page.h"
#include "desktop/generator/fragment_page.h"
#include "desktop/isotopes/comparison_page.h"
#include "desktop/reaction/reaction_page.h"
#include "desktop/startup.h"
#include "desktop/widgets/mask_edit.h"
#include "desktop/widgets/qt_text.h"
#include "engine/core/run_error.h"
#include "program_test_support.h"

using namespace molarix;
using namespace molarix::test;
using molarix::test::shownErrors;
using molarix::test::WorkFolder;

class MainWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void startWithoutDataFileReportsAndStartsAnyway() {
        WorkFolder folder;
        auto w = createWindows();
        QCOMPARE(shownErrors(), QStringList{QStringLiteral("Datei nicht gefunden")});
        MainView f(*w->mainWindow);
        QCOMPARE(f.PageControl1->currentWidget(), static_cast<QWidget*>(f.TabSheet1));
        // Steps after the load are skipped: no headings, five comparison columns.
        QCOMPARE(cell(ElementView(f.PSE_Sheet).PSE_GRID, 0, 0), QString());
        QCOMPARE(cell(FragmentView(f.TabSheet4).StringGrid1, 0, 0), QString());
        QCOMPARE(ComparisonView(f.TabSheet1).StringGrid4->columnCount(), 5);
        QCOMPARE(ComparisonView(f.TabSheet1).StringGrid4->columnWidth(0), 46);
        QCOMPARE(ElementView(f.PSE_Sheet).OZ_edit->maskedText(), QStringLiteral("  "));
        QCOMPARE(ElementView(f.PSE_Sheet).mass_Edit->maskedText(), QStringLiteral("   .      "));
        // The table is what initialisation made of it.
        const PseTabelle& pse = f.PSE_Sheet->pse();
        for (int i = 0; i <= 120; ++i) {
            QCOMPARE(int{pse[i].ordnungszahl}, i);
            QVERIFY(pse[i].symbol.empty());
            QCOMPARE(int{pse[i].isotopenzahl}, 0);
        }
    }

    void startWithDataFileShowsHeadingsAndColumns() {
        WorkFolder folder;
        folder.writePse(test::fixtureTable());
        auto w = createWindows();
        QVERIFY(shownErrors().isEmpty());
        MainView f(*w->mainWindow);
        QCOMPARE(f.PageControl1->currentWidget(), static_cast<QWidget*>(f.TabSheet1));
        QCOMPARE(f.PSE_Sheet->pse()[17].symbol.str(), std::string("Cl"));
        QCOMPARE(cell(ElementView(f.PSE_Sheet).PSE_GRID, 3, 0), QStringLiteral("   rel. Häufig"));
        QCOMPARE(cell(ElementView(f.PSE_Sheet).PSE_GRID, 0, 9), QStringLiteral("  9"));
        QCOMPARE(cell(ElementView(f.PSE_Sheet).PSE_GRID, 0, 10), QStringLiteral("10"));
        QCOMPARE(cell(FragmentView(f.TabSheet4).StringGrid1, 1, 0), QStringLiteral(" von "));
        QTableWidget* g4 = ComparisonView(f.TabSheet1).StringGrid4;
        QCOMPARE(g4->columnCount(), 6);
        // At least the layout's widths, wider where the table's face needs it for a heading
        // or a number ("Exp.", "0000.0").
        const int widths[] = {28, 42, 36, 42, 36};
        for (int c = 0; c < 5; ++c) QVERIFY(g4->columnWidth(c) >= widths[c]);
        QVERIFY(g4->fontMetrics().horizontalAdvance(QStringLiteral("Exp.")) < g4->columnWidth(0));
        // The last column holds a sum such as 14190.35 whole, and all six fit beside the
        // scroll bar of a long table, so no horizontal one appears.
        QVERIFY(g4->columnWidth(5) >= 40);
        QVERIFY(g4->columnWidth(5) >=
                g4->fontMetrics().horizontalAdvance(QStringLiteral("14190.35")) + 2);
        int total = 0;
        for (int c = 0; c < 6; ++c) total += g4->columnWidth(c);
        QVERIFY(total + 2 * g4->frameWidth() +
                    g4->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, g4) <=
                g4->width());
    }

    // The texts that the layout's pixel sizes cut in the fixed-pitch face here show whole:
    // the element grid's headings, a peak line of 27 characters and an observed peak's line
    // of 20, both beside a scroll bar.
    void textsShowWhole() {
        WorkFolder folder;
        folder.writePse(test::fixtureTable());
        auto w = createWindows();
        MainView f(*w->mainWindow);
        QTableWidget* pse = ElementView(f.PSE_Sheet).PSE_GRID;
        for (int c = 0; c < 4; ++c) {
            const QString heading = cell(pse, c, 0);
            QVERIFY2(pse->fontMetrics().horizontalAdvance(heading) + 2 < pse->columnWidth(c),
                     qPrintable(heading));
        }
        int total = 0;
        for (int c = 0; c < 4; ++c) total += pse->columnWidth(c);
        QVERIFY(total <= 320);  // the grid keeps its size
        auto fits = [](QAbstractScrollArea* list, int chars) {
            const int room = list->width() - 2 * list->frameWidth() -
                             list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list) -
                             6;
            return list->fontMetrics().horizontalAdvance(QString(chars, QLatin1Char('0'))) <= room;
        };
        QVERIFY(fits(control<QListWidget>(f.Molekel, "Peak_Box"), 27));
        QVERIFY(fits(ComparisonView(f.TabSheet1).ListBox2, 20));
    }

    void eightWindowsWithTheirCaptionsOnlyMainVisible() {
        WorkFolder folder;
        auto w = createWindows();
        w->mainWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(w->mainWindow.get()));
        const std::pair<QWidget*, const char*> windows[] = {
            {w->mainWindow.get(), "Molarix"},
            {w->picker.get(), "Periodensystem der Elemente"},
            {w->dataError.get(), "Datenfehler"},
            {w->missingData.get(), "Fehlende Daten"},
            {w->atomicNumber.get(), "Eingabe Ordnungszahl"},
            {w->about.get(), "Über Molarix 1.01.02"},
            {w->plot.get(), "Vergleich beobachtetes Spektrum mit dem berechneten"},
            {w->planner.get(), "Reaktionsplaner"},
        };
        QTRY_COMPARE(QApplication::focusWidget(),
                     static_cast<QWidget*>(MainView(*w->mainWindow).PageControl1->tabBar()));
        for (auto [win, caption] : windows) {
            QCOMPARE(win->windowTitle(), QString::fromUtf8(caption));
            QCOMPARE(win->isVisible(), win == w->mainWindow.get());
        }
        QCOMPARE(w->mainWindow->size(), QSize(502, 467));
    }

    // Every control of the layout by its name, with its type, caption and accelerator.
    void controlsCarryNamesCaptionsAndBuddies() {
        WorkFolder folder;
        auto w = createWindows();
        MainView f(*w->mainWindow);
        const QStringList tabs = {"&PSE", "&Molekel", "&Vergleich", "&Reaktion", "&Fragment"};
        const QStringList pages = {"PSE_Sheet", "Molekel", "TabSheet1", "TabSheet3", "TabSheet4"};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(f.PageControl1->tabText(i), tabs[i]);
            QCOMPARE(f.PageControl1->widget(i)->objectName(), pages[i]);
        }
        struct Buddy {
            const char* label;
            const char* caption;
            const char* field;
        };
        const Buddy buddies[] = {
            {"Label3", "&OZ:", "OZ_edit"},       {"Label4", "S&Y:", "Sy_Edit"},
            {"Label5", "M&asse:", "mass_Edit"},  {"Label6", "Zahl der &Isotope:", "Isotopen_zahl"},
            {"Label7", "&Formel", "Edit1"},      {"Label8", "&Formel", "Edit2"},
            {"Label10", "&Edukte", "Edit5"},     {"Label11", "Stufe &1", "Edit6"},
            {"Label15", "Stufe &2", "Edit8"},    {"Label16", "Stufe &3", "Edit9"},
            {"Label17", "Stufe &4", "Edit10"},   {"Label14", "a&kt. Pos.:", "Edit7"},
            {"Label18", "&Formel", "Edit11"},    {"Label19", "&Masse", "Edit12"},
            {"Label20", "&Toleranz:", "Edit13"},
        };
        for (const Buddy& b : buddies) {
            // Labels of the same name sit on different pages: look on the field's page.
            auto* field = f->findChild<QWidget*>(b.field);
            QVERIFY2(field, b.field);
            auto* label = field->parentWidget()->findChild<QLabel*>(b.label);
            QVERIFY2(label, b.label);
            QCOMPARE(label->text(), QString::fromUtf8(b.caption));
            QCOMPARE(label->buddy(), field);
        }
        const std::pair<const char*, const char*> buttons[] = {
            {"Speichern1", "&Speichern"}, {"Laden1", "&Laden"},   {"Check1", "&Check"},
            {"Weiter", "&Weiter"},        {"Zurueck", "&Zurück"}, {"Button3", "&Hinzufügen"},
            {"Button4", "&Entfernen"},    {"Button5", "&Rechne"}, {"Exit", "E&xit"},
            {"Button2", "Über"},
        };
        for (auto [name, caption] : buttons) {
            auto* b = f->findChild<QPushButton*>(name);
            QVERIFY2(b, name);
            QCOMPARE(b->text(), QString::fromUtf8(caption));
        }
        QCOMPARE(f.PSE_Sheet->findChild<QPushButton*>("Button1")->text(),
                 QStringLiteral("Ü&bernehmen"));
        const std::pair<const char*, QSize> grids[] = {
            {"PSE_GRID", {4, 11}}, {"StringGrid3", {9, 4}}, {"StringGrid1", {3, 16}}};
        for (auto [name, size] : grids) {
            auto* g = f->findChild<QTableWidget*>(name);
            QVERIFY2(g, name);
            QCOMPARE(QSize(g->columnCount(), g->rowCount()), size);
        }
        QCOMPARE(f->findChild<QLabel*>("Label1")->text(), QString(123, ' '));
        for (const char* y : {"yield2", "yield3", "yield4", "yield5"})
            QCOMPARE(f->findChild<QLineEdit*>(y)->text(), QStringLiteral("1"));
        QCOMPARE(f->findChild<QLineEdit*>("Edit7")->text(), QStringLiteral("0"));
    }

    // Tab walks through a page's controls in the layout's order.
    void tabOrderOfThePages() {
        WorkFolder folder;
        auto w = createWindows();
        MainView f(*w->mainWindow);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.form));
        const QStringList orders[] = {
            {"OZ_edit", "Sy_Edit", "mass_Edit", "Isotopen_zahl", "PSE_GRID", "Speichern1", "Laden1",
             "Check1", "Weiter", "Zurueck", "Button1"},
            {"Edit2", "Edit3", "Edit4", "Button3", "StringGrid4", "ListBox2", "Button4"},
            {"Edit5", "Edit6", "Edit8", "Edit9", "Edit10", "yield2", "yield3", "yield4", "yield5",
             "Edit7"},
            {"Edit11", "Edit12", "Edit13", "StringGrid1", "Button5", "StringGrid2"},
        };
        const int pageOf[] = {0, 2, 3, 4};
        for (int k = 0; k < 4; ++k) {
            f.PageControl1->setCurrentIndex(pageOf[k]);
            QWidget* page = f.PageControl1->currentWidget();
            QWidget* first = page->findChild<QWidget*>(orders[k].first());
            // Follow the focus chain as Tab does: widgets of this page that take Tab focus.
            QWidget* now = first;
            for (int i = 1; i < orders[k].size(); ++i) {
                do {
                    now = now->nextInFocusChain();
                } while (!(now->focusPolicy() & Qt::TabFocus) || !page->isAncestorOf(now));
                QCOMPARE(now->objectName(), orders[k][i]);
            }
        }
    }

    // Tab leads from the tab bar into the page in front, and from its last control on to
    // "E&xit" and "Über".
    void tabGoesFromTheTabBarIntoThePageAndOn() {
        WorkFolder folder;
        folder.writePse(test::fixtureTable());
        auto w = createWindows();
        MainView f(*w->mainWindow);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.form));
        f->activateWindow();
        // Entering "&Vergleich" moves the focus on to the mass field: its enter handler
        // does so. "&Reaktion" leaves it in the educts line that Tab led to.
        const std::pair<int, const char*> firstOf[] = {
            {0, "OZ_edit"}, {1, "Edit1"}, {2, "Edit3"}, {3, "Edit5"}, {4, "Edit11"}};
        for (auto [page, first] : firstOf) {
            f.PageControl1->setCurrentIndex(page);
            f.PageControl1->tabBar()->setFocus(Qt::TabFocusReason);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(first));
        }
        f.PageControl1->setCurrentIndex(0);
        ElementView(f.PSE_Sheet).Button1->setFocus(Qt::TabFocusReason);
        QTest::keyClick(ElementView(f.PSE_Sheet).Button1, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.Exit));
        QTest::keyClick(f.Exit, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.Button2));
    }

    // Tab and Shift+Tab leave the grids that have no cells to edit for the neighbouring
    // controls; they do not walk the cells (where "E&xit" and the rest were out of reach).
    void tabLeavesGridsWithoutEditableCells() {
        WorkFolder folder;
        folder.writePse(test::fixtureTable());
        auto w = createWindows();
        MainView f(*w->mainWindow);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.form));
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.form));
        struct Case {
            QWidget* page;
            const char* grid;
            const char* before;
            const char* after;
        };
        const Case cases[] = {
            {f.Molekel, "StringGrid3", "MassPeak", "Exit"},
            {f.TabSheet1, "StringGrid4", "Button3", "ListBox2"},
            {f.TabSheet4, "StringGrid2", "Button5", "Exit"},
        };
        for (const Case& c : cases) {
            f.PageControl1->setCurrentWidget(c.page);
            auto* grid = control<QAbstractItemView>(c.page, c.grid);
            // The first focus enters the page, whose enter handler may move it on.
            grid->setFocus(Qt::TabFocusReason);
            grid->setFocus(Qt::TabFocusReason);
            QTest::keyClick(grid, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(c.after));
            grid->setFocus(Qt::TabFocusReason);
            grid->setFocus(Qt::TabFocusReason);
            QTest::keyClick(grid, Qt::Key_Backtab);
            QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(c.before));
        }
    }

    // Changing pages by a click on a tab leaves the focus on the tab bar: no enter event.
    void clickOnATabKeepsTheFocusOnTheTabBar() {
        WorkFolder folder;
        folder.writePse(test::fixtureTable());
        auto w = createWindows();
        MainView f(*w->mainWindow);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.form));
        f->activateWindow();
        ComparisonView(f.TabSheet1).Edit3->setFocus(Qt::MouseFocusReason);
        QTabBar* bar = f.PageControl1->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
        QCOMPARE(f.PageControl1->currentIndex(), 0);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(bar));
        QVERIFY(!w->picker->isVisible());  // the picker comes only with the focus on the page
    }

    void aboutWindowComesOnceToTheFrontAndCloses() {
        WorkFolder folder;
        auto w = createWindows();
        w->mainWindow->show();
        QTest::mouseClick(MainView(*w->mainWindow).Button2, Qt::LeftButton);
        QVERIFY(w->about->isVisible());
        QTest::mouseClick(MainView(*w->mainWindow).Button2, Qt::LeftButton);
        int shown = 0;
        for (QWidget* t : QApplication::topLevelWidgets())
            shown += t->isVisible() && t->windowTitle() == QStringLiteral("Über Molarix 1.01.02");
        QCOMPARE(shown, 1);
        const QStringList lines =
            control<QTextEdit>(w->about.get(), "Memo1")->toPlainText().split('\n');
        QVERIFY(lines.size() >= 15);
        QCOMPARE(lines[0], QStringLiteral("Ein Progrämmchen zur Berechnung des Molgewichts, "));
        QCOMPARE(lines[5], QString());
        QCOMPARE(lines[13], QStringLiteral("Groß/Kleinschreibung zu achten."));
        QCOMPARE(lines[14], QString());
        const QTextDocument* doc = control<QTextEdit>(w->about.get(), "Memo1")->document();
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
            QVERIFY(b.blockFormat().alignment() & Qt::AlignRight);
        QTest::mouseClick(control<QPushButton>(w->about.get(), "Button1"), Qt::LeftButton);
        QVERIFY(!w->about->isVisible());
        QTest::mouseClick(MainView(*w->mainWindow).Button2, Qt::LeftButton);
        QVERIFY(w->about->isVisible());
    }

    void exitClosesWithoutAsking() {
        WorkFolder folder;
        auto w = createWindows();
        w->mainWindow->show();
        MainView(*w->mainWindow).PSE_Sheet->pse()[1].atommasse = 99;  // changed and not saved
        QTest::mouseClick(MainView(*w->mainWindow).Exit, Qt::LeftButton);
        QVERIFY(!w->mainWindow->isVisible());
        QVERIFY(shownErrors().size() == 1);  // only the start-up's missing file
    }

    // Closing the main window ends the program whatever companion window is showing, by
    // "E&xit" (alt+x) as by the close box. The picker refuses to close on its own, which
    // kept the event loop running once.
    void closingTheMainWindowEndsTheProgram_data() {
        QTest::addColumn<QString>("companion");
        QTest::addColumn<bool>("byExit");
        for (const char* c : {"picker", "plot", "planner", "about"}) {
            QTest::addRow("%s, E&xit", c) << QString::fromLatin1(c) << true;
            QTest::addRow("%s, close box", c) << QString::fromLatin1(c) << false;
        }
    }
    void closingTheMainWindowEndsTheProgram() {
        QFETCH(QString, companion);
        QFETCH(bool, byExit);
        WorkFolder folder;
        auto w = startProgram(folder);
        QVERIFY(w);
        MainView f(*w->mainWindow);
        QWidget* shown = nullptr;
        if (companion == "picker") {
            QVERIFY(enterPage(f, f.PSE_Sheet, control<QWidget>(f.PSE_Sheet, "OZ_edit")));
            shown = w->picker.get();
        } else if (companion == "plot") {
            auto* formula = control<QLineEdit>(f.Molekel, "Edit1");
            QVERIFY(enterPage(f, f.Molekel, formula));
            QTest::keyClicks(formula, QStringLiteral("CBr"));
            shown = w->plot.get();
        } else if (companion == "planner") {
            QVERIFY(enterPage(f, f.TabSheet3, control<QWidget>(f.TabSheet3, "Edit5")));
            shown = w->planner.get();
        } else {
            QTest::mouseClick(f.Button2, Qt::LeftButton);
            shown = w->about.get();
        }
        QVERIFY(shown->isVisible());
        w->mainWindow->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w->mainWindow.get()));

        QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
        QTimer::singleShot(0, w->mainWindow.get(), [&] {
            if (byExit) {
                QWidget* focus = QApplication::focusWidget();
                QTest::keyClick(focus ? focus : f.form, Qt::Key_X, Qt::AltModifier);
            } else {
                w->mainWindow->close();
            }
        });
        // Should the program go on running, this ends the loop with a status the check
        // below refuses.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        watchdog.start(10000);
        QCOMPARE(QApplication::exec(), 0);
        QCOMPARE(quitting.size(), 1);
        QVERIFY(!w->mainWindow->isVisible());
    }

    // Alt+letter: a control of the current page wins over a tab with the same letter, at
    // every press; a letter the page does not use brings its tab to the front; a button's
    // letter presses it. Keys at full speed, as a user types.
    void altLetterPrefersTheCurrentPagesControl() {
        WorkFolder folder;
        auto w = startProgram(folder);
        QVERIFY(w);
        MainView f(*w->mainWindow);
        auto focus = [] { return QApplication::focusWidget(); };
        auto alt = [&](Qt::Key key) { QTest::keyClick(focus(), key, Qt::AltModifier); };

        // "&Molekel": "&Formel" against the tab "&Fragment".
        clickTab(f, f.Molekel);
        auto* formel = control<QLineEdit>(f.Molekel, "Edit1");
        alt(Qt::Key_F);
        QCOMPARE(focus(), static_cast<QWidget*>(formel));
        alt(Qt::Key_F);
        QCOMPARE(f.PageControl1->currentWidget(), static_cast<QWidget*>(f.Molekel));
        QCOMPARE(focus(), static_cast<QWidget*>(formel));
        QTest::keyClicks(focus(), QStringLiteral("H2O"));
        QCOMPARE(formel->text(), QStringLiteral("H2O"));

        // "&Fragment": "&Formel" against its own tab, "&Masse" against "&Molekel", "&Rechne"
        // against "&Reaktion".
        clickTab(f, f.TabSheet4);
        const FragmentView fragment(f.TabSheet4);
        alt(Qt::Key_F);
        QCOMPARE(focus(), static_cast<QWidget*>(fragment.Edit11));
        QTest::keyClicks(focus(), QStringLiteral("HO"));
        for (int press = 0; press < 3; ++press) {
            alt(Qt::Key_M);
            QCOMPARE(f.PageControl1->currentWidget(), static_cast<QWidget*>(f.TabSheet4));
            QCOMPARE(focus(), static_cast<QWidget*>(fragment.Edit12));
        }
        const QString tolerance = fragment.Edit13->text();
        fragment.Edit12->selectAll();
        QTest::keyClicks(focus(), QStringLiteral("18.0106"));
        QCOMPARE(fragment.Edit12->text(), QStringLiteral("18.0106"));
        QCOMPARE(fragment.Edit13->text(), tolerance);
        QCOMPARE(fragment.StringGrid2->model()->rowCount(), 0);
        alt(Qt::Key_R);
        QCOMPARE(f.PageControl1->currentWidget(), static_cast<QWidget*>(f.TabSheet4));
        QVERIFY(fragment.StringGrid2->model()->rowCount() > 0);  // "&Rechne" was pressed
        QCOMPARE(shownErrors(), QStringList());

        // No control of "&Fragment" carries a V: the tab "&Vergleich" comes to the front. No
        // control of "&Vergleich" carries an M: alt+m goes to "&Molekel".
        alt(Qt::Key_V);
        QCOMPARE(f.PageControl1->currentWidget(), static_cast<QWidget*>(f.TabSheet1));
        alt(Qt::Key_M);
        QCOMPARE(f.PageControl1->currentWidget(), static_cast<QWidget*>(f.Molekel));
        // Ctrl+Tab and Ctrl+PgDn still reach the next tab from within a page.
        QTest::mouseClick(formel, Qt::LeftButton);
        QTest::keyClick(focus(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(f.PageControl1->currentWidget(), static_cast<QWidget*>(f.TabSheet1));
        QTest::mouseClick(control<QLineEdit>(f.TabSheet1, "Edit2"), Qt::LeftButton);
        QTest::keyClick(focus(), Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(f.PageControl1->currentWidget(), static_cast<QWidget*>(f.TabSheet3));
    }

    // On a screen where they fit, the windows open at their own places.
    void windowsOpenAtTheirPlacesWhereTheyFit() {
        WorkFolder folder;
        auto w = createWindows();
        const std::pair<QWidget*, QPoint> places[] = {
            {w->mainWindow.get(), {16, 222}},    {w->picker.get(), {579, 109}},
            {w->dataError.get(), {579, 115}},    {w->missingData.get(), {677, 104}},
            {w->atomicNumber.get(), {593, 109}}, {w->about.get(), {522, 82}},
            {w->plot.get(), {548, 109}},         {w->planner.get(), {585, 136}},
        };
        for (auto [window, place] : places) {
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            QCOMPARE(window->pos(), place);
        }
        QCOMPARE(w->plot->size(), QSize(193, 616));
    }

    // A run-time error ends the whole event, nested handlers included, shows its message
    // and leaves the program ready for the next event.
    void runTimeErrorEndsTheEventAndTheNextRuns() {
        shownErrors().clear();
        QWidget window;
        auto* edit = new QLineEdit(&window);
        auto* button = new QPushButton(QStringLiteral("go"), &window);
        button->move(0, 40);
        int afterNested = 0, clicks = 0;
        QObject::connect(edit, &QLineEdit::textChanged, [](const QString& t) {
            if (t == QStringLiteral("boom")) throw RunError(msg::kFloatOverflow);
        });
        QObject::connect(button, &QPushButton::clicked, [&] {
            ++clicks;
            edit->setText(clicks == 1 ? QStringLiteral("boom") : QStringLiteral("fine"));
            ++afterNested;
        });
        window.show();
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(shownErrors(), QStringList{QStringLiteral("Überlauf bei Gleitkomma-Operation")});
        QCOMPARE(afterNested, 0);                        // the handler ended at the error
        QCOMPARE(edit->text(), QStringLiteral("boom"));  // what it changed stays changed
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(afterNested, 1);
        QCOMPARE(shownErrors().size(), 1);
    }
};

MOLARIX_TEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
