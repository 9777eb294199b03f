// Copying lists and grids: Ctrl+C and the context menu's "Kopieren" put the selected cells,
// or the whole table when nothing is selected, on the clipboard as tab-separated text, each
// cell as its value (no blanks around it, no separator after it) and the headings included;
// Ctrl+A selects the whole table. Every kind of table of the program is driven
// through its page as a user fills it, and copied with real key events.

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>

#include "desktop/widgets/table_copy.h"
#include "program_test_support.h"

using namespace molarix;
using namespace molarix::test;

namespace {

const QString kUntouched = QStringLiteral("(nothing copied)");

template <class T>
T* named(QWidget* window, const char* name) {
    return window->findChild<T*>(QString::fromLatin1(name));
}

QString clipboardText() {
    return QGuiApplication::clipboard()->text();
}

// Ctrl+C in the view as a user presses it, the view holding the focus; returns what the
// clipboard holds then.
QString copyByKeys(QAbstractItemView* view) {
    QGuiApplication::clipboard()->setText(kUntouched);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    return clipboardText();
}

// Opens the context menu as the platform does (a right click on the view's viewport, or
// the menu key on the view) and picks "Kopieren". Returns the texts of the menu's entries.
QStringList copyByMenu(QAbstractItemView* view, QContextMenuEvent::Reason reason) {
    QGuiApplication::clipboard()->setText(kUntouched);
    QStringList entries;
    QTimer::singleShot(0, [&entries] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction* a : menu->actions()) {
            entries << a->text();
            if (a->text() == QStringLiteral("Kopieren")) a->trigger();
        }
        menu->close();
    });
    QWidget* target = reason == QContextMenuEvent::Mouse ? view->viewport() : view;
    const QPoint at = target->rect().center();
    QContextMenuEvent event(reason, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
    return entries;
}

void select(QTableWidget* grid, int left, int top, int right, int bottom) {
    grid->clearSelection();
    grid->setRangeSelected(QTableWidgetSelectionRange(top, left, bottom, right), true);
}

}  // namespace

class TableCopyTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WorkFolder> folder_;
    std::unique_ptr<AllWindows> w_;
    QWidget* main_ = nullptr;

  private slots:
    void init() {
        folder_ = std::make_unique<WorkFolder>();
        w_ = startProgram(*folder_);
        QVERIFY(w_);
        main_ = w_->mainWindow.get();
    }
    void cleanup() {
        w_.reset();
        folder_.reset();
    }

    // A list line becomes one row; its fixed-pitch columns become cells, each with the
    // blanks in front of it, so that the cells put together give the line.
    void listLinesSplitAtTheirColumns_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("peak") << " 1:  18.011  100.000000"
                              << QStringList{" 1:", "  18.011", "  100.000000"};
        QTest::newRow("observed") << "     35   100.00000"
                                  << QStringList{"     35", "   100.00000"};
        QTest::newRow("index of three") << "100:  18.011  " << QStringList{"100:", "  18.011  "};
        QTest::newRow("one word") << "Molmasse" << QStringList{"Molmasse"};
        QTest::newRow("blanks only") << "   " << QStringList{"   "};
        QTest::newRow("empty") << "" << QStringList{""};
    }
    void listLinesSplitAtTheirColumns() {
        QFETCH(QString, line);
        QFETCH(QStringList, cells);
        QCOMPARE(fixedPitchCells(line), cells);
        QCOMPARE(cells.join(QString()), line);
    }

    // A shown text is copied as its value: without the blanks around it and the ':' that
    // closes a number or separates columns on the screen.
    void cellsAreCopiedAsTheirValues_data() {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("copied");
        QTest::newRow("peak number") << " 1:"
                                     << "1";
        QTest::newRow("hit mass") << "   15.035 : "
                                  << "15.035";
        QTest::newRow("deviation") << "-0.97 : "
                                   << "-0.97";
        QTest::newRow("padded number") << "  100.000000"
                                       << "100.000000";
        QTest::newRow("heading") << "   rel. Häufig"
                                 << "rel. Häufig";
        QTest::newRow("separator alone") << " : "
                                         << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void cellsAreCopiedAsTheirValues() {
        QFETCH(QString, shown);
        QFETCH(QString, copied);
        QCOMPARE(copiedValue(shown), copied);
    }

    // The peak list: every line, or the selected one, split into number, mass and abundance.
    void peakList() {
        named<QLineEdit>(main_, "Edit1")->setText(QStringLiteral("C"));
        auto* list = named<QListWidget>(main_, "Peak_Box");
        QCOMPARE(list->count(), 2);
        // 13C: 0.0107 / 0.9893 = 1.0815728 % of 12C.
        QCOMPARE(copyByKeys(list), QStringLiteral("1\t12.000\t100.000000\n"
                                                  "2\t13.003\t1.081573\n"));
        list->setCurrentRow(1);
        QCOMPARE(copyByKeys(list), QStringLiteral("2\t13.003\t1.081573\n"));
    }

    // The molar mass and the analysis are one grid, copied as one small table.
    void analysisGrid() {
        named<QLineEdit>(main_, "Edit1")->setText(QStringLiteral("H2O"));
        auto* grid = named<QTableWidget>(main_, "StringGrid3");
        QCOMPARE(copyByKeys(grid), QStringLiteral("Molmasse\t18.015\n"
                                                  "H\tO\n"
                                                  "2\t1\n"
                                                  "11.191\t88.809\n"));
        // Two cells apart: their rows and columns, the cells between them held empty.
        grid->clearSelection();
        grid->item(0, 0)->setSelected(true);
        grid->item(3, 1)->setSelected(true);
        QCOMPARE(copyByKeys(grid), QStringLiteral("Molmasse\t\n\t88.809\n"));
    }

    // The element grid's fixed row and column head every copy.
    void elementGrid() {
        auto* grid = named<QTableWidget>(main_, "PSE_GRID");
        QString whole = QStringLiteral(
            "DATA\tMassenzahl\tMasse\trel. Häufig\n"
            "1\t1\t1.007825\t0.99988500\n"
            "2\t2\t2.014102\t0.00011500\n");
        for (int row = 3; row <= 9; ++row) whole += QStringLiteral("%1\t\t\t\n").arg(row);
        whole += QStringLiteral("10\t\t\t\n");
        QCOMPARE(copyByKeys(grid), whole);
        select(grid, 2, 1, 3, 2);
        QCOMPARE(copyByKeys(grid), QStringLiteral("DATA\tMasse\trel. Häufig\n"
                                                  "1\t1.007825\t0.99988500\n"
                                                  "2\t2.014102\t0.00011500\n"));
    }

    // The comparison grid's first row heads its columns; the empty rows below the sum
    // row are left out of a whole copy.
    void comparisonGrid() {
        named<QLineEdit>(main_, "Edit2")->setText(QStringLiteral("C"));
        auto* grid = named<QTableWidget>(main_, "StringGrid4");
        // No observed peaks: the differences are the negated abundances, and the sum of
        // their squares is 100^2 + 1.0815728^2 = 10001.17.
        QCOMPARE(copyByKeys(grid), QStringLiteral("Exp.\t0.0\t\tSim.\t12.0\tDiff.\n"
                                                  "1\t0.0\t0.0\t12.0\t100.0\t-100.00\n"
                                                  "2\t0.0\t0.0\t13.0\t1.1\t-1.08\n"
                                                  "\t\t\t\t\t10001.17\n"));
        select(grid, 3, 2, 4, 2);
        QCOMPARE(copyByKeys(grid), QStringLiteral("Sim.\t12.0\n13.0\t1.1\n"));
    }

    // The observed peaks: mass and abundance of every line, or of the selected one.
    void observedPeakList() {
        auto* mass = named<QLineEdit>(main_, "Edit3");
        auto* abundance = named<QLineEdit>(main_, "Edit4");
        auto* add = named<QPushButton>(main_, "Button3");
        for (auto [m, a] : {std::pair{"35", "100"}, std::pair{"37", "32"}}) {
            mass->setText(QString::fromLatin1(m));
            abundance->setText(QString::fromLatin1(a));
            add->click();
        }
        auto* list = named<QListWidget>(main_, "ListBox2");
        QCOMPARE(copyByKeys(list), QStringLiteral("35\t100.00000\n"
                                                  "37\t32.00000\n"));
        list->setCurrentRow(0);
        QCOMPARE(copyByKeys(list), QStringLiteral("35\t100.00000\n"));
    }

    // The planner grid: its two fixed rows (formula, molar mass) and its fixed column of
    // quantity names come with every selection.
    void plannerGrid() {
        auto* tabs = named<QTabWidget>(main_, "PageControl1");
        auto* line = named<QLineEdit>(main_, "Edit5");
        tabs->setCurrentWidget(named<QWidget>(main_, "TabSheet3"));
        // The first click enters the page, which takes the focus itself.
        for (int i = 0; i < 2 && !line->hasFocus(); ++i) QTest::mouseClick(line, Qt::LeftButton);
        QVERIFY(line->hasFocus());
        QVERIFY(w_->planner->isVisible());
        QTest::keyClicks(line, "2 H2 + O2");
        QTest::keyClick(line, Qt::Key_Return);
        auto* grid = named<QTableWidget>(w_->planner.get(), "StringGrid1");
        QCOMPARE(grid->columnCount(), 3);

        // The grid always has a cell selected, at first the first substance's excess.
        QCOMPARE(copyByKeys(grid), QStringLiteral("\tH2\n"
                                                  "Molmasse\t2.016\n"
                                                  "Überschuß\t1.000\n"));
        select(grid, 1, 4, 2, 5);
        QCOMPARE(copyByKeys(grid), QStringLiteral("\tH2\tO2\n"
                                                  "Molmasse\t2.016\t31.998\n"
                                                  "Einwaage\t0.000\t0.000\n"
                                                  "Molmenge\t0.000\t0.000\n"));
        grid->clearSelection();
        QCOMPARE(copyByKeys(grid), QStringLiteral("\tH2\tO2\n"
                                                  "Molmasse\t2.016\t31.998\n"
                                                  "Überschuß\t1.000\t1.000\n"
                                                  "Stöch.\t2.000\t1.000\n"
                                                  "Einwaage\t0.000\t0.000\n"
                                                  "Molmenge\t0.000\t0.000\n"
                                                  "Dichte\t\t\n"
                                                  "Konz.[M/l]\t\t\n"
                                                  "Volumen\t\t\n"));
    }

    // The Fragment page: the ranges grid with its headings, and the hit list.
    void fragmentGrids() {
        auto* page = named<QWidget>(main_, "TabSheet4");
        auto* formula = named<QLineEdit>(main_, "Edit11");
        QVERIFY(enterPage(MainView(*w_->mainWindow), page, formula));
        QTest::keyClicks(formula, "CH4");
        auto* ranges = named<QTableWidget>(main_, "StringGrid1");
        QCOMPARE(copyByKeys(ranges), QStringLiteral("Element\tvon\tbis\n"
                                                    "C\t0\t5\n"
                                                    "H\t0\t5\n"));
        select(ranges, 2, 2, 2, 2);
        QCOMPARE(copyByKeys(ranges), QStringLiteral("Element\tbis\nH\t5\n"));

        for (auto [field, text] : {std::pair{"Edit12", "16.002"}, std::pair{"Edit13", "1.1"}}) {
            auto* edit = named<QLineEdit>(main_, field);
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, text);
            QTest::keyClick(edit, Qt::Key_Tab);
        }
        QTest::mouseClick(named<QPushButton>(main_, "Button5"), Qt::LeftButton);
        auto* hits = named<QTableView>(main_, "StringGrid2");
        // A new list has its first hit selected; the screen keeps its format.
        QCOMPARE(hits->model()->index(0, 0).data().toString(), QStringLiteral("   15.035 : "));
        QCOMPARE(copyByKeys(hits), QStringLiteral("15.035\t-0.97\tC1H3\n"));
        const QString all = QStringLiteral(
            "15.035\t-0.97\tC1H3\n"
            "16.043\t0.04\tC1H4\n"
            "17.051\t1.05\tC1H5\n");
        hits->clearSelection();
        QCOMPARE(copyByKeys(hits), all);
        // A click selects a hit (and hands it to the comparison).
        const QRect second = hits->visualRect(hits->model()->index(1, 0));
        QTest::mouseClick(hits->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(copyByKeys(hits), QStringLiteral("16.043\t0.04\tC1H4\n"));
        // Ctrl+A selects every hit, however the list selects by the mouse.
        QTest::keyClick(hits, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(copyByKeys(hits), all);
    }

    // The context menu offers "Kopieren", which copies as Ctrl+C does; from the mouse and
    // from the keyboard, on a list and on a grid.
    void contextMenuCopies() {
        named<QLineEdit>(main_, "Edit1")->setText(QStringLiteral("C"));
        auto* list = named<QListWidget>(main_, "Peak_Box");
        auto* grid = named<QTableWidget>(main_, "StringGrid3");
        for (QAbstractItemView* view : std::initializer_list<QAbstractItemView*>{list, grid}) {
            for (auto reason : {QContextMenuEvent::Mouse, QContextMenuEvent::Keyboard}) {
                const QString keys = copyByKeys(view);
                QVERIFY(keys != kUntouched);
                QCOMPARE(copyByMenu(view, reason), QStringList{QStringLiteral("Kopieren")});
                QCOMPARE(clipboardText(), keys);
            }
        }
    }

    // While a cell is being edited, Ctrl+C belongs to the cell's editor.
    void cellEditorKeepsItsCopyKey() {
        auto* grid = named<QTableWidget>(main_, "PSE_GRID");
        grid->setFocus();
        grid->setCurrentCell(1, 2);
        grid->editItem(grid->item(1, 2));
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        QVERIFY(grid->isAncestorOf(editor));
        editor->setSelection(2, 3);  // "1.0" of "  1.007825"
        QGuiApplication::clipboard()->setText(kUntouched);
        QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboardText(), QStringLiteral("1.0"));
    }

    // Ctrl+A in every list and grid selects all its rows, in a grid with fixed cells all
    // cells but the fixed ones; a copy then holds the whole table.
    void selectAllEverywhere_data() {
        QTest::addColumn<QString>("view");
        QTest::addColumn<int>("fixedRows");
        QTest::addColumn<int>("fixedColumns");
        QTest::addRow("peak list") << "Peak_Box" << 0 << 0;
        QTest::addRow("analysis") << "StringGrid3" << 0 << 0;
        QTest::addRow("element grid") << "PSE_GRID" << 1 << 1;
        QTest::addRow("comparison grid") << "StringGrid4" << 1 << 0;
        QTest::addRow("observed peaks") << "ListBox2" << 0 << 0;
        QTest::addRow("ranges grid") << "StringGrid1" << 1 << 1;
        QTest::addRow("planner") << "planner" << 2 << 1;
    }
    void selectAllEverywhere() {
        QFETCH(QString, view);
        QFETCH(int, fixedRows);
        QFETCH(int, fixedColumns);
        named<QLineEdit>(main_, "Edit1")->setText(QStringLiteral("C"));
        named<QLineEdit>(main_, "Edit2")->setText(QStringLiteral("C"));
        auto* mass = named<QLineEdit>(main_, "Edit3");
        mass->setText(QStringLiteral("12"));
        named<QLineEdit>(main_, "Edit4")->setText(QStringLiteral("100"));
        named<QPushButton>(main_, "Button3")->click();
        named<QLineEdit>(main_, "Edit11")->setText(QStringLiteral("CH4"));
        auto* v = view == QStringLiteral("planner")
                      ? named<QAbstractItemView>(w_->planner.get(), "StringGrid1")
                      : named<QAbstractItemView>(main_, qPrintable(view));
        QVERIFY(v);
        QAbstractItemModel* m = v->model();
        const int rows = m->rowCount();
        const int columns = qobject_cast<QListView*>(v) ? 1 : m->columnCount();
        QVERIFY(rows > fixedRows);
        v->clearSelection();
        const QString whole = copyByKeys(v);
        v->setCurrentIndex(m->index(rows - 1, columns - 1));  // one cell selected
        QTest::keyClick(v, Qt::Key_A, Qt::ControlModifier);
        int selected = 0;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                const bool fixed = r < fixedRows || c < fixedColumns;
                const bool isSelected = v->selectionModel()->isSelected(m->index(r, c));
                QVERIFY2(isSelected != fixed, qPrintable(QStringLiteral("%1/%2").arg(r).arg(c)));
                selected += isSelected ? 1 : 0;
            }
        }
        QCOMPARE(selected, (rows - fixedRows) * (columns - fixedColumns));
        QCOMPARE(copyByKeys(v), whole);
    }

    // Every list and grid of the main window and the planner window copies.
    void everyListAndGridCopies() {
        const std::pair<QWidget*, const char*> views[] = {
            {main_, "Peak_Box"},    {main_, "StringGrid3"},
            {main_, "PSE_GRID"},    {main_, "StringGrid4"},
            {main_, "ListBox2"},    {main_, "StringGrid1"},
            {main_, "StringGrid2"}, {w_->planner.get(), "StringGrid1"},
        };
        for (auto [window, name] : views) {
            auto* view = named<QAbstractItemView>(window, name);
            QVERIFY2(view, name);
            QVERIFY2(copyByKeys(view) != kUntouched, name);
        }
    }
};

MOLARIX_TEST_MAIN(TableCopyTest)
#include "tst_table_copy.moc"
