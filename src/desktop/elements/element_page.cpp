#include "desktop/elements/element_page.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <algorithm>
#include <functional>
#include <limits>

#include "desktop/elements/atomic_number_window.h"
#include "desktop/elements/data_error_window.h"
#include "desktop/elements/picker_window.h"
#include "desktop/widgets/fit_text.h"
#include "desktop/widgets/fixed_cell_grid.h"
#include "desktop/widgets/focus_watcher.h"
#include "desktop/widgets/mask_edit.h"
#include "desktop/widgets/notice_label.h"
#include "desktop/widgets/qt_text.h"
#include "desktop/widgets/ui_fonts.h"
#include "desktop/widgets/ui_layout.h"
#include "engine/core/number_text.h"
#include "engine/core/run_error.h"
#include "engine/elements/element_symbols.h"

namespace molarix {

namespace {

constexpr int kGridRows = 10;  // isotopes 1..10, one per grid row

// The number field holds two positions; a record above 99 (the spare room up to 120, and
// Fm, Md, No, Lr found by the picker) is shown with a third position, so that it reads as
// its own number instead of being cut to its first two digits ("100" as "10", which the
// change handler would take for element 10). The next number below 100 brings the two
// positions back.
const QString kNumberMask = QStringLiteral("99;1;_");
const QString kWideNumberMask = QStringLiteral("999;1;_");
constexpr int kNumberWidth = 18 + 8;
constexpr int kWideNumberWidth = 18 + 16;

std::int64_t typedInteger(const QString& text) {
    return readInteger(toLatin1(text));
}

// A typed real number. Blanks count for nothing: a masked field leaves one in every
// position the user did not fill ("14 .0067  ", typed as "14.0067" over a selected mass
// field, reads as 14.0067). A text that still holds no complete number keeps the stored
// value, so a slip of the keyboard costs nothing and the field shows the stored value
// again after the take-over.
long double typedReal(const QString& text, long double stored) {
    std::string t = toLatin1(text);
    std::erase(t, ' ');
    return readReal(t).value_or(stored);
}

// Whether a typed mass number fits the record's 32-bit field.
bool fitsMassNumber(std::int64_t n) {
    return n >= std::numeric_limits<std::int32_t>::min() &&
           n <= std::numeric_limits<std::int32_t>::max();
}

// The grid's cell editor hands its text over only when the page takes it.
class CheckedCellDelegate : public QStyledItemDelegate {
  public:
    using Check = std::function<bool(const QModelIndex&, const QString&)>;
    CheckedCellDelegate(Check check, QObject* parent)
        : QStyledItemDelegate(parent), check_(std::move(check)) {}

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        const auto* line = qobject_cast<const QLineEdit*>(editor);
        if (line && !check_(index, line->text())) return;
        QStyledItemDelegate::setModelData(editor, model, index);
    }

  private:
    Check check_;
};

}  // namespace

