/*
 * Asks for the place that stock should move to and hands the answer back in the record Fach. Run
 * copies Fach into the widgets through FormShow and then lets an installed runner or the modal
 * loop decide. OK reads the widgets back into Fach before the dialog closes, while Cancel leaves
 * the record as the caller set it. Choosing another box reads the compartments used there again,
 * with one query object that lives as long as the dialog. The box list is filled in the
 * constructor, so the filler has to be installed before a dialog is created.
 */
#include "parts/forms/fKisteTauschDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "parts/forms/fKisteTauschFach.h"
#include "parts/kistetausch.h"
#include "ui/forms/fEdit.h"
#include "ui/forms/statusbutton.h"

namespace vorak {

namespace {

// A function-local static is created on first use, so SetRunner works however early it is called;
// every instance of the dialog shares this runner.
TfrmKisteTauschDlg::Runner& RunnerSlot() {
    static TfrmKisteTauschDlg::Runner runner;
    return runner;
}

// A null position becomes an empty edit and stays distinct from zero: (true, 0) gives no text,
// (false, 0) gives "0".
QString PositionText(bool null, int value) { return null ? QString() : QString::number(value); }

}  // namespace

void TfrmKisteTauschDlg::SetRunner(Runner runner) { RunnerSlot() = std::move(runner); }

TfrmKisteTauschDlg::Filler& TfrmKisteTauschDlg::Fillcbo() {
    static Filler filler;
    return filler;
}

// Without a connection of its own the dialog reads through the one DB() returns.
TfrmKisteTauschDlg::TfrmKisteTauschDlg(QWidget* owner, TZConnection* conn)
    : QDialog(owner), conn_(conn ? conn : &DB()) {
    setObjectName(QStringLiteral("frmKisteTauschDlg"));
    setWindowTitle(QStringLiteral("Inhalt verschieben"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setProperty("HelpContext", 1110);
    auto* grid = new QGridLayout(this);
    auto label = [&](QLabel*& l, const char* name, const char* caption, int r, int c) {
        l = new QLabel(QString::fromUtf8(caption), this);
        l->setObjectName(QLatin1String(name));
        grid->addWidget(l, r, c);
    };
    auto combo = [&](QComboBox*& cb, const char* name, bool editable, int r) {
        cb = new QComboBox(this);
        cb->setObjectName(QLatin1String(name));
        cb->setEditable(editable);
        cb->setMaxVisibleItems(16);
        grid->addWidget(cb, r, 1, 1, 3);
    };
    label(lbKiste, "lbKiste", "&Kiste", 0, 0);
    combo(cboKiste, "cboKiste", false, 0);
    label(lbLagerNr, "lbLagerNr", "&Lager-Nr/Fach", 1, 0);
    combo(cboLagerNr, "cboLagerNr", true, 1);
    lbKiste->setBuddy(cboKiste);
    lbLagerNr->setBuddy(cboLagerNr);
    label(lbVonKiste, "lbVonKiste", "Von Kiste", 2, 0);
    label(lbVon, "lbVon", "", 2, 1);
    // Adding the label again moves it from the single cell the helper gave it to a span of three
    // columns.
    grid->addWidget(lbVon, 2, 1, 1, 3);
    auto pos = [&](QLabel*& l, const char* labelName, const char* caption, QLineEdit*& e, const char* editName, int r) {
        label(l, labelName, caption, r, 0);
        e = new QLineEdit(this);
        e->setObjectName(QLatin1String(editName));
        SetIntegerInput(e);
        l->setBuddy(e);
        grid->addWidget(e, r, 1);
    };
    pos(lbLagerNr1, "lbLagerNr1", "LagerPos&X", edLagerPosX, "edLagerPosX", 3);
    pos(lbLagerNr2, "lbLagerNr2", "LagerPos&Y", edLagerPosY, "edLagerPosY", 4);
    pos(lbLagerNr3, "lbLagerNr3", "LagerPos&Z", edLagerPosZ, "edLagerPosZ", 5);
    auto* bar = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnAbbruch = new QPushButton(QStringLiteral("&Abbruch"), this);
    btnAbbruch->setObjectName(QStringLiteral("btnAbbruch"));
    // An auto-default button becomes the default while it has the focus; switching that off keeps
    // Enter on OK.
    btnAbbruch->setAutoDefault(false);
    bar->addStretch();
    bar->addWidget(btnOK);
    bar->addWidget(btnAbbruch);
    grid->addLayout(bar, 6, 0, 1, 4);
    // The widgets are read into Fach first, because the caller looks at the record as soon as done
    // ends the modal loop.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        btnOKClick();
        done(OK);
    });
    connect(btnAbbruch, &QPushButton::clicked, this, [this] { done(Cancel); });
    q = CreateROQuery(conn_);
    q->setParent(this);
    q->SetName(QStringLiteral("q"));
    q->BeforeOpen = [](TDataSet& ds) { qryBeforeOpen(ds); };  // qBeforeOpen
    TranslateDialog(this);
    SetFormFontHeight(this);
    ScaleForm(this, ScaleFormular());
    InitFachRec(Fach);
    if (Fillcbo()) Fillcbo()(QStringLiteral("kiste"), cboKiste, QString());
    // Without a filler, or when it adds nothing, one blank entry with box id 0 keeps the list
    // usable.
    if (cboKiste->count() == 0) cboKiste->addItem(QString(), 0);
    // Connected after the filling, so that building the list runs no compartment query.
    connect(cboKiste, &QComboBox::currentIndexChanged, this, [this] { cboKisteChange(); });
}

TfrmKisteTauschDlg::~TfrmKisteTauschDlg() = default;

void TfrmKisteTauschDlg::FormShow() {
    const QString place = BuildFachText2(Fach);
    lbVon->setText(Fach.Kiste + (place.isEmpty() ? QString() : QStringLiteral(" / ") + place));
    {
        // The change handler is called once by hand below. Left to the signal, it would run twice
        // when the index changes and once when it does not.
        const QSignalBlocker block(cboKiste);
        // A box that is not in the list gives index -1, which cboKisteChange and btnOKClick read
        // as box id 0.
        cboKiste->setCurrentIndex(cboKiste->findData(QVariant::fromValue(int(Fach.Kiste_ID))));
    }
    cboKisteChange();
    // Set after the list is rebuilt, since cboKisteChange puts back whatever text stood in the
    // edit before.
    cboLagerNr->setCurrentText(Fach.LagerNr);
    edLagerPosX->setText(PositionText(Fach.LagerPosXNull, Fach.LagerPosX));
    edLagerPosY->setText(PositionText(Fach.LagerPosYNull, Fach.LagerPosY));
    edLagerPosZ->setText(PositionText(Fach.LagerPosZNull, Fach.LagerPosZ));
}

void TfrmKisteTauschDlg::cboKisteChange() {
    const QString typed = cboLagerNr->currentText();
    cboLagerNr->clear();
    cboLagerNr->setCurrentText(typed);  // clearing the items keeps what was typed
    const qint64 box = cboKiste->currentIndex() < 0 ? 0 : cboKiste->currentData().toLongLong();
    q->Close();
    q->SQL().SetText(KisteTauschLagerNrSQL(box));
    q->Open();
    // Empty numbers are skipped and a repeat is dropped only next to its twin: rows A, A, B give
    // A, B. Equal numbers therefore have to arrive one after the other.
    QString previous;
    for (q->First(); !q->Eof(); q->Next()) {
        const QString value = q->Fields(0)->AsString();
        if (!value.isEmpty() && value != previous) cboLagerNr->addItem(value);
        previous = value;
    }
    q->Close();
    // The first item added to an empty combo box becomes current and replaces the edit text, so
    // the typed text is restored once more.
    cboLagerNr->setCurrentText(typed);
}

void TfrmKisteTauschDlg::btnOKClick() {
    ReadFachPositions(Fach, edLagerPosX->text(), edLagerPosY->text(), edLagerPosZ->text());
    ReadFachLagerNr(Fach, cboLagerNr->currentText());
    // Of the box only the id is written here; btnFachMoveClick takes the name from its tree.
    Fach.Kiste_ID = cboKiste->currentIndex() < 0 ? 0 : cboKiste->currentData().toLongLong();
}

// A runner sees the widgets already filled. No OK click happens on that path, so it has to change
// Fach itself or call btnOKClick before it returns OK.
int TfrmKisteTauschDlg::Run() {
    FormShow();
    if (RunnerSlot()) return RunnerSlot()(*this);
    return exec();
}

}  // namespace vorak
