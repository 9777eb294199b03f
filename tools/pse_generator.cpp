// pse-generator ELEMENTS.XML ISOTOPES.XML OUT
//
// Builds the supplied element file from the Blue Obelisk Data Repository (BODR): its
// elements.xml gives symbols and standard atomic weights, its isotopes.xml the isotopes
// with exact mass, natural abundance (in percent) and half-life.
//
// What the file gets:
//   - records 1..103 carry the element's symbol, one-letter symbols with a leading blank
//     (" H"), iodine as " J" because the element picker's button says "J";
//   - an element with a natural composition gets its standard atomic weight and its
//     natural isotopes (abundance as a fraction of 1) in ascending mass number;
//   - an element without one gets its longest-lived isotope as its only isotope, with
//     abundance 1, and that isotope's exact mass as atomic mass;
//   - everything else stays as pseinit leaves it (record 0, records 104..120, unused
//     isotope slots).
// Notes on anything adjusted (renormalised abundances, dropped isotopes) go to stderr.

#include <QFile>
#include <QString>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/number_text.h"
#include "engine/core/run_error.h"
#include "engine/elements/element_table.h"

namespace {

using molarix::PseTabelle;
using molarix::Real48;

constexpr int kLastNamedElement = 103;  // records up to here get a symbol
constexpr int kMaxIsotopes = 10;
constexpr long double kSecondsPerYear = 365.25L * 86400.0L;  // Julian year, as in nuclear data
constexpr long double kAbundanceTolerance = 0.001L;          // the file's own consistency check

struct ElementData {
    QString symbol;
    std::optional<long double> mass;  // standard atomic weight
};

struct IsotopeData {
    int atomicNumber = -1;
    int massNumber = -1;
    std::optional<long double> exactMass;
    std::optional<long double> abundancePercent;
    std::optional<long double> halfLifeSeconds;
};

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what);
}

long double parseNumber(const QString& text, const QString& what) {
    const QString t = text.trimmed();
    const std::optional<long double> v =
        t.isEmpty() ? std::nullopt : molarix::readReal(t.toStdString());
    if (!v) fail("not a number for " + what.toStdString() + ": '" + text.toStdString() + "'");
    return *v;
}

int parseInteger(const QString& text, const QString& what) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok) fail("not an integer for " + what.toStdString() + ": '" + text.toStdString() + "'");
    return v;
}

// Half-lives come in seconds ("siUnits:s") or years ("units:y"); only the part after the
// prefix counts, the prefixes are not used consistently in the files.
long double halfLifeInSeconds(long double value, const QString& units) {
    const QString unit = units.section(':', -1);
    if (unit == "s") return value;
    if (unit == "y") return value * kSecondsPerYear;
    fail("unknown half-life unit '" + units.toStdString() + "'");
}

void openForReading(QFile& file, const QString& path) {
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly)) fail("cannot read " + path.toStdString());
}

void checkReader(const QXmlStreamReader& xml, const QString& path) {
    if (xml.hasError()) {
        fail(path.toStdString() + ":" + std::to_string(xml.lineNumber()) + ": " +
             xml.errorString().toStdString());
    }
}

// <atom> elements with <scalar dictRef="bo:atomicNumber">, <label dictRef="bo:symbol"
// value="..."> and <scalar dictRef="bo:mass">, keyed by atomic number.
std::map<int, ElementData> readElements(const QString& path) {
    QFile file;
    openForReading(file, path);
    QXmlStreamReader xml(&file);
    std::map<int, ElementData> elements;
    int number = -1;
    ElementData current;
    bool inAtom = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            const QString ref = xml.attributes().value("dictRef").toString();
            if (name == u"atom") {
                inAtom = true;
                number = -1;
                current = ElementData{};
            } else if (inAtom && name == u"label" && ref == "bo:symbol") {
                current.symbol = xml.attributes().value("value").toString();
            } else if (inAtom && name == u"scalar" && ref == "bo:atomicNumber") {
                number = parseInteger(xml.readElementText(), "bo:atomicNumber");
            } else if (inAtom && name == u"scalar" && ref == "bo:mass") {
                current.mass = parseNumber(xml.readElementText(), "bo:mass");
            }
        } else if (xml.isEndElement() && xml.name() == u"atom") {
            inAtom = false;
            if (number < 0) fail(path.toStdString() + ": an atom without atomic number");
            if (!elements.emplace(number, current).second) {
                fail(path.toStdString() + ": atomic number " + std::to_string(number) + " twice");
            }
        }
    }
    checkReader(xml, path);
    return elements;
}

