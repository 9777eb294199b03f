// The "&Molekel" page driven as a user does: typing a formula, the marker line, the
// analysis grid, the peak list, the bar plot and the plot window that goes with the page.

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <cmath>
#include <map>

#include "desktop/formula/molecule_page.h"
#include "desktop/isotopes/comparison_page.h"
#include "desktop/widgets/missing_data_window.h"
#include "desktop/widgets/paint_box.h"
#include "desktop/widgets/qt_text.h"
#include "program_test_support.h"

using namespace molarix;
using namespace molarix::test;

namespace {

QStringList lines(const QListWidget* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->item(i)->text();
    return out;
}

QStringList gridRow(const QTableWidget* grid, int row) {
    QStringList out;
    for (int c = 0; c < grid->columnCount(); ++c) out << cell(grid, c, row);
    return out;
}

// How many lines of that colour the paint box drew at its last paint.
int linesOf(const PaintBox* box, Rgb colour) {
    int n = 0;
    for (const PlotLine& l : box->drawnLines()) n += l.colour == colour;
    return n;
}

// The isotope distribution by nominal mass, by enumerating every atom's isotope one by
// one: percent of the largest nominal mass.
std::map<int, long double> bruteForce(const PseTabelle& pse,
                                      std::initializer_list<std::pair<int, int>> atoms) {
    std::map<int, long double> dist{{0, 1.0L}};
    for (auto [z, count] : atoms) {
        for (int k = 0; k < count; ++k) {
            std::map<int, long double> next;
            for (auto [m, p] : dist) {
                for (int j = 1; j <= pse[z].isotopenzahl; ++j) {
                    const isotop& iso = pse[z].isotope[j];
                    next[m + iso.massenzahl] += p * static_cast<long double>(iso.haeufigkeit);
                }
            }
            dist = next;
        }
    }
    long double max = 0;
    for (auto [m, p] : dist) max = std::max(max, p);
    for (auto& [m, p] : dist) p = p * 100 / max;
    return dist;
}

}  // namespace

class MoleculePageTest : public QObject {
    Q_OBJECT

  private slots:
    // Every keystroke calculates: 'H', 'H2', 'H2O' each leave their own peak list.
    void typingCalculatesAtEveryKeystroke() {
        WorkFolder folder;
        auto w = startProgram(folder);
        QVERIFY(w);
        MainView f(*w->mainWindow);
        MoleculeView p(f.Molekel);
        QVERIFY(enterPage(f, p.page, p.Edit1));
        const std::pair<const char*, const char*> steps[] = {
            {"H", " 1:   1.008  100.000000"},
            {"2", " 1:   2.016  100.000000"},
            {"O", " 1:  18.011  100.000000"},
        };
        for (auto [key, first] : steps) {
            QTest::keyClicks(p.Edit1, key);
            QVERIFY(p.Peak_Box->count() > 0);
            QCOMPARE(p.Peak_Box->item(0)->text(), QString::fromLatin1(first));
        }
        QCOMPARE(p.Label1->text(), QString(60, ' '));
        QCOMPARE(gridRow(p.StringGrid3, 0), (QStringList{"Molmasse", " 18.015"}));
        QCOMPARE(gridRow(p.StringGrid3, 1), (QStringList{"   H", "   O"}));
        QCOMPARE(gridRow(p.StringGrid3, 3), (QStringList{"  11.191 ", "  88.809 "}));
        // Water: nominal masses 18, 19 and 20; the list has one line per peak.
        QCOMPARE(p.Peak_Box->count(), 3);
        QCOMPARE(p.Peak_Box->item(2)->text().left(9), QStringLiteral(" 3:  20.0"));
    }

    // A count too large for the pattern (beyond the work bound) is said in the peak list:
    // no message box comes up in the middle of the typing, and every key reaches the field.
    void patternBeyondTheWorkBoundIsSaidInTheList() {
        WorkFolder folder;
        auto w = startProgram(folder);
        QVERIFY(w);
        MainView f(*w->mainWindow);
        MoleculeView p(f.Molekel);
        QVERIFY(enterPage(f, p.page, p.Edit1));
        QTest::keyClicks(p.Edit1, "Cl999999Br999999");
        QCOMPARE(p.Edit1->text(), QStringLiteral("Cl999999Br999999"));
        QVERIFY2(shownErrors().isEmpty(), qPrintable(shownErrors().join(QLatin1Char('|'))));
        QCOMPARE(p.Peak_Box->count(), 1);
        QCOMPARE(p.Peak_Box->item(0)->text(), QString::fromUtf8(kTooMuchWork));
        QCOMPARE(gridRow(p.StringGrid3, 1), (QStringList{"  Cl", "  Br"}));  // analysis stands
        QVERIFY(p.Edit1->hasFocus());

        // On the comparison page the table goes on without a pattern and says why.
        ComparisonView v(f.TabSheet1);
        QVERIFY(enterPage(f, v.page, v.Edit2));
        QCOMPARE(v.Edit2->text(), QStringLiteral("Cl999999Br999999"));
        QVERIFY(shownErrors().isEmpty());
        QCOMPARE(v.Hinweis->text(), QString::fromUtf8(kTooMuchWork));
    }

