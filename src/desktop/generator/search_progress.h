#pragma once
// Progress of a long search: after a delay a window shows how far the search has come and
// offers to stop it. Meanwhile the program's windows go on repainting; the window is
// modal, so nothing else can be changed while the search reads the program's state.

#include <QElapsedTimer>
#include <QPointer>

class QProgressDialog;
class QWidget;

namespace molarix {

class SearchProgressWindow {
  public:
    // The window appears once the search has run for delayMs.
    SearchProgressWindow(QWidget* parent, int delayMs);
    ~SearchProgressWindow();
    SearchProgressWindow(const SearchProgressWindow&) = delete;
    SearchProgressWindow& operator=(const SearchProgressWindow&) = delete;

    // Called by the search with the fraction done; false once the user chose to stop.
    bool operator()(double fraction);

  private:
    QWidget* parent_;
    int delayMs_;
    QElapsedTimer running_;
    QElapsedTimer sinceEvents_;
    QPointer<QProgressDialog> dialog_;
};

}  // namespace molarix
