#include "desktop/isotopes/comparison_page.h"

#include <QFontInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <algorithm>

#include "desktop/isotopes/comparison_plot_window.h"
#include "desktop/program_states.h"
#include "desktop/widgets/fit_text.h"
#include "desktop/widgets/fixed_cell_grid.h"
#include "desktop/widgets/focus_watcher.h"
#include "desktop/widgets/formula_notice.h"
#include "desktop/widgets/missing_data_window.h"
#include "desktop/widgets/notice_label.h"
#include "desktop/widgets/page_exchange.h"
#include "desktop/widgets/qt_text.h"
#include "desktop/widgets/table_copy.h"
#include "desktop/widgets/ui_fonts.h"
#include "desktop/widgets/ui_layout.h"
#include "desktop/widgets/unselected_entry.h"
#include "engine/core/number_text.h"
#include "engine/core/run_error.h"
#include "engine/formula/formula_scanner.h"
#include "engine/formula/molar_mass.h"
#include "engine/isotopes/comparison_table.h"

namespace molarix {

namespace {
// The smallest face a table is set in to fit its place: 9 pixels, about 7 points.
constexpr int kLeastPixels = 9;
}  // namespace

ComparisonPage::ComparisonPage(const PseTabelle& pse, const FormulaLanguageState& formeln,
                               SpectrumState& spektrum, PageExchange& exchange, QWidget* parent)
    : QWidget(parent),
      pse_(pse),
      formeln_(formeln),
      spektrum_(spektrum),
      exchange_(exchange),
      rechnung_(std::make_unique<Formelrechnung>()) {
    setObjectName(QStringLiteral("TabSheet1"));
    Edit2 = place(new QLineEdit(this), "Edit2", 48, 8, 385, 22);
    Edit2->setFont(courierFont(8));
    keepUnselectedOnEntry(Edit2);
    Label8 = place(buddyLabel(new QLabel(QStringLiteral("&Formel"), this), Edit2), "Label8", 8, 12);

    // The form gives the grid five columns of width 46; start-up makes them six.
    StringGrid4 = place(new FixedCellGrid(22, 5, this), "StringGrid4", 48, 67, 238, 293);
    StringGrid4->horizontalHeader()->hide();
    StringGrid4->verticalHeader()->hide();
    StringGrid4->horizontalHeader()->setDefaultSectionSize(46);
    StringGrid4->horizontalHeader()->setMinimumSectionSize(10);
    StringGrid4->verticalHeader()->setMinimumSectionSize(12);
    StringGrid4->verticalHeader()->setDefaultSectionSize(12);
    StringGrid4->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid4->setFont(courierFont(8));
    // Tab leaves the grid for the next control, as in every grid without cells to edit.
    StringGrid4->setTabKeyNavigation(false);
    // The grid copies what it shows. Its first row heads the columns although it is not a
    // fixed row, so a copy of any selection carries it.
    installTableCopy(StringGrid4, TableHeadings{1, 0});
    // The columns are as narrow as their numbers: show them whole, never with an ellipsis.
    StringGrid4->setTextElideMode(Qt::ElideNone);
    // The headings row stays in view when the rows scroll, and the cursor passes over it.
    StringGrid4->setFixed(1, 0);

    Masse = place(new QLabel(QStringLiteral("Masse"), this), "Masse", 302, 64);
    Label9 = place(new QLabel(QStringLiteral("Häufigkeit"), this), "Label9", 374, 64);
    Edit3 = place(new QLineEdit(this), "Edit3", 302, 82, 44, 21);
    Edit4 = place(new QLineEdit(this), "Edit4", 376, 81, 55, 21);
    Button3 =
        place(new QPushButton(QStringLiteral("&Hinzufügen"), this), "Button3", 302, 105, 64, 19);
    Button4 =
        place(new QPushButton(QStringLiteral("&Entfernen"), this), "Button4", 369, 105, 64, 19);
    ListBox2 = place(new QListWidget(this), "ListBox2", 301, 128, 131, 233);
    ListBox2->setFont(courierFont(8));
    // The 20 characters of an observed peak's line, also once the scroll bar is there.
    fitFixedPitch(ListBox2, 20);
    // Between the formula and the table: why a peak was refused, which peaks the table had
    // no room for.
    Hinweis = place(new NoticeLabel(this), "Hinweis", 48, 33, 385, 30);
    Hinweis->setFont(sansFont(7));

    chainTabOrder({Edit2, Edit3, Edit4, Button3, StringGrid4, ListBox2, Button4});

    connect(Edit2, &QLineEdit::textChanged, this, &ComparisonPage::Edit2Change);
    connect(Button3, &QPushButton::clicked, this, &ComparisonPage::Button3Click);
    // A refused peak is spoken of until the user types a new one.
    for (QLineEdit* e : {Edit3, Edit4}) {
        connect(e, &QLineEdit::textEdited, this, [this] {
            if (peakNotice_.isEmpty()) return;
            peakNotice_.clear();
            showNotices();
        });
    }
    connect(Button4, &QPushButton::clicked, this, &ComparisonPage::Button4Click);
    for (QLineEdit* e : {Edit2, Edit3, Edit4}) e->installEventFilter(this);
    connect(&exchange_, &PageExchange::patternChanged, this,
            [this](const Peaktabelle* peaks) { alignWith(*peaks); });
    connect(&exchange_, &PageExchange::compareFormula, this, &ComparisonPage::compareHit);
}

void ComparisonPage::watchFocus(FocusWatcher& watcher) {
    watcher.watch(
        this, [this] { TabSheet1Enter(); }, [this] { TabSheet1Exit(); });
}

ComparisonPage::~ComparisonPage() = default;

void ComparisonPage::setGridColumns() {
    StringGrid4->setColumnCount(6);
    const int given[6] = {28, 42, 36, 42, 36, 40};
    // The widest text of each column: the headings, masses below 10000, abundances up to
    // 100 and the sum of squares under the differences up to five places ("14190.35").
    const QString widest[6] = {QStringLiteral("Exp."),  QStringLiteral("0000.0"),
                               QStringLiteral("100.0"), QStringLiteral("0000.0"),
                               QStringLiteral("100.0"), QStringLiteral("00000.00")};
    // The table is read in the face of the other grids; where its six columns would not fit
    // beside the scroll bar of a long table before the peak fields, the face steps down a
    // pixel at a time, but never below a size that is still read without effort.
    const int scrollBar =
        StringGrid4->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, StringGrid4);
    const int room = Edit3->x() - 2 - StringGrid4->x() - 2 * StringGrid4->frameWidth() - scrollBar;
    QFont font = courierFont(8);
    int pixels = QFontInfo(font).pixelSize();
    int widths[6];
    int total = 0;
    for (;;) {
        StringGrid4->setFont(font);
        total = 0;
        for (int c = 0; c < 6; ++c) {
            widths[c] = std::max(given[c], cellWidthFor(StringGrid4, widest[c]));
            total += widths[c];
        }
        if (total <= room || pixels <= kLeastPixels) break;
        font.setPixelSize(--pixels);
    }
    for (int c = 0; c < 6; ++c) StringGrid4->setColumnWidth(c, widths[c]);
    // Rows as high as the face needs, never lower than the 12 pixels they had.
    const int rowHeight = std::max(12, StringGrid4->fontMetrics().height() + 1);
    StringGrid4->verticalHeader()->setMinimumSectionSize(rowHeight);
    StringGrid4->verticalHeader()->setDefaultSectionSize(rowHeight);
    // The grid widens as little as it must to hold its columns beside the scroll bar of a
    // long table, so that no horizontal one hides the rows.
    const int needed = total + 2 * StringGrid4->frameWidth() + scrollBar;
    if (needed > StringGrid4->width()) StringGrid4->resize(needed, StringGrid4->height());
}

