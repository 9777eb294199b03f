// The "Hochauflösung" page driven as a user does: a formula typed at full speed, an ion
// chosen by keyboard or typed, the fine structure and its copy, observed peaks pasted and
// matched, a formula error, a pattern computed in the background and stopped, and the
// profile window that accompanies the page.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <algorithm>
#include <cmath>

#include "desktop/hires/hires_page.h"
#include "desktop/hires/hires_state.h"
#include "desktop/hires/profile_window.h"
#include "desktop/widgets/profile_chart.h"
#include "desktop/widgets/table_copy.h"
#include "engine/core/number_text.h"
#include "engine/elements/main_isotope.h"
#include "engine/formula/abbreviations.h"
#include "engine/formula/extended_formula.h"
#include "engine/formula/ion.h"
#include "program_test_support.h"

using namespace molarix;
using namespace molarix::test;

namespace {

// H, C, N, O, Na and Cl of the shared fixture.
PseTabelle hiresTable() {
    return testing::fixturePse({1, 6, 7, 8, 11, 17});
}

// The exact mass of element z's most abundant isotope in the table.
long double mainMass(const PseTabelle& pse, int z) {
    return static_cast<long double>(hauptisotop(pse[z])->masse);
}

// The isotope of mass number a of element z in the table.
const isotop& isotopeOf(const PseTabelle& pse, int z, int a) {
    for (int j = 1; j <= pse[z].isotopenzahl; ++j) {
        if (pse[z].isotope[j].massenzahl == a) return pse[z].isotope[j];
    }
    qFatal("no isotope %d of element %d", a, z);
}

// Caffeine, C8H10N4O2, from the table's main isotopes.
long double caffeine(const PseTabelle& pse) {
    return 8 * mainMass(pse, 6) + 10 * mainMass(pse, 1) + 4 * mainMass(pse, 7) +
           2 * mainMass(pse, 8);
}

struct HiresView {
    explicit HiresView(HiresPage* p)
        : page(p),
          formulaEdit(control<QLineEdit>(p, "formulaEdit")),
          caretLine(control<QLabel>(p, "caretLine")),
          notice(control<QLabel>(p, "notice")),
          ionCombo(control<QComboBox>(p, "ionCombo")),
          resolutionEdit(control<QLineEdit>(p, "resolutionEdit")),
          thresholdEdit(control<QLineEdit>(p, "thresholdEdit")),
          toleranceEdit(control<QLineEdit>(p, "toleranceEdit")),
          monoValue(control<QLabel>(p, "monoValue")),
          mostAbundantValue(control<QLabel>(p, "mostAbundantValue")),
          nominalValue(control<QLabel>(p, "nominalValue")),
          rdbeValue(control<QLabel>(p, "rdbeValue")),
          ionFormulaValue(control<QLabel>(p, "ionFormulaValue")),
          fineView(control<QTableView>(p, "fineView")),
          centroidView(control<QTableView>(p, "centroidView")),
          matchView(control<QTableView>(p, "matchView")),
          scoreLabel(control<QLabel>(p, "scoreLabel")),
          progressBar(control<QProgressBar>(p, "progressBar")),
          cancelButton(control<QPushButton>(p, "cancelButton")) {}

    QString text(QTableView* view, int row, int column) const {
        return view->model()->index(row, column).data().toString();
    }
    int rows(QTableView* view) const { return view->model()->rowCount(); }
    // The first row whose cell in column holds text; -1 when none does.
    int rowWith(QTableView* view, int column, const QString& wanted) const {
        for (int r = 0; r < rows(view); ++r) {
            if (text(view, r, column) == wanted) return r;
        }
        return -1;
    }

