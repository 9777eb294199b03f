#pragma once
// A container's focus-enters and focus-leaves events: enter fires when the input focus
// moves from outside the container onto one of its widgets, leave when it moves from
// inside to outside. Selecting a tab alone moves no focus and so fires nothing. Only moves
// within the container's window count: while another window is active, the window keeps
// its focus control, so the container is neither left nor entered again.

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
        bool focusInside = false;  // the window's focus control lies in the container
    };
    std::vector<Watched> watched_;
};

}  // namespace molarix