// A cell beyond the grid's columns (five when start-up stopped early) is not shown.
void ComparisonPage::setTableCell(int col, int row, const std::string& text) {
    if (col < StringGrid4->columnCount() && row < StringGrid4->rowCount()) {
        setCell(StringGrid4, col, row, fromLatin1(text));
    }
}

void ComparisonPage::tabelleleeren() {
    for (int row = 1; row < StringGrid4->rowCount(); ++row) {
        for (int col = 0; col < 6; ++col) setTableCell(col, row, std::string());
    }
}

void ComparisonPage::vergleichen(const QString& text) {
    tabelleleeren();
    Formelrechnung& r = *rechnung_;
    // Unlike the molecule page, the comparison computes a pattern for fractional counts too.
    formelrechnen(r, pse_, toLatin1(text), Musterwahl::immer, formeln_.language());
    exchange_.setFormel(r.formel.formel);
    emit exchange_.markerLine(fromLatin1(r.pruefung.markerLine));
    formulaNotice_ = formulaNotice(r);
    showNotices();
    if (!r.geprueft()) return;
    if (r.rechenfehler) fail(r.rechenfehler->c_str());
    // Beyond the pattern's limits the comparison goes on without it and says why, rather
    // than put a message box in the way of the typing.
    if (r.musterfehler && !r.musterBegrenzt()) fail(r.musterfehler->c_str());
    showMissingData(missingData_, r.fehlende);
    align(r.peaktabelle);
    if (plot_) plot_->setFormula(fromLatin1(r.formel.formel));
    if (r.musterBegrenzt()) {
        alignmentNotices_.prepend(QString::fromUtf8(r.musterfehler->c_str()));
        showNotices();
    }
    const Real48 s = abweichung(spektrum_);

    const ComparisonTable table = comparisonTexts(spektrum_, r.formel.molmasse, s);
    StringGrid4->setRowCount(table.rowCount);
    for (std::size_t row = 0; row < table.rows.size(); ++row) {
        for (int c = 0; c < kComparisonColumns; ++c) {
            setTableCell(c, static_cast<int>(row), table.rows[row][static_cast<std::size_t>(c)]);
        }
    }
    if (plot_) plot_->PaintBox1Paint();
}

