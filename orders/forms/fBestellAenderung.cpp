/*
 * Builds a dialog of pairs, a check box that says whether a value is to change and an edit that
 * holds the new value, and packs both into one plain result. The check boxes switch their edits on
 * and off through chkAendClick; a pressed state button puts its number into Status, which Result()
 * copies along with the widgets. SetStartWerte overwrites the entries for state, archive and order
 * number, so it belongs before the window is shown. A value is delivered even when its box is off:
 * the reader of the result has to test the matching aend flag first.
 */
#include "orders/forms/fBestellAenderung.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include "foundation/clock.h"
#include "foundation/uErrMessages.h"
#include "orders/bestellanzeige.h"
#include "orders/forms/dialogparts.h"
#include "ui/colors.h"
#include "ui/components.h"
#include "ui/fielddisplay.h"
#include "ui/forms/components.h"
#include "ui/forms/statusbutton.h"

namespace vorak {

namespace {


QCheckBox* Check(QWidget* parent, const char* name, const QString& caption) {
    auto* c = MakeNamed<QCheckBox>(parent, name);
    c->setText(caption);
    return c;
}

// Gives a null date both for an empty field and for text that cannot be read, so the two look the
// same in the result. Today comes from Clock, not from the system, so a replaced clock also
// governs how the input is read.
QDate DateOf(const TDateEdit* e) {
    const QString text = e->text().trimmed();
    if (text.isEmpty()) return {};
    return ParseDateInput(text, QLocale(), Clock::instance().today()).value_or(QDate());
}

}  // namespace

// The widgets come first, then the toggled connections, and chkAendClick last. That last call is
// made by hand because a box that simply stays unchecked emits no signal, and the edits would
// otherwise start enabled beside unticked boxes.
TfrmBestellAenderung::TfrmBestellAenderung(QWidget* owner) : QDialog(owner) {
    TraceScope t(QStringLiteral("TfrmBestellAenderung.FormCreate"));
    setObjectName(QStringLiteral("frmBestellAenderung"));
    setWindowTitle(QStringLiteral("Auftrag globale Änderungen"));
    setWindowFlag(Qt::Tool);
    setProperty("HelpContext", HelpContext);
    auto* col = new QVBoxLayout(this);
    // the window keeps the height of its content, also after a font change: it ends 10 pixels
    // below the OK button
    col->setSizeConstraint(QLayout::SetFixedSize);
    const QMargins m = col->contentsMargins();
    col->setContentsMargins(m.left(), m.top(), m.right(), 9);
    Label1 = MakeNamed<QLabel>(this, "Label1");
    Label1->setText(QStringLiteral("Globale Änderungen für alle sichtbaren (gefilterte)\nPositionen des gewählten Auftrags durchführen"));
    col->addWidget(Label1);
    auto* grid = new QGridLayout;
    col->addLayout(grid);
    int row = 0;
    chkAendStatus = Check(this, "chkAendStatus", QStringLiteral("Status"));
    auto* states = new QHBoxLayout;
    // the dialog's buttons in the order of the states 0–6
    for (int s = 0; s <= 6; ++s)
        for (const BestellStatusButton& d : kBestellStatusButtons)
            if (d.value == s) {
                // buttons_ is indexed by the state number, whatever the order of the table. Each
                // state from 0 to 6 needs an entry there, because SetStartWerte and chkAendClick
                // go through all seven slots without testing for null.
                auto* b = MakeNamed<TStatusButton>(this, d.name);
                b->setText(QString::fromUtf8(d.caption));
                b->setToolTip(QString::fromUtf8(d.hint));
                b->setCheckable(true);
                // Makes the buttons under this parent release each other, so at most one state is
                // pressed, and a second click on the pressed one does not clear it.
                b->setAutoExclusive(true);
                b->SetColor(BestellStatusColor(s));
                SetTag(b, s);
                // clicked comes from a press and not from setChecked, which is why SetStartWerte
                // sets Status itself.
                QObject::connect(b, &QAbstractButton::clicked, this, [this, b] { spBestClick(b); });
                buttons_[s] = b;
                states->addWidget(b);
            }
    states->addStretch(1);
    grid->addWidget(chkAendStatus, row, 0);
    grid->addLayout(states, row++, 1);
    chkAendArchiv = Check(this, "chkAendArchiv", QStringLiteral("Archiv"));
    chkArchiv = Check(this, "chkArchiv", QStringLiteral("Archivieren"));
    grid->addWidget(chkAendArchiv, row, 0);
    grid->addWidget(chkArchiv, row++, 1);
    // The box comes in as a reference to the member pointer, so the call fills the member itself.
    // The row counter is shared with the lines above: state and archive take rows 0 and 1, so the
    // order number lands in row 2 and the remark in row 6.
    auto line = [&](QCheckBox*& box, const char* boxName, const QString& caption, QWidget* edit) {
        box = Check(this, boxName, caption);
        grid->addWidget(box, row, 0);
        grid->addWidget(edit, row++, 1);
    };
    edAuftrag = MakeNamed<QLineEdit>(this, "edAuftrag");
    line(chkAendAuftrag, "chkAendAuftrag", QStringLiteral("Auftrags-Nr"), edAuftrag);
    edTermin1 = MakeNamed<TDateEdit>(this, "edTermin1");
    line(chkAendTermin1, "chkAendTermin1", QStringLiteral("Termin"), edTermin1);
    edTermin2 = MakeNamed<TDateEdit>(this, "edTermin2");
    line(chkAendTermin2, "chkAendTermin2", QStringLiteral("Termin bestätigt"), edTermin2);
    edFracht = MakeNamed<QLineEdit>(this, "edFracht");
    line(chkAendFracht, "chkAendFracht", QStringLiteral("Fracht"), edFracht);
    edBemerkung = MakeNamed<QLineEdit>(this, "edBemerkung");
    line(chkAendBemerkung, "chkAendBemerkung", QStringLiteral("Bemerkung"), edBemerkung);
    chkAlleSichtbare = Check(this, "chkAlleSichtbare",
                             QStringLiteral("Alle sichtbare Positionen ändern, \nnicht nur die vom gewählten Auftrag"));
    col->addWidget(chkAlleSichtbare);
    col->addLayout(OkCancelBar(this, btnOK, btnCancel));
    // chkArchiv is not in this list because it is a value and not a switch; its switch is
    // chkAendArchiv.
    for (QCheckBox* c : {chkAendStatus, chkAendArchiv, chkAendAuftrag, chkAendTermin1, chkAendTermin2, chkAendFracht,
                         chkAendBemerkung, chkAlleSichtbare})
        QObject::connect(c, &QCheckBox::toggled, this, [this] { chkAendClick(); });

    SetUpOrderDialog(this);
    chkAendClick();
}

// The counterpart of SetUpOrderDialog. It runs in the destructor body, while the child widgets
// still exist; the base class deletes them afterwards.
TfrmBestellAenderung::~TfrmBestellAenderung() {
    ReleaseOrderDialog(this);
}

// Sets values only and ticks none of the aend boxes, so the presets change nothing until the user
// ticks one. With status 3 only button 3 is pressed; a number outside 0 to 6 leaves all of them
// released, yet Status keeps it and Result() hands it on.
void TfrmBestellAenderung::SetStartWerte(int status, bool archiv, const QString& auftrag) {
    TraceScope t(QStringLiteral("TfrmBestellAenderung.SetStartWerte"));
    Status = status;
    // Qt refuses to uncheck the pressed button of an exclusive group, so the exclusivity is lifted
    // while the buttons are set and restored after.
    for (TStatusButton* b : buttons_) b->setAutoExclusive(false);
    for (int s = 0; s <= 6; ++s) buttons_[s]->setChecked(s == status);
    for (TStatusButton* b : buttons_) b->setAutoExclusive(true);
    chkArchiv->setChecked(archiv);
    edAuftrag->setText(auftrag);
}

void TfrmBestellAenderung::spBestClick(QObject* sender) {
    if (sender) Status = Tag(sender);
}

// Refreshes every pair from the current boxes instead of the one that changed, so it can be called
// at any time. Unticking a box keeps the text typed in its edit.
void TfrmBestellAenderung::chkAendClick() {
    for (TStatusButton* b : buttons_) b->setEnabled(chkAendStatus->isChecked());
    chkArchiv->setEnabled(chkAendArchiv->isChecked());
    const std::pair<QCheckBox*, QWidget*> edits[] = {{chkAendAuftrag, edAuftrag},
                                                     {chkAendTermin1, edTermin1},
                                                     {chkAendTermin2, edTermin2},
                                                     {chkAendFracht, edFracht},
                                                     {chkAendBemerkung, edBemerkung}};
    for (const auto& [box, edit] : edits) {
        edit->setEnabled(box->isChecked());
        SetEditColor(edit, box->isChecked() ? clDefault : clBtnFace);
    }
}

// Until the dialog has been accepted modalResult is 2, which covers a cancelled window as well as
// one that was never run.
BestellAenderungResult TfrmBestellAenderung::Result() const {
    BestellAenderungResult r;
    r.modalResult = result() == QDialog::Accepted ? 1 : 2;
    r.status = Status;
    r.aendStatus = chkAendStatus->isChecked();
    r.aendArchiv = chkAendArchiv->isChecked();
    r.aendAuftrag = chkAendAuftrag->isChecked();
    r.aendTermin1 = chkAendTermin1->isChecked();
    r.aendTermin2 = chkAendTermin2->isChecked();
    r.aendFracht = chkAendFracht->isChecked();
    r.aendBemerkung = chkAendBemerkung->isChecked();
    r.archiv = chkArchiv->isChecked();
    r.auftrag = edAuftrag->text();
    r.fracht = edFracht->text();
    r.bemerkung = edBemerkung->text();
    r.termin1 = DateOf(edTermin1);
    r.termin2 = DateOf(edTermin2);
    r.alleSichtbare = chkAlleSichtbare->isChecked();
    return r;
}

}  // namespace vorak
