// The profile plot of the high-resolution page through its own interface: what it keeps
// and shows of a profile, the mouse's zoom, dragged range and double click, the cursor
// line, and the exports as CSV, SVG and PNG.

#include <QAbstractScrollArea>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QSvgRenderer>
#include <QWheelEvent>
#include <cmath>

#include "desktop/widgets/profile_chart.h"
#include "engine/core/run_error.h"
#include "ui_test_support.h"

using namespace molarix;
using namespace molarix::test;

namespace {

// A Gaussian of FWHM 0.002 at 195.0877 and a smaller one at 196.0910, sampled.
std::vector<QPointF> twoPeaks() {
    std::vector<QPointF> points;
    for (double centre : {195.0877, 196.0910}) {
        const double height = centre < 196 ? 100 : 8.65;
        for (int i = -40; i <= 40; ++i) {
            const double x = centre + i * 0.0002;
            const double d = (x - centre) / 0.002;
            points.emplace_back(x, height * std::exp(-4 * std::log(2.0) * d * d));
        }
    }
    return points;
}

QWidget* viewport(ProfileChart& chart) {
    auto* view = chart.findChild<QAbstractScrollArea*>(QStringLiteral("ProfileChartView"));
    if (!view) qFatal("no chart view");
    return view->viewport();
}

void sendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent e(type, at, w->mapToGlobal(at),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

}  // namespace

class ProfileChartTest : public QObject {
    Q_OBJECT

  private slots:
    // The points and sticks come back as set; the whole pattern spans them all with a
    // margin; the curve's intensity is interpolated between its points.
    void keepsWhatItShowsAndSpansTheWholePattern() {
        ProfileChart chart;
        const std::vector<QPointF> curve = twoPeaks();
        chart.setProfile(curve);
        chart.setCentroids({{195.0877, 100}, {196.0910, 8.65}});
        // An observed peak of another ion far beyond the pattern leaves its range alone.
        chart.setObserved({{250.1, 3}});
        QCOMPARE(chart.profile(), curve);
        QCOMPARE(chart.centroids().size(), std::size_t{2});
        const MzRange whole = chart.wholeRange();
        const double span = curve.back().x() - curve.front().x();
        QCOMPARE(whole.from, curve.front().x() - 0.05 * span);
        QCOMPARE(whole.to, curve.back().x() + 0.05 * span);
        chart.showWholePattern();
        QCOMPARE(chart.visibleRange().from, whole.from);
        QCOMPARE(chart.visibleRange().to, whole.to);

        QCOMPARE(chart.intensityAt(195.0877), 100.0);
        // Halfway between two points, halfway between their intensities.
        const QPointF a = curve[41], b = curve[42];
        QVERIFY(std::fabs(chart.intensityAt((a.x() + b.x()) / 2) - (a.y() + b.y()) / 2) < 1e-9);
        QCOMPARE(chart.intensityAt(150.0), 0.0);
        QCOMPARE(chart.intensityAt(300.0), 0.0);

        // Observed peaks alone span the plot; a lone line gets half a unit on either side;
        // no data, the range 0 to 1.
        chart.clear();
        QVERIFY(chart.profile().empty() && chart.observed().empty());
        QCOMPARE(chart.wholeRange().to, 1.0);
        chart.setObserved({{200.0, 10}, {210.0, 100}});
        QCOMPARE(chart.wholeRange().from, 199.5);
        QCOMPARE(chart.wholeRange().to, 210.5);
        chart.clear();
        chart.setCentroids({{100.0, 100}});
        QCOMPARE(chart.wholeRange().from, 99.5);
        QCOMPARE(chart.wholeRange().to, 100.5);
    }