    HiresPage* page;
    QLineEdit* formulaEdit;
    QLabel* caretLine;
    QLabel* notice;
    QComboBox* ionCombo;
    QLineEdit* resolutionEdit;
    QLineEdit* thresholdEdit;
    QLineEdit* toleranceEdit;
    QLabel* monoValue;
    QLabel* mostAbundantValue;
    QLabel* nominalValue;
    QLabel* rdbeValue;
    QLabel* ionFormulaValue;
    QTableView* fineView;
    QTableView* centroidView;
    QTableView* matchView;
    QLabel* scoreLabel;
    QProgressBar* progressBar;
    QPushButton* cancelButton;
};

// The program with the page in front and the focus in its formula field.
struct Started {
    Started() : windows(startProgram(folder, hiresTable())) {}
    bool enter() {
        if (!windows) return false;
        main = std::make_unique<MainView>(*windows->mainWindow);
        view = std::make_unique<HiresView>(pageOf<HiresPage>(windows->mainWindow.get()));
        return enterPage(*main, view->page, view->formulaEdit);
    }
    WorkFolder folder;
    std::unique_ptr<AllWindows> windows;
    std::unique_ptr<MainView> main;
    std::unique_ptr<HiresView> view;
};

double shownNumber(const QLabel* label) {
    bool ok = false;
    const double x = label->text().toDouble(&ok);
    return ok ? x : std::nan("");
}

}  // namespace

class HiresPageTest : public QObject {
    Q_OBJECT

  private slots:
    // Caffeine typed in one go, [M+H]+ chosen from the list by keyboard: the m/z values,
    // RDBE and the ion's formula, and the fine structure's M+1 lines against the table.
    void caffeineTypedAtFullSpeed() {
        Started s;
        QVERIFY(s.enter());
        HiresView& v = *s.view;
        const PseTabelle pse = hiresTable();
        QTest::keyClicks(v.formulaEdit, "C8H10N4O2");
        QCOMPARE(v.formulaEdit->text(), QStringLiteral("C8H10N4O2"));
        // "M", "M+•", "M−•", then "[M+H]+".
        v.ionCombo->setFocus();
        for (int i = 0; i < 3; ++i) QTest::keyClick(v.ionCombo, Qt::Key_Down);
        QCOMPARE(v.ionCombo->currentText(), QStringLiteral("[M+H]+"));

        const long double mz = caffeine(pse) + mainMass(pse, 1) - kElectronMass;
        // An independent calculator gives 195.087652 with slightly other isotope masses.
        QVERIFY(std::fabs(static_cast<double>(mz) - 195.087652) < 2e-5);
        QVERIFY(std::fabs(shownNumber(v.monoValue) - static_cast<double>(mz)) <= 1e-6);
        QCOMPARE(v.nominalValue->text(), QStringLiteral("195"));
        QCOMPARE(v.rdbeValue->text(), QStringLiteral("5.5"));
        QCOMPARE(v.ionFormulaValue->text(), QStringLiteral("C8H11N4O2^+"));
        QTRY_VERIFY(v.rows(v.fineView) > 0);
        QVERIFY(std::fabs(shownNumber(v.mostAbundantValue) - static_cast<double>(mz)) <= 1e-6);

        // One heavy atom instead of a light one: m/z up by the two isotopes' difference,
        // intensity n·p(heavy)/p(light) of the line without one.
        const struct {
            const char* label;
            int z, light, heavy, atoms;
        } lines[] = {{"13C1", 6, 12, 13, 8}, {"15N1", 7, 14, 15, 4}, {"2H1", 1, 1, 2, 11}};
        for (const auto& line : lines) {
            const int row = v.rowWith(v.fineView, 2, QString::fromLatin1(line.label));
            QVERIFY2(row >= 0, line.label);
            const isotop& light = isotopeOf(pse, line.z, line.light);
            const isotop& heavy = isotopeOf(pse, line.z, line.heavy);
            const long double lineMz = mz + (static_cast<long double>(heavy.masse) -
                                             static_cast<long double>(light.masse));
            const long double percent = 100.0L * line.atoms *
                                        static_cast<long double>(heavy.haeufigkeit) /
                                        static_cast<long double>(light.haeufigkeit);
            QVERIFY2(std::fabs(v.text(v.fineView, row, 0).toDouble() -
                               static_cast<double>(lineMz)) <= 1e-6,
                     line.label);
            QVERIFY2(std::fabs(v.text(v.fineView, row, 1).toDouble() -
                               static_cast<double>(percent)) < 1e-3,
                     line.label);
        }
        // The monoisotopic line heads the list with 100 % and no isotope named.
        QCOMPARE(v.text(v.fineView, 0, 1), QStringLiteral("100.000"));
        QCOMPARE(v.text(v.fineView, 0, 2), QString());

        // The copy: the column titles, then one line per isotopologue.
        const QStringList copied = tableCopyText(v.fineView).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(copied.size(), v.rows(v.fineView) + 1);
        QCOMPARE(copied[0], QStringLiteral("m/z\trel. Int. %\tIsotope"));
        QCOMPARE(
            std::count_if(copied.begin(), copied.end(),
                          [](const QString& l) { return l.endsWith(QStringLiteral("\t13C1")); }),
            1);

        // The profile window came with the page and shows the ion's profile.
        QVERIFY(s.windows->profile->isVisible());
        const ProfileChart* chart = s.windows->profile->chart();
        // It follows once the typing pauses.
        QTRY_VERIFY(!chart->profile().empty());
        QCOMPARE(chart->centroids().size(), static_cast<std::size_t>(v.rows(v.centroidView)));
        // The whole pattern from the monoisotopic peak on.
        QVERIFY(chart->visibleRange().from < static_cast<double>(mz));
        QVERIFY(chart->intensityAt(static_cast<double>(mz)) > 99.0);
    }

