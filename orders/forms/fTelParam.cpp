/*
 * Edits one TelSettings value on two tab pages, one for each way of dialling. SetSettings copies
 * the value into the controls and Settings() reads it back, so the caller's copy stays as it is
 * until the caller assigns the result. Two handlers keep the controls in step: the radio group
 * picks the page, and the port text decides whether OK and the init edit are enabled. FormShow
 * runs both, in the constructor and again when the window is shown, because SetSettings may come
 * in between.
 */
#include "orders/forms/fTelParam.h"

#include <QEvent>
#include <algorithm>
#include <optional>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "foundation/dialogs.h"
#include "orders/forms/dialogparts.h"
#include "ui/forms/components.h"

namespace vorak {

namespace {

// An ampersand in the text becomes an Alt shortcut that moves the focus to the buddy, so the edit
// has to exist before its label.
QLabel* BuddyLabel(QWidget* parent, const char* name, const char* text, QWidget* buddy) {
    auto* l = MakeNamed<QLabel>(parent, name);
    l->setText(QString::fromUtf8(text));
    l->setBuddy(buddy);
    return l;
}

}  // namespace

TfrmTelParam::TfrmTelParam(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmTelParam"));
    setWindowTitle(QStringLiteral("Telefon Parameter"));
    setWindowFlags(windowFlags() | Qt::Tool);
    auto* col = new QVBoxLayout(this);

    pgAuswahl_ = MakeNamed<TPageControl>(this, "pgAuswahl");
    tabModem_ = new TTabSheet(pgAuswahl_, QStringLiteral("Modem / TAPI"));
    tabModem_->setObjectName(QStringLiteral("tabModem"));
    tabEXE_ = new TTabSheet(pgAuswahl_, QStringLiteral("Externes Programm"));
    tabEXE_->setObjectName(QStringLiteral("tabEXE"));

    auto* modem = new QFormLayout(tabModem_);
    edPort_ = MakeNamed<QLineEdit>(tabModem_, "edPort");
    edATInit_ = MakeNamed<QLineEdit>(tabModem_, "edATInit");
    edDialPrefix_ = MakeNamed<QLineEdit>(tabModem_, "edDialPrefix");
    modem->addRow(BuddyLabel(tabModem_, "lbPort", "&COM Port mit Modem", edPort_), edPort_);
    modem->addRow(BuddyLabel(tabModem_, "lbATInit", "AT &Init Sequenz", edATInit_), edATInit_);
    modem->addRow(BuddyLabel(tabModem_, "lbDialPrefix", "Wähl &Präfix", edDialPrefix_), edDialPrefix_);

    auto* exe = new QVBoxLayout(tabEXE_);
    edEXE_ = MakeNamed<QLineEdit>(tabEXE_, "edEXE");
    auto* browse = MakeNamed<QToolButton>(tabEXE_, "btnEXE");
    browse->setText(QStringLiteral("…"));
    auto* exeRow = new QHBoxLayout;
    exeRow->addWidget(edEXE_, 1);
    exeRow->addWidget(browse);
    edExeParam_ = MakeNamed<QLineEdit>(tabEXE_, "edExeParam");
    exe->addWidget(BuddyLabel(tabEXE_, "lbEXE", "Auszuführendes Programm:", edEXE_));
    exe->addLayout(exeRow);
    lbEXE1_ = BuddyLabel(tabEXE_, "lbEXE1", "Startparameter (%TELNR% / %TELNAME%):", edExeParam_);
    // QLabel has no double click signal, so the dialog watches the label's events in eventFilter.
    lbEXE1_->installEventFilter(this);
    exe->addWidget(lbEXE1_);
    exe->addWidget(edExeParam_);
    exe->addStretch(1);

    rgrpAuswahl_ = MakeNamed<TRadioGroup>(this, "rgrpAuswahl");
    rgrpAuswahl_->setTitle(QStringLiteral("Auswahl Wählart"));
    rgrpAuswahl_->setItems({QStringLiteral("Modem / TAPI"), QStringLiteral("Externes Programm")});

    col->addWidget(rgrpAuswahl_);
    col->addWidget(pgAuswahl_, 1);
    col->addLayout(OkCancelBar(this, btnOK_, btnCancel_));

    for (int i = 0; i < rgrpAuswahl_->itemCount(); ++i)
        connect(rgrpAuswahl_->button(i), &QAbstractButton::toggled, this, [this](bool on) {
            // Changing the choice toggles two buttons, one off and one on; reacting to the second
            // is enough.
            if (on) rgrpAuswahlClick();
        });
    connect(edPort_, &QLineEdit::textChanged, this, [this] { edPortChange(); });
    connect(browse, &QToolButton::clicked, this, [this] {
        // An empty optional means no file was chosen, and the edit keeps its path.
        if (std::optional<QString> f = Dialogs::instance().chooseOpenFile(QStringLiteral("Auszuführendes Programm:"),
                                                                          edEXE_->text(), QString()))
            edEXE_->setText(*f);
    });
    SetUpOrderDialog(this);
    FormShow();
}

TfrmTelParam::~TfrmTelParam() { ReleaseOrderDialog(this); }

void TfrmTelParam::SetSettings(const TelSettings& s) {
    // With the two items the range is 0 to 1: a stored 5 becomes 1 and a stored -1 becomes 0.
    rgrpAuswahl_->setItemIndex(std::clamp(s.Waehlart, 0, rgrpAuswahl_->itemCount() - 1));
    edPort_->setText(s.Port);
    edATInit_->setText(s.ATStart);
    edDialPrefix_->setText(s.DialPrefix);
    edEXE_->setText(s.EXE);
    edExeParam_->setText(s.EXEParam);
}

TelSettings TfrmTelParam::Settings() const {
    TelSettings s;
    // A negative index, meaning no choice, is returned as 0, the modem entry.
    s.Waehlart = std::max(0, rgrpAuswahl_->ItemIndex());
    s.Port = edPort_->text();
    s.ATStart = edATInit_->text();
    s.DialPrefix = edDialPrefix_->text();
    s.EXE = edEXE_->text();
    s.EXEParam = edExeParam_->text();
    return s;
}

void TfrmTelParam::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormShow();
}

