// molarix-cli [--pse DATEI] [--json] BEFEHL ARGUMENTE...
// The program's calculations for scripts, on the same engine and the same element file.

#include <exception>
#include <iostream>
#include <memory>
#include <new>
#include <string>

#include "cli/cli.h"
#include "engine/core/run_error.h"

namespace {

bool isHelp(const std::string& a) {
    return a == "--help" || a == "-h";
}

}  // namespace

int main(int argc, char** argv) {
    using namespace molarix;
    // The streams are used only through C++; unsynchronised they buffer on their own.
    std::ios::sync_with_stdio(false);
    auto ctx = std::make_unique<cli::Context>();
    ctx->in = &std::cin;
    ctx->out = &std::cout;
    ctx->err = &std::cerr;
    // Whatever goes wrong, a script gets a message and a status that says what kind of
    // failure it was; no exception leaves main.
    try {
        std::string psePath = kPseFileName;
        int i = 1;
        for (; i < argc; ++i) {
            const std::string a = argv[i];
            if (a == "--json") {
                ctx->json = true;
            } else if (a == "--pse" && i + 1 < argc) {
                psePath = argv[++i];
            } else if (a.rfind("--pse=", 0) == 0) {
                psePath = a.substr(6);
            } else if (isHelp(a)) {
                cli::printOverview(std::cout);
                return cli::kOk;
            } else {
                break;
            }
        }
        if (i >= argc) {
            cli::printOverview(std::cerr);
            return cli::kAufruffehler;
        }
        const std::string name = argv[i++];
        const cli::Args args(argv + i, argv + argc);
        const cli::Command* command = cli::findCommand(name);
        if (!command) {
            const int status =
                cli::fehler(*ctx, cli::kAufruffehler, "Unbekannter Befehl: " + cli::gezeigt(name));
            cli::printOverview(std::cerr);
            return status;
        }
        for (const std::string& a : args) {
            if (isHelp(a)) {
                cli::printCommandHelp(*command, std::cout);
                return cli::kOk;
            }
        }
        try {
            pseinit(ctx->pse);
            pseladen(ctx->pse, psePath);
        } catch (const RunError& e) {
            return cli::fehler(*ctx, cli::kDateifehler, e.what());
        }
        try {
            const int status = command->run(*ctx, args);
            std::cout.flush();
            return status;
        } catch (const RunError& e) {
            std::cout.flush();
            return cli::fehler(*ctx, cli::kEingabefehler, e.what());
        }
    } catch (const std::bad_alloc&) {
        return cli::fehler(*ctx, cli::kEingabefehler, msg::kOutOfMemory);
    } catch (const std::exception& e) {
        return cli::fehler(*ctx, cli::kInternerFehler, std::string("Interner Fehler: ") + e.what());
    } catch (...) {
        return cli::fehler(*ctx, cli::kInternerFehler, "Interner Fehler");
    }
}
