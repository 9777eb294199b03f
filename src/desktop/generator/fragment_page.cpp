#include "desktop/generator/fragment_page.h"

#include <QFocusEvent>
#include <QFontInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTableWidget>

#include <algorithm>
#include "desktop/generator/hit_list_model.h"
#include "desktop/generator/search_progress.h"
#include "desktop/program_states.h"
#include "desktop/widgets/fit_text.h"
#include "desktop/widgets/fixed_cell_grid.h"
#include "desktop/widgets/focus_watcher.h"
#include "desktop/widgets/formula_notice.h"
#include "desktop/widgets/notice_label.h"
#include "desktop/widgets/page_exchange.h"
#include "desktop/widgets/qt_text.h"
#include "desktop/widgets/ui_fonts.h"
#include "desktop/widgets/ui_layout.h"
#include "engine/core/number_text.h"
#include "engine/core/run_error.h"
#include "engine/formula/formula_scanner.h"
#include "engine/generator/candidate_search.h"
#include "engine/isotopes/formula_calculation.h"

namespace molarix {

namespace {

// The ranges grid: the headings row and the slots' 15 rows, so that the fifteenth element
// can be seen and edited like the others.
constexpr int kRangeRows = kFragmentSlots + 1;
// The right edge of the hit list in the page's layout.
constexpr int kHitListRight = 230 + 203;

}  // namespace

FragmentPage::FragmentPage(const PseTabelle& pse, const FormulaLanguageState& formeln,
                           GeneratorState& generator, PageExchange& exchange, QWidget* parent)
    : QWidget(parent),
      pse_(pse),
      formeln_(formeln),
      generator_(generator),
      exchange_(exchange),
      hits_(new HitListModel(this)) {
    setObjectName(QStringLiteral("TabSheet4"));
    Edit11 = place(new QLineEdit(this), "Edit11", 48, 8, 385, 22);
    Edit11->setFont(courierFont(8));
    Label18 =
        place(buddyLabel(new QLabel(QStringLiteral("&Formel"), this), Edit11), "Label18", 8, 12);
    Edit12 = place(new QLineEdit(this), "Edit12", 48, 45, 56, 21);
    Label19 =
        place(buddyLabel(new QLabel(QStringLiteral("&Masse"), this), Edit12), "Label19", 8, 49);
    // Far enough right that its label "&Toleranz:" never runs into it.
    Edit13 = place(new QLineEdit(this), "Edit13", 170, 45, 57, 21);
    Label20 = place(buddyLabel(new QLabel(QStringLiteral("&Toleranz:"), this), Edit13), "Label20",
                    114, 49);
    Button5 = place(new QPushButton(QStringLiteral("&Rechne"), this), "Button5", 354, 43, 79, 25);

    StringGrid1 = place(new FixedCellGrid(kRangeRows, 3, this), "StringGrid1", 48, 85, 171, 282);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->horizontalHeader()->setDefaultSectionSize(50);
    StringGrid1->setTabKeyNavigation(true);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setFont(courierFont(8));
    // Rows low enough for the headings and all 15 slots to fit the grid's height, and the
    // headings shown whole rather than cut short with an ellipsis.
    StringGrid1->verticalHeader()->setMinimumSectionSize(17);
    StringGrid1->verticalHeader()->setDefaultSectionSize(17);
    StringGrid1->setTextElideMode(Qt::ElideNone);
    StringGrid1->setEditTriggers(QAbstractItemView::DoubleClicked |
                                 QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
    // Tab walks the ranges and, after the last, goes on to "&Rechne".
    StringGrid1->setTabLeavesAtEnds(true);
    // The headings row and the symbol column are fixed: shaded and not editable, so that
    // no typing can make a row without an element look like one with an element.
    auto fixedCell = [this](int col, int row) {
        auto* item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled);
        item->setBackground(palette().button());
        StringGrid1->setItem(row, col, item);
    };
    for (int row = 0; row < kRangeRows; ++row) fixedCell(0, row);
    for (int col = 1; col < 3; ++col) fixedCell(col, 0);
    StringGrid1->setFixed(1, 1);

    StringGrid2 = place(new QTableView(this), "StringGrid2", 230, 85, 203, 282);
    StringGrid2->setModel(hits_);
    StringGrid2->horizontalHeader()->hide();
    StringGrid2->verticalHeader()->hide();
    StringGrid2->horizontalHeader()->setDefaultSectionSize(200);
    // Rows of one fixed height: the view then places millions of them without measuring.
    StringGrid2->verticalHeader()->setMinimumSectionSize(13);
    StringGrid2->verticalHeader()->setDefaultSectionSize(13);
    StringGrid2->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StringGrid2->setShowGrid(false);
    StringGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid2->setWordWrap(false);
    StringGrid2->setTextElideMode(Qt::ElideNone);
    StringGrid2->setFont(courierFont(8));
    // Tab leaves the list for the next control; the list has no cells to walk through.
    StringGrid2->setTabKeyNavigation(false);

    FormelHinweis = place(new NoticeLabel(this), "FormelHinweis", 48, 31, 385, 13);
    FormelHinweis->setFont(sansFont(7));
    Hinweis = place(new NoticeLabel(this), "Hinweis", 48, 68, 385, 16);
    Hinweis->setFont(sansFont(7));
    // Where the hits were, so that an empty list after a stop does not pass for "no hits".
    SucheHinweis = new NoticeLabel(StringGrid2->viewport());
    SucheHinweis->setObjectName(QStringLiteral("SucheHinweis"));
    SucheHinweis->setFont(sansFont(8));
    SucheHinweis->setGeometry(4, 2, 190, 16);

    chainTabOrder({Edit11, Edit12, Edit13, StringGrid1, Button5, StringGrid2});

    connect(Edit11, &QLineEdit::textChanged, this, &FragmentPage::Edit11Change);
    connect(Button5, &QPushButton::clicked, this, &FragmentPage::Button5Click);
    Edit11->installEventFilter(this);
    Edit12->installEventFilter(this);
    Edit13->installEventFilter(this);
    StringGrid2->installEventFilter(this);
    StringGrid2->viewport()->installEventFilter(this);
}

void FragmentPage::watchFocus(FocusWatcher& watcher) {
    watcher.watch(this, [this] { TabSheet4Enter(); });
}

void FragmentPage::setGridHeadings() {
    setCell(StringGrid1, 0, 0, QStringLiteral("Element"));
    setCell(StringGrid1, 1, 0, QStringLiteral(" von "));
    setCell(StringGrid1, 2, 0, QStringLiteral(" bis"));
}

FragmentPage::~FragmentPage() = default;

void FragmentPage::setStartValues() {
    generator_.toleranz = 0.5L;
    generator_.zielmasse = 0;
}

void FragmentPage::setHitColumnWidths() {
    // The list reaches as far right as the page leaves room for, so that the formulas show
    // whole beside mass and deviation; it never ends before the 433 pixels of its layout.
    const int right = std::max(kHitListRight, width() - 8);
    StringGrid2->resize(right - StringGrid2->x(), StringGrid2->height());
    const int viewport =
        StringGrid2->width() - 2 * StringGrid2->frameWidth() -
        StringGrid2->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, StringGrid2);

