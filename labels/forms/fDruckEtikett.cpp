/*
 * Lets the user print a sheet of labels for the parts of one storage box. Choosing a box loads its
 * stored options into the controls and fills the compartment list; Settings() gathers the controls
 * into one LabelSheetSettings, from which the part list, the print button's state, the print run
 * and the stored options are made, and apply() goes the other way. OpenDruckEtikett() reuses the
 * window kept in g_form, and closing only hides it, so its choices last between openings. The box
 * and compartment lists are rebuilt with signals blocked, so that refilling them does not count as
 * a choice.
 */
#include "labels/forms/fDruckEtikett.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include "database/dataset.h"
#include "database/dblog.h"
#include "database/queryfactory.h"
#include "foundation/configvalues.h"
#include "foundation/uErrMessages.h"
#include "labels/labelsheetrun.h"
#include "ui/datasource.h"
#include "ui/forms/components.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/fEdit.h"
#include "ui/forms/formplaceform.h"
#include "ui/forms/inputfilters_edit.h"
#include "ui/forms/statusbutton.h"
#include "ui/gridlayout.h"

namespace vorak {

namespace {
// Set at the end of the constructor and cleared by the destructor; the QPointer also turns null
// when Qt deletes the window with its owner.
QPointer<TfrmDruckEtikett> g_form;

// Runs a handler; an error goes to the log instead of through the event loop.
template <class F>
void guarded(const char* name, F&& f) {
    // Catches std::exception and its descendants. Qt does not support exceptions leaving a slot
    // through the event loop, and one escaping from the destructor, which also uses this wrapper,
    // would end the program.
    try {
        f();
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("E: ") + QLatin1String(name) + QStringLiteral(": ") + ExceptionMessage(e), 0, clLogError);
    }
}
}  // namespace

TfrmDruckEtikett* DruckEtikettForm() { return g_form; }

