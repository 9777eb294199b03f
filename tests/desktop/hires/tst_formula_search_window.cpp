// The formula search window driven as a user does: a target typed or taken from the
// observed peaks, ion, tolerance and element ranges edited in their fields and grid, Enter
// to search, the filters switched on, a long search stopped with Esc, the hits ordered by
// a click on a heading and a hit handed back to the page.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <array>
#include <cmath>
#include <functional>
#include <set>

#include "desktop/hires/formula_hit_model.h"
#include "desktop/hires/formula_search_window.h"
#include "desktop/hires/hires_page.h"
#include "desktop/widgets/table_copy.h"
#include "engine/formula/abbreviations.h"
#include "engine/formula/extended_formula.h"
#include "engine/generator/accurate_search.h"
#include "program_test_support.h"

using namespace molarix;
using namespace molarix::test;

namespace {

// Caffeine's [M+H]+ as an independent calculator gives it: the monoisotopic peak and the
// M+1 lines centroided at R = 100,000 (15N; 13C with 17O; 2H), in % of the first.
std::vector<ObservedPeak> measuredCaffeine() {
    return {{195.087652, 100}, {196.084687, 1.461}, {196.091007, 8.729}, {196.093929, 0.127}};
}

PseTabelle suppliedTable() {
    PseTabelle pse;
    pseladen(pse, MOLARIX_SOURCE_DIR "/data/PSE.DAT");
    return pse;
}

template <typename T>
T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    if (!c) qFatal("no child %s", name);
    return c;
}

// The window shown and active, as the page opens it.
struct Fixture {
    WorkFolder folder;
    PseTabelle pse = suppliedTable();
    FormulaSearchWindow window{pse};

    Fixture() {
        window.activate();
        QApplication::setActiveWindow(&window);
        if (!QTest::qWaitForWindowActive(&window)) qWarning("window not active");
    }
    QLineEdit* mz() { return child<QLineEdit>(&window, "mzEdit"); }
    QComboBox* ion() { return child<QComboBox>(&window, "ionCombo"); }
    QLineEdit* tolerance() { return child<QLineEdit>(&window, "toleranceEdit"); }
    QTableWidget* grid() { return child<QTableWidget>(&window, "elementGrid"); }
    QProgressBar* progress() { return child<QProgressBar>(&window, "progressBar"); }

    // An accelerator, pressed where the keyboard is. A button's comes a moment later, as
    // its click is shown first.
    void alt(Qt::Key key) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &window, key, Qt::AltModifier);
    }
    // Replaces a field's text by typing.
    void type(QWidget* field, const QString& text) {
        auto* combo = qobject_cast<QComboBox*>(field);
        auto* edit = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(field);
        field->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // Whether the keyboard is in a cell editor of the grid.
    bool editing() {
        QWidget* focus = QApplication::focusWidget();
        return focus && focus != grid() && grid()->isAncestorOf(focus);
    }
    // Types into a grid cell as a user does: the first key opens the cell, Enter closes it.
    void typeCell(int row, int column, const QString& text) {
        grid()->setFocus();
        grid()->setCurrentCell(row, column);
        QTest::keyClicks(grid(), text.left(1));
        QVERIFY(editing());
        QWidget* editor = QApplication::focusWidget();
        QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
    }
    // The grid's rows made these, by removing rows (Alt+N), overtyping and adding (Alt+H).
    void setRanges(const std::vector<std::array<QString, 3>>& rows) {
        for (int n = grid()->rowCount(); n > 0; --n) {
            grid()->setFocus();
            grid()->setCurrentCell(0, 0);
            alt(Qt::Key_N);
            QTRY_COMPARE(grid()->rowCount(), n - 1);
        }
        for (const auto& row : rows) {
            const int before = grid()->rowCount();
            alt(Qt::Key_H);
            QTRY_VERIFY(grid()->rowCount() == before + 1 && editing());
            QWidget* editor = QApplication::focusWidget();
            QTest::keyClicks(editor, row[0]);
            QTest::keyClick(editor, Qt::Key_Return);
            const int r = grid()->rowCount() - 1;
            typeCell(r, 1, row[1]);
            typeCell(r, 2, row[2]);
        }
    }
    // Enter in the target field, and the search's end awaited.
    bool search() {
        mz()->setFocus();
        QTest::keyClick(mz(), Qt::Key_Return);
        return QTest::qWaitFor([this] { return !window.searching(); }, 60'000);
    }
    void caffeineSearch(const char* ppm) {
        type(mz(), QStringLiteral("195.087652"));
        type(ion(), QStringLiteral("[M+H]+"));
        type(tolerance(), QString::fromLatin1(ppm));
        setRanges({{"C", "0", "20"}, {"H", "0", "30"}, {"N", "0", "6"}, {"O", "0", "6"}});
    }
    QStringList column(int c) {
        QStringList out;
        for (int r = 0; r < window.hitModel()->rowCount(); ++r) {
            out << window.hitModel()->text(c, r);
        }
        return out;
    }
    int rowOf(const QString& formula) { return static_cast<int>(column(0).indexOf(formula)); }
};

Composition parsed(const QString& formula, const PseTabelle& pse) {
    const ExtendedParse p =
        parseExtendedFormula(formula.toStdString(), pse, Abbreviations::defaults(pse));
    if (!p.ok) qFatal("formula %s not read", qPrintable(formula));
    return p.composition;
}

}  // namespace

