#include "common/focus_watcher.h"

#include <QApplication>
#include <QWidget>

namespace molarix {

namespace {
bool inside(QWidget* w, QWidget* container) {
    return w && container && (w == container || container->isAncestorOf(w));
}
}  // namespace

FocusWatcher::FocusWatcher(QObject* parent) : QObject(parent) {
    connect(qApp, &QApplication::focusChanged, this, &FocusWatcher::focusChanged);
}

void FocusWatcher::watch(QWidget* container, std::function<void()> enter,
                         std::function<void()> leave) {
    watched_.push_back({container, std::move(enter), std::move(leave),
                        inside(QApplication::focusWidget(), container)});
}

void FocusWatcher::focusChanged(QWidget*, QWidget* now) {
    // A window keeps its focus control while another window is active: the focus moving
    // to another window (a companion window being shown or clicked) or to none at all
    // neither leaves the container nor, on the way back, enters it again. Only a move
    // within the container's own window counts.
    std::vector<Watched*> leaving, entering;
    for (Watched& w : watched_) {
        if (!now || !w.container || now->window() != w.container->window()) continue;
        const bool isIn = inside(now, w.container);
        if (isIn == w.focusInside) continue;
        // Recorded before any handler runs: a handler that moves the focus again starts a
        // nested round that must see the new state.
        w.focusInside = isIn;
        if (!isIn && w.leave) leaving.push_back(&w);
        if (isIn && w.enter) entering.push_back(&w);
    }
    // Leaving events first (innermost first), then entering events (outermost first),
    // as the focus travels out of one container and into the next.
    for (auto it = leaving.rbegin(); it != leaving.rend(); ++it) (*it)->leave();
    for (Watched* w : entering) w->enter();
}

}  // namespace molarix