    // The peak list of bromobenzene against an independent enumeration of its atoms.
    void peakListAgreesWithEnumeration() {
        WorkFolder folder;
        auto w = startProgram(folder);
        QVERIFY(w);
        MainView f(*w->mainWindow);
        MoleculeView p(f.Molekel);
        QVERIFY(enterPage(f, p.page, p.Edit1));
        QTest::keyClicks(p.Edit1, "C6H5Br");
        const auto want = bruteForce(tableWithBromine(), {{6, 6}, {1, 5}, {35, 1}});
        std::map<int, double> got;
        for (const QString& line : lines(p.Peak_Box)) {
            QCOMPARE(line.size() <= 30, true);
            const QStringList parts = line.split(' ', Qt::SkipEmptyParts);
            QCOMPARE(parts.size(), 3);
            got[static_cast<int>(std::lround(parts[1].toDouble()))] = parts[2].toDouble();
        }
        // Every nominal mass above the engine's threshold, and no other.
        for (auto [m, pct] : want) {
            // The engine drops combinations of probability 0.0001 or less at every step:
            // nominal masses far below that are not listed, and the others may differ by
            // what was dropped.
            if (pct < 0.02L) continue;
            QVERIFY2(got.count(m), qPrintable(QString::number(m)));
            QVERIFY2(std::fabs(got[m] - static_cast<double>(pct)) < 1e-2,
                     qPrintable(QStringLiteral("%1: %2 against %3")
                                    .arg(m)
                                    .arg(got[m])
                                    .arg(static_cast<double>(pct))));
        }
        QCOMPARE(got.size(), size_t{5});  // 156 to 160
    }

    // A misplaced lower-case letter keeps the previous analysis and plot, empties the list
    // and marks the letter; a fractional count calculates without pattern and blanks the
    // plot; the empty field leaves one empty column.
    void rejectedFractionalAndEmptyFormulas() {
        WorkFolder folder;
        auto w = startProgram(folder);
        QVERIFY(w);
        MainView f(*w->mainWindow);
        MoleculeView p(f.Molekel);
        QVERIFY(enterPage(f, p.page, p.Edit1));

        QTest::keyClicks(p.Edit1, "H2");
        const QStringList h2Grid = gridRow(p.StringGrid3, 1) + gridRow(p.StringGrid3, 3);
        const QImage h2Plot = paintedImage(p.ShowMassPeak);
        QTest::keyClicks(p.Edit1, "o");
        QCOMPARE(p.Label1->text(), QStringLiteral("  ^") + QString(57, ' '));
        QCOMPARE(p.Peak_Box->count(), 0);
        QCOMPARE(gridRow(p.StringGrid3, 1) + gridRow(p.StringGrid3, 3), h2Grid);
        QCOMPARE(paintedImage(p.ShowMassPeak), h2Plot);
        QVERIFY(!allWhite(h2Plot));

        p.Edit1->clear();
        QTest::keyClicks(p.Edit1, "C1.5H4");
        QCOMPARE(p.Label1->text(), QString(60, ' '));
        QCOMPARE(gridRow(p.StringGrid3, 2), (QStringList{"    1.50    ", "    4.00    "}));
        QCOMPARE(p.Peak_Box->count(), 0);
        QVERIFY(allWhite(paintedImage(p.ShowMassPeak)));
        QVERIFY(p.ShowMassPeak->drawnLines().empty());

        p.Edit1->clear();
        QCOMPARE(p.StringGrid3->columnCount(), 1);
        for (int r = 0; r < 4; ++r) QCOMPARE(cell(p.StringGrid3, 0, r), QString());
        QCOMPARE(p.Peak_Box->count(), 0);
        QVERIFY(allWhite(paintedImage(p.ShowMassPeak)));
    }

