// The special templates of popHP (mnHPrintSonderClick): per record kind a main record and a
// detail list, widened by the joined tables' columns under fixed prefixes, with the display
// texts and number formats of the pages, printed by PrintListe. The order form asks for the
// supplier first and may set the due date and the status of the printed lines; those writes
// and the supplier choices of the print are one transaction, committed once the file is
// written.
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QSet>
#include <memory>

#include "exchange/forms/print_form.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "foundation/uErrMessages.h"
#include "orders/forms/fBestellDruck.h"
#include "ui/components.h"
#include "ui/forms/components.h"

namespace vorak::print {

namespace {

// Callers pass the result of Dataset() unchecked, so null is tested first and a closed dataset is
// rejected before IsEmpty() is asked.
bool hasRows(TDataSet* ds) { return ds && ds->Active() && !ds->IsEmpty(); }

// Yields 0 for a null, closed or empty dataset, for an unknown field and for NULL. Callers put
// that 0 straight into "WHERE ID=", so a page without a current record gives a query for ID 0
// instead of an exception.
qint64 idOf(TDataSet* ds, const char* field = "ID") {
    TField* f = hasRows(ds) ? ds->FindField(QLatin1String(field)) : nullptr;
    return f && !f->IsNull() ? f->AsLargeInt() : 0;
}

// ", alias.column AS prefixcolumn" per column of table.
QStringList prefixedColumns(const QString& table, const QString& alias, const QString& prefix) {
    // The columns are read from the table at run time, so a template can use a new column without
    // a change here. For bauteilvariante with "BV" and "BV_", a column EPreis becomes ", BV.EPreis
    // AS BV_EPreis". The leading comma means that the lines must follow a first select item, and
    // alias must be the one used in the JOIN.
    QStringList cols;
    GetFieldList2(table, QString(), &cols);
    QStringList lines;
    for (const QString& c : cols)
        lines << QStringLiteral(", ") + alias + QLatin1Char('.') + c + QStringLiteral(" AS ") + prefix + c;
    return lines;
}

// Integer fields are left out on purpose: neither copyDisplay nor setNumberFormats gives them a
// display format.
bool isFloat(const TField* f) {
    return f->DataType() == TFieldKind::Float || f->DataType() == TFieldKind::Currency || f->DataType() == TFieldKind::BCD ||
           f->DataType() == TFieldKind::FMTBcd;
}

// The display handlers (and, with formats, the display formats of float fields) of a page
// dataset on the fields of the same name (under prefix) of a print dataset.
void copyDisplay(TDataSet* from, TDataSet* to, const QString& prefix, bool formats) {
    // A missing page dataset is skipped quietly, so callers need not check it. The target must
    // already be open, otherwise nothing is copied; call this after Open().
    if (!from || !to || !to->Active()) return;
    for (int i = 0; i < from->FieldCount(); ++i) {
        TField* s = from->Fields(i);
        // The prefix belongs to the print side only: with "BV_", the page field EPreis is looked
        // up as BV_EPreis. Page fields without a counterpart are passed over.
        TField* d = to->FindField(prefix + s->FieldName());
        if (!d) continue;
        // Handlers and formats are copied only where the page has one, so an earlier copy survives
        // a later page without its own. Where both have one, the last call wins, which makes the
        // order of the calls matter.
        if (s->OnGetText) d->OnGetText = s->OnGetText;
        if (formats && isFloat(s) && !s->DisplayFormat().isEmpty()) d->SetDisplayFormat(s->DisplayFormat());
    }
}

// Prices in the variants' price format, quantities as "0.####".
void setNumberFormats(QWidget* frm, TDataSet* ds) {
    if (!ds || !ds->Active()) return;
    // The price format follows the EPreis field of the variant page; if that page, field or format
    // is missing, "0.00###" is used, which prints 1.5 as 1.50 and 0.0125 as 0.0125.
    TDataSet* vari = Dataset(frm, QStringLiteral("qBVari"));
    TField* ep = vari ? vari->FindField(QStringLiteral("EPreis")) : nullptr;
    const QString price = ep && !ep->DisplayFormat().isEmpty() ? ep->DisplayFormat() : QStringLiteral("0.00###");
    for (int i = 0; i < ds->FieldCount(); ++i) {
        TField* f = ds->Fields(i);
        // Fills gaps only: a format set before is kept. Run this after copyDisplay and the fixed
        // formats; a repeated call leaves formatted fields alone.
        if (!isFloat(f) || !f->DisplayFormat().isEmpty()) continue;
        // The name is compared in upper case and by content, so prefixed names match too:
        // BV_EPreis takes the price format, Lief1_MengeVPE the quantity format. The price test
        // comes first and wins for a name containing both words. Other float fields stay without a
        // format.
        const QString up = f->FieldName().toUpper();
        if (up.contains(QLatin1String("PREIS")) || up == QLatin1String("VPSUM"))
            f->SetDisplayFormat(price);
        else if (up.contains(QLatin1String("MENGE")))
            f->SetDisplayFormat(QStringLiteral("0.####"));
    }
}

// The variant handlers of the "BV_"/"BL_" columns and the package handlers of "GH_".
void variantHandlers(QWidget* frm, TDataSet* ds, const QString& prefix) {
    // Formats are taken along here, so a format of the variant page beats the general ones that
    // setNumberFormats fills in afterwards.
    copyDisplay(Dataset(frm, QStringLiteral("qBVari")), ds, prefix, true);
}

// Works only on columns selected under "GH_" from gehause, so the query must have been built with
// that prefix.
void packageHandlers(QWidget* frm, TDataSet* ds) { copyDisplay(Dataset(frm, QStringLiteral("qGehause")), ds, QStringLiteral("GH_"), true); }

// For queries that are complete as text: the query is opened at once, leaving no chance to set a
// parameter or an update table. Queries that need either are built by hand. The caller owns the
// result and must keep it until PrintListe has returned.
std::unique_ptr<TZQuery> openQuery(const QStringList& lines) {
    std::unique_ptr<TZQuery> q(CreateQuery(&DB()));
    for (const QString& l : lines) q->SQL().Add(l);
    q->Open();
    return q;
}

// The first "FROM " outside parentheses and quotes: the query's own FROM clause.
int outerFrom(const QString& sql) {
    // Depth counts the open parentheses, so the FROM of a subselect is passed over. In "SELECT
    // (SELECT 1 FROM a) FROM b" the FROM at index 17 has depth 1 and is skipped; the result is 25.
    int depth = 0;
    QChar quote;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        // Inside a literal only the same quote character ends it, so parentheses or the word FROM
        // in a text do not count. A doubled quote closes and reopens the literal, which leaves the
        // state right.
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) quote = c;
        else if (c == QLatin1Char('(')) ++depth;
        else if (c == QLatin1Char(')')) --depth;
        else if (depth == 0 && sql.mid(i, 5) == QLatin1String("FROM ")) return i;
    }
    // The search is case-sensitive and wants a blank after the word. Without a match projectPrint
    // ends before printing.
    return -1;
}

