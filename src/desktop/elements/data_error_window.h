#pragma once
// Message window "Datenfehler": the abundances of an element do not add up. "&Check"
// shows it after showing the element; "OK" or a click anywhere on it hides it again.

#include "desktop/widgets/message_window.h"

namespace molarix {

class DataErrorWindow : public MessageWindow {
    Q_OBJECT
  public:
    explicit DataErrorWindow(QWidget* parent = nullptr);

    // Shows the window in front without waiting for it.
    void showMessage();

    void FormCreate();             // activation: the focus goes to "OK"
    void Button1Click() override;  // hide

  protected:
    void activated() override { FormCreate(); }
};

}  // namespace molarix
