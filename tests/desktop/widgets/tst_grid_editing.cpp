// Typing into the grids of the program as a user does, at full speed: whatever clicks chose
// the cell (one, a second one on the selected cell, a double click), exactly the typed text
// lands in that cell, no other cell changes, and no view complains of an editor that is not
// its own.

#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>

#include "desktop/reaction/planner_window.h"
#include "desktop/widgets/qt_text.h"
#include "program_test_support.h"

using namespace molarix;
using namespace molarix::test;

namespace {

// The item views' warnings while a test runs.
QStringList& viewWarnings() {
    static QStringList warnings;
    return warnings;
}

QtMessageHandler previousHandler = nullptr;

void recordViewWarnings(QtMsgType type, const QMessageLogContext& context, const QString& msg) {
    if (msg.contains(QStringLiteral("QAbstractItemView"))) viewWarnings() << msg;
    if (previousHandler) previousHandler(type, context, msg);
}

// A grid of the program ready for typing: the cell to type into and its neighbour below,
// which must keep its text.
struct GridCase {
    QTableWidget* grid = nullptr;
    int col = 0;
    int row = 0;
};

QPoint centre(QTableWidget* grid, int col, int row) {
    return grid->visualRect(grid->model()->index(row, col)).center();
}

// The clicks that choose the cell, as the mouse sends them.
void choose(QTableWidget* grid, int col, int row, const QString& clicks) {
    const QPoint at = centre(grid, col, row);
    for (const QString& click : clicks.split(QStringLiteral(", "))) {
        if (click == QStringLiteral("click")) {
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        } else {
            // A double click: press and release, then the second press as a double click.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at);
        }
    }
}

// Each key to the widget that has the focus when it is pressed, with no pause between.
void typeFast(const QString& text) {
    for (const QChar ch : text) {
        QWidget* target = QApplication::focusWidget();
        QVERIFY(target);
        QTest::keyClick(target, ch.toLatin1());
    }
    QWidget* target = QApplication::focusWidget();
    QVERIFY(target);
    QTest::keyClick(target, Qt::Key_Return);
}

}  // namespace

class GridEditingTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WorkFolder> folder_;
    std::unique_ptr<AllWindows> w_;

    // Brings the grid up as a user finds it, filled, in an active window, the page entered
    // (its enter handler may put the focus into a field of its own).
    GridCase prepare(const QString& name) {
        MainView f(*w_->mainWindow);
        if (name == QStringLiteral("PSE_GRID")) {
            ElementView p(f.PSE_Sheet);
            if (!enterPage(f, p.page, p.OZ_edit)) return {};
            // The offscreen platform activates the picker that the page shows; on a desktop
            // it comes up without taking the activation.
            QApplication::processEvents();
            f->activateWindow();
            if (!QTest::qWaitForWindowActive(f.form)) return {};
            return {p.PSE_GRID, 3, 1};  // "rel. Häufig" of the first isotope
        }
        if (name == QStringLiteral("Fragment")) {
            FragmentView p(f.TabSheet4);
            if (!enterPage(f, p.page, p.Edit11)) return {};
            QTest::keyClicks(p.Edit11, "CH4");
            return {p.StringGrid1, 2, 1};  // "bis" of C
        }
        if (name == QStringLiteral("Vergleich")) {
            ComparisonView p(f.TabSheet1);
            if (!enterPage(f, p.page, p.Edit2)) return {};
            p.Edit2->setText(QStringLiteral("C"));
            return {p.StringGrid4, 4, 1};  // the first peak's abundance
        }
        ReactionView p(f.TabSheet3);
        if (!enterPage(f, p.page, p.Edit5)) return {};
        QTest::keyClicks(p.Edit5, "2 H2 + O2");
        QTest::keyClick(p.Edit5, Qt::Key_Return);
        w_->planner->activateWindow();
        if (!QTest::qWaitForWindowActive(w_->planner.get())) return {};
        return {control<QTableWidget>(w_->planner.get(), "StringGrid1"), 2, 6};  // Dichte of O2
    }

  private slots:
    void init() {
        viewWarnings().clear();
        previousHandler = qInstallMessageHandler(recordViewWarnings);
        folder_ = std::make_unique<WorkFolder>();
        w_ = startProgram(*folder_);
        QVERIFY(w_);
    }
    void cleanup() {
        w_.reset();
        folder_.reset();
        qInstallMessageHandler(previousHandler);
    }

    void typedTextLandsInTheChosenCell_data() {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("clicks");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");  // the cell's text once the edit has ended
        struct Grid {
            const char* name;
            const char* typed;
            const char* shown;
        };
        // The comparison grid has nothing to edit: its cell keeps its text. The planner
        // stores the density and shows it in its own format.
        const Grid grids[] = {{"PSE_GRID", "0.5", "0.5"},
                              {"Fragment", "12", "12"},
                              {"Planer", "1.5", "   1.500"},
                              {"Vergleich", "0.5", "100.0"}};
        for (const Grid& g : grids) {
            for (const char* clicks :
                 {"click", "click, click", "double click", "click, double click"}) {
                QTest::addRow("%s, %s", g.name, clicks)
                    << QString::fromLatin1(g.name) << QString::fromLatin1(clicks)
                    << QString::fromLatin1(g.typed) << QString::fromLatin1(g.shown);
            }
        }
    }
    void typedTextLandsInTheChosenCell() {
        QFETCH(QString, grid);
        QFETCH(QString, clicks);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        const GridCase c = prepare(grid);
        QVERIFY(c.grid);
        QTableWidget* g = c.grid;
        // Every cell as it was, to find any that changed without being chosen.
        QList<QStringList> before;
        for (int r = 0; r < g->rowCount(); ++r) {
            QStringList texts;
            for (int col = 0; col < g->columnCount(); ++col) texts << cell(g, col, r);
            before << texts;
        }

        choose(g, c.col, c.row, clicks);
        typeFast(typed);
        // Whatever a click or a key may have set going has happened by now.
        QTest::qWait(QApplication::doubleClickInterval() + 100);

        QCOMPARE(cell(g, c.col, c.row), shown);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(g));  // no editor open
        QCOMPARE(g->currentRow(), c.row);
        QCOMPARE(g->currentColumn(), c.col);
        // The planner rescales the rest of the batch from the typed value: there only the
        // rows the value leaves alone are compared.
        const bool planner = grid == QStringLiteral("Planer");
        for (int r = 0; r < g->rowCount(); ++r) {
            if (planner && r != 7) continue;  // Konz.[M/l]
            for (int col = 0; col < g->columnCount(); ++col) {
                if (r == c.row && col == c.col) continue;
                QVERIFY2(cell(g, col, r) == before[r][col],
                         qPrintable(
                             QStringLiteral("(%1, %2): %3").arg(col).arg(r).arg(cell(g, col, r))));
            }
        }
        QCOMPARE(viewWarnings(), QStringList());
    }
};

MOLARIX_TEST_MAIN(GridEditingTest)
#include "tst_grid_editing.moc"
