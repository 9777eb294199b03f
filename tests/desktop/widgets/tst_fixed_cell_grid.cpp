// A grid with fixed heading rows and columns: the cursor never stops on them, whatever key
// or click moves it, and they stay in view however far the other cells scroll.

#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QSet>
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
