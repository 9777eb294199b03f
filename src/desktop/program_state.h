#pragma once
// Everything the program calculates with, one member per subsystem. The main window owns
// one ProgramState; pages and engines get the parts they need by reference, so a test can
// start from a fresh state whenever it likes.

#include "elements/element_table.h"
#include "formula/formula_scanner.h"
#include "generator/candidate_search.h"
#include "isotopes/isotope_pattern.h"
#include "isotopes/spectrum_alignment.h"
#include "reaction/batch_calculation.h"

namespace molarix {

struct ProgramState {
    ElementState elemente;
    FormulaState formel;
    IsotopeState isotope;
    SpectrumState spektrum;
    ReactionState reaktion;
    GeneratorState generator;
};

}  // namespace molarix