    // Columns 0 and 1 at least 80 and 60 pixels, wider where their texts need it; the
    // formula column takes the longest formula among the first hits, at least its 200
    // pixels, and the list scrolls sideways for longer ones. Where a typical formula would
    // not show whole at first sight, the face steps down a pixel at a time, to 9 at least.
    const int rows = std::min(hits_->rowCount(), 2000);
    QFont font = courierFont(8);
    int pixels = QFontInfo(font).pixelSize();
    int widths[3] = {};
    int formula = 0;
    for (;;) {
        StringGrid2->setFont(font);
        widths[0] = 80;
        widths[1] = 60;
        widths[2] = StringGrid2->horizontalHeader()->defaultSectionSize();
        formula = 0;
        for (int row = 0; row < rows; ++row) {
            for (int c = 0; c < 2; ++c) {
                widths[c] = std::max(widths[c], cellWidthFor(StringGrid2, hits_->text(c, row)));
            }
            // The trailing blanks need no room: ' C6  H12 O6 ' shows whole without its last.
            QString text = hits_->text(2, row);
            while (text.endsWith(QLatin1Char(' '))) text.chop(1);
            formula = std::max(formula, cellWidthFor(StringGrid2, text));
        }
        if (widths[0] + widths[1] + formula <= viewport || pixels <= 9) break;
        font.setPixelSize(--pixels);
    }
    widths[2] = std::max(widths[2], formula);
    for (int c = 0; c < 3; ++c) StringGrid2->setColumnWidth(c, widths[c]);
}

void FragmentPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    setHitColumnWidths();
}

void FragmentPage::PageControl1Enter() {
    setHitColumnWidths();
}

void FragmentPage::elementtabelleleeren() {
    for (int row = 1; row <= kFragmentSlots; ++row) {
        for (int col = 0; col < 3; ++col) setCell(StringGrid1, col, row, QString());
    }
}

void FragmentPage::Edit11Change() {
    GeneratorState& g = generator_;
    elementtabelleleeren();
    const Formelrechnung r =
        formelrechnen(pse_, toLatin1(Edit11->text()), Musterwahl::keines, formeln_.language());
    exchange_.setFormel(r.formel.formel);
    emit exchange_.markerLine(fromLatin1(r.pruefung.markerLine));
    const QString notice = formulaNotice(r);
    FormelHinweis->setNotices(notice.isEmpty() ? QStringList() : QStringList{notice});
    // The search and its formulas read this composition (none after a rejected formula).
    g.fragmentformel = r.formel;
    g.slotnamen.clear();
    if (!r.geprueft()) return;
    if (r.rechenfehler) fail(r.rechenfehler->c_str());
    // Extended formulas name their slots ("13C" is a slot of its own, with the isotope's
    // mass); flat ones keep the stored symbols.
    fragmentformelSetzen(g, r.formel, r.spaltennamen, r.tabelle(pse_));
    const FormulaState& f = g.fragmentformel;
    // A formula of more than 15 elements shows the 15 the generator has room for; the
    // search then says that it cannot take the formula.
    for (int i = 1; i <= kFragmentSlots && f.formelteile[i].anzahl > 0; ++i) {
        const fragmentelement& e = g.fragmentelemente[i];
        // A name set as the stored symbols are, a one-letter one after a blank (" C",
        // "Cl", "13C"), so that a formula's column looks the same in either language.
        std::string name = g.slotnamen.empty() ? f.formelteile[i].symbol.str() : slotName(g, i);
        if (name.size() < 2) name.insert(0, 1, ' ');
        setCell(StringGrid1, 0, i, fromLatin1(name));
        setCell(StringGrid1, 1, i, fromLatin1(formatInt(e.von, 5)));
        setCell(StringGrid1, 2, i, fromLatin1(formatInt(e.bis, 5)));
    }
}

void FragmentPage::formelNeuLesen() {
    // An empty field reads the same in either language.
    if (!Edit11->text().isEmpty()) Edit11Change();
}

void FragmentPage::TabSheet4Enter() {
    GeneratorState& g = generator_;
    g.zielmasse = exchange_.mittelmasse();
    Edit12->setText(fromLatin1(formatFixed(g.zielmasse, 9, 3)));
    // The mass typed before has given way to the one offered.
    massNotice_.clear();
    showNotices();
    Edit13->setText(fromLatin1(formatFixed(g.toleranz, 6, 4)));
}

namespace {

// The field's text when it holds a decimal comma (and so reads as 0), empty otherwise.
QString commaText(const QLineEdit* field) {
    return hasDecimalComma(toLatin1(field->text())) ? field->text().trimmed() : QString();
}

}  // namespace

// A text that is not one number reads as 0, which the field then shows.
void FragmentPage::Edit12Change() {
    GeneratorState& g = generator_;
    massNotice_ = commaText(Edit12);
    showNotices();
    g.zielmasse = readReal(toLatin1(Edit12->text())).value_or(0.0L);
    Edit12->setText(fromLatin1(formatFixed(g.zielmasse, 9, 3)));
}

void FragmentPage::Edit13Exit() {
    GeneratorState& g = generator_;
    toleranceNotice_ = commaText(Edit13);
    showNotices();
    g.toleranz = readReal(toLatin1(Edit13->text())).value_or(0.0L);
    Edit13->setText(fromLatin1(formatFixed(g.toleranz, 8, 3)));
}

