/*
 * Builds four small calculator dialogs in code and connects their edits to calculation functions
 * that know no widgets. Each constructor creates and fills the widgets, connects the signals and
 * then calls prepare; except in TfrmCalcLM317 a first calculation follows, because texts set
 * before the connecting trigger nothing. A typed change runs a change method that reads the edits,
 * calls the calculation and shows the results. Where a result lands in an edit that is itself
 * watched, busy_ or a QSignalBlocker stops it from starting another calculation.
 * RegisterSmallCalculators makes the dialogs available by kind.
 */
#include "extras/forms/calcsmallwindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QTableWidget>
#include <QToolButton>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "extras/calcdivider.h"
#include "extras/calcsmall.h"
#include "extras/forms/calcwindows.h"
#include "extras/forms/fCalcW.h"
#include "extras/valuefinder.h"
#include "foundation/numberformat.h"
#include "foundation/uErrMessages.h"
#include "ui/colors.h"
#include "ui/forms/fEdit.h"
#include "ui/forms/inputfilters_edit.h"
#include "foundation/guardedrun.h"
#include "ui/forms/statusbutton.h"

namespace vorak {

namespace {

// Only Backspace, digits and one decimal separator pass.
class Lm317Keys : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning true swallows the key, false lets the edit have it. Keys that type no single
    // printable character, such as the arrows, pass at once. A separator passes only while the
    // edit has none: with the comma in use, 1,2 takes no second comma, and a point or a minus sign
    // is dropped.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        const QString t = k->text();
        if (t.size() != 1 || k->key() == Qt::Key_Backspace || !t[0].isPrint()) return false;
        const QChar c = t[0];
        if (c.isDigit()) return false;
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (c == DecimalSeparator() && edit && !edit->text().contains(c)) return false;
        return true;  // dropped
    }
};

QLineEdit* edit(QWidget* parent, const char* name, const char* text = "") {
    auto* e = new QLineEdit(QString::fromUtf8(text), parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

// An empty name leaves the object name unset; name must not be null, since its first character is
// read. The text is taken as UTF-8 because units such as Ω occur.
QLabel* label(QWidget* parent, const char* name, const char* text = "") {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    if (*name) l->setObjectName(QLatin1String(name));
    return l;
}

void setGrey(QLineEdit* e, bool grey) {
    QPalette p = e->palette();
    // The normal colour comes from the style's standard palette, not from the edit's own, which
    // may still hold the grey of an earlier call.
    p.setColor(QPalette::Base, grey ? ToQColor(clBtnFace) : e->style()->standardPalette().color(QPalette::Base));
    e->setPalette(p);
}

// Translation, font and scale like every window, then centred on the owner.
void prepare(QDialog* w, QWidget* owner) {
    TranslateDialog(w);
    SetFormFontHeight(w);
    ScaleForm(w, ScaleFormular());
    // Translated texts, font and scale change the space the widgets need, so the size is settled
    // after them; the centring in turn needs the final size.
    w->adjustSize();
    if (owner) w->move(owner->geometry().center() - w->rect().center());
}

QPushButton* closeButton(QDialog* w, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption), w);
    b->setObjectName(QStringLiteral("btnClose"));
    // Hides the dialog instead of destroying it, so the typed values are still there when the same
    // window is shown again.
    QObject::connect(b, &QPushButton::clicked, w, &QWidget::hide);
    return b;
}

}  // namespace

// Nothing is built here: each factory creates its dialog only when called, and an owner that isn't
// null becomes the Qt parent that deletes it. CalcWindowKind::W is not registered here, which is
// why the option menu of TfrmCalcR asks whether it exists.
void RegisterSmallCalculators() {
    SetCalcWindowFactory(CalcWindowKind::R, [](QWidget* owner) { return new TfrmCalcR(owner); });
    SetCalcWindowFactory(CalcWindowKind::LM317, [](QWidget* owner) { return new TfrmCalcLM317(owner); });
    SetCalcWindowFactory(CalcWindowKind::URIP, [](QWidget* owner) { return new TfrmCalcURIP(owner); });
    SetCalcWindowFactory(CalcWindowKind::Lambda, [](QWidget* owner) { return new TfrmCalcLambda(owner); });
}