// build() runs first because translation, font height and scaling work on the child widgets;
// g_form is set last so DruckEtikettForm() does not return a half-built window.
TfrmDruckEtikett::TfrmDruckEtikett(QWidget* owner, TZConnection& conn, Host host)
    : QDialog(owner), conn_(conn), host_(std::move(host)) {
    setObjectName(QStringLiteral("frmDruckEtikett"));
    setWindowTitle(QStringLiteral("Vorak - Etikettendruck"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(false);
    resize(843, 530);
    setMinimumSize(316, 530);
    build();
    // the common set-up of every window: texts, caption editing, font height, scaling
    TranslateDialog(this);
    SetFormFontHeight(this);
    ScaleForm(this, ScaleFormular());
    g_form = this;
}

// The layout is saved while query and grid still exist. Members such as dsData_ are destroyed
// before the QWidget base deletes its children, so without the explicit delete the grid would
// outlive its data source.
TfrmDruckEtikett::~TfrmDruckEtikett() {
    if (g_form == this) g_form = nullptr;
    guarded("FormDestroy", [this] { SaveDataLayout(); });
    delete grdData;  // before its data source
    if (qData_) qData_->Close();
}

// Creates the controls, sets the defaults and only then connects the signals, so defaults start no
// handler and every control exists when Settings() is first called. The order of the items
// matters: Settings(), apply() and the handlers work with their indexes.
void TfrmDruckEtikett::build() {
    auto* left = new QWidget(this);
    auto* grid = new QGridLayout(left);
    int row = 0;
    auto labelled = [&](const QString& caption, QWidget* w, const char* labelName = nullptr) {
        auto* l = new QLabel(caption, left);
        if (labelName) l->setObjectName(QLatin1String(labelName));
        l->setBuddy(w);
        grid->addWidget(l, row, 0);
        grid->addWidget(w, row++, 1);
        return l;
    };
    cboKiste = MakeComponent<QComboBox>(this, QStringLiteral("cboKiste"), left);
    cboKiste->setMaxVisibleItems(16);
    labelled(QStringLiteral("&Auswahl Kiste"), cboKiste);
    cboFach = MakeComponent<QComboBox>(this, QStringLiteral("cboFach"), left);
    cboFach->setMaxVisibleItems(16);
    cboFach->setEnabled(false);
    labelled(QStringLiteral("Auswahl Fach"), cboFach);

    rgrpAuswahl = MakeComponent<TRadioGroup>(this, QStringLiteral("rgrpAuswahl"), left);
    rgrpAuswahl->setTitle(QStringLiteral("&Etikett-Format"));
    rgrpAuswahl->setItems({QStringLiteral("Individuell"), QStringLiteral("39,5 x 17,5 mm (Standard Sortierkasten)")});
    grid->addWidget(rgrpAuswahl, row++, 0, 1, 2);

    auto sizeEdit = [&](const char* name, const QString& caption) {
        auto* e = MakeComponent<QLineEdit>(this, QLatin1String(name), left);
        e->setMaxLength(10);
        e->setEnabled(false);
        labelled(caption + QStringLiteral(" (mm)"), e);
        return e;
    };
    edWidth = sizeEdit("edWidth", QStringLiteral("Etiketten&breite"));
    edHeight = sizeEdit("edHeight", QStringLiteral("Etiketten&höhe"));

    cboFont = MakeComponent<QComboBox>(this, QStringLiteral("cboFont"), left);
    lbFont = labelled(QStringLiteral("S&chriftart"), cboFont, "lbFont");
    edFontHeigh = MakeComponent<QSpinBox>(this, QStringLiteral("edFontHeigh"), left);
    edFontHeigh->setRange(5, 30);
    edFontHeigh->setValue(9);
    labelled(QStringLiteral("&Schriftgröße"), edFontHeigh);

    rGrpAusricht = MakeComponent<TRadioGroup>(this, QStringLiteral("rGrpAusricht"), left);
    rGrpAusricht->setTitle(QStringLiteral("Ausrichtung"));
    rGrpAusricht->setItems({QStringLiteral("Linksbündig"), QStringLiteral("Mittig")});
    rGrpAusricht->setColumns(2);
    rGrpAusricht->setItemIndex(1);
    grid->addWidget(rGrpAusricht, row++, 0, 1, 2);

    chkGrpFelder = MakeComponent<TCheckGroup>(this, QStringLiteral("chkGrpFelder"), left);
    chkGrpFelder->setTitle(QStringLiteral("Auswahl Felder"));
    chkGrpFelder->setItems({QStringLiteral("Kiste"), QStringLiteral("Lager-Nr/Fach"), QStringLiteral("Lager Pos X"),
                            QStringLiteral("Lager Pos Y"), QStringLiteral("Lager Pos Z"), QStringLiteral("Bauteil Bezeichnung"),
                            QStringLiteral("Gehäuse/Vari. Bezeichnung"), QStringLiteral("Gehäuse"), QStringLiteral("ArtikelNr"),
                            QStringLiteral("Je Etikett nur ein Bauteil"), QStringLiteral("Nur 1 gewähltes Bauteil")});
    grid->addWidget(chkGrpFelder, row++, 0, 1, 2);

    auto* codeBox = new QGroupBox(QStringLiteral("Barcode"), left);
    auto* codeGrid = new QGridLayout(codeBox);
    cboBarcode = MakeComponent<QComboBox>(this, QStringLiteral("cboBarcode"), codeBox);
    // The index becomes codeKind and is tested in cboBarcodeChange(): 0 is no code, 1 to 4 are the
    // linear codes, 5 is 2D.
    cboBarcode->addItems({QStringLiteral("kein"), QStringLiteral("2_5 INTERLEAVED"), QStringLiteral("CODE128"), QStringLiteral("EAN13"),
                          QStringLiteral("CODE39"), QStringLiteral("2D")});
    edBarcodeHeigh = MakeComponent<QSpinBox>(this, QStringLiteral("edBarcodeHeigh"), codeBox);
    edBarcodeHeigh->setRange(1, 3);
    edBarcodeHeigh->setValue(1);
    cboBarcodeWidth = MakeComponent<QComboBox>(this, QStringLiteral("cboBarcodeWidth"), codeBox);
    cboBarcodeWidth->addItems({QStringLiteral("1/8 mm"), QStringLiteral("1/4 mm"), QStringLiteral("1/2 mm"), QStringLiteral("1 mm")});
    cboBarcodeWidth->setCurrentIndex(1);
    chkMitCodeText = MakeComponent<QCheckBox>(this, QStringLiteral("chkMitCodeText"), QStringLiteral("Mit Barcode als Text"), codeBox);
    chkMitCodeText->setChecked(true);
    codeGrid->addWidget(new QLabel(QStringLiteral("Code"), codeBox), 0, 0);
    codeGrid->addWidget(cboBarcode, 0, 1);
    codeGrid->addWidget(new QLabel(QStringLiteral("Höhe"), codeBox), 1, 0);
    codeGrid->addWidget(edBarcodeHeigh, 1, 1);
    codeGrid->addWidget(new QLabel(QStringLiteral("Breite"), codeBox), 2, 0);
    codeGrid->addWidget(cboBarcodeWidth, 2, 1);
    codeGrid->addWidget(chkMitCodeText, 3, 0, 1, 2);
    grid->addWidget(codeBox, row++, 0, 1, 2);

    auto countEdit = [&](const char* name, int maxLength) {
        auto* e = MakeComponent<QLineEdit>(this, QLatin1String(name), left);
        e->setMaxLength(maxLength);
        return e;
    };
    edWidthCount = countEdit("edWidthCount", 5);
    edHeightCount = countEdit("edHeightCount", 5);
    auto* counts = new QWidget(left);
    auto* cl = new QHBoxLayout(counts);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->addWidget(edWidthCount);
    cl->addWidget(edHeightCount);
    labelled(QStringLiteral("Anzahl"), counts);

    rGrpSort = MakeComponent<TRadioGroup>(this, QStringLiteral("rGrpSort"), left);
    rGrpSort->setTitle(QStringLiteral("Sortierung"));
    rGrpSort->setItems({QStringLiteral("Horizontal"), QStringLiteral("Vertikal"), QStringLiteral("Horizontal numerisch"),
                        QStringLiteral("Vertikal numerisch")});
    rGrpSort->setColumns(2);
    rGrpSort->setItemIndex(0);
    grid->addWidget(rGrpSort, row++, 0, 1, 2);

    chkRaster = MakeComponent<QCheckBox>(this, QStringLiteral("chkRaster"), QStringLiteral("Raster"), left);
    chkRaster->setChecked(true);
    grid->addWidget(chkRaster, row++, 0, 1, 2);
    edVersX = countEdit("edVersX", 10);
    edVersY = countEdit("edVersY", 10);
    edVersAnz = countEdit("edVersAnz", 10);
    auto* offsets = new QWidget(left);
    auto* ol = new QHBoxLayout(offsets);
    ol->setContentsMargins(0, 0, 0, 0);
    ol->addWidget(edVersX);
    ol->addWidget(edVersY);
    ol->addWidget(new QLabel(QStringLiteral("mm  Nummer"), offsets));
    ol->addWidget(edVersAnz);
    labelled(QStringLiteral("Versatz X/Y/Start"), offsets);

    chkGroupBy = MakeComponent<TCheckGroup>(this, QStringLiteral("chkGroupBy"), left);
    chkGroupBy->setTitle(QStringLiteral("Gruppierung anhand"));
    chkGroupBy->setItems({QStringLiteral("LagerNr/Fach"), QStringLiteral("Lager Pos X"), QStringLiteral("Lager Pos Y"),
                          QStringLiteral("Lager Pos Z")});
    grid->addWidget(chkGroupBy, row++, 0, 1, 2);

    spData = MakeComponent<TSpeedButton>(this, QStringLiteral("spData"), left);
    spData->setText(QStringLiteral("➭"));
    spData->setToolTip(QStringLiteral("Anzeige Bauteile"));
    spData->setCheckable(true);

    btnPrint = MakeComponent<TBitBtn>(this, QStringLiteral("btnPrint"), QStringLiteral("Drucken"), this);
    btnPrint->setDefault(true);
    btnPrint->setEnabled(false);
    btnAbbruch = MakeComponent<TBitBtn>(this, QStringLiteral("btnAbbruch"), QStringLiteral("Abbruch"), this);

    qData_ = std::make_unique<TZReadOnlyQuery>();
    qData_->setObjectName(QStringLiteral("qData"));
    qData_->SetConnection(&conn_);
    qData_->BeforeOpen = [](TDataSet& ds) { qryBeforeOpen(ds); };
    dsData_ = std::make_unique<TDataSource>();
    dsData_->setObjectName(QStringLiteral("dsData"));
    dsData_->SetDataSet(qData_.get());
    RegisterComponent(this, qData_.get());
    grdData = MakeComponent<TDBGrid>(this, QStringLiteral("grdData"), this);
    grdData->SetDataSource(dsData_.get());
    grdData->setVisible(false);
    memLog = MakeComponent<QPlainTextEdit>(this, QStringLiteral("memLog"), this);
    memLog->setReadOnly(true);
    memLog->setVisible(dblog::DebugMode() > 0);

    auto* top = new QHBoxLayout;
    top->addWidget(left);
    top->addWidget(spData, 0, Qt::AlignTop);
    top->addWidget(grdData, 1);
    top->addWidget(memLog);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnPrint);
    buttons->addWidget(btnAbbruch);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top, 1);
    outer->addLayout(buttons);

    // creation defaults: grouping by number, every field but the two "only" items
    chkGroupBy->setChecked(0, true);
    for (int i = 0; i < kLabelFieldCount; ++i) chkGrpFelder->setChecked(i, i != 9 && i != 10);
    QStringList fonts = QFontDatabase::families();
    if (fonts.isEmpty()) {
        cboFont->hide();
        lbFont->hide();
    } else {
        cboFont->addItems(fonts);
        // Falls back from Arial to the default font and then to the first family, because
        // findText() gives -1 for a missing name, which would leave no font chosen.
        int i = cboFont->findText(QStringLiteral("Arial"));
        if (i < 0) i = cboFont->findText(QFont().family());
        cboFont->setCurrentIndex(std::max(0, i));
    }
    cboBarcodeChange();

    connect(cboKiste, &QComboBox::currentIndexChanged, this, [this] { guarded("cboKisteChange", [this] { cboKisteChange(); }); });
    connect(cboFach, &QComboBox::currentIndexChanged, this, [this] {
        guarded("cboFachChange", [this] { if (spData->Down()) spDataClick(); });
    });
    // clicked is emitted for the user's clicks but not for setChecked(), so spDataClick() and
    // fillFachList() can change these boxes without starting another query.
    for (int i = 0; i < chkGroupBy->itemCount(); ++i)
        connect(chkGroupBy->button(i), &QAbstractButton::clicked, this,
                [this] { guarded("chkGroupByItemClick", [this] { if (spData->Down()) spDataClick(); }); });
    // toggled, unlike clicked, also follows setChecked(), so options loaded by apply() bring the
    // print button up to date.
    for (int i = 0; i < chkGrpFelder->itemCount(); ++i)
        connect(chkGrpFelder->button(i), &QAbstractButton::toggled, this, [this] { CheckBtnPrintEnable(); });
    for (QLineEdit* e : {edWidth, edHeight, edWidthCount, edHeightCount, edVersX, edVersY, edVersAnz})
        connect(e, &QLineEdit::textChanged, this, [this] { CheckBtnPrintEnable(); });
    connect(cboBarcode, &QComboBox::currentIndexChanged, this, [this] { cboBarcodeChange(); });
    connect(cboBarcodeWidth, &QComboBox::currentIndexChanged, this, [this] { cboBarcodeChange(); });
    for (int i = 0; i < rgrpAuswahl->itemCount(); ++i)
        connect(rgrpAuswahl->button(i), &QAbstractButton::clicked, this, [this] { rgrpAuswahlClick(); });
    for (int i = 0; i < rGrpSort->itemCount(); ++i)
        connect(rGrpSort->button(i), &QAbstractButton::clicked, this, [this] { rGrpSortClick(); });
    connect(spData, &QAbstractButton::clicked, this, [this] { guarded("spDataClick", [this] { spDataClick(); }); });
    connect(grdData, &QAbstractItemView::doubleClicked, this, [this] { guarded("grdDataDblClick", [this] { grdDataDblClick(); }); });
    connect(btnAbbruch, &QAbstractButton::clicked, this, &QWidget::hide);
    connect(btnPrint, &QAbstractButton::clicked, this, [this] {
        try {
            btnPrintClick();
        } catch (const std::exception& e) {
            HandleApplicationException(this, e);  // the run aborted its job and stored nothing
        }
    });
    // edFloatKeyPress and edIntKeyPress: the shared number filters
    for (QLineEdit* e : {edWidth, edHeight, edVersX, edVersY}) InstallNumberKeys(e, NumberEdit::Float);
    for (QLineEdit* e : {edWidthCount, edHeightCount, edVersAnz}) InstallNumberKeys(e, NumberEdit::Integer);
    spDataClick();
}

