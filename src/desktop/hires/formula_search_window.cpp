#include "desktop/hires/formula_search_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>
#include <charconv>
#include <cmath>
#include <new>

#include "desktop/hires/formula_hit_model.h"
#include "desktop/widgets/notice_label.h"
#include "desktop/widgets/screen_fit.h"
#include "desktop/widgets/table_copy.h"
#include "engine/core/number_text.h"
#include "engine/core/run_error.h"
#include "engine/core/text8.h"
#include "engine/formula/ion.h"
#include "engine/generator/accurate_search.h"
#include "engine/generator/search_input.h"
#include "engine/hires/pattern_score.h"

namespace molarix {

// One search: what it was asked, on a copy of the element table, and what it found. The
// worker thread writes the results and then posts the end to the window; the window reads
// them only after that.
struct FormulaSearchJob {
    AccurateQuery query;
    std::shared_ptr<const PseTabelle> pse;
    std::vector<ObservedPeak> observed;
    double scorePpm = 5;

    std::atomic<bool> cancel{false};
    std::atomic<int> permille{0};
    std::atomic<bool> scoring{false};
    QElapsedTimer running;

    std::optional<AccurateHits> hits;
    std::vector<std::optional<double>> scores;
    std::string error;  // UTF-8
    bool cancelled = false;
};

namespace {

constexpr int kProgressTickMs = 50;

// The CHNOPS ranges a search of small molecules starts with.
struct DefaultRange {
    const char* symbol;
    int von, bis;
};
constexpr DefaultRange kDefaultRanges[] = {{"C", 0, 100}, {"H", 0, 200}, {"N", 0, 10},
                                           {"O", 0, 20},  {"P", 0, 2},   {"S", 0, 3}};

enum GridColumn { kSymbolColumn, kVonColumn, kBisColumn };

// The element-ratio limits of the two tables of the search engine (RatioTable), as shown
// beside the filter; a line breaks only between two limits.
const char* const kCommonRatios[] = {"H/C 0.2–3.1", "N/C ≤ 1.3",  "O/C ≤ 1.2",
                                     "P/C ≤ 0.3",   "S/C ≤ 0.8",  "F/C ≤ 1.5",
                                     "Cl/C ≤ 0.8",  "Br/C ≤ 0.8", "Si/C ≤ 0.5"};
const char* const kExtendedRatios[] = {"H/C 0.1–6", "N/C ≤ 4",  "O/C ≤ 3",  "P/C ≤ 2", "S/C ≤ 3",
                                       "F/C ≤ 6",   "Cl/C ≤ 2", "Br/C ≤ 2", "Si/C ≤ 1"};

template <std::size_t N>
QString ratioText(const char* const (&limits)[N]) {
    QStringList items;
    for (const char* limit : limits) {
        // No break at the blanks nor after the '/' (a word joiner holds it).
        items << QString::fromUtf8(limit)
                     .replace(QLatin1Char(' '), QChar(0x00A0))
                     .replace(QLatin1Char('/'), QStringLiteral("/\u2060"));
    }
    return items.join(QStringLiteral(" · "));
}

// A number field's text with a decimal comma read as a point.
std::string numberText(const QString& text) {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t.toStdString();
}

// The shortest text that reads back as the same double: "195.087652".
QString shortestText(double x) {
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, x);
    return QString::fromLatin1(buffer, static_cast<int>(r.ptr - buffer));
}

void runSearch(FormulaSearchJob& job) {
    try {
        const SearchProgress progress = [&job](double fraction) {
            job.permille.store(static_cast<int>(std::lround(fraction * 1000)));
            return !job.cancel.load();
        };
        job.hits = accurateSearch(job.query, *job.pse, progress, &job.cancel);
        if (!job.hits) {
            job.cancelled = true;
            return;
        }
        if (job.observed.empty()) return;
        job.permille.store(0);
        job.scoring.store(true);
        PatternScoreOptions options;
        options.tolerancePpm = job.scorePpm;
        const std::size_t n = job.hits->size();
        job.scores.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            if (job.cancel.load()) {
                job.cancelled = true;
                job.hits.reset();
                job.scores.clear();
                return;
            }
            job.scores.push_back(patternScore(job.hits->ion(i), *job.pse, job.observed, options));
            job.permille.store(static_cast<int>((i + 1) * 1000 / n));
        }
    } catch (const RunError& e) {
        job.error = e.what();
    } catch (const std::bad_alloc&) {
        job.error = msg::kOutOfMemory;
    }
    if (!job.error.empty()) {
        job.hits.reset();
        job.scores.clear();
    }
}