// ---- voltage divider ----------------------------------------------------------------------

TfrmCalcR::TfrmCalcR(QWidget* owner) : QDialog(owner, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmCalcR"));
    setWindowTitle(QStringLiteral("Widerstandsteiler"));
    frmCalcR = this;
    auto* g = new QGridLayout(this);
    g->addWidget(label(this, "lbHeading", "Berechnung Widerstands Spannungsteiler"), 0, 0, 1, 4);
    edUGes = edit(this, "edUGes", "5");
    edUFB = edit(this, "edUFB");
    edUFB->setText(FormatFloat(QStringLiteral("0.##"), 1.25));
    g->addWidget(label(this, "", "Uges"), 1, 0);
    g->addWidget(edUGes, 1, 1);
    g->addWidget(label(this, "", "V"), 1, 2);
    g->addWidget(label(this, "", "Ufb"), 2, 0);
    g->addWidget(edUFB, 2, 1);
    g->addWidget(label(this, "", "V"), 2, 2);
    auto* option = new QToolButton(this);
    option->setObjectName(QStringLiteral("spOption"));
    option->setText(QStringLiteral("…"));
    auto* pop = new QMenu(option);
    pop->setObjectName(QStringLiteral("popOption"));
    QAction* pick = pop->addAction(QStringLiteral("Auswahl TecData Widerstandswert"));
    pick->setObjectName(QStringLiteral("mnWahlR"));
    connect(pick, &QAction::triggered, this, [owner] { OpenCalcWindow(CalcWindowKind::W, owner); });
    connect(option, &QToolButton::clicked, this, [option, pop, pick] {
        // Asked at each click, since the factory may be registered after this dialog was built.
        pick->setEnabled(HasCalcWindowFactory(CalcWindowKind::W));
        pop->popup(option->mapToGlobal(QPoint(0, option->height())));
    });
    g->addWidget(option, 1, 3);
    // One row per E12 value, as DividerTable returns them. UpdateWerte changes the count to suit
    // the finder's values, and the "Tol %" column is filled only in that mode.
    grdCalc = new QTableWidget(int(E12Series().size()), 4, this);
    grdCalc->setObjectName(QStringLiteral("grdCalc"));
    grdCalc->setHorizontalHeaderLabels({QStringLiteral("R2"), QStringLiteral("I"), QStringLiteral("R1"), QStringLiteral("Tol %")});
    grdCalc->verticalHeader()->hide();
    grdCalc->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdCalc->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grdCalc->setMinimumSize(360, 260);
    g->addWidget(grdCalc, 3, 0, 1, 4);

    g->addWidget(label(this, "", "Gegentest:"), 4, 0, 1, 4);
    edUGes1 = edit(this, "edUGes1", "5");
    edUFB1 = edit(this, "edUFB1");
    edUFB1->setText(FormatFloat(QStringLiteral("0.##"), 1.25));
    edR1 = edit(this, "edR1");
    edR2 = edit(this, "edR2");
    chkFixUGes1 = new QCheckBox(QStringLiteral("Fix"), this);
    chkFixUFB1 = new QCheckBox(QStringLiteral("Fix"), this);
    chkFixR1 = new QCheckBox(QStringLiteral("Fix"), this);
    chkFixR2 = new QCheckBox(QStringLiteral("Fix"), this);
    const struct {
        const char* caption;
        const char* unit;
        QLineEdit* e;
        QCheckBox* c;
        const char* box;
    } rows[] = {{"Uges", "V", edUGes1, chkFixUGes1, "chkFixUGes1"},
                {"Ufb", "V", edUFB1, chkFixUFB1, "chkFixUFB1"},
                {"R1", "Ω", edR1, chkFixR1, "chkFixR1"},
                {"R2", "Ω", edR2, chkFixR2, "chkFixR2"}};
    int r = 5;
    for (const auto& row : rows) {
        row.c->setObjectName(QLatin1String(row.box));
        g->addWidget(label(this, "", row.caption), r, 0);
        g->addWidget(row.e, r, 1);
        g->addWidget(label(this, "", row.unit), r, 2);
        g->addWidget(row.c, r, 3);
        ++r;
    }
    // Ticked before toggled is connected below, while fixOrder_ is still null; the initial order
    // then records the same two boxes, with Uges as the older.
    chkFixUGes1->setChecked(true);
    chkFixUFB1->setChecked(true);
    fixOrder_ = std::make_unique<TFixOrder>(std::vector<int>{kUges, kUfb});
    lbStrom = label(this, "lbStrom");
    g->addWidget(label(this, "", "I"), r, 0);
    g->addWidget(lbStrom, r, 1, 1, 2);
    g->addWidget(closeButton(this, "&Schließe"), r + 1, 3);

    for (QLineEdit* e : {edUGes, edUFB, edUGes1, edUFB1, edR1, edR2}) InstallNumberKeys(e, NumberEdit::Float);
    for (QLineEdit* e : {edUGes, edUFB})
        connect(e, &QLineEdit::textChanged, this, [this] { RunReported(this, [this] { edUChange(); }); });
    for (QLineEdit* e : {edUGes1, edUFB1, edR1, edR2})
        connect(e, &QLineEdit::textChanged, this, [this, e] { RunReported(this, [this, e] { edTestChange(e); }); });
    for (QCheckBox* c : {chkFixUGes1, chkFixUFB1, chkFixR1, chkFixR2})
        connect(c, &QCheckBox::toggled, this, [this, c] { RunReported(this, [this, c] { chkFixChange(c); }); });
    prepare(this, owner);
    edUChange();
}