// <isotope number="A"> elements with scalars bo:atomicNumber, bo:exactMass,
// bo:relativeAbundance (percent) and bo:halfLife (with units).
std::vector<IsotopeData> readIsotopes(const QString& path) {
    QFile file;
    openForReading(file, path);
    QXmlStreamReader xml(&file);
    std::vector<IsotopeData> isotopes;
    IsotopeData current;
    bool inIsotope = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            const auto attributes = xml.attributes();
            const QString ref = attributes.value("dictRef").toString();
            if (name == u"isotope") {
                inIsotope = true;
                current = IsotopeData{};
                current.massNumber =
                    parseInteger(attributes.value("number").toString(),
                                 "the mass number of " + attributes.value("id").toString());
            } else if (inIsotope && name == u"scalar") {
                const QString units = attributes.value("units").toString();
                if (ref == "bo:atomicNumber") {
                    current.atomicNumber = parseInteger(xml.readElementText(), ref);
                } else if (ref == "bo:exactMass") {
                    current.exactMass = parseNumber(xml.readElementText(), ref);
                } else if (ref == "bo:relativeAbundance") {
                    current.abundancePercent = parseNumber(xml.readElementText(), ref);
                } else if (ref == "bo:halfLife") {
                    current.halfLifeSeconds =
                        halfLifeInSeconds(parseNumber(xml.readElementText(), ref), units);
                }
            }
        } else if (xml.isEndElement() && xml.name() == u"isotope") {
            inIsotope = false;
            if (current.atomicNumber < 0 || !current.exactMass) {
                fail(path.toStdString() + ": isotope " + std::to_string(current.massNumber) +
                     " without atomic number or exact mass");
            }
            isotopes.push_back(current);
        }
    }
    checkReader(xml, path);
    return isotopes;
}

// " H" for "H", "He" for "He"; iodine is " J".
std::string storedSymbol(int atomicNumber, const QString& symbol) {
    if (atomicNumber == 53) return " J";
    if (symbol.size() == 1) return " " + symbol.toStdString();
    if (symbol.size() == 2) return symbol.toStdString();
    fail("symbol '" + symbol.toStdString() + "' of element " + std::to_string(atomicNumber) +
         " does not fit two characters");
}

struct Chosen {
    int massNumber;
    long double mass;
    long double abundance;  // fraction of 1
};

// The natural isotopes of one element as they go into the file: at most ten, ascending
// mass number, abundances adding up to 1 within the file's tolerance.
// Example: twelve isotopes keep the ten most abundant, rescaled to add up to 1.
std::vector<Chosen> naturalIsotopes(const std::string& symbol, std::vector<IsotopeData> natural) {
    const bool dropSome = static_cast<int>(natural.size()) > kMaxIsotopes;
    if (dropSome) {
        // Keep the ten most abundant; what is dropped is the rarest part of the element.
        std::stable_sort(natural.begin(), natural.end(), [](const auto& a, const auto& b) {
            return *a.abundancePercent > *b.abundancePercent;
        });
        std::fprintf(stderr, "%s: %zu natural isotopes, the %zu rarest dropped\n", symbol.c_str(),
                     natural.size(), natural.size() - kMaxIsotopes);
        natural.resize(kMaxIsotopes);
    }
    std::sort(natural.begin(), natural.end(),
              [](const auto& a, const auto& b) { return a.massNumber < b.massNumber; });
    std::vector<Chosen> chosen;
    long double sum = 0;
    for (const auto& iso : natural) {
        const long double fraction = *iso.abundancePercent / 100.0L;
        chosen.push_back({iso.massNumber, *iso.exactMass, fraction});
        sum += fraction;
    }
    if (dropSome || std::fabs(sum - 1.0L) > kAbundanceTolerance) {
        // The isotope pattern treats the abundances as a distribution: rescale them so they
        // add up to 1 again, keeping their proportions. After dropping isotopes this is done
        // even when the shortfall lies within the tolerance of the check.
        std::fprintf(stderr, "%s: abundances add up to %.6Lf, renormalised\n", symbol.c_str(), sum);
        for (auto& c : chosen) c.abundance /= sum;
    }
    return chosen;
}