QLabel* buddyLabel(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

QPushButton* button(const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    // Enter on a focused button presses it, as everywhere in the program.
    b->setAutoDefault(true);
    return b;
}

}  // namespace

FormulaSearchWindow::FormulaSearchWindow(const PseTabelle& pse, QWidget* parent)
    : QWidget(parent, Qt::Window),
      pse_(pse),
      defaultAbbreviations_(Abbreviations::defaults(pse)),
      pool_(std::make_unique<QThreadPool>()) {
    setObjectName(QStringLiteral("FormulaSearchWindow"));
    setWindowTitle(QStringLiteral("Summenformel suchen"));
    pool_->setMaxThreadCount(1);

    // The target, the ion and the tolerance.
    mzEdit_ = new QLineEdit(this);
    mzEdit_->setObjectName(QStringLiteral("mzEdit"));
    mzEdit_->setPlaceholderText(QStringLiteral("z. B. 195.087652"));
    peakButton_ = button(QStringLiteral("Monoisotopischer &Peak"), this);
    peakButton_->setObjectName(QStringLiteral("peakButton"));
    peakButton_->setEnabled(false);
    peakButton_->setToolTip(QStringLiteral("Keine beobachteten Peaks auf der Seite"));
    ionCombo_ = new QComboBox(this);
    ionCombo_->setObjectName(QStringLiteral("ionCombo"));
    ionCombo_->setEditable(true);
    ionCombo_->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& ion : commonIons()) ionCombo_->addItem(QString::fromStdString(ion));
    ionCombo_->setCurrentText(QStringLiteral("[M+H]+"));
    toleranceEdit_ = new QLineEdit(QStringLiteral("5"), this);
    toleranceEdit_->setObjectName(QStringLiteral("toleranceEdit"));
    toleranceUnit_ = new QComboBox(this);
    toleranceUnit_->setObjectName(QStringLiteral("toleranceUnit"));
    toleranceUnit_->addItems({QStringLiteral("ppm"), QStringLiteral("mDa")});

    // The elements and their ranges.
    elementGrid_ = new QTableWidget(0, 3, this);
    elementGrid_->setObjectName(QStringLiteral("elementGrid"));
    elementGrid_->setHorizontalHeaderLabels(
        {QStringLiteral("Element"), QStringLiteral("von"), QStringLiteral("bis")});
    elementGrid_->verticalHeader()->hide();
    elementGrid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    elementGrid_->verticalHeader()->setDefaultSectionSize(elementGrid_->fontMetrics().height() + 6);
    // Four rows at least; the hits below get the height the window has beyond that.
    elementGrid_->setMinimumHeight(elementGrid_->horizontalHeader()->sizeHint().height() +
                                   4 * elementGrid_->verticalHeader()->defaultSectionSize() +
                                   2 * elementGrid_->frameWidth());
    elementGrid_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    elementGrid_->setTabKeyNavigation(false);
    // A key typed on a cell replaces its text; F2 or a double click opens it for editing.
    elementGrid_->setEditTriggers(QAbstractItemView::DoubleClicked |
                                  QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::AnyKeyPressed);
    elementGrid_->setSelectionMode(QAbstractItemView::SingleSelection);
    elementGrid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    elementGrid_->setToolTip(
        QStringLiteral("Element oder markiertes Isotop (C, Cl, 13C, D) mit der kleinsten und "
                       "größten Anzahl; eine Taste überschreibt die Zelle, F2 bearbeitet sie"));
    for (const DefaultRange& r : kDefaultRanges) {
        addElementRow(QString::fromLatin1(r.symbol), r.von, r.bis);
    }
    elementGrid_->setCurrentCell(0, kSymbolColumn);
    addRowButton_ = button(QStringLiteral("Zeile &hinzufügen"), this);
    addRowButton_->setObjectName(QStringLiteral("addRowButton"));
    removeRowButton_ = button(QStringLiteral("Zeile entfer&nen"), this);
    removeRowButton_->setObjectName(QStringLiteral("removeRowButton"));

    // The filters, each with its limits.
    auto* filters = new QGroupBox(QStringLiteral("Filter"), this);
    rdbeCheck_ = new QCheckBox(QStringLiteral("&RDBE des Moleküls"), filters);
    rdbeCheck_->setObjectName(QStringLiteral("rdbeCheck"));
    rdbeMinEdit_ = new QLineEdit(QStringLiteral("0"), filters);
    rdbeMinEdit_->setObjectName(QStringLiteral("rdbeMinEdit"));
    rdbeMaxEdit_ = new QLineEdit(QStringLiteral("40"), filters);
    rdbeMaxEdit_->setObjectName(QStringLiteral("rdbeMaxEdit"));
    for (QLineEdit* e : {rdbeMinEdit_, rdbeMaxEdit_}) {
        e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("-000.0")) + 16);
    }
    parityCheck_ = new QCheckBox(QStringLiteral("RDBE des I&ons"), filters);
    parityCheck_->setObjectName(QStringLiteral("parityCheck"));
    parityCombo_ = new QComboBox(filters);
    parityCombo_->setObjectName(QStringLiteral("parityCombo"));
    parityCombo_->addItems({QStringLiteral("ganzzahlig"), QStringLiteral("halbzahlig")});
    parityCombo_->setItemData(0, QStringLiteral("Moleküle und Radikalionen (M+•)"),
                              Qt::ToolTipRole);
    parityCombo_->setItemData(1, QStringLiteral("Ionen mit gerader Elektronenzahl ([M+H]+)"),
                              Qt::ToolTipRole);
    parityCombo_->setToolTip(QStringLiteral(
        "RDBE des Ions ganzzahlig: Moleküle und Radikalionen (M+•); halbzahlig: Ionen mit "
        "gerader Elektronenzahl ([M+H]+, [M−H]−)"));
    nitrogenCheck_ = new QCheckBox(QStringLiteral("Stic&kstoffregel"), filters);
    nitrogenCheck_->setObjectName(QStringLiteral("nitrogenCheck"));
    nitrogenCheck_->setToolTip(QStringLiteral(
        "Die Nominalmasse des Moleküls ist genau dann ungerade, wenn es eine ungerade Zahl "
        "von Stickstoffatomen hat"));
    ratioCheck_ = new QCheckBox(QStringLiteral("Element&verhältnisse"), filters);
    ratioCheck_->setObjectName(QStringLiteral("ratioCheck"));
    ratioCombo_ = new QComboBox(filters);
    ratioCombo_->setObjectName(QStringLiteral("ratioCombo"));
    ratioCombo_->addItems(
        {QStringLiteral("übliche (99,7 %)"), QStringLiteral("erweiterte (99,99 %)")});
    ratioLimits_ = new QLabel(filters);
    ratioLimits_->setObjectName(QStringLiteral("ratioLimits"));
    ratioLimits_->setWordWrap(true);
    ratioLimits_->setTextFormat(Qt::PlainText);
    const QString source = QStringLiteral(
        "Elementverhältnisse der „Seven Golden Rules“: Kind und Fiehn, BMC Bioinformatics "
        "2007, 8:105, Tabelle 2");
    ratioCheck_->setToolTip(source);
    ratioCombo_->setToolTip(source);
    lewisCheck_ = new QCheckBox(QStringLiteral("&LEWIS/SENIOR-Prüfung"), filters);
    lewisCheck_->setObjectName(QStringLiteral("lewisCheck"));
    lewisCheck_->setToolTip(QStringLiteral(
        "Valenzen wie bei der RDBE: ihre Summe ist gerade, mindestens doppelt so groß wie die "
        "größte Valenz und mindestens doppelt so groß wie die Zahl der Atome minus eins"));

    auto* filterGrid = new QGridLayout(filters);
    filterGrid->addWidget(rdbeCheck_, 0, 0);
    auto* rdbeRow = new QHBoxLayout;
    rdbeRow->addWidget(new QLabel(QStringLiteral("von"), filters));
    rdbeRow->addWidget(rdbeMinEdit_);
    rdbeRow->addWidget(new QLabel(QStringLiteral("bis"), filters));
    rdbeRow->addWidget(rdbeMaxEdit_);
    rdbeRow->addStretch(1);
    filterGrid->addLayout(rdbeRow, 0, 1);
    filterGrid->addWidget(parityCheck_, 1, 0);
    filterGrid->addWidget(parityCombo_, 1, 1);
    filterGrid->addWidget(nitrogenCheck_, 2, 0, 1, 2);
    filterGrid->addWidget(ratioCheck_, 3, 0);
    filterGrid->addWidget(ratioCombo_, 3, 1);
    filterGrid->addWidget(ratioLimits_, 4, 0, 1, 2);
    filterGrid->addWidget(lewisCheck_, 5, 0, 1, 2);
    filterGrid->setRowStretch(6, 1);
    filterGrid->setColumnStretch(1, 1);

    auto* target = new QGridLayout;
    target->addWidget(buddyLabel(QStringLiteral("&Ziel m/z:"), mzEdit_, this), 0, 0);
    target->addWidget(mzEdit_, 0, 1);
    target->addWidget(peakButton_, 1, 1);
    target->addWidget(buddyLabel(QStringLiteral("&Ion:"), ionCombo_, this), 2, 0);
    target->addWidget(ionCombo_, 2, 1);
    target->addWidget(buddyLabel(QStringLiteral("&Toleranz:"), toleranceEdit_, this), 3, 0);
    auto* toleranceRow = new QHBoxLayout;
    toleranceRow->addWidget(toleranceEdit_, 1);
    toleranceRow->addWidget(toleranceUnit_);
    target->addLayout(toleranceRow, 3, 1);
    target->setColumnStretch(1, 1);

    auto* elements = new QVBoxLayout;
    elements->addWidget(buddyLabel(QStringLiteral("&Elemente:"), elementGrid_, this));
    elements->addWidget(elementGrid_, 1);
    auto* rowButtons = new QHBoxLayout;
    rowButtons->addWidget(addRowButton_);
    rowButtons->addWidget(removeRowButton_);
    elements->addLayout(rowButtons);

    auto* left = new QVBoxLayout;
    left->addLayout(target);
    left->addLayout(elements, 1);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addWidget(filters, 1);

    notice_ = new NoticeLabel(this);
    notice_->setObjectName(QStringLiteral("notice"));

    searchButton_ = button(QStringLiteral("&Suchen"), this);
    searchButton_->setObjectName(QStringLiteral("searchButton"));
    cancelButton_ = button(QStringLiteral("Abbrechen"), this);
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    cancelButton_->setEnabled(false);
    cancelButton_->setToolTip(QStringLiteral("Esc"));
    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName(QStringLiteral("progressBar"));
    progressBar_->setRange(0, 1000);
    progressBar_->setTextVisible(false);
    progressBar_->hide();
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));
    status_->setTextFormat(Qt::PlainText);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(searchButton_);
    searchRow->addWidget(cancelButton_);
    searchRow->addWidget(progressBar_, 1);
    searchRow->addWidget(status_, 2);

    model_ = new FormulaHitModel(this);
    hitView_ = new QTableView(this);
    hitView_->setObjectName(QStringLiteral("hitView"));
    hitView_->setModel(model_);
    hitView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    hitView_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    hitView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    hitView_->setTabKeyNavigation(false);
    hitView_->verticalHeader()->hide();
    hitView_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    hitView_->verticalHeader()->setDefaultSectionSize(hitView_->fontMetrics().height() + 6);
    hitView_->horizontalHeader()->setSectionsClickable(true);
    hitView_->horizontalHeader()->setSortIndicatorShown(true);
    hitView_->horizontalHeader()->setSortIndicator(FormulaHitModel::kDeltaPpm, Qt::AscendingOrder);
    hitView_->horizontalHeader()->setStretchLastSection(true);
    hitView_->horizontalHeader()->setToolTip(
        QStringLiteral("Ein Klick auf „Δ ppm“ oder „Score“ ordnet die Treffer"));
    hitView_->setColumnHidden(FormulaHitModel::kScore, true);
    {
        // Wide enough for the texts of small molecules; longer ones widen by a drag.
        const QFontMetrics fm = hitView_->fontMetrics();
        const int pad = 3 * fm.horizontalAdvance(QLatin1Char('0'));
        const QString widest[] = {QStringLiteral("C20H40N10O10P2S2"),
                                  QStringLiteral("C20H41N10O10P2S2^+"),
                                  QStringLiteral("1000.000000"),
                                  QStringLiteral("+10.00"),
                                  QStringLiteral("+10.0000"),
                                  QStringLiteral("RDBE"),
                                  QStringLiteral("Score")};
        for (int c = 0; c < FormulaHitModel::kColumnCount; ++c) {
            hitView_->setColumnWidth(c, fm.horizontalAdvance(widest[c]) + pad);
        }
    }
    installTableCopy(hitView_);
    hitView_->installEventFilter(this);
    takeButton_ = button(QStringLiteral("Ü&bernehmen"), this);
    takeButton_->setObjectName(QStringLiteral("takeButton"));
    takeButton_->setToolTip(
        QStringLiteral("Die Formel des gewählten Treffers in das Formelfeld der Seite"));
    takeButton_->setEnabled(false);
    auto* hitsLabel = buddyLabel(QStringLiteral("Tre&ffer:"), hitView_, this);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(takeButton_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(notice_);
    layout->addLayout(searchRow);
    layout->addWidget(hitsLabel);
    layout->addWidget(hitView_, 1);
    layout->addLayout(bottom);

    progressTimer_ = new QTimer(this);
    progressTimer_->setInterval(kProgressTickMs);
    connect(progressTimer_, &QTimer::timeout, this, &FormulaSearchWindow::showProgress);

    connect(peakButton_, &QPushButton::clicked, this, &FormulaSearchWindow::takeMonoisotopicPeak);
    connect(addRowButton_, &QPushButton::clicked, this, [this] {
        addElementRow({}, 0, 1);
        const int row = elementGrid_->rowCount() - 1;
        elementGrid_->setCurrentCell(row, kSymbolColumn);
        elementGrid_->setFocus();
        elementGrid_->editItem(elementGrid_->item(row, kSymbolColumn));
    });
    connect(removeRowButton_, &QPushButton::clicked, this, &FormulaSearchWindow::removeElementRow);
    connect(searchButton_, &QPushButton::clicked, this, &FormulaSearchWindow::startSearch);
    connect(cancelButton_, &QPushButton::clicked, this, &FormulaSearchWindow::cancelSearch);
    connect(takeButton_, &QPushButton::clicked, this, &FormulaSearchWindow::takeHit);
    connect(hitView_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) takeHit();
    });
    connect(hitView_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &FormulaSearchWindow::headingClicked);
    connect(hitView_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { takeButton_->setEnabled(current.isValid()); });
    connect(model_, &QAbstractItemModel::modelReset, this,
            [this] { takeButton_->setEnabled(false); });
    connect(ratioCombo_, &QComboBox::currentIndexChanged, this,
            &FormulaSearchWindow::showRatioLimits);
    // A filter's limits take part only while it is on.
    auto follow = [](QCheckBox* check, std::initializer_list<QWidget*> limits) {
        for (QWidget* w : limits) {
            w->setEnabled(false);
            QObject::connect(check, &QCheckBox::toggled, w, &QWidget::setEnabled);
        }
    };
    follow(rdbeCheck_, {rdbeMinEdit_, rdbeMaxEdit_});
    follow(parityCheck_, {parityCombo_});
    follow(ratioCheck_, {ratioCombo_});
    showRatioLimits();

    QWidget* const tabOrder[] = {
        mzEdit_,       peakButton_,      ionCombo_,   toleranceEdit_, toleranceUnit_, elementGrid_,
        addRowButton_, removeRowButton_, rdbeCheck_,  rdbeMinEdit_,   rdbeMaxEdit_,   parityCheck_,
        parityCombo_,  nitrogenCheck_,   ratioCheck_, ratioCombo_,    lewisCheck_,    searchButton_,
        cancelButton_, hitView_,         takeButton_};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);
    resize(sizeHint().expandedTo(QSize(780, 640)));
    keepInsideScreen(this);
}

