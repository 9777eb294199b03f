#pragma once
// Shared pieces of the molecule and comparison page tests: the fixture table with
// bromine added, starting the program, moving into a page as a user does, reading a plot.

#include <QImage>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>
#include <memory>

#include "startup.h"
#include "ui_test_support.h"

namespace molarix::test {

// The fixture table and bromine (79Br 50.69 %, 81Br 49.31 %).
inline PseTabelle tableWithBromine() {
    PseTabelle t = fixtureTable();
    elementdaten& br = t[35];
    br.symbol.assign("Br");
    br.atommasse = 79.904L;
    br.isotopenzahl = 2;
    br.isotope[1] = {79, Real48(78.9183371L), Real48(0.5069L)};
    br.isotope[2] = {81, Real48(80.9162906L), Real48(0.4931L)};
    return t;
}

// The program as main() starts it, its main window shown and active.
inline std::unique_ptr<AllWindows> startProgram(WorkFolder& folder) {
    folder.writePse(tableWithBromine());
    auto w = createWindows();
    w->form1->show();
    if (!QTest::qWaitForWindowExposed(w->form1.get())) return nullptr;
    w->form1->activateWindow();
    if (!QTest::qWaitForWindowActive(w->form1.get())) return nullptr;
    return w;
}

// Clicks the page's tab: the tab bar takes the focus, the page comes to the front.
inline void clickTab(TForm1& f, QWidget* page) {
    QTabBar* bar = f.PageControl1->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      bar->tabRect(f.PageControl1->indexOf(page)).center());
}

// Clicks the page's tab and then into one of its fields, as a user moves onto a page. The
// plot window that the page shows leaves the activation with the main window (the
// offscreen platform activates every window it shows; the plot window hands it back).
[[nodiscard]] inline bool enterPage(TForm1& f, QWidget* page, QWidget* field) {
    clickTab(f, page);
    QTest::mouseClick(field, Qt::LeftButton);
    // The page's enter handler may have moved the focus on to another of its fields.
    return QTest::qWaitForWindowActive(&f) && page->isAncestorOf(QApplication::focusWidget());
}

inline const QRgb kRedPixel = qRgb(255, 0, 0);
inline const QRgb kGreenPixel = qRgb(0, 128, 0);
inline const QRgb kBluePixel = qRgb(0, 0, 255);
inline const QRgb kWhitePixel = qRgb(255, 255, 255);

// The widget as it paints itself now, pixel for pixel.
inline QImage paintedImage(QWidget* w) {
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline bool allWhite(const QImage& img) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != kWhitePixel) return false;
    return true;
}

}  // namespace molarix::test