    // A formula the check lets pass but the scanner cannot read says why under the field,
    // here and on "&Vergleich"; the notice goes once the formula reads.
    void unreadableFormulaIsExplained_data() {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("says");
        QTest::newRow("brackets") << "(CH3CO)2O"
                                  << "Klammern";
        QTest::newRow("small letter first") << "h2o"
                                            << "Großbuchstaben";
        QTest::newRow("count first") << "2H2O"
                                     << "Zahl davor";
        QTest::newRow("comma in a count") << "C1,5H4"
                                          << "Punkt statt Komma";
        QTest::newRow("readable") << "C2H5OH"
                                  << "";
        QTest::newRow("caret instead") << "H2o"
                                       << "";
    }
    void unreadableFormulaIsExplained() {
        QFETCH(QString, formula);
        QFETCH(QString, says);
        WorkFolder folder;
        auto w = startProgram(folder);
        QVERIFY(w);
        MainView f(*w->mainWindow);
        MoleculeView p(f.Molekel);
        auto* notice = p.page->findChild<QLabel*>(QStringLiteral("Hinweis"));
        QVERIFY(notice);
        QVERIFY(enterPage(f, p.page, p.Edit1));
        QTest::keyClicks(p.Edit1, formula);
        QCOMPARE(notice->isVisible(), !says.isEmpty());
        QVERIFY2(notice->text().contains(says), qPrintable(notice->text()));
        // Shown whole within the page, below the marker line's carets.
        QVERIFY(p.page->rect().contains(notice->geometry()));
        QVERIFY(notice->fontMetrics().horizontalAdvance(notice->text()) <= notice->width());

        ComparisonView v(f.TabSheet1);
        QVERIFY(enterPage(f, v.page, v.Edit2));
        QCOMPARE(v.Edit2->text(), formula);
        QCOMPARE(v.Hinweis->isVisible(), !says.isEmpty());
        QVERIFY2(v.Hinweis->text().contains(says), qPrintable(v.Hinweis->text()));
        v.Edit2->setText(QStringLiteral("H2O"));
        QVERIFY(!v.Hinweis->isVisible());

        QVERIFY(enterPage(f, p.page, p.Edit1));
        QCOMPARE(p.Edit1->text(), QStringLiteral("H2O"));
        QVERIFY(!notice->isVisible());
    }

    // Going back into the formula with Shift+Tab selects nothing: typing goes on at the
    // end of the formula.
    void formulaIsNotSelectedOnEntry() {
        WorkFolder folder;
        auto w = startProgram(folder);
        QVERIFY(w);
        MainView f(*w->mainWindow);
        MoleculeView p(f.Molekel);
        QVERIFY(enterPage(f, p.page, p.Edit1));
        QTest::keyClicks(p.Edit1, "H2");
        QTest::mouseClick(p.Peak_Box->viewport(), Qt::LeftButton);
        QVERIFY(p.Peak_Box->hasFocus());
        QTest::keyClick(p.Peak_Box, Qt::Key_Backtab);
        QVERIFY(p.Edit1->hasFocus());
        QCOMPARE(p.Edit1->selectedText(), QString());
        QTest::keyClicks(p.Edit1, "O");
        QCOMPARE(p.Edit1->text(), QStringLiteral("H2O"));
        QCOMPARE(p.Peak_Box->count(), 3);
    }

    void longFormulaIsCalculatedAsItsFirstSixtyCharacters() {
        WorkFolder folder;
        auto w = startProgram(folder);
        QVERIFY(w);
        MainView f(*w->mainWindow);
        MoleculeView p(f.Molekel);
        QVERIFY(enterPage(f, p.page, p.Edit1));
        // 20 times "CH2" is 60 characters; the 61st, an 'O', falls away.
        const QString text = QString("CH2").repeated(20) + "O";
        p.Edit1->setText(text);
        QCOMPARE(p.Edit1->text(), text);
        QCOMPARE(f.exchange->formel().size(), size_t{60});
        QCOMPARE(p.StringGrid3->columnCount(), 40);
        QCOMPARE(cell(p.StringGrid3, 39, 1), QStringLiteral("   H"));
        // 20 C and 40 H at 12.011 and 1.008.
        QCOMPARE(cell(p.StringGrid3, 1, 0), QStringLiteral("280.540"));
    }

