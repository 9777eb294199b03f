// The "&PSE" page driven as a user drives it: typing into its fields and grid, clicking its
// buttons, against a small element table in a temporary working folder.

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include "desktop/elements/element_page.h"
#include "desktop/elements/picker_window.h"
#include "desktop/startup.h"
#include "desktop/widgets/mask_edit.h"
#include "desktop/widgets/qt_text.h"
#include "program_test_support.h"

using namespace molarix;
using molarix::test::shownErrors;

namespace {

// The shared start, then the "&PSE" page in front with the focus in its number field (so
// the picker is up) and the main window active.
struct Program : test::Program {
    explicit Program(const PseTabelle& table) : test::Program(table) {
        main.PageControl1->setCurrentWidget(page.page);
        page.OZ_edit->setFocus(Qt::TabFocusReason);
        // The offscreen platform activates every window it shows, the picker too; on a
        // desktop the picker comes up without taking the activation.
        QApplication::processEvents();
        f->activateWindow();
    }
};

// Enters the field by keyboard (its text selected) and types keys.
void typeInto(MaskEdit* field, const QString& keys) {
    field->setFocus(Qt::TabFocusReason);
    field->selectAll();
    QTest::keyClicks(field, keys);
}

// Types text into a grid cell as the user does: the first key opens the cell's editor,
// Return closes it.
void typeIntoCell(QTableWidget* grid, int col, int row, const QString& text) {
    grid->setFocus(Qt::TabFocusReason);
    grid->setCurrentCell(row, col);
    QTest::keyClicks(grid, text.left(1));
    QWidget* editor = QApplication::focusWidget();
    QTest::keyClicks(editor, text.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();  // the editor hands its text over in a queued call
}

void clickCell(QTableWidget* grid, int col, int row) {
    const QRect r = grid->visualRect(grid->model()->index(row, col));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
}

QStringList gridRow(QTableWidget* grid, int row) {
    return {cell(grid, 1, row), cell(grid, 2, row), cell(grid, 3, row)};
}

}  // namespace

class ElementPageTest : public QObject {
    Q_OBJECT

  private slots:
    void startShowsElementOne() {
        Program p(test::fixtureTable());
        QVERIFY(QTest::qWaitForWindowActive(p.f));
        QCOMPARE(p.page.OZ_edit->maskedText(), QStringLiteral("1 "));
        QCOMPARE(p.page.Sy_Edit->maskedText(), QStringLiteral(" H"));
        QCOMPARE(p.page.mass_Edit->maskedText(), QStringLiteral("  1.008000"));
        QCOMPARE(p.page.Isotopen_zahl->maskedText(), QStringLiteral("2 "));
        QCOMPARE(gridRow(p.page.PSE_GRID, 2), (QStringList{"2", "  2.014102", "0.00011500"}));
        QCOMPARE(gridRow(p.page.PSE_GRID, 3), (QStringList{"", "", ""}));
        QCOMPARE(int{p.st().aktuelles_element}, 1);
    }

    // Typing a number shows that element and ends take-over mode; the change handlers run
    // by the new texts write nothing into either record.
    void typingANumberShowsItAndEndsTakeOver() {
        Program p(test::fixtureTable());
        QVERIFY(QTest::qWaitForWindowActive(p.f));
        QTest::mouseClick(p.page.Button1, Qt::LeftButton);  // "Ü&bernehmen" on element 1
        QVERIFY(p.st().uebernahme);
        const PseTabelle before = p.st().pse;
        typeInto(p.page.OZ_edit, QStringLiteral("17"));
        QVERIFY(!p.st().uebernahme);
        QCOMPARE(int{p.st().aktuelles_element}, 17);
        QCOMPARE(p.page.OZ_edit->maskedText(), QStringLiteral("17"));
        QCOMPARE(p.page.Sy_Edit->maskedText(), QStringLiteral("Cl"));
        QCOMPARE(p.page.mass_Edit->maskedText(), QStringLiteral(" 35.450000"));
        QCOMPARE(gridRow(p.page.PSE_GRID, 1), (QStringList{"35", " 34.968853", "0.75760000"}));
        QCOMPARE(gridRow(p.page.PSE_GRID, 2), (QStringList{"37", " 36.965903", "0.24240000"}));
        QVERIFY(p.st().pse == before);
    }

