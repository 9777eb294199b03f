#pragma once
// What the two message windows "Datenfehler" and "Fehlende Daten" have in common: a fixed
// frame, a raised panel holding a read-only message and an "OK" button, the focus on "OK"
// whenever the window is activated, and "OK" or a click anywhere on the window closing it.

#include <QStringList>
#include <QWidget>

class QFrame;
class QPushButton;
class QTextEdit;

namespace molarix {

class MessageWindow : public QWidget {
    Q_OBJECT
  public:
    // Title and message lines; the derived window places panel, memo and button.
    MessageWindow(const char* objectName, const QString& title, QWidget* parent = nullptr);

    // "OK" or a click on the window's surface.
    virtual void Button1Click() = 0;

  protected:
    // The panel at its place, the memo with the message lines (10 pt, each line centred, on
    // the window colour, never taking the focus) and the "OK" button, each placed in the
    // panel. Called once by the derived window's constructor.
    void buildPanel(QRect panel, QRect memo, const QStringList& lines, QRect button);
    // Shows the window in front without waiting for it.
    void showInFront();
    // The window was activated: the focus goes to "OK".
    virtual void activated();

    QFrame* Panel1 = nullptr;
    QTextEdit* Memo1 = nullptr;
    QPushButton* Button1 = nullptr;

    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace molarix