void ComparisonPage::alignWith(const Peaktabelle& peaks) {
    align(peaks);
    if (plot_) plot_->setFormula(fromLatin1(exchange_.musterformel()));
    if (plot_) plot_->PaintBox1Paint();
}

void ComparisonPage::align(const Peaktabelle& peaks) {
    const Ausrichtung a = ausrichten(spektrum_, peaks);
    exchange_.setMittelmasse(spektrum_.mittelmasse);
    alignmentNotices_.clear();
    for (const std::string& m : weggelassenMeldungen(spektrum_, peaks, a)) {
        alignmentNotices_ << QString::fromUtf8(m);
    }
    showNotices();
}

void ComparisonPage::showNotices() {
    QStringList notices;
    if (!formulaNotice_.isEmpty()) notices << formulaNotice_;
    if (!peakNotice_.isEmpty()) notices << peakNotice_;
    notices << alignmentNotices_;
    Hinweis->setNotices(notices);
}

void ComparisonPage::refusePeak(QLineEdit* field, const QString& why) {
    peakNotice_ = why;
    showNotices();
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
}

void ComparisonPage::compareHit(const QString& formula) {
    if (plot_) plot_->show();
    Edit2->setText(formula);
    vergleichen(formula);
}

void ComparisonPage::Edit2Change() {
    vergleichen(Edit2->text());
}

void ComparisonPage::formelNeuLesen() {
    // An empty field reads the same in either language.
    if (!Edit2->text().isEmpty()) vergleichen(Edit2->text());
}

void ComparisonPage::Edit2KeyPress() {
    Edit3->setFocus();
}

void ComparisonPage::Edit3KeyPress() {
    Edit4->setFocus();
}

void ComparisonPage::Edit4KeyPress() {
    Button3Click();
}

void ComparisonPage::Button3Click() {
    const QString massText = Edit3->text();
    const QString abundanceText = Edit4->text();
    // Texts that do not convert read as 0, and a peak of mass or abundance 0 is not taken.
    const std::int64_t masse = readInteger(toLatin1(massText));
    const Real48 haeufigkeit = readReal(toLatin1(abundanceText)).value_or(0.0L);
    if (addObservedPeak(spektrum_, masse, haeufigkeit)) {
        ListBox2->addItem(fromLatin1(observedLine(masse, haeufigkeit)));
        Edit3->clear();
        Edit4->clear();
        peakNotice_.clear();
        vergleichen(Edit2->text());
        Edit3->setFocus();
        return;
    }
    // Nothing typed, nothing to refuse.
    if (massText.trimmed().isEmpty() && abundanceText.trimmed().isEmpty()) {
        Edit3->setFocus();
        return;
    }
    if (masse <= 0) {
        refusePeak(Edit3,
                   QStringLiteral("Masse „%1“ nicht übernommen: eine ganze Zahl größer als 0")
                       .arg(massText));
    } else if (!(static_cast<long double>(haeufigkeit) > 0)) {
        refusePeak(Edit4,
                   QStringLiteral("Häufigkeit „%1“ nicht übernommen: eine Zahl größer als 0, "
                                  "mit Punkt statt Komma")
                       .arg(abundanceText));
    } else {
        refusePeak(Edit3, QStringLiteral("Die Liste fasst nur %1 Peaks; %2 : %3 nicht übernommen")
                              .arg(kObservedSize)
                              .arg(massText, abundanceText));
    }
}

void ComparisonPage::Button4Click() {
    QListWidgetItem* item = ListBox2->currentItem();
    if (item && item->isSelected()) {
        const int k = ListBox2->row(item) + 1;
        delete ListBox2->takeItem(k - 1);
        removeObservedPeak(spektrum_, k);
        // No line stays selected, so a second click removes nothing more.
        ListBox2->setCurrentItem(nullptr);
        ListBox2->clearSelection();
    }
    vergleichen(Edit2->text());
}

void ComparisonPage::TabSheet1Enter() {
    if (plot_)
        plot_->showFor(this, QStringLiteral("Vergleich beobachtetes Spektrum mit dem berechneten"));
    Edit3->setFocus();
    Edit2->setText(fromLatin1(exchange_.formel()));
}

void ComparisonPage::TabSheet1Exit() {
    if (plot_) plot_->hide();
}

bool ComparisonPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == Edit2) Edit2KeyPress();
            if (watched == Edit3) Edit3KeyPress();
            if (watched == Edit4) Edit4KeyPress();
        }
    }
    return QWidget::eventFilter(watched, event);  // every key goes on to the field
}

}  // namespace molarix