ElementPage::ElementPage(ElementState& elemente, QWidget* parent)
    : QWidget(parent), elemente_(elemente) {
    setObjectName(QStringLiteral("PSE_Sheet"));
    Label2 = place(new QLabel(QStringLiteral("Elementdaten "), this), "Label2", 40, 8);
    Label2->setFont(sansFont(12));
    Label2->adjustSize();

    OZ_edit = place(new MaskEdit(kNumberMask, this), "OZ_edit", 72, 56, kNumberWidth, 21);
    Sy_Edit = place(new MaskEdit(QStringLiteral("cc;1;_"), this), "Sy_Edit", 160, 56, 24 + 4, 21);
    mass_Edit = place(new MaskEdit(QStringLiteral("999.999999;1;_"), this), "mass_Edit", 256, 56,
                      64 + 16, 21);
    Isotopen_zahl =
        place(new MaskEdit(QStringLiteral("09;1;_"), this), "Isotopen_zahl", 160, 104, 20 + 8, 21);
    for (MaskEdit* e : {OZ_edit, Sy_Edit, mass_Edit, Isotopen_zahl}) e->setFont(courierFont(8));

    Label3 = place(buddyLabel(new QLabel(QStringLiteral("&OZ:"), this), OZ_edit), "Label3", 48, 60);
    Label4 =
        place(buddyLabel(new QLabel(QStringLiteral("S&Y:"), this), Sy_Edit), "Label4", 128, 60);
    Label5 = place(buddyLabel(new QLabel(QStringLiteral("M&asse:"), this), mass_Edit), "Label5",
                   208, 60);
    Label6 =
        place(buddyLabel(new QLabel(QStringLiteral("Zahl der &Isotope:"), this), Isotopen_zahl),
              "Label6", 48, 110);

    PSE_GRID = place(new FixedCellGrid(kGridRows + 1, 4, this), "PSE_GRID", 48, 137, 327, 189);
    PSE_GRID->horizontalHeader()->hide();
    PSE_GRID->verticalHeader()->hide();
    PSE_GRID->horizontalHeader()->setDefaultSectionSize(80);
    // The minimum first: a default below the style's minimum would be raised to it, and
    // eleven rows would no longer fit the grid.
    PSE_GRID->verticalHeader()->setMinimumSectionSize(16);
    PSE_GRID->verticalHeader()->setDefaultSectionSize(16);
    // A long heading is cut at the cell border, as a grid cuts it.
    PSE_GRID->setTextElideMode(Qt::ElideNone);
    PSE_GRID->setWordWrap(false);
    PSE_GRID->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PSE_GRID->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PSE_GRID->setTabKeyNavigation(true);
    PSE_GRID->setFont(courierFont(8));
    PSE_GRID->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
    PSE_GRID->setItemDelegate(new CheckedCellDelegate(
        [this](const QModelIndex& index, const QString& text) {
            return takesCell(index.column(), text);
        },
        PSE_GRID));
    // Row 0 and column 0 are the fixed headings: shaded and not editable, also while the
    // start-up has not (or, after a failed load, never) written them.
    for (int row = 0; row <= kGridRows; ++row) {
        for (int col = 0; col < 4; ++col) {
            auto* item = new QTableWidgetItem;
            if (row == 0 || col == 0) {
                item->setFlags(Qt::ItemIsEnabled);
                item->setBackground(palette().button());
            }
            PSE_GRID->setItem(row, col, item);
        }
    }
    PSE_GRID->setFixed(1, 1);
    // Under the grid: why a typed value was refused.
    Hinweis = place(new NoticeLabel(this), "Hinweis", 48, 327, 409, 24);
    Hinweis->setFont(sansFont(7));

    Speichern1 =
        place(new QPushButton(QStringLiteral("&Speichern"), this), "Speichern1", 48, 352, 81, 17);
    Laden1 = place(new QPushButton(QStringLiteral("&Laden"), this), "Laden1", 152, 352, 81, 17);
    Check1 = place(new QPushButton(QStringLiteral("&Check"), this), "Check1", 296, 352, 81, 17);
    Button1 =
        place(new QPushButton(QStringLiteral("Ü&bernehmen"), this), "Button1", 376, 57, 81, 17);
    Weiter = place(new QPushButton(QStringLiteral("&Weiter"), this), "Weiter", 375, 82, 81, 17);
    Zurueck = place(new QPushButton(QStringLiteral("&Zurück"), this), "Zurueck", 375, 109, 81, 17);

    chainTabOrder({OZ_edit, Sy_Edit, mass_Edit, Isotopen_zahl, PSE_GRID, Speichern1, Laden1, Check1,
                   Weiter, Zurueck, Button1});

    connect(OZ_edit, &MaskEdit::maskedTextChanged, this, &ElementPage::OZ_editChange);
    connect(Sy_Edit, &MaskEdit::maskedTextChanged, this, &ElementPage::Sy_EditChange);
    connect(mass_Edit, &MaskEdit::maskedTextChanged, this, &ElementPage::mass_EditChange);
    connect(mass_Edit, &MaskEdit::exited, this, &ElementPage::mass_EditExit);
    connect(Isotopen_zahl, &MaskEdit::maskedTextChanged, this, &ElementPage::Isotopen_zahlChange);
    connect(Isotopen_zahl, &MaskEdit::exited, this, &ElementPage::Isotopen_zahlExit);
    connect(PSE_GRID, &QTableWidget::cellClicked, this, &ElementPage::PSE_GRIDClick);
    connect(Button1, &QPushButton::clicked, this, &ElementPage::EditClick);
    connect(Weiter, &QPushButton::clicked, this, &ElementPage::WeiterClick);
    connect(Zurueck, &QPushButton::clicked, this, &ElementPage::ZurueckClick);
    connect(Check1, &QPushButton::clicked, this, &ElementPage::Check1Click);
    connect(Speichern1, &QPushButton::clicked, this, &ElementPage::Speichern1Click);
    connect(Laden1, &QPushButton::clicked, this, &ElementPage::Laden1Click);
}