    // 0 or an empty field shows nothing and makes 0 current: "Ü&bernehmen" then writes the
    // page into record 0.
    void zeroOrEmptyNumberMakesRecordZeroCurrent_data() {
        QTest::addColumn<bool>("typeZero");
        QTest::newRow("0 typed") << true;
        QTest::newRow("field emptied") << false;
    }
    void zeroOrEmptyNumberMakesRecordZeroCurrent() {
        QFETCH(bool, typeZero);
        Program p(test::fixtureTable());
        QVERIFY(QTest::qWaitForWindowActive(p.f));
        typeInto(p.page.OZ_edit, QStringLiteral("6"));
        if (typeZero) {
            typeInto(p.page.OZ_edit, QStringLiteral("0"));
        } else {
            p.page.OZ_edit->setFocus(Qt::TabFocusReason);
            p.page.OZ_edit->selectAll();
            QTest::keyClick(p.page.OZ_edit, Qt::Key_Delete);
        }
        QCOMPARE(int{p.st().aktuelles_element}, 0);
        QCOMPARE(p.page.Sy_Edit->maskedText(), QStringLiteral(" C"));  // nothing shown
        const elementdaten carbon = p.record(6);
        QTest::mouseClick(p.page.Button1, Qt::LeftButton);
        QCOMPARE(p.record(0).symbol.str(), std::string(" C"));
        QVERIFY(p.record(0).atommasse == Real48(12.011L));
        QCOMPARE(int{p.record(0).isotopenzahl}, 2);
        QCOMPARE(p.record(0).isotope[2].massenzahl, 13);
        QVERIFY(p.record(6) == carbon);
    }

    // "&Weiter" and "&Zurück" cycle through 1..100; at 255 and 0 they fail with the integer
    // overflow, wrap round and show nothing.
    void weiterAndZurueckCycleAndOverflow() {
        PseTabelle table = test::fixtureTable();
        table[100].symbol.assign("Fm");
        Program p(table);
        QVERIFY(QTest::qWaitForWindowActive(p.f));
        typeInto(p.page.OZ_edit, QStringLiteral("99"));
        QTest::mouseClick(p.page.Weiter, Qt::LeftButton);
        QCOMPARE(int{p.st().aktuelles_element}, 100);
        QCOMPARE(p.page.Sy_Edit->maskedText(), QStringLiteral("Fm"));
        QTest::mouseClick(p.page.Weiter, Qt::LeftButton);
        QCOMPARE(int{p.st().aktuelles_element}, 1);
        QCOMPARE(p.page.Sy_Edit->maskedText(), QStringLiteral(" H"));
        QTest::mouseClick(p.page.Zurueck, Qt::LeftButton);
        QCOMPARE(int{p.st().aktuelles_element}, 100);
        QCOMPARE(p.page.OZ_edit->maskedText(), QStringLiteral("100"));
        QTest::mouseClick(p.page.Weiter, Qt::LeftButton);
        QCOMPARE(p.page.Sy_Edit->maskedText(), QStringLiteral(" H"));
        QVERIFY(shownErrors().isEmpty());

        typeInto(p.page.OZ_edit, QStringLiteral("0"));
        QTest::mouseClick(p.page.Zurueck, Qt::LeftButton);
        QCOMPARE(shownErrors(), QStringList{QStringLiteral("Integer-Überlauf")});
        QCOMPARE(int{p.st().aktuelles_element}, 255);
        QCOMPARE(p.page.OZ_edit->maskedText(), QStringLiteral("0 "));
        QCOMPARE(p.page.Sy_Edit->maskedText(), QStringLiteral(" H"));
        QTest::mouseClick(p.page.Weiter, Qt::LeftButton);
        QCOMPARE(shownErrors().size(), 2);
        QCOMPARE(shownErrors().last(), QStringLiteral("Integer-Überlauf"));
        QCOMPARE(int{p.st().aktuelles_element}, 0);
        QCOMPARE(p.page.OZ_edit->maskedText(), QStringLiteral("0 "));
    }

