#pragma once
// The program's two faces: a fixed-pitch one for formulas, lists and grids and a plain
// sans-serif one for everything else, resolved to what the system has installed.

#include <QFont>

namespace molarix {

inline QFont courierFont(int pointSize = 8) {
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::TypeWriter);
    f.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"),
                   QStringLiteral("DejaVu Sans Mono")});
    f.setPointSize(pointSize);
    return f;
}

inline QFont sansFont(int pointSize = 8) {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                   QStringLiteral("DejaVu Sans")});
    f.setPointSize(pointSize);
    return f;
}

}  // namespace molarix
