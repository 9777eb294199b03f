#include "engine/hires/ion_calculation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/number_text.h"
#include "engine/core/text8.h"
#include "engine/elements/main_isotope.h"
#include "engine/formula/hill_formula.h"
#include "engine/formula/ion.h"
#include "engine/formula/rdbe.h"

namespace molarix {

namespace {

const isotop* labelledIsotope(const elementdaten& e, std::int32_t massenzahl) {
    const int count = std::min<int>(e.isotopenzahl, 10);
    for (int j = 1; j <= count; ++j) {
        if (e.isotope[j].massenzahl == massenzahl) return &e.isotope[j];
    }
    return nullptr;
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
    r.hill = latin1ToUtf8(hillFormula(r.ion, pse));
    return r;
}

IonPatternResult ionPattern(const IonPatternRequest& request, const PseTabelle& pse,
                            FineStructure recycled) {
    IonPatternResult r;
    if (request.reuse) {
        r.fine = request.reuse;
    } else {
        FineStructureResult fine =
            fineStructure(request.ion, pse, request.fine, std::move(recycled));
        if (fine.status != FineStatus::ok) {
            r.status = fine.status;
            r.message = std::move(fine.message);
            return r;
        }
        // Not made const, so that the page may hand it back for its memory when no one
        // shows it any more.
        r.fine = std::make_shared<FineStructure>(std::move(fine.structure));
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
