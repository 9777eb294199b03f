#include "desktop/reaction/reaction_page.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <string_view>

#include "desktop/program_states.h"
#include "desktop/reaction/planner_window.h"
#include "desktop/widgets/focus_watcher.h"
#include "desktop/widgets/molarix_application.h"
#include "desktop/widgets/notice_label.h"
#include "desktop/widgets/page_exchange.h"
#include "desktop/widgets/qt_text.h"
#include "desktop/widgets/ui_fonts.h"
#include "desktop/widgets/ui_layout.h"
#include "engine/core/number_text.h"
#include "engine/core/run_error.h"
#include "engine/formula/formula_language.h"
#include "engine/reaction/batch_calculation.h"

namespace molarix {

namespace {
bool isEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
}  // namespace

ReactionPage::ReactionPage(const PseTabelle& pse, const FormulaLanguageState& formeln,
                           ReactionState& reaktion, PageExchange& exchange, QWidget* parent)
    : QWidget(parent), pse_(pse), formeln_(formeln), reaktion_(reaktion), exchange_(exchange) {
    setObjectName(QStringLiteral("TabSheet3"));
    setFont(sansFont(8));
    Label13 = place(new QLabel(QStringLiteral("Reaktionsplaner"), this), "Label13", 48, 24);
    QFont title = sansFont(12);
    title.setUnderline(true);
    Label13->setFont(title);
    Label13->adjustSize();
    Label12 = place(new QLabel(QStringLiteral("&Ausbeute:"), this), "Label12", 403, 64);

    auto line = [this](const char* name, int y, int width) {
        return place(new QLineEdit(this), name, 52, y, width, 21);
    };
    auto yield = [this](const char* name, int y) {
        return place(new QLineEdit(QStringLiteral("1"), this), name, 412, y, 37, 21);
    };
    Edit5 = line("Edit5", 63, 345);
    Edit6 = line("Edit6", 104, 347);
    yield2 = yield("yield2", 104);
    Edit8 = line("Edit8", 144, 347);
    yield3 = yield("yield3", 144);
    Edit9 = line("Edit9", 184, 347);
    yield4 = yield("yield4", 184);
    Edit10 = line("Edit10", 224, 347);
    yield5 = yield("yield5", 224);
    Edit7 = place(new QLineEdit(QStringLiteral("0"), this), "Edit7", 412, 301, 37, 21);
    // "&Ausbeute:" heads the yield column on the educts' row, which has no yield field: its
    // accelerator is shown but leads nowhere (a label takes no focus).
    Label12->setBuddy(Label12);

    Label10 =
        place(buddyLabel(new QLabel(QStringLiteral("&Edukte"), this), Edit5), "Label10", 3, 66);
    Label11 =
        place(buddyLabel(new QLabel(QStringLiteral("Stufe &1"), this), Edit6), "Label11", 3, 107);
    Label15 =
        place(buddyLabel(new QLabel(QStringLiteral("Stufe &2"), this), Edit8), "Label15", 3, 147);
    Label16 =
        place(buddyLabel(new QLabel(QStringLiteral("Stufe &3"), this), Edit9), "Label16", 3, 187);
    Label17 =
        place(buddyLabel(new QLabel(QStringLiteral("Stufe &4"), this), Edit10), "Label17", 3, 227);
    Label14 = place(buddyLabel(new QLabel(QStringLiteral("a&kt. Pos.:"), this), Edit7), "Label14",
                    353, 304);

    // Under the last line: the text of a line beyond the 70 characters it holds, and the
    // pieces the batch had no room for.
    Hinweis = place(new NoticeLabel(this), "Hinweis", 52, 252, 345, 44);
    Hinweis->setFont(sansFont(7));

    chainTabOrder({Edit5, Edit6, Edit8, Edit9, Edit10, yield2, yield3, yield4, yield5, Edit7});
    for (QLineEdit* e : {Edit5, Edit6, Edit8, Edit9, Edit10}) {
        connect(e, &QLineEdit::textChanged, this, &ReactionPage::showLineNotices);
    }

    for (QLineEdit* e : {Edit5, Edit6, Edit8, Edit9, Edit10, Edit7}) e->installEventFilter(this);
    connect(Edit7, &QLineEdit::textChanged, this, &ReactionPage::Edit7Change);
    connect(yield2, &QLineEdit::textChanged, this, &ReactionPage::yield2Change);
    connect(yield3, &QLineEdit::textChanged, this, &ReactionPage::yield3Change);
    connect(yield4, &QLineEdit::textChanged, this, &ReactionPage::yield4Change);
    connect(yield5, &QLineEdit::textChanged, this, &ReactionPage::yield5Change);

    // Also from the page's tab: the shortcut belongs to the window while the page is shown.
    auto* planner = new QShortcut(QKeySequence(Qt::Key_F6), this);
    planner->setContext(Qt::WindowShortcut);
    connect(planner, &QShortcut::activated, this, &ReactionPage::showPlanner);
    setToolTip(QStringLiteral("F6: zum Fenster „Reaktionsplaner“ und zurück"));
}

void ReactionPage::watchFocus(FocusWatcher& watcher) {
    watcher.watch(
        this, [this] { TabSheet3Enter(); }, [this] { TabSheet3Exit(); });
}

ReactionPage::~ReactionPage() = default;

void ReactionPage::setPlanner(PlannerWindow* planner) {
    planner_ = planner;
    // The planner's selected column shows in the position field (' 3', '12').
    connect(planner_, &PlannerWindow::positionChosen, this,
            [this](int column) { Edit7->setText(fromLatin1(formatInt(column, 2))); });
    connect(planner_, &PlannerWindow::pageWanted, this, [this] {
        window()->raise();
        window()->activateWindow();
    });
    // The planner sits beside this page: what it could not take is said here.
    connect(planner_, &PlannerWindow::valueNotice, this, [this](const QString& notice) {
        plannerNotice_ = notice;
        showLineNotices();
    });
}

void ReactionPage::showPlanner() {
    if (!planner_) return;
    // The page's enter handler shows the planner, as a click into the page does.
    if (!isAncestorOf(window()->focusWidget())) Edit5->setFocus(Qt::ShortcutFocusReason);
    planner_->activate();
}

void ReactionPage::formelNeuLesen() {
    showLineNotices();
    for (int zeile = 1; zeile <= kReactionLines; ++zeile) {
        if (!reaktion_.zeilentext[zeile].empty()) {
            evaluate();
            return;
        }
    }
}

void ReactionPage::showLineNotices() {
    const std::pair<const QLineEdit*, const char*> lines[] = {{Edit5, "Edukte"},
                                                              {Edit6, "Stufe 1"},
                                                              {Edit8, "Stufe 2"},
                                                              {Edit9, "Stufe 3"},
                                                              {Edit10, "Stufe 4"}};
    const auto limit = static_cast<qsizetype>(kMaxLineLength);
    QStringList notices;
    // Flat formulas: once for all lines, that the extended ones read brackets and the like.
    if (!formeln_.extended) {
        for (const auto& [field, name] : lines) {
            const std::string sentence = extendedLanguageNotice(toLatin1(field->text()));
            if (sentence.empty()) continue;
            notices << QString::fromStdString(sentence);
            break;
        }
    }
    if (!formulaNotice_.isEmpty()) notices << formulaNotice_;
    for (const auto& [field, name] : lines) {
        const QString text = field->text();
        if (text.size() <= limit) continue;
        notices << QStringLiteral("%1: eine Zeile fasst nur %2 Zeichen; nicht berücksichtigt: „%3“")
                       .arg(QLatin1String(name))
                       .arg(limit)
                       .arg(text.mid(limit));
    }
    if (!batchNotice_.isEmpty()) notices << batchNotice_;
    for (const QString& n : yieldNotices_) {
        if (!n.isEmpty()) notices << n;
    }
    if (!plannerNotice_.isEmpty()) notices << plannerNotice_;
    Hinweis->setNotices(notices);
}

void ReactionPage::Edit7Change() {
    reaktion_.aktpos = readIntegerStrict(toLatin1(Edit7->text()));
}

bool ReactionPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        // Only a move to another control of this window is an exit; a context menu or
        // another window taking the activation leaves the field where it is.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == Edit5) Edit5Exit();
            if (watched == Edit6) Edit6Exit();
            if (watched == Edit8) Edit8Exit();
            if (watched == Edit9) Edit9Exit();
            if (watched == Edit10) Edit10Exit();
        }
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == Edit5) Edit5KeyDown(key);
        if (watched == Edit6) Edit6KeyDown(key);
        if (watched == Edit8) Edit8KeyDown(key);
        if (watched == Edit9) Edit9KeyDown(key);
        if (watched == Edit10) Edit10KeyDown(key);
        if (watched == Edit7 && Edit7KeyDown(key)) return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ReactionPage::Edit5Exit() {
    lineExit(1, Edit5);
}
void ReactionPage::Edit6Exit() {
    lineExit(2, Edit6);
}
void ReactionPage::Edit8Exit() {
    lineExit(3, Edit8);
}
void ReactionPage::Edit9Exit() {
    lineExit(4, Edit9);
}
void ReactionPage::Edit10Exit() {
    lineExit(5, Edit10);
}

