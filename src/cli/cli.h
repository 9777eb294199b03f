#pragma once
// The command-line tool's shared pieces: what every command gets, how it reports an error,
// the one formula calculation for a formula from the command line or from a line of input,
// and the commands.

#include <iosfwd>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/output_buffer.h"
#include "engine/elements/element_table.h"
#include "engine/formula/abbreviations.h"
#include "engine/formula/formula_language.h"
#include "engine/isotopes/formula_calculation.h"

namespace molarix::cli {

// Exit statuses, one per kind of outcome, so that a script can tell them apart.
inline constexpr int kOk = 0;
inline constexpr int kEingabefehler = 1;   // a formula, a value or a calculation failed
inline constexpr int kAufruffehler = 2;    // the command line itself does not fit
inline constexpr int kDateifehler = 3;     // the element file could not be read, or the
                                           // output not written
inline constexpr int kInternerFehler = 4;  // anything else: a fault of the program

struct Context {
    PseTabelle pse;     // loaded from --pse, or the first PSE.DAT found (pse_search.h)
    bool json = false;  // --json: JSON instead of the page's tables
    // --erweitert (or MOLARIX_ERWEITERT=1): every formula and reaction line is read in the
    // extended language, with the abbreviations of the user's list (or the defaults).
    Abbreviations abkuerzungen;
    FormulaLanguage sprache;  // flat unless sprache.abkuerzungen points at abkuerzungen
    std::istream* in;         // the formulas of "-"
    std::ostream* out;        // results
    std::ostream* err;        // messages
};

using Args = std::vector<std::string>;
using CommandFn = int (*)(Context&, const Args&);

struct Command {
    const char* name;
    const char* usage;     // the arguments after "molarix-cli", as a usage error shows them
    const char* synopsis;  // every form and option, as the help shows them
    const char* purpose;   // one line
    const char* details;   // options and output, a few lines
    const char* example;   // one realistic call
    CommandFn run;
};

// The commands, one entry each; main() finds them by name.
const std::vector<Command>& commands();
const Command* findCommand(std::string_view name);

// "molarix-cli --help" and "molarix-cli BEFEHL --help".
void printOverview(std::ostream& out);
void printCommandHelp(const Command& c, std::ostream& out);

// Reports an error and returns its status: the message on the error stream and, with
// --json, also as one object {"fehler": message} on the output, so that every outcome of a
// command can be parsed. The message is UTF-8; it may span lines.
int fehler(Context& ctx, int status, const std::string& message);
// The usage line of a command as an error.
int aufruffehler(Context& ctx, const Command& c);
int aufruffehler(Context& ctx, std::string_view name);

// A text fit to be shown in a message: valid UTF-8 as it is, other bytes read as Latin-1,
// and every control character written out (ESC as "\x1B", a tab as "\t", a line end as
// "\n"), so that nothing typed can act on the terminal or break a message's lines.
std::string zeigbar(std::string_view text);
// A text from the command line or a line of input, fit to be shown in a message: zeigbar,
// and a very long text cut with "…" after 80 characters.
std::string gezeigt(std::string_view arg);

// Why a formula gave no result.
struct Formelproblem {
    std::string meldung;  // as the error stream shows it: "H2o\n  ^" for a rejected formula
    std::string grund;    // on one line, for a record of a batch: "Formelfehler an Stelle 3"
};

// The one formula calculation for a formula from outside (an argument or a line of input,
// UTF-8 or Latin-1, see text8.h). Refused with a reason: the empty formula, a formula of
// more than 60 characters (the program's formulas end there; cutting would calculate
// another formula), one that the check rejects, one that does not begin with an element
// symbol (it has no composition), and a run-time error of the calculation.
std::optional<Formelproblem> rechnen(Context& ctx, std::string_view text, Musterwahl wahl,
                                     Formelrechnung& out);

// The summed composition of a formula of the extended language, for the JSON objects:
// [{"symbol": "C", "oz": 6, "massenzahl": 0, "anzahl": 8}, {"symbol": "13C", …}], a
// whole count as an integer.
nlohmann::json zusammensetzungJson(const Composition& c, const PseTabelle& pse);
// Adds "zusammensetzung" and "ladung" to j for a result of the extended language.
void spracheJson(nlohmann::json& j, const Formelrechnung& r, const PseTabelle& pse);

// A symbol as stored (" C", "Cl") as it is shown: without the leading blank, UTF-8.
std::string symbolText(const std::string& stored);
// "Fehlende Daten: Die Daten zu diesem Element fehlen! (Xx)" for a symbol as stored.
std::string fehlendeDatenMeldung(const std::string& symbol);
// The messages of every symbol, joined by "; " for one line of a record.
std::string fehlendeDatenMeldung(const std::vector<std::string>& symbole);

// What the flat scanner cut without a word, as notes (pieces to 10 characters, symbols to
// 2): "Formelstück „C2147483648“ auf 10 Zeichen gekürzt, gelesen als „C214748364“". The
// program keeps the cut; the command line says it.
std::vector<std::string> kuerzungsHinweise(const FormulaState& f);
// Whether a cut dropped digits or a '.', so that a count is another than typed: the
// command then ends with kEingabefehler.
bool anzahlGekuerzt(const FormulaState& f);

// What a calculated formula lacks without being an error: elements without data, and what
// the scanner cut. The result is printed as the program computes it, and this is said
// beside it: on the error stream, with --json in the object ("fehlende", "hinweise"); the
// command then ends with kEingabefehler unless the result is complete.
struct ResultNotes {
    std::vector<std::string> fehlende;  // symbols as stored (" X"), in formula order
    std::vector<std::string> hinweise;  // kuerzungsHinweise
    bool anzahl = false;                // anzahlGekuerzt
    bool vollstaendig() const { return fehlende.empty() && !anzahl; }
    // The one-line reason for a record's "fehler" column: the missing data, then a cut
    // count; empty for a complete result.
    std::string grund() const;
};
ResultNotes resultNotes(const FormulaState& f, std::vector<std::string> fehlende);
// Adds "fehlende" (always, or only when there are any) and "hinweise" (when there are any).
void befundJson(nlohmann::json& j, const ResultNotes& b, bool fehlendeImmer);
// The messages on the error stream, each on its own line, for a single formula.
void befundMelden(Context& ctx, const ResultNotes& b);

// True for the batch form "BEFEHL -": the formulas come one per line from ctx.in, decoded
// like an argument, and each gives one result line or one error record with its line
// number (batch.h). The status is kOk when every line gave a complete result, else
// kEingabefehler.
bool istStapel(const Args& args);

// A text as a field of a tab-separated line: UTF-8, and a tab inside it, which would start
// another column, as a blank. appendFeld takes the program's Latin-1.
std::string feld(std::string_view outside);
void appendFeld(std::string& out, std::string_view latin1);

// "Zeile N: message" on the error stream, for a line of a batch.
void zeilenmeldung(Context& ctx, long long zeile, const std::string& message);

struct BatchLine;
// The error record of a line of a batch: the line number, the line as it came (a long one
// shortened as in messages), the one-line reason; in a table with `leereSpalten` empty
// result columns before the reason. The reason also goes to the error stream.
void fehlerzeile(Context& ctx, Ausgabe& out, const BatchLine& zeile, const Formelproblem& p,
                 int leereSpalten);

// Element data: "element N", "pruefen".
int elementCommand(Context& ctx, const Args& args);
int pruefenCommand(Context& ctx, const Args& args);

// Formulas: "molmasse FORMEL|-" (molar mass, monoisotopic mass, analysis), "muster
// FORMEL|-" (isotope pattern).
int molmasseCommand(Context& ctx, const Args& args);
int musterCommand(Context& ctx, const Args& args);

// Reaction planner: "ansatz --zeile TEXT ...".
int ansatzCommand(Context& ctx, const Args& args);

// Observed spectrum against the pattern of a formula: "vergleich FORMEL|- [MASSE:HAEUFIGKEIT ...]".
int vergleichCommand(Context& ctx, const Args& args);

// Candidate sum formulas: "fragment FORMEL --masse M [--toleranz T] [--bereich VON-BIS ...]".
int fragmentCommand(Context& ctx, const Args& args);

}  // namespace molarix::cli