void orderForm(QWidget* frm, const TPrintHost& host, QAction* entry, const QString& templ) {
    TDataSet* lines = Dataset(frm, QStringLiteral("qBestell"));
    // The print reads the table, not the page, so an edit still open in the grid must be posted
    // first or it would be missing on paper.
    PostPending(lines);
    TfrmBestellDruck dlg(frm, DB());
    if (auto* b = FindComponentAs<QWidget>(frm, QStringLiteral("spOPrint"))) dlg.move(b->mapToGlobal(QPoint(0, b->height())));
    dlg.lbForm->setText(entry->text());
    dlg.TemplateFile = templ;
    // The dialog runs through a replaceable function. Anything but Accepted leaves before the
    // first write, as does a missing supplier below.
    if (BestellDruckExecSeam()(dlg) != QDialog::Accepted) return;
    const BestellDruckResult choice = dlg.Result();
    const qint64 supplier = choice.supplierId;
    if (supplier <= 0) return;
    // The supplier is a number and can go into the SQL as text; the order number is free text and
    // is therefore bound as a parameter.
    const QString id = QString::number(supplier);
    // index 0 is "*", every order number
    const bool byOrder = choice.auftragIndex > 0;
    const QString auftrag = choice.auftragText;
    bool changed = false;
    QString printed;
    bool printedHtml = true;
    {
        // From here to Commit() the due date, the print and the status belong together. The block
        // ends before the file is opened and the page refreshed, so both happen after the commit.
        TransactionGuard tx(DB());
        // Must run before the detail query is opened, so that the printed lines already carry the
        // new date.
        if (choice.setTermin) {
            std::unique_ptr<TZQuery> q(CreateQuery(&DB()));
            q->SQL().Add(QStringLiteral("UPDATE bestellen SET Termin1= :Termin1 "));
            q->SQL().Add(QStringLiteral(" WHERE Status=0 AND (Archiv=0 OR Archiv IS NULL) AND"));
            q->SQL().Add(QStringLiteral("  ((Lief1_Adr_ID=") + id + QStringLiteral(" AND UseLief12<=1)"));
            // undecided lines only when they name this supplier
            q->SQL().Add(QStringLiteral("   Or ((Lief2_Adr_ID=") + id + QStringLiteral(" AND UseLief12=2) OR (UseLief12=0 AND (Lief1_Adr_ID=") +
                         id + QStringLiteral(" OR Lief2_Adr_ID=") + id + QStringLiteral("))))"));
            if (byOrder) q->SQL().Add(QStringLiteral("  AND Auftrag=:Auftrag"));
            // An empty date is a valid choice: Termin1 is then set to NULL for the matching lines
            // instead of keeping its old value.
            if (!choice.dateText.trimmed().isEmpty() && choice.date > 0.0)
                q->ParamByName(QStringLiteral("Termin1"))->SetAsDateTime(DayNumberToDateTime(choice.date));
            else
                q->ParamByName(QStringLiteral("Termin1"))->Clear();
            if (byOrder) q->ParamByName(QStringLiteral("Auftrag"))->SetAsString(auftrag);
            ExecQuerySQL(*q);
            changed = true;
        }
        // Selects the open, unarchived lines of this supplier, and with UseLief12=0 also undecided
        // lines whichever supplier they name. That is wider than the due date update above, which
        // takes undecided lines only if they name this supplier.
        std::unique_ptr<TZQuery> detail(CreateQuery(&DB()));
        detail->SQL().Add(QStringLiteral("SELECT B.*"));
        for (const QString& l : prefixedColumns(QStringLiteral("bauteilvariante"), QStringLiteral("BL"), QStringLiteral("BL_")))
            detail->SQL().Add(l);
        detail->SQL().Add(QStringLiteral(" FROM bestellen B "));
        detail->SQL().Add(QStringLiteral(" LEFT JOIN bauteilvariante BL ON (BL.ID=B.BauteilVariante_ID)"));
        detail->SQL().Add(QStringLiteral(" WHERE B.Status=0 AND (B.Archiv=0 OR B.Archiv IS NULL) AND"));
        detail->SQL().Add(QStringLiteral("  ((B.Lief1_Adr_ID=") + id + QStringLiteral(" AND B.UseLief12<=1)"));
        detail->SQL().Add(QStringLiteral("   Or ((B.Lief2_Adr_ID=") + id + QStringLiteral(" AND B.UseLief12=2) OR B.UseLief12=0))"));
        if (byOrder) {
            detail->SQL().Add(QStringLiteral("  AND B.Auftrag=:Auftrag"));
            detail->ParamByName(QStringLiteral("Auftrag"))->SetAsString(auftrag);
        }
        // The select joins bauteilvariante, so the table that edits of this dataset are written to
        // has to be named.
        detail->SetUpdateTable(QStringLiteral("bestellen"));
        detail->Open();
        variantHandlers(frm, detail.get(), QStringLiteral("BL_"));
        std::unique_ptr<TZQuery> main = openQuery({QStringLiteral("SELECT * FROM adr WHERE ID=") + id});
        // First pass without formats: only the display handlers of the page are taken over. The
        // fixed formats below come next, and the pass with formats after them replaces these
        // wherever the page has its own.
        copyDisplay(lines, detail.get(), QString(), false);
        copyDisplay(Dataset(frm, QStringLiteral("qAdr")), main.get(), QString(), false);
        for (const char* f : {"Lief1_EPreis", "Lief1_GPreis", "Lief2_EPreis", "Lief2_GPreis"})
            if (TField* p = detail->FindField(QLatin1String(f))) p->SetDisplayFormat(QStringLiteral("0.00###"));
        for (const char* f : {"Menge", "Lief_MengeVPE", "Lief_MengeVPESum", "Lager_MengeVPESum", "Lief1_MengeVPE", "Lief2_MengeVPE"})
            if (TField* p = detail->FindField(QLatin1String(f))) p->SetDisplayFormat(QStringLiteral("0.####"));
        // Comes after the fixed formats so that the page wins: if the page shows Menge as "0.00",
        // that replaces the "0.####" set just above. Fields without a page format keep the fixed
        // one.
        copyDisplay(lines, detail.get(), QString(), true);
        setNumberFormats(frm, detail.get());
        setNumberFormats(frm, main.get());
        ListPrintEnv env = Env(frm, host);
        // Replaces the opening of the file by a note of its name and kind. The variables are
        // captured by reference and live outside the transaction block, because OpenPrinted uses
        // them only after the commit.
        env.open = [&](const QString& file, bool html) {
            printed = file;
            printedHtml = html;
        };
        // A true result counts as a change to the order lines and leads to the refresh of the page
        // at the end, even if neither date nor status was set.
        if (PrintListe(templ, detail.get(), main.get(), supplier, env)) changed = true;
        // Must follow the print, because it goes by the supplier choice stored by then and demands
        // UseLief12 exactly 1 or 2. For supplier 7, a line with Lief1_Adr_ID=7 and UseLief12=0 is
        // printed and can get the due date, but keeps Status 0 if it is still undecided now.
        if (choice.setStatusB) {
            std::unique_ptr<TZQuery> q(CreateQuery(&DB()));
            q->SQL().Add(QStringLiteral("UPDATE bestellen SET Status=1"));
            q->SQL().Add(QStringLiteral(" WHERE Status=0 AND (Archiv=0 OR Archiv IS NULL) AND"));
            q->SQL().Add(QStringLiteral("  ((Lief1_Adr_ID=") + id + QStringLiteral(" AND UseLief12=1)"));
            q->SQL().Add(QStringLiteral("   Or (Lief2_Adr_ID=") + id + QStringLiteral(" AND UseLief12=2))"));
            if (byOrder) {
                q->SQL().Add(QStringLiteral("  AND Auftrag=:Auftrag"));
                q->ParamByName(QStringLiteral("Auftrag"))->SetAsString(auftrag);
            }
            ExecQuerySQL(*q);
            changed = true;
        }
        tx.Commit();
    }
    // Empty when the print never called env.open; then there is nothing to show.
    if (!printed.isEmpty()) OpenPrinted(printed, printedHtml);
    if (changed && lines && lines->Active()) {
        // The ID is remembered because Refresh() may leave the cursor on another row, for instance
        // when the status change takes lines out of the page. The row is located again only if the
        // cursor really moved.
        const qint64 current = idOf(lines);
        lines->Refresh();
        if (idOf(lines) != current) LocateAndCentre(lines, current);
    }
}