    // Leaving the count field fills rows 1..n with "0" placeholders and empties the rest;
    // the record keeps its isotopes.
    void leavingTheCountFieldPreparesTheRows_data() {
        QTest::addColumn<QString>("count");  // typed before leaving; empty: left as shown
        QTest::addColumn<int>("zeroRows");
        QTest::newRow("count as shown") << QString() << 2;
        QTest::newRow("count raised") << QStringLiteral("4") << 4;
        QTest::newRow("count above 10") << QStringLiteral("12") << 10;
    }
    void leavingTheCountFieldPreparesTheRows() {
        QFETCH(QString, count);
        QFETCH(int, zeroRows);
        Program p(test::fixtureTable());
        QVERIFY(QTest::qWaitForWindowActive(p.f));
        const elementdaten hydrogen = p.record(1);
        if (count.isEmpty()) {
            p.page.Isotopen_zahl->setFocus(Qt::TabFocusReason);
        } else {
            typeInto(p.page.Isotopen_zahl, count);
        }
        QTest::keyClick(p.page.Isotopen_zahl, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(p.page.PSE_GRID));
        for (int row = 1; row <= 10; ++row) {
            const QString expected = row <= zeroRows ? QStringLiteral("0") : QString();
            QCOMPARE(gridRow(p.page.PSE_GRID, row), (QStringList{expected, expected, expected}));
        }
        QVERIFY(p.record(1) == hydrogen);
    }

    // Tab from the count field enters the grid at its first isotope cell, and Tab goes
    // through the thirty data cells round and round: never onto "DATA", a heading or a row
    // number, where typing would do nothing.
    void tabInTheGridPassesOverTheHeadings() {
        Program p(test::fixtureTable());
        QVERIFY(QTest::qWaitForWindowActive(p.f));
        p.page.Isotopen_zahl->setFocus(Qt::TabFocusReason);
        QTest::keyClick(p.page.Isotopen_zahl, Qt::Key_Tab);
        QTableWidget* grid = p.page.PSE_GRID;
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(grid));
        QSet<QPair<int, int>> visited;
        for (int i = 0; i < 31; ++i) {
            QVERIFY2(
                grid->currentRow() >= 1 && grid->currentColumn() >= 1,
                qPrintable(
                    QStringLiteral("%1/%2").arg(grid->currentRow()).arg(grid->currentColumn())));
            visited.insert({grid->currentRow(), grid->currentColumn()});
            QTest::keyClick(grid, Qt::Key_Tab);
        }
        QCOMPARE(visited.size(), 30);
        QTest::keyClick(grid, Qt::Key_Up);
        QTest::keyClick(grid, Qt::Key_Home);
        QVERIFY(grid->currentRow() >= 1 && grid->currentColumn() >= 1);
    }

    // A take-over with count 0 writes symbol, mass and count only; with count 3 it reads
    // grid rows 1 to 3 and leaves the slots above as they were.
    void takeOverLeavesTheSlotsAboveTheCount() {
        PseTabelle table = test::fixtureTable();
        table[17].isotope[4] = {39, Real48(38.968L), Real48(0.5L)};  // an old slot above 2
        Program p(table);
        QVERIFY(QTest::qWaitForWindowActive(p.f));

        typeInto(p.page.OZ_edit, QStringLiteral("8"));
        typeInto(p.page.mass_Edit, QStringLiteral("16"));
        typeInto(p.page.Isotopen_zahl, QStringLiteral("0"));
        QTest::mouseClick(p.page.Button1, Qt::LeftButton);
        QCOMPARE(static_cast<long double>(p.record(8).atommasse), 16.0L);
        QCOMPARE(int{p.record(8).isotopenzahl}, 0);
        for (int j = 1; j <= 10; ++j) QVERIFY(p.record(8).isotope[j] == table[8].isotope[j]);

        typeInto(p.page.OZ_edit, QStringLiteral("17"));
        typeInto(p.page.Isotopen_zahl, QStringLiteral("3"));
        QTest::keyClick(p.page.Isotopen_zahl, Qt::Key_Tab);  // rows 1..3 become "0"
        typeIntoCell(p.page.PSE_GRID, 1, 3, QStringLiteral("36"));
        typeIntoCell(p.page.PSE_GRID, 2, 3, QStringLiteral("35.968"));
        typeIntoCell(p.page.PSE_GRID, 3, 3, QStringLiteral("0.25"));
        QTest::mouseClick(p.page.Button1, Qt::LeftButton);
        const elementdaten& cl = p.record(17);
        QCOMPARE(int{cl.isotopenzahl}, 3);
        QCOMPARE(cl.isotope[1].massenzahl, 0);  // the placeholders of rows 1 and 2
        QCOMPARE(static_cast<long double>(cl.isotope[2].haeufigkeit), 0.0L);
        QCOMPARE(cl.isotope[3].massenzahl, 36);
        QVERIFY(cl.isotope[3].masse == Real48(35.968L));
        QCOMPARE(static_cast<long double>(cl.isotope[3].haeufigkeit), 0.25L);
        QVERIFY(cl.isotope[4] == table[17].isotope[4]);
        QCOMPARE(gridRow(p.page.PSE_GRID, 4), (QStringList{"", "", ""}));
    }

