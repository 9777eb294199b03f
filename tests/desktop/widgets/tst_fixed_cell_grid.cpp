// A grid with fixed heading rows and columns: the cursor never stops on them, whatever key
// or click moves it, and they stay in view however far the other cells scroll.

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <memory>

#include "desktop/widgets/fixed_cell_grid.h"

using namespace molarix;

namespace {

// A grid of rows x columns with a text in every cell and small, even cells, so that a
// few of them fill the viewport.
std::unique_ptr<FixedCellGrid> makeGrid(int rows, int columns, int fixedRows, int fixedColumns,
                                        QSize size) {
    auto grid = std::make_unique<FixedCellGrid>(rows, columns);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setMinimumSectionSize(10);
    grid->horizontalHeader()->setDefaultSectionSize(40);
    grid->verticalHeader()->setMinimumSectionSize(12);
    grid->verticalHeader()->setDefaultSectionSize(16);
    grid->setTabKeyNavigation(true);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            auto* item = new QTableWidgetItem(QStringLiteral("%1/%2").arg(r).arg(c));
            if (r < fixedRows || c < fixedColumns) item->setFlags(Qt::ItemIsEnabled);
            grid->setItem(r, c, item);
        }
    }
    grid->setFixed(fixedRows, fixedColumns);
    grid->resize(size);
    grid->show();
    return grid;
}

// A grid of 4 x 4 cells, one fixed row and column, between a field and a button in a window,
// its cells editable as the program's are.
struct Form {
    QWidget window;
    QLineEdit* before = new QLineEdit(&window);
    FixedCellGrid* grid = new FixedCellGrid(4, 4, &window);
    QPushButton* after = new QPushButton(QStringLiteral("Rechne"), &window);

    Form() {
        auto* layout = new QHBoxLayout(&window);
        for (QWidget* w : {static_cast<QWidget*>(before), static_cast<QWidget*>(grid),
                           static_cast<QWidget*>(after)}) {
            layout->addWidget(w);
        }
        grid->setTabKeyNavigation(true);
        grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                              QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::SelectedClicked);
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                auto* item = new QTableWidgetItem(QStringLiteral("%1/%2").arg(r).arg(c));
                if (r < 1 || c < 1) item->setFlags(Qt::ItemIsEnabled);
                grid->setItem(r, c, item);
            }
        }
        grid->setFixed(1, 1);
        window.resize(500, 200);
        window.show();
    }
};

QPoint at(const FixedCellGrid& g) {
    return {g.currentRow(), g.currentColumn()};
}

// The part of the grid's viewport that the fixed rows (or columns) cover, as the screen
// shows it.
QImage strip(FixedCellGrid& g, bool rows) {
    const QRect vp = g.viewport()->geometry();
    const QRect area = rows ? QRect(vp.x(), vp.y(), vp.width(), g.fixedHeight())
                            : QRect(vp.x(), vp.y(), g.fixedWidth(), vp.height());
    return g.grab(area).toImage();
}

}  // namespace

class FixedCellGridTest : public QObject {
    Q_OBJECT