    // Typed ions and a charge in the formula: the m/z the ion rule gives from the table.
    void ionsTypedOrWrittenInTheFormula_data() {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("ion");
        QTest::addColumn<double>("expected");
        QTest::addColumn<QString>("hill");
        const PseTabelle pse = hiresTable();
        const long double m = caffeine(pse), h = mainMass(pse, 1), e = kElectronMass;
        QTest::newRow("[M+Na]+") << "C8H10N4O2"
                                 << "[M+Na]+" << static_cast<double>(m + mainMass(pse, 11) - e)
                                 << "C8H10N4NaO2^+";
        QTest::newRow("[M-H]- typed with hyphens")
            << "C8H10N4O2"
            << "[M-H]-" << static_cast<double>(m - h + e) << "C8H9N4O2^-";
        QTest::newRow("[M+2H]2+") << "C8H10N4O2"
                                  << "[M+2H]2+" << static_cast<double>((m + 2 * h - 2 * e) / 2)
                                  << "C8H12N4O2^2+";
        QTest::newRow("[2M+H]+") << "C8H10N4O2"
                                 << "[2M+H]+" << static_cast<double>(2 * m + h - e)
                                 << "C16H21N8O4^+";
        QTest::newRow("charge in the formula, ion M")
            << "C8H11N4O2^+"
            << "M" << static_cast<double>(m + h - e) << "C8H11N4O2^+";
    }
    void ionsTypedOrWrittenInTheFormula() {
        QFETCH(QString, formula);
        QFETCH(QString, ion);
        QFETCH(double, expected);
        QFETCH(QString, hill);
        Started s;
        QVERIFY(s.enter());
        HiresView& v = *s.view;
        QTest::keyClicks(v.formulaEdit, formula);
        v.ionCombo->setFocus();
        v.ionCombo->lineEdit()->selectAll();
        QTest::keyClicks(v.ionCombo->lineEdit(), ion);
        QCOMPARE(v.ionCombo->currentText(), ion);
        QVERIFY2(std::fabs(shownNumber(v.monoValue) - expected) <= 1e-6,
                 qPrintable(v.monoValue->text()));
        QCOMPARE(v.ionFormulaValue->text(), hill);
        QVERIFY(v.notice->text().isEmpty());
        QVERIFY(shownErrors().isEmpty());
    }

