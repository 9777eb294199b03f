#pragma once
// The command-line tool's shared pieces: what every command gets, and the commands.

#include <iosfwd>
#include <string>
#include <vector>

#include "elements/element_table.h"
#include "isotopes/formula_calculation.h"

namespace molarix::cli {

struct Context {
    PseTabelle pse;            // loaded from --pse (default "PSE.DAT")
    bool json = false;         // --json: one JSON object instead of the page's tables
    std::ostream* out;         // results
    std::ostream* err;         // messages; a failing command returns non-zero
};

using Args = std::vector<std::string>;
using CommandFn = int (*)(Context&, const Args&);

struct Command {
    const char* name;
    const char* usage;
    CommandFn run;
};

// The one formula calculation for a command-line formula (UTF-8). A formula the check
// rejects is printed with its marker line on the error stream and gives false; a run-time
// error of the calculation is thrown.
bool rechnen(Context& ctx, const std::string& text, Musterwahl wahl, Formelrechnung& out);

// The commands, one entry each; main() finds them by name.
const std::vector<Command>& commands();

// Element data: "element N", "pruefen".
int elementCommand(Context& ctx, const Args& args);
int pruefenCommand(Context& ctx, const Args& args);

// Formulas: "molmasse FORMEL" (molar mass and analysis), "muster FORMEL" (isotope pattern).
// A formula the check rejects is printed with its marker line on the error stream.
int molmasseCommand(Context& ctx, const Args& args);
int musterCommand(Context& ctx, const Args& args);

// Reaction planner: "ansatz --zeile TEXT ...".
int ansatzCommand(Context& ctx, const Args& args);

// Observed spectrum against the pattern of a formula: "vergleich FORMEL [MASSE:HAEUFIGKEIT ...]".
int vergleichCommand(Context& ctx, const Args& args);

// Candidate sum formulas: "fragment FORMEL --masse M [--toleranz T] [--bereich VON-BIS ...]".
int fragmentCommand(Context& ctx, const Args& args);

}  // namespace molarix::cli