class FormulaSearchWindowTest : public QObject {
    Q_OBJECT

  private slots:
    // The target, ion, tolerance and ranges typed; Enter finds caffeine within 0.1 ppm, its
    // ion one proton and no electron heavier, and the hits copy as TSV.
    void caffeineProtonatedIsFound() {
        Fixture f;
        QCOMPARE(f.grid()->rowCount(), 6);  // C, H, N, O, P, S before any change
        QCOMPARE(f.grid()->item(1, 2)->text(), QStringLiteral("200"));
        f.caffeineSearch("2");
        QVERIFY(f.search());
        QCOMPARE(f.window.statusText().endsWith(QStringLiteral("Treffer")), true);
        const int row = f.rowOf(QStringLiteral("C8H10N4O2"));
        QVERIFY2(row >= 0, qPrintable(f.column(0).join(' ')));
        const FormulaHitModel* m = f.window.hitModel();
        QCOMPARE(m->text(FormulaHitModel::kIon, row), QStringLiteral("C8H11N4O2^+"));
        QCOMPARE(m->text(FormulaHitModel::kMz, row), QStringLiteral("195.087652"));
        QVERIFY(std::fabs(m->text(FormulaHitModel::kDeltaPpm, row).toDouble()) < 0.1);
        QVERIFY(std::fabs(m->text(FormulaHitModel::kDeltaMda, row).toDouble()) < 0.02);
        QCOMPARE(m->text(FormulaHitModel::kRdbe, row), QStringLiteral("6.0"));
        // Every hit within the 2 ppm asked for; no score without observed peaks.
        for (const QString& d : f.column(FormulaHitModel::kDeltaPpm)) {
            QVERIFY2(std::fabs(d.toDouble()) <= 2.0, qPrintable(d));
        }
        QVERIFY(f.window.hitView()->isColumnHidden(FormulaHitModel::kScore));

        const QStringList lines = tableCopyText(f.window.hitView()).split('\n');
        QVERIFY(lines.size() >= 2);
        QVERIFY2(lines.join('\n').contains(QStringLiteral("C8H10N4O2\tC8H11N4O2^+\t195.087652\t")),
                 qPrintable(lines.join('\n')));

        // The neutral reading of the same target misses caffeine and finds its ion one
        // electron (2.8 ppm) off.
        f.type(f.ion(), QStringLiteral("M"));
        f.type(f.tolerance(), QStringLiteral("3"));
        QVERIFY(f.search());
        QCOMPARE(f.rowOf(QStringLiteral("C8H10N4O2")), -1);
        const int neutral = f.rowOf(QStringLiteral("C8H11N4O2"));
        QVERIFY(neutral >= 0);
        QCOMPARE(m->text(FormulaHitModel::kDeltaPpm, neutral), QStringLiteral("+2.81"));
    }