qint64 TfrmDruckEtikett::KisteID() const { return cboKiste->currentIndex() >= 0 ? cboKiste->currentData().toLongLong() : 0; }

// Sizes, counts and margins are passed on as typed, without conversion or checks. It runs on
// nearly every change, also with no box chosen, when kisteId is 0.
LabelSheetSettings TfrmDruckEtikett::Settings() const {
    LabelSheetSettings s;
    s.format = rgrpAuswahl->ItemIndex();
    s.width = edWidth->text();
    s.height = edHeight->text();
    s.fontSize = edFontHeigh->value();
    s.fontName = cboFont->currentText();
    s.codeKind = cboBarcode->currentIndex();
    s.codeHeight = edBarcodeHeigh->value();
    s.codeWidth = cboBarcodeWidth->currentIndex();
    s.codeText = chkMitCodeText->isChecked();
    s.alignment = rGrpAusricht->ItemIndex();
    for (int i = 0; i < kLabelFieldCount; ++i) s.fields[std::size_t(i)] = chkGrpFelder->Checked(i);
    s.countX = edWidthCount->text();
    s.countY = edHeightCount->text();
    s.sort = rGrpSort->ItemIndex();
    s.raster = chkRaster->isChecked();
    s.marginX = edVersX->text();
    s.marginY = edVersY->text();
    s.firstPos = edVersAnz->text();
    for (int i = 0; i < kLabelGroupCount; ++i) s.groupBy[std::size_t(i)] = chkGroupBy->Checked(i);
    s.kisteId = KisteID();
    s.kisteName = cboKiste->currentText();
    const int f = cboFach->currentIndex();
    // Entry 0 is blank and means no compartment. The others carry their position in fachList_ as
    // data: combo index 2 holds 1 and yields fachList_[1]. The range test keeps a stale number
    // from reading past the vector.
    if (f > 0) {
        const int n = cboFach->itemData(f).toInt();
        if (n >= 0 && n < int(fachList_.size())) {
            s.fachChosen = true;
            s.fach = fachList_[std::size_t(n)];
        }
    }
    return s;
}

