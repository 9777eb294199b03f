#include "desktop/widgets/formula_notice.h"

#include "engine/formula/formula_language.h"
#include "engine/formula/formula_scanner.h"

namespace molarix {

QString formulaNotice(const Formelrechnung& r) {
    if (r.erweitert) {
        if (!r.sprachfehler) return {};
        return QStringLiteral("%1 (Stelle %2)")
            .arg(QString::fromStdString(r.sprachfehler->message))
            .arg(r.sprachfehler->position);
    }
    // One line is all the field has under it: the sentence that names the switch says more
    // about brackets and the like than the scanner's reason does.
    std::string notice = extendedLanguageNotice(r.formel.formel);
    if (notice.empty()) notice = unreadableReason(r.formel.formel);
    return QString::fromStdString(notice);
}

}  // namespace molarix
