#include "isotopes/comparison_plot_window.h"

#include <QVBoxLayout>

#include "common/paint_box.h"
#include "common/ui_fonts.h"
#include "isotopes/comparison_plot.h"
#include "isotopes/spectrum_alignment.h"

namespace molarix {

TForm12::TForm12(const SpectrumState& spektrum, QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form12"));
    setWindowTitle(QStringLiteral("Vergleich beobachtetes Spektrum mit dem berechneten"));
    setFont(sansFont(8));
    move(548, 109);
    // The stored outer size 201 x 640 leaves a client area of 193 x 616 under the frame;
    // the plot's geometry is reckoned from the client area.
    resize(193, 616);
    // The pages show the window while the user types on them: it must not take the focus
    // away from the page, which would count as leaving it.
    setAttribute(Qt::WA_ShowWithoutActivating);

    PaintBox1 = new PaintBox(this);
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PaintBox1);
    PaintBox1->setProducer(
        [&spektrum](int w, int h) { return comparisonPlot(spektrum, w, h); });
}

void TForm12::PaintBox1Paint() { PaintBox1->redraw(); }

}  // namespace molarix