void projectPrint(QWidget* frm, const TPrintHost& host, const QString& templ) {
    TDataSet* proj = Dataset(frm, QStringLiteral("qProjekt"));
    // The cast is needed for the SQL text and the parameters, which are reused below for the
    // detail query. Without a positions query nothing is printed.
    auto* pos = dynamic_cast<TZQuery*>(Dataset(frm, QStringLiteral("qPPos")));
    PostPending(pos);
    PostPending(proj);
    if (!host.projectId || !pos) return;
    const qint64 pid = host.projectId();
    QStringList mainSql{QStringLiteral("SELECT P.*")};
    mainSql << prefixedColumns(QStringLiteral("adr"), QStringLiteral("A"), QStringLiteral("A_"))
            << prefixedColumns(QStringLiteral("bauteilvariante"), QStringLiteral("BV"), QStringLiteral("BV_"))
            << prefixedColumns(QStringLiteral("gehause"), QStringLiteral("GH"), QStringLiteral("GH_"))
            << QStringLiteral(" FROM projekt P ") << QStringLiteral(" LEFT JOIN adr A ON (A.ID=P.Adr_ID)")
            << QStringLiteral(" LEFT JOIN bauteilvariante BV ON (BV.ID=P.BauteilVariante_ID)")
            << QStringLiteral(" LEFT JOIN gehause GH ON (GH.ID=BV.Gehause_ID)")
            << QStringLiteral(" WHERE (P.Typ=0 OR P.Typ IS NULL) AND P.ID=") + QString::number(pid);
    // The joined tables share column names such as ID; the prefixes keep them apart, and the
    // unprefixed names belong to projekt. The LEFT JOINs keep the project even without an address,
    // variant or package.
    std::unique_ptr<TZQuery> main = openQuery(mainSql);
    variantHandlers(frm, main.get(), QStringLiteral("BV_"));
    packageHandlers(frm, main.get());
    copyDisplay(proj, main.get(), QString(), true);
    setNumberFormats(frm, main.get());
    copyDisplay(Dataset(frm, QStringLiteral("qAdr")), main.get(), QStringLiteral("A_"), false);

    // The positions page may be closed or still show another project. An empty page gives 0 here
    // and is therefore opened again too.
    if (!pos->Active() || idOf(pos, "Projekt_ID") != pid) CallHandler(frm, QStringLiteral("qPPosDoOpen"), pos);
    // Taken after the handler has run, so text and parameters are those of the query now behind
    // the page.
    QString sql = pos->SQL().Text();
    const int from = outerFrom(sql);
    if (from < 0) return;
    const QString extra = (prefixedColumns(QStringLiteral("bauteilvariante"), QStringLiteral("v"), QStringLiteral("BV_")) +
                           prefixedColumns(QStringLiteral("gehause"), QStringLiteral("g"), QStringLiteral("GH_")))
                              .join(QLatin1Char('\n'));
    // The 5 characters replaced are "FROM " itself; the extra columns go in front of it and the
    // word is put back. This relies on the page query using the aliases v for bauteilvariante and
    // g for gehause.
    sql.replace(from, 5, extra + QStringLiteral("\n FROM "));
    std::unique_ptr<TZQuery> detail(CreateQuery(&DB()));
    detail->SQL().SetText(sql);
    // The copied text still contains the page's parameters, so their values are carried over by
    // name before Open().
    for (TParam* p : pos->Params())
        if (TParam* d = detail->FindParam(p->Name())) d->SetValue(p->Value());
    detail->Open();
    // exactly the rows the positions page shows (its own filter included)
    QSet<qint64> shown;
    // Walking the page moves its cursor, so the controls are disabled meanwhile and the old row is
    // located again. If the page is still closed, the set stays empty and the filter below lets no
    // row through.
    if (pos->Active()) {
        const qint64 current = idOf(pos);
        pos->DisableControls();
        for (pos->First(); !pos->Eof(); pos->Next()) shown.insert(idOf(pos));
        pos->Locate(QStringLiteral("ID"), current);
        pos->EnableControls();
    }
    detail->OnFilterRecord = [shown](TDataSet& d) {
        TField* f = d.FindField(QStringLiteral("ID"));
        return f && shown.contains(f->AsLargeInt());
    };
    detail->SetFiltered(true);
    variantHandlers(frm, detail.get(), QStringLiteral("BV_"));
    copyDisplay(pos, detail.get(), QString(), true);
    setNumberFormats(frm, detail.get());
    setNumberFormats(frm, main.get());
    PrintListe(templ, detail.get(), main.get(), 0, Env(frm, host));
}