    // In take-over mode a click into the grid takes the typed cell over; '0.5' comes back
    // in the display format.
    void abundanceTypedAsHalfComesBackFormatted() {
        Program p(test::fixtureTable());
        QVERIFY(QTest::qWaitForWindowActive(p.f));
        QTest::mouseClick(p.page.Button1, Qt::LeftButton);
        typeIntoCell(p.page.PSE_GRID, 3, 2, QStringLiteral("0.5"));
        QCOMPARE(cell(p.page.PSE_GRID, 3, 2), QStringLiteral("0.5"));
        clickCell(p.page.PSE_GRID, 1, 1);
        QCOMPARE(static_cast<long double>(p.record(1).isotope[2].haeufigkeit), 0.5L);
        QCOMPARE(cell(p.page.PSE_GRID, 3, 2), QStringLiteral("0.50000000"));
    }

    // In take-over mode a changed symbol is written at once, a typed mass when the field
    // is left; browsing, neither is written.
    void takeOverModeWritesEachEdit() {
        Program p(test::fixtureTable());
        QVERIFY(QTest::qWaitForWindowActive(p.f));
        typeInto(p.page.OZ_edit, QStringLiteral("17"));
        typeInto(p.page.Sy_Edit, QStringLiteral("Cm"));
        QTest::keyClick(p.page.Sy_Edit, Qt::Key_Tab);
        QCOMPARE(p.record(17).symbol.str(), std::string("Cl"));  // browsing

        QTest::mouseClick(p.page.Button1, Qt::LeftButton);
        QCOMPARE(p.record(17).symbol.str(), std::string("Cm"));
        typeInto(p.page.Sy_Edit, QStringLiteral("Cl"));
        QCOMPARE(p.record(17).symbol.str(), std::string("Cl"));
        typeInto(p.page.mass_Edit, QStringLiteral("35.5"));
        QVERIFY(p.record(17).atommasse == Real48(35.45L));  // not yet left
        QTest::keyClick(p.page.mass_Edit, Qt::Key_Tab);
        QCOMPARE(static_cast<long double>(p.record(17).atommasse), 35.5L);
        QCOMPARE(p.page.mass_Edit->maskedText(), QStringLiteral(" 35.500000"));
    }

    void checkShowsTheFirstInconsistentElement() {
        PseTabelle table = test::fixtureTable();
        Program consistent(table);
        QVERIFY(QTest::qWaitForWindowActive(consistent.f));
        typeInto(consistent.page.OZ_edit, QStringLiteral("17"));
        QTest::mouseClick(consistent.page.Check1, Qt::LeftButton);
        QCOMPARE(int{consistent.st().aktuelles_element}, 17);
        QVERIFY(!consistent.windows->dataError->isVisible());
        consistent.f->close();

        // O: 0.99757 + 0.00038 + 0.01205 = 1.01; Cl: 0.7576 + 0.3 = 1.0576.
        table[8].isotope[3].haeufigkeit = 0.01205L;
        table[17].isotope[2].haeufigkeit = 0.3L;
        Program p(table);
        QVERIFY(QTest::qWaitForWindowActive(p.f));
        typeInto(p.page.OZ_edit, QStringLiteral("17"));
        QTest::mouseClick(p.page.Button1, Qt::LeftButton);  // take-over mode on
        QTest::mouseClick(p.page.Check1, Qt::LeftButton);
        QCOMPARE(int{p.st().aktuelles_element}, 8);
        QVERIFY(!p.st().uebernahme);
        QCOMPARE(p.page.Sy_Edit->maskedText(), QStringLiteral(" O"));
        QCOMPARE(cell(p.page.PSE_GRID, 3, 3), QStringLiteral("0.01205000"));
        QVERIFY(p.windows->dataError->isVisible());
        QVERIFY(shownErrors().isEmpty());
    }