void ReactionPage::lineExit(int zeile, QLineEdit* field) {
    ReactionState& r = reaktion_;
    // Stored also when empty: an emptied field drops its line from the next evaluation.
    setZeilentext(r, zeile, toLatin1(field->text()));
    if (!r.zeilentext[zeile].empty()) evaluate();
}

void ReactionPage::evaluate() {
    ReactionState& r = reaktion_;
    // The planner's scans leave the last substance's formula as the one used last.
    FormulaState formula;
    formula.formel = exchange_.formel();
    // The pieces the batch had no room for are named in the notice line, also when the
    // evaluation fails after the table was rebuilt: nothing modal interrupts the typing.
    auto showLeftOut = [this, &r] {
        batchNotice_ = QString::fromUtf8(ausgelassenMeldung(r));
        showLineNotices();
    };
    formulaNotice_.clear();
    try {
        auswerten(r, formula, pse_, formeln_.language());
        exchange_.setFormel(formula.formel);
    } catch (const SubstanceError& e) {
        exchange_.setFormel(formula.formel);
        // A substance that is no extended formula is said under the lines, where the
        // user goes on typing: the batch ends before it.
        if (std::string_view(e.wert) != "Formel") {
            showLeftOut();
            throw;
        }
        formulaNotice_ = QString::fromUtf8(e.what());
        showLeftOut();
        refreshPlanner();
        return;
    } catch (const RunError&) {
        exchange_.setFormel(formula.formel);
        showLeftOut();
        throw;
    }
    showLeftOut();
    refreshPlanner();
}