// Writes the stored options back, leaving box and compartment alone. The format goes first,
// because rgrpAuswahlClick() fills in the fixed size for format 1 and the stored width and height
// have to overwrite it.
void TfrmDruckEtikett::apply(const LabelSheetSettings& s) {
    rgrpAuswahl->setItemIndex(s.format);
    rgrpAuswahlClick();
    edWidth->setText(s.width);
    edHeight->setText(s.height);
    edFontHeigh->setValue(s.fontSize);
    cboFont->setCurrentIndex(cboFont->findText(s.fontName));
    cboBarcode->setCurrentIndex(s.codeKind);
    edBarcodeHeigh->setValue(s.codeHeight);
    cboBarcodeWidth->setCurrentIndex(s.codeWidth);
    chkMitCodeText->setChecked(s.codeText);
    rGrpAusricht->setItemIndex(s.alignment);
    for (int i = 0; i < kLabelFieldCount; ++i) chkGrpFelder->setChecked(i, s.fields[std::size_t(i)]);
    edWidthCount->setText(s.countX);
    rGrpSort->setItemIndex(s.sort);
    edHeightCount->setText(s.countY);
    chkRaster->setChecked(s.raster);
    edVersX->setText(s.marginX);
    edVersY->setText(s.marginY);
    edVersAnz->setText(s.firstPos);
    for (int i = 0; i < kLabelGroupCount; ++i) chkGroupBy->setChecked(i, s.groupBy[std::size_t(i)]);
}

