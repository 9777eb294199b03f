#pragma once
// Start-up: the eight windows, created once in their fixed order, the main window first
// (its creation handler runs then), and linked so that pages can show their companions.

#include <memory>

#include "about_window.h"
#include "elements/atomic_number_window.h"
#include "elements/data_error_window.h"
#include "elements/missing_data_window.h"
#include "elements/picker_window.h"
#include "isotopes/comparison_plot_window.h"
#include "main_window.h"
#include "reaction/planner_window.h"

namespace molarix {

struct AllWindows {
    // Declared first, destroyed last: the companions go before the window that uses them.
    std::unique_ptr<TForm1> form1;
    std::unique_ptr<TForm5> form5;
    std::unique_ptr<TForm6> form6;
    std::unique_ptr<TForm7> form7;
    std::unique_ptr<TForm9> form9;
    std::unique_ptr<TForm10> form10;
    std::unique_ptr<TForm12> form12;
    std::unique_ptr<TForm15> form15;
};

std::unique_ptr<AllWindows> createWindows();

}  // namespace molarix
