// Windows open inside the screen. The fitting itself as a table of frames and areas, and
// the whole program on the screen where its places do not fit: 1280 x 1024 at a scale
// factor of 2, which leaves 640 x 512 for windows laid out in plain pixels.

#include <QLineEdit>
#include <QScreen>

#include "desktop/hires/hires_page.h"
#include "desktop/hires/profile_window.h"
#include "desktop/widgets/screen_fit.h"
#include "program_test_support.h"

using namespace molarix;
using namespace molarix::test;

class ScreenFitTest : public QObject {
    Q_OBJECT

  private slots:
    void fitInsideMovesTheLeastDistance_data() {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QRect>("fitted");
        const QRect screen(0, 0, 640, 512);
        QTest::newRow("fits") << QRect(16, 20, 502, 471) << screen << QRect(16, 20, 502, 471);
        QTest::newRow("fits exactly") << QRect(0, 0, 640, 512) << screen << screen;
        QTest::newRow("below the bottom edge")
            << QRect(16, 222, 502, 471) << screen << QRect(16, 41, 502, 471);
        QTest::newRow("beyond the right edge")
            << QRect(579, 109, 374, 239) << screen << QRect(266, 109, 374, 239);
        QTest::newRow("above and left of the area")
            << QRect(-30, -5, 100, 100) << screen << QRect(0, 0, 100, 100);
        QTest::newRow("taller than the area: cut, at the top")
            << QRect(548, 109, 197, 620) << screen << QRect(443, 0, 197, 512);
        QTest::newRow("wider and taller than the area")
            << QRect(10, 10, 700, 600) << screen << screen;
        // A panel along the top and a second screen to the right of the first.
        QTest::newRow("area below a panel")
            << QRect(16, 10, 502, 471) << QRect(0, 28, 640, 484) << QRect(16, 28, 502, 471);
        QTest::newRow("area of a second screen")
            << QRect(1200, 900, 300, 200) << QRect(1280, 0, 800, 600) << QRect(1280, 400, 300, 200);
        QTest::newRow("empty area: left as it is")
            << QRect(16, 222, 502, 471) << QRect() << QRect(16, 222, 502, 471);
    }
    void fitInsideMovesTheLeastDistance() {
        QFETCH(QRect, frame);
        QFETCH(QRect, area);
        QFETCH(QRect, fitted);
        QCOMPARE(fitInside(frame, area), fitted);
    }

    void besideWindowKeepsTheAccompaniedWindowInView_data() {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("avoid");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QRect>("placed");
        const QRect main(16, 20, 504, 493);
        QTest::newRow("room beside: stays") << QRect(540, 222, 564, 444) << main
                                            << QRect(0, 0, 1280, 1024) << QRect(540, 222, 564, 444);
        QTest::newRow("beyond the edge: moved in beside")
            << QRect(540, 700, 564, 444) << main << QRect(0, 0, 1280, 1024)
            << QRect(540, 580, 564, 444);
        QTest::newRow("over the main window: cut to the room beside")
            << QRect(80, 92, 564, 444) << main << QRect(0, 0, 1000, 800)
            << QRect(520, 92, 480, 444);
        QTest::newRow("room below only") << QRect(540, 222, 564, 444) << QRect(0, 0, 1000, 400)
                                         << QRect(0, 0, 1024, 768) << QRect(460, 400, 564, 368);
        // 1280 x 1024 at a scale factor of 2: the smallest window in the corner.
        QTest::newRow("no room: smallest, bottom right")
            << QRect(540, 222, 564, 444) << main << QRect(0, 0, 640, 512)
            << QRect(316, 248, 324, 264);
    }
    void besideWindowKeepsTheAccompaniedWindowInView() {
        QFETCH(QRect, frame);
        QFETCH(QRect, avoid);
        QFETCH(QRect, area);
        QFETCH(QRect, placed);
        QCOMPARE(besideWindow(frame, avoid, area, QSize(324, 264)), placed);
    }

    // Every window a user can bring up lies wholly inside the available area, and so do
    // the main window's buttons at its bottom.
    void everyWindowOpensInsideTheScreen() {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(area.size(), QSize(640, 512));
        WorkFolder folder;
        auto w = startProgram(folder);
        QVERIFY(w);
        MainView f(*w->mainWindow);
        auto inside = [&](QWidget* window) {
            return window->isVisible() && area.contains(window->frameGeometry());
        };
        QVERIFY(inside(f.form));
        QCOMPARE(f.form->size(), QSize(502, 467));  // a window of fixed size keeps its size
        for (QWidget* button : {static_cast<QWidget*>(f.Exit), static_cast<QWidget*>(f.Button2)}) {
            QVERIFY(area.contains(QRect(button->mapToGlobal(QPoint()), button->size())));
        }

        QVERIFY(enterPage(f, f.PSE_Sheet, control<QWidget>(f.PSE_Sheet, "OZ_edit")));
        QVERIFY(inside(w->picker.get()));
        auto* formula = control<QLineEdit>(f.Molekel, "Edit1");
        QVERIFY(enterPage(f, f.Molekel, formula));
        QTest::keyClicks(formula, QStringLiteral("CBr"));
        QVERIFY(inside(w->plot.get()));
        QVERIFY(w->plot->height() < 616);  // shorter than it is laid out, to fit
        QVERIFY(enterPage(f, f.TabSheet3, control<QWidget>(f.TabSheet3, "Edit5")));
        QVERIFY(inside(w->planner.get()));
        // The profile window of the high-resolution page: inside the screen, and clear of
        // the formula field and the results typed and read on the page.
        auto* hires = pageOf<HiresPage>(w->mainWindow.get());
        auto* hiresFormula = control<QLineEdit>(hires, "formulaEdit");
        QVERIFY(enterPage(f, hires, hiresFormula));
        QVERIFY(inside(w->profile.get()));
        for (QWidget* field :
             {static_cast<QWidget*>(hiresFormula), control<QWidget>(hires, "monoValue"),
              control<QWidget>(hires, "fineView")}) {
            QVERIFY2(!w->profile->frameGeometry().intersects(
                         QRect(field->mapToGlobal(QPoint()), field->size())),
                     qPrintable(field->objectName()));
        }
        QTest::mouseClick(f.Button2, Qt::LeftButton);
        QVERIFY(inside(w->about.get()));
    }
};

// The program's screen at a scale factor of 2, set before the application is made.
int main(int argc, char** argv) {
    molarix::test::useTestScreen();
    qputenv("QT_SCALE_FACTOR", "2");
    molarix::MolarixApplication app(argc, argv);
    app.setErrorSink([](const QString& m) { molarix::test::shownErrors() << m; });
    ScreenFitTest tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_screen_fit.moc"
