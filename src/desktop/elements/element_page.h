#pragma once
// The "&PSE" page: shows one element of the table and takes edits over into it.
//
// Browsing, the page is a view: what is typed stays on the page. "Ü&bernehmen" writes the
// page into the current record and switches take-over mode on; from then on each change of
// the symbol or the isotope count, each click into the grid and each exit from the mass
// field writes the page again, until the number field changes.

#include <QWidget>

#include "engine/elements/element_table.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace molarix {

class FixedCellGrid;
class FocusWatcher;
class MaskEdit;
class NoticeLabel;
class PickerWindow;
class DataErrorWindow;
class AtomicNumberWindow;

class ElementPage : public QWidget {
    Q_OBJECT
  public:
    // elemente is the program's element table with the record the page edits; the page
    // changes it, every other page only reads the table.
    explicit ElementPage(ElementState& elemente, QWidget* parent = nullptr);

    // The page\'s focus-enters and focus-leaves events, from the main window\'s watcher.
    void watchFocus(FocusWatcher& watcher);

    // The picker beside the page, "Datenfehler" and "Eingabe Ordnungszahl".
    void setWindows(PickerWindow* picker, DataErrorWindow* dataError,
                    AtomicNumberWindow* atomicNumber) {
        picker_ = picker;
        dataError_ = dataError;
        atomicNumber_ = atomicNumber;
    }

    // The element table every calculation reads; only this page and the windows of the
    // element data ("Eingabe Ordnungszahl") change it.
    const PseTabelle& pse() const { return elemente_.pse; }
    PseTabelle& pse() { return elemente_.pse; }
    const ElementState& elemente() const { return elemente_; }

    // Start-up: the table initialised, then loaded from "PSE.DAT" (a file error is thrown
    // with the table as far as it got).
    void tabelleLaden();
    // Start-up: the grid's headings (row 0 and column 0).
    void setGridHeadings();

    // Shows record n in the fields and the grid. Each field's change handler runs when its
    // text changes; writing the number runs OZ_editChange, which makes the number current,
    // ends take-over mode and shows the record once more from within (the outer call then
    // writes the same texts, which fires nothing). A number beyond the table shows nothing.
    void elementzeigen(int n);
    // Writes the page into record n, then shows record n again. A number beyond the table
    // writes nothing.
    void elementuebernehmen(int n);
    // The picker's search: shows the element whose record carries the symbol s (at most
    // two characters; one letter is looked up with its leading blank), or asks for its
    // atomic number in "Eingabe Ordnungszahl".
    void symbolsuchen(const QString& s);

    void OZ_editChange();
    void EditClick();
    void Sy_EditChange();
    void mass_EditChange();
    void mass_EditExit();
    void Isotopen_zahlChange();
    void Isotopen_zahlExit();
    void PSE_GRIDClick();
    void WeiterClick();
    void ZurueckClick();
    void Check1Click();
    void Speichern1Click();
    void Laden1Click();
    void PSE_SheetEnter();
    void PSE_SheetExit();

  private:
    QLabel* Label2;
    QLabel* Label3;
    MaskEdit* OZ_edit;
    QLabel* Label4;
    MaskEdit* Sy_Edit;
    QLabel* Label5;
    MaskEdit* mass_Edit;
    QLabel* Label6;
    MaskEdit* Isotopen_zahl;
    FixedCellGrid* PSE_GRID;
    QPushButton* Speichern1;
    QPushButton* Laden1;
    QPushButton* Check1;
    QPushButton* Button1;
    QPushButton* Weiter;
    QPushButton* Zurueck;
    NoticeLabel* Hinweis;

    // Whether a text typed into a cell of the grid's column is taken.
    bool takesCell(int col, const QString& text);
    void showNumber(int ordnungszahl);

    ElementState& elemente_;
    PickerWindow* picker_ = nullptr;
    DataErrorWindow* dataError_ = nullptr;
    AtomicNumberWindow* atomicNumber_ = nullptr;
};

}  // namespace molarix
