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
#include "orders/forms/editcolor.h"
#include "ui/colors.h"
#include "ui/components.h"
#include "ui/fielddisplay.h"
#include "ui/forms/components.h"
#include "ui/forms/fEdit.h"
#include "ui/forms/statusbutton.h"
#include "ui/mainhost.h"

namespace vorak {

namespace {

template <class T>
T* Named(QWidget* parent, const char* name) {
    auto* w = new T(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

QCheckBox* Check(QWidget* parent, const char* name, const QString& caption) {
    auto* c = Named<QCheckBox>(parent, name);
    c->setText(caption);
    return c;
}

QDate DateOf(const TDateEdit* e) {
    const QString text = e->text().trimmed();
    if (text.isEmpty()) return {};
    return ParseDateInput(text, QLocale(), Clock::instance().today()).value_or(QDate());
}

}  // namespace

TfrmBestellAenderung::TfrmBestellAenderung(QWidget* owner) : QDialog(owner) {
    TraceScope t(QStringLiteral("TfrmBestellAenderung.FormCreate"));
    setObjectName(QStringLiteral("frmBestellAenderung"));
    setWindowTitle(QStringLiteral("Auftrag globale Änderungen"));
    setWindowFlag(Qt::Tool);
    setProperty("HelpContext", HelpContext);
    auto* col = new QVBoxLayout(this);
    // the window keeps the height of its content, also after a font change
    col->setSizeConstraint(QLayout::SetFixedSize);
    Label1 = Named<QLabel>(this, "Label1");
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
                auto* b = Named<TStatusButton>(this, d.name);
                b->setText(QString::fromUtf8(d.caption));
                b->setToolTip(QString::fromUtf8(d.hint));
                b->setCheckable(true);
                b->setAutoExclusive(true);
                b->SetColor(BestellStatusColor(s));
                SetTag(b, s);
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
    auto line = [&](QCheckBox*& box, const char* boxName, const QString& caption, QWidget* edit) {
        box = Check(this, boxName, caption);
        grid->addWidget(box, row, 0);
        grid->addWidget(edit, row++, 1);
    };
    edAuftrag = Named<QLineEdit>(this, "edAuftrag");
    line(chkAendAuftrag, "chkAendAuftrag", QStringLiteral("Auftrags-Nr"), edAuftrag);
    edTermin1 = Named<TDateEdit>(this, "edTermin1");
    line(chkAendTermin1, "chkAendTermin1", QStringLiteral("Termin"), edTermin1);
    edTermin2 = Named<TDateEdit>(this, "edTermin2");
    line(chkAendTermin2, "chkAendTermin2", QStringLiteral("Termin bestätigt"), edTermin2);
    edFracht = Named<QLineEdit>(this, "edFracht");
    line(chkAendFracht, "chkAendFracht", QStringLiteral("Fracht"), edFracht);
    edBemerkung = Named<QLineEdit>(this, "edBemerkung");
    line(chkAendBemerkung, "chkAendBemerkung", QStringLiteral("Bemerkung"), edBemerkung);
    chkAlleSichtbare = Check(this, "chkAlleSichtbare",
                             QStringLiteral("Alle sichtbare Positionen ändern, \nnicht nur die vom gewählten Auftrag"));
    col->addWidget(chkAlleSichtbare);
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    btnOK = Named<QPushButton>(this, "btnOK");
    btnOK->setText(QStringLiteral("&OK"));
    btnOK->setDefault(true);
    btnCancel = Named<QPushButton>(this, "btnCancel");
    btnCancel->setText(QStringLiteral("&Abbruch"));
    bar->addWidget(btnOK);
    bar->addWidget(btnCancel);
    col->addLayout(bar);
    QObject::connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    QObject::connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    for (QCheckBox* c : {chkAendStatus, chkAendArchiv, chkAendAuftrag, chkAendTermin1, chkAendTermin2, chkAendFracht,
                         chkAendBemerkung, chkAlleSichtbare})
        QObject::connect(c, &QCheckBox::toggled, this, [this] { chkAendClick(); });

    TranslateDialog(this);
    SetFormFontHeight(this);
    ScaleForm(this, ScaleFormular());
    chkAendClick();
    SetTopDialog(this);
}

TfrmBestellAenderung::~TfrmBestellAenderung() {
    if (TopDialog() == this) SetTopDialog(nullptr);
}

void TfrmBestellAenderung::SetStartWerte(int status, bool archiv, const QString& auftrag) {
    TraceScope t(QStringLiteral("TfrmBestellAenderung.SetStartWerte"));
    Status = status;
    for (TStatusButton* b : buttons_) b->setAutoExclusive(false);
    for (int s = 0; s <= 6; ++s) buttons_[s]->setChecked(s == status);
    for (TStatusButton* b : buttons_) b->setAutoExclusive(true);
    chkArchiv->setChecked(archiv);
    edAuftrag->setText(auftrag);
}

void TfrmBestellAenderung::spBestClick(QObject* sender) {
    if (sender) Status = Tag(sender);
}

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