// Defined here, where TFixOrder is a complete type, which deleting fixOrder_ needs.
TfrmCalcR::~TfrmCalcR() = default;

// Refills the table from Uges and Ufb in one of two modes. With a value finder present, column 0
// stays as UpdateWerte wrote it and the other columns are computed for those values. Without one,
// the first three columns come from DividerTable, where 5 V and 1.25 V with 1 kΩ give 1.25 mA and
// 3 kΩ.
void TfrmCalcR::edUChange() {
    const double uges = StrToFloatDef(edUGes->text(), 0), ufb = StrToFloatDef(edUFB->text(), 0);
    auto cell = [this](int row, int col, const QString& text) {
        QTableWidgetItem* it = grdCalc->item(row, col);
        if (!it) grdCalc->setItem(row, col, it = new QTableWidgetItem);
        it->setText(text);
    };
    if (TfrmClacW* finder = ValueFinder()) {
        // picker mode: the finder's values in place of the E12 series
        std::vector<double> values;
        for (const TValues& v : finder->Values()) values.push_back(v.Value);
        for (int j = 0; j < grdCalc->rowCount() && j < int(values.size()); ++j) {
            const DividerPickRow r = DividerPickerRow(uges, ufb, values, j);
            cell(j, 1, r.current);
            cell(j, 2, r.r1);
            cell(j, 3, r.tol);
        }
        return;
    }
    const std::vector<DividerRow> rows = DividerTable(uges, ufb);
    for (int j = 0; j < int(rows.size()); ++j) {
        cell(j, 0, rows[j].r2);
        cell(j, 1, rows[j].current);
        cell(j, 2, rows[j].r1);
    }
}

// Takes over the finder's values as the R2 column and does nothing without a finder. The row count
// has to be set before edUChange, which in this mode fills no more rows than the table has.
void TfrmCalcR::UpdateWerte() {
    TfrmClacW* finder = ValueFinder();
    if (!finder) return;
    const std::vector<TValues>& values = finder->Values();
    grdCalc->setRowCount(int(values.size()));
    for (int j = 0; j < int(values.size()); ++j) {
        QTableWidgetItem* it = grdCalc->item(j, 0);
        if (!it) grdCalc->setItem(j, 0, it = new QTableWidgetItem);
        it->setText(FinderValueText(values[std::size_t(j)].Value));
    }
    edUChange();
}

