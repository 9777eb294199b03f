#include <nlohmann/json.hpp>
#include <ostream>

#include "cli/cli.h"
#include "engine/core/number_text.h"
#include "engine/core/run_error.h"
#include "engine/core/text8.h"

namespace molarix::cli {

namespace {

constexpr const char* kKeinElementsymbol = "Die Formel beginnt nicht mit einem Elementsymbol";
constexpr std::size_t kGezeigtHoechstens = 80;  // characters of an argument in a message

}  // namespace

int fehler(Context& ctx, int status, const std::string& message) {
    // Every text leaving the program is UTF-8, also a foreign message that quotes bytes.
    const std::string text = shownAsUtf8(message);
    *ctx.err << text << '\n';
    if (ctx.json) *ctx.out << nlohmann::json{{"fehler", text}}.dump(2) << '\n';
    return status;
}

int aufruffehler(Context& ctx, const Command& c) {
    return fehler(ctx, kAufruffehler, std::string("Aufruf: molarix-cli ") + c.usage);
}

int aufruffehler(Context& ctx, std::string_view name) {
    const Command* c = findCommand(name);
    return c ? aufruffehler(ctx, *c) : fehler(ctx, kAufruffehler, "Unbekannter Befehl");
}

std::string gezeigt(std::string_view arg) {
    std::string latin1 = utf8ToLatin1(arg);
    if (latin1.size() <= kGezeigtHoechstens) return shownAsUtf8(arg);
    latin1.resize(kGezeigtHoechstens);
    return latin1ToUtf8(latin1) + "…";
}

std::string symbolText(const std::string& stored) {
    const std::size_t first = stored.find_first_not_of(' ');
    return latin1ToUtf8(first == std::string::npos ? std::string() : stored.substr(first));
}

std::string fehlendeDatenMeldung(const std::string& symbol) {
    return "Fehlende Daten: Die Daten zu diesem Element fehlen! (" + symbolText(symbol) + ")";
}

std::optional<Formelproblem> rechnen(Context& ctx, std::string_view text, Musterwahl wahl,
                                     Formelrechnung& out) {
    const std::string formel = utf8ToLatin1(text);
    if (formel.empty()) return Formelproblem{"Leere Formel", "Leere Formel"};
    if (formel.size() > kMaxFormulaLength) {
        const std::string grund = "Formel länger als 60 Zeichen";
        return Formelproblem{grund + ": " + gezeigt(text), grund};
    }
    formelrechnen(out, ctx.pse, formel, wahl);
    if (!out.geprueft()) {
        return Formelproblem{latin1ToUtf8(formel) + '\n' + trimRight(out.pruefung.markerLine),
                             "Formelfehler an Stelle " + std::to_string(out.pruefung.position)};
    }
    // The check tests nothing in a formula that does not begin with an upper-case letter,
    // and the scanner finds no element in it ("h2o", "2H2O"): it would give nothing at all.
    if (formel[0] < 'A' || formel[0] > 'Z') {
        return Formelproblem{latin1ToUtf8(formel) + "\n^\n" + kKeinElementsymbol,
                             kKeinElementsymbol};
    }
    if (out.rechenfehler) return Formelproblem{*out.rechenfehler, *out.rechenfehler};
    if (out.musterfehler) return Formelproblem{*out.musterfehler, *out.musterfehler};
    return std::nullopt;
}

std::string feld(std::string_view outside) {
    std::string text = shownAsUtf8(outside);
    for (char& c : text) {
        if (c == '\t') c = ' ';
    }
    return text;
}

void appendFeld(std::string& out, std::string_view latin1) {
    const std::size_t start = out.size();
    appendLatin1AsUtf8(out, latin1);
    for (std::size_t i = start; i < out.size(); ++i) {
        if (out[i] == '\t') out[i] = ' ';
    }
}

void fehlerzeile(Context& ctx, Ausgabe& out, long long zeile, const std::string& text,
                 const Formelproblem& p, int leereSpalten) {
    *ctx.err << "Zeile " << zeile << ": " << p.grund << '\n';
    std::string& o = out.text();
    if (ctx.json) {
        o += nlohmann::json{{"zeile", zeile}, {"formel", shownAsUtf8(text)}, {"fehler", p.grund}}
                 .dump();
    } else {
        appendInt(o, zeile);
        o += '\t';
        o += feld(text);
        o.append(static_cast<std::size_t>(leereSpalten) + 1, '\t');
        o += p.grund;
    }
    o += '\n';
    out.weiter();
}

bool istStapel(const Args& args) {
    return !args.empty() && args[0] == "-";
}

const std::vector<Command>& commands() {
    static const std::vector<Command> all = {
        {"element", "element N", "element N",
         "Die Daten eines Elements, wie die Seite PSE sie zeigt.",
         "N ist die Ordnungszahl, 0 bis 120. Mit --json: ordnungszahl, symbol, atommasse,\n"
         "isotope (massenzahl, masse, haeufigkeit).",
         "molarix-cli element 17", elementCommand},
        {"pruefen", "pruefen", "pruefen",
         "Prüft, ob die Häufigkeiten jedes Elements 1 bis 100 zusammen 1 ergeben.",
         "Mit --json: ergebnis (0, oder die Ordnungszahl des ersten Elements, das nicht passt).",
         "molarix-cli pruefen", pruefenCommand},
        {"molmasse", "molmasse FORMEL", "molmasse FORMEL | molmasse -",
         "Molmasse, monoisotopische Masse und Elementaranalyse einer Summenformel.",
         "Die monoisotopische Masse zählt jedes Atom mit der Masse des häufigsten Isotops\n"
         "seines Elements. - statt FORMEL liest eine Formel je Zeile von der Standardeingabe und\n"
         "schreibt je Zeile ein Ergebnis: Spalten durch Tabulatoren getrennt, mit Kopfzeile\n"
         "(zeile, formel, molmasse, monoisotopisch, fehler), mit --json JSON Lines. Eine\n"
         "fehlerhafte Zeile gibt einen Fehlereintrag mit ihrer Nummer; der Lauf geht weiter.",
         "printf 'C8H10N4O2\\nC6H12O6\\n' | molarix-cli molmasse -", molmasseCommand},
        {"muster", "muster FORMEL", "muster FORMEL | muster -",
         "Das Isotopenmuster des Molekülpeaks.",
         "Je Peak Masse und Häufigkeit in Prozent des größten. - statt FORMEL liest eine\n"
         "Formel je Zeile von der Standardeingabe (Spalten zeile, formel, peaks, fehlende, "
         "fehler;\n"
         "mit --json JSON Lines).",
         "molarix-cli muster C6H5Br", musterCommand},
        {"ansatz",
         "ansatz --zeile TEXT ... [--ausbeute N=WERT ...] [--einwaage POS=WERT | --molmenge "
         "POS=WERT] [--dichte POS=WERT ...] [--konz POS=WERT ...]",
         "ansatz --zeile TEXT ... [--ausbeute N=WERT ...] [--einwaage POS=WERT | --molmenge "
         "POS=WERT] [--dichte POS=WERT ...] [--konz POS=WERT ...]",
         "Die Ansatzberechnung: Einwaagen für eine Reaktion in bis zu fünf Zeilen.",
         "--zeile bis zu fünfmal, in Zeilenfolge: die Edukte, dann die Stufen. --ausbeute\n"
         "N=WERT gilt für die Zeilen 2 bis 5, als Bruchteil (0.9). POS ist die Nummer einer\n"
         "Substanz in der Folge des Ansatzes; --einwaage oder --molmenge legt den Maßstab fest.",
         "molarix-cli ansatz --zeile '2 H2 + O2' --zeile '2 H2O' --ausbeute 2=0.9 --einwaage "
         "1=4.032",
         ansatzCommand},
        {"vergleich", "vergleich FORMEL [MASSE:HAEUFIGKEIT ...]",
         "vergleich FORMEL|- [MASSE:HAEUFIGKEIT ...]",
         "Ein beobachtetes Spektrum gegen das berechnete Isotopenmuster.",
         "MASSE ganzzahlig, HAEUFIGKEIT in beliebiger Einheit, beide größer als 0; höchstens\n"
         "300 Peaks. Die Tabelle fasst 250 Zeilen; Peaks dahinter werden gemeldet. - statt\n"
         "FORMEL vergleicht jede Formel der Standardeingabe mit denselben Peaks (Spalten zeile,\n"
         "formel, molmasse, mittelmasse, abweichung, fehler; mit --json JSON Lines).",
         "molarix-cli vergleich C6H5Br 156:100 157:7 158:98 159:6", vergleichCommand},
        {"fragment", "fragment FORMEL --masse M [--toleranz T] [--bereich VON-BIS ...]",
         "fragment FORMEL --masse M [--toleranz T|Tppm] [--bereich VON-BIS ...] "
         "[--monoisotopisch]",
         "Summenformeln zu einer Masse, aus den Elementen der Formel.",
         "--toleranz T in u (Vorgabe 0.5) oder in ppm der Masse (10ppm). Je Element der\n"
         "Formel ein --bereich in ihrer Folge, 0 bis 200 (Vorgabe 0-5). --monoisotopisch\n"
         "rechnet mit der Masse des häufigsten Isotops jedes Elements statt der Atommasse.",
         "molarix-cli fragment CHNO --masse 194.0804 --toleranz 5ppm --monoisotopisch "
         "--bereich 0-20 --bereich 0-30 --bereich 0-6 --bereich 0-6",
         fragmentCommand},
    };
    return all;
}

const Command* findCommand(std::string_view name) {
    for (const Command& c : commands()) {
        if (name == c.name) return &c;
    }
    return nullptr;
}

void printOverview(std::ostream& out) {
    out << "Aufruf: molarix-cli [--pse DATEI] [--json] BEFEHL ARGUMENTE...\n"
           "Die Rechnungen von Molarix für Skripte, mit derselben Elementdatei (--pse, Vorgabe\n"
           "PSE.DAT im aktuellen Ordner). Ohne --json die Tabellen, wie das Programm sie zeigt;\n"
           "mit --json ein JSON-Objekt, auch für Fehler ({\"fehler\": ...}).\n\nBefehle:\n";
    for (const Command& c : commands()) {
        out << "  " << c.synopsis << "\n      " << c.purpose << '\n';
    }
    out << "\nmolarix-cli BEFEHL --help zeigt die Einzelheiten eines Befehls.\n"
           "Rückgabewerte: 0 Erfolg, 1 Fehler in Eingabe oder Rechnung, 2 Aufruffehler,\n"
           "3 Dateifehler, 4 interner Fehler.\n";
}

void printCommandHelp(const Command& c, std::ostream& out) {
    out << "Aufruf: molarix-cli [--pse DATEI] [--json] " << c.synopsis << "\n\n"
        << c.purpose << '\n'
        << c.details << "\n\nBeispiel:\n  " << c.example << '\n';
}

}  // namespace molarix::cli
