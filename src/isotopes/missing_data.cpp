#include "isotopes/missing_data.h"

#include <QLabel>

#include "common/companion_windows.h"
#include "common/qt_text.h"
#include "elements/missing_data_window.h"

namespace molarix {

void showMissingData(CompanionWindows& windows, const PatternResult& result) {
    if (result.fehlende.empty() || !windows.form7) return;
    windows.form7->Label1->setText(fromLatin1(result.fehlende.back()));
    windows.form7->show();
}

}  // namespace molarix
