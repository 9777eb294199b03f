#pragma once
// The profile window: the profile of the "Hochauflösung" page's ion at its resolution,
// with the centroids and the observed peaks. It accompanies the page as the "Molpeak"
// window accompanies "&Molekel": shown while the focus is on the page, a display that never
// takes the keys from it. Unlike the five pages' plot windows it can be resized, and the
// plot zoomed with the mouse.

#include <QPointer>
#include <QWidget>

namespace molarix {

class ProfileChart;

class ProfileWindow : public QWidget {
    Q_OBJECT
  public:
    explicit ProfileWindow(QWidget* parent = nullptr);

    ProfileChart* chart() const { return chart_; }

    // Shows the window beside the page without taking the focus from the page's window.
    void showFor(QWidget* page);

  protected:
    void changeEvent(QEvent* event) override;

  private:
    QPointer<QWidget> pageWindow_;
    bool placed_ = false;  // shown once: its place is the user's from then on
    ProfileChart* chart_;
};

}  // namespace molarix