// Reads the boxes again on each activation so that new ones show up. The choice is kept by its
// text, and with signals blocked cboKisteChange() does not run, so unsaved option changes are not
// replaced by the stored ones.
void TfrmDruckEtikett::FormActivate() {
    const auto boxes = ReadLabelBoxes(conn_);
    const QString keep = cboKiste->currentText();
    QSignalBlocker block(cboKiste);
    cboKiste->clear();
    for (const auto& [id, name] : boxes) cboKiste->addItem(name, id);
    cboKiste->model()->sort(0);
    cboKiste->setCurrentIndex(keep.isEmpty() ? -1 : cboKiste->findText(keep));
    if (cboKiste->currentIndex() < 0)
        for (int i = 0; i < kLabelGroupCount; ++i) chkGroupBy->button(i)->setEnabled(false);
}

// The compartment combo is reset first: Settings() runs several times below and must not combine
// the new box with a compartment of the previous one. The options come before the query because
// its SQL depends on their grouping.
void TfrmDruckEtikett::cboKisteChange() {
    {
        QSignalBlocker block(cboFach);
        cboFach->clear();
        cboFach->addItem(QString(), -1);
        cboFach->setCurrentIndex(0);
    }
    KisteParamLoad();
    CheckBtnPrintEnable();
    if (spData->Down()) spDataClick();
    fillFachList();
}