    // A formula or ion the page cannot read: a caret under the formula's fault and a
    // notice, no message box, the keys all reach the field, the results stand empty.
    void errorsShowCaretAndNotice_data() {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("ion");
        QTest::addColumn<bool>("caret");
        QTest::addColumn<QString>("noticeStart");
        QTest::newRow("bracket not closed") << "C8H10(N4O2"
                                            << "M" << true << "Formel:";
        QTest::newRow("unknown symbol") << "C8Xq10"
                                        << "M" << true << "Formel:";
        QTest::newRow("ion not readable") << "C8H10N4O2"
                                          << "[M+H" << false << "Ion:";
        QTest::newRow("charge with another ion") << "C8H11N4O2^+"
                                                 << "[M+H]+" << false << "";
    }
    void errorsShowCaretAndNotice() {
        QFETCH(QString, formula);
        QFETCH(QString, ion);
        QFETCH(bool, caret);
        QFETCH(QString, noticeStart);
        Started s;
        QVERIFY(s.enter());
        HiresView& v = *s.view;
        v.ionCombo->setCurrentText(ion);
        v.formulaEdit->setFocus();
        QTest::keyClicks(v.formulaEdit, formula);
        QCOMPARE(v.formulaEdit->text(), formula);
        QVERIFY(v.formulaEdit->hasFocus());
        QVERIFY(!v.notice->text().isEmpty());
        QVERIFY(v.notice->text().startsWith(noticeStart));
        QVERIFY(shownErrors().isEmpty());
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(v.monoValue->text(), QStringLiteral("–"));
        QCOMPARE(v.rows(v.fineView), 0);
        if (caret) {
            const PseTabelle pse = hiresTable();
            const ExtendedParse parsed =
                parseExtendedFormula(formula.toStdString(), pse, Abbreviations::defaults(pse));
            QVERIFY(!parsed.ok);
            QCOMPARE(v.caretLine->text(),
                     QString(static_cast<qsizetype>(parsed.error.position - 1), ' ') + '^');
        } else {
            QCOMPARE(v.caretLine->text(), QString());
        }
        // Mended, the notice and the caret go and the results come.
        v.formulaEdit->setText(QStringLiteral("C8H10N4O2"));
        v.ionCombo->setCurrentText(QStringLiteral("[M+H]+"));
        QCOMPARE(v.caretLine->text(), QString());
        QVERIFY(v.notice->text().isEmpty());
        QVERIFY(v.monoValue->text().startsWith(QStringLiteral("195.0876")));
    }

    // The threshold picks the lines: relative to the most abundant isotopologue, or the
    // fewest most probable lines that together reach a total; the kind chosen by keyboard
    // brings its own value into the field.
    void thresholdPicksTheLines() {
        Started s;
        QVERIFY(s.enter());
        HiresView& v = *s.view;
        QTest::keyClicks(v.formulaEdit, "C8H10N4O2");
        QTRY_VERIFY(v.rows(v.fineView) > 3);
        // 1 % of the monoisotopic line keeps it, 13C1 (8.65 %) and 15N1 (1.46 %); the next,
        // 18O1, is 2·0.00205/0.99757 = 0.41 %.
        v.thresholdEdit->setFocus();
        v.thresholdEdit->selectAll();
        QTest::keyClicks(v.thresholdEdit, "0,01");
        QTRY_COMPARE(v.rows(v.fineView), 3);
        QStringList labels;
        for (int r = 0; r < 3; ++r) labels << v.text(v.fineView, r, 2);
        QCOMPARE(labels, (QStringList{QString(), "15N1", "13C1"}));

        // Total probability: the monoisotopic line alone holds the product of the main
        // isotopes' abundances, below 0.95; with 13C1 it reaches 0.95.
        const PseTabelle pse = hiresTable();
        auto abundance = [&](int z, int a) {
            return static_cast<long double>(isotopeOf(pse, z, a).haeufigkeit);
        };
        const long double mono = std::pow(abundance(6, 12), 8) * std::pow(abundance(1, 1), 10) *
                                 std::pow(abundance(7, 14), 4) * std::pow(abundance(8, 16), 2);
        const long double c13 = mono * 8 * abundance(6, 13) / abundance(6, 12);
        QVERIFY(mono < 0.95L && mono + c13 >= 0.95L);
        auto* kind = control<QComboBox>(v.page, "thresholdKind");
        kind->setFocus();
        QTest::keyClick(kind, Qt::Key_Down);
        QCOMPARE(kind->currentText(), QStringLiteral("Summe"));
        QCOMPARE(v.thresholdEdit->text(), QStringLiteral("0.999"));
        v.thresholdEdit->setFocus();
        v.thresholdEdit->selectAll();
        QTest::keyClicks(v.thresholdEdit, "0.95");
        QTRY_COMPARE(v.rows(v.fineView), 2);
        // Back to the relative threshold, with the value it had.
        QTest::keyClick(kind, Qt::Key_Up);
        QCOMPARE(v.thresholdEdit->text(), QStringLiteral("0.01"));
        QTRY_COMPARE(v.rows(v.fineView), 3);
        // A value out of range is said beside the field and computes nothing.
        v.thresholdEdit->setText(QStringLiteral("2"));
        QVERIFY(v.notice->text().startsWith(QStringLiteral("Schwelle")));
        QCOMPARE(v.rows(v.fineView), 0);
    }

