#pragma once
// The "&PSE" page: shows one element of the table and takes edits over into it.

#include <QWidget>

class QLabel;
class QPushButton;
class QTableWidget;

namespace molarix {

class MaskEdit;
struct ProgramState;
struct CompanionWindows;

class ElementPage : public QWidget {
    Q_OBJECT
public:
    ElementPage(ProgramState& state, CompanionWindows& windows, QWidget* parent = nullptr);

    // Start-up: the grid's headings (row 0 and column 0).
    void setGridHeadings();
    // Shows element n in the fields and the grid.
    void elementzeigen(int n);

    QLabel* Label2;
    QLabel* Label3;
    MaskEdit* OZ_edit;
    QLabel* Label4;
    MaskEdit* Sy_Edit;
    QLabel* Label5;
    MaskEdit* mass_Edit;
    QLabel* Label6;
    MaskEdit* Isotopen_zahl;
    QTableWidget* PSE_GRID;
    QPushButton* Speichern1;
    QPushButton* Laden1;
    QPushButton* Check1;
    QPushButton* Button1;
    QPushButton* Weiter;
    QPushButton* Zurueck;

private:
    ProgramState& state_;
    CompanionWindows& windows_;
};

}  // namespace molarix
