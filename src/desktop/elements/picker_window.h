#pragma once
// The periodic-table picker "Periodensystem der Elemente", shown beside the "&PSE" page
// while the focus is on that page: one button per element 1 to 103 in its place in the
// periodic table. A click shows the element on the page, or asks for its atomic number
// when no record carries its symbol yet.

#include <QWidget>
#include <array>

class QLabel;
class QPushButton;

namespace molarix {

class PickerWindow : public QWidget {
    Q_OBJECT
  public:
    explicit PickerWindow(QWidget* parent = nullptr);

    // Any of the 103 buttons: the first two characters of its caption are looked up.
    void Button1Click(QPushButton* sender);

  signals:
    // A button's symbol, for the element page's search.
    void symbolChosen(const QString& symbol);

  protected:
    // The window has no close box: a window manager's request to close it is refused, so
    // that it cannot go away while its page still counts on it.
    void closeEvent(QCloseEvent* event) override;

  private:
    QLabel* Label1;
    // Button[z] is the button of element z ("Button1" .. "Button103"); Button[0] is unused.
    std::array<QPushButton*, 104> Button{};
};

}  // namespace molarix