    // A peak list pasted with Ctrl+V on the list: a header line, decimal commas and a peak
    // of another ion. Matched peaks show their deviation, the stranger is listed as such,
    // and a pattern that lacks a peak it should show scores lower.
    void pastedPeaksAreMatchedAndScored() {
        Started s;
        QVERIFY(s.enter());
        HiresView& v = *s.view;
        QTest::keyClicks(v.formulaEdit, "C8H10N4O2");
        v.ionCombo->setCurrentText(QStringLiteral("[M+H]+"));
        QTRY_VERIFY(v.rows(v.centroidView) > 0);
        const double mono = v.text(v.centroidView, 0, 0).toDouble();
        const int c13 = v.rowWith(v.fineView, 2, QStringLiteral("13C1"));
        QVERIFY(c13 >= 0);

        QGuiApplication::clipboard()->setText(
            QStringLiteral("m/z;Intensität\n195,08770;1000\n196,09101;87\n250,1;40\n"));
        v.matchView->setFocus();
        QTest::keyClick(v.matchView, Qt::Key_V, Qt::ControlModifier);
        QTRY_COMPARE(v.rows(v.matchView), 3);
        QCOMPARE(v.text(v.matchView, 0, 0), QStringLiteral("195.087700"));
        QCOMPARE(v.text(v.matchView, 0, 1), v.text(v.centroidView, 0, 0));
        const double ppm = (195.08770 - mono) / mono * 1e6;
        QVERIFY(std::fabs(v.text(v.matchView, 0, 2).toDouble() - ppm) <= 0.006);
        QVERIFY(std::fabs(v.text(v.matchView, 0, 3).toDouble() - (195.08770 - mono) * 1000) <=
                0.0006);
        QCOMPARE(v.text(v.matchView, 0, 4), QStringLiteral("100.000"));
        QCOMPARE(v.text(v.matchView, 2, 0), QStringLiteral("250.100000"));
        QCOMPARE(v.text(v.matchView, 2, 1), QStringLiteral("kein Treffer"));
        QCOMPARE(v.text(v.matchView, 2, 2), QString());
        // The header line was passed over, and the page says so.
        QVERIFY(v.notice->text().contains(QStringLiteral("übersprungen")));

        const auto score = [&] {
            const QString t = v.scoreLabel->text();  // "Score 97.4 / 100"
            return t.section(' ', 1, 1).toDouble();
        };
        const double full = score();
        QVERIFY2(full > 90 && full <= 100, qPrintable(v.scoreLabel->text()));
        // The observed peaks go to the profile window in the second colour.
        QTRY_COMPARE(s.windows->profile->chart()->observed().size(), std::size_t{3});

        // Without the 13C peak the pattern fits far worse: the list shows peaks down to 4 %,
        // so the missing 8.7 % counts.
        QGuiApplication::clipboard()->setText(QStringLiteral("195.08770\t1000\n250.1\t40\n"));
        QTest::keyClick(v.matchView, Qt::Key_V, Qt::ControlModifier);
        QTRY_COMPARE(v.rows(v.matchView), 2);
        QVERIFY2(score() < full / 2, qPrintable(v.scoreLabel->text()));

        // A tighter tolerance than the peak's deviation leaves it unmatched.
        v.toleranceEdit->setFocus();
        v.toleranceEdit->selectAll();
        QTest::keyClicks(v.toleranceEdit, "0.1");
        QTRY_COMPARE(v.text(v.matchView, 0, 1), QStringLiteral("kein Treffer"));
        QCOMPARE(v.scoreLabel->text(), QStringLiteral("Score 0.0 / 100"));
    }

