#include "cli/pse_search.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "cli/cli.h"
#include "engine/core/file_io.h"
#include "engine/core/run_error.h"
#include "engine/formula/formula_language.h"

namespace molarix::cli {

namespace {

// The installed copy, relative to the folder that holds the program (set by the build
// from the install folders, "../share/molarix/PSE.DAT" as a rule).
#ifndef MOLARIX_PSE_FROM_BIN
#define MOLARIX_PSE_FROM_BIN "../share/molarix/PSE.DAT"
#endif

std::string umgebung(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// Whether something is there to be loaded: a file, or anything whose loading says more
// than that it is missing (a folder, a loop of links, a file not to be read).
bool vorhanden(const std::string& pfad) {
    struct stat st {};
    if (::stat(pfad.c_str(), &st) == 0) return true;
    return errno != ENOENT && errno != ENOTDIR;
}

}  // namespace

std::vector<std::string> pseOrte() {
    std::vector<std::string> orte = {kPseFileName};
    auto dazu = [&orte](const std::filesystem::path& p) {
        const std::string s = p.lexically_normal().string();
        for (const std::string& o : orte) {
            if (o == s) return;
        }
        orte.push_back(s);
    };
    if (const std::string home = umgebung("MOLARIX_HOME"); !home.empty()) {
        dazu(std::filesystem::path(home) / kPseFileName);
    }
    if (const std::string home = umgebung("HOME"); !home.empty()) {
        dazu(std::filesystem::path(home) / "Molarix" / kPseFileName);
    }
    std::error_code ec;
    const std::filesystem::path programm = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && programm.is_absolute()) dazu(programm.parent_path() / MOLARIX_PSE_FROM_BIN);
    return orte;
}

void pseLaden(PseTabelle& pse, const std::optional<std::string>& pfad) {
    if (pfad) {
        pseladen(pse, *pfad, PseZugriff::nurLesen);
        return;
    }
    const std::vector<std::string> orte = pseOrte();
    for (std::size_t i = 0; i < orte.size(); ++i) {
        if (!vorhanden(orte[i])) continue;
        if (i == 0) {
            // The current folder's file, as it always was: its error alone.
            pseladen(pse, orte[i], PseZugriff::nurLesen);
            return;
        }
        try {
            pseladen(pse, orte[i], PseZugriff::nurLesen);
        } catch (const RunError& e) {
            throw RunError(std::string(e.what()) + ": " + zeigbar(orte[i]));
        }
        return;
    }
    std::string versucht;
    for (const std::string& o : orte) {
        versucht += versucht.empty() ? "" : ", ";
        versucht += o == kPseFileName ? "./" + o : zeigbar(o);
    }
    throw RunError(std::string(msg::kFileNotFound) + " (" + kPseFileName +
                   "), gesucht: " + versucht);
}

std::string abkuerzungsDatei() {
    if (const std::string home = umgebung("MOLARIX_HOME"); !home.empty()) {
        return (std::filesystem::path(home) / kAbbreviationFileName).lexically_normal().string();
    }
    if (const std::string home = umgebung("HOME"); !home.empty()) {
        return (std::filesystem::path(home) / "Molarix" / kAbbreviationFileName)
            .lexically_normal()
            .string();
    }
    return {};
}

void erweitertLesen(Context& ctx) {
    const std::string pfad = abkuerzungsDatei();
    if (pfad.empty()) {
        ctx.abkuerzungen = Abbreviations::defaults(ctx.pse);
    } else {
        AbbreviationFile datei = abkuerzungenLaden(pfad, ctx.pse, false);
        for (const std::string& m : datei.meldungen) *ctx.err << zeigbar(pfad) << ": " << m << '\n';
        ctx.abkuerzungen = std::move(datei.liste);
    }
    ctx.sprache.abkuerzungen = &ctx.abkuerzungen;
}

}  // namespace molarix::cli
