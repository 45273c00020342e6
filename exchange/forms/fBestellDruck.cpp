/*
 * Fills the dialog's two lists from the lines of bestellen with Status=0 and decides when OK can
 * be pressed. The constructor loads the suppliers with none chosen and OK disabled. Choosing one
 * runs cboLiefChange, which loads that supplier's order numbers and then has edDateTerminChange
 * judge OK again. Typing a date runs the same check, with ParseTerminDate reading the text.
 * Nothing is written to the database here; the choices are read back through the getters.
 */
#include "exchange/forms/fBestellDruck.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <memory>

#include "database/dataset.h"
#include "database/queryfactory.h"
#include "foundation/clock.h"
#include "ui/fielddisplay.h"
#include "ui/forms/fEdit.h"

namespace vorak {

namespace {

// Collects the address IDs from either supplier column of lines with Status=0; an Archiv of NULL
// counts as not archived. DISTINCT works per column, so the contains test drops a supplier found
// in both: 7, 9 from the first query and 9, 12 from the second give 7, 9, 12.
QList<qint64> supplierIds(TZConnection& db) {
    QList<qint64> ids;
    for (const char* col : {"Lief1_Adr_ID", "Lief2_Adr_ID"}) {
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&db));
        q->SQL().Add(QStringLiteral("SELECT DISTINCT %1 AS ID FROM bestellen").arg(QLatin1String(col)));
        q->SQL().Add(QStringLiteral("WHERE Status=0 AND (Archiv=0 OR Archiv IS NULL) AND NOT(%1 IS NULL)").arg(QLatin1String(col)));
        q->Open();
        for (q->First(); !q->Eof(); q->Next()) {
            const qint64 id = q->Fields(0)->AsLargeInt();
            if (id > 0 && !ids.contains(id)) ids << id;
        }
    }
    return ids;
}

}  // namespace

// db is kept as a reference and queried again at each supplier change, so the connection must
// outlive the dialog.
TfrmBestellDruck::TfrmBestellDruck(TZConnection& db, QWidget* owner) : QDialog(owner), db_(db) {
    setObjectName(QStringLiteral("frmBestellDruck"));
    setWindowTitle(QStringLiteral("Bestellschein drucken"));
    setWindowFlag(Qt::Tool);
    auto* grid = new QGridLayout(this);
    auto* lbFormular = new QLabel(QStringLiteral("Formular:"), this);
    lbFormular->setObjectName(QStringLiteral("lbFormular"));
    lbForm = new QLabel(QStringLiteral("..."), this);
    lbForm->setObjectName(QStringLiteral("lbForm"));
    cboLief = new QComboBox(this);
    cboLief->setObjectName(QStringLiteral("cboLief"));
    cboAuftrag = new QComboBox(this);
    cboAuftrag->setObjectName(QStringLiteral("cboAuftrag"));
    chkSetTermin = new QCheckBox(QStringLiteral("Setze Termin"), this);
    chkSetTermin->setObjectName(QStringLiteral("chkSetTermin"));
    edDateTermin = new QLineEdit(this);
    edDateTermin->setObjectName(QStringLiteral("edDateTermin"));
    chkSetStatusB = new QCheckBox(QStringLiteral("Setze Status auf \"bestellt\""), this);
    chkSetStatusB->setObjectName(QStringLiteral("chkSetStatusB"));
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Abbruch"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* lief = new QLabel(QStringLiteral("&Lieferant"), this);
    lief->setBuddy(cboLief);
    auto* auftrag = new QLabel(QStringLiteral("&Auftrag-Nr"), this);
    auftrag->setBuddy(cboAuftrag);
    grid->addWidget(lbFormular, 0, 0);
    grid->addWidget(lbForm, 0, 1);
    grid->addWidget(lief, 1, 0);
    grid->addWidget(cboLief, 1, 1);
    grid->addWidget(auftrag, 2, 0);
    grid->addWidget(cboAuftrag, 2, 1);
    grid->addWidget(chkSetTermin, 3, 0);
    grid->addWidget(edDateTermin, 3, 1);
    grid->addWidget(chkSetStatusB, 4, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    grid->addLayout(buttons, 5, 0, 1, 2);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cboLief, &QComboBox::currentIndexChanged, this, [this] { cboLiefChange(); });
    connect(edDateTermin, &QLineEdit::textChanged, this, [this] { edDateTerminChange(); });
    TranslateDialog(this);
    // Both stay off until a supplier is chosen; FillSuppliers blocks the combo's signals, so
    // loading the list does not switch them on.
    btnOK->setEnabled(false);
    cboAuftrag->setEnabled(false);
    FillSuppliers();
}