// One line for both fields: "Masse „194,19“, Toleranz „0,05“ als 0 gelesen: …".
void FragmentPage::showNotices() {
    QStringList read;
    if (!massNotice_.isEmpty()) read << QStringLiteral("Masse „%1“").arg(massNotice_);
    if (!toleranceNotice_.isEmpty()) read << QStringLiteral("Toleranz „%1“").arg(toleranceNotice_);
    if (read.isEmpty()) {
        Hinweis->setNotices({});
        return;
    }
    Hinweis->setNotices({read.join(QStringLiteral(", ")) +
                         QStringLiteral(" als 0 gelesen: Zahlen mit Punkt statt Komma")});
}

void FragmentPage::Button5Click() {
    GeneratorState& g = generator_;
    for (int row = 1; row <= kFragmentSlots; ++row) {
        fragmentelement& e = g.fragmentelemente[row];
        if (cell(StringGrid1, 0, row).isEmpty()) {
            e = fragmentelement{};
            continue;
        }
        // Counts below 0 or above 200 have no place in the tables: the range is cut to
        // what it can use, and the grid shows the range searched.
        const auto [von, bis] = clampRange(readInteger(toLatin1(cell(StringGrid1, 1, row))),
                                           readInteger(toLatin1(cell(StringGrid1, 2, row))));
        e.von = von;
        setCell(StringGrid1, 1, row, fromLatin1(formatInt(e.von, 5)));
        e.bis = bis;
        setCell(StringGrid1, 2, row, fromLatin1(formatInt(e.bis, 5)));
    }
    vielfacheberechnen(g, g.fragmentformel);
    std::optional<Trefferliste> hits;
    {
        SearchProgressWindow progress(window(), progressDelayMs_);
        hits = kandidatensuche(g, g.fragmentformel, [&progress](double f) { return progress(f); });
    }
    // A search stopped by the user shows no hits rather than those of the search before,
    // and says so where they were.
    if (hits) {
        SucheHinweis->setNotices({});
        ergebnisanzeigen(std::move(*hits));
    } else {
        hits_->clear();
        SucheHinweis->setNotices({QStringLiteral("Suche abgebrochen")});
    }
}

void FragmentPage::ergebnisanzeigen(Trefferliste hits) {
    const GeneratorState& g = generator_;
    hits_->showHits(std::move(hits), g.fragmentformel.formelteile, g.zielmasse, g.slotnamen);
    setHitColumnWidths();
    // A new list is read from its top.
    StringGrid2->scrollToTop();
    if (hits_->rowCount() > 0) StringGrid2->setCurrentIndex(hits_->index(0, 0));
}

void FragmentPage::StringGrid2MouseDown() {
    const QModelIndex current = StringGrid2->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    const QString s = hits_->copyText(2, row);
    // A click into an empty list hands nothing over.
    if (s.isEmpty()) return;
    emit exchange_.compareFormula(s);
}

bool FragmentPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit11 && event->type() == QEvent::FocusIn) {
        // The formula is not selected on entry (a field entered by Tab selects its text):
        // typing goes on where the cursor is.
        Edit11->event(event);
        Edit11->deselect();
        return true;
    }
    if (event->type() == QEvent::FocusOut) {
        // Another window taking over leaves the focus where it was, as far as the page is
        // concerned; only a move to another control counts as leaving the field.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == Edit12) Edit12Change();
            if (watched == Edit13) Edit13Exit();
        }
    }
    if (event->type() == QEvent::MouseButtonPress && watched == StringGrid2->viewport()) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            // The grid moves its selection to the clicked cell before the handler runs.
            const QModelIndex index = StringGrid2->indexAt(mouse->position().toPoint());
            if (index.isValid()) StringGrid2->setCurrentIndex(index);
            StringGrid2MouseDown();
            return false;
        }
        // Other buttons hand nothing over and leave the selection as it was: the right one
        // opens the context menu, for the hits selected.
        return true;
    }
    if (event->type() == QEvent::KeyPress && watched == StringGrid2) {
        // Return or Enter hands the selected hit over, as a click on it does.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
            StringGrid2->selectionModel()->isSelected(StringGrid2->currentIndex())) {
            StringGrid2MouseDown();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace molarix
