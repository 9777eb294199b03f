#include <nlohmann/json.hpp>
#include <memory>
#include <optional>
#include <ostream>
#include <regex>

#include "cli/cli.h"
#include "core/text8.h"
#include "core/number_text.h"
#include "formula/formula_scanner.h"
#include "generator/candidate_search.h"

namespace molarix::cli {

namespace {

constexpr const char* kUsage =
    "Aufruf: molarix-cli fragment FORMEL --masse M [--toleranz T] [--bereich VON-BIS ...]\n";

struct Options {
    std::string formel;
    std::optional<std::string> masse;
    std::string toleranz = "0.5";
    std::vector<std::string> bereiche;
};

bool parseOptions(const Args& args, Options& o) {
    bool haveFormula = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--masse" && hasValue) {
            o.masse = args[++i];
        } else if (a == "--toleranz" && hasValue) {
            o.toleranz = args[++i];
        } else if (a == "--bereich" && hasValue) {
            o.bereiche.push_back(args[++i]);
        } else if (!haveFormula && a.rfind("--", 0) != 0) {
            o.formel = a;
            haveFormula = true;
        } else {
            return false;
        }
    }
    return haveFormula && o.masse.has_value();
}

}  // namespace

int fragmentCommand(Context& ctx, const Args& args) {
    Options o;
    if (!parseOptions(args, o)) {
        *ctx.err << kUsage;
        return 2;
    }
    const auto masse = readReal(*o.masse);
    const auto toleranz = readReal(o.toleranz);
    if (!masse || !toleranz) {
        *ctx.err << "Keine Zahl: " << (masse ? o.toleranz : *o.masse) << '\n';
        return 2;
    }

    // The Fragment page's calculation: formula, check, scan, slots; then the ranges as the
    // grid holds them, every row without an element emptied; then the search.
    auto r = std::make_unique<Formelrechnung>();
    if (!rechnen(ctx, o.formel, Musterwahl::keines, *r)) return 1;
    const FormulaState& f = r->formel;
    GeneratorState g;
    fragmentvorbereiten(g, f, ctx.pse);
    int rows = 0;  // the elements the ranges grid lists
    while (rows < kFragmentSlots && f.formelteile[rows + 1].anzahl > 0) ++rows;
    if (o.bereiche.size() > static_cast<std::size_t>(rows)) {
        *ctx.err << "Mehr Bereiche als Elemente: " << o.bereiche.size() << " für " << rows << '\n';
        return 2;
    }
    // A script gets a refusal rather than a range cut to the tables' 0 to 200.
    static const std::regex range(R"((-?\d+)-(-?\d+))");
    for (std::size_t i = 0; i < o.bereiche.size(); ++i) {
        std::smatch m;
        if (!std::regex_match(o.bereiche[i], m, range)) {
            *ctx.err << "Ungültiger Bereich: " << o.bereiche[i] << " (VON-BIS)\n";
            return 2;
        }
        const std::int64_t von = readInteger(m[1].str());
        const std::int64_t bis = readInteger(m[2].str());
        if (von < 0 || bis > kMaxFragmentCount) {
            *ctx.err << "Bereich außerhalb 0 bis " << kMaxFragmentCount << ": " << o.bereiche[i]
                     << '\n';
            return 2;
        }
        fragmentelement& e = g.fragmentelemente[static_cast<int>(i) + 1];
        e.von = static_cast<std::int32_t>(von);
        e.bis = static_cast<std::int32_t>(bis);
    }
    for (int i = rows + 1; i <= kFragmentSlots; ++i) g.fragmentelemente[i] = fragmentelement{};
    g.zielmasse = *masse;
    g.toleranz = *toleranz;
    vielfacheberechnen(g, f);
    const Trefferliste hits = *kandidatensuche(g, f);

    // The hits go out one by one: a list of millions costs no more memory than the search.
    if (ctx.json) {
        *ctx.out << "{\n  \"treffer\": [";
        for (std::size_t i = 0; i < hits.size(); ++i) {
            const Real48 m = hits.masse(i);
            const Real48 abweichung = static_cast<long double>(m) - g.zielmasse;
            nlohmann::json anzahlen = nlohmann::json::array();
            for (int s = 1; s <= hits.slotCount; ++s) anzahlen.push_back(hits.anzahl(i, s));
            const nlohmann::json hit = {
                {"masse", m.toDouble()},
                {"abweichung", abweichung.toDouble()},
                {"formel",
                 latin1ToUtf8(formelaufbereiten(f.formelteile, hits.counts(i), hits.slotCount))},
                {"anzahlen", anzahlen}};
            *ctx.out << (i ? ",\n    " : "\n    ") << hit.dump();
        }
        *ctx.out << (hits.empty() ? "]\n}\n" : "\n  ]\n}\n");
        return 0;
    }
    for (std::size_t i = 0; i < hits.size(); ++i) {
        const Real48 m = hits.masse(i);
        *ctx.out << trimRight(
                        hitMassText(m) + hitDeviationText(m, g.zielmasse) +
                        latin1ToUtf8(formelaufbereiten(f.formelteile, hits.counts(i), hits.slotCount)))
                 << '\n';
    }
    return 0;
}

}  // namespace molarix::cli