FormulaSearchWindow::~FormulaSearchWindow() {
    if (job_) job_->cancel.store(true);
    pool_->waitForDone();
}

void FormulaSearchWindow::setPageContext(const QString& ion, std::vector<ObservedPeak> observed,
                                         std::optional<double> monoisotopicPeak) {
    if (!ion.trimmed().isEmpty()) ionCombo_->setCurrentText(ion);
    observed_ = std::move(observed);
    monoisotopicPeak_ = monoisotopicPeak;
    peakButton_->setEnabled(monoisotopicPeak_.has_value());
    if (monoisotopicPeak_) {
        peakButton_->setText(
            QStringLiteral("Monoisotopischer &Peak %1")
                .arg(QString::fromStdString(formatFixed(*monoisotopicPeak_, 0, 4))));
        peakButton_->setToolTip(QStringLiteral("Das beobachtete m/z %1 als Ziel")
                                    .arg(shortestText(*monoisotopicPeak_)));
    } else {
        peakButton_->setText(QStringLiteral("Monoisotopischer &Peak"));
        peakButton_->setToolTip(QStringLiteral("Keine beobachteten Peaks auf der Seite"));
    }
}

void FormulaSearchWindow::activate() {
    show();
    raise();
    activateWindow();
    mzEdit_->setFocus();
    mzEdit_->selectAll();
}