    void saveWritesTheTableAndLoadReportsFileErrors() {
        Program p(test::fixtureTable());
        QVERIFY(QTest::qWaitForWindowActive(p.f));
        typeInto(p.page.OZ_edit, QStringLiteral("6"));
        QTest::mouseClick(p.page.Button1, Qt::LeftButton);
        typeInto(p.page.Sy_Edit, QStringLiteral("Xy"));
        QTest::mouseClick(p.page.Speichern1, Qt::LeftButton);
        QFile file(QStringLiteral("PSE.DAT"));
        QCOMPARE(file.size(), qint64(20812));
        PseTabelle onDisk;
        pseinit(onDisk);
        pseladen(onDisk);
        QVERIFY(onDisk == p.st().pse);
        QCOMPARE(onDisk[6].symbol.str(), std::string("Xy"));

        QVERIFY(file.remove());
        QTest::mouseClick(p.page.Laden1, Qt::LeftButton);
        QCOMPARE(shownErrors(), QStringList{QStringLiteral("Datei nicht gefunden")});
        QCOMPARE(p.page.Sy_Edit->maskedText(), QStringLiteral("Xy"));
    }

    // Regression: after "&Laden" the page showed the texts of before the load, and take-over
    // mode stayed on, so the next change or "Ü&bernehmen" wrote them over the loaded data.
    void loadShowsTheLoadedRecordAndEndsTakeOver() {
        Program p(test::fixtureTable());
        QVERIFY(QTest::qWaitForWindowActive(p.f));
        typeInto(p.page.OZ_edit, QStringLiteral("6"));
        QTest::mouseClick(p.page.Button1, Qt::LeftButton);
        typeInto(p.page.Sy_Edit, QStringLiteral("Xy"));
        typeInto(p.page.Isotopen_zahl, QStringLiteral("1"));
        QCOMPARE(p.record(6).symbol.str(), std::string("Xy"));

        QTest::mouseClick(p.page.Laden1, Qt::LeftButton);
        QVERIFY(!p.st().uebernahme);
        QCOMPARE(p.record(6).symbol.str(), std::string(" C"));
        QCOMPARE(p.page.Sy_Edit->maskedText(), QStringLiteral(" C"));
        QCOMPARE(p.page.Isotopen_zahl->maskedText(), QStringLiteral("2 "));
        QCOMPARE(gridRow(p.page.PSE_GRID, 2), (QStringList{"13", " 13.003355", "0.01070000"}));
        QTest::mouseClick(p.page.Button1, Qt::LeftButton);
        QCOMPARE(p.record(6).symbol.str(), std::string(" C"));
        QCOMPARE(int{p.record(6).isotopenzahl}, 2);
        QCOMPARE(p.record(6).isotope[2].massenzahl, 13);
    }

    // A cell beyond the Real48 range fails the take-over; what was written before stays.
    void valueBeyondRealRangeFailsAfterTheEarlierFields() {
        Program p(test::fixtureTable());
        QVERIFY(QTest::qWaitForWindowActive(p.f));
        const isotop old = p.record(1).isotope[2];
        typeInto(p.page.Sy_Edit, QStringLiteral(" D"));
        typeIntoCell(p.page.PSE_GRID, 1, 2, QStringLiteral("3"));
        typeIntoCell(p.page.PSE_GRID, 2, 2, QStringLiteral("1E39"));
        typeIntoCell(p.page.PSE_GRID, 3, 2, QStringLiteral("0.1"));
        QTest::mouseClick(p.page.Button1, Qt::LeftButton);
        QCOMPARE(shownErrors(), QStringList{QStringLiteral("Überlauf bei Gleitkomma-Operation")});
        const elementdaten& h = p.record(1);
        QCOMPARE(h.symbol.str(), std::string(" D"));
        QCOMPARE(h.isotope[1].massenzahl, 1);
        QVERIFY(h.isotope[1].masse == Real48(1.007825L));  // as the page showed it
        QCOMPARE(h.isotope[2].massenzahl, 3);
        QVERIFY(h.isotope[2].masse == old.masse);
        QVERIFY(h.isotope[2].haeufigkeit == old.haeufigkeit);
        QCOMPARE(cell(p.page.PSE_GRID, 2, 2), QStringLiteral("1E39"));  // not shown again
    }

