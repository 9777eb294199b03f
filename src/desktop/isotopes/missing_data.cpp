#include "isotopes/missing_data.h"

#include "widgets/companion_windows.h"
#include "widgets/qt_text.h"
#include "elements/missing_data_window.h"

namespace molarix {

void showMissingData(CompanionWindows& windows, const PatternResult& result) {
    if (result.fehlende.empty() || !windows.form7) return;
    windows.form7->showSymbol(fromLatin1(result.fehlende.back()));
}

}  // namespace molarix