    // Fields that cannot be read are named, and nothing is searched.
    void unreadableFieldsAreNamed() {
        struct Case {
            const char* name;
            std::function<void(Fixture&)> spoil;
            QString notice;
        };
        const Case cases[] = {
            {"no target", [](Fixture& x) { x.type(x.mz(), "abc"); }, "Ziel m/z"},
            {"bad ion", [](Fixture& x) { x.type(x.ion(), "[M+Xx]+"); }, "Ion:"},
            {"bad tolerance", [](Fixture& x) { x.type(x.tolerance(), "-1"); }, "Toleranz"},
            {"unknown element", [](Fixture& x) { x.typeCell(0, 0, "Qq"); }, "Zeile 1"},
            {"range upside down",
             [](Fixture& x) {
                 x.typeCell(0, 1, "50");
                 x.typeCell(0, 2, "4");
             },
             "C"},
        };
        for (const Case& c : cases) {
            Fixture x;
            x.type(x.mz(), QStringLiteral("195.087652"));
            c.spoil(x);
            QVERIFY(x.search());
            const QLabel* notice = child<QLabel>(&x.window, "notice");
            QVERIFY2(notice->isVisible() && notice->text().contains(c.notice),
                     qPrintable(QString::fromLatin1(c.name) + ": " + notice->text()));
            QCOMPARE(x.window.hitModel()->rowCount(), 0);
        }
        // A decimal comma is a decimal point here.
        Fixture f;
        f.caffeineSearch("2,0");
        f.type(f.mz(), QStringLiteral("195,087652"));
        QVERIFY(f.search());
        QVERIFY(f.rowOf(QStringLiteral("C8H10N4O2")) >= 0);
    }

    // Each filter switched on keeps exactly the hits of the search without filters that
    // pass its definition (the engine's pure functions), read back from the shown formulas.
    void eachFilterKeepsThePassingHits() {
        Fixture f;
        f.type(f.mz(), QStringLiteral("195.087652"));
        f.type(f.tolerance(), QStringLiteral("60"));
        f.setRanges({{"C", "0", "20"},
                     {"H", "0", "40"},
                     {"N", "0", "6"},
                     {"O", "0", "6"},
                     {"S", "0", "1"}});
        QVERIFY(f.search());
        const QStringList all = f.column(FormulaHitModel::kFormel);
        const QStringList ions = f.column(FormulaHitModel::kIon);
        QVERIFY2(all.size() >= 20, qPrintable(all.join(' ')));
        const PseTabelle& pse = f.pse;

        struct Case {
            const char* check;
            std::function<void(Fixture&)> limits;
            std::function<bool(const Composition& m, const Composition& ion)> passes;
        };
        const Case cases[] = {
            {"rdbeCheck",
             [](Fixture& x) {
                 x.type(child<QLineEdit>(&x.window, "rdbeMinEdit"), "2.5");
                 x.type(child<QLineEdit>(&x.window, "rdbeMaxEdit"), "6");
             },
             [](const Composition& m, const Composition&) { return rdbeInRange(m, 2.5L, 6); }},
            {"parityCheck",
             [](Fixture& x) { child<QComboBox>(&x.window, "parityCombo")->setCurrentIndex(1); },
             [](const Composition&, const Composition& ion) {
                 return rdbeParityMatches(ion, RdbeParity::halfInteger);
             }},
            {"nitrogenCheck", [](Fixture&) {},
             [&pse](const Composition& m, const Composition&) { return nitrogenRule(m, pse); }},
            {"ratioCheck", [](Fixture&) {},
             [](const Composition& m, const Composition&) {
                 return elementRatiosPlausible(m, RatioTable::common);
             }},
            {"lewisCheck", [](Fixture&) {},
             [](const Composition& m, const Composition&) { return lewisSenior(m); }},
        };
        for (const Case& c : cases) {
            QCheckBox* check = child<QCheckBox>(&f.window, c.check);
            check->setFocus();
            QTest::keyClick(check, Qt::Key_Space);
            QVERIFY(check->isChecked());
            c.limits(f);
            QVERIFY(f.search());
            QStringList expected;
            for (int i = 0; i < all.size(); ++i) {
                if (c.passes(parsed(all[i], pse), parsed(ions[i], pse))) expected << all[i];
            }
            const QStringList kept = f.column(FormulaHitModel::kFormel);
            QVERIFY2(!expected.isEmpty() && expected.size() < all.size(), c.check);
            QCOMPARE(std::set<QString>(kept.begin(), kept.end()),
                     std::set<QString>(expected.begin(), expected.end()));
            QTest::keyClick(check, Qt::Key_Space);
            QVERIFY(!check->isChecked());
        }
        QVERIFY(f.search());
        QCOMPARE(f.column(FormulaHitModel::kFormel).size(), all.size());
    }