    // The mouse: the wheel narrows the range about the cursor and widens it back, a dragged
    // range is shown alone, a double click shows the whole pattern again, and the line
    // under the plot follows the cursor.
    void mouseZoomsDragsAndShowsTheWhole() {
        ProfileChart chart;
        chart.resize(520, 360);
        chart.setProfile(twoPeaks());
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        QWidget* vp = viewport(chart);
        const MzRange whole = chart.visibleRange();
        const QPoint centre = vp->rect().center();

        sendMouse(vp, QEvent::MouseMove, centre, Qt::NoButton);
        const QString cursor = chart.cursorText();
        QVERIFY2(cursor.startsWith(QStringLiteral("m/z 195.")) ||
                     cursor.startsWith(QStringLiteral("m/z 196.")),
                 qPrintable(cursor));
        QVERIFY(cursor.endsWith(QStringLiteral(" %")));

        QWheelEvent in(centre, vp->mapToGlobal(centre), {}, {0, 120}, Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
        QApplication::sendEvent(vp, &in);
        const MzRange zoomed = chart.visibleRange();
        QVERIFY(zoomed.to - zoomed.from < 0.9 * (whole.to - whole.from));
        QVERIFY(zoomed.from > whole.from && zoomed.to < whole.to);
        QWheelEvent out(centre, vp->mapToGlobal(centre), {}, {0, -120}, Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(vp, &out);
        QVERIFY(std::fabs((chart.visibleRange().to - chart.visibleRange().from) -
                          (whole.to - whole.from)) < 1e-9);

        // A drag over the middle third.
        const int y = centre.y();
        const QPoint from(vp->width() * 4 / 10, y), to(vp->width() * 6 / 10, y);
        sendMouse(vp, QEvent::MouseButtonPress, from, Qt::LeftButton);
        sendMouse(vp, QEvent::MouseMove, to, Qt::LeftButton);
        sendMouse(vp, QEvent::MouseButtonRelease, to, Qt::NoButton);
        const MzRange dragged = chart.visibleRange();
        QVERIFY(dragged.from > whole.from && dragged.to < whole.to);
        QVERIFY(dragged.to - dragged.from < 0.4 * (whole.to - whole.from));
        // A click without a drag changes nothing.
        sendMouse(vp, QEvent::MouseButtonPress, centre, Qt::LeftButton);
        sendMouse(vp, QEvent::MouseButtonRelease, centre, Qt::NoButton);
        QCOMPARE(chart.visibleRange().from, dragged.from);

        QTest::mouseDClick(vp, Qt::LeftButton, {}, centre);
        QCOMPARE(chart.visibleRange().from, whole.from);
        QCOMPARE(chart.visibleRange().to, whole.to);
    }

    // CSV holds the curve's points exactly as set (six decimals); SVG and PNG the plot as
    // drawn; a file that cannot be written is a run-time error.
    void exportsCsvSvgAndPng() {
        WorkFolder folder;
        ProfileChart chart;
        chart.resize(480, 320);
        chart.setTitle(QStringLiteral("C8H11N4O2^+"));
        chart.setProfile({{195.0857, 0.0}, {195.0877, 100.0}, {195.08965, 6.25}});
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        const QString expected = QStringLiteral(
            "m/z,Intensität (%)\n195.085700,0.000000\n195.087700,100.000000\n"
            "195.089650,6.250000\n");
        QCOMPARE(chart.csv(), expected);

        chart.saveFile(QStringLiteral("profil.csv"));
        chart.saveFile(QStringLiteral("profil.svg"));
        chart.saveFile(QStringLiteral("profil.png"));
        QFile csv(QStringLiteral("profil.csv"));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(csv.readAll()), expected);

        QSvgRenderer svg(QStringLiteral("profil.svg"));
        QVERIFY(svg.isValid());
        QFile svgFile(QStringLiteral("profil.svg"));
        QVERIFY(svgFile.open(QIODevice::ReadOnly));
        const QByteArray svgText = svgFile.readAll();
        QVERIFY(svgText.contains("C8H11N4O2^+"));
        QVERIFY(svgText.contains("m/z"));

        const QImage png(QStringLiteral("profil.png"));
        QVERIFY(!png.isNull());
        QCOMPARE(png.size(), chart.picture().size());
        // Not a blank picture: the curve, axes and labels are drawn on white.
        int dark = 0;
        for (int yy = 0; yy < png.height(); ++yy)
            for (int xx = 0; xx < png.width(); ++xx) dark += qGray(png.pixel(xx, yy)) < 128;
        QVERIFY(dark > 100);

        bool refused = false;
        try {
            chart.saveFile(QStringLiteral("kein/ordner/profil.csv"));
        } catch (const RunError&) {
            refused = true;
        }
        QVERIFY(refused);
    }
};

MOLARIX_TEST_MAIN(ProfileChartTest)
#include "tst_profile_chart.moc"