void ElementPage::watchFocus(FocusWatcher& watcher) {
    watcher.watch(
        this, [this] { PSE_SheetEnter(); }, [this] { PSE_SheetExit(); });
}

void ElementPage::setGridHeadings() {
    setCell(PSE_GRID, 0, 0, QStringLiteral("  DATA"));
    setCell(PSE_GRID, 1, 0, QStringLiteral("   Massenzahl"));
    setCell(PSE_GRID, 2, 0, QStringLiteral("      Masse"));
    setCell(PSE_GRID, 3, 0, QStringLiteral("   rel. Häufig"));
    for (int row = 1; row <= kGridRows; ++row) {
        setCell(PSE_GRID, 0, row,
                row < 10 ? QStringLiteral("  %1").arg(row) : QStringLiteral("10"));
    }
    // In the fixed-pitch face here the headings are wider than the layout's 80 pixels: each
    // data column gets what its heading and its ten-character values need, and the row
    // numbers keep the rest of the four columns' width.
    const int total = 4 * PSE_GRID->horizontalHeader()->defaultSectionSize();
    const int values = cellWidthFor(PSE_GRID, QString(10, QLatin1Char('0')));
    int used = 0;
    for (int col = 1; col <= 3; ++col) {
        const int w = std::max(cellWidthFor(PSE_GRID, cell(PSE_GRID, col, 0)), values);
        PSE_GRID->setColumnWidth(col, w);
        used += w;
    }
    PSE_GRID->setColumnWidth(0,
                             std::max(total - used, cellWidthFor(PSE_GRID, cell(PSE_GRID, 0, 0))));
}

// A mass number beyond the record's field is refused, the cell keeping its value, and the
// notice says so until a value typed into the grid is taken.
bool ElementPage::takesCell(int col, const QString& text) {
    if (col == 1 && !fitsMassNumber(typedInteger(text))) {
        Hinweis->setNotices({QStringLiteral("Massenzahl „%1“ nicht übernommen: eine ganze Zahl "
                                            "von %2 bis %3")
                                 .arg(text.trimmed())
                                 .arg(std::numeric_limits<std::int32_t>::min())
                                 .arg(std::numeric_limits<std::int32_t>::max())});
        return false;
    }
    // A decimal comma is no number to the take-over, which keeps the stored value: say so.
    if ((col == 2 || col == 3) && hasDecimalComma(toLatin1(text))) {
        Hinweis->setNotices(
            {QStringLiteral("%1 „%2“ nicht übernommen: Zahlen mit Punkt statt Komma")
                 .arg(col == 2 ? QStringLiteral("Masse") : QStringLiteral("rel. Häufigkeit"),
                      text.trimmed())});
        return true;
    }
    Hinweis->setNotices({});
    return true;
}

