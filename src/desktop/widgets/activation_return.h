#pragma once
// Companion windows (a plot beside its page) are shown without taking the keyboard. Some
// platforms activate every window they show, whatever it asks for; a companion window calls
// this from its changeEvent, and when it has become active the activation goes back to
// `back`, the window the user was typing in, once the activation under way has ended.

class QEvent;
class QWidget;

namespace molarix {

void returnActivation(const QWidget* window, const QEvent* event, QWidget* back);

}  // namespace molarix