void TfrmTelParam::FormShow() {
    edPortChange();
    rgrpAuswahlClick();
}

// Index 1 opens the program page; every other index, also that of no choice, opens the modem page.
void TfrmTelParam::rgrpAuswahlClick() {
    pgAuswahl_->setActivePage(rgrpAuswahl_->ItemIndex() == 1 ? tabEXE_ : tabModem_);
}

// An empty port keeps OK disabled under either dialling kind. "TAPI" in any letter case locks the
// init edit, while "COM3" leaves it open. Locking keeps the text, and Settings() still returns it.
void TfrmTelParam::edPortChange() {
    const QString port = edPort_->text();
    btnOK_->setEnabled(!port.isEmpty());
    const bool tapi = port.compare(QLatin1String("TAPI"), Qt::CaseInsensitive) == 0;
    edATInit_->setEnabled(!tapi);
    SetEditColor(edATInit_, tapi ? clBtnFace : clDefault);
}

// insert writes at the cursor and replaces a selection, so the rest of the parameters stays.
void TfrmTelParam::lbEXE1DblClick() { edExeParam_->insert(QStringLiteral("%TELNR%")); }

bool TfrmTelParam::eventFilter(QObject* o, QEvent* e) {
    if (o == lbEXE1_ && e->type() == QEvent::MouseButtonDblClick) {
        lbEXE1DblClick();
        // Returning true ends the handling of this double click; other events go on to QDialog.
        return true;
    }
    return QDialog::eventFilter(o, e);
}

}  // namespace vorak
