#pragma once
// The one loop of the batch forms ("molmasse -", "muster -", "vergleich -"): the lines of
// standard input one by one, each giving one record, the output written in large pieces.

#include <ostream>
#include <string>

#include "cli/cli.h"
#include "cli/line_reader.h"
#include "cli/output_buffer.h"

namespace molarix::cli {

// One line of a batch, as the loop hands it to the command.
struct BatchLine {
    long long nummer;         // 1-based
    const std::string& text;  // without blanks around it; only the beginning of a long line
    bool gekuerzt;            // text is the beginning of a longer line
};

// Writes the header (text mode only), then hands every line to zeile, which appends its
// record to out.text() and returns whether the line gave a complete result. Stops when the
// output fails (main reports the file error). Returns kOk when every line gave a complete
// result, else kEingabefehler.
template <class Zeile>
int stapel(Context& ctx, const char* kopf, Zeile zeile) {
    Ausgabe out(*ctx.out);
    Zeilenleser zeilen(*ctx.in);
    std::string line;
    bool fehlerfrei = true;
    if (!ctx.json) out.text() += kopf;
    while (zeilen.naechste(line)) {
        if (!zeile(out, BatchLine{zeilen.nummer(), line, zeilen.gekuerzt()})) {
            fehlerfrei = false;
        }
        out.weiter();
        if (!*ctx.out) break;
    }
    return fehlerfrei ? kOk : kEingabefehler;
}

}  // namespace molarix::cli