    // A search that would run for hours shows its progress, takes typing meanwhile and
    // stops at Esc, saying so; the next search runs as usual.
    void longSearchIsCancelled() {
        Fixture f;
        f.window.setProgressDelay(0);
        f.type(f.mz(), QStringLiteral("20000"));
        f.type(f.tolerance(), QStringLiteral("0.001"));
        f.setRanges({{"C", "0", "2000"},
                     {"H", "0", "4000"},
                     {"N", "0", "500"},
                     {"O", "0", "500"},
                     {"S", "0", "100"},
                     {"P", "0", "100"},
                     {"Na", "0", "100"},
                     {"Cl", "0", "100"}});
        f.mz()->setFocus();
        QTest::keyClick(f.mz(), Qt::Key_Return);
        QVERIFY(f.window.searching());
        QTRY_VERIFY(f.progress()->isVisible());
        QVERIFY(child<QPushButton>(&f.window, "cancelButton")->isEnabled());
        // The fields stay open for typing.
        QTest::keyClicks(f.mz(), "1");
        QCOMPARE(f.mz()->text(), QStringLiteral("200001"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!f.window.searching(), 30'000);
        QCOMPARE(f.window.statusText(), QStringLiteral("Suche abgebrochen"));
        QVERIFY(!f.progress()->isVisible());
        QVERIFY(f.window.isVisible());
        QCOMPARE(f.window.hitModel()->rowCount(), 0);

        f.caffeineSearch("2");
        QVERIFY(f.search());
        QVERIFY(f.rowOf(QStringLiteral("C8H10N4O2")) >= 0);
    }

    // A hit goes to the page with its formula and ion: by Enter, by a double click, by
    // "Übernehmen" (Alt+B).
    void chosenHitIsSentBack() {
        Fixture f;
        f.caffeineSearch("2");
        QVERIFY(f.search());
        const int row = f.rowOf(QStringLiteral("C8H10N4O2"));
        QVERIFY(row >= 0);
        QTableView* view = f.window.hitView();
        QSignalSpy spy(&f.window, &FormulaSearchWindow::formulaChosen);
        struct Case {
            const char* way;
            std::function<void()> choose;
        };
        const Case cases[] = {
            {"Enter", [&] { QTest::keyClick(view, Qt::Key_Return); }},
            {"double click",
             [&] {
                 const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
                 // A double click as the window system sends it: a click, then the second
                 // press as a double click.
                 QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
                 QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
             }},
            {"Alt+B", [&] { f.alt(Qt::Key_B); }},
        };
        for (const Case& c : cases) {
            spy.clear();
            view->setFocus();
            view->setCurrentIndex(view->model()->index(row, 0));
            c.choose();
            QTRY_VERIFY2(spy.size() == 1, c.way);
            QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("C8H10N4O2"));
            QCOMPARE(spy.at(0).at(1).toString(), QStringLiteral("[M+H]+"));
        }
        // Enter on the hits chose a hit and started no search.
        QVERIFY(!f.window.searching());
    }

    // With the page's observed peaks: Alt+P takes the monoisotopic one as the target, the
    // hits get a score, a click on "Score" orders them by it (caffeine first) and a click
    // on "Δ ppm" orders them back.
    void hitsOrderedByScore() {
        Fixture f;
        f.window.setPageContext(QStringLiteral("[M+H]+"), measuredCaffeine(), 195.087652);
        f.type(f.mz(), QStringLiteral("1"));
        f.alt(Qt::Key_P);
        QTRY_COMPARE(f.mz()->text(), QStringLiteral("195.087652"));
        QCOMPARE(f.ion()->currentText(), QStringLiteral("[M+H]+"));
        f.type(f.tolerance(), QStringLiteral("10"));
        f.setRanges({{"C", "0", "20"},
                     {"H", "0", "40"},
                     {"N", "0", "6"},
                     {"O", "0", "6"},
                     {"S", "0", "1"}});
        QVERIFY(f.search());
        QTableView* view = f.window.hitView();
        QVERIFY(!view->isColumnHidden(FormulaHitModel::kScore));
        QVERIFY(f.window.hitModel()->rowCount() >= 5);

        auto clickHeading = [view](int section) {
            QHeaderView* h = view->horizontalHeader();
            const int x = h->sectionViewportPosition(section) + h->sectionSize(section) / 2;
            QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(x, h->height() / 2));
        };
        auto values = [&f](int column) {
            std::vector<double> v;
            for (const QString& t : f.column(column)) v.push_back(t == "–" ? -1 : t.toDouble());
            return v;
        };
        const QStringList byDeviation = f.column(FormulaHitModel::kFormel);
        clickHeading(FormulaHitModel::kScore);
        const std::vector<double> scores = values(FormulaHitModel::kScore);
        QVERIFY(std::is_sorted(scores.rbegin(), scores.rend()));
        // Caffeine's list lacks its M+2 peaks, which costs it a few points; the others'
        // patterns or masses fit far worse.
        QVERIFY2(scores.front() > 90 && scores.back() < scores.front() - 20,
                 qPrintable(QString::number(scores.front())));
        QCOMPARE(f.window.hitModel()->text(FormulaHitModel::kFormel, 0),
                 QStringLiteral("C8H10N4O2"));
        QCOMPARE(view->horizontalHeader()->sortIndicatorSection(), int(FormulaHitModel::kScore));

        clickHeading(FormulaHitModel::kDeltaPpm);
        std::vector<double> ppm = values(FormulaHitModel::kDeltaPpm);
        for (double& d : ppm) d = std::fabs(d);
        QVERIFY(std::is_sorted(ppm.begin(), ppm.end()));
        QCOMPARE(f.column(FormulaHitModel::kFormel), byDeviation);
    }