// With no IDs the WHERE clause is left out and the list shows the whole address table. With 7 and
// 9 it becomes ID=7 OR ID=9; the IDs are integers, so they need no quoting.
void TfrmBestellDruck::FillSuppliers() {
    const QList<qint64> ids = supplierIds(db_);
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&db_));
    q->SQL().Add(QStringLiteral("SELECT ID, Bezeichnung FROM adr "));
    if (!ids.isEmpty()) {
        q->SQL().Add(QStringLiteral("WHERE "));
        for (int i = 0; i < ids.size(); ++i)
            q->SQL().Add((i == 0 ? QStringLiteral(" ID=") : QStringLiteral(" OR ID=")) + QString::number(ids.at(i)));
    }
    q->SQL().Add(QStringLiteral(" ORDER BY Bezeichnung"));
    q->Open();
    // Filling an empty combo makes its first entry current, which would run cboLiefChange for a
    // supplier nobody picked. The blocker lasts to the end of the method and so also covers the
    // reset to -1.
    const QSignalBlocker block(cboLief);
    cboLief->clear();
    for (q->First(); !q->Eof(); q->Next()) cboLief->addItem(q->Fields(1)->AsString(), q->Fields(0)->AsLargeInt());
    cboLief->setCurrentIndex(-1);
}

void TfrmBestellDruck::cboLiefChange() {
    cboAuftrag->setEnabled(true);
    cboAuftrag->clear();
    // The star has to be entry 0: AllOrders goes by the index, not the text.
    cboAuftrag->addItem(QStringLiteral("*"));
    const qint64 l = SupplierID();
    if (l > 0) {
        const QString id = QString::number(l);
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&db_));
        for (const QString& line :
             {QStringLiteral("SELECT DISTINCT Auftrag"), QStringLiteral(" FROM bestellen"),
              QStringLiteral(" WHERE Status=0 AND (Archiv=0 OR Archiv IS NULL)"),
              QStringLiteral("  AND (Lief1_Adr_ID=") + id + QStringLiteral(" OR Lief2_Adr_ID=") + id + QLatin1Char(')'),
              QStringLiteral("  AND ((Lief1_MengeVPE>0 AND NOT(Lief1_BestellNr= :Leer ) AND NOT(Lief1_BestellNr IS NULL))"),
              QStringLiteral("    OR (Lief2_MengeVPE>0 AND NOT(Lief2_BestellNr= :Leer ) AND NOT(Lief2_BestellNr IS NULL)))")})
            q->SQL().Add(line);
        q->ParamByName(QStringLiteral("Leer"))->SetAsString(QString());
        q->Open();
        for (q->First(); !q->Eof(); q->Next())
            if (!q->Fields(0)->IsNull()) cboAuftrag->addItem(q->Fields(0)->AsString());
    }
    cboAuftrag->setCurrentIndex(0);
    edDateTerminChange();
}

void TfrmBestellDruck::edDateTerminChange() {
    bool ok = cboLief->currentIndex() >= 0;
    // A blank date passes even with the box ticked; a text that cannot be read counts against OK
    // when the box is ticked.
    if (ok && chkSetTermin->isChecked() && !edDateTermin->text().trimmed().isEmpty() && !GetDateTermin().isValid())
        ok = false;
    btnOK->setEnabled(ok);
}

QDateTime ParseTerminDate(const QString& text) {
    QString t = text;
    const QLocale loc;
    // Long names go first: replacing Jan inside Januar would leave 1uar. The search is
    // case-sensitive and replaces the first hit of a name.
    for (QLocale::FormatType f : {QLocale::LongFormat, QLocale::ShortFormat})
        for (int m = 1; m <= 12; ++m) {
            const QString name = loc.monthName(m, f);
            const int at = name.isEmpty() ? -1 : int(t.indexOf(name));
            if (at >= 0) t.replace(at, name.size(), QString::number(m));
        }
    // "15. 3 2025": the separators of the typed text become the locale's
    t = t.trimmed();
    static const QRegularExpression gaps(QStringLiteral("[\\s./-]+"));
    // A run of blanks, dots, slashes or hyphens shrinks to one separator, so a dot followed by a
    // blank does not give two. With a dot as the locale's separator, "15. 3 2025" becomes
    // "15.3.2025".
    t.replace(gaps, QString(LocaleDateSeparator(loc)));
    const std::optional<QDate> d = ParseShortDate(t, loc, Clock::instance().today());
    return d ? QDateTime(*d, QTime(0, 0)) : QDateTime();
}

QDateTime TfrmBestellDruck::GetDateTermin() const { return ParseTerminDate(edDateTermin->text()); }

qint64 TfrmBestellDruck::SupplierID() const {
    return cboLief->currentIndex() >= 0 ? cboLief->currentData().toLongLong() : 0;
}

// Index 0 is the star; -1, the state before a supplier is chosen, counts as all orders too.
bool TfrmBestellDruck::AllOrders() const { return cboAuftrag->currentIndex() <= 0; }
QString TfrmBestellDruck::OrderNumber() const { return cboAuftrag->currentText(); }
bool TfrmBestellDruck::SetTermin() const { return chkSetTermin->isChecked(); }
bool TfrmBestellDruck::SetStatus() const { return chkSetStatusB->isChecked(); }
QString TfrmBestellDruck::DateText() const { return edDateTermin->text(); }

// The function object is created at the first call and handed out by reference, so an assignment
// through it replaces exec for later calls.
std::function<int(TfrmBestellDruck&)>& BestellDruckExecSeam() {
    static std::function<int(TfrmBestellDruck&)> seam = [](TfrmBestellDruck& w) { return w.exec(); };
    return seam;
}

}  // namespace vorak
