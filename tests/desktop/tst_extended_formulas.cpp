// The switch "Erweiterte Formeln" as a user meets it: where it sits and which key reaches
// it, that it is remembered, what the formula pages show with it off and on for formulas
// typed at full speed, and the abbreviation file the program keeps beside "PSE.DAT".
// Masses are summed here from the supplied element table, the page's texts read back.

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTabBar>
#include <QTableWidget>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "desktop/generator/hit_list_model.h"
#include "desktop/widgets/qt_text.h"
#include "engine/formula/abbreviations.h"
#include "engine/formula/formula_language.h"
#include "program_test_support.h"

using namespace molarix;
using namespace molarix::test;

namespace {

using Atoms = std::vector<std::pair<int, int>>;  // atomic number, count

const PseTabelle& supplied() {
    static const PseTabelle table = [] {
        PseTabelle t;
        pseinit(t);
        pseladen(t, MOLARIX_SOURCE_DIR "/data/PSE.DAT", PseZugriff::nurLesen);
        return t;
    }();
    return table;
}

// The molar mass of the atoms from the table's atomic masses, as the pages print it.
QString massText(const Atoms& atoms, int decimals) {
    long double sum = 0;
    for (auto [z, n] : atoms) sum += n * static_cast<long double>(supplied()[z].atommasse);
    return QString::number(static_cast<double>(sum), 'f', decimals);
}

// The 1-based places of the carets in a marker line.
QList<int> carets(const QString& line) {
    QList<int> at;
    for (int i = 0; i < line.size(); ++i)
        if (line[i] == QLatin1Char('^')) at << i + 1;
    return at;
}

QString trimmedCell(const QTableWidget* grid, int col, int row) {
    return cell(grid, col, row).trimmed();
}

// The sentence under a flat formula that holds what only the extended language reads.
QString flatNotice() {
    return QString::fromStdString(extendedLanguageNotice("()"));
}

// What a formula typed on a page shows with the switch in one position.
struct Case {
    const char* text;  // UTF-8, typed key by key
    bool extended;
    QStringList columns;  // the analysis grid's or element list's names; none: not checked
    Atoms atoms;          // the molar mass shown; none: not checked
    QString notice;       // a part of the notice line; empty: the line is empty
    int caret;            // the marker line's caret, 0 for none
};

// Shared by the pages: two flat formulas, the same in both languages or not, a hydrate
// typed with '·' and with '*', and a bracket left open.
const Case kCases[] = {
    {"MgCl2", false, {"Mg", "Cl"}, {{12, 1}, {17, 2}}, {}, 0},
    {"MgCl2", true, {"Mg", "Cl"}, {{12, 1}, {17, 2}}, {}, 0},
    // Flat: "H)" is a symbol of its own that the table lacks, as it always was.
    {"Ca(OH)2", false, {"Ca", "O", "H)"}, {{20, 1}, {8, 1}}, flatNotice(), 0},
    {"Ca(OH)2", true, {"Ca", "O", "H"}, {{20, 1}, {8, 2}, {1, 2}}, {}, 0},
    {"MgCl2·6H2O", false, {}, {}, flatNotice(), 0},
    {"MgCl2·6H2O", true, {"Mg", "Cl", "H", "O"}, {{12, 1}, {17, 2}, {1, 12}, {8, 6}}, {}, 0},
    {"MgCl2*6H2O", true, {"Mg", "Cl", "H", "O"}, {{12, 1}, {17, 2}, {1, 12}, {8, 6}}, {}, 0},
    {"Ca(OH2", true, {}, {}, QStringLiteral("(Stelle 3)"), 3},
};

QString caseName(const Case& c) {
    return QString::fromUtf8(c.text) +
           (c.extended ? QStringLiteral(" an") : QStringLiteral(" aus"));
}

}  // namespace

class ExtendedFormulasTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WorkFolder> folder_;
    std::unique_ptr<AllWindows> w_;
    std::unique_ptr<MainView> f_;
    QCheckBox* switch_ = nullptr;

    void start() {
        w_ = startProgram(*folder_, supplied());
        QVERIFY(w_);
        f_ = std::make_unique<MainView>(*w_->mainWindow);
        switch_ = control<QCheckBox>(f_->form, "Erweitert");
    }
    // A click on the switch, wherever the focus is.
    void setSwitch(bool on) {
        if (switch_->isChecked() != on) QTest::mouseClick(switch_, Qt::LeftButton);
        QCOMPARE(switch_->isChecked(), on);
    }
    // Types the text over the field's, at full speed, as one run of keys. A formula that
    // lacks data brings up "Fehlende Daten", which hands the keyboard straight back: the
    // focus is waited for, not taken for granted.
    static void typeOver(QLineEdit* field, const QString& text) {
        QTRY_VERIFY(field->window()->isActiveWindow());
        field->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
        QCOMPARE(field->text(), text);
    }
    QString markerLine() const { return control<QLabel>(f_->Molekel, "Label1")->text(); }

  private slots:
    void init() {
        folder_ = std::make_unique<WorkFolder>();
        start();
    }
    void cleanup() {
        f_.reset();
        w_.reset();
        folder_.reset();
    }

    // In the row of "E&xit" and "Über", between them and clear of the notice; its own text
    // whole, every tab of the six whole on the tab bar; off at first.
    void switchSitsBesideTheTabsOffAtFirst() {
        QVERIFY(!switch_->isChecked());
        QVERIFY(!w_->states->formeln.extended);
        QVERIFY(switch_->isVisible());
        QCOMPARE(switch_->text(), QStringLiteral("Erweiterte Formel&n"));
        QVERIFY(switch_->width() >= switch_->sizeHint().width());
        const QRect box = switch_->geometry();
        const auto* exit = control<QPushButton>(f_->form, "Exit");
        const auto* about = control<QPushButton>(f_->form, "Button2");
        const auto* notice = control<QWidget>(f_->form, "AbkuerzungenHinweis");
        QVERIFY(box.left() > exit->geometry().right());
        QVERIFY(box.right() < notice->geometry().left());
        QVERIFY(notice->geometry().right() < about->geometry().left());
        QVERIFY(box.top() >= exit->geometry().top() - 4 &&
                box.bottom() <= exit->geometry().bottom() + 4);
        QTabBar* bar = f_->PageControl1->tabBar();
        QCOMPARE(bar->count(), 6);
        for (int i = 0; i < bar->count(); ++i) {
            const QRect tab = bar->tabRect(i);
            QVERIFY2(tab.right() < bar->width(), qPrintable(bar->tabText(i)));
            QVERIFY(tab.width() >= bar->fontMetrics().horizontalAdvance(bar->tabText(i)));
        }
        // The settings of this run are the test's, not those of whoever runs it.
        QVERIFY(QSettings().fileName().startsWith(folder_->path()));
    }

    // Alt+N is the switch's alone and leaves the keyboard in the field typed in.
    void altNSwitchesAndTheFocusStays() {
        int owners = 0;
        for (QWidget* w : f_->form->findChildren<QWidget*>()) {
            QString text;
            if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
            if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy()) text = l->text();
            owners += QKeySequence::mnemonic(text) == QKeySequence(Qt::ALT | Qt::Key_N);
        }
        for (int i = 0; i < f_->PageControl1->count(); ++i) {
            owners += QKeySequence::mnemonic(f_->PageControl1->tabText(i)) ==
                      QKeySequence(Qt::ALT | Qt::Key_N);
        }
        QCOMPARE(owners, 1);

        MoleculeView p(f_->Molekel);
        QVERIFY(enterPage(*f_, p.page, p.Edit1));
        QTest::keyClicks(p.Edit1, "Ca(OH)2");
        QTest::keyClick(p.Edit1, Qt::Key_N, Qt::AltModifier);
        QVERIFY(switch_->isChecked());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(p.Edit1));
        QCOMPARE(trimmedCell(p.StringGrid3, 1, 0), massText({{20, 1}, {8, 2}, {1, 2}}, 3));
        QTest::keyClick(p.Edit1, Qt::Key_N, Qt::AltModifier);
        QVERIFY(!switch_->isChecked());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(p.Edit1));
        QTest::keyClicks(p.Edit1, "2");
        QCOMPARE(p.Edit1->text(), QStringLiteral("Ca(OH)22"));
    }

    // Remembered in the user's settings: a new start comes up as the last one was left.
    void switchIsRememberedAcrossARestart() {
        setSwitch(true);
        QVERIFY(w_->states->formeln.extended);
        w_.reset();
        start();
        QVERIFY(switch_->isChecked());
        QVERIFY(w_->states->formeln.extended);
        setSwitch(false);
        w_.reset();
        start();
        QVERIFY(!switch_->isChecked());
        QVERIFY(!w_->states->formeln.extended);
    }

    void moleculePage() {
        MoleculeView p(f_->Molekel);
        QVERIFY(enterPage(*f_, p.page, p.Edit1));
        auto* notice = control<QLabel>(p.page, "Hinweis");
        for (const Case& c : kCases) {
            const QString name = caseName(c);
            setSwitch(c.extended);
            typeOver(p.Edit1, QString::fromUtf8(c.text));
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(p.Edit1));
            if (c.notice.isEmpty()) {
                QVERIFY2(notice->text().isEmpty(), qPrintable(name + ": " + notice->text()));
            } else {
                QVERIFY2(notice->text().contains(c.notice),
                         qPrintable(name + ": " + notice->text()));
            }
            QCOMPARE(carets(markerLine()), c.caret ? QList<int>{c.caret} : QList<int>{});
            if (!c.atoms.empty()) {
                QCOMPARE(trimmedCell(p.StringGrid3, 1, 0), massText(c.atoms, 3));
            }
            if (!c.columns.isEmpty()) {
                QCOMPARE(p.StringGrid3->columnCount(), c.columns.size());
                for (int i = 0; i < c.columns.size(); ++i) {
                    QCOMPARE(trimmedCell(p.StringGrid3, i, 1), c.columns[i]);
                }
            }
        }
        // The hydrate's counts are summed over its parts: H 12, O 6.
        setSwitch(true);
        typeOver(p.Edit1, QStringLiteral("MgCl2·6H2O"));
        QCOMPARE(trimmedCell(p.StringGrid3, 2, 2).toDouble(), 12.0);
        QCOMPARE(trimmedCell(p.StringGrid3, 3, 2).toDouble(), 6.0);
        QVERIFY(shownErrors().isEmpty());
    }

    void comparisonPage() {
        ComparisonView p(f_->TabSheet1);
        QVERIFY(enterPage(*f_, p.page, p.Edit2));
        for (const Case& c : kCases) {
            const QString name = caseName(c);
            setSwitch(c.extended);
            typeOver(p.Edit2, QString::fromUtf8(c.text));
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(p.Edit2));
            const QString notice = p.Hinweis->text();
            if (c.notice.isEmpty()) {
                QVERIFY2(notice.isEmpty(), qPrintable(name + ": " + notice));
            } else {
                QVERIFY2(notice.contains(c.notice), qPrintable(name + ": " + notice));
            }
            // The check's marker line goes under the "&Molekel" formula, as ever.
            QCOMPARE(carets(markerLine()), c.caret ? QList<int>{c.caret} : QList<int>{});
            if (!c.atoms.empty()) QCOMPARE(trimmedCell(p.StringGrid4, 4, 0), massText(c.atoms, 1));
        }
        QVERIFY(shownErrors().isEmpty());
    }

    // Each substance of a line in the planner grid; a substance that is no formula is said
    // under the lines, without a box, and the keyboard goes on to the next line.
    void reactionPage() {
        ReactionView p(f_->TabSheet3);
        QVERIFY(enterPage(*f_, p.page, p.Edit5));
        auto* grid = control<QTableWidget>(w_->planner.get(), "StringGrid1");
        auto* notice = control<QLabel>(p.page, "Hinweis");
        struct Line {
            bool extended;
            const char* text;
            std::vector<Atoms> substances;  // the planner's molar masses, column by column
            QString notice;
        };
        const Line lines[] = {
            {false, "MgCl2 + Ca(OH)2", {{{12, 1}, {17, 2}}, {{20, 1}, {8, 1}}}, flatNotice()},
            {true, "MgCl2 + Ca(OH)2", {{{12, 1}, {17, 2}}, {{20, 1}, {8, 2}, {1, 2}}}, {}},
            {true,
             "MgCl2·6H2O + 2 Ca(OH)2",
             {{{12, 1}, {17, 2}, {1, 12}, {8, 6}}, {{20, 1}, {8, 2}, {1, 2}}},
             {}},
            {true, "MgCl2 + Ca(OH2", {}, QStringLiteral("an Stelle 3")},
        };
        for (const Line& l : lines) {
            const QString name = QString::fromUtf8(l.text);
            setSwitch(l.extended);
            typeOver(p.Edit5, name);
            QTest::keyClick(p.Edit5, Qt::Key_Return);
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(p.Edit6));
            if (l.notice.isEmpty()) {
                QVERIFY2(notice->text().isEmpty(), qPrintable(name + ": " + notice->text()));
            } else {
                QVERIFY2(notice->text().contains(l.notice),
                         qPrintable(name + ": " + notice->text()));
            }
            for (std::size_t i = 0; i < l.substances.size(); ++i) {
                QCOMPARE(trimmedCell(grid, static_cast<int>(i) + 1, 1),
                         massText(l.substances[i], 3));
            }
        }
        QVERIFY(shownErrors().isEmpty());
    }

    // The element list names the slots of the composition, the labelled isotope one of its
    // own; a hit hands its formula over in a form the extended language reads again.
    void fragmentPage() {
        FragmentView p(f_->TabSheet4);
        QVERIFY(enterPage(*f_, p.page, p.Edit11));
        auto* notice = control<QLabel>(p.page, "FormelHinweis");
        for (const Case& c : kCases) {
            const QString name = caseName(c);
            setSwitch(c.extended);
            typeOver(p.Edit11, QString::fromUtf8(c.text));
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(p.Edit11));
            if (c.notice.isEmpty()) {
                QVERIFY2(notice->text().isEmpty(), qPrintable(name + ": " + notice->text()));
            } else {
                QVERIFY2(notice->text().contains(c.notice),
                         qPrintable(name + ": " + notice->text()));
            }
            QCOMPARE(carets(markerLine()), c.caret ? QList<int>{c.caret} : QList<int>{});
            if (c.caret) QCOMPARE(trimmedCell(p.StringGrid1, 0, 1), QString());
            for (int i = 0; i < c.columns.size(); ++i) {
                QCOMPARE(trimmedCell(p.StringGrid1, 0, i + 1), c.columns[i]);
            }
            if (!c.columns.isEmpty()) {
                QCOMPARE(trimmedCell(p.StringGrid1, 0, c.columns.size() + 1), QString());
            }
        }

        setSwitch(true);
        typeOver(p.Edit11, QStringLiteral("[13C]H4"));
        QCOMPARE(cell(p.StringGrid1, 0, 1), QStringLiteral("13C"));
        QCOMPARE(cell(p.StringGrid1, 0, 2), QStringLiteral(" H"));
        // 13CH4 and nothing else near its mass within the ranges 0 to 5.
        const long double methane = static_cast<long double>(supplied()[1].atommasse) * 4 +
                                    static_cast<long double>(supplied()[6].isotope[2].masse);
        QCOMPARE(supplied()[6].isotope[2].massenzahl, 13);
        typeOver(p.Edit12, QString::number(static_cast<double>(methane), 'f', 3));
        typeOver(p.Edit13, QStringLiteral("0.01"));
        QTest::mouseClick(p.Button5, Qt::LeftButton);
        auto* hits = p.page->hitList();
        QCOMPARE(hits->rowCount(), 1);
        QCOMPARE(hits->copyText(2, 0), QStringLiteral("[13C]1H4"));
        QVERIFY(shownErrors().isEmpty());
    }

    // The switch reads every page's formula again; the formula used last stays the one the
    // pages offer on entry.
    void switchingRecalculatesEveryPage() {
        MoleculeView m(f_->Molekel);
        ComparisonView v(f_->TabSheet1);
        ReactionView r(f_->TabSheet3);
        FragmentView g(f_->TabSheet4);
        auto* planner = control<QTableWidget>(w_->planner.get(), "StringGrid1");
        QVERIFY(enterPage(*f_, v.page, v.Edit2));
        typeOver(v.Edit2, QStringLiteral("Ca(OH)2"));
        QVERIFY(enterPage(*f_, r.page, r.Edit5));
        typeOver(r.Edit5, QStringLiteral("Ca(OH)2"));
        QTest::keyClick(r.Edit5, Qt::Key_Return);
        QVERIFY(enterPage(*f_, g.page, g.Edit11));
        typeOver(g.Edit11, QStringLiteral("Ca(OH)2"));
        QVERIFY(enterPage(*f_, m.page, m.Edit1));
        typeOver(m.Edit1, QStringLiteral("Ca(OH)2"));

        const Atoms flat = {{20, 1}, {8, 1}};
        const Atoms full = {{20, 1}, {8, 2}, {1, 2}};
        for (bool on : {true, false, true}) {
            setSwitch(on);
            const Atoms& atoms = on ? full : flat;
            QCOMPARE(trimmedCell(m.StringGrid3, 1, 0), massText(atoms, 3));
            QCOMPARE(trimmedCell(v.StringGrid4, 4, 0), massText(atoms, 1));
            QCOMPARE(trimmedCell(planner, 1, 1), massText(atoms, 3));
            QCOMPARE(trimmedCell(g.StringGrid1, 0, 3),
                     on ? QStringLiteral("H") : QStringLiteral("H)"));
            QCOMPARE(control<QLabel>(m.page, "Hinweis")->text().isEmpty(), on);
            QCOMPARE(f_->exchange->formel(), std::string("Ca(OH)2"));
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(m.Edit1));
        }
        QVERIFY(shownErrors().isEmpty());
    }

    // Missing at start: written with the defaults, which the extended formulas then read.
    void abbreviationFileIsWrittenWhenMissing() {
        QFile file(folder_->path() + QLatin1Char('/') + QLatin1String(kAbbreviationFileName));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().toStdString(), Abbreviations::defaultFileText());
        QVERIFY(control<QLabel>(f_->form, "AbkuerzungenHinweis")->text().isEmpty());

        MoleculeView p(f_->Molekel);
        QVERIFY(enterPage(*f_, p.page, p.Edit1));
        setSwitch(true);
        typeOver(p.Edit1, QStringLiteral("EtOH"));
        QCOMPARE(trimmedCell(p.StringGrid3, 1, 0), massText({{6, 2}, {1, 6}, {8, 1}}, 3));
    }

    // A lab's own file: its lines are read, the refused ones are named between the buttons
    // once, without a box, and kept out of the list; the file itself is left as it was.
    // Reasons that do not fit there leave the line numbers, the reasons going to the tooltip.
    void abbreviationFileIsReadAndRefusedLinesAreShown() {
        struct File {
            QByteArray text;
            QStringList shown;    // what the notice says
            QStringList refused;  // the refused lines' numbers, each with its reason in the tooltip
        };
        const File files[] = {
            {"# unsere Liste\nAc C2H3O\nXq C2H5\n", {"Zeile 2"}, {"2"}},
            {"# unsere Liste\nAc C2H3O\nXq C2H5\nPr2 C3H7\nZz C(H3\n",
             {"2, 4, 5"},
             {"2", "4", "5"}},
        };
        for (const File& f : files) {
            w_.reset();
            {
                QFile file{QString::fromLatin1(kAbbreviationFileName)};
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(f.text);
            }
            start();
            auto* notice = control<QLabel>(f_->form, "AbkuerzungenHinweis");
            QVERIFY(notice->isVisible());
            QVERIFY2(notice->text().contains(QLatin1String(kAbbreviationFileName)),
                     qPrintable(notice->text()));
            for (const QString& part : f.shown) {
                QVERIFY2(notice->text().contains(part), qPrintable(notice->text()));
            }
            QVERIFY2(!notice->text().contains(QStringLiteral("Zeile 3")),
                     qPrintable(notice->text()));
            for (const QString& n : f.refused) {
                QVERIFY2(notice->toolTip().contains(QStringLiteral("Zeile %1: ").arg(n)),
                         qPrintable(notice->toolTip()));
            }
            // Shown whole between the buttons.
            QVERIFY(notice->heightForWidth(notice->width()) <= notice->height());
            QVERIFY(shownErrors().isEmpty());
            QCOMPARE(QApplication::focusWidget(),
                     static_cast<QWidget*>(f_->PageControl1->tabBar()));
        }

        MoleculeView p(f_->Molekel);
        QVERIFY(enterPage(*f_, p.page, p.Edit1));
        setSwitch(true);
        typeOver(p.Edit1, QStringLiteral("XqOH"));
        QCOMPARE(trimmedCell(p.StringGrid3, 1, 0), massText({{6, 2}, {1, 6}, {8, 1}}, 3));
        // "Ac" stays actinium, not the refused group.
        typeOver(p.Edit1, QStringLiteral("Ac"));
        QCOMPARE(trimmedCell(p.StringGrid3, 0, 1), QStringLiteral("Ac"));
        QCOMPARE(trimmedCell(p.StringGrid3, 1, 0), massText({{89, 1}}, 3));
        QFile file{QString::fromLatin1(kAbbreviationFileName)};
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), files[1].text);
    }
};

MOLARIX_TEST_MAIN(ExtendedFormulasTest)
#include "tst_extended_formulas.moc"
