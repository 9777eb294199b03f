#pragma once
// Alt+letter in a window with page tabs. A letter that labels both a control of the current
// page and a page tab would be an ambiguous shortcut, which Qt cycles through press by
// press, and which leaves a button only focused instead of pressed. Here the current page's
// own control wins: its label's buddy takes the focus, its button is pressed. A letter the
// current page does not use still brings its tab to the front, and Ctrl+Tab, Ctrl+PgDn
// (and back: Ctrl+Shift+Tab, Ctrl+PgUp) reach every tab from anywhere in the window.

#include <QObject>
#include <QWidgetList>

class QKeyEvent;
class QTabWidget;
class QWidget;

namespace molarix {

class PageMnemonics : public QObject {
  public:
    // Watches the keys of the window holding pages; lives as long as pages does.
    explicit PageMnemonics(QTabWidget* pages);

    // The controls of the current page that Alt+key reaches: labels with a buddy and
    // buttons, visible and enabled, in the page's order of creation.
    QWidgetList ownersOf(int key) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Ctrl+PgDn and Ctrl+PgUp: the next or the previous page; true when the key was one.
    bool pageKey(const QKeyEvent* event) const;
    // Whether Alt+key is the mnemonic of a tab.
    bool tabUses(int key) const;
    // What the control's accelerator does: a label focuses its buddy (and presses it when
    // it is a button), a button is pressed. With several owners the next one after the
    // control holding the focus takes its turn.
    void activate(const QWidgetList& owners) const;

    QTabWidget* pages_;
};

}  // namespace molarix
