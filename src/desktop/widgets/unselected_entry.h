#pragma once
// Formula fields keep their text unselected when the focus enters them by Tab or by their
// label's accelerator, so that typing goes on at the end of the formula instead of
// replacing it (an edit field selects all on such an entry otherwise).

class QLineEdit;

namespace molarix {

void keepUnselectedOnEntry(QLineEdit* edit);

}  // namespace molarix
