#include <nlohmann/json.hpp>
#include <ostream>
#include <utility>

#include "cli/batch.h"
#include "cli/cli.h"
#include "engine/core/ascii.h"
#include "engine/core/number_text.h"
#include "engine/core/run_error.h"
#include "engine/core/text8.h"

namespace molarix::cli {

namespace {

constexpr const char* kKeinElementsymbol = "Die Formel beginnt nicht mit einem Elementsymbol";
constexpr std::size_t kGezeigtHoechstens = 80;  // characters of an argument in a message

// A control character (C0, DEL, C1) written out: "\t", "\n", "\r", else "\x1B".
bool istSteuerzeichen(unsigned char c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}
void appendSteuerzeichen(std::string& out, unsigned char c) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    switch (c) {
        case '\t':
            out += "\\t";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        default:
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
    }
}

// A formula (Latin-1) as a message shows it, control characters written out, with the
// marker line under it lined up: a written-out character takes its marker's column and
// blanks under the rest of it.
std::string formelMitMarken(const std::string& formel, const std::string& marken) {
    std::string text;
    std::string unter;
    for (std::size_t i = 0; i < formel.size(); ++i) {
        const auto c = static_cast<unsigned char>(formel[i]);
        const std::size_t vorher = text.size();
        if (istSteuerzeichen(c)) {
            appendSteuerzeichen(text, c);
        } else {
            appendLatin1AsUtf8(text, formel.substr(i, 1));
        }
        unter += i < marken.size() ? marken[i] : ' ';
        if (istSteuerzeichen(c)) unter.append(text.size() - vorher - 1, ' ');
    }
    return marken.empty() ? text : text + '\n' + trimRight(unter);
}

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

std::string zeigbar(std::string_view text) {
    const std::string utf8 = shownAsUtf8(text);
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x20 || c == 0x7F) {
            appendSteuerzeichen(out, c);
        } else if (c == 0xC2 && i + 1 < utf8.size() &&
                   static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) {
            // U+0080 to U+009F, the C1 controls (a terminal takes U+009B as CSI).
            appendSteuerzeichen(out, static_cast<unsigned char>(utf8[++i]));
        } else {
            out += utf8[i];
        }
    }
    return out;
}

std::string gezeigt(std::string_view arg) {
    std::string latin1 = utf8ToLatin1(arg);
    if (latin1.size() <= kGezeigtHoechstens) return zeigbar(arg);
    latin1.resize(kGezeigtHoechstens);
    return zeigbar(latin1ToUtf8(latin1)) + "…";
}

std::string symbolText(const std::string& stored) {
    const std::size_t first = stored.find_first_not_of(' ');
    return latin1ToUtf8(first == std::string::npos ? std::string() : stored.substr(first));
}

std::string fehlendeDatenMeldung(const std::string& symbol) {
    return "Fehlende Daten: Die Daten zu diesem Element fehlen! (" + zeigbar(symbolText(symbol)) +
           ")";
}

std::string fehlendeDatenMeldung(const std::vector<std::string>& symbole) {
    std::string text;
    for (const std::string& s : symbole) {
        if (!text.empty()) text += "; ";
        text += fehlendeDatenMeldung(s);
    }
    return text;
}

std::vector<std::string> kuerzungsHinweise(const FormulaState& f) {
    std::vector<std::string> texte;
    for (const Truncation& k : f.kuerzungen) {
        const bool stueck = k.art == Truncation::Kind::stueck;
        texte.push_back(
            (stueck ? "Formelstück \"" : "Symbol \"") + zeigbar(latin1ToUtf8(k.getippt)) +
            "\" auf " + std::to_string(stueck ? kMaxPieceLength : 2) +
            " Zeichen gekürzt: gelesen als \"" + zeigbar(latin1ToUtf8(k.gelesen)) + "\"");
    }
    return texte;
}

bool anzahlGekuerzt(const FormulaState& f) {
    for (const Truncation& k : f.kuerzungen) {
        if (k.anzahl) return true;
    }
    return false;
}

std::string ResultNotes::grund() const {
    std::string text = fehlendeDatenMeldung(fehlende);
    if (anzahl) {
        for (const std::string& h : hinweise) {
            if (!text.empty()) text += "; ";
            text += h;
        }
    }
    return text;
}

ResultNotes resultNotes(const FormulaState& f, std::vector<std::string> fehlende) {
    ResultNotes b;
    b.fehlende = std::move(fehlende);
    if (!f.kuerzungen.empty()) {
        b.hinweise = kuerzungsHinweise(f);
        b.anzahl = anzahlGekuerzt(f);
    }
    return b;
}

