// The "&Vergleich" page and the plot window driven as a user does: the formula, adding and
// removing observed peaks with the keyboard and the buttons, the table, the plot.

#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <cmath>

#include "desktop/formula/molecule_page.h"
#include "desktop/isotopes/comparison_page.h"
#include "desktop/widgets/paint_box.h"
#include "desktop/widgets/qt_text.h"
#include "program_test_support.h"

using namespace molarix;
using namespace molarix::test;

namespace {

QStringList row(const QTableWidget* grid, int r) {
    QStringList out;
    for (int c = 0; c < grid->columnCount(); ++c) out << cell(grid, c, r);
    return out;
}

// Types a peak as a user does: mass, Enter, abundance, Enter.
void typePeak(const ComparisonView& v, const char* mass, const char* abundance) {
    QTest::keyClicks(v.Edit3, mass);
    QTest::keyClick(v.Edit3, Qt::Key_Return);
    QTest::keyClicks(v.Edit4, abundance);
    QTest::keyClick(v.Edit4, Qt::Key_Return);
}

}  // namespace

class ComparisonPageTest : public QObject {
    Q_OBJECT

  private slots:
    // Without observed peaks the table lists the pattern, the observed side at 0.0 and
    // the negated abundances; the sum row holds the sum of their squares.
    void patternAloneAgainstNoObservedPeaks() {
        WorkFolder folder;
        auto w = startProgram(folder);
        QVERIFY(w);
        MainView f(*w->mainWindow);
        ComparisonView v(f.TabSheet1);
        QVERIFY(enterPage(f, v.page, v.Edit2));
        QCOMPARE(w->plot->windowTitle(),
                 QStringLiteral("Vergleich beobachtetes Spektrum mit dem berechneten"));
        QVERIFY(w->plot->isVisible());
        QVERIFY(v.Edit3->hasFocus());
        QTest::keyClicks(v.Edit2, "Cl");
        QTableWidget* g = v.StringGrid4;
        // 35Cl 75.76 %, 37Cl 24.24 %: 100 and 31.996 percent of the base peak.
        const double second = 0.2424 / 0.7576 * 100;
        QCOMPARE(row(g, 0), (QStringList{"Exp.", "   0.0", "", "Sim.", "  35.5", "Diff."}));
        QCOMPARE(row(g, 1), (QStringList{" 1", "   0.0", "  0.0", "  35.0", "100.0", "-100.00"}));
        QCOMPARE(row(g, 2), (QStringList{" 2", "   0.0", "  0.0", "   0.0", "  0.0", "   0.00"}));
        QCOMPARE(row(g, 3), (QStringList{" 3", "   0.0", "  0.0", "  37.0", " 32.0", " -32.00"}));
        QCOMPARE(cell(g, 5, 4), QString::number(10000 + second * second, 'f', 2).rightJustified(7));
        QCOMPARE(g->rowCount(), 22);
        for (int c = 0; c < 6; ++c) QCOMPARE(cell(g, c, 5), QString());
    }

