#pragma once
// What the program works on, apart from its windows: the element table and the state of
// each subsystem. Start-up owns one of these for the program's whole run and hands every
// page and companion window a reference to the part it works on; the element table goes
// read-only to every page but the element page and the windows that edit it. A test builds
// a page on states of its own.

#include <string>
#include <vector>

#include "desktop/hires/hires_state.h"
#include "engine/elements/element_table.h"
#include "engine/formula/abbreviations.h"
#include "engine/formula/formula_language.h"
#include "engine/generator/candidate_search.h"
#include "engine/isotopes/spectrum_alignment.h"
#include "engine/reaction/batch_calculation.h"

namespace molarix {

// The language the formula pages read what is typed in: the flat one, or with the switch
// "Erweiterte Formeln" on the extended one with the lab's abbreviations. The main window
// sets it; the pages read it whenever they calculate.
struct FormulaLanguageState {
    bool extended = false;
    // The abbreviation file's list, read at start (the defaults until then).
    Abbreviations abbreviations;
    // The lines of the file the list refused, and a file that could not be read or written.
    std::vector<std::string> fileNotices;

    FormulaLanguage language() const {
        return extended ? FormulaLanguage{&abbreviations} : FormulaLanguage{};
    }
};

struct ProgramStates {
    ElementState elemente;         // the element table and the record the "&PSE" page edits
    SpectrumState spektrum;        // "&Vergleich": the observed spectrum and its alignment
    ReactionState reaktion;        // "&Reaktion" and the planner window: the batch
    GeneratorState generator;      // "&Fragment": the search's elements, ranges and target
    FormulaLanguageState formeln;  // flat or extended formulas, and the abbreviations
    HiresState hires;              // "Hocha&uflösung": ion, fine structure, observed peaks
};

}  // namespace molarix