void ReactionPage::refreshPlanner() {
    if (planner_) planner_->Update();
}

void ReactionPage::Edit5KeyDown(int key) {
    if (isEnter(key)) Edit6->setFocus(Qt::OtherFocusReason);
}
void ReactionPage::Edit6KeyDown(int key) {
    if (isEnter(key)) Edit8->setFocus(Qt::OtherFocusReason);
}
void ReactionPage::Edit8KeyDown(int key) {
    if (isEnter(key)) Edit9->setFocus(Qt::OtherFocusReason);
}
void ReactionPage::Edit9KeyDown(int key) {
    if (isEnter(key)) Edit10->setFocus(Qt::OtherFocusReason);
}
void ReactionPage::Edit10KeyDown(int key) {
    if (isEnter(key)) Edit5->setFocus(Qt::OtherFocusReason);
}

bool ReactionPage::Edit7KeyDown(int key) {
    if (!isEnter(key) && key != Qt::Key_Tab && key != Qt::Key_Backtab) return false;
    Edit5->setFocus(Qt::OtherFocusReason);
    return true;
}

void ReactionPage::yield2Change() {
    yieldChange(2, yield2);
}
void ReactionPage::yield3Change() {
    yieldChange(3, yield3);
}
void ReactionPage::yield4Change() {
    yieldChange(4, yield4);
}
void ReactionPage::yield5Change() {
    yieldChange(5, yield5);
}

// Runs at every change of the text: typing "0.9" stores 0 at "0", ignores "0." and stores
// 0.9 at "0.9".
void ReactionPage::yieldChange(int n, QLineEdit* field) {
    ReactionState& r = reaktion_;
    const std::optional<long double> value = readRealStrict(toLatin1(field->text()));
    // A decimal comma keeps the yield read from the text before it ("0" of "0,85").
    const QString notice =
        hasDecimalComma(toLatin1(field->text()))
            ? QStringLiteral("Ausbeute Stufe %1 „%2“: Zahlen mit Punkt statt Komma; es gilt %3")
                  .arg(n - 1)
                  .arg(field->text().trimmed(), fromLatin1(formatFixed(r.ausbeute[n], 0, 3)))
            : QString();
    if (notice != yieldNotices_[static_cast<std::size_t>(n)]) {
        yieldNotices_[static_cast<std::size_t>(n)] = notice;
        showLineNotices();
    }
    if (!value) return;
    r.ausbeute[n] = *value;
    // Without an educts line there has been no evaluation to rescale.
    if (r.zeilentext[1].empty()) return;
    const std::optional<std::int32_t> position = r.aktpos;
    if (!position) return;
    // "0" addresses the first substance; the position goes over as its low 8 bits, so 70
    // is out of range and 257 is substance 1.
    const std::int32_t p = *position == 0 ? 1 : *position;
    berechnen(r, static_cast<std::uint8_t>(p), 0);
    refreshPlanner();
}

void ReactionPage::TabSheet3Enter() {
    const ReactionState& r = reaktion_;
    QLineEdit* const yields[] = {yield2, yield3, yield4, yield5};
    for (int n = 2; n <= 5; ++n) {
        // A text that changes runs the field's change handler, which reads it back.
        yields[n - 2]->setText(fromLatin1(formatFixed(r.ausbeute[n], 4, 3)));
    }
    if (planner_) planner_->show();
    // The planner comes up beside the main window, which stays the active one; the focus
    // stays where the user put it, so the first keys typed go into that field.
    window()->activateWindow();
}

void ReactionPage::TabSheet3Exit() {
    if (planner_) planner_->hide();
}

}  // namespace molarix