void TfrmCalcR::chkFixChange(QCheckBox* sender) {
    // Boxes in the order of DividerValue, so the position found is the number TFixOrder works
    // with; an unknown sender gives 4 and is ignored.
    QCheckBox* boxes[] = {chkFixUGes1, chkFixUFB1, chkFixR1, chkFixR2};
    const int box = int(std::find(std::begin(boxes), std::end(boxes), sender) - std::begin(boxes));
    if (box >= 4) return;
    if (!sender->isChecked()) {
        fixOrder_->Untick(box);
        return;
    }
    // Starting from Uges and Ufb, ticking R1 makes three; ticking R2 as the fourth returns 0, the
    // oldest, and Uges is released.
    const int release = fixOrder_->Tick(box);
    // Unticking emits toggled, so this method runs again for the released box and ends in the
    // Untick branch.
    if (release >= 0) boxes[release]->setChecked(false);
}

void TfrmCalcR::edTestChange(QLineEdit* sender) {
    // busy_ is set while the result is written below. setText emits textChanged at once, and
    // without this exit the result would be treated as typed input and start a second cross-check.
    if (busy_) return;
    lbStrom->clear();
    QLineEdit* edits[] = {edUGes1, edUFB1, edR1, edR2};
    CrossCheckInput in;
    for (int k = 0; k < 4; ++k) {
        in.v[k] = StrToFloatDef(edits[k]->text(), 0);
        in.fixed[k] = fixOrder_->Fixed(k);
        if (edits[k] == sender) in.sender = k;
    }
    // v holds 0 both for an empty edit and for a typed 0; this flag tells the two apart for Uges1.
    in.uEmpty = edUGes1->text().isEmpty();
    const CrossCheckResult res = CrossCheck(in);
    if (res.written >= 0) {
        busy_ = true;
        edits[res.written]->setText(res.text);
        busy_ = false;
    }
    lbStrom->setText(res.current);
}

// ---- LM317 ------------------------------------------------------------------------------

TfrmCalcLM317::TfrmCalcLM317(QWidget* owner) : QDialog(owner, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmCalcLM317"));
    setWindowTitle(QStringLiteral("LM317/LM350 Rechner"));
    frmCalcLM317 = this;
    auto* g = new QGridLayout(this);
    g->addWidget(label(this, "lbHeading", "Spannungsteiler LM317/LM350"), 0, 0, 1, 2);
    // The three defaults already fit together, 1.25 × (1 + 720 / 240) = 5, so this constructor
    // needs no first calculation.
    edVOut = edit(this, "edVOut", "5");
    edR1 = edit(this, "edR1", "240");
    edR2 = edit(this, "edR2", "720");
    g->addWidget(label(this, "", "Vout"), 1, 0);
    g->addWidget(edVOut, 1, 1);
    g->addWidget(label(this, "", "R1"), 2, 0);
    g->addWidget(edR1, 2, 1);
    g->addWidget(label(this, "", "R2"), 3, 0);
    g->addWidget(edR2, 3, 1);
    g->addWidget(closeButton(this, "&Schließe"), 4, 1, Qt::AlignRight);
    auto* keys = new Lm317Keys(this);
    for (QLineEdit* e : {edVOut, edR1, edR2}) e->installEventFilter(keys);
    connect(edR1, &QLineEdit::textChanged, this, [this] { RunReported(this, [this] { edRChange(); }); });
    connect(edR2, &QLineEdit::textChanged, this, [this] { RunReported(this, [this] { edRChange(); }); });
    connect(edVOut, &QLineEdit::textChanged, this, [this] { RunReported(this, [this] { edVOutChange(); }); });
    prepare(this, owner);
}

TfrmCalcLM317::~TfrmCalcLM317() = default;

void TfrmCalcLM317::edRChange() {
    // Without the blocker edVOutChange would write R2 back from the rounded voltage: 240 and 330
    // give 2.97, and from that R2 would turn into 330.24 while being typed.
    const QSignalBlocker b(edVOut);
    edVOut->setText(Lm317Vout(edR1->text(), edR2->text()));
}