void fillTable(PseTabelle& pse, const std::map<int, ElementData>& elements,
               const std::vector<IsotopeData>& isotopes) {
    molarix::pseinit(pse);
    for (int z = 1; z <= kLastNamedElement; ++z) {
        const auto found = elements.find(z);
        if (found == elements.end()) fail("element " + std::to_string(z) + " is missing");
        const ElementData& element = found->second;
        const std::string symbol = storedSymbol(z, element.symbol);

        std::vector<IsotopeData> natural;
        const IsotopeData* longestLived = nullptr;
        for (const auto& iso : isotopes) {
            if (iso.atomicNumber != z) continue;
            if (iso.abundancePercent && *iso.abundancePercent > 0) natural.push_back(iso);
            // Ties go to the lower mass number.
            if (iso.halfLifeSeconds &&
                (!longestLived || *iso.halfLifeSeconds > *longestLived->halfLifeSeconds ||
                 (*iso.halfLifeSeconds == *longestLived->halfLifeSeconds &&
                  iso.massNumber < longestLived->massNumber))) {
                longestLived = &iso;
            }
        }

        std::vector<Chosen> chosen;
        long double atomicMass = 0;
        if (!natural.empty()) {
            if (!element.mass) fail(element.symbol.toStdString() + " has no atomic weight");
            chosen = naturalIsotopes(element.symbol.toStdString(), natural);
            atomicMass = *element.mass;
        } else {
            if (!longestLived) {
                fail(element.symbol.toStdString() + " has neither natural isotopes nor half-lives");
            }
            chosen.push_back({longestLived->massNumber, *longestLived->exactMass, 1.0L});
            atomicMass = *longestLived->exactMass;
            std::fprintf(stderr, "%s: no natural composition, longest-lived isotope %d (%.4Lg s)\n",
                         element.symbol.toStdString().c_str(), longestLived->massNumber,
                         *longestLived->halfLifeSeconds);
        }

        molarix::elementdaten& e = pse[z];
        e.symbol.assign(symbol);
        molarix::store(e.atommasse, atomicMass);
        e.isotopenzahl = static_cast<std::uint8_t>(chosen.size());
        for (std::size_t j = 0; j < chosen.size(); ++j) {
            molarix::isotop& iso = e.isotope[static_cast<int>(j) + 1];
            iso.massenzahl = chosen[j].massNumber;
            molarix::store(iso.masse, chosen[j].mass);
            molarix::store(iso.haeufigkeit, chosen[j].abundance);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s ELEMENTS.XML ISOTOPES.XML OUT\n", argv[0]);
        return 2;
    }
    try {
        const auto elements = readElements(QString::fromLocal8Bit(argv[1]));
        const auto isotopes = readIsotopes(QString::fromLocal8Bit(argv[2]));
        auto pse = std::make_unique<PseTabelle>();
        fillTable(*pse, elements, isotopes);
        if (const int bad = molarix::psepruefen(*pse); bad != 0) {
            fail("the abundances of element " + std::to_string(bad) + " do not add up to 1");
        }
        molarix::psespeichern(*pse, argv[3]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    return 0;
}
