// molarix-cli [--pse DATEI] [--json] [--erweitert] BEFEHL ARGUMENTE...
// The program's calculations for scripts, on the same engine and the same element file.

#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "cli/cli.h"
#include "cli/file_output.h"
#include "cli/pse_search.h"
#include "engine/core/file_io.h"
#include "engine/core/run_error.h"

namespace {

bool isHelp(const std::string& a) {
    return a == "--help" || a == "-h";
}

// The command's status, or the file error when the output could not be written whole:
// everything is flushed first, so that a full disk or a closed output is noticed at the
// very end too.
int beenden(molarix::cli::Context& ctx, const molarix::cli::FileOutputBuffer& ausgabe, int status) {
    using namespace molarix;
    ctx.out->flush();
    if (ausgabe.fehler() == 0 && *ctx.out) return status;
    const int error = ausgabe.fehler() != 0 ? ausgabe.fehler() : EIO;
    *ctx.err << "Ausgabe nicht geschrieben: " << fileErrorMessage(error) << '\n';
    return cli::kDateifehler;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace molarix;
    // The streams are used only through C++; unsynchronised they buffer on their own.
    std::ios::sync_with_stdio(false);
    cli::FileOutputBuffer ausgabe(STDOUT_FILENO);
    std::ostream out(&ausgabe);
    auto ctx = std::make_unique<cli::Context>();
    ctx->in = &std::cin;
    ctx->out = &out;
    ctx->err = &std::cerr;
    auto ende = [&](int status) { return beenden(*ctx, ausgabe, status); };
    // Whatever goes wrong, a script gets a message and a status that says what kind of
    // failure it was; no exception leaves main.
    try {
        std::optional<std::string> psePath;
        // Scripts switch the extended formula language on for every call with
        // MOLARIX_ERWEITERT=1, a single call with --erweitert.
        const char* umgebung = std::getenv("MOLARIX_ERWEITERT");
        bool erweitert = umgebung && std::string_view(umgebung) == "1";
        int i = 1;
        for (; i < argc; ++i) {
            const std::string a = argv[i];
            if (a == "--json") {
                ctx->json = true;
            } else if (a == "--erweitert") {
                erweitert = true;
            } else if (a == "--pse" || a.rfind("--pse=", 0) == 0) {
                const bool attached = a != "--pse";
                if (!attached && i + 1 >= argc) {
                    return ende(cli::fehler(*ctx, cli::kAufruffehler,
                                            "--pse braucht eine Datei: --pse DATEI"));
                }
                psePath = attached ? a.substr(6) : std::string(argv[++i]);
                if (psePath->empty()) {
                    return ende(cli::fehler(*ctx, cli::kAufruffehler,
                                            "--pse braucht eine Datei: --pse DATEI"));
                }
            } else if (isHelp(a)) {
                cli::printOverview(*ctx->out);
                return ende(cli::kOk);
            } else {
                break;
            }
        }
        if (i >= argc) {
            cli::printOverview(std::cerr);
            return ende(cli::kAufruffehler);
        }
        const std::string name = argv[i++];
        const cli::Args args(argv + i, argv + argc);
        const cli::Command* command = cli::findCommand(name);
        if (!command) {
            const int status =
                cli::fehler(*ctx, cli::kAufruffehler, "Unbekannter Befehl: " + cli::gezeigt(name));
            cli::printOverview(std::cerr);
            return ende(status);
        }
        for (const std::string& a : args) {
            if (isHelp(a)) {
                cli::printCommandHelp(*command, *ctx->out);
                return ende(cli::kOk);
            }
        }
        try {
            pseinit(ctx->pse);
            cli::pseLaden(ctx->pse, psePath);
        } catch (const RunError& e) {
            return ende(cli::fehler(*ctx, cli::kDateifehler, e.what()));
        }
        if (erweitert) cli::erweitertLesen(*ctx);
        try {
            return ende(command->run(*ctx, args));
        } catch (const RunError& e) {
            ctx->out->flush();
            return ende(cli::fehler(*ctx, cli::kEingabefehler, e.what()));
        }
    } catch (const std::bad_alloc&) {
        return ende(cli::fehler(*ctx, cli::kEingabefehler, msg::kOutOfMemory));
    } catch (const std::exception& e) {
        return ende(
            cli::fehler(*ctx, cli::kInternerFehler, std::string("Interner Fehler: ") + e.what()));
    } catch (...) {
        return ende(cli::fehler(*ctx, cli::kInternerFehler, "Interner Fehler"));
    }
}
