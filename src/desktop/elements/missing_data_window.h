#pragma once
// Message window "Fehlende Daten": an element of the formula has no isotope data. The
// isotope calculation names the symbol in Label1 and shows the window; "OK" or a click
// anywhere on it puts the focus into the formula field of the "&Molekel" page and hides
// the window.

#include <QPointer>
#include <QWidget>

class QFrame;
class QLabel;
class QTextEdit;
class QPushButton;

namespace molarix {

class TForm7 : public QWidget {
    Q_OBJECT
public:
    explicit TForm7(QWidget* parent = nullptr);

    // The "&Molekel" page's formula field; set once at start-up.
    void setFormulaField(QWidget* field) { formulaField_ = field; }

    // Label1 := symbol (as stored, " H" with its blank), then the window is shown in front
    // without waiting for it.
    void showSymbol(const QString& symbol);

    void FormActivate();  // the focus goes to "OK"
    void Button1Click();  // focus to the formula field, then hide

    QFrame* Panel1;
    QTextEdit* Memo1;
    QPushButton* Button1;
    QFrame* Panel2;
    QLabel* Label1;

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointer<QWidget> formulaField_;
};

}  // namespace molarix
