#pragma once
// Message window "Fehlende Daten": an element of the formula has no isotope data. The
// page that calculated names the symbol in Label1 and shows the window; "OK" or a click
// anywhere on it hides the window and hands the focus back (to the formula field of the
// "&Molekel" page).

#include <QPointer>
#include <functional>
#include <string>
#include <vector>

#include "desktop/widgets/message_window.h"

class QLabel;

namespace molarix {

class MissingDataWindow : public MessageWindow {
    Q_OBJECT
  public:
    explicit MissingDataWindow(QWidget* parent = nullptr);

    // What "OK" does before the window hides; set once at start-up.
    void setOnOk(std::function<void()> onOk) { onOk_ = std::move(onOk); }

    // Label1 := symbol (as stored, " H" with its blank), then the window is shown in front
    // without waiting for it. While the user is typing into a field of another window the
    // window comes up without taking the keyboard: the rest of the formula goes on into the
    // field, and the window takes the focus only when the user activates it.
    void showSymbol(const QString& symbol);

    void FormActivate();           // the focus goes to "OK"
    void Button1Click() override;  // the focus goes back, then the window hides

  protected:
    void activated() override;

  private:
    QPointer<QWidget> typingIn_;  // the window typed in when this one came up, for a while
    QFrame* Panel2;
    QLabel* Label1;
    std::function<void()> onOk_;
};

// Shows "Fehlende Daten" naming the last of the symbols without data, as stored (" X"), as
// if it had been shown for each of them in turn. Nothing happens when every entry had data.
void showMissingData(MissingDataWindow* window, const std::vector<std::string>& fehlende);

}  // namespace molarix