void costPrint(QWidget* frm, const TPrintHost& host, const QString& kind, const QString& templ) {
    const bool device = kind == QLatin1String("qPGKost");
    TDataSet* cost = Dataset(frm, kind);
    TDataSet* costPos = Dataset(frm, device ? QStringLiteral("qPGKostPos") : QStringLiteral("qPKostPos"));
    // Both levels are posted before the queries below read them back from the tables.
    PostPending(costPos);
    PostPending(cost);
    const QString id = QString::number(idOf(cost));
    QStringList mainSql{QStringLiteral("SELECT K.*")};
    // The adr table is joined twice, once for Adr_ID and once for AdrK_ID, so each join needs its
    // own alias and prefix.
    mainSql << prefixedColumns(QStringLiteral("adr"), QStringLiteral("A"), QStringLiteral("A_"))
            << prefixedColumns(QStringLiteral("adr"), QStringLiteral("AK"), QStringLiteral("AK_"))
            << QStringLiteral(" FROM kosten K ") << QStringLiteral(" LEFT JOIN adr A ON (A.ID=K.Adr_ID)")
            << QStringLiteral(" LEFT JOIN adr AK ON (AK.ID=K.AdrK_ID)") << QStringLiteral(" WHERE K.ID=") + id;
    std::unique_ptr<TZQuery> main = openQuery(mainSql);
    copyDisplay(cost, main.get(), QString(), false);
    copyDisplay(Dataset(frm, QStringLiteral("qAdr")), main.get(), QStringLiteral("A_"), false);
    QStringList detailSql{
        QStringLiteral("SELECT P.*,"),
        QStringLiteral(" BV.ArtikelNr As LArtikelNr, BV.ArtikelNr2 As LArtikelNr2, BV.Barcode AS LBarcode, BV.Art AS LArt,"),
        QStringLiteral(" BV.ZNummer As LZNummer, BV.ZHersteller As LZHersteller, BV.ZULand As LZULand, BV.ZURegion As LZURegion")};
    detailSql << prefixedColumns(QStringLiteral("bauteilvariante"), QStringLiteral("BV"), QStringLiteral("BV_"))
              << QStringLiteral(", GH.Bezeichnung AS GH_Bezeichnung") << QStringLiteral(" FROM kostenpos P")
              << QStringLiteral(" LEFT JOIN bauteilvariante BV ON (BV.ID=P.BauteilVariante_ID)")
              << QStringLiteral(" LEFT JOIN gehause GH ON (GH.ID=BV.Gehause_ID)") << QStringLiteral("WHERE Kosten_ID=") + id
              << QStringLiteral("ORDER BY Nr, Bezeichnung");
    std::unique_ptr<TZQuery> detail = openQuery(detailSql);
    variantHandlers(frm, detail.get(), QStringLiteral("BV_"));
    // LArt is the variant's Art under another name, so copyDisplay cannot match it and the handler
    // is assigned by hand.
    if (TField* art = detail->FindField(QStringLiteral("LArt")))
        if (TDataSet* vari = Dataset(frm, QStringLiteral("qBVari")))
            if (TField* a = vari->FindField(QStringLiteral("Art"))) art->OnGetText = a->OnGetText;
    copyDisplay(costPos, detail.get(), QString(), true);
    setNumberFormats(frm, detail.get());
    setNumberFormats(frm, main.get());
    PrintListe(templ, detail.get(), main.get(), 0, Env(frm, host));
}