    // A pattern that takes long runs in the background: the page shows its progress and
    // Esc stops it, with a notice; the page goes on, and the next formula's results come.
    void backgroundPatternShowsProgressAndEscStopsIt() {
        Started s;
        QVERIFY(s.enter());
        HiresView& v = *s.view;
        // Every pattern goes to the background at once.
        v.page->setPatternWait(0);
        v.thresholdEdit->setText(QStringLiteral("1e-12"));
        v.formulaEdit->setFocus();
        QTest::keyClicks(v.formulaEdit, "C3000H5000N800O900Cl40");
        QVERIFY(v.page->computing());
        QVERIFY(v.progressBar->isVisible());
        QVERIFY(v.cancelButton->isVisible());
        QVERIFY(!v.monoValue->text().startsWith(QStringLiteral("–")));  // the sums are there
        QTest::keyClick(v.formulaEdit, Qt::Key_Escape);
        QTRY_VERIFY(!v.page->computing());
        QCOMPARE(v.notice->text(), QString::fromUtf8(kFineCancelled));
        QVERIFY(!v.progressBar->isVisible());
        QCOMPARE(v.rows(v.fineView), 0);
        QVERIFY(shownErrors().isEmpty());

        // The next formula computes in the background to its end.
        v.formulaEdit->clear();
        v.thresholdEdit->setText(QStringLiteral("1e-6"));
        QTest::keyClicks(v.formulaEdit, "C8H10N4O2");
        QTRY_VERIFY(!v.page->computing());
        QVERIFY(v.notice->text().isEmpty());
        QVERIFY(v.rowWith(v.fineView, 2, QStringLiteral("13C1")) >= 0);
    }