    // Regression: "H" typed into the first of the two positions was stored as "H ", a
    // symbol no formula and no picker button finds.
    void oneLetterSymbolInTheFirstPositionGetsItsBlank() {
        PseTabelle table = test::fixtureTable();
        Program p(table);
        QVERIFY(QTest::qWaitForWindowActive(p.f));
        typeInto(p.page.OZ_edit, QStringLiteral("7"));
        typeInto(p.page.Sy_Edit, QStringLiteral("N"));
        QCOMPARE(p.page.Sy_Edit->maskedText(), QStringLiteral("N "));
        QTest::mouseClick(p.page.Button1, Qt::LeftButton);
        QCOMPARE(p.record(7).symbol.str(), std::string(" N"));
        // In take-over mode the second letter of a symbol typed from the first position
        // still lands in the second position.
        typeInto(p.page.Sy_Edit, QStringLiteral("Ne"));
        QCOMPARE(p.record(7).symbol.str(), std::string("Ne"));
        QCOMPARE(p.page.Sy_Edit->maskedText(), QStringLiteral("Ne"));
    }

    // Regression: a count above 10 was stored unchecked, and everything reading the
    // record then used isotope slots that do not exist.
    void isotopeCountAboveTenIsTakenOverAsTen() {
        Program p(test::fixtureTable());
        QVERIFY(QTest::qWaitForWindowActive(p.f));
        typeInto(p.page.OZ_edit, QStringLiteral("6"));
        QTest::mouseClick(p.page.Button1, Qt::LeftButton);
        typeInto(p.page.Isotopen_zahl, QStringLiteral("12"));
        QCOMPARE(int{p.record(6).isotopenzahl}, 10);
        QCOMPARE(p.page.Isotopen_zahl->maskedText(), QStringLiteral("10"));
        QCOMPARE(gridRow(p.page.PSE_GRID, 10), (QStringList{"0", "  0.000000", "0.00000000"}));
    }

    // Regression: a record above 99 written into the two-position number field came out as
    // its first two digits, and the change handler then showed that element instead
    // (100 became 10). Such a number is shown with a third position.
    void recordsAbove99ShowTheirWholeNumber() {
        PseTabelle table = test::fixtureTable();
        table[100].symbol.assign("Fm");
        table[120].symbol.assign("Lr");  // put there by "Eingabe Ordnungszahl"
        Program p(table);
        QVERIFY(QTest::qWaitForWindowActive(p.f));
        typeInto(p.page.OZ_edit, QStringLiteral("99"));
        QTest::mouseClick(p.page.Weiter, Qt::LeftButton);
        QCOMPARE(p.page.OZ_edit->maskedText(), QStringLiteral("100"));
        QCOMPARE(int{p.st().aktuelles_element}, 100);
        QCOMPARE(p.page.Sy_Edit->maskedText(), QStringLiteral("Fm"));
        QTest::mouseClick(test::pickerButton(p.windows->picker.get(), 103), Qt::LeftButton);
        QCOMPARE(p.page.OZ_edit->maskedText(), QStringLiteral("120"));
        QCOMPARE(int{p.st().aktuelles_element}, 120);
        QCOMPARE(p.page.Sy_Edit->maskedText(), QStringLiteral("Lr"));
        // Typing goes back to two positions: records above 99 are not chosen by typing.
        typeInto(p.page.OZ_edit, QStringLiteral("17"));
        QCOMPARE(p.page.OZ_edit->maskedText(), QStringLiteral("17"));
        QCOMPARE(p.page.OZ_edit->positions(), 2);
        QCOMPARE(p.page.Sy_Edit->maskedText(), QStringLiteral("Cl"));
    }

