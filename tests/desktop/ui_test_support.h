#pragma once
// Shared pieces of the window tests: an application whose error box records instead of
// blocking, and a temporary working folder (the program reads "PSE.DAT" from there).

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include "widgets/molarix_application.h"
#include "elements/element_table.h"

namespace molarix::test {

// The messages the standard error box would have shown, in order.
inline QStringList& shownErrors() {
    static QStringList errors;
    return errors;
}

// A fresh working folder for one test; optionally holding a PSE.DAT made from a table.
class WorkFolder {
public:
    WorkFolder() : previous_(QDir::currentPath()) {
        QDir::setCurrent(dir_.path());
        shownErrors().clear();
    }
    ~WorkFolder() { QDir::setCurrent(previous_); }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    void writePse(const PseTabelle& table) { psespeichern(table, kPseFileName); }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QString previous_;
};

// A small element table: hydrogen, carbon, oxygen and chlorine with their isotopes.
inline PseTabelle fixtureTable() {
    PseTabelle t;
    pseinit(t);
    auto set = [&t](int z, const char* sym, long double mass,
                    std::initializer_list<std::tuple<int, long double, long double>> isos) {
        elementdaten& e = t[z];
        e.symbol.assign(sym);
        e.atommasse = mass;
        int j = 0;
        for (auto [a, m, h] : isos) {
            ++j;
            e.isotope[j] = {a, Real48(m), Real48(h)};
        }
        e.isotopenzahl = static_cast<std::uint8_t>(j);
    };
    set(1, " H", 1.008L, {{1, 1.00782503207L, 0.999885L}, {2, 2.0141017778L, 0.000115L}});
    set(6, " C", 12.011L, {{12, 12.0L, 0.9893L}, {13, 13.0033548378L, 0.0107L}});
    set(8, " O", 15.999L,
        {{16, 15.99491461956L, 0.99757L}, {17, 16.99913170L, 0.00038L}, {18, 17.9991610L, 0.00205L}});
    set(17, "Cl", 35.45L, {{35, 34.96885268L, 0.7576L}, {37, 36.96590259L, 0.2424L}});
    return t;
}

}  // namespace molarix::test

// A test main with the program's application object, its error box recording.
#define MOLARIX_TEST_MAIN(TestClass)                                                      \
    int main(int argc, char** argv) {                                                     \
        molarix::MolarixApplication app(argc, argv);                                      \
        app.setErrorSink([](const QString& m) { molarix::test::shownErrors() << m; });    \
        TestClass tc;                                                                     \
        return QTest::qExec(&tc, argc, argv);                                             \
    }
