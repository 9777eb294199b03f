#include "desktop/hires/hires_page.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>

#include "desktop/hires/hires_state.h"
#include "desktop/hires/profile_window.h"
#include "desktop/widgets/focus_watcher.h"
#include "desktop/widgets/lazy_table_model.h"
#include "desktop/widgets/notice_label.h"
#include "desktop/widgets/profile_chart.h"
#include "desktop/widgets/qt_text.h"
#include "desktop/widgets/table_copy.h"
#include "desktop/widgets/ui_fonts.h"
#include "desktop/widgets/ui_layout.h"
#include "desktop/widgets/unselected_entry.h"
#include "engine/core/number_text.h"
#include "engine/formula/abbreviations.h"
#include "engine/formula/ion.h"

namespace molarix {

// One pattern on its way: what it was asked, its stop flag and progress, and its result.
// The page and the worker thread share it; the worker touches only the request, the flags
// and the result, and only until `done`.
struct PatternJob {
    PseTabelle pse;  // a copy: the element page may change the table meanwhile
    IonPatternRequest request;
    FineStructure recycled;  // memory for the new fine structure
    std::string fineKey;
    std::atomic<bool> cancel{false};
    std::atomic<std::size_t> enumerated{0};
    IonPatternResult result;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;     // under mutex
    bool applied = false;  // the page has shown it (GUI thread only)
};

namespace {

const QString kEmDash = QStringLiteral("–");

// A pause in the typing this long (ms) lets the profile plot follow.
constexpr int kChartPauseMs = 60;

QString fixed(long double x, int decimals) {
    return QString::fromStdString(formatFixed(x, 0, decimals));
}

// "100.000", "8.653", "0.07619", "0.001234", "1.234e-5": at least three decimals and four
// significant digits, below 0.001 with an exponent, so the smallest lines of a fine
// structure neither read as 0 nor run out of their column.
QString intensityText(double percent) {
    if (percent > 0 && percent < 0.001) {
        int exponent = static_cast<int>(std::floor(std::log10(percent)));
        double mantissa = percent / std::pow(10.0, exponent);
        // 9.9996e-5 rounds up to the next power of ten.
        if (fixed(mantissa, 3) == QLatin1String("10.000")) {
            mantissa /= 10;
            ++exponent;
        }
        return fixed(mantissa, 3) + QStringLiteral("e") + QString::number(exponent);
    }
    int decimals = 3;
    if (percent > 0 && percent < 1) {
        decimals = std::clamp(3 - static_cast<int>(std::floor(std::log10(percent))), 3, 6);
    }
    return fixed(percent, decimals);
}

// "6", "5.5": an RDBE is a whole or a half number for whole counts.
QString rdbeText(long double value) {
    QString t = fixed(value, 2);
    while (t.endsWith(QLatin1Char('0'))) t.chop(1);
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    return t;
}

// A number field's value: '.' or ',' as the decimal mark, an exponent allowed ("1e-6").
std::optional<double> fieldNumber(const QLineEdit* edit) {
    std::string text = edit->text().trimmed().toStdString();
    std::replace(text.begin(), text.end(), ',', '.');
    const auto value = readRealStrict(text);
    if (!value || !std::isfinite(static_cast<double>(*value))) return std::nullopt;
    return static_cast<double>(*value);
}

// What identifies a fine structure: the ion's atoms and charge and the threshold.
std::string fineKeyOf(const Composition& ion, const FineStructureOptions& options) {
    std::string key;
    for (const CompositionEntry& e : ion.entries) {
        key += std::to_string(e.oz) + ':' + std::to_string(e.massenzahl) + ':' +
               formatFixed(e.count, 0, 6) + ';';
    }
    key += "z" + std::to_string(ion.charge);
    key += options.threshold == FineThreshold::relativeIntensity
               ? "r" + std::to_string(options.relativeThreshold)
               : "p" + std::to_string(options.totalProbability);
    return key;
}

QTableView* listView(QWidget* parent, const char* name, LazyTableModel* model) {
    auto* view = new QTableView(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setModel(model);
    view->setFont(courierFont(8));
    view->verticalHeader()->hide();
    const int row = view->fontMetrics().height() + 2;
    view->verticalHeader()->setMinimumSectionSize(row);
    view->verticalHeader()->setDefaultSectionSize(row);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->horizontalHeader()->setFont(sansFont(8));
    view->horizontalHeader()->setStretchLastSection(true);
    view->horizontalHeader()->setHighlightSections(false);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setWordWrap(false);
    view->setShowGrid(false);
    // Tab leaves the list for the next control.
    view->setTabKeyNavigation(false);
    // The copy carries the column titles, which stay in the header on the screen.
    installTableCopy(view, TableHeadings{0, 0, true});
    return view;
}

// Column widths for the widest texts the columns show (at the view's face), the header's
// titles included.
void setColumnWidths(QTableView* view, const QStringList& widest) {
    const QFontMetrics cells(view->font());
    const QFontMetrics titles(view->horizontalHeader()->font());
    for (int c = 0; c < widest.size(); ++c) {
        const QString title = view->model()->headerData(c, Qt::Horizontal).toString();
        const int w = std::max(cells.horizontalAdvance(widest[c]), titles.horizontalAdvance(title));
        view->setColumnWidth(c, w + 14);
    }
}

QLabel* valueLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(kEmDash, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(courierFont(8));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* keyLabel(const QString& text, QWidget* parent, const QString& tip = {}) {
    auto* label = new QLabel(text, parent);
    label->setToolTip(tip);
    return label;
}

}  // namespace

HiresPage::HiresPage(const PseTabelle& pse, HiresState& state, QWidget* parent)
    : QWidget(parent), pse_(pse), state_(state), pool_(std::make_unique<QThreadPool>()) {
    setObjectName(QStringLiteral("Hochaufloesung"));
    // One pattern at a time: a new one waits for the stopped one before it to end.
    pool_->setMaxThreadCount(1);

    // The formula, its caret line and its notice line.
    formulaEdit = new QLineEdit(this);
    formulaEdit->setObjectName(QStringLiteral("formulaEdit"));
    formulaEdit->setFont(courierFont(8));
    formulaEdit->setToolTip(QStringLiteral(
        "Summenformel mit Gruppen, Hydraten, Isotopen und Ladung: Ca(OH)2, CuSO4·5H2O, "
        "[13C]H4, C8H11N4O2^+, Pd(PPh3)4"));
    keepUnselectedOnEntry(formulaEdit);
    auto* formulaLabel = buddyLabel(new QLabel(QStringLiteral("F&ormel"), this), formulaEdit);
    caretLine = new QLabel(this);
    caretLine->setObjectName(QStringLiteral("caretLine"));
    caretLine->setFont(courierFont(8));
    caretLine->setTextFormat(Qt::PlainText);
    {
        // The caret stands under the character it points at: the line starts where the
        // field's text starts.
        const int frame = formulaEdit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
        caretLine->setContentsMargins(frame + 2 + formulaEdit->textMargins().left(), 0, 0, 0);
        caretLine->setFixedHeight(QFontMetrics(caretLine->font()).height());
    }
    notice = new NoticeLabel(this);
    notice->setObjectName(QStringLiteral("notice"));
    notice->setWordWrap(false);
    notice->setFixedHeight(notice->fontMetrics().height());
    {
        QSizePolicy keep = notice->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        keep.setHorizontalPolicy(QSizePolicy::Ignored);
        notice->setSizePolicy(keep);
    }

    // Ion, resolution and threshold.
    ionCombo = new QComboBox(this);
    ionCombo->setObjectName(QStringLiteral("ionCombo"));
    ionCombo->setEditable(true);
    ionCombo->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& ion : commonIons()) ionCombo->addItem(QString::fromStdString(ion));
    ionCombo->setCurrentText(QString::fromStdString(state_.ion));
    ionCombo->lineEdit()->setFont(courierFont(8));
    // Wide enough for the longest ion of the list, "[M−H2O+H]+".
    ionCombo->setMinimumContentsLength(11);
    ionCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ionCombo->setToolTip(QStringLiteral(
        "Ion aus der Liste oder selbst geschrieben: [M+Na]+, [2M+H]+, [M−H2O+H]+, [M+2H]2+. "
        "Eine Ladung in der Formel (^+) gilt mit dem Ion M."));
    auto* ionLabel = buddyLabel(new QLabel(QStringLiteral("&Ion"), this), ionCombo);

    resolutionEdit = new QLineEdit(QStringLiteral("100000"), this);
    resolutionEdit->setObjectName(QStringLiteral("resolutionEdit"));
    resolutionEdit->setToolTip(
        QStringLiteral("Auflösungsvermögen R = m/Δm: die Halbwertsbreite eines Peaks bei m/z m "
                       "ist m/R"));
    auto* resolutionLabel =
        buddyLabel(new QLabel(QStringLiteral("Auf&lösung"), this), resolutionEdit);
    resolutionLabel->setToolTip(resolutionEdit->toolTip());

    thresholdEdit = new QLineEdit(QStringLiteral("1e-6"), this);
    thresholdEdit->setObjectName(QStringLiteral("thresholdEdit"));
    auto* thresholdLabel = buddyLabel(new QLabel(QStringLiteral("Sch&welle"), this), thresholdEdit);
    thresholdKind = new QComboBox(this);
    thresholdKind->setObjectName(QStringLiteral("thresholdKind"));
    thresholdKind->addItem(QStringLiteral("relativ"));
    thresholdKind->addItem(QStringLiteral("Summe"));
    thresholdKind->setItemData(
        0, QStringLiteral("Jedes Isotopolog ab diesem Bruchteil des häufigsten"), Qt::ToolTipRole);
    thresholdKind->setItemData(
        1,
        QStringLiteral("Die wahrscheinlichsten Isotopologe, bis ihre Summe diesen Anteil erreicht"),
        Qt::ToolTipRole);
    thresholdKind->setToolTip(QStringLiteral(
        "relativ: jedes Isotopolog ab diesem Bruchteil des häufigsten (1e-6); Summe: die "
        "wahrscheinlichsten Isotopologe, bis ihre Wahrscheinlichkeit zusammen diesen Anteil "
        "erreicht (0.999)"));
    thresholdEdit->setToolTip(thresholdKind->toolTip());
    thresholdLabel->setToolTip(thresholdKind->toolTip());

    // The results.
    monoValue = valueLabel(this, "monoValue");
    averageValue = valueLabel(this, "averageValue");
    mostAbundantValue = valueLabel(this, "mostAbundantValue");
    nominalValue = valueLabel(this, "nominalValue");
    rdbeValue = valueLabel(this, "rdbeValue");
    ionFormulaValue = valueLabel(this, "ionFormulaValue");
    const QString rdbeTip = QStringLiteral(
        "Ring- und Doppelbindungsäquivalente: RDBE = 1 + Σ nᵢ(vᵢ − 2)/2 über die Atome des "
        "Ions, mit v = 1 für H und Halogene, 2 für O, S, 3 für N, P, 4 für C, Si. Die Ladung "
        "zählt nicht: ein Ion mit gerader Elektronenzahl hat einen halbzahligen Wert "
        "(Coffein [M+H]+ C8H11N4O2: 5.5; das Molekül C8H10N4O2: 6).");
    rdbeValue->setToolTip(rdbeTip);

    // The fine structure and the centroids.
    fineModel_ = new LazyTableModel(
        {QStringLiteral("m/z"), QStringLiteral("rel. Int. %"), QStringLiteral("Isotope")}, {0, 1},
        this);
    centroidModel_ =
        new LazyTableModel({QStringLiteral("m/z"), QStringLiteral("rel. Int. %")}, {0, 1}, this);
    matchModel_ = new LazyTableModel(
        {QStringLiteral("m/z beob."), QStringLiteral("m/z ber."), QStringLiteral("Δ ppm"),
         QStringLiteral("Δ mDa"), QStringLiteral("I beob. %"), QStringLiteral("I ber. %")},
        {0, 1, 2, 3, 4, 5}, this);
    fineView = listView(this, "fineView", fineModel_);
    centroidView = listView(this, "centroidView", centroidModel_);
    matchView = listView(this, "matchView", matchModel_);
    // m/z up to 99999 with six decimals; intensities with four digits.
    setColumnWidths(fineView, {QStringLiteral("99999.999999"), QStringLiteral("0.0001234")});
    setColumnWidths(centroidView, {QStringLiteral("99999.999999"), QStringLiteral("0.0001234")});
    setColumnWidths(matchView, {QStringLiteral("99999.999999"), QStringLiteral("99999.999999"),
                                QStringLiteral("-99.99"), QStringLiteral("-99.999"),
                                QStringLiteral("100.000"), QStringLiteral("100.000")});
    auto* fineLabel = buddyLabel(new QLabel(QStringLiteral("F&einstruktur"), this), fineView);
    auto* centroidLabel =
        buddyLabel(new QLabel(QStringLiteral("&Zentroide bei R"), this), centroidView);
    centroidLabel->setToolTip(QStringLiteral(
        "Linien, die näher beieinander liegen als die Halbwertsbreite m/R, bilden einen "
        "Zentroid an ihrem mit der Häufigkeit gewichteten m/z"));

    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setRange(0, 0);
    progressBar->setTextVisible(false);
    progressBar->setMaximumWidth(60);
    progressBar->setMaximumHeight(QFontMetrics(font()).height());
    progressText = new QLabel(this);
    progressText->setObjectName(QStringLiteral("progressText"));
    cancelButton = new QPushButton(QStringLiteral("&Abbrechen"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setToolTip(QStringLiteral("Die Berechnung des Musters anhalten (Esc)"));
    for (QWidget* w : std::initializer_list<QWidget*>{progressBar, progressText, cancelButton}) {
        QSizePolicy keep = w->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        w->setSizePolicy(keep);
        w->hide();
    }

    // The observed peaks.
    toleranceEdit = new QLineEdit(QStringLiteral("5"), this);
    toleranceEdit->setObjectName(QStringLiteral("toleranceEdit"));
    toleranceEdit->setToolTip(
        QStringLiteral("Ein Zentroid passt zum nächsten beobachteten Peak innerhalb dieser "
                       "Abweichung (ppm seines m/z)"));
    auto* toleranceLabel = buddyLabel(new QLabel(QStringLiteral("&Toleranz"), this), toleranceEdit);
    auto* matchLabel =
        buddyLabel(new QLabel(QStringLiteral("Beobachtete Pea&ks"), this), matchView);
    matchLabel->setToolTip(QStringLiteral(
        "m/z und Intensität je Zeile, aus der Zwischenablage (Strg+V in der Liste) oder "
        "einer CSV- oder TSV-Datei; '.' oder ',' als Dezimalzeichen, Kopfzeilen werden "
        "übersprungen"));
    scoreLabel = new QLabel(QStringLiteral("Score ") + kEmDash, this);
    scoreLabel->setObjectName(QStringLiteral("scoreLabel"));
    scoreLabel->setToolTip(QStringLiteral(
        "Übereinstimmung des Musters mit den beobachteten Peaks in Masse und Intensität, "
        "0 bis 100, jeder Zentroid ab 0.1 % zählt gleich:\n"
        "Score = 100 · exp(−χ²/2N), χ² = Σ (Δppm/Toleranz)² + ((k·o − c)/σ)²,\n"
        "σ = 0.1·c + 0.5, c berechnet, o beobachtet (mit k auf das Muster skaliert);\n"
        "ein Zentroid ohne Treffer zählt mit o = 0, ab doppelter Größe des kleinsten "
        "beobachteten Peaks ganz, darunter zum Teil, unter ihm nicht; 0 ohne Treffer"));

    pasteButton = new QPushButton(QStringLiteral("Peaks einfü&gen"), this);
    pasteButton->setObjectName(QStringLiteral("pasteButton"));
    pasteButton->setToolTip(QStringLiteral("Beobachtete Peaks aus der Zwischenablage"));
    fileButton = new QPushButton(QStringLiteral("Peaks aus &Datei …"), this);
    fileButton->setObjectName(QStringLiteral("fileButton"));
    saveProfileButton = new QPushButton(QStringLiteral("Profil &speichern …"), this);
    saveProfileButton->setObjectName(QStringLiteral("saveProfileButton"));
    saveProfileButton->setToolTip(
        QStringLiteral("Das Profil als Bild (PNG, SVG) oder seine Punkte als CSV"));

    formulaSearchButton = new QPushButton(QStringLiteral("Summenformel suc&hen …"), this);
    formulaSearchButton->setObjectName(QStringLiteral("formulaSearchButton"));
    formulaSearchButton->setToolTip(QStringLiteral(
        "Summenformeln zu einem m/z suchen, mit Ion, Toleranz, Elementbereichen und Filtern "
        "(Strg+F)"));

    // The layout, top to bottom.
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(6, 6, 6, 6);
    page->setSpacing(3);

    auto* top = new QGridLayout;
    top->setHorizontalSpacing(6);
    top->setVerticalSpacing(0);
    top->addWidget(formulaLabel, 0, 0);
    top->addWidget(formulaEdit, 0, 1);
    top->addWidget(caretLine, 1, 1);
    top->addWidget(notice, 2, 0, 1, 2);
    page->addLayout(top);

    auto* settings = new QHBoxLayout;
    settings->setSpacing(4);
    settings->addWidget(ionLabel);
    settings->addWidget(ionCombo, 1);
    settings->addSpacing(6);
    settings->addWidget(resolutionLabel);
    settings->addWidget(resolutionEdit);
    resolutionEdit->setMaximumWidth(
        QFontMetrics(font()).horizontalAdvance(QStringLiteral("10000000")) + 12);
    settings->addSpacing(6);
    settings->addWidget(thresholdLabel);
    settings->addWidget(thresholdEdit);
    thresholdEdit->setMaximumWidth(
        QFontMetrics(font()).horizontalAdvance(QStringLiteral("0.99999")) + 12);
    settings->addWidget(thresholdKind);
    page->addLayout(settings);

    auto* results = new QGridLayout;
    results->setHorizontalSpacing(6);
    results->setVerticalSpacing(0);
    results->addWidget(keyLabel(QStringLiteral("m/z monoisotopisch"), this,
                                QStringLiteral("Jedes Atom als sein häufigstes Isotop; "
                                               "m/z = (k·M + Addukt − Verlust − z·mₑ)/|z|")),
                       0, 0);
    results->addWidget(monoValue, 0, 1);
    results->addWidget(keyLabel(QStringLiteral("m/z mittel"), this,
                                QStringLiteral("Jedes Atom mit seiner Atommasse")),
                       1, 0);
    results->addWidget(averageValue, 1, 1);
    results->addWidget(keyLabel(QStringLiteral("m/z häufigste"), this,
                                QStringLiteral("m/z des häufigsten Isotopologs")),
                       2, 0);
    results->addWidget(mostAbundantValue, 2, 1);
    results->addWidget(keyLabel(QStringLiteral("Nominalmasse"), this,
                                QStringLiteral("Summe der Massenzahlen der häufigsten Isotope")),
                       0, 2);
    results->addWidget(nominalValue, 0, 3);
    results->addWidget(keyLabel(QStringLiteral("RDBE"), this, rdbeTip), 1, 2);
    results->addWidget(rdbeValue, 1, 3);
    results->addWidget(keyLabel(QStringLiteral("Ion"), this,
                                QStringLiteral("Die Summenformel des Ions (Hill-Ordnung)")),
                       2, 2);
    results->addWidget(ionFormulaValue, 2, 3);
    results->setColumnStretch(1, 1);
    results->setColumnStretch(3, 2);
    page->addLayout(results);

    auto* fineBox = new QWidget(this);
    auto* fineLayout = new QVBoxLayout(fineBox);
    fineLayout->setContentsMargins(0, 0, 0, 0);
    fineLayout->setSpacing(1);
    auto* fineHead = new QHBoxLayout;
    fineHead->addWidget(fineLabel);
    fineHead->addStretch(1);
    fineHead->addWidget(progressText);
    fineHead->addWidget(progressBar);
    fineLayout->addLayout(fineHead);
    fineLayout->addWidget(fineView);
    auto* centroidBox = new QWidget(this);
    auto* centroidLayout = new QVBoxLayout(centroidBox);
    centroidLayout->setContentsMargins(0, 0, 0, 0);
    centroidLayout->setSpacing(1);
    auto* centroidHead = new QHBoxLayout;
    centroidHead->addWidget(centroidLabel);
    centroidHead->addStretch(1);
    centroidHead->addWidget(cancelButton);
    centroidLayout->addLayout(centroidHead);
    centroidLayout->addWidget(centroidView);
    auto* patternSplit = new QSplitter(Qt::Horizontal, this);
    patternSplit->setObjectName(QStringLiteral("patternSplit"));
    patternSplit->setChildrenCollapsible(false);
    patternSplit->addWidget(fineBox);
    patternSplit->addWidget(centroidBox);
    patternSplit->setStretchFactor(0, 1);
    patternSplit->setStretchFactor(1, 0);
    // The centroids' two columns and the scroll bar: the fine structure takes the rest.
    {
        const int centroidWidth = centroidView->columnWidth(0) + centroidView->columnWidth(1) +
                                  centroidView->style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                                  2 * centroidView->frameWidth() + 4;
        centroidBox->setMinimumWidth(centroidWidth);
        centroidWidth_ = centroidWidth;
    }
    patternSplit_ = patternSplit;

    auto* matchBox = new QWidget(this);
    auto* matchLayout = new QVBoxLayout(matchBox);
    matchLayout->setContentsMargins(0, 0, 0, 0);
    matchLayout->setSpacing(1);
    auto* matchHead = new QHBoxLayout;
    matchHead->setSpacing(4);
    matchHead->addWidget(matchLabel);
    matchHead->addStretch(1);
    matchHead->addWidget(toleranceLabel);
    matchHead->addWidget(toleranceEdit);
    toleranceEdit->setMaximumWidth(
        QFontMetrics(font()).horizontalAdvance(QStringLiteral("100.00")) + 12);
    matchHead->addWidget(new QLabel(QStringLiteral("ppm"), this));
    matchHead->addSpacing(8);
    matchHead->addWidget(scoreLabel);
    matchLayout->addLayout(matchHead);
    matchLayout->addWidget(matchView);

    auto* lists = new QSplitter(Qt::Vertical, this);
    lists->setObjectName(QStringLiteral("listSplit"));
    lists->setChildrenCollapsible(false);
    lists->addWidget(patternSplit);
    lists->addWidget(matchBox);
    lists->setStretchFactor(0, 3);
    lists->setStretchFactor(1, 2);
    page->addWidget(lists, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    buttons->addWidget(pasteButton);
    buttons->addWidget(fileButton);
    buttons->addWidget(saveProfileButton);
    buttons->addStretch(1);
    buttons->addWidget(formulaSearchButton);
    page->addLayout(buttons);

    chainTabOrder({formulaEdit, ionCombo, resolutionEdit, thresholdEdit, thresholdKind, fineView,
                   centroidView, cancelButton, toleranceEdit, matchView, pasteButton, fileButton,
                   saveProfileButton, formulaSearchButton});

    chartTimer_ = new QTimer(this);
    chartTimer_->setSingleShot(true);
    chartTimer_->setInterval(kChartPauseMs);
    connect(chartTimer_, &QTimer::timeout, this, &HiresPage::showChart);

    progressTimer_ = new QTimer(this);
    progressTimer_->setInterval(100);
    connect(progressTimer_, &QTimer::timeout, this, &HiresPage::showProgress);

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] {
        if (computing()) cancelPattern();
    });

    connect(formulaEdit, &QLineEdit::textChanged, this, &HiresPage::recalculate);
    connect(ionCombo, &QComboBox::currentTextChanged, this, &HiresPage::recalculate);
    connect(resolutionEdit, &QLineEdit::textChanged, this, &HiresPage::recalculate);
    connect(thresholdEdit, &QLineEdit::textChanged, this, &HiresPage::recalculate);
    connect(toleranceEdit, &QLineEdit::textChanged, this, &HiresPage::recalculate);
    connect(thresholdKind, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The field shows the value of the kind chosen.
        state_.thresholdKind =
            index == 1 ? FineThreshold::totalProbability : FineThreshold::relativeIntensity;
        const QSignalBlocker quiet(thresholdEdit);
        thresholdEdit->setText(index == 1 ? QString::number(state_.totalProbability)
                                          : QString::number(state_.relativeThreshold));
        recalculate();
    });
    connect(pasteButton, &QPushButton::clicked, this, &HiresPage::pastePeaks);
    connect(fileButton, &QPushButton::clicked, this, &HiresPage::loadPeaks);
    connect(saveProfileButton, &QPushButton::clicked, this, &HiresPage::saveProfile);
    connect(formulaSearchButton, &QPushButton::clicked, this, &HiresPage::formulaSearchWanted);
    auto* search = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    search->setContext(Qt::WidgetWithChildrenShortcut);
    connect(search, &QShortcut::activated, this, &HiresPage::formulaSearchWanted);
    connect(cancelButton, &QPushButton::clicked, this, &HiresPage::cancelPattern);
    matchView->installEventFilter(this);

    recalculate();
}

void HiresPage::takeFormula(const QString& formula, const QString& ion) {
    if (!ion.isEmpty()) ionCombo->setCurrentText(ion);
    formulaEdit->setText(formula);
}

std::optional<double> HiresPage::monoisotopicObservedPeak() const {
    const std::vector<ObservedPeak>& peaks = state_.observed.peaks;
    if (peaks.empty()) return std::nullopt;
    const std::vector<Centroid>& centroids = state_.pattern.centroids;
    if (state_.setup.ok() && !centroids.empty()) {
        const double mono = static_cast<double>(state_.setup.monoisotopicMz);
        std::size_t nearest = 0;
        for (std::size_t i = 1; i < centroids.size(); ++i) {
            if (std::fabs(centroids[i].mz - mono) < std::fabs(centroids[nearest].mz - mono)) {
                nearest = i;
            }
        }
        for (const PeakMatch& row : state_.pattern.match.rows) {
            if (row.matched && row.centroid == nearest) return row.observedMz;
        }
    }
    return std::min_element(
               peaks.begin(), peaks.end(),
               [](const ObservedPeak& a, const ObservedPeak& b) { return a.mz < b.mz; })
        ->mz;
}

HiresPage::~HiresPage() {
    // No worker outlives the page: the one under way stops at its next check.
    if (job_) job_->cancel = true;
    pool_->waitForDone();
}

void HiresPage::watchFocus(FocusWatcher& watcher) {
    watcher.watch(
        this,
        [this] {
            if (profileWindow_) profileWindow_->showFor(this);
        },
        [this] {
            if (profileWindow_) profileWindow_->hide();
        });
}

void HiresPage::setProfileWindow(ProfileWindow* window) {
    profileWindow_ = window;
    showPattern();
}

void HiresPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Once the page is first shown: the centroids as wide as their columns, the fine
    // structure with its isotopes the rest. Later the user's splitter stays where it is.
    if (splitPlaced_) return;
    layout()->activate();
    if (patternSplit_->width() > centroidWidth_) {
        splitPlaced_ = true;
        patternSplit_->setSizes({patternSplit_->width() - centroidWidth_, centroidWidth_});
    }
}

bool HiresPage::computing() const {
    return job_ && !job_->applied;
}

QStringList HiresPage::readNumberFields() {
    QStringList notices;
    const auto r = fieldNumber(resolutionEdit);
    if (r && *r > 0 && *r <= 1e9) {
        state_.resolvingPower = *r;
    } else {
        notices << QStringLiteral("Auflösung: eine Zahl über 0 (100000)");
    }
    const auto t = fieldNumber(thresholdEdit);
    if (state_.thresholdKind == FineThreshold::relativeIntensity) {
        if (t && *t > 0 && *t <= 1) {
            state_.relativeThreshold = *t;
        } else {
            notices << QStringLiteral("Schwelle: ein Bruchteil über 0 bis 1 (1e-6)");
        }
    } else {
        if (t && *t > 0 && *t < 1) {
            state_.totalProbability = *t;
        } else {
            notices << QStringLiteral("Schwelle: eine Summe über 0 und unter 1 (0.999)");
        }
    }
    const auto p = fieldNumber(toleranceEdit);
    if (p && *p > 0 && *p <= 1e6) {
        state_.tolerancePpm = *p;
    } else {
        notices << QStringLiteral("Toleranz: ppm über 0 (5)");
    }
    return notices;
}

void HiresPage::recalculate() {
    state_.formula = toLatin1(formulaEdit->text());
    state_.ion = ionCombo->currentText().toStdString();
    const QStringList fieldNotices = readNumberFields();
    {
        // The user's list where the program has one, else the defaults.
        const Abbreviations defaults =
            abbreviations_ ? Abbreviations() : Abbreviations::defaults(pse_);
        state_.setup =
            ionSetup(state_.formula, state_.ion, pse_, abbreviations_ ? *abbreviations_ : defaults);
    }
    patternNotice_.clear();
    if (state_.setup.ok() && fieldNotices.isEmpty()) {
        startPattern();
    } else {
        // Nothing to compute: a pattern under way is of no use any more.
        if (job_) job_->cancel = true;
        job_.reset();
        progressTimer_->stop();
        state_.pattern = {};
        showPattern();
    }
    showSetup(fieldNotices);
}

void HiresPage::showSetup(const QStringList& fieldNotices) {
    const IonSetup& s = state_.setup;
    QStringList notices;
    QString caret;
    switch (s.fault) {
        case IonSetupFault::none:
        case IonSetupFault::emptyFormula:
            break;
        case IonSetupFault::formula:
            caret = QString(static_cast<qsizetype>(s.error.position > 0 ? s.error.position - 1 : 0),
                            QLatin1Char(' ')) +
                    QLatin1Char('^');
            notices << QStringLiteral("Formel: %1 (Zeichen %2)")
                           .arg(QString::fromStdString(s.message))
                           .arg(s.error.position);
            break;
        case IonSetupFault::ion:
            notices << QStringLiteral("Ion: %1 (Zeichen %2)")
                           .arg(QString::fromStdString(s.message))
                           .arg(s.error.position);
            break;
        case IonSetupFault::composition:
        case IonSetupFault::massData:
            notices << QString::fromStdString(s.message);
            break;
    }
    caretLine->setText(caret);
    if (!patternNotice_.isEmpty()) notices << patternNotice_;
    notices << fieldNotices;
    if (!peakNotice_.isEmpty()) notices << peakNotice_;
    // One line: the first notice, the one about what the user typed last as a rule; the
    // others in its tooltip.
    notice->setNotices(notices.isEmpty() ? QStringList() : QStringList{notices.front()});
    notice->setToolTip(notices.join(QLatin1Char('\n')));

    const bool ok = s.ok();
    monoValue->setText(ok ? fixed(s.monoisotopicMz, 6) : kEmDash);
    averageValue->setText(ok ? fixed(s.averageMz, 4) : kEmDash);
    const bool wholeNominal = s.nominalMass == std::floor(s.nominalMass);
    nominalValue->setText(ok ? fixed(s.nominalMass, wholeNominal ? 0 : 3) : kEmDash);
    rdbeValue->setText(ok && s.rdbe ? rdbeText(*s.rdbe) : kEmDash);
    ionFormulaValue->setText(ok ? QString::fromStdString(s.hill) : kEmDash);
    ionFormulaValue->setToolTip(ionFormulaValue->text());
}

void HiresPage::startPattern() {
    auto job = std::make_shared<PatternJob>();
    job->pse = pse_;
    IonPatternRequest& rq = job->request;
    rq.ion = state_.setup.ion;
    rq.fine.threshold = state_.thresholdKind;
    rq.fine.relativeThreshold = state_.relativeThreshold;
    rq.fine.totalProbability = state_.totalProbability;
    rq.fine.cancel = &job->cancel;
    rq.fine.progress = [j = job.get()](std::size_t n) {
        j->enumerated.store(n);
        return !j->cancel.load();
    };
    rq.resolution.resolvingPower = state_.resolvingPower;
    rq.observed = state_.observed.peaks;
    rq.match.tolerancePpm = state_.tolerancePpm;
    job->fineKey = fineKeyOf(rq.ion, rq.fine);
    if (job->fineKey == fineKey_ && state_.pattern.fine) {
        rq.reuse = state_.pattern.fine;
    } else if (retired_ && retired_.use_count() == 1) {
        job->recycled = std::move(*retired_);
    }
    retired_.reset();

    if (job_) job_->cancel = true;
    job_ = job;
    pool_->start([this, job] {
        try {
            job->result = ionPattern(job->request, job->pse, std::move(job->recycled));
        } catch (const std::exception&) {
            job->result = {};
            job->result.status = FineStatus::tooManyIsotopologues;
            job->result.message = kFineTooManyIsotopologues;
        }
        {
            const std::lock_guard lock(job->mutex);
            job->done = true;
        }
        job->finished.notify_all();
        QMetaObject::invokeMethod(
            this, [this, job] { patternFinished(job); }, Qt::QueuedConnection);
    });
    // A small pattern is there before the key is drawn: shown at once, as if computed here.
    bool done = false;
    {
        std::unique_lock lock(job->mutex);
        done = job->finished.wait_for(lock, std::chrono::milliseconds(patternWaitMs_),
                                      [&] { return job->done; });
    }
    if (done) {
        patternFinished(job);
        return;
    }
    std::shared_ptr<const FineStructure> previous = std::move(state_.pattern.fine);
    state_.pattern = {};
    clearPattern();
    keepForReuse(std::move(previous));
    mostAbundantValue->setText(QStringLiteral("…"));
    showProgress();
    progressTimer_->start();
}

void HiresPage::patternFinished(const std::shared_ptr<PatternJob>& job) {
    if (job != job_ || job->applied) return;
    job->applied = true;
    progressTimer_->stop();
    for (QWidget* w : std::initializer_list<QWidget*>{progressBar, progressText, cancelButton}) {
        w->hide();
    }
    std::shared_ptr<const FineStructure> previous = std::move(state_.pattern.fine);
    if (job->result.status == FineStatus::ok) {
        state_.pattern = std::move(job->result);
        fineKey_ = job->fineKey;
        patternNotice_.clear();
    } else {
        state_.pattern = {};
        fineKey_.clear();
        patternNotice_ = QString::fromStdString(job->result.message);
    }
    showPattern();
    keepForReuse(std::move(previous));
    showSetup(readNumberFields());
}

void HiresPage::keepForReuse(std::shared_ptr<const FineStructure> fine) {
    // The lists and the plot hold the structures they show; only one held nowhere else is
    // free. It was made without const (ionPattern), so it may be changed again.
    if (fine && fine.use_count() == 1) retired_ = std::const_pointer_cast<FineStructure>(fine);
}

void HiresPage::showProgress() {
    if (!computing()) return;
    const std::size_t n = job_->enumerated.load();
    progressText->setText(n == 0 ? QStringLiteral("wird berechnet …")
                                 : QStringLiteral("%1 Isotopologe …").arg(n));
    for (QWidget* w : std::initializer_list<QWidget*>{progressBar, progressText, cancelButton}) {
        w->show();
    }
}

void HiresPage::cancelPattern() {
    if (computing()) job_->cancel = true;
}

void HiresPage::clearPattern() {
    fineModel_->clear();
    centroidModel_->clear();
    matchModel_->clear();
    scoreLabel->setText(QStringLiteral("Score ") + kEmDash);
    mostAbundantValue->setText(kEmDash);
    chartTimer_->start();
}

void HiresPage::showPattern() {
    const IonPatternResult& p = state_.pattern;
    if (!p.fine) {
        clearPattern();
        // The observed peaks as read, without a pattern to match them with.
        const auto peaks = std::make_shared<std::vector<ObservedPeak>>(state_.observed.peaks);
        matchModel_->show(static_cast<int>(peaks->size()), [peaks](int r, int c) {
            const ObservedPeak& o = (*peaks)[static_cast<std::size_t>(r)];
            if (c == 0) return fixed(o.mz, 6);
            if (c == 4) return fixed(o.intensity, 3);
            return QString();
        });
        return;
    }
    const auto fine = p.fine;
    fineModel_->show(static_cast<int>(fine->peaks().size()), [fine](int r, int c) {
        const FinePeak& line = fine->peaks()[static_cast<std::size_t>(r)];
        switch (c) {
            case 0:
                return fixed(line.mz, 6);
            case 1:
                return intensityText(line.relativeIntensity);
            default:
                return QString::fromStdString(fine->isotopeText(static_cast<std::size_t>(r)));
        }
    });
    const auto cents = std::make_shared<std::vector<Centroid>>(p.centroids);
    centroidModel_->show(static_cast<int>(cents->size()), [cents](int r, int c) {
        const Centroid& x = (*cents)[static_cast<std::size_t>(r)];
        return c == 0 ? fixed(x.mz, 6) : intensityText(x.intensity);
    });
    const auto rows = std::make_shared<std::vector<PeakMatch>>(p.match.rows);
    matchModel_->show(
        static_cast<int>(rows->size()),
        [rows](int r, int c) {
            const PeakMatch& m = (*rows)[static_cast<std::size_t>(r)];
            if (c == 0) return fixed(m.observedMz, 6);
            if (c == 4) return intensityText(m.observedIntensity);
            if (!m.matched) return c == 1 ? QStringLiteral("kein Treffer") : QString();
            switch (c) {
                case 1:
                    return fixed(m.calculatedMz, 6);
                case 2:
                    return fixed(m.deltaPpm, 2);
                case 3:
                    return fixed(m.deltaMilliDalton, 3);
                default:
                    return intensityText(m.calculatedIntensity);
            }
        },
        [rows](int r, int, int role) -> QVariant {
            if (role == Qt::ForegroundRole && !(*rows)[static_cast<std::size_t>(r)].matched) {
                return QColor(0x80, 0x80, 0x80);
            }
            return {};
        });
    scoreLabel->setText(rows->empty()
                            ? QStringLiteral("Score ") + kEmDash
                            : QStringLiteral("Score %1 / 100").arg(fixed(p.match.score, 1)));
    mostAbundantValue->setText(p.mostAbundantMz ? fixed(*p.mostAbundantMz, 6) : kEmDash);

    // The plot follows once the typing pauses: drawing it takes longer than a keystroke
    // should, and only the last pattern of a word typed in one go needs drawing.
    chartTimer_->start();
}

void HiresPage::showChart() {
    if (!profileWindow_) return;
    ProfileChart* chart = profileWindow_->chart();
    const IonPatternResult& p = state_.pattern;
    if (!p.fine) {
        chart->clear();
        return;
    }
    chart->setTitle(QString::fromStdString(state_.setup.hill));
    std::vector<QPointF> curve;
    curve.reserve(p.profile.points.size());
    for (const ProfilePoint& pt : p.profile.points) curve.emplace_back(pt.mz, pt.intensity);
    std::vector<QPointF> sticks;
    sticks.reserve(p.centroids.size());
    for (const Centroid& x : p.centroids) sticks.emplace_back(x.mz, x.intensity);
    std::vector<QPointF> seen;
    for (const PeakMatch& m : p.match.rows) seen.emplace_back(m.observedMz, m.observedIntensity);
    chart->setCentroids(sticks);
    chart->setObserved(seen);
    chart->setProfile(curve);
}

void HiresPage::takeObservedPeaks(const QByteArray& text, const QString& source) {
    state_.observed = readObservedPeaks(
        std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    const ObservedPeakList& list = state_.observed;
    peakNotice_.clear();
    if (list.peaks.empty()) {
        peakNotice_ = QStringLiteral("Keine Peaks in %1").arg(source);
    } else if (list.skippedLines > 0) {
        QStringList lines;
        for (std::size_t i = 0; i < list.skippedLineNumbers.size() && i < 5; ++i) {
            lines << QString::number(list.skippedLineNumbers[i]);
        }
        if (list.skippedLines > 5) lines << QStringLiteral("…");
        peakNotice_ =
            (list.skippedLines == 1
                 ? QStringLiteral("%1 Peaks aus %2, %3 Zeile ohne Peak übersprungen (%4)")
                 : QStringLiteral("%1 Peaks aus %2, %3 Zeilen ohne Peak übersprungen (%4)"))
                .arg(list.peaks.size())
                .arg(source)
                .arg(list.skippedLines)
                .arg(lines.join(QStringLiteral(", ")));
    }
    recalculate();
}

void HiresPage::pastePeaks() {
    takeObservedPeaks(QGuiApplication::clipboard()->text().toUtf8(),
                      QStringLiteral("der Zwischenablage"));
}

void HiresPage::loadPeaks() {
    const QString fileName = QFileDialog::getOpenFileName(
        this, QStringLiteral("Peakliste laden"), QDir::currentPath(),
        QStringLiteral("Peaklisten (*.csv *.tsv *.txt);;Alle Dateien (*)"));
    if (fileName.isEmpty()) return;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        peakNotice_ =
            QStringLiteral("%1: %2").arg(QFileInfo(fileName).fileName(), file.errorString());
        showSetup(readNumberFields());
        return;
    }
    takeObservedPeaks(file.readAll(), QFileInfo(fileName).fileName());
}

void HiresPage::saveProfile() {
    if (profileWindow_) profileWindow_->chart()->saveAs(this);
}

bool HiresPage::eventFilter(QObject* watched, QEvent* event) {
    // Ctrl+V on the list of observed peaks pastes a peak list.
    if (watched == matchView &&
        (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) {
        event->accept();
        if (event->type() == QEvent::KeyPress) pastePeaks();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace molarix