    // Regression: a mass number beyond the record's 32-bit field was stored wrapped round
    // (2147483648 as -2147483648). It is refused: the cell keeps its value, a notice under
    // the grid names the range, and a take-over writes the old value. A number within the
    // range is taken and ends the notice.
    void massNumberBeyondItsFieldIsRefused_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<int>("stored");
        QTest::addRow("2^31") << "2147483648" << false << 1;
        QTest::addRow("ten digits") << "9999999999" << false << 1;
        QTest::addRow("beyond int64") << "99999999999999999999" << false << 1;
        QTest::addRow("below -2^31") << "-2147483649" << false << 1;
        QTest::addRow("2^31 - 1") << "2147483647" << true << 2147483647;
        QTest::addRow("-2^31") << "-2147483648" << true << -2147483647 - 1;
        QTest::addRow("ordinary") << "3" << true << 3;
    }
    void massNumberBeyondItsFieldIsRefused() {
        QFETCH(QString, typed);
        QFETCH(bool, taken);
        QFETCH(int, stored);
        Program p(test::fixtureTable());
        QVERIFY(QTest::qWaitForWindowActive(p.f));
        auto* notice = test::control<QLabel>(p.page.page, "Hinweis");
        typeIntoCell(p.page.PSE_GRID, 1, 1, typed);
        QCOMPARE(cell(p.page.PSE_GRID, 1, 1), taken ? typed : QStringLiteral("1"));
        QCOMPARE(notice->isVisibleTo(p.page.page), !taken);
        if (!taken) {
            QCOMPARE(notice->text(),
                     QStringLiteral("Massenzahl „%1“ nicht übernommen: eine ganze Zahl von "
                                    "-2147483648 bis 2147483647")
                         .arg(typed));
        }
        QTest::mouseClick(p.page.Button1, Qt::LeftButton);
        QCOMPARE(p.record(1).isotope[1].massenzahl, stored);
        // The next value typed into the grid and taken ends the notice.
        typeIntoCell(p.page.PSE_GRID, 1, 2, QStringLiteral("2"));
        QVERIFY(!notice->isVisibleTo(p.page.page));
        QVERIFY(shownErrors().isEmpty());
    }

    // A decimal comma in a mass or an abundance keeps the stored value at the take-over, as
    // before; the notice under the grid says why.
    void decimalCommaInTheGridIsNamed_data() {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("notice");
        QTest::addRow("Masse") << 2 << "1,5"
                               << "Masse „1,5“ nicht übernommen: Zahlen mit Punkt statt Komma";
        QTest::addRow("Häufigkeit")
            << 3 << "0,5"
            << "rel. Häufigkeit „0,5“ nicht übernommen: Zahlen mit Punkt statt Komma";
    }
    void decimalCommaInTheGridIsNamed() {
        QFETCH(int, col);
        QFETCH(QString, typed);
        QFETCH(QString, notice);
        Program p(test::fixtureTable());
        QVERIFY(QTest::qWaitForWindowActive(p.f));
        auto* label = test::control<QLabel>(p.page.page, "Hinweis");
        // The record as a take-over of the shown texts stores it.
        QTest::mouseClick(p.page.Button1, Qt::LeftButton);
        const isotop before = p.record(1).isotope[1];
        typeIntoCell(p.page.PSE_GRID, col, 1, typed);
        QVERIFY(label->isVisibleTo(p.page.page));
        QCOMPARE(label->text(), notice);
        QTest::mouseClick(p.page.Button1, Qt::LeftButton);
        QVERIFY(p.record(1).isotope[1].masse == before.masse);
        QVERIFY(p.record(1).isotope[1].haeufigkeit == before.haeufigkeit);
        // A number with a point is taken and ends the notice.
        typeIntoCell(p.page.PSE_GRID, col, 1, QStringLiteral("0.5"));
        QVERIFY(!label->isVisibleTo(p.page.page));
    }

    // Regression: a current number beyond the table (121 after "&Weiter" from 120, 255
    // after a failed "&Zurück") was shown from and taken over into memory behind it.
    void numbersBeyondTheTableShowAndWriteNothing() {
        PseTabelle table = test::fixtureTable();
        table[120].symbol.assign("Lr");
        Program p(table);
        QVERIFY(QTest::qWaitForWindowActive(p.f));
        QTest::mouseClick(test::pickerButton(p.windows->picker.get(), 103), Qt::LeftButton);
        QTest::mouseClick(p.page.Weiter, Qt::LeftButton);
        QCOMPARE(int{p.st().aktuelles_element}, 121);
        QCOMPARE(p.page.OZ_edit->maskedText(), QStringLiteral("120"));
        const PseTabelle before = p.st().pse;
        QTest::mouseClick(p.page.Button1, Qt::LeftButton);
        QVERIFY(p.st().pse == before);

        typeInto(p.page.OZ_edit, QStringLiteral("0"));
        QTest::mouseClick(p.page.Zurueck, Qt::LeftButton);
        QCOMPARE(int{p.st().aktuelles_element}, 255);
        QTest::mouseClick(p.page.Button1, Qt::LeftButton);
        QVERIFY(p.st().pse == before);
        QCOMPARE(shownErrors(), QStringList{QStringLiteral("Integer-Überlauf")});
    }
};

MOLARIX_TEST_MAIN(ElementPageTest)
#include "tst_element_page.moc"
