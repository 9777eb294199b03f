#pragma once
// A container's focus-enters and focus-leaves events: enter fires when the input focus
// moves from outside the container onto one of its widgets, leave when it moves from
// inside to outside. Selecting a tab alone moves no focus and so fires nothing. The focus
// is the one of the container's window: activating another window is neither.

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class QWidget;

namespace molarix {

class FocusWatcher : public QObject {
    Q_OBJECT
  public:
    explicit FocusWatcher(QObject* parent = nullptr);

    void watch(QWidget* container, std::function<void()> enter, std::function<void()> leave = {});

  private:
    void focusChanged(QWidget* old, QWidget* now);

    struct Watched {
        QPointer<QWidget> container;
        std::function<void()> enter;
        std::function<void()> leave;
        bool in = false;  // the window's focus was inside at the last change
    };
    std::vector<Watched> watched_;
};

}  // namespace molarix
