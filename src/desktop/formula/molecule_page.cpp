#include "formula/molecule_page.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QTableWidget>

#include "program_state.h"
#include "widgets/companion_windows.h"
#include "widgets/focus_watcher.h"
#include "widgets/paint_box.h"
#include "widgets/qt_text.h"
#include "widgets/ui_fonts.h"
#include "widgets/ui_layout.h"
#include "widgets/unselected_entry.h"
#include "isotopes/mass_peak_plot.h"
#include "formula/molar_mass.h"
#include "isotopes/peak_list.h"
#include "isotopes/comparison_plot_window.h"
#include "isotopes/missing_data.h"

namespace molarix {

MoleculePage::MoleculePage(ProgramState& state, CompanionWindows& windows, QWidget* parent)
    : QWidget(parent), state_(state), windows_(windows), focus_(new FocusWatcher(this)) {
    setObjectName(QStringLiteral("Molekel"));
    Edit1 = place(new QLineEdit(this), "Edit1", 48, 8, 385, 22);
    Edit1->setFont(courierFont(8));
    keepUnselectedOnEntry(Edit1);
    Label7 = place(buddyLabel(new QLabel(QStringLiteral("&Formel"), this), Edit1), "Label7", 8, 12);

    Label1 = place(new QLabel(QString(123, QLatin1Char(' ')), this), "Label1", 50, 40, 383, 14);
    Label1->setFont(courierFont(8));

    // A 2-pixel frame leaves the paint box the 181 x 165 pixels its plot is reckoned for.
    MassPeak = place(new QScrollArea(this), "MassPeak", 48, 64, 185, 169);
    MassPeak->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    MassPeak->setLineWidth(2);
    MassPeak->setBackgroundRole(QPalette::Base);
    ShowMassPeak = new PaintBox;
    ShowMassPeak->setObjectName(QStringLiteral("ShowMassPeak"));
    MassPeak->setWidget(ShowMassPeak);
    MassPeak->setWidgetResizable(true);
    ShowMassPeak->setProducer(
        [this](int w, int h) { return massPeakPlot(state_.isotope.peaktabelle, 0, 0, w, h); });

    Peak_Box = place(new QListWidget(this), "Peak_Box", 256, 64, 177, 169);
    Peak_Box->setFont(courierFont(8));

    Panel1 =
        place(new QLabel(QStringLiteral("Elementaranalüge"), this), "Panel1", 48, 247, 385, 25);
    Panel1->setFont(sansFont(10));
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);

    StringGrid3 = place(new QTableWidget(4, 9, this), "StringGrid3", 48, 281, 385, 81);
    StringGrid3->horizontalHeader()->hide();
    StringGrid3->verticalHeader()->hide();
    // The minimum first: a default below the font's minimum would be raised to it.
    StringGrid3->verticalHeader()->setMinimumSectionSize(15);
    StringGrid3->verticalHeader()->setDefaultSectionSize(15);
    StringGrid3->setShowGrid(false);
    StringGrid3->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    StringGrid3->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid3->setFont(courierFont(8));

    chainTabOrder({Edit1, Peak_Box, MassPeak, Panel1, StringGrid3});

    connect(Edit1, &QLineEdit::textChanged, this, &MoleculePage::Edit1Change);
    connect(ShowMassPeak, &PaintBox::clicked, this, &MoleculePage::ShowMassPeakClick);
    focus_->watch(
        this, [this] { MolekelEnter(); }, [this] { MolekelExit(); });
}

void MoleculePage::peakboxleeren() {
    Peak_Box->clear();
}

void MoleculePage::molekelrechnen() {
    FormulaState& f = state_.formel;
    const PseTabelle& pse = state_.elemente.pse;
    setFormula(f, toLatin1(Edit1->text()));
    formelleeren(f);
    peakboxleeren();
    const CheckResult check = formelpruefen(f);
    Label1->setText(fromLatin1(check.markerLine));
    if (!check.ok()) return;
    formelzerlegen(f, pse);
    molmasseberechnen(f, pse);

    // The analysis grid: every cell of its four rows emptied, then the new texts.
    const AnalysisGrid grid = analyseanzeigen(f, pse);
    for (int c = 0; c < StringGrid3->columnCount(); ++c) {
        for (int r = 0; r < AnalysisGrid::kRows; ++r) setCell(StringGrid3, c, r, QString());
    }
    StringGrid3->setColumnCount(grid.columnCount);
    for (int c = 0; c < grid.columnCount; ++c) {
        for (int r = 0; r < AnalysisGrid::kRows; ++r) {
            setCell(StringGrid3, c, r, fromLatin1(grid.cell(c, r)));
        }
    }

    if (!f.dezimalformel) {
        showMissingData(windows_, isotopenmuster(state_.isotope, f, pse));
    } else {
        // Fractional counts have no isotope pattern: the table is emptied, the plot white.
        init_ShowMassPeakPaint();
        state_.isotope.peaktabelle.fill(peak{});
    }
    const Peaktabelle& peaks = state_.isotope.peaktabelle;
    const int n = peakCount(peaks);
    for (int i = 1; i <= n; ++i) {
        Peak_Box->addItem(fromLatin1(peakListLine(i, peaks[i])));
    }
}

void MoleculePage::Edit1Change() {
    molekelrechnen();
    init_ShowMassPeakPaint();
    ShowMassPeakPaint();
    ausrichten(state_.spektrum, state_.isotope.peaktabelle);
    if (windows_.form12) windows_.form12->PaintBox1Paint();
}

void MoleculePage::MolekelEnter() {
    if (windows_.form12) windows_.form12->showFor(this, QStringLiteral("Molpeak"));
    Edit1->setFocus();
    // Only a formula that differs from the field's text changes it, and so calculates.
    Edit1->setText(fromLatin1(state_.formel.formel));
}

void MoleculePage::MolekelExit() {
    if (windows_.form12) windows_.form12->hide();
}

void MoleculePage::init_ShowMassPeakPaint() {
    ShowMassPeak->paintWhite();
}

void MoleculePage::ShowMassPeakPaint() {
    ShowMassPeak->redraw();
}

void MoleculePage::ShowMassPeakClick() {
    ShowMassPeakPaint();
}

}  // namespace molarix