    // The bar plot as the paint box draws it: two peaks at 100.0 and 102.0 give bars at
    // x = 26 and 133, ticks under them and the axis between, end points left out.
    void barPlotGeometryAndColours() {
        // An element whose single atom gives just those two peaks.
        PseTabelle table = tableWithBromine();
        elementdaten& x = table[50];
        x.symbol.assign("Sn");
        x.atommasse = 100.8L;
        x.isotopenzahl = 2;
        x.isotope[1] = {100, Real48(100.0L), Real48(0.8L)};
        x.isotope[2] = {102, Real48(102.0L), Real48(0.4L)};
        WorkFolder folder;
        auto w = startProgram(folder, table);
        QVERIFY(w);
        MainView f(*w->mainWindow);
        MoleculeView p(f.Molekel);
        QCOMPARE(p.ShowMassPeak->size(), QSize(181, 165));
        QVERIFY(enterPage(f, p.page, p.Edit1));
        QTest::keyClicks(p.Edit1, "Sn");
        QCOMPARE(p.Peak_Box->count(), 2);
        QTest::mouseClick(p.ShowMassPeak, Qt::LeftButton);  // a click redraws
        QCOMPARE(p.ShowMassPeak->drawnLines().size(), size_t{5});
        const QImage img = paintedImage(p.ShowMassPeak);
        struct Pixel {
            int x, y;
            QRgb colour;
        };
        const Pixel pixels[] = {
            {26, 151, kRedPixel},    {26, 31, kRedPixel},     {26, 30, kWhitePixel},
            {133, 151, kRedPixel},   {133, 92, kRedPixel},    {133, 91, kWhitePixel},
            {25, 100, kWhitePixel},  {27, 100, kWhitePixel},  {80, 151, kWhitePixel},
            {26, 161, kGreenPixel},  {26, 155, kGreenPixel},  {26, 162, kWhitePixel},
            {26, 154, kGreenPixel},  {132, 154, kGreenPixel}, {133, 154, kWhitePixel},
            {133, 155, kGreenPixel}, {26, 152, kWhitePixel},  {80, 153, kWhitePixel},
        };
        for (const Pixel& px : pixels) {
            QVERIFY2(img.pixel(px.x, px.y) == px.colour,
                     qPrintable(QStringLiteral("(%1, %2)").arg(px.x).arg(px.y)));
        }
        // Outside the drawn lines the plot is white.
        int coloured = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) coloured += img.pixel(x, y) != kWhitePixel;
        QCOMPARE(coloured, 121 + 60 + 7 + 7 + 107);
    }

    // Entering the page shows the plot window as "Molpeak" and takes over the formula of
    // another page; entering again unchanged calculates nothing; leaving hides the window.
    void enterTakesOverTheFormulaAndShowsMolpeak() {
        WorkFolder folder;
        auto w = startProgram(folder);
        QVERIFY(w);
        MainView f(*w->mainWindow);
        MoleculeView p(f.Molekel);
        ComparisonView v(f.TabSheet1);
        QVERIFY(enterPage(f, v.page, v.Edit2));
        QTest::keyClicks(v.Edit2, "Cl2");
        QVERIFY(enterPage(f, p.page, p.Edit1));
        QCOMPARE(w->plot->windowTitle(), QStringLiteral("Molpeak"));
        QVERIFY(w->plot->isVisible());
        QVERIFY(p.Edit1->hasFocus());
        QCOMPARE(p.Edit1->text(), QStringLiteral("Cl2"));
        QCOMPARE(p.Peak_Box->count(), 3);  // 70, 72, 74
        // The alignment follows the new pattern, 70 to 74 in five rows, and the plot window
        // draws it: a calculated bar on rows 1, 3 and 5.
        QCOMPARE(f.TabSheet1->spektrum().vergleichzeilen, 5);
        QTRY_COMPARE(linesOf(control<PaintBox>(w->plot.get(), "PaintBox1"), kBlue), 3);
        // Every change redraws the window at once: "Cl" has two peaks.
        QTest::keyClick(p.Edit1, Qt::Key_Backspace);
        QCOMPARE(linesOf(control<PaintBox>(w->plot.get(), "PaintBox1"), kBlue), 2);
        QTest::keyClicks(p.Edit1, "2");

        QVERIFY(enterPage(f, v.page, v.Edit2));
        QVERIFY(!w->plot->isHidden());  // the comparison page has it shown again
        p.Peak_Box->clear();            // a recalculation would fill it again
        QVERIFY(enterPage(f, p.page, p.Edit1));
        QCOMPARE(p.Peak_Box->count(), 0);

        QVERIFY(enterPage(f, f.PageControl1->widget(3), f->findChild<QLineEdit*>("Edit5")));
        QVERIFY(w->plot->isHidden());
    }

    // An element without data is named in "Fehlende Daten"; the pattern covers the entries
    // before it.
    void missingDataIsReported() {
        WorkFolder folder;
        auto w = startProgram(folder);
        QVERIFY(w);
        MainView f(*w->mainWindow);
        MoleculeView p(f.Molekel);
        QVERIFY(enterPage(f, p.page, p.Edit1));
        QTest::keyClicks(p.Edit1, "ClXx");
        QVERIFY(w->missingData->isVisible());
        QCOMPARE(control<QLabel>(w->missingData.get(), "Label1")->text(), QStringLiteral("Xx"));
        QCOMPARE(p.Peak_Box->count(), 2);  // the chlorine pattern alone
    }
};

MOLARIX_TEST_MAIN(MoleculePageTest)
#include "tst_molecule_page.moc"
