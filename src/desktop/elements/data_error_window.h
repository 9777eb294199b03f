#pragma once
// Message window "Datenfehler": the abundances of an element do not add up. "&Check"
// shows it after showing the element; "OK" or a click anywhere on it hides it again.

#include <QWidget>

class QFrame;
class QTextEdit;
class QPushButton;

namespace molarix {

class TForm6 : public QWidget {
    Q_OBJECT
public:
    explicit TForm6(QWidget* parent = nullptr);

    // Shows the window in front without waiting for it.
    void showMessage();

    void FormCreate();    // activation: the focus goes to "OK"
    void Button1Click();  // "OK" or a click on the window's surface: hide

    QFrame* Panel1;
    QTextEdit* Memo1;
    QPushButton* Button1;

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace molarix