    // Keyboard alone: Tab walks the page's controls in order, each label's Alt+letter
    // reaches its control, and no letter of the page is taken twice or by a tab or Exit.
    void keyboardReachesEveryControl() {
        Started s;
        QVERIFY(s.enter());
        HiresView& v = *s.view;
        const QStringList order = {"formulaEdit",   "ionCombo",      "resolutionEdit",
                                   "thresholdEdit", "thresholdKind", "fineView",
                                   "centroidView",  "toleranceEdit", "matchView",
                                   "pasteButton",   "fileButton",    "saveProfileButton"};
        auto holder = [&](const QString& name) {
            QWidget* w = control<QWidget>(v.page, name);
            QWidget* focus = QApplication::focusWidget();
            return focus && (focus == w || w->isAncestorOf(focus));
        };
        QVERIFY(holder(order.front()));
        for (int i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY2(holder(order[i]), qPrintable(order[i]));
        }

        const struct {
            Qt::Key key;
            const char* control;
        } accelerators[] = {{Qt::Key_I, "ionCombo"},      {Qt::Key_L, "resolutionEdit"},
                            {Qt::Key_W, "thresholdEdit"}, {Qt::Key_E, "fineView"},
                            {Qt::Key_Z, "centroidView"},  {Qt::Key_T, "toleranceEdit"},
                            {Qt::Key_K, "matchView"},     {Qt::Key_O, "formulaEdit"}};
        for (const auto& a : accelerators) {
            QTest::keyClick(QApplication::focusWidget(), a.key, Qt::AltModifier);
            QVERIFY2(holder(QString::fromLatin1(a.control)), a.control);
            QCOMPARE(s.main->PageControl1->currentWidget(), static_cast<QWidget*>(v.page));
        }

        // The letters: of the page's labels and buttons, the tabs and the main window's.
        QString letters;
        auto letterOf = [](const QString& text) {
            const qsizetype i = text.indexOf(QLatin1Char('&'));
            return i >= 0 && i + 1 < text.size() ? text[i + 1].toUpper() : QChar();
        };
        for (const QLabel* l : v.page->findChildren<QLabel*>()) {
            if (l->buddy() && !letterOf(l->text()).isNull()) letters += letterOf(l->text());
        }
        for (const QPushButton* b : v.page->findChildren<QPushButton*>()) {
            if (!letterOf(b->text()).isNull()) letters += letterOf(b->text());
        }
        QCOMPARE(letters.size(), 13);
        for (int i = 0; i < s.main->PageControl1->count(); ++i) {
            letters += letterOf(s.main->PageControl1->tabText(i));
        }
        letters += letterOf(s.main->Exit->text());
        letters += letterOf(s.main->form->findChild<QCheckBox*>("Erweitert")->text());
        for (const QChar c : letters) QVERIFY2(letters.count(c) == 1, qPrintable(QString(c)));
    }

    // The page beside the five: its tab reached by Alt+U from any page without a control
    // of that letter, and going there and back leaves the "&Molekel" page and its plot
    // window as they were, the profile window going with the new page.
    void switchingToThePageAndBackLeavesTheFivePages() {
        Started s;
        QVERIFY(s.windows);
        MainView f(*s.windows->mainWindow);
        QCOMPARE(f.PageControl1->count(), 6);
        const QStringList five = {"&PSE", "&Molekel", "&Vergleich", "&Reaktion", "&Fragment"};
        for (int i = 0; i < 5; ++i) QCOMPARE(f.PageControl1->tabText(i), five[i]);
        QCOMPARE(f.PageControl1->tabText(5), QStringLiteral("Hocha&uflösung"));

        MoleculeView m(f.Molekel);
        QVERIFY(enterPage(f, m.page, m.Edit1));
        QTest::keyClicks(m.Edit1, "C6H5Cl");
        QStringList peaks;
        for (int i = 0; i < m.Peak_Box->count(); ++i) peaks << m.Peak_Box->item(i)->text();
        QVERIFY(s.windows->plot->isVisible());
        QVERIFY(!s.windows->profile->isVisible());

        f.PageControl1->tabBar()->setFocus();
        QTest::keyClick(f.form, Qt::Key_U, Qt::AltModifier);
        HiresPage* hires = pageOf<HiresPage>(f.form);
        QCOMPARE(f.PageControl1->currentWidget(), static_cast<QWidget*>(hires));
        HiresView v(hires);
        QTest::mouseClick(v.formulaEdit, Qt::LeftButton);
        QTRY_VERIFY(s.windows->profile->isVisible());
        QVERIFY(!s.windows->plot->isVisible());
        QTest::keyClicks(v.formulaEdit, "C6H5Cl");

        QVERIFY(enterPage(f, m.page, m.Edit1));
        QTRY_VERIFY(!s.windows->profile->isVisible());
        QVERIFY(s.windows->plot->isVisible());
        QCOMPARE(s.windows->plot->windowTitle(), QStringLiteral("Molpeak"));
        QCOMPARE(m.Edit1->text(), QStringLiteral("C6H5Cl"));
        QStringList after;
        for (int i = 0; i < m.Peak_Box->count(); ++i) after << m.Peak_Box->item(i)->text();
        QCOMPARE(after, peaks);
        QVERIFY(shownErrors().isEmpty());
    }
};

MOLARIX_TEST_MAIN(HiresPageTest)
#include "tst_hires_page.moc"