void historyPrint(QWidget* frm, const TPrintHost& host, const QString& kind, const QString& templ) {
    TDataSet* hist = Dataset(frm, kind);
    PostPending(hist);
    std::unique_ptr<TZQuery> main;
    // Only this kind has a main record. It comes from the current row of qPEinzel, not from the
    // history entry; for the other kinds main stays null and PrintListe gets no main dataset.
    if (kind == QLatin1String("qHist3")) {
        QStringList mainSql{QStringLiteral("SELECT E.* ")};
        mainSql << prefixedColumns(QStringLiteral("adr"), QStringLiteral("A"), QStringLiteral("A_"))
                << prefixedColumns(QStringLiteral("bauteilvariante"), QStringLiteral("BV"), QStringLiteral("BV_"))
                << QStringLiteral(", GH.Bezeichnung AS GH_Bezeichnung")
                << prefixedColumns(QStringLiteral("projekt"), QStringLiteral("PR"), QStringLiteral("PR_"))
                << QStringLiteral(" FROM projekteinzel E") << QStringLiteral(" LEFT JOIN adr A ON (A.ID=E.Adr_ID)")
                << QStringLiteral(" LEFT JOIN projekt PR ON (PR.ID=E.Projekt_ID)")
                << QStringLiteral(" LEFT JOIN bauteilvariante BV ON (BV.ID=E.BauteilVariante_ID)")
                << QStringLiteral(" LEFT JOIN gehause GH ON (GH.ID=BV.Gehause_ID)")
                << QStringLiteral(" WHERE E.ID=") + QString::number(idOf(Dataset(frm, QStringLiteral("qPEinzel"))));
        main = openQuery(mainSql);
        variantHandlers(frm, main.get(), QStringLiteral("BV_"));
        copyDisplay(Dataset(frm, QStringLiteral("qProjekt")), main.get(), QStringLiteral("PR_"), false);
    }
    // The detail list is the one current history entry, not the whole history shown on the page.
    QStringList detailSql{QStringLiteral("SELECT H.*")};
    detailSql << prefixedColumns(QStringLiteral("adr"), QStringLiteral("A"), QStringLiteral("A_"))
              << QStringLiteral(" FROM historie H ") << QStringLiteral(" LEFT JOIN adr A ON (A.ID=H.Adr_ID)")
              << QStringLiteral(" WHERE H.ID=") + QString::number(idOf(hist));
    std::unique_ptr<TZQuery> detail = openQuery(detailSql);
    copyDisplay(hist, detail.get(), QString(), false);
    copyDisplay(Dataset(frm, QStringLiteral("qAdr")), detail.get(), QStringLiteral("A_"), false);
    setNumberFormats(frm, detail.get());
    if (main) setNumberFormats(frm, main.get());
    PrintListe(templ, detail.get(), main.get(), 0, Env(frm, host));
}

