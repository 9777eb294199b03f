#include "desktop/widgets/focus_watcher.h"

#include <QApplication>
#include <QWidget>

namespace molarix {

namespace {
bool inside(QWidget* w, QWidget* container) {
    return w && container && (w == container || container->isAncestorOf(w));
}

// Where the focus of the container's window is: the widget that has it while the window
// is active, and the one that will get it back when the window is activated again. A
// hidden container holds nothing: a page put behind another while its window was inactive
// still names its field as the window's focus widget until the window is active again.
bool holdsFocus(QWidget* container) {
    return container && container->isVisible() &&
           inside(container->window()->focusWidget(), container);
}
}  // namespace

FocusWatcher::FocusWatcher(QObject* parent) : QObject(parent) {
    connect(qApp, &QApplication::focusChanged, this, &FocusWatcher::focusChanged);
}

void FocusWatcher::watch(QWidget* container, std::function<void()> enter,
                         std::function<void()> leave) {
    watched_.push_back({container, std::move(enter), std::move(leave), holdsFocus(container)});
}

void FocusWatcher::focusChanged(QWidget*, QWidget*) {
    // Each window keeps its own focus: a click into another window (a companion window, a
    // message box) or into another program moves the application's focus but not the
    // window's, so it neither leaves nor enters a container. What counts is the focus
    // widget of the container's window before and after.
    // Leaving events first (innermost first), then entering events (outermost first),
    // as the focus travels out of one container and into the next.
    std::vector<const Watched*> leaving, entering;
    for (Watched& w : watched_) {
        const bool isIn = holdsFocus(w.container);
        if (w.in && !isIn && w.leave) leaving.push_back(&w);
        if (!w.in && isIn && w.enter) entering.push_back(&w);
        w.in = isIn;
    }
    for (auto it = leaving.rbegin(); it != leaving.rend(); ++it) (*it)->leave();
    for (const Watched* w : entering) w->enter();
}

}  // namespace molarix
