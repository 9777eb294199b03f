#include "desktop/isotopes/comparison_plot_window.h"

#include <QEvent>
#include <QVBoxLayout>

#include "desktop/widgets/activation_return.h"
#include "desktop/widgets/paint_box.h"
#include "desktop/widgets/ui_fonts.h"
#include "engine/isotopes/comparison_plot.h"
#include "engine/isotopes/spectrum_alignment.h"

namespace molarix {

ComparisonPlotWindow::ComparisonPlotWindow(const SpectrumState& spektrum, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form12"));
    setWindowTitle(QStringLiteral("Vergleich beobachtetes Spektrum mit dem berechneten"));
    setFont(sansFont(8));
    move(548, 109);
    // The stored outer size 201 x 640 leaves a client area of 193 x 616 under the frame;
    // the plot's geometry is reckoned from the client area.
    resize(193, 616);
    // A display beside the page the user types on: it never takes the focus, neither when
    // a page shows it nor when it is clicked, so the keys stay with the page.
    setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);

    PaintBox1 = new PaintBox(this);
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PaintBox1);
    PaintBox1->setProducer([&spektrum](int w, int h) { return comparisonPlot(spektrum, w, h); });
    PaintBox1->setCaption([this, &spektrum](int w, int h) {
        return PlotCaption{formula_, QStringLiteral("rot: beobachtet, blau: berechnet"),
                           comparisonScale(spektrum, w, h)};
    });
}

void ComparisonPlotWindow::PaintBox1Paint() {
    PaintBox1->redraw();
}

void ComparisonPlotWindow::showFor(QWidget* page, const QString& caption) {
    pageWindow_ = page->window();
    setWindowTitle(caption);
    show();
}

void ComparisonPlotWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    returnActivation(this, event, pageWindow_);
}

}  // namespace molarix
