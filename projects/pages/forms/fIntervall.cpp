/*
 * Edits an interval, a count with a unit, that goes in and out as the text in IntervalText.
 * FormShow parses the text into the number field and the radio buttons, rbChange decides after
 * each change whether OK is available, and btnOKClick writes the new text before closing. The
 * other two buttons leave the text as it was and differ only in the result, so a caller must check
 * what Run returns before using IntervalText.
 */
#include "projects/pages/forms/fIntervall.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "projects/data/interval.h"
#include "ui/forms/fEdit.h"
#include "ui/forms/inputfilters_edit.h"

namespace vorak {

namespace {

// Points to the dialog constructed last, null before the first; it doesn't own it.
TfrmIntervall* gDialog = nullptr;

TfrmIntervall::Runner& RunnerSlot() {
    static TfrmIntervall::Runner runner;
    return runner;
}

}  // namespace

TfrmIntervall* frmIntervall() { return gDialog; }

void TfrmIntervall::SetRunner(Runner runner) { RunnerSlot() = std::move(runner); }

TfrmIntervall::TfrmIntervall(QWidget* owner) : QDialog(owner) {
    // FormCreate
    setObjectName(QStringLiteral("frmIntervall"));
    setWindowTitle(QStringLiteral("Intervall"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    auto* col = new QVBoxLayout(this);
    edAnzahl = new QLineEdit(this);
    edAnzahl->setObjectName(QStringLiteral("edAnzahl"));
    InstallNumberKeys(edAnzahl, NumberEdit::Integer);  // edAnzahlKeyPress: digits and backspace
    col->addWidget(edAnzahl);
    auto* units = new QButtonGroup(this);
    // rb refers to the member being filled, which is why the slot captures only this: the
    // reference ends with the call, while the connection lasts.
    auto radio = [&](QRadioButton*& rb, const char* name, const char* text) {
        rb = new QRadioButton(QString::fromUtf8(text), this);
        rb->setObjectName(QLatin1String(name));
        units->addButton(rb);
        col->addWidget(rb);
        connect(rb, &QRadioButton::toggled, this, [this] { rbChange(); });
    };
    radio(rbTag, "rbTag", "Tage");
    radio(rbWoche, "rbWoche", "Wochen");
    radio(rbMonat, "rbMonat", "Monat");
    radio(rbJahr, "rbJahr", "Jahre");
    connect(edAnzahl, &QLineEdit::textChanged, this, [this] { rbChange(); });
    auto* bar = new QHBoxLayout;
    auto button = [&](QPushButton*& b, const char* name, const char* text) {
        b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QLatin1String(name));
        bar->addWidget(b);
    };
    button(btnOK, "btnOK", "&OK");
    button(btnAbbruch, "btnAbbruch", "&Abbruch");
    button(btnDelete, "btnDelete", "&Löschen");
    btnOK->setDefault(true);
    col->addLayout(bar);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnAbbruch, &QPushButton::clicked, this, [this] { done(Cancel); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { done(No); });
    TranslateDialog(this);
    gDialog = this;
}

// The check matters when two dialogs overlap: destroying the older one must not clear the pointer
// to the newer.
TfrmIntervall::~TfrmIntervall() {
    // FormDestroy
    if (gDialog == this) gDialog = nullptr;
}

void TfrmIntervall::FormShow() {
    const IntervalCode c = ParseInterval(IntervalText);
    if (c.valid()) {
        edAnzahl->setText(QString::number(c.count));
        const QChar u = c.unit;
        // D and T both select days, and whatever is not D, T, W or M falls to years. Since
        // btnOKClick writes D for days, a T does not survive an OK.
        QRadioButton* rb = u == QLatin1Char('D') || u == QLatin1Char('T') ? rbTag
                           : u == QLatin1Char('W')                        ? rbWoche
                           : u == QLatin1Char('M')                        ? rbMonat
                                                                          : rbJahr;
        rb->setChecked(true);
    } else {
        edAnzahl->clear();
        for (QRadioButton* rb : {rbTag, rbWoche, rbMonat, rbJahr}) {
            rb->setAutoExclusive(false);
            rb->setChecked(false);
            rb->setAutoExclusive(true);
        }
    }
    // Needed although the signals call it too: setting a value that is already there emits
    // nothing, so an empty field with no unit would leave btnOK enabled.
    rbChange();
}

void TfrmIntervall::rbChange() {
    bool ok = false;
    // Empty text or a number too large for qint64 clears ok, and 0 fails the n >= 1 test, so each
    // of them disables btnOK.
    const qint64 n = edAnzahl->text().toLongLong(&ok);
    const bool unit = rbTag->isChecked() || rbWoche->isChecked() || rbMonat->isChecked() || rbJahr->isChecked();
    btnOK->setEnabled(unit && ok && n >= 1);
}

void TfrmIntervall::btnOKClick() {
    QChar unit;
    if (rbTag->isChecked()) unit = QLatin1Char('D');
    if (rbWoche->isChecked()) unit = QLatin1Char('W');
    if (rbMonat->isChecked()) unit = QLatin1Char('M');
    if (rbJahr->isChecked()) unit = QLatin1Char('Y');
    bool ok = false;
    const qint64 n = edAnzahl->text().toLongLong(&ok);
    // The member IntervalText hides the function of that name, hence the full qualification. The
    // blank unit and the 0 are fallbacks for a state in which rbChange keeps btnOK disabled.
    IntervalText = ::vorak::IntervalText(unit.isNull() ? QLatin1Char(' ') : unit, ok ? n : 0).trimmed();
    done(OK);
}

int TfrmIntervall::Run() {
    FormShow();
    // FormShow has already loaded IntervalText, so a runner finds the fields filled and can change
    // them or call btnOKClick itself.
    if (RunnerSlot()) return RunnerSlot()(*this);
    if (parentWidget()) move(parentWidget()->geometry().center() - rect().center());
    return exec();
}

}  // namespace vorak