// A document template prints the current document as its one detail row, without main.
void documentPrint(QWidget* frm, const TPrintHost& host, const QString& templ) {
    TDataSet* doku = Dataset(frm, QStringLiteral("qDoku"));
    PostPending(doku);
    // Read again from the table after PostPending, so the saved state is printed. Without a
    // current document the query asks for ID 0.
    std::unique_ptr<TZQuery> detail = openQuery({QStringLiteral("SELECT * FROM doku WHERE ID=") + QString::number(idOf(doku))});
    copyDisplay(doku, detail.get(), QString(), true);
    setNumberFormats(frm, detail.get());
    PrintListe(templ, detail.get(), nullptr, 0, Env(frm, host));
}

}  // namespace

void mnHPrintSonderClick(QWidget* frm, const TPrintHost& host, QObject* sender) {
    TraceScope trace(QStringLiteral("mnHPrintSonderClick"));
    auto* entry = qobject_cast<QAction*>(sender);
    if (!entry) return;
    // The menu entry carries what is needed: TagName selects the record kind, Hint is the template
    // file. The comparison is exact, and an unknown kind does nothing.
    const QString kind = entry->property("TagName").toString();
    const QString templ = entry->property("Hint").toString();
    if (kind == QLatin1String("qBestell"))
        orderForm(frm, host, entry, templ);
    else if (kind == QLatin1String("qProjekt"))
        projectPrint(frm, host, templ);
    else if (kind == QLatin1String("qPKost") || kind == QLatin1String("qPGKost"))
        costPrint(frm, host, kind, templ);
    else if (kind == QLatin1String("qHist") || kind == QLatin1String("qHist1") || kind == QLatin1String("qHist2") ||
             kind == QLatin1String("qHist3"))
        historyPrint(frm, host, kind, templ);
    else if (kind == QLatin1String("qDoku"))
        documentPrint(frm, host, templ);
}

}  // namespace vorak::print