  private slots:
    // Tab visits every cell that is not fixed, row by row, and comes round again; Shift+Tab
    // goes back the same way. Neither ever stops on a heading.
    void tabPassesOverTheFixedCells() {
        auto g = makeGrid(4, 4, 1, 1, QSize(300, 200));
        QVERIFY(QTest::qWaitForWindowExposed(g.get()));
        g->setFocus();
        g->setCurrentCell(1, 1);
        QList<QPoint> forward;
        for (int i = 0; i < 10; ++i) {
            QTest::keyClick(g.get(), Qt::Key_Tab);
            forward << at(*g);
        }
        const QList<QPoint> expected = {{1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3},
                                        {3, 1}, {3, 2}, {3, 3}, {1, 1}, {1, 2}};
        QCOMPARE(forward, expected);
        QList<QPoint> back;
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(g.get(), Qt::Key_Backtab);
            back << at(*g);
        }
        QCOMPARE(back, (QList<QPoint>{{1, 1}, {3, 3}, {3, 2}}));
    }

    // With Tab leaving at the ends, Tab on the last cell and Shift+Tab on the first go on to
    // the next and the previous control, from the cell as from its editor; elsewhere they
    // move one cell. Ctrl+Tab is never the grid's.
    void tabLeavesAtTheEnds_data() {
        QTest::addColumn<QPoint>("start");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<bool>("back");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QPoint>("end");
        for (bool editing : {false, true}) {
            const char* how = editing ? "editing" : "on the cell";
            QTest::addRow("Tab at the last cell, %s", how)
                << QPoint(3, 3) << editing << false << "after" << QPoint(3, 3);
            QTest::addRow("Shift+Tab at the first cell, %s", how)
                << QPoint(1, 1) << editing << true << "before" << QPoint(1, 1);
            QTest::addRow("Tab before the last cell, %s", how)
                << QPoint(3, 2) << editing << false << "grid" << QPoint(3, 3);
            QTest::addRow("Shift+Tab after the first cell, %s", how)
                << QPoint(1, 2) << editing << true << "grid" << QPoint(1, 1);
            QTest::addRow("Tab at the end of a row, %s", how)
                << QPoint(1, 3) << editing << false << "grid" << QPoint(2, 1);
        }
    }
    void tabLeavesAtTheEnds() {
        QFETCH(QPoint, start);
        QFETCH(bool, editing);
        QFETCH(bool, back);
        QFETCH(QString, focus);
        QFETCH(QPoint, end);
        Form f;
        f.grid->setTabLeavesAtEnds(true);
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.grid->setFocus();
        f.grid->setCurrentCell(start.x(), start.y());
        if (editing) {
            QTest::keyClick(f.grid, Qt::Key_7);
            QVERIFY(f.grid->isAncestorOf(QApplication::focusWidget()));
        }
        // Shift+Tab comes from the platform as Backtab.
        QTest::keyClick(QApplication::focusWidget(), back ? Qt::Key_Backtab : Qt::Key_Tab,
                        back ? Qt::ShiftModifier : Qt::NoModifier);
        QApplication::processEvents();
        // Tab from an editor opens the next cell's editor, whose keys replace its text.
        QWidget* now = QApplication::focusWidget();
        if (f.grid->isAncestorOf(now)) now = f.grid;
        const QMap<QString, QWidget*> widgets = {
            {"before", f.before}, {"grid", f.grid}, {"after", f.after}};
        QCOMPARE(now, widgets.value(focus));
        QCOMPARE(at(*f.grid), end);
        if (editing) QCOMPARE(f.grid->item(start.x(), start.y())->text(), QStringLiteral("7"));
    }

    // Ctrl+Tab in a grid on a page turns the page, whether or not Tab walks the cells.
    void ctrlTabTurnsThePage() {
        QTabWidget tabs;
        auto* grid = new FixedCellGrid(3, 3);
        grid->setTabKeyNavigation(true);
        grid->setFixed(1, 1);
        tabs.addTab(grid, QStringLiteral("&Eins"));
        tabs.addTab(new QLineEdit, QStringLiteral("&Zwei"));
        tabs.show();
        QVERIFY(QTest::qWaitForWindowActive(&tabs));
        grid->setFocus();
        grid->setCurrentCell(1, 1);
        QTest::keyClick(grid, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(tabs.currentIndex(), 1);
        QCOMPARE(at(*grid), QPoint(1, 1));
    }

    // A cell's edit, opened by a key, by F2 or by a double click, replaces the whole text
    // by what is typed and ends in that cell; a second click on the selected cell opens
    // nothing, so that keys typed at once after it open the cell themselves. The views of
    // the fixed cells take no part: none of them warns of the grid's editor.
    void typingReplacesTheCellsText_data() {
        QTest::addColumn<QString>("opening");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QPoint>("end");
        QTest::addRow("typed") << ""
                               << "0.5\r"
                               << "0.5" << QPoint(2, 2);
        QTest::addRow("F2") << "F2"
                            << "0.5\r"
                            << "0.5" << QPoint(2, 2);
        QTest::addRow("double click") << "double click"
                                      << "0.5\r"
                                      << "0.5" << QPoint(2, 2);
        QTest::addRow("second click") << "click"
                                      << "0.5\r"
                                      << "0.5" << QPoint(2, 2);
        QTest::addRow("ended by Tab") << ""
                                      << "0.5\t"
                                      << "0.5" << QPoint(2, 3);
        QTest::addRow("F2, then Home") << "F2"
                                       << "\x1b"
                                          "9\r"
                                       << "92/2" << QPoint(2, 2);
    }
    void typingReplacesTheCellsText() {
        QFETCH(QString, opening);
        QFETCH(QString, keys);
        QFETCH(QString, text);
        QFETCH(QPoint, end);
        QStringList warnings;
        static QStringList* sink = nullptr;
        sink = &warnings;
        const QtMessageHandler previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
                if (sink && m.contains(QStringLiteral("QAbstractItemView"))) *sink << m;
            });
        Form f;
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.grid->setFocus();
        const QPoint cell = f.grid->visualRect(f.grid->model()->index(2, 2)).center();
        QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, cell);
        if (opening == QStringLiteral("F2")) {
            QTest::keyClick(f.grid, Qt::Key_F2);
        } else if (opening == QStringLiteral("click")) {
            QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, cell);
        } else if (opening == QStringLiteral("double click")) {
            QTest::mouseDClick(f.grid->viewport(), Qt::LeftButton, {}, cell);
            QTest::mouseRelease(f.grid->viewport(), Qt::LeftButton, {}, cell);
        }
        // "\x1b" stands for Home: the text's start, where the next key goes in.
        for (const QChar ch : keys) {
            QWidget* target = QApplication::focusWidget();
            if (ch == QLatin1Char('\r')) {
                QTest::keyClick(target, Qt::Key_Return);
            } else if (ch == QLatin1Char('\t')) {
                QTest::keyClick(target, Qt::Key_Tab);
            } else if (ch == QLatin1Char('\x1b')) {
                QTest::keyClick(target, Qt::Key_Home);
            } else {
                QTest::keyClick(target, ch.toLatin1());
            }
        }
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        qInstallMessageHandler(previous);
        sink = nullptr;
        QCOMPARE(f.grid->item(2, 2)->text(), text);
        QCOMPARE(at(*f.grid), end);
        // Return leaves the grid with the focus; Tab opens the next cell.
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(f.grid->isAncestorOf(focus));
        QCOMPARE(focus != f.grid, keys.endsWith(QLatin1Char('\t')));
        for (int r = 1; r < 4; ++r) {
            for (int c = 1; c < 4; ++c) {
                if (r != 2 || c != 2) {
                    QCOMPARE(f.grid->item(r, c)->text(), QStringLiteral("%1/%2").arg(r).arg(c));
                }
            }
        }
        QCOMPARE(warnings.join(QLatin1Char('\n')), QString());
    }

    // Ctrl+A selects every cell that is not fixed, and none that is.
    void selectAllTakesTheCellsThatAreNotFixed() {
        auto g = makeGrid(5, 4, 2, 1, QSize(300, 200));
        QVERIFY(QTest::qWaitForWindowExposed(g.get()));
        g->setFocus();
        g->setCurrentCell(3, 2);
        QTest::keyClick(g.get(), Qt::Key_A, Qt::ControlModifier);
        QSet<QPair<int, int>> selected;
        for (const QModelIndex& i : g->selectionModel()->selectedIndexes()) {
            selected.insert({i.row(), i.column()});
        }
        QSet<QPair<int, int>> expected;
        for (int r = 2; r < 5; ++r)
            for (int c = 1; c < 4; ++c) expected.insert({r, c});
        QCOMPARE(selected, expected);
    }

    // The arrow keys, Home and Page Up stop at the first cell that is not fixed; a click on
    // a heading leaves the cursor where it was.
    void keysAndClicksStopBeforeTheHeadings() {
        auto g = makeGrid(6, 4, 2, 1, QSize(300, 200));
        QVERIFY(QTest::qWaitForWindowExposed(g.get()));
        g->setFocus();
        g->setCurrentCell(3, 2);
        for (Qt::Key key : {Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Left, Qt::Key_Left}) {
            QTest::keyClick(g.get(), key);
        }
        QCOMPARE(at(*g), QPoint(2, 1));
        g->setCurrentCell(5, 3);
        QTest::keyClick(g.get(), Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(at(*g), QPoint(2, 1));
        g->setCurrentCell(5, 3);
        QTest::keyClick(g.get(), Qt::Key_PageUp);
        QCOMPARE(at(*g).x(), 2);

        g->setCurrentCell(4, 2);
        for (QPoint cell : {QPoint(0, 2), QPoint(1, 3), QPoint(4, 0)}) {
            const QRect r = g->visualRect(g->model()->index(cell.x(), cell.y()));
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
            QCOMPARE(at(*g), QPoint(4, 2));
        }
        // A cell that is not fixed takes a click as always.
        const QRect r = g->visualRect(g->model()->index(3, 3));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(at(*g), QPoint(3, 3));
    }

    // A selection dragged from a cell up and left over the headings ends at the first cells
    // that are not fixed.
    void dragSelectionStopsAtTheHeadings() {
        auto g = makeGrid(6, 4, 1, 1, QSize(300, 200));
        QVERIFY(QTest::qWaitForWindowExposed(g.get()));
        // Headings selectable as plain cells, as the comparison grid's are.
        for (int c = 0; c < 4; ++c)
            g->item(0, c)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        g->setSelectionMode(QAbstractItemView::ContiguousSelection);
        auto centre = [&](int row, int col) {
            return g->visualRect(g->model()->index(row, col)).center();
        };
        QTest::mousePress(g->viewport(), Qt::LeftButton, {}, centre(3, 2));
        QTest::mouseMove(g->viewport(), centre(0, 0));
        QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, centre(0, 0));
        const QList<QTableWidgetSelectionRange> ranges = g->selectedRanges();
        QCOMPARE(ranges.size(), 1);
        QCOMPARE(ranges[0].topRow(), 1);
        QCOMPARE(ranges[0].leftColumn(), 1);
        QCOMPARE(ranges[0].bottomRow(), 3);
        QCOMPARE(ranges[0].rightColumn(), 2);
    }

    // Scrolled to its last row, the grid still shows its heading row where it was, and the
    // cursor moving back up is never hidden under it.
    void headingRowStaysInView() {
        auto g = makeGrid(40, 3, 1, 0, QSize(160, 120));
        QVERIFY(QTest::qWaitForWindowExposed(g.get()));
        const QImage before = strip(*g, true);
        g->setFocus();
        g->setCurrentCell(1, 0);
        QTest::keyClick(g.get(), Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(g->currentRow(), 39);
        QVERIFY(g->verticalScrollBar()->value() > 0);
        QCOMPARE(strip(*g, true), before);
        for (int i = 0; i < 45; ++i) {
            QTest::keyClick(g.get(), Qt::Key_Up);
            const QRect r = g->visualRect(g->currentIndex());
            QVERIFY2(r.top() >= g->fixedHeight(), qPrintable(QString::number(g->currentRow())));
        }
        QCOMPARE(g->currentRow(), 1);
    }

    // The same sideways: the fixed column stays while the others scroll to the last one.
    void headingColumnStaysInView() {
        auto g = makeGrid(4, 20, 1, 1, QSize(200, 120));
        QVERIFY(QTest::qWaitForWindowExposed(g.get()));
        const QImage before = strip(*g, false);
        g->setFocus();
        g->setCurrentCell(1, 1);
        QTest::keyClick(g.get(), Qt::Key_End);
        QCOMPARE(g->currentColumn(), 19);
        QVERIFY(g->horizontalScrollBar()->value() > 0);
        QCOMPARE(strip(*g, false), before);
        for (int i = 0; i < 20; ++i) {
            QTest::keyClick(g.get(), Qt::Key_Left);
            const QRect r = g->visualRect(g->currentIndex());
            QVERIFY(r.left() >= g->fixedWidth());
        }
        QCOMPARE(g->currentColumn(), 1);
    }
};

QTEST_MAIN(FixedCellGridTest)
#include "tst_fixed_cell_grid.moc"