// Needs the blank entry at index 0, which both callers add, and replaces what follows it. Without
// it the first compartment would land on index 0, where Settings() takes it for no choice.
void TfrmDruckEtikett::fillFachList() {
    const qint64 id = KisteID();
    fachList_ = id > 0 ? ReadFachList(conn_, id) : std::vector<KisteFach>{};
    QSignalBlocker block(cboFach);
    while (cboFach->count() > 1) cboFach->removeItem(1);
    // Marks the values that occur in at least one compartment. If the compartments have only
    // numbers, any ends as {true, false, false, false}, and the three position groupings are
    // disabled.
    bool any[kLabelGroupCount] = {false, false, false, false};
    for (std::size_t n = 0; n < fachList_.size(); ++n) {
        const KisteFach& f = fachList_[n];
        cboFach->addItem(host_.fachText ? host_.fachText(f) : f.LagerNr, int(n));
        any[0] = any[0] || !f.LagerNrNull;
        any[1] = any[1] || !f.LagerPosXNull;
        any[2] = any[2] || !f.LagerPosYNull;
        any[3] = any[3] || !f.LagerPosZNull;
    }
    cboFach->setEnabled(cboFach->count() > 1);
    for (int i = 0; i < kLabelGroupCount; ++i) {
        chkGroupBy->button(i)->setEnabled(any[i]);
        // A disabled box left checked would still reach the SQL through Settings().
        if (!any[i]) chkGroupBy->setChecked(i, false);
    }
}

// Keeps the choice by its text, since positions in fachList_ may shift on re-reading. The blocker
// spares an open part list a new query. If the compartment is gone, the blank entry stays chosen.
void TfrmDruckEtikett::RefreshFachList() {
    const QString keep = cboFach->currentText();
    {
        QSignalBlocker block(cboFach);
        cboFach->clear();
        cboFach->addItem(QString(), -1);
        cboFach->setCurrentIndex(0);
    }
    fillFachList();
    QSignalBlocker block(cboFach);
    const int i = cboFach->findText(keep);
    if (i > 0) cboFach->setCurrentIndex(i);
}

// Rows of other boxes or without a number change nothing. A number already listed saves the
// reading; where fachText gives longer texts, the lookup fails and the list is simply read again.
void TfrmDruckEtikett::StockRowSaved(qint64 kisteId, const QVariant& lagernr) {
    if (kisteId != KisteID() || kisteId <= 0 || lagernr.isNull() || !lagernr.isValid()) return;
    if (cboFach->findText(lagernr.toString().trimmed()) >= 0) return;
    RefreshFachList();
}

QStringList TfrmDruckEtikett::FachTexts() const {
    QStringList out;
    for (int i = 1; i < cboFach->count(); ++i) out << cboFach->itemText(i);
    return out;
}

// Opens or closes the list by the button's state. Handlers also call it while the button is down,
// to query again with changed settings.
void TfrmDruckEtikett::spDataClick() {
    if (spData->Down()) {
        // At least one grouping must be on before Settings() is taken: {false, false, false,
        // false} becomes {true, false, false, false}. With a position checked, the number stays as
        // the user left it.
        if (!chkGroupBy->Checked(1) && !chkGroupBy->Checked(2) && !chkGroupBy->Checked(3)) chkGroupBy->setChecked(0, true);
        const LabelSheetSettings s = Settings();
        qData_->Close();
        qData_->SQL().SetText(DataListSQL(s.fachChosen ? &s.fach : nullptr, s.groupBy));
        qData_->ParamByName(QStringLiteral("Kiste_ID"))->SetAsInteger(s.kisteId);
        if (s.fachChosen && s.groupBy[0])  // an empty number is bound as empty text, not as NULL
            qData_->ParamByName(QStringLiteral("LagerNr"))->SetAsString(s.fach.LagerNr.isEmpty() ? QStringLiteral("") : s.fach.LagerNr);
        SaveDataLayout();  // the user's widths survive the reopening
        qData_->Open();
        // The order counts: the default widths go to the fields of the opened query, the grid
        // takes them over, and the stored layout is loaded last so it can override them.
        SetDataFields();
        grdData->SetDataSource(dsData_.get());
        grdData->ApplyColumnWidths();
        LoadGridLayoutOf(this, qData_.get(), TableFile, TableSaveSort, ScreenPPI(this));
    } else {
        // Comes before Close(), because SaveDataLayout() skips a closed query.
        SaveDataLayout();
        qData_->Close();
    }
    grdData->setVisible(spData->Down());
}