void befundJson(nlohmann::json& j, const ResultNotes& b, bool fehlendeImmer) {
    if (fehlendeImmer || !b.fehlende.empty()) {
        nlohmann::json fehlende = nlohmann::json::array();
        // As stored, as the symbols of the composition are: " H", "Xx".
        for (const auto& s : b.fehlende) fehlende.push_back(latin1ToUtf8(s));
        j["fehlende"] = std::move(fehlende);
    }
    if (!b.hinweise.empty()) j["hinweise"] = b.hinweise;
}

void befundMelden(Context& ctx, const ResultNotes& b) {
    for (const auto& s : b.fehlende) *ctx.err << fehlendeDatenMeldung(s) << '\n';
    for (const auto& h : b.hinweise) *ctx.err << h << '\n';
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
        return Formelproblem{formelMitMarken(formel, out.pruefung.markerLine),
                             "Formelfehler an Stelle " + std::to_string(out.pruefung.position)};
    }
    // The check tests nothing in a formula that does not begin with an upper-case letter,
    // and the scanner finds no element in it ("h2o", "2H2O"): it would give nothing at all.
    if (!isUpper(formel[0])) {
        return Formelproblem{formelMitMarken(formel, "^") + '\n' + kKeinElementsymbol,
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

void zeilenmeldung(Context& ctx, long long zeile, const std::string& message) {
    *ctx.err << "Zeile " << zeile << ": " << message << '\n';
}

void fehlerzeile(Context& ctx, Ausgabe& out, const BatchLine& zeile, const Formelproblem& p,
                 int leereSpalten) {
    zeilenmeldung(ctx, zeile.nummer, p.grund);
    // The line as it came; a long one shortened as arguments are in messages, so that a
    // line of any length gives a record of a few bytes.
    std::string formel;
    if (!zeile.gekuerzt && zeile.text.size() <= kGezeigtHoechstens) {
        formel = shownAsUtf8(zeile.text);
    } else {
        std::string latin1 = utf8ToLatin1(zeile.text);
        const bool lang = zeile.gekuerzt || latin1.size() > kGezeigtHoechstens;
        if (latin1.size() > kGezeigtHoechstens) latin1.resize(kGezeigtHoechstens);
        formel = lang ? latin1ToUtf8(latin1) + "…" : shownAsUtf8(zeile.text);
    }
    std::string& o = out.text();
    if (ctx.json) {
        o +=
            nlohmann::json{{"zeile", zeile.nummer}, {"formel", formel}, {"fehler", p.grund}}.dump();
    } else {
        appendInt(o, zeile.nummer);
        o += '\t';
        o += feld(formel);
        o.append(static_cast<std::size_t>(leereSpalten) + 1, '\t');
        o += p.grund;
    }
    o += '\n';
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
         "Mit --json: ergebnis (0, oder die Ordnungszahl des ersten Elements, das nicht passt).\n"
         "Rückgabewert 1, wenn ein Element nicht passt.",
         "molarix-cli pruefen", pruefenCommand},
        {"molmasse", "molmasse FORMEL", "molmasse FORMEL | molmasse -",
         "Molmasse, monoisotopische Masse und Elementaranalyse einer Summenformel.",
         "Die monoisotopische Masse zählt jedes Atom mit der Masse des häufigsten Isotops\n"
         "seines Elements. - statt FORMEL liest eine Formel je Zeile von der Standardeingabe und\n"
         "schreibt je Zeile ein Ergebnis: Spalten durch Tabulatoren getrennt, mit Kopfzeile\n"
         "(zeile, formel, molmasse, monoisotopisch, fehler), mit --json JSON Lines. Eine\n"
         "fehlerhafte Zeile gibt einen Fehlereintrag mit ihrer Nummer; der Lauf geht weiter.\n"
         "Ein Element ohne Daten wird genannt (mit --json in fehlende) und gibt den\n"
         "Rückgabewert 1; die Molmasse steht, wie das Programm sie rechnet.",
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
         "N=WERT gilt für die Zeilen 2 bis 5, als Bruchteil über 0 bis 1 (0.9). POS ist die\n"
         "Nummer einer Substanz in der Folge des Ansatzes; --einwaage oder --molmenge legt den\n"
         "Maßstab fest. Einwaage, Molmenge, Dichte und Konzentration sind größer als 0.",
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
         "[--monoisotopisch]\n"
         "  fragment [FORMEL] --masse MZ|- [--ion ION] [--toleranz Tppm|TmDa|T] "
         "[--element SYMBOL=VON-BIS ...] [--rdbe MIN-MAX] [--rdbe-ganzzahlig|--rdbe-halbzahlig] "
         "[--stickstoffregel] [--regeln] [--beobachtet DATEI] [--sortierung ppm|score]",
         "Summenformeln zu einer Masse, aus den Elementen der Formel.",
         "--toleranz T in u (Vorgabe 0.5) oder in ppm der Masse (10ppm). Je Element der\n"
         "Formel ein --bereich in ihrer Folge, 0 bis 200 (Vorgabe 0-5). --monoisotopisch\n"
         "rechnet mit der Masse des häufigsten Isotops jedes Elements statt der Atommasse.\n"
         "\n"
         "Genaue Suche (mit einer der folgenden Optionen, --toleranz in mDa oder --masse -):\n"
         "MZ ist das m/z des Ions (--ion, Vorgabe M, z. B. [M+H]+, [M-H]-, [M+2H]2+); jedes\n"
         "Atom zählt mit der Masse des häufigsten Isotops, ein markiertes (13C) mit seiner,\n"
         "m/z = (k·M + Addukt - Verlust - z·0.000548579909)/|z|. --toleranz in ppm (Vorgabe\n"
         "5ppm), mDa oder u. Elemente: die der FORMEL mit ihren --bereich (0 bis 10000,\n"
         "Vorgabe 0-5) und jedes --element SYMBOL=VON-BIS (C=0-100, Cl=0-4, 13C=0-2, D=0-4);\n"
         "ohne beide C 0-100, H 0-200, N 0-10, O 0-20, P 0-2, S 0-3. Filter: --rdbe MIN-MAX\n"
         "(RDBE des neutralen Moleküls M), --rdbe-ganzzahlig / --rdbe-halbzahlig (RDBE des\n"
         "Ions ohne seine Ladung: ganzzahlig für Moleküle und Radikalionen, halbzahlig für\n"
         "Ionen wie [M+H]+), --stickstoffregel (für M), --regeln (Elementverhältnisse zu C im\n"
         "üblichen Bereich nach Kind und Fiehn 2007 und die LEWIS/SENIOR-Prüfung für M).\n"
         "--beobachtet DATEI bewertet jeden Treffer mit dem Score 0-100 seines Isotopenmusters\n"
         "(R = 100000) gegen die Peakliste (m/z und Intensität je Zeile). Sortiert nach |Δ ppm|\n"
         "oder mit --sortierung score nach dem Score. Δ = m/z des Treffers - MZ, in ppm von MZ\n"
         "und in mDa. --masse - liest die Ziele zeilenweise von der Eingabe (eine Zeile je\n"
         "Treffer: zeile, mz, formel, ion, masse, ppm, mda, rdbe[, score], fehler).",
         "molarix-cli fragment --masse 195.087652 --ion \"[M+H]+\" --toleranz 2ppm "
         "--element C=0-20 --element H=0-30 --element N=0-6 --element O=0-6 "
         "--rdbe 0-40 --regeln",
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
           "Die Rechnungen von Molarix für Skripte, mit derselben Elementdatei. Ohne --json die\n"
           "Tabellen, wie das Programm sie zeigt; mit --json ein JSON-Objekt, auch für Fehler\n"
           "({\"fehler\": ...}).\n\n"
           "Elementdatei: --pse DATEI, sonst die erste vorhandene von ./PSE.DAT,\n"
           "$MOLARIX_HOME/PSE.DAT, ~/Molarix/PSE.DAT und der installierten Datei\n"
           "(share/molarix/PSE.DAT neben dem bin-Ordner des Programms); sie wird nur gelesen.\n"
           "\nBefehle:\n";
    for (const Command& c : commands()) {
        out << "  " << c.synopsis << "\n      " << c.purpose << '\n';
    }
    out << "\nmolarix-cli BEFEHL --help zeigt die Einzelheiten eines Befehls.\n"
           "Rückgabewerte: 0 Erfolg, 1 Fehler in Eingabe oder Rechnung (auch ein Element ohne\n"
           "Daten, eine vom Formelleser gekürzte Anzahl), 2 Aufruffehler, 3 Dateifehler\n"
           "(Elementdatei oder Ausgabe), 4 interner Fehler.\n";
}

void printCommandHelp(const Command& c, std::ostream& out) {
    out << "Aufruf: molarix-cli [--pse DATEI] [--json] " << c.synopsis << "\n\n"
        << c.purpose << '\n'
        << c.details << "\n\nBeispiel:\n  " << c.example << '\n';
}

}  // namespace molarix::cli
