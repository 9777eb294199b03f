#pragma once
// "Eingabe Ordnungszahl": the picker found no record with the symbol of a button and asks
// for its atomic number. Leaving the number field (pressing "OK" included) writes the
// symbol into that record.

#include <QWidget>

#include "engine/elements/element_table.h"

class QLabel;
class QPushButton;

namespace molarix {

class MaskEdit;

class AtomicNumberWindow : public QWidget {
    Q_OBJECT
  public:
    explicit AtomicNumberWindow(QWidget* parent = nullptr);

    // The table the symbol goes into; set once at start-up.
    void setTable(PseTabelle* pse) { pse_ = pse; }

    // Label1 := symbol, then the window is shown in front with the number field ready for
    // typing. The field keeps the number typed last time.
    void askFor(const QString& symbol);

    // Focus leaves the number field: the symbol of Label1 goes into record n, n the typed
    // number. Nothing else of the record changes and nothing is shown.
    void MaskEdit1Change();
    void Button1Click();  // "OK": hide

  protected:
    // The window has no close box: a window manager's request to close it is refused, so
    // that it cannot go away while its page still counts on it.
    void closeEvent(QCloseEvent* event) override;

  private:
    PseTabelle* pse_ = nullptr;

    QLabel* Label1;
    QLabel* Label2;
    MaskEdit* MaskEdit1;
    QPushButton* Button1;
};

}  // namespace molarix