void TfrmCalcLM317::edVOutChange() {
    // Typing 12 starts with 1, which lies below 1.25 and empties R2; unblocked, edRChange would
    // then empty Vout while the user is still typing.
    const QSignalBlocker b(edR2);
    edR2->setText(Lm317R2(edVOut->text(), edR1->text()));
}

// ---- U R I P ----------------------------------------------------------------------------

TfrmCalcURIP::TfrmCalcURIP(QWidget* owner) : QDialog(owner, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmCalcURIP"));
    setWindowTitle(QStringLiteral("U R I P"));
    frmCalcURIP = this;
    auto* g = new QGridLayout(this);
    g->addWidget(label(this, "lbHeading", "Berechnung U R I P"), 0, 0, 1, 4);
    edU = edit(this, "edU");
    edR = edit(this, "edR");
    edI = edit(this, "edI");
    edP = edit(this, "edP");
    lbCalcU = label(this, "lbCalcU");
    lbCalcR = label(this, "lbCalcR");
    lbCalcI = label(this, "lbCalcI");
    lbCalcP = label(this, "lbCalcP");
    const struct {
        const char* name;
        const char* unit;
        QLineEdit* e;
        QLabel* l;
    } rows[] = {{"U", "V", edU, lbCalcU}, {"R", "Ω", edR, lbCalcR}, {"I", "A", edI, lbCalcI}, {"P", "W", edP, lbCalcP}};
    int r = 1;
    for (const auto& row : rows) {
        g->addWidget(label(this, "", row.name), r, 0);
        g->addWidget(row.e, r, 1);
        g->addWidget(label(this, "", row.unit), r, 2);
        g->addWidget(row.l, r, 3);
        row.l->setMinimumWidth(90);
        InstallNumberKeys(row.e, NumberEdit::Float);
        connect(row.e, &QLineEdit::textChanged, this, [this] { RunReported(this, [this] { edChange(); }); });
        ++r;
    }
    prepare(this, owner);
    edChange();
}

TfrmCalcURIP::~TfrmCalcURIP() = default;

void TfrmCalcURIP::edChange() {
    const UripResult res = CalcUrip(edU->text(), edR->text(), edI->text(), edP->text());
    QLineEdit* edits[] = {edU, edR, edI, edP};
    for (int k = 0; k < 4; ++k) {
        // Once two edits have text the empty ones are disabled, so typing can't fill a third until
        // one of the two is cleared. The edit that was just filled is not empty and therefore
        // stays enabled.
        edits[k]->setEnabled(res.enabled[k]);
        setGrey(edits[k], !res.enabled[k]);
    }
    lbCalcU->setText(res.u);
    lbCalcR->setText(res.r);
    lbCalcI->setText(res.i);
    lbCalcP->setText(res.p);
}

// ---- antenna ----------------------------------------------------------------------------

