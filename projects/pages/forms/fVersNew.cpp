/*
 * Builds the dialog that asks for the data of a new version and keeps OK in step with the input.
 * The constructor lays out the window in code, fills in today's date and the login name, and hooks
 * name and version to edChange, which marks empty fields and enables OK. Nothing is stored here:
 * the widgets are public, so a caller sets and reads them directly. Showing goes through
 * VersNewExecSeam, which a test can replace.
 */
#include "projects/pages/forms/fVersNew.h"
#include "ui/components.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "foundation/clock.h"
#include "projects/data/posrecords.h"
#include "ui/colors.h"

namespace vorak {

TfrmVersNew::TfrmVersNew(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmVersNew"));
    setWindowTitle(QStringLiteral("Neue Version"));
    setProperty("HelpContext", HelpContext);  // F1; the caller may give the sheet's own
    setFixedSize(542, 200);
    auto* grid = new QGridLayout(this);
    lbMsg = new QLabel(QStringLiteral("Erstellung einer neuen Version"), this);
    lbMsg->setObjectName(QStringLiteral("lbMsg"));
    QFont bold = lbMsg->font();
    bold.setBold(true);
    lbMsg->setFont(bold);
    grid->addWidget(lbMsg, 0, 0, 1, 4);
    // A max of 0 keeps Qt's own length limit, as for the two old-value fields. A limit also cuts
    // text set from code: a login name of 60 characters put into edBearbeiter keeps its first 50.
    auto edit = [this](const char* name, int max) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        if (max > 0) e->setMaxLength(max);
        return e;
    };
    auto label = [this](const char* text, QWidget* buddy) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setBuddy(buddy);
        return l;
    };
    edBezeichnung = edit("edBezeichnung", 100);
    edVersion = edit("edVersion", 30);
    edRevision = edit("edRevision", 30);
    edBearbeiter = edit("edBearbeiter", 50);
    edDatum = new QDateEdit(Clock::instance().today(), this);
    edDatum->setObjectName(QStringLiteral("edDatum"));
    edDatum->setCalendarPopup(true);
    edVersionOld = edit("edVersionOld", 0);
    edRevisionOld = edit("edRevisionOld", 0);
    // The last values are for reading only: without focus they stay out of the tab chain, and the
    // button colour as background sets them apart from the fields to fill in.
    for (QLineEdit* e : {edVersionOld, edRevisionOld}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        QPalette pal = e->palette();
        pal.setColor(QPalette::Base, pal.color(QPalette::Button));
        e->setPalette(pal);
    }
    grid->addWidget(label("&Bezeichung", edBezeichnung), 1, 0);
    grid->addWidget(edBezeichnung, 1, 1, 1, 3);
    grid->addWidget(label("&Version", edVersion), 2, 0);
    grid->addWidget(edVersion, 2, 1);
    grid->addWidget(label("Letzte Version", edVersionOld), 2, 2);
    grid->addWidget(edVersionOld, 2, 3);
    grid->addWidget(label("&Revision", edRevision), 3, 0);
    grid->addWidget(edRevision, 3, 1);
    grid->addWidget(label("Letzte Revision", edRevisionOld), 3, 2);
    grid->addWidget(edRevisionOld, 3, 3);
    grid->addWidget(label("B&earbeiter", edBearbeiter), 4, 0);
    grid->addWidget(edBearbeiter, 4, 1);
    grid->addWidget(label("&Datum", edDatum), 4, 2);
    grid->addWidget(edDatum, 4, 3);
    auto* buttons = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Abbruch"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    grid->addLayout(buttons, 5, 0, 1, 4);
    // OK closes without checking the fields again; that name and version are filled rests on
    // edChange disabling the button, which also keeps Enter from triggering it as the default.
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(edBezeichnung, edVersion);
    setTabOrder(edVersion, edRevision);
    setTabOrder(edRevision, edBearbeiter);
    setTabOrder(edBearbeiter, edDatum);
    setTabOrder(edDatum, btnOK);
    setTabOrder(btnOK, btnCancel);
    // FormCreate: the user's login name as editor
    edBearbeiter->setText(qEnvironmentVariable("USER"));
    for (QLineEdit* e : {edBezeichnung, edVersion}) connect(e, &QLineEdit::textChanged, this, [this] { edChange(); });
    // No textChanged has fired yet for the two empty fields, so the first colouring and the
    // disabled OK need this direct call.
    edChange();
    // the controls by name, for the language files and the text dump
    RegisterNamedChildren(this);
}

// The normal background is read from the dialog's palette, because the field's own may still hold
// the warning colour. The text is not trimmed, so a single space counts as filled.
void TfrmVersNew::edChange() {
    for (QLineEdit* e : {edBezeichnung, edVersion}) {
        QPalette pal = e->palette();
        pal.setColor(QPalette::Base, e->text().isEmpty() ? TColorToQColor(TColor(0xA0A0FF)) : palette().color(QPalette::Base));
        e->setPalette(pal);
    }
    btnOK->setEnabled(!edBezeichnung->text().isEmpty() && !edVersion->text().isEmpty());
}

// Hands out a reference to one static function, so an assignment changes how the dialog is shown
// until the next assignment.
std::function<int(TfrmVersNew&)>& VersNewExecSeam() {
    static std::function<int(TfrmVersNew&)> seam = [](TfrmVersNew& w) { return w.exec(); };
    return seam;
}

}  // namespace vorak