void TfrmDruckEtikett::SetDataFields() {
    TDataSet& q = *qData_;
    q.BeginFieldChanges();
    // Hidden but still needed: a double click reads ID, and printing reads ID, KID and VID of the
    // current row.
    for (const char* hidden : {"ID", "KID", "VID"})
        if (TField* f = q.FindField(QLatin1String(hidden))) f->SetVisible(false);
    // the number 7 characters, the positions 4, every text at most 11
    if (TField* f = q.FindField(QStringLiteral("LagerNr"))) f->SetDisplayWidth(7);
    for (const char* n : {"LagerPosX", "LagerPosY", "LagerPosZ"})
        if (TField* f = q.FindField(QLatin1String(n))) f->SetDisplayWidth(4);
    // A width of 30 or an unset 0 becomes 11; a width of 8 stays.
    for (const char* n : {"Bezeichnung", "LBezeichnung", "Gehause", "ArtikelNr"})
        if (TField* f = q.FindField(QLatin1String(n)); f && (f->DisplayWidth() <= 0 || f->DisplayWidth() > 11))
            f->SetDisplayWidth(11);
    q.EndFieldChanges();
}

void TfrmDruckEtikett::SaveDataLayout() {
    // a closed list has no columns: saving it then would drop the stored layout
    if (qData_ && qData_->Active()) SaveGridLayout(this, TableFile, TableSaveSort, ScreenPPI(this));
}

void TfrmDruckEtikett::CheckBtnPrintEnable() { btnPrint->setEnabled(LabelPrintEnabled(Settings())); }

// Height, bar width and text are offered for the linear codes alone: index 3 (EAN13) enables them,
// 0 (kein) and 5 (2D) disable them.
void TfrmDruckEtikett::cboBarcodeChange() {
    const int kind = cboBarcode->currentIndex();
    const bool linear = kind >= 1 && kind <= 4;
    edBarcodeHeigh->setEnabled(linear);
    cboBarcodeWidth->setEnabled(linear);
    chkMitCodeText->setEnabled(linear);
    CheckBtnPrintEnable();
}

// For format 1 the size comes from a scratch LabelSheetSettings, so only width and height reach
// the controls; other formats leave the text as it is.
void TfrmDruckEtikett::rgrpAuswahlClick() {
    const int format = rgrpAuswahl->ItemIndex();
    edWidth->setEnabled(LabelSizeEditable(format));
    edHeight->setEnabled(LabelSizeEditable(format));
    if (format == 1) {
        LabelSheetSettings s;
        ApplyLabelFormat(s, 1);
        edWidth->setText(s.width);
        edHeight->setText(s.height);
    }
    CheckBtnPrintEnable();
}

// Sets sortLimit_ to the highest sort index allowed for the box, or to the last one without a box.
// With a limit of 1, index 3 goes to LimitLabelSort() for a replacement, while index 1 stays.
void TfrmDruckEtikett::TestSort() {
    sortLimit_ = kLabelSortCount - 1;
    if (KisteID() > 0) sortLimit_ = ReadLabelSortLimit(conn_, KisteID());
    const int index = rGrpSort->ItemIndex();
    if (index > sortLimit_) rGrpSort->setItemIndex(LimitLabelSort(index, sortLimit_));
}

// Holds a click to the limit found by TestSort(). inSortClick_ stops a nested call should
// setItemIndex() come back here as a click, and a negative index, nothing chosen, becomes the
// limit itself.
void TfrmDruckEtikett::rGrpSortClick() {
    if (inSortClick_) return;
    if (sortLimit_ == 0) sortLimit_ = kLabelSortCount - 1;
    const int index = rGrpSort->ItemIndex();
    if (index > sortLimit_ || index < 0) {
        inSortClick_ = true;
        rGrpSort->setItemIndex(index < 0 ? sortLimit_ : LimitLabelSort(index, sortLimit_));
        inSortClick_ = false;
    }
}

// ReadParEtikett() works on a copy of the current settings, so what it does not set keeps its
// value when apply() writes everything back.
void TfrmDruckEtikett::KisteParamLoad() {
    const qint64 id = KisteID();
    if (id <= 0) return;
    const QString stored = LoadKisteParam(conn_, id);
    if (stored.isEmpty()) return;  // the previous box's options stay
    LabelSheetSettings s = Settings();
    QStringList fonts;
    for (int i = 0; i < cboFont->count(); ++i) fonts << cboFont->itemText(i);
    ReadParEtikett(stored, s, fonts);
    apply(s);
    // The combo signals only a changed index, so the enabled states are set directly. TestSort()
    // has to follow apply(), because the stored sort order may lie above the box's limit.
    cboBarcodeChange();
    TestSort();
}