void ElementPage::showNumber(int ordnungszahl) {
    const QString text = fromLatin1(formatInt(ordnungszahl));
    const bool wide = ordnungszahl > 99;
    const QString& mask = wide ? kWideNumberMask : kNumberMask;
    if (OZ_edit->pattern() == mask.section(';', 0, 0)) {
        OZ_edit->setMaskedText(text);
        return;
    }
    OZ_edit->resize(wide ? kWideNumberWidth : kNumberWidth, OZ_edit->height());
    OZ_edit->setMaskedText(text, mask);
}

void ElementPage::elementzeigen(int n) {
    if (!PseTabelle::contains(n)) return;  // the table ends at 120: nothing to show
    // Read through the reference at every step: a change handler run by one of the
    // assignments may take the page over into this very record.
    const elementdaten& e = elemente_.pse[n];
    showNumber(e.ordnungszahl);
    // A one-letter symbol typed into the first position ("H ") is stored as " H". The
    // field keeps the user's "H " rather than being rewritten under the cursor, which would
    // make the next letter of a symbol typed in take-over mode go nowhere.
    const std::string symbol = e.symbol.str();
    if (storedSymbol(toLatin1(Sy_Edit->maskedText())) != symbol) {
        Sy_Edit->setMaskedText(fromLatin1(symbol));
    }
    mass_Edit->setMaskedText(fromLatin1(formatFixed(e.atommasse, 10, 6)));
    Isotopen_zahl->setMaskedText(fromLatin1(formatInt(e.isotopenzahl)));
    for (int j = 1; j <= kGridRows; ++j) {
        const bool used = j <= e.isotopenzahl;  // a count above 10 shows all ten rows
        const isotop& iso = e.isotope[j];
        setCell(PSE_GRID, 1, j, used ? fromLatin1(formatInt(iso.massenzahl)) : QString());
        setCell(PSE_GRID, 2, j, used ? fromLatin1(formatFixed(iso.masse, 10, 6)) : QString());
        setCell(PSE_GRID, 3, j, used ? fromLatin1(formatFixed(iso.haeufigkeit, 10, 8)) : QString());
    }
}

void ElementPage::elementuebernehmen(int n) {
    // Records end at 120. A current number above (121 after "&Weiter" from 120, 255 after
    // a failed "&Zurück") names no record, and a take-over would write behind the table.
    if (!PseTabelle::contains(n)) return;
    // Each field goes into the record at once: an overflow in a later one leaves the
    // earlier ones written.
    elementdaten& r = elemente_.pse[n];
    r.symbol.assign(storedSymbol(toLatin1(Sy_Edit->maskedText().left(2))));
    r.atommasse = typedReal(mass_Edit->maskedText(), r.atommasse);
    // A record has ten isotope slots; a larger count (the field allows 99) is taken over
    // as 10, so nothing ever reads or writes a slot that is not there.
    int count = static_cast<std::uint8_t>(typedInteger(Isotopen_zahl->maskedText()));
    if (count > kGridRows) count = kGridRows;
    r.isotopenzahl = static_cast<std::uint8_t>(count);
    // Slots above the count keep their old values; a count of 0 writes no slot.
    for (int j = 1; j <= count; ++j) {
        isotop& iso = r.isotope[j];
        // The grid refuses a mass number beyond the field; should one stand there all the
        // same, the slot keeps its own rather than one wrapped round.
        const std::int64_t massenzahl = typedInteger(cell(PSE_GRID, 1, j));
        if (fitsMassNumber(massenzahl)) iso.massenzahl = static_cast<std::int32_t>(massenzahl);
        iso.masse = typedReal(cell(PSE_GRID, 2, j), iso.masse);
        iso.haeufigkeit = typedReal(cell(PSE_GRID, 3, j), iso.haeufigkeit);
    }
    elementzeigen(n);
}

