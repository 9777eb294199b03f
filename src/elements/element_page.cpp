/*
 * Builds the element page: four masked fields with accelerator labels, an 11-by-4 grid and six
 * buttons, all at fixed positions. setGridHeadings writes the grid's row 0 and column 0.
 * elementzeigen fills the fields and columns 1 to 3 of rows 1 to 10 from one entry of the shared
 * program state's element table. The two write disjoint cells, so either may run first.
 */
#include "elements/element_page.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "app/program_state.h"
#include "common/mask_edit.h"
#include "common/number_text.h"
#include "common/qt_text.h"
#include "common/ui_fonts.h"
#include "common/ui_layout.h"

namespace molarix {

ElementPage::ElementPage(ProgramState& state, CompanionWindows& windows, QWidget* parent)
    : QWidget(parent), state_(state), windows_(windows) {
    setObjectName(QStringLiteral("PSE_Sheet"));
    Label2 = place(new QLabel(QStringLiteral("Elementdaten "), this), "Label2", 40, 8);
    Label2->setFont(sansFont(12));
    Label2->adjustSize();

    OZ_edit = place(new MaskEdit(QStringLiteral("99;1;_"), this), "OZ_edit", 72, 56, 18 + 8, 21);
    Sy_Edit = place(new MaskEdit(QStringLiteral("cc;1;_"), this), "Sy_Edit", 160, 56, 24 + 4, 21);
    mass_Edit = place(new MaskEdit(QStringLiteral("999.999999;1;_"), this), "mass_Edit", 256, 56,
                      64 + 16, 21);
    Isotopen_zahl =
        place(new MaskEdit(QStringLiteral("09;1;_"), this), "Isotopen_zahl", 160, 104, 20 + 8, 21);
    // All four fields use the same fixed-pitch font as the grid.
    for (MaskEdit* e : {OZ_edit, Sy_Edit, mass_Edit, Isotopen_zahl}) e->setFont(courierFont(8));

    // The letter after & is the label's accelerator for its buddy field.
    Label3 = place(buddyLabel(new QLabel(QStringLiteral("&OZ:"), this), OZ_edit), "Label3", 48, 60);
    Label4 = place(buddyLabel(new QLabel(QStringLiteral("S&Y:"), this), Sy_Edit), "Label4", 128, 60);
    Label5 =
        place(buddyLabel(new QLabel(QStringLiteral("M&asse:"), this), mass_Edit), "Label5", 208, 60);
    Label6 = place(buddyLabel(new QLabel(QStringLiteral("Zahl der &Isotope:"), this), Isotopen_zahl),
                   "Label6", 48, 110);

    // Row 0 and column 0 hold the headings written by setGridHeadings, which is why both header
    // bars are hidden.
    PSE_GRID = place(new QTableWidget(11, 4, this), "PSE_GRID", 48, 137, 327, 189);
    PSE_GRID->horizontalHeader()->hide();
    PSE_GRID->verticalHeader()->hide();
    // Sections of 80 by 16 make 4 columns 320 pixels wide and 11 rows 176 pixels high, inside the
    // 327 by 189 widget, so the whole grid shows with the scroll bars switched off.
    PSE_GRID->horizontalHeader()->setDefaultSectionSize(80);
    PSE_GRID->verticalHeader()->setDefaultSectionSize(16);
    PSE_GRID->verticalHeader()->setMinimumSectionSize(16);
    PSE_GRID->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PSE_GRID->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves from cell to cell inside the grid instead of leaving it for the next widget.
    PSE_GRID->setTabKeyNavigation(true);
    PSE_GRID->setFont(courierFont(8));

    Speichern1 = place(new QPushButton(QStringLiteral("&Speichern"), this), "Speichern1", 48, 352, 81, 17);
    Laden1 = place(new QPushButton(QStringLiteral("&Laden"), this), "Laden1", 152, 352, 81, 17);
    Check1 = place(new QPushButton(QStringLiteral("&Check"), this), "Check1", 296, 352, 81, 17);
    Button1 = place(new QPushButton(QStringLiteral("Ü&bernehmen"), this), "Button1", 376, 57, 81, 17);
    Weiter = place(new QPushButton(QStringLiteral("&Weiter"), this), "Weiter", 375, 82, 81, 17);
    Zurueck = place(new QPushButton(QStringLiteral("&Zurück"), this), "Zurueck", 375, 109, 81, 17);

    // Button1 stands at the top right beside the fields, yet comes last in this list.
    chainTabOrder({OZ_edit, Sy_Edit, mass_Edit, Isotopen_zahl, PSE_GRID, Speichern1, Laden1,
                   Check1, Weiter, Zurueck, Button1});
}

// setCell takes the column before the row: the first four calls head columns 0 to 3 in row 0, and
// the loop numbers rows 1 to 10 in column 0, e.g. row 7 as "  7" and row 10 as "10".
void ElementPage::setGridHeadings() {
    setCell(PSE_GRID, 0, 0, QStringLiteral("  DATA"));
    setCell(PSE_GRID, 1, 0, QStringLiteral("   Massenzahl"));
    setCell(PSE_GRID, 2, 0, QStringLiteral("      Masse"));
    setCell(PSE_GRID, 3, 0, QStringLiteral("   rel. Häufig"));
    for (int row = 1; row <= 10; ++row) {
        setCell(PSE_GRID, 0, row, row < 10 ? QStringLiteral("  %1").arg(row) : QStringLiteral("10"));
    }
}

// The caller must pass a valid index into state_.elemente.pse.
void ElementPage::elementzeigen(int n) {
    const elementdaten& e = state_.elemente.pse[n];
    OZ_edit->setMaskedText(fromLatin1(formatInt(e.ordnungszahl)));
    Sy_Edit->setMaskedText(fromLatin1(e.symbol.str()));
    // Width 10 with 6 decimals gives ten characters, as many as the mass mask has: 12.011 becomes
    // " 12.011000".
    mass_Edit->setMaskedText(fromLatin1(formatFixed(e.atommasse, 10, 6)));
    Isotopen_zahl->setMaskedText(fromLatin1(formatInt(e.isotopenzahl)));
    // The grid has only 10 data rows, so at most 10 isotopes are listed, while the count field
    // still shows the full number, e.g. 12.
    const int count = e.isotopenzahl < 10 ? e.isotopenzahl : 10;
    // Rows past the count are written empty so that no values of the previously shown element stay
    // behind: with 3 isotopes, rows 4 to 10 are cleared.
    for (int j = 1; j <= 10; ++j) {
        const isotop& iso = e.isotope[j];
        const bool used = j <= count;
        setCell(PSE_GRID, 1, j, used ? fromLatin1(formatInt(iso.massenzahl)) : QString());
        setCell(PSE_GRID, 2, j, used ? fromLatin1(formatFixed(iso.masse, 10, 6)) : QString());
        // Abundances get 8 decimals, two more than the masses.
        setCell(PSE_GRID, 3, j, used ? fromLatin1(formatFixed(iso.haeufigkeit, 10, 8)) : QString());
    }
}

}  // namespace molarix