void FormulaSearchWindow::addElementRow(const QString& symbol, int von, int bis) {
    const int row = elementGrid_->rowCount();
    elementGrid_->insertRow(row);
    elementGrid_->setItem(row, kSymbolColumn, new QTableWidgetItem(symbol));
    for (int c : {kVonColumn, kBisColumn}) {
        auto* item = new QTableWidgetItem(QString::number(c == kVonColumn ? von : bis));
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        elementGrid_->setItem(row, c, item);
    }
}

void FormulaSearchWindow::removeElementRow() {
    const int row = elementGrid_->currentRow();
    if (row < 0) return;
    elementGrid_->removeRow(row);
    elementGrid_->setCurrentCell(std::min(row, elementGrid_->rowCount() - 1), kSymbolColumn);
}

void FormulaSearchWindow::takeMonoisotopicPeak() {
    if (!monoisotopicPeak_) return;
    mzEdit_->setText(shortestText(*monoisotopicPeak_));
    mzEdit_->setFocus();
}

void FormulaSearchWindow::showRatioLimits() {
    ratioLimits_->setText(ratioCombo_->currentIndex() == 1 ? ratioText(kExtendedRatios)
                                                           : ratioText(kCommonRatios));
}

void FormulaSearchWindow::startSearch() {
    QStringList notices;
    std::string message;
    auto job = std::make_shared<FormulaSearchJob>();
    job->pse = std::make_shared<const PseTabelle>(pse_);
    const PseTabelle& pse = *job->pse;
    AccurateQuery& q = job->query;

    // The target.
    const std::string mzText = numberText(mzEdit_->text());
    double mz = 0;
    const auto [end, ec] = std::from_chars(mzText.data(), mzText.data() + mzText.size(), mz);
    const bool mzRead =
        ec == std::errc() && end == mzText.data() + mzText.size() && std::isfinite(mz) && mz > 0;
    if (!mzRead) notices << QStringLiteral("Ziel m/z: keine positive Zahl");
    q.mz = mz;

    // The ion.
    const QString ionText = ionCombo_->currentText().trimmed();
    const IonParse ion = parseIon(ionText.toStdString(), pse,
                                  abbreviations_ ? *abbreviations_ : defaultAbbreviations_);
    if (!ion.ok) {
        notices << QStringLiteral("Ion: %1 (Zeichen %2)")
                       .arg(QString::fromStdString(ion.error.message))
                       .arg(ion.error.position);
    }
    q.ion = ion.ion;

    // The tolerance.
    const std::optional<MassTolerance> tolerance = parseMassTolerance(
        numberText(toleranceEdit_->text()) + toleranceUnit_->currentText().toStdString(),
        "Toleranz", message);
    if (!tolerance) notices << QString::fromStdString(message);
    if (tolerance) q.tolerance = *tolerance;

    // The elements; a row left blank is passed over.
    for (int row = 0; row < elementGrid_->rowCount(); ++row) {
        auto cell = [&](int c) {
            const QTableWidgetItem* item = elementGrid_->item(row, c);
            return item ? item->text().trimmed() : QString();
        };
        const QString symbol = cell(kSymbolColumn), von = cell(kVonColumn), bis = cell(kBisColumn);
        if (symbol.isEmpty() && von.isEmpty() && bis.isEmpty()) continue;
        const std::string rowName = "Zeile " + std::to_string(row + 1);
        std::optional<SearchElement> e =
            parseSearchElementName(utf8ToLatin1(symbol.toStdString()), pse, rowName, message);
        if (!e) {
            notices << QString::fromStdString(message);
            continue;
        }
        const std::optional<std::pair<int, int>> range = parseCountRange(
            (von + QLatin1Char('-') + bis).toStdString(), symbol.toStdString(), message);
        if (!range) {
            notices << QString::fromStdString(message);
            continue;
        }
        e->von = range->first;
        e->bis = range->second;
        q.elements.push_back(*e);
    }
    if (q.elements.empty() && notices.isEmpty()) notices << QStringLiteral("Keine Elemente");

    // The filters.
    if (rdbeCheck_->isChecked()) {
        const std::optional<std::pair<long double, long double>> r = parseRdbeRange(
            numberText(rdbeMinEdit_->text()) + '-' + numberText(rdbeMaxEdit_->text()), "RDBE",
            message);
        if (!r) notices << QString::fromStdString(message);
        q.filters.rdbe = r;
    }
    if (parityCheck_->isChecked()) {
        q.filters.parity =
            parityCombo_->currentIndex() == 1 ? RdbeParity::halfInteger : RdbeParity::integer;
    }
    q.filters.nitrogenRule = nitrogenCheck_->isChecked();
    q.filters.elementRatios = ratioCheck_->isChecked();
    q.filters.ratioTable =
        ratioCombo_->currentIndex() == 1 ? RatioTable::extended : RatioTable::common;
    q.filters.lewisSenior = lewisCheck_->isChecked();

    notice_->setNotices(notices);
    if (!notices.isEmpty()) return;

    // The score weighs mass errors at the search's own tolerance.
    job->observed = observed_;
    job->scorePpm = q.tolerance.unit == ToleranceUnit::ppm
                        ? static_cast<double>(q.tolerance.value)
                        : static_cast<double>(q.tolerance.value / 1000 / q.mz * 1e6L);
    if (!(job->scorePpm > 0)) job->observed.clear();

    if (job_) job_->cancel.store(true);
    job_ = job;
    job->running.start();
    model_->clear();
    setSearching(true);
    pool_->start([this, job] {
        runSearch(*job);
        // The window waits for this thread before it goes, so it is there to post to.
        QMetaObject::invokeMethod(
            this, [this, job] { searchFinished(job); }, Qt::QueuedConnection);
    });
}

