// molarix-cli [--pse DATEI] [--json] BEFEHL ARGUMENTE...
// The program's calculations for scripts, on the same engine and the same element file.

#include <iostream>
#include <string>

#include "cli/cli.h"
#include "core/run_error.h"

namespace {

int usage(std::ostream& err) {
    err << "Aufruf: molarix-cli [--pse DATEI] [--json] BEFEHL ARGUMENTE...\nBefehle:\n";
    for (const auto& c : molarix::cli::commands()) err << "  " << c.usage << '\n';
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace molarix;
    cli::Context ctx{{}, false, &std::cout, &std::cerr};
    std::string psePath = kPseFileName;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--json") {
            ctx.json = true;
        } else if (a == "--pse" && i + 1 < argc) {
            psePath = argv[++i];
        } else if (a.rfind("--pse=", 0) == 0) {
            psePath = a.substr(6);
        } else {
            break;
        }
    }
    if (i >= argc) return usage(std::cerr);
    const std::string name = argv[i++];
    const cli::Args args(argv + i, argv + argc);
    for (const auto& c : cli::commands()) {
        if (name != c.name) continue;
        try {
            pseinit(ctx.pse);
            pseladen(ctx.pse, psePath);
            return c.run(ctx, args);
        } catch (const RunError& e) {
            std::cerr << e.what() << '\n';
            return 1;
        }
    }
    std::cerr << "Unbekannter Befehl: " << name << '\n';
    return usage(std::cerr);
}
