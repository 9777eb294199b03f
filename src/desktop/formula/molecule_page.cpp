#include "desktop/formula/molecule_page.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QTableWidget>

#include <QTabWidget>

#include "desktop/program_states.h"
#include "desktop/widgets/fit_text.h"
#include "desktop/widgets/focus_watcher.h"
#include "desktop/widgets/formula_notice.h"
#include "desktop/widgets/missing_data_window.h"
#include "desktop/widgets/notice_label.h"
#include "desktop/widgets/page_exchange.h"
#include "desktop/widgets/paint_box.h"
#include "desktop/widgets/qt_text.h"
#include "desktop/widgets/ui_fonts.h"
#include "desktop/widgets/ui_layout.h"
#include "desktop/widgets/unselected_entry.h"
#include "engine/core/run_error.h"
#include "engine/formula/formula_scanner.h"
#include "engine/formula/molar_mass.h"
#include "engine/isotopes/mass_peak_plot.h"
#include "engine/isotopes/peak_list.h"

namespace molarix {

MoleculePage::MoleculePage(const PseTabelle& pse, const FormulaLanguageState& formeln,
                           PageExchange& exchange, QWidget* parent)
    : QWidget(parent),
      pse_(pse),
      formeln_(formeln),
      exchange_(exchange),
      rechnung_(std::make_unique<Formelrechnung>()),
      muster_(std::make_unique<Peaktabelle>()) {
    setObjectName(QStringLiteral("Molekel"));
    Edit1 = place(new QLineEdit(this), "Edit1", 48, 8, 385, 22);
    Edit1->setFont(courierFont(8));
    keepUnselectedOnEntry(Edit1);
    Label7 = place(buddyLabel(new QLabel(QStringLiteral("&Formel"), this), Edit1), "Label7", 8, 12);

    Label1 = place(new QLabel(QString(123, QLatin1Char(' ')), this), "Label1", 50, 40, 861, 14);
    Label1->setFont(courierFont(8));
    Hinweis = place(new NoticeLabel(this), "Hinweis", 48, 51, 405, 13);
    Hinweis->setFont(sansFont(7));

    // A 2-pixel frame leaves the paint box the 181 x 165 pixels its plot is reckoned for.
    MassPeak = place(new QScrollArea(this), "MassPeak", 48, 64, 185, 169);
    MassPeak->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    MassPeak->setLineWidth(2);
    MassPeak->setBackgroundRole(QPalette::Base);
    ShowMassPeak = new PaintBox;
    ShowMassPeak->setObjectName(QStringLiteral("ShowMassPeak"));
    MassPeak->setWidget(ShowMassPeak);
    MassPeak->setWidgetResizable(true);
    ShowMassPeak->setProducer([this](int w, int h) { return massPeakPlot(*muster_, 0, 0, w, h); });
    ShowMassPeak->setCaption([this](int w, int h) {
        return PlotCaption{musterFormel_, {}, massPeakScale(*muster_, 0, 0, w, h)};
    });

    Peak_Box = place(new QListWidget(this), "Peak_Box", 256, 64, 177, 169);
    Peak_Box->setFont(courierFont(8));
    // A line of a peak of 10000 or more at place 100 or later, beside the scroll bar.
    fitFixedPitch(Peak_Box, 27);
    // A message in the list (an emptied pattern, one beyond the work bound) wraps.
    Peak_Box->setWordWrap(true);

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
    // Tab leaves the grid for the next control, as in every grid without cells to edit.
    StringGrid3->setTabKeyNavigation(false);

    chainTabOrder({Edit1, Peak_Box, MassPeak, Panel1, StringGrid3});

    connect(Edit1, &QLineEdit::textChanged, this, &MoleculePage::Edit1Change);
    connect(ShowMassPeak, &PaintBox::clicked, this, &MoleculePage::ShowMassPeakClick);
    connect(&exchange_, &PageExchange::markerLine, this, &MoleculePage::showMarkerLine);
}

void MoleculePage::watchFocus(FocusWatcher& watcher) {
    watcher.watch(
        this, [this] { MolekelEnter(); }, [this] { MolekelExit(); });
}

MoleculePage::~MoleculePage() = default;

void MoleculePage::peakboxleeren() {
    Peak_Box->clear();
}

void MoleculePage::analyseleeren() {
    for (int c = 0; c < StringGrid3->columnCount(); ++c) {
        for (int r = 0; r < AnalysisGrid::kRows; ++r) setCell(StringGrid3, c, r, QString());
    }
}

void MoleculePage::analyseanzeigen(const AnalysisGrid& grid) {
    analyseleeren();
    StringGrid3->setColumnCount(grid.columnCount);
    for (int c = 0; c < grid.columnCount; ++c) {
        for (int row = 0; row < AnalysisGrid::kRows; ++row) {
            setCell(StringGrid3, c, row, fromLatin1(grid.cell(c, row)));
        }
    }
}

void MoleculePage::molekelrechnen() {
    peakboxleeren();
    Formelrechnung& r = *rechnung_;
    formelrechnen(r, pse_, toLatin1(Edit1->text()), Musterwahl::ganzzahlig, formeln_.language());
    exchange_.setFormel(r.formel.formel);
    showMarkerLine(fromLatin1(r.pruefung.markerLine));
    const QString notice = formulaNotice(r);
    Hinweis->setNotices(notice.isEmpty() ? QStringList() : QStringList{notice});
    if (!r.geprueft()) return;
    if (r.rechenfehler) fail(r.rechenfehler->c_str());

    // Extended formulas: one column per element and labelled isotope, counts summed.
    analyseanzeigen(analysisTexts(r));

    // Fractional counts have no isotope pattern: the table is emptied, the plot white.
    if (!r.hatMuster()) init_ShowMassPeakPaint();
    *muster_ = r.peaktabelle;
    musterFormel_ = fromLatin1(r.formel.formel);
    exchange_.setMusterformel(r.formel.formel);
    // A pattern beyond its limits is said in the list like an emptied one: a message box
    // would take the keyboard in the middle of typing a count.
    if (r.musterfehler && !r.musterBegrenzt()) fail(r.musterfehler->c_str());
    showMissingData(missingData_, r.fehlende);
    const int n = peakCount(*muster_);
    for (int i = 1; i <= n; ++i) {
        Peak_Box->addItem(fromLatin1(peakListLine(i, (*muster_)[i])));
    }
    // A pattern that the threshold emptied says so instead of leaving the list blank.
    if (r.musterhinweis) Peak_Box->addItem(QString::fromUtf8(r.musterhinweis->c_str()));
    if (r.musterBegrenzt()) Peak_Box->addItem(QString::fromUtf8(r.musterfehler->c_str()));
}

void MoleculePage::Edit1Change() {
    molekelrechnen();
    init_ShowMassPeakPaint();
    ShowMassPeakPaint();
    emit exchange_.patternChanged(muster_.get());
}

void MoleculePage::formelNeuLesen() {
    // An empty field reads the same in either language.
    if (!Edit1->text().isEmpty()) Edit1Change();
}

void MoleculePage::MolekelEnter() {
    emit exchange_.showPlot(this, QStringLiteral("Molpeak"));
    Edit1->setFocus();
    // Only a formula that differs from the field's text changes it, and so calculates.
    Edit1->setText(fromLatin1(exchange_.formel()));
}

void MoleculePage::MolekelExit() {
    emit exchange_.hidePlot();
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

void MoleculePage::showMarkerLine(const QString& line) {
    Label1->setText(line);
}

void MoleculePage::focusFormula() {
    // The focus can only go into a field that is visible: the page comes to the front
    // first (the calculation may have run on another page).
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            const int i = tabs->indexOf(this);
            if (i >= 0) tabs->setCurrentIndex(i);
        }
    }
    window()->activateWindow();
    Edit1->setFocus(Qt::OtherFocusReason);
}

}  // namespace molarix