void FormulaSearchWindow::cancelSearch() {
    if (!job_) return;
    job_->cancel.store(true);
    setStatus(QStringLiteral("Wird abgebrochen …"));
}

bool FormulaSearchWindow::searching() const {
    return job_ != nullptr;
}

void FormulaSearchWindow::setSearching(bool on) {
    cancelButton_->setEnabled(on);
    if (on) {
        progressBar_->setValue(0);
        setStatus(QStringLiteral("Summenformeln werden gesucht …"));
        progressTimer_->start();
    } else {
        progressTimer_->stop();
        progressBar_->hide();
    }
}

void FormulaSearchWindow::showProgress() {
    if (!job_ || job_->running.elapsed() < progressDelayMs_) return;
    progressBar_->show();
    progressBar_->setValue(job_->permille.load());
    if (job_->cancel.load()) return;
    setStatus(job_->scoring.load() ? QStringLiteral("Isotopenmuster werden verglichen …")
                                   : QStringLiteral("Summenformeln werden gesucht …"));
}

void FormulaSearchWindow::searchFinished(const std::shared_ptr<FormulaSearchJob>& job) {
    if (job != job_) return;  // a search replaced by a newer one
    const bool hadFocus = cancelButton_->hasFocus();
    job_.reset();
    setSearching(false);
    if (hadFocus) hitView_->setFocus();
    if (!job->error.empty()) {
        setStatus(QString::fromStdString(job->error));
        return;
    }
    if (job->cancelled) {
        setStatus(QStringLiteral("Suche abgebrochen"));
        return;
    }
    const std::size_t n = job->hits->size();
    const bool scored = !job->observed.empty();
    model_->showHits(std::move(*job->hits), std::move(job->scores), job->pse);
    hitView_->setColumnHidden(FormulaHitModel::kScore, !scored);
    if (!scored && model_->order() == FormulaHitModel::Order::score)
        headingClicked(FormulaHitModel::kDeltaPpm);
    setStatus(n == 0   ? QStringLiteral("Keine Treffer")
              : n == 1 ? QStringLiteral("1 Treffer")
                       : QStringLiteral("%1 Treffer")
                             .arg(QLocale(QLocale::German).toString(static_cast<qulonglong>(n))));
    if (n > 0) hitView_->setCurrentIndex(model_->index(0, FormulaHitModel::kFormel));
}

