#pragma once
// The About window: what the program does and how to use it.

#include <QWidget>

class QTextEdit;
class QPushButton;

namespace molarix {

class AboutWindow : public QWidget {
    Q_OBJECT
  public:
    explicit AboutWindow(QWidget* parent = nullptr);

    void Button1Click();

  private:
    QTextEdit* Memo1;
    QPushButton* Button1;
};

}  // namespace molarix
