#include "engine/hires/ion_calculation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/number_text.h"
#include "engine/core/text8.h"
#include "engine/elements/main_isotope.h"
#include "engine/formula/ion.h"
#include "engine/formula/rdbe.h"

namespace molarix {

namespace {

// The symbol as a formula writes it: without the leading blank of one-letter symbols.
std::string bareSymbol(const PseTabelle& pse, int oz) {
    std::string s = PseTabelle::contains(oz) ? pse[oz].symbol.str() : "";
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return latin1ToUtf8(s);
}

const isotop* labelledIsotope(const elementdaten& e, std::int32_t massenzahl) {
    const int count = std::min<int>(e.isotopenzahl, 10);
    for (int j = 1; j <= count; ++j) {
        if (e.isotope[j].massenzahl == massenzahl) return &e.isotope[j];
    }
    return nullptr;
}

// "2", "0.5", "1.333333": a whole count without decimals, another with at most six.
std::string countText(long double count) {
    if (count == std::floor(count)) return formatFixed(count, 0, 0);
    std::string s = formatFixed(count, 0, 6);
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

// "C8H11N4O2^+", "CH2Cl2", "C7[13C]H8", "NaCl": carbon, then hydrogen, then the others in
// alphabetical order of their symbols (all alphabetical without carbon); a labelled isotope
// in brackets after its element; the charge after a caret. Counts of 1 are left out, other
// counts written as whole numbers or with up to six decimals.
std::string ionHill(const Composition& composition, const PseTabelle& pse) {
    std::vector<CompositionEntry> entries;
    for (const CompositionEntry& e : composition.entries) {
        if (e.count != 0) entries.push_back(e);
    }
    const bool hasCarbon = std::any_of(entries.begin(), entries.end(),
                                       [&](const auto& e) { return bareSymbol(pse, e.oz) == "C"; });
    auto rank = [&](const CompositionEntry& e) {
        const std::string s = bareSymbol(pse, e.oz);
        if (hasCarbon && s == "C") return 0;
        if (hasCarbon && s == "H") return 1;
        return 2;
    };
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const CompositionEntry& a, const CompositionEntry& b) {
                         const int ra = rank(a), rb = rank(b);
                         if (ra != rb) return ra < rb;
                         const std::string sa = bareSymbol(pse, a.oz), sb = bareSymbol(pse, b.oz);
                         if (sa != sb) return sa < sb;
                         return a.massenzahl < b.massenzahl;
                     });
    std::string out;
    for (const CompositionEntry& e : entries) {
        if (e.massenzahl != 0) {
            out += '[' + std::to_string(e.massenzahl) + bareSymbol(pse, e.oz) + ']';
        } else {
            out += bareSymbol(pse, e.oz);
        }
        if (e.count != 1) out += countText(e.count);
    }
    const int z = composition.charge;
    if (z != 0) {
        out += '^';
        if (std::abs(z) != 1) out += std::to_string(std::abs(z));
        out += z > 0 ? '+' : '-';
    }
    return out;
}

}  // namespace

IonSetup ionSetup(std::string_view formulaLatin1, std::string_view ionUtf8, const PseTabelle& pse,
                  const Abbreviations& abbreviations) {
    IonSetup r;
    if (formulaLatin1.find_first_not_of(' ') == std::string_view::npos) {
        r.fault = IonSetupFault::emptyFormula;
        return r;
    }
    const ExtendedParse formula = parseExtendedFormula(formulaLatin1, pse, abbreviations);
    if (!formula.ok) {
        r.fault = IonSetupFault::formula;
        r.error = formula.error;
        r.message = formula.error.message;
        return r;
    }
    const IonParse ion = parseIon(ionUtf8, pse, abbreviations);
    if (!ion.ok) {
        r.fault = IonSetupFault::ion;
        r.error = ion.error;
        r.message = ion.error.message;
        return r;
    }
    IonComposition composed = ionComposition(formula.composition, ion.ion);
    if (!composed.ok) {
        r.fault = IonSetupFault::composition;
        r.message = composed.message;
        return r;
    }
    r.ion = std::move(composed.composition);

    long double mono = 0, average = 0, nominal = 0;
    bool any = false;
    for (const CompositionEntry& e : r.ion.entries) {
        if (e.count == 0) continue;
        any = true;
        const elementdaten& element = pse[e.oz];
        const isotop* iso =
            e.massenzahl != 0 ? labelledIsotope(element, e.massenzahl) : hauptisotop(element);
        if (!iso) {
            r.fault = IonSetupFault::massData;
            r.message = e.massenzahl != 0
                            ? "Das Isotop " + entryName(e, pse) + " steht nicht in der PSE"
                            : "Keine Isotopendaten für " + entryName(e, pse);
            return r;
        }
        const long double isoMass = static_cast<long double>(iso->masse);
        const long double atomMass =
            e.massenzahl != 0 ? isoMass : static_cast<long double>(element.atommasse);
        mono += e.count * isoMass;
        average += e.count * atomMass;
        nominal += e.count * static_cast<long double>(iso->massenzahl);
    }
    if (!any) {
        r.fault = IonSetupFault::composition;
        r.message = "Das Ion enthält keine Atome";
        return r;
    }
    r.monoisotopicMz = massToCharge(mono, r.ion.charge);
    r.averageMz = massToCharge(average, r.ion.charge);
    r.nominalMass = nominal;
    r.rdbe = rdbe(r.ion);
    r.hill = ionHill(r.ion, pse);
    return r;
}

IonPatternResult ionPattern(const IonPatternRequest& request, const PseTabelle& pse) {
    IonPatternResult r;
    if (request.reuse) {
        r.fine = request.reuse;
    } else {
        FineStructureResult fine = fineStructure(request.ion, pse, request.fine);
        if (fine.status != FineStatus::ok) {
            r.status = fine.status;
            r.message = std::move(fine.message);
            return r;
        }
        r.fine = std::make_shared<const FineStructure>(std::move(fine.structure));
    }
    const std::vector<FinePeak>& lines = r.fine->peaks();
    if (lines.empty()) return r;
    auto most = std::max_element(lines.begin(), lines.end(), [](const auto& a, const auto& b) {
        return a.probability < b.probability;
    });
    r.mostAbundantMz = most->mz;
    r.centroids = centroids(lines, request.resolution);
    r.profile = profile(lines, request.resolution, request.profile);
    if (!request.observed.empty())
        r.match = matchPeaks(r.centroids, request.observed, request.match);
    return r;
}

}  // namespace molarix