void FormulaSearchWindow::headingClicked(int section) {
    QHeaderView* header = hitView_->horizontalHeader();
    if (section == FormulaHitModel::kScore && model_->hasScores()) {
        model_->setOrder(FormulaHitModel::Order::score);
        header->setSortIndicator(FormulaHitModel::kScore, Qt::DescendingOrder);
    } else if (section == FormulaHitModel::kDeltaPpm || section == FormulaHitModel::kDeltaMda ||
               section == FormulaHitModel::kScore) {
        model_->setOrder(FormulaHitModel::Order::deviation);
        header->setSortIndicator(FormulaHitModel::kDeltaPpm, Qt::AscendingOrder);
    } else {
        // The other columns order nothing; the indicator stays where the order is.
        header->setSortIndicator(
            model_->order() == FormulaHitModel::Order::score ? FormulaHitModel::kScore
                                                             : FormulaHitModel::kDeltaPpm,
            model_->order() == FormulaHitModel::Order::score ? Qt::DescendingOrder
                                                             : Qt::AscendingOrder);
    }
}

void FormulaSearchWindow::takeHit() {
    const QModelIndex current = hitView_->currentIndex();
    if (!current.isValid()) return;
    emit formulaChosen(model_->formula(current.row()), ionCombo_->currentText().trimmed());
}

QString FormulaSearchWindow::statusText() const {
    return status_->text();
}

void FormulaSearchWindow::setStatus(const QString& text) {
    status_->setText(text);
}

void FormulaSearchWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            startSearch();
            return;
        case Qt::Key_Escape:
            if (searching()) {
                cancelSearch();
            } else {
                close();
            }
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

bool FormulaSearchWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == hitView_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers() == Qt::NoModifier) {
            takeHit();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FormulaSearchWindow::closeEvent(QCloseEvent* event) {
    cancelSearch();
    QWidget::closeEvent(event);
}

}  // namespace molarix