    // In the program: on "Hochauflösung" with [M+H]+ and pasted peaks, Ctrl+F opens the
    // search with the page's ion and the lowest observed peak to take; the hit chosen there
    // lands in the page's formula field and the page computes it.
    void searchFromTheHighResolutionPage() {
        WorkFolder folder;
        auto w = startProgram(folder, suppliedTable());
        QVERIFY(w);
        MainView f(*w->mainWindow);
        HiresPage* page = pageOf<HiresPage>(f.form);
        auto* formula = child<QLineEdit>(page, "formulaEdit");
        auto* pageIon = child<QComboBox>(page, "ionCombo");
        QVERIFY(enterPage(f, page, formula));
        pageIon->lineEdit()->selectAll();
        QTest::keyClicks(pageIon->lineEdit(), "[M+H]+");
        QGuiApplication::clipboard()->setText(
            QStringLiteral("m/z\tIntensität\n196.091007\t8.729\n195.087652\t100\n"));
        QTest::mouseClick(child<QPushButton>(page, "pasteButton"), Qt::LeftButton);
        QTRY_COMPARE(page->state().observed.peaks.size(), std::size_t{2});

        formula->setFocus();
        QTest::keyClick(formula, Qt::Key_F, Qt::ControlModifier);
        FormulaSearchWindow* search = w->formulaSearch.get();
        QTRY_VERIFY(search->isVisible());
        QTRY_VERIFY(QApplication::activeWindow() == search);
        auto* ion = child<QComboBox>(search, "ionCombo");
        QCOMPARE(ion->currentText(), QStringLiteral("[M+H]+"));
        QVERIFY(child<QPushButton>(search, "peakButton")->isEnabled());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
        QTRY_COMPARE(child<QLineEdit>(search, "mzEdit")->text(), QStringLiteral("195.087652"));

        QSignalSpy chosen(search, &FormulaSearchWindow::formulaChosen);
        search->startSearch();  // the default CHNOPS ranges at 5 ppm
        QTRY_VERIFY_WITH_TIMEOUT(!search->searching(), 60'000);
        QVERIFY(!search->hitView()->isColumnHidden(FormulaHitModel::kScore));
        int row = -1;
        for (int r = 0; r < search->hitModel()->rowCount(); ++r) {
            if (search->hitModel()->formula(r) == QStringLiteral("C8H10N4O2")) row = r;
        }
        QVERIFY(row >= 0);
        search->hitView()->setFocus();
        search->hitView()->setCurrentIndex(search->hitModel()->index(row, 0));
        QTest::keyClick(search->hitView(), Qt::Key_Return);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(formula->text(), QStringLiteral("C8H10N4O2"));
        QCOMPARE(pageIon->currentText(), QStringLiteral("[M+H]+"));
        QTRY_COMPARE(child<QLabel>(page, "ionFormulaValue")->text(), QStringLiteral("C8H11N4O2^+"));
        QVERIFY(shownErrors().isEmpty());
    }
};

MOLARIX_TEST_MAIN(FormulaSearchWindowTest)
#include "tst_formula_search_window.moc"