// btnPrintClick() calls this after a print, so options merely tried out are not stored. A host
// without readOnly counts as writable.
void TfrmDruckEtikett::KisteParamSave() {
    if (host_.readOnly && host_.readOnly()) return;
    const qint64 id = KisteID();
    if (id <= 0) return;
    SaveKisteParam(conn_, id, WriteParEtikett(Settings()));
}

void TfrmDruckEtikett::grdDataDblClick() {
    if (!qData_->Active()) return;
    const qint64 id = qData_->FieldByName(QStringLiteral("ID"))->AsLargeInt();
    if (id != 0 && host_.showPart) host_.showPart(id);
}

void TfrmDruckEtikett::btnPrintClick() {
    TraceScope trace(QStringLiteral("TfrmDruckEtikett.btnPrintClick"));
    if (!chkGroupBy->Checked(1) && !chkGroupBy->Checked(2) && !chkGroupBy->Checked(3)) chkGroupBy->setChecked(0, true);
    const LabelSheetSettings s = Settings();
    LabelSheetResult r;
    if (const LabelSheetPrintRun& run = GetLabelSheetPrintRun()) {
        r = run(s, qData_.get());
    } else {
        // Stays empty when the list is closed or has no rows; otherwise it names the row under the
        // cursor by its ids.
        std::optional<LabelDataRow> row;
        if (qData_->Active() && !qData_->IsEmpty())
            row = LabelDataRow{qData_->FieldByName(QStringLiteral("ID"))->AsLargeInt(),
                               qData_->FieldByName(QStringLiteral("KID"))->AsLargeInt(),
                               qData_->FieldByName(QStringLiteral("VID"))->AsLargeInt()};
        std::function<void(const QString&)> trace;
        if (!memLog->isHidden()) trace = [this](const QString& line) { memLog->appendPlainText(line); };
        r = PrintLabelSheet(s, row, trace);
    }
    // What the run hands back goes into the edits before KisteParamSave(), which reads them
    // through Settings() and thus stores these values instead of the typed ones.
    if (r.marginX) edVersX->setText(*r.marginX);
    if (r.marginY) edVersY->setText(*r.marginY);
    if (r.firstPos) edVersAnz->setText(*r.firstPos);
    if (r.printed()) KisteParamSave();
}

// Renames the entry in place by id, so a selected box stays selected and FormActivate() finds it
// under the new name. The sort limit is determined again even if no entry changes.
void TfrmDruckEtikett::TestKisteItem(const QString& name, qint64 kisteId) {
    if (kisteId > 0 && !name.isEmpty()) {
        const int i = cboKiste->findData(kisteId);
        if (i >= 0) cboKiste->setItemText(i, name);
    }
    TestSort();
}

void TfrmDruckEtikett::DeleteKisteItem(qint64 kisteId) {
    if (kisteId >= 1) {
        const int i = cboKiste->findData(kisteId);
        if (i >= 0) {
            // Unblocked, removing the selected entry would run cboKisteChange() for the entry that
            // takes its place.
            QSignalBlocker block(cboKiste);
            cboKiste->removeItem(i);
        }
    }
    TestSort();
}

// Closing hides the window and keeps the object, so the next OpenDruckEtikett() shows it again
// with its options.
void TfrmDruckEtikett::closeEvent(QCloseEvent* e) {
    e->ignore();
    hide();
}

bool TfrmDruckEtikett::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) guarded("FormActivate", [this] { FormActivate(); });
    return QDialog::event(e);
}

// With a window already in g_form, owner, conn and host have no effect; they serve its
// construction only.
TfrmDruckEtikett* OpenDruckEtikett(QWidget* owner, TZConnection& conn, const TfrmDruckEtikett::Host& host) {
    TfrmDruckEtikett* f = g_form;
    if (!f) f = new TfrmDruckEtikett(owner, conn, host);
    // An open part list is queried again to show current data. The ID is noted before Close() so
    // that Locate() can return to the same row.
    if (TZReadOnlyQuery* q = f->Data(); q && q->Active()) {
        const qint64 id = q->FieldByName(QStringLiteral("ID"))->AsLargeInt();
        q->Close();
        q->Open();
        q->Locate(QStringLiteral("ID"), id);
    }
    if (f->isVisible()) {
        f->raise();
        f->activateWindow();
    } else {
        f->show();
        // A second run through event() does no harm, as the list is rebuilt and the choice kept.
        f->FormActivate();  // the activation work also where the platform sends no activation
    }
    return f;
}

}  // namespace vorak
