#pragma once
// Start-up: the ten windows, created once in their fixed order, the main window first
// (its creation handler runs then), and linked so that pages can show their companions.

#include <memory>

#include "desktop/about_window.h"
#include "desktop/elements/atomic_number_window.h"
#include "desktop/elements/data_error_window.h"
#include "desktop/elements/picker_window.h"
#include "desktop/hires/formula_search_window.h"
#include "desktop/hires/profile_window.h"
#include "desktop/isotopes/comparison_plot_window.h"
#include "desktop/main_window.h"
#include "desktop/program_states.h"
#include "desktop/reaction/planner_window.h"
#include "desktop/widgets/missing_data_window.h"

namespace molarix {

struct AllWindows {
    // What the windows work on: declared first, destroyed after every window.
    std::unique_ptr<ProgramStates> states;
    // Declared before the companions, destroyed after them: the companions go before the
    // window that uses them.
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<PickerWindow> picker;
    std::unique_ptr<DataErrorWindow> dataError;
    std::unique_ptr<MissingDataWindow> missingData;
    std::unique_ptr<AtomicNumberWindow> atomicNumber;
    std::unique_ptr<AboutWindow> about;
    std::unique_ptr<ComparisonPlotWindow> plot;
    std::unique_ptr<PlannerWindow> planner;
    std::unique_ptr<ProfileWindow> profile;
    std::unique_ptr<FormulaSearchWindow> formulaSearch;
};

std::unique_ptr<AllWindows> createWindows();

}  // namespace molarix