TfrmCalcLambda::TfrmCalcLambda(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmCalcLambda"));
    setWindowTitle(QStringLiteral("Antennenrechner Lambda <> Frequenz"));
    frmCalcLambda = this;
    auto* g = new QGridLayout(this);
    edFreq = edit(this, "edFreq");
    edFreq->setText(FormatFloat(QStringLiteral("0.#"), 5.1));
    cboEinheitF = new QComboBox(this);
    cboEinheitF->setObjectName(QStringLiteral("cboEinheitF"));
    // The order must match the unit indexes 0..3 that AntennaFromFrequency and
    // AntennaFromWavelength expect; the same holds for the lengths below.
    cboEinheitF->addItems({QStringLiteral("Hz"), QStringLiteral("KHz"), QStringLiteral("MHz"), QStringLiteral("GHz")});
    cboEinheitF->setCurrentIndex(3);
    edLambda = edit(this, "edLambda");
    cboEinheitL = new QComboBox(this);
    cboEinheitL->setObjectName(QStringLiteral("cboEinheitL"));
    cboEinheitL->addItems({QStringLiteral("mm"), QStringLiteral("cm"), QStringLiteral("m"), QStringLiteral("km")});
    cboEinheitL->setCurrentIndex(0);
    g->addWidget(label(this, "", "Frequenz"), 0, 0);
    g->addWidget(edFreq, 0, 1);
    g->addWidget(cboEinheitF, 0, 2);
    g->addWidget(label(this, "", "Lambda (Wellenlänge)"), 1, 0);
    g->addWidget(edLambda, 1, 1);
    g->addWidget(cboEinheitL, 1, 2);
    edLambda2 = edit(this, "edLambda2");
    edLambda4 = edit(this, "edLambda4");
    edLambda8 = edit(this, "edLambda8");
    edLambda16 = edit(this, "edLambda16");
    const struct {
        const char* caption;
        QLineEdit* e;
    } parts[] = {{"Lambda 1/2", edLambda2}, {"Lambda 1/4", edLambda4}, {"Lambda 1/8", edLambda8}, {"Lambda 1/16", edLambda16}};
    int r = 2;
    for (const auto& p : parts) {
        g->addWidget(label(this, "", p.caption), r, 0);
        g->addWidget(p.e, r, 1);
        p.e->setReadOnly(true);
        setGrey(p.e, true);
        ++r;
    }
    g->addWidget(closeButton(this, "Schließen"), r, 2);
    for (QLineEdit* e : {edFreq, edLambda}) InstallNumberKeys(e, NumberEdit::Float);
    connect(edFreq, &QLineEdit::textChanged, this, [this] { RunReported(this, [this] { edFreqChange(); }); });
    connect(edLambda, &QLineEdit::textChanged, this, [this] { RunReported(this, [this] { edLambdaChange(); }); });
    for (QComboBox* c : {cboEinheitF, cboEinheitL})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { RunReported(this, [this] { cboEinheitChange(); }); });
    prepare(this, owner);
    // 5.1 GHz in mm: 299792458 / 5.1e9 = 0.0587828 m, shown as 58.7828, with 29.3914 as the half.
    edFreqChange();
}

TfrmCalcLambda::~TfrmCalcLambda() = default;

void TfrmCalcLambda::edFreqChange() {
    // An empty edit keeps the old results, so clearing it to type a new value doesn't blank the
    // rest; lambdaLast_ stays unchanged too.
    if (edFreq->text().isEmpty()) return;
    lambdaLast_ = false;
    const AntennaResult r = AntennaFromFrequency(edFreq->text(), cboEinheitF->currentIndex(), cboEinheitL->currentIndex());
    {
        // Unblocked, edLambdaChange would set lambdaLast_ and replace the typed frequency with one
        // computed from a wavelength of four decimals.
        const QSignalBlocker b(edLambda);
        edLambda->setText(r.value);
    }
    edLambda2->setText(r.half);
    edLambda4->setText(r.quarter);
    edLambda8->setText(r.eighth);
    edLambda16->setText(r.sixteenth);
}

// The counterpart of edFreqChange: it marks the wavelength as the value to keep when a unit
// changes. Only edFreq needs a blocker, as no slot is connected to the four fraction edits.
void TfrmCalcLambda::edLambdaChange() {
    if (edLambda->text().isEmpty()) return;
    lambdaLast_ = true;
    const AntennaResult r = AntennaFromWavelength(edLambda->text(), cboEinheitL->currentIndex(), cboEinheitF->currentIndex());
    {
        const QSignalBlocker b(edFreq);
        edFreq->setText(r.value);
    }
    edLambda2->setText(r.half);
    edLambda4->setText(r.quarter);
    edLambda8->setText(r.eighth);
    edLambda16->setText(r.sixteenth);
}

// A new unit keeps the number typed last and recomputes the other one. After 5.1 GHz, switching mm
// to cm gives 5.8783; after a typed wavelength the frequency follows instead.
void TfrmCalcLambda::cboEinheitChange() {
    if (lambdaLast_)
        edLambdaChange();
    else
        edFreqChange();
}

}  // namespace vorak
