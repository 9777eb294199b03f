#pragma once
// The batch calculation of the reaction planner: up to five reaction lines become a table of
// at most 64 substances with their factors and molar masses, and every substance's mass to
// weigh in follows from one anchor substance. All amounts share one batch scale s:
//   amount = s * stoech * ueberschuss * Y(zeile),  mass = amount * molgewicht,
// where Y(z) is the product of the yields of lines 1..z.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/real48.h"
#include "engine/core/run_error.h"
#include "engine/core/short_string.h"
#include "engine/core/table.h"
#include "engine/elements/element_table.h"
#include "engine/formula/formula_language.h"
#include "engine/formula/formula_scanner.h"

namespace molarix {

inline constexpr int kReactionLines = 5;  // educts and four steps
inline constexpr std::size_t kMaxLineLength = 70;
inline constexpr int kBatchSize = 64;  // substances in one batch
inline constexpr int kYieldCount = 10;

struct substanz {
    Real48 ueberschuss;  // excess factor
    Real48 stoech;       // stoichiometric factor
    Real48 molgewicht;   // > 0 for a substance of the list, see substanzzahl
    ShortString<kMaxFormulaLength> formeltext;
    std::uint8_t zeile = 0;  // line 1..5 the substance came from
    Real48 einwaage;         // mass to weigh in
    Real48 dichte;           // 0: none set
    Real48 konzentration;    // mol per litre, 0: none set
};

using Ansatz = Table<substanz, kBatchSize, 1>;

struct ReactionState {
    ReactionState() { ausbeute.fill(Real48(1.0L)); }