void ElementPage::symbolsuchen(const QString& s) {
    const std::string symbol = storedSymbol(toLatin1(s.left(2)));
    const int z = findSymbol(elemente_.pse, symbol);
    if (z > 0) {
        elementzeigen(z);  // makes z current and ends take-over mode
    } else if (atomicNumber_) {
        atomicNumber_->askFor(fromLatin1(symbol));
    }
}

void ElementPage::OZ_editChange() {
    ElementState& s = elemente_;
    s.uebernahme = false;
    const auto v = static_cast<std::uint8_t>(typedInteger(OZ_edit->maskedText()));
    s.aktuelles_element = v;
    if (v >= 1 && v <= PseTabelle::kLast) elementzeigen(v);
}

void ElementPage::EditClick() {
    elemente_.uebernahme = true;
    elementuebernehmen(elemente_.aktuelles_element);
}

void ElementPage::Sy_EditChange() {
    if (elemente_.uebernahme) elementuebernehmen(elemente_.aktuelles_element);
}

// The mass is taken over when the field is left, not at every keystroke.
void ElementPage::mass_EditChange() {}

void ElementPage::mass_EditExit() {
    if (elemente_.uebernahme) elementuebernehmen(elemente_.aktuelles_element);
}

void ElementPage::Isotopen_zahlChange() {
    if (elemente_.uebernahme) elementuebernehmen(elemente_.aktuelles_element);
}

// Leaving the count field prepares rows 1..n for typing the new isotopes: "0" in every
// column, whether or not the count was changed; the rows below are emptied. The record is
// not touched.
void ElementPage::Isotopen_zahlExit() {
    const std::int64_t n = typedInteger(Isotopen_zahl->maskedText());
    for (int j = 1; j <= kGridRows; ++j) {
        const QString text = j <= n ? QStringLiteral("0") : QString();
        for (int col = 1; col <= 3; ++col) setCell(PSE_GRID, col, j, text);
    }
}

void ElementPage::PSE_GRIDClick() {
    if (elemente_.uebernahme) elementuebernehmen(elemente_.aktuelles_element);
}

// "&Weiter" and "&Zurück" cycle through the elements 1..100. The number is 8 bits wide:
// past 255 or below 0 it wraps round and the step fails with the integer overflow.
void ElementPage::WeiterClick() {
    std::uint8_t& a = elemente_.aktuelles_element;
    if (a == kLastElement) {
        a = 1;
    } else {
        const bool overflow = a == 255;
        a = static_cast<std::uint8_t>(a + 1);
        if (overflow) fail(msg::kIntegerOverflow);
    }
    elementzeigen(a);
}

void ElementPage::ZurueckClick() {
    std::uint8_t& a = elemente_.aktuelles_element;
    if (a == 1) {
        a = kLastElement;
    } else {
        const bool overflow = a == 0;
        a = static_cast<std::uint8_t>(a - 1);
        if (overflow) fail(msg::kIntegerOverflow);
    }
    elementzeigen(a);
}

void ElementPage::Check1Click() {
    const int r = psepruefen(elemente_.pse);
    if (r == 0) return;
    elementzeigen(r);
    if (dataError_) dataError_->showMessage();
}

void ElementPage::Speichern1Click() {
    psespeichern(elemente_.pse);
}

// After the load the page shows the current record as the file has it and take-over mode
// is off: the texts of the record before the load must not go into the fresh table with
// the next change or "Ü&bernehmen". A failed load ends here with its error, the page as
// it was.
void ElementPage::tabelleLaden() {
    pseinit(elemente_.pse);
    pseladen(elemente_.pse);
}

void ElementPage::Laden1Click() {
    ElementState& s = elemente_;
    pseladen(s.pse);
    s.uebernahme = false;
    elementzeigen(s.aktuelles_element);
}

void ElementPage::PSE_SheetEnter() {
    if (picker_) picker_->show();
}

void ElementPage::PSE_SheetExit() {
    if (picker_) picker_->hide();
}

}  // namespace molarix