    // The table is set larger than the 8 pixels of its layout's face, and every text of a
    // filled table shows whole, all six columns in view beside the scroll bar of a long
    // table and clear of the peak fields.
    void tableShowsWholeAtALegibleSize() {
        WorkFolder folder;
        auto w = startProgram(folder);
        QVERIFY(w);
        MainView f(*w->mainWindow);
        ComparisonView v(f.TabSheet1);
        QVERIFY(enterPage(f, v.page, v.Edit2));
        QTest::keyClicks(v.Edit2, "Br2");
        for (auto [mass, abundance] : {std::pair{"158", "51.4"}, std::pair{"160", "100"},
                                       std::pair{"162", "48.7"}, std::pair{"9999", "100"}}) {
            v.Edit3->setText(QString::fromLatin1(mass));
            v.Edit4->setText(QString::fromLatin1(abundance));
            v->Button3Click();
        }
        QTableWidget* g = v.StringGrid4;
        QVERIFY(QFontInfo(g->font()).pixelSize() >= 9);
        QVERIFY(g->rowHeight(1) > g->fontMetrics().height());
        QVERIFY(g->geometry().right() < v.Edit3->x());
        int columns = 0;
        for (int c = 0; c < 6; ++c) columns += g->columnWidth(c);
        const int scrollBar = g->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, g);
        QVERIFY(columns + scrollBar + 2 * g->frameWidth() <= g->width());
        int filled = 0;
        for (int r = 0; r < g->rowCount(); ++r) {
            for (int c = 0; c < 6; ++c) {
                const QString text = cell(g, c, r);
                filled += !text.trimmed().isEmpty();
                QVERIFY2(g->fontMetrics().horizontalAdvance(text) < g->columnWidth(c),
                         qPrintable(QStringLiteral("%1 in column %2").arg(text).arg(c)));
            }
        }
        QVERIFY(filled > 30);
    }

    // Mass, Enter, abundance, Enter adds the peak: its line, empty fields, the focus back
    // in the mass field and the table recalculated at once.
    void addingPeaksWithTheKeyboard() {
        WorkFolder folder;
        auto w = startProgram(folder);
        QVERIFY(w);
        MainView f(*w->mainWindow);
        ComparisonView v(f.TabSheet1);
        QVERIFY(enterPage(f, v.page, v.Edit2));
        v.Edit2->setFocus();
        QTest::keyClicks(v.Edit2, "Cl");
        QTest::keyClick(v.Edit2, Qt::Key_Return);
        QVERIFY(v.Edit3->hasFocus());
        QTest::keyClicks(v.Edit3, "35");
        QTest::keyClick(v.Edit3, Qt::Key_Return);
        QVERIFY(v.Edit4->hasFocus());
        QTest::keyClicks(v.Edit4, "100");
        QTest::keyClick(v.Edit4, Qt::Key_Return);
        QVERIFY(v.Edit3->hasFocus());
        QCOMPARE(v.ListBox2->count(), 1);
        QCOMPARE(v.ListBox2->item(0)->text(), QStringLiteral("     35   100.00000"));
        QCOMPARE(v.Edit3->text(), QString());
        QCOMPARE(v.Edit4->text(), QString());
        QCOMPARE(row(v.StringGrid4, 1).mid(0, 3), (QStringList{" 1", "  35.0", "100.0"}));
        QCOMPARE(cell(v.StringGrid4, 1, 0), QStringLiteral("  35.0"));  // the mean mass

        // "&Hinzufügen" does the same as Enter.
        v.Edit3->setText(QStringLiteral("37"));
        v.Edit4->setText(QStringLiteral("32"));
        QTest::mouseClick(v.Button3, Qt::LeftButton);
        QCOMPARE(v.ListBox2->count(), 2);
        QCOMPARE(row(v.StringGrid4, 3).mid(0, 3), (QStringList{" 3", "  37.0", " 32.0"}));
        QCOMPARE(cell(v.StringGrid4, 5, 3), QStringLiteral("   0.00"));
        QVERIFY(v.Edit3->hasFocus());
    }

    // Coming back into the formula with Shift+Tab selects nothing: typing goes on at its end.
    void formulaFieldIsNotSelectedOnEntry() {
        WorkFolder folder;
        auto w = startProgram(folder);
        QVERIFY(w);
        MainView f(*w->mainWindow);
        ComparisonView v(f.TabSheet1);
        QVERIFY(enterPage(f, v.page, v.Edit2));
        v.Edit2->setText(QStringLiteral("Cl"));
        QVERIFY(v.Edit3->hasFocus());
        QTest::keyClick(v.Edit3, Qt::Key_Backtab);
        QVERIFY(v.Edit2->hasFocus());
        QCOMPARE(v.Edit2->selectedText(), QString());
        QTest::keyClicks(v.Edit2, "2");
        QCOMPARE(v.Edit2->text(), QStringLiteral("Cl2"));
        QCOMPARE(cell(v.StringGrid4, 3, 5), QStringLiteral("  73.9"));  // 70, 72, 74 nominal
    }

    // A peak whose mass or abundance reads as 0 is not taken. The page says why, and the
    // field to retype has the focus with its text selected, so the next keys replace it.
    void peaksThatReadAsZeroAreRefused() {
        WorkFolder folder;
        auto w = startProgram(folder);
        QVERIFY(w);
        MainView f(*w->mainWindow);
        ComparisonView v(f.TabSheet1);
        QVERIFY(enterPage(f, v.page, v.Edit2));
        struct Case {
            const char* mass;
            const char* abundance;
            bool massRefused;
        };
        const Case refused[] = {{"", "50", true},  {"0", "50", true},   {"x35", "50", true},
                                {"35", "", false}, {"35", "-1", false}, {"35", "1,5", false}};
        for (const Case& c : refused) {
            v.Edit3->setText(QString::fromLatin1(c.mass));
            v.Edit4->setText(QString::fromLatin1(c.abundance));
            QTest::mouseClick(v.Button3, Qt::LeftButton);
            QCOMPARE(v.ListBox2->count(), 0);
            QCOMPARE(v.Edit3->text(), QString::fromLatin1(c.mass));
            QCOMPARE(v.Edit4->text(), QString::fromLatin1(c.abundance));
            QLineEdit* field = c.massRefused ? v.Edit3 : v.Edit4;
            QVERIFY(field->hasFocus());
            QCOMPARE(field->selectedText(), field->text());
            QVERIFY(v.Hinweis->isVisible());
            QVERIFY(v.Hinweis->text().startsWith(c.massRefused ? QStringLiteral("Masse „")
                                                               : QStringLiteral("Häufigkeit „")));
            QVERIFY(v.Hinweis->text().contains(QStringLiteral("„%1“").arg(field->text())));
        }
        QCOMPARE(f.TabSheet1->spektrum().beobachtetindex, 1);

        // Typing at full speed after a refusal replaces the text instead of appending to it,
        // and the notice goes with the first key.
        v.Edit3->setText(QStringLiteral("abc"));
        v.Edit4->setText(QStringLiteral("50"));
        QTest::keyClick(v.Edit4, Qt::Key_Return);
        QVERIFY(v.Edit3->hasFocus());
        QTest::keyClicks(v.Edit3, "72");
        QCOMPARE(v.Edit3->text(), QStringLiteral("72"));
        QVERIFY(v.Hinweis->isHidden());
        QTest::keyClick(v.Edit3, Qt::Key_Return);
        QTest::keyClick(v.Edit4, Qt::Key_Return);
        QCOMPARE(v.ListBox2->item(0)->text(), QStringLiteral("     72    50.00000"));

        // Nothing typed is nothing to refuse.
        QTest::keyClick(v.Edit4, Qt::Key_Return);
        QVERIFY(v.Hinweis->isHidden());
        QVERIFY(v.Edit3->hasFocus());

        // A mass that begins with a number is read up to its end.
        v.Edit3->setText(QStringLiteral("35abc"));
        v.Edit4->setText(QStringLiteral("2.5"));
        QTest::mouseClick(v.Button3, Qt::LeftButton);
        QCOMPARE(v.ListBox2->item(1)->text(), QStringLiteral("     35     2.50000"));
    }

    // Removing the second of three lines removes the second observed peak; the next one
    // added becomes the third again. Without a selection nothing is removed.
    void removingTheSelectedPeak() {
        WorkFolder folder;
        auto w = startProgram(folder);
        QVERIFY(w);
        MainView f(*w->mainWindow);
        ComparisonView v(f.TabSheet1);
        QVERIFY(enterPage(f, v.page, v.Edit2));
        typePeak(v, "100", "10");
        typePeak(v, "101", "100");
        typePeak(v, "102", "30");
        QCOMPARE(v.ListBox2->count(), 3);
        QTest::mouseClick(v.Button4, Qt::LeftButton);  // nothing selected
        QCOMPARE(v.ListBox2->count(), 3);

        v.ListBox2->setCurrentRow(1);
        QTest::mouseClick(v.Button4, Qt::LeftButton);
        QCOMPARE(v.ListBox2->count(), 2);
        QCOMPARE(v.ListBox2->item(1)->text(), QStringLiteral("    102    30.00000"));
        const SpectrumState& s = f.TabSheet1->spektrum();
        QCOMPARE(static_cast<double>(s.beobachtet[2].masse), 102.0);
        QCOMPARE(s.beobachtetindex, 3);
        // The base is now 30 at 102: 10 scales to 33.3.
        QCOMPARE(row(v.StringGrid4, 1).mid(0, 3), (QStringList{" 1", " 100.0", " 33.3"}));
        QCOMPARE(row(v.StringGrid4, 3).mid(0, 3), (QStringList{" 3", " 102.0", "100.0"}));
        QTest::mouseClick(v.Button4, Qt::LeftButton);  // the selection went with the line
        QCOMPARE(v.ListBox2->count(), 2);

        typePeak(v, "103", "5");
        QCOMPARE(static_cast<double>(s.beobachtet[3].masse), 103.0);
        QCOMPARE(v.ListBox2->item(2)->text(), QStringLiteral("    103     5.00000"));
    }

    // Observed peaks 30 mass units apart need 30 rows: the grid grows to 32, the sum in
    // row 31. A misplaced lower-case letter empties the table below its headings and
    // marks the letter under the formula of the "&Molekel" page.
    void longTablesAndRejectedFormulas() {
        WorkFolder folder;
        auto w = startProgram(folder);
        QVERIFY(w);
        MainView f(*w->mainWindow);
        ComparisonView v(f.TabSheet1);
        QVERIFY(enterPage(f, v.page, v.Edit2));
        typePeak(v, "100", "50");
        typePeak(v, "129", "50");
        QTableWidget* g = v.StringGrid4;
        QCOMPARE(g->rowCount(), 32);
        QCOMPARE(cell(g, 1, 30), QStringLiteral(" 129.0"));
        QCOMPARE(cell(g, 5, 31), QStringLiteral("20000.00"));  // two peaks of 100 each

        QTest::keyClicks(v.Edit2, "H2o");
        QCOMPARE(MoleculeView(f.Molekel).Label1->text(), QStringLiteral("  ^") + QString(57, ' '));
        QCOMPARE(cell(g, 0, 0), QStringLiteral("Exp."));  // headings of the last comparison
        QCOMPARE(cell(g, 4, 0), QStringLiteral("   2.0"));
        for (int r = 1; r < g->rowCount(); ++r)
            for (int c = 0; c < 6; ++c) QCOMPARE(cell(g, c, r), QString());
    }

    // Observed 66, 68, 70 against Cl2: the calculated base moves down 4 rows to meet the
    // observed one, and the rows reach down to its last peak, so 71.9 and 73.9 take part in
    // the table and the sum. A peak beyond the 250 rows is named under the formula.
    void theShiftCountsIntoTheRows() {
        WorkFolder folder;
        auto w = startProgram(folder);
        QVERIFY(w);
        MainView f(*w->mainWindow);
        ComparisonView v(f.TabSheet1);
        QVERIFY(enterPage(f, v.page, v.Edit2));
        typePeak(v, "66", "2");
        typePeak(v, "68", "10");
        typePeak(v, "70", "100");
        QTest::keyClicks(v.Edit2, "Cl2");
        QTableWidget* g = v.StringGrid4;
        QCOMPARE(row(g, 5).mid(0, 4), (QStringList{" 5", "  70.0", "100.0", "  69.9"}));
        QCOMPARE(cell(g, 3, 7), QStringLiteral("  71.9"));
        QCOMPARE(cell(g, 3, 9), QStringLiteral("  73.9"));
        const SpectrumState& s = f.TabSheet1->spektrum();
        QCOMPARE(s.vergleichzeilen, 9);
        const double a = static_cast<double>(s.vergleichsim[7].haeufigkeit);
        const double b = static_cast<double>(s.vergleichsim[9].haeufigkeit);
        QVERIFY(a > 60 && b > 10);
        QCOMPARE(cell(g, 5, 10).trimmed().toDouble(),
                 std::round((104 + a * a + b * b) * 100) / 100);
        QVERIFY(v.Hinweis->isHidden());

        v.Edit2->clear();
        QTest::keyClicks(v.Edit2, "C");
        typePeak(v, "12", "100");
        typePeak(v, "272", "50");
        QCOMPARE(
            v.Hinweis->text(),
            QStringLiteral(
                "Der Vergleich fasst nur 250 Zeilen; nicht verglichen: beobachtete Peaks 272"));
        QVERIFY(v.Hinweis->isVisible());
    }

    // With Br15 the table runs far below the grid's height: scrolled to its end, the grid
    // still shows its headings row at the top.
    void headingsStayInViewOfALongTable() {
        WorkFolder folder;
        auto w = startProgram(folder);
        QVERIFY(w);
        MainView f(*w->mainWindow);
        ComparisonView v(f.TabSheet1);
        QVERIFY(enterPage(f, v.page, v.Edit2));
        QTest::keyClicks(v.Edit2, "Br15");
        QTableWidget* g = v.StringGrid4;
        QVERIFY(g->rowCount() > 25);
        const QRect headings(g->viewport()->pos(), QSize(g->viewport()->width(), g->rowHeight(0)));
        const QImage before = g->grab(headings).toImage();
        g->verticalScrollBar()->setValue(g->verticalScrollBar()->maximum());
        QVERIFY(g->verticalScrollBar()->value() > 0);
        QCOMPARE(g->grab(headings).toImage(), before);
        QCOMPARE(g->horizontalScrollBar()->maximum(), 0);  // all six columns in view
    }

    // The observed table holds 300 peaks; the next one is refused with its texts kept,
    // where an 8-bit index would have wrapped round after 255.
    void fullObservedTableRefusesTheNextPeak() {
        WorkFolder folder;
        auto w = startProgram(folder);
        QVERIFY(w);
        MainView f(*w->mainWindow);
        ComparisonView v(f.TabSheet1);
        QVERIFY(enterPage(f, v.page, v.Edit2));
        for (int i = 1; i <= kObservedSize; ++i) {
            v.Edit3->setText(QString::number(i));
            v.Edit4->setText(QStringLiteral("1"));
            QTest::mouseClick(v.Button3, Qt::LeftButton);
        }
        QCOMPARE(v.ListBox2->count(), kObservedSize);
        const SpectrumState& s = f.TabSheet1->spektrum();
        QCOMPARE(static_cast<double>(s.beobachtet[1].masse), 1.0);
        QCOMPARE(static_cast<double>(s.beobachtet[256].masse), 256.0);
        typePeak(v, "301", "1");
        QCOMPARE(v.ListBox2->count(), kObservedSize);
        QCOMPARE(v.Edit3->text(), QStringLiteral("301"));
        QCOMPARE(v.Edit4->text(), QStringLiteral("1"));
        const QStringList notices = v.Hinweis->text().split(QLatin1Char('\n'));
        QCOMPARE(notices.size(), 2);
        QCOMPARE(notices[0],
                 QStringLiteral("Die Liste fasst nur 300 Peaks; 301 : 1 nicht übernommen"));
        // The peaks beyond the table's 250 rows are named, not dropped silently.
        QVERIFY(notices[1].startsWith(QStringLiteral(
            "Der Vergleich fasst nur 250 Zeilen; nicht verglichen: beobachtete Peaks 251 252 ")));
        QVERIFY(notices[1].endsWith(QStringLiteral(" 300")));
        QCOMPARE(s.beobachtetindex, kObservedSize + 1);
        // 300 positions spread over 300 mass units: the table stops at its 250 rows.
        QCOMPARE(s.vergleichzeilen, kAlignedRows);
        QCOMPARE(v.StringGrid4->rowCount(), kAlignedRows + 2);
        QCOMPARE(cell(v.StringGrid4, 0, 250), QStringLiteral("250"));
        QCOMPARE(cell(v.StringGrid4, 1, 250), QStringLiteral(" 250.0"));
    }

    // The plot window: white before the first alignment; three rows at the stored size
    // give bars at x = 29/35, 74/80 and 119/125 on the baseline y = 576; a resize redraws.
    void plotWindowGeometry() {
        WorkFolder folder;
        auto w = startProgram(folder);
        QVERIFY(w);
        MainView f(*w->mainWindow);
        ComparisonPlotWindow& plot = *w->plot;
        plot.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plot));
        QCOMPARE(control<PaintBox>(&plot, "PaintBox1")->size(), QSize(193, 616));
        QVERIFY(allWhite(paintedImage(control<PaintBox>(&plot, "PaintBox1"))));
        f->activateWindow();  // shown here by hand, not by a page
        QVERIFY(QTest::qWaitForWindowActive(f.form));

        ComparisonView v(f.TabSheet1);
        QVERIFY(enterPage(f, v.page, v.Edit2));
        QTest::keyClicks(v.Edit2, "Cl");
        typePeak(v, "35", "100");
        typePeak(v, "37", "50");
        QCOMPARE(f.TabSheet1->spektrum().vergleichzeilen, 3);
        QImage img = paintedImage(control<PaintBox>(&plot, "PaintBox1"));
        struct Pixel {
            int x, y;
            QRgb colour;
        };
        // 100 % rises 536 pixels, 50 % 268, 31.996 % trunc(171.50) = 171. The baseline,
        // drawn last, covers the bars' first pixel.
        const Pixel pixels[] = {
            {29, 575, kRedPixel},   {29, 41, kRedPixel},     {29, 40, kWhitePixel},
            {35, 575, kBluePixel},  {35, 41, kBluePixel},    {35, 40, kWhitePixel},
            {119, 575, kRedPixel},  {119, 309, kRedPixel},   {119, 308, kWhitePixel},
            {125, 575, kBluePixel}, {125, 406, kBluePixel},  {125, 405, kWhitePixel},
            {29, 576, kGreenPixel}, {125, 576, kBluePixel},  // beyond the axis end
            {74, 576, kGreenPixel}, {80, 575, kWhitePixel},  {74, 575, kWhitePixel},
            {32, 577, kGreenPixel}, {32, 580, kGreenPixel},  {32, 581, kWhitePixel},
            {77, 580, kGreenPixel}, {27, 576, kGreenPixel},  {27, 580, kGreenPixel},
            {26, 576, kWhitePixel}, {122, 576, kGreenPixel}, {123, 576, kWhitePixel},
            {29, 577, kWhitePixel},
        };
        for (const Pixel& px : pixels) {
            QVERIFY2(img.pixel(px.x, px.y) == px.colour,
                     qPrintable(QStringLiteral("(%1, %2)").arg(px.x).arg(px.y)));
        }

        // Half the width and height: S = 86 div 4 = 21, P = 228, baseline 268, the first
        // slot centred at 20 with its bars at 17 and 23.
        plot.resize(96, 308);
        QTRY_COMPARE(control<PaintBox>(&plot, "PaintBox1")->size(), QSize(96, 308));
        img = paintedImage(control<PaintBox>(&plot, "PaintBox1"));
        QCOMPARE(img.pixel(17, 267), kRedPixel);
        QCOMPARE(img.pixel(17, 41), kRedPixel);
        QCOMPARE(img.pixel(17, 40), kWhitePixel);
        QCOMPARE(img.pixel(23, 267), kBluePixel);
        QCOMPARE(img.pixel(20, 272), kGreenPixel);
        QCOMPARE(img.pixel(20, 273), kWhitePixel);
    }

    // The plot window never takes the focus; another window that does (here the About
    // window) is not leaving the page: the plot window stays, and coming back to the main
    // window does not enter the page again.
    void otherWindowsLeaveThePageAndThePlotAlone() {
        WorkFolder folder;
        auto w = startProgram(folder);
        QVERIFY(w);
        MainView f(*w->mainWindow);
        ComparisonView v(f.TabSheet1);
        QVERIFY(enterPage(f, v.page, v.Edit2));
        QVERIFY(f->isActiveWindow());
        QTest::keyClicks(v.Edit3, "12");
        w->about->show();
        w->about->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w->about.get()));
        QVERIFY(w->plot->isVisible());
        f.exchange->setFormel("Cl");  // an enter would take this over into the field
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.form));
        QVERIFY(v.Edit3->hasFocus());
        QCOMPARE(v.Edit2->text(), QString());
        QCOMPARE(v.Edit3->text(), QStringLiteral("12"));
    }
};

MOLARIX_TEST_MAIN(ComparisonPageTest)
#include "tst_comparison_page.moc"