    Table<ShortString<kMaxLineLength>, kReactionLines, 1> zeilentext;  // Latin-1
    Ansatz ansatz;
    Ansatz altansatz;                        // the batch before the last evaluation
    Table<Real48, kYieldCount, 1> ausbeute;  // yield of each line as a fraction, 1.0 at start
    Real48 sollmenge;                        // the amount typed into the "Molmenge" row
    std::int32_t bezug = 0;                  // anchor chosen by uebernehmen, 1..64
    // The position of the substance a new yield rescales the batch from ("a&kt. Pos.:"),
    // as the planner grid's column or as typed; none while the field holds no number.
    std::optional<std::int32_t> aktpos = 0;
    // Pieces of the lines that found no place in the 64 entries at the last zerlegen.
    int ausgelassen = 0;
    // Pieces longer than a formula holds (60 characters), cut at the last zerlegen: the
    // substance's position and the piece as typed. The program keeps the cut; a tool says it.
    std::vector<std::pair<int, std::string>> gekuerzt;
};

// A run-time error at one substance of the batch: one of its values left the Real48 range.
// what() is the message the program shows; position and wert let a tool name the substance.
class SubstanceError : public RunError {
  public:
    SubstanceError(const std::string& message, int position, const char* wert)
        : RunError(message), position(position), wert(wert) {}
    int position;      // 1..64
    const char* wert;  // "Koeffizient", "Formel", "Molmasse" or "Einwaage"
};

// zeilentext[zeile] := text, cut to 70 characters.
void setZeilentext(ReactionState& state, int zeile, std::string_view text);

// The substances: the leading run of entries with molgewicht > 0, at most 64.
int substanzzahl(const Ansatz& ansatz);

// Y(z): 1.0 times ausbeute[1], ..., ausbeute[z], rounded to Real48 after each product.
Real48 kumulierteAusbeute(const ReactionState& state, int zeile);

// The value of a coefficient prefix: its digits, '.' and ',' read as a decimal number. A
// reading that stops early (at a ',', a second '.', or a text ending in '.') gives the whole
// number of the digits read so far: "1.5" -> 1.5, "1,5" -> 1, "1.5,2" -> 15, "5." -> 5,
// "" -> 0. Never fails; the caller's store reports a value beyond Real48.
long double koeffizientenwert(std::string_view prefix);

// The steps of auswerten, in its order.
void sichern(ReactionState& state);
// Splits the non-empty lines at "+" into the table; pieces beyond the 64th are left out
// and counted in ausgelassen, pieces beyond 60 characters cut and listed in gekuerzt. In
// the extended language a '+' that closes a charge ("Ca^2+ + 2 Cl^-") separates nothing.
void zerlegen(ReactionState& state, const FormulaLanguage& sprache = {});
// A coefficient beyond Real48 throws SubstanceError. The coefficient is what stands before
// the formula: in the flat language everything before its first upper-case letter, in the
// extended language everything before its first letter or opening bracket ("2 [13C]H4",
// "3 py").
void koeffizienten(ReactionState& state, const FormulaLanguage& sprache = {});
// Molar mass of each new substance through the shared formula scanner: formula, its
// composition and molmasse are left with the data of the last substance. A molar mass
// beyond Real48 throws SubstanceError. In the extended language each substance is read
// with ChargeSigns::caretOnly, its molar mass is that of the summed composition (of the
// ion for a charged one), and a text that is no formula throws SubstanceError (wert
// "Formel") whose message names the substance, the position and the reason.
void molgewichte(ReactionState& state, FormulaState& formula, const PseTabelle& pse,
                 const FormulaLanguage& sprache = {});
void uebernehmen(ReactionState& state);

// The rows of the planner grid, one quantity each; rows kUeberschuss to kKonz take typed
// values.
enum PlanerZeile {
    kFormel = 0,
    kMolmasse,
    kUeberschuss,
    kStoech,
    kEinwaage,
    kMolmenge,
    kDichte,
    kKonz,
    kVolumen
};

// A value typed into the planner grid for substance `position` (1 to 64) in row `zeile`
// (kUeberschuss to kKonz), as read from the cell (nullopt when the text did not convert):
// stores it and rescales the batch from that substance with berechnen(position, zeile - 2).
// A text that did not convert stores nothing and rescales nothing, but a density still
// clears the concentration and a concentration the density, as either replaces the other.
// Returns whether it rescaled.
bool werteintragen(ReactionState& state, int position, int zeile, std::optional<long double> wert);

// Recomputes every einwaage from the anchor ansatz[position]. art is the edited row of the
// planner grid minus 2: 3 takes the scale from sollmenge, any other from the anchor's
// einwaage. A position outside 1..64 throws "Bereichsüberschreitung"; a zero factor at the
// anchor throws the floating-point division error; masses beyond Real48 the overflow, a
// substance's mass as SubstanceError.
void berechnen(ReactionState& state, std::uint8_t position, std::uint8_t art);

// Rebuilds the batch from the lines: sichern, zerlegen, koeffizienten, molgewichte,
// uebernehmen, berechnen(bezug, 0), each in the given language. The caller refreshes the
// planner grid afterwards.
void auswerten(ReactionState& state, FormulaState& formula, const PseTabelle& pse,
               const FormulaLanguage& sprache = {});

// The notice for pieces that did not fit into the batch (UTF-8), empty when none.
std::string ausgelassenMeldung(const ReactionState& state);

// The values the planner grid derives for a substance of the list: the amount in mol
// (einwaage / molgewicht), and the volume, from the concentration when one is set
// (einwaage / konzentration / molgewicht), else from the density (einwaage / dichte), else
// none.
long double molmenge(const substanz& s);
std::optional<long double> volumen(const substanz& s);

// The texts of the planner grid (Latin-1), so that the planner window and the command line
// show the same: column 0 the headings (row 0 empty, then "Molmasse" to "Volumen"), then
// one column per substance of the list: its formula, then every number as 8:3, the
// density, concentration and volume empty where none is set.
struct PlannerGrid {
    static constexpr int kRows = kVolumen + 1;
    std::vector<std::array<std::string, kRows>> columns;

    // The text at (column, row).
    const std::string& cell(int column, int row) const {
        return columns[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
    }
};
PlannerGrid plannerTexts(const ReactionState& state);

}  // namespace molarix
