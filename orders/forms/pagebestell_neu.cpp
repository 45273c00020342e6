// Putting a part, a variant or a project position onto the order proposal list: a new
// open line of qBestell, or the open line that exists already; and the list without
// filters so that the line can be seen.
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "foundation/dialogs.h"
#include "foundation/sqlliterals.h"
#include "foundation/uErrMessages.h"
#include "foundation/clock.h"
#include "media/fotorecords.h"
#include "ui/components.h"
#include "orders/bestellneu.h"
#include "orders/forms/pagebestell.h"
#include "ui/datasetscope.h"
#include "ui/forms/components.h"
#include "ui/forms/focustimer.h"
#include "ui/auswahl.h"
#include "ui/uitexts.h"

namespace vorak {

namespace {

// Takes the column by name, so one helper serves fixed names as well as the names that come from a
// loop over the fields. The value goes to WriteLocked together with whatever FindField returned.
void WriteField(TDataSet& q, const char* name, const QVariant& v) {
    WriteLocked(q.FindField(QLatin1String(name)), v);
}

}  // namespace

// Takes the list back to its unfiltered state in stages: the client-side filter, the date and
// project buttons, then the remaining buttons with one requery. With keepArchive the archive
// button stays down and does not count as a filter to be removed.
void TPageBestell::BestellNoFilter(bool keepArchive) {
    TraceScope t(QStringLiteral("TfrmMain.BestellNoFilter"));
    TZQuery& q = *qBestell_;
    // Pending input is posted first, because the steps below change the filter and may run the
    // list query again.
    PostPending();
    q.SetFiltered(false);
    if (auto* m = FindAs<QMenu>(QStringLiteral("popBestell")))
        for (QAction* a : m->actions())
            if (a->isCheckable()) a->setChecked(true);
    if (Down("spBestellFilterDatum") || Down("spBestellFilterProjekt")) {
        SetDown("spBestellFilterDatum", false);
        SetDown("spBestellFilterProjekt", false);
        SetTag(Find(QStringLiteral("spBestellFilterProjekt")), 0);
        spBestelltFilterClick();
    }
    const char* five[] = {"spBestellFilterLief1", "spBestellFilterLief2", "spBestelltFilterSuch", "spBestelltFilter",
                          "spBestellFilterAuftrag"};
    // The list is queried again only if one of these was on. With just the archive button down and
    // keepArchive true, any stays false and the archive list is left as it is.
    bool any = BestellScanFilter || Down("spBestelltScanner") || (Down("spBestelltArchiv") && !keepArchive);
    for (const char* n : five) any = any || Down(n);
    if (any) {
        // Buttons, scan flag and scan IDs are all cleared before a handler is called, so that the
        // handler meets the cleared state and not a half-reset one.
        SetDown("spBestelltScanner", false);
        BestellScanFilter = false;
        BestellScanIDs.reset();
        for (const char* n : five) SetDown(n, false);
        // One handler runs, not both: the archive handler if its button had to be released,
        // otherwise the general filter handler.
        if (Down("spBestelltArchiv") && !keepArchive) {
            SetDown("spBestelltArchiv", false);
            spBestelltArchivClick(Find(QStringLiteral("spBestelltArchiv")));
        } else {
            spBestelltFilterSQLClick(Find(QStringLiteral("spBestellFilterLief1")));
        }
    }
    BestellAuftragFilter.clear();
    if (auto* tree = FindAs<QTreeWidget>(QStringLiteral("tvBestell"))) {
        // Clearing the current item and the selection would emit the tree's signals; blocked, they
        // cannot start a slot that reacts to a selection. The blocker ends with this scope.
        const QSignalBlocker block(tree);
        tree->setCurrentItem(nullptr);
        tree->clearSelection();
    }
}

// Builds the menu for ordering a line again and hangs it on the context menu of spOCopy. Whether
// the entry is enabled is worked out each time the menu is about to show, so it follows the
// current line.
void TPageBestell::CreateCopyMenu() {
    auto* pop = Make<TPopupMenu>(QStringLiteral("popBestellCopy"), Tab());
    auto* item = Make<QAction>(QStringLiteral("mnCpBestell"), pop);
    item->setText(QStringLiteral("Erneut bestellen"));
    pop->addAction(item);
    QObject::connect(item, &QAction::triggered, this, [this] { Guarded([this] { mnCpBestellClick(); }); });
    QObject::connect(pop, &QMenu::aboutToShow, this, [this] { popBestellCopyPopup(); });
    if (auto* b = FindAs<QWidget>(QStringLiteral("spOCopy"))) {
        // Qt emits customContextMenuRequested only under this policy; without it the slot below
        // would not run.
        b->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(b, &QWidget::customContextMenuRequested, this, [this, pop] {
            Guarded([this, pop] {
                popBestellCopyPopup();
                Popup("spOCopy", pop);
            });
        });
    }
}

void TPageBestell::popBestellCopyPopup() {
    const TZQuery& q = *qBestell_;
    const bool open = q.Active() && !q.IsEmpty();
    const qint64 id = open ? Value("ID").toLongLong() : 0;
    // Only a line with a Status above 0 or in the archive can be ordered again; for a line with
    // Status 0 and Archiv 0 the entry stays disabled.
    const bool done = Value("Status").toInt() > 0 || Value("Archiv").toInt() == 1;
    if (auto* a = FindAs<QAction>(QStringLiteral("mnCpBestell"))) a->setEnabled(open && !ReadOnlyMode() && id >= 1 && done);
}

// Copies the current line into a new one: the source row is read into a query of its own, the
// owner's spNewClick starts the insert, then the fields are carried over and those that belong to
// the old order are reset.
void TPageBestell::mnCpBestellClick() {
    TraceScope t(QStringLiteral("TfrmMain.mnCpBestellClick"));
    TZQuery& q = *qBestell_;
    if (ReadOnlyMode() || !q.Active() || q.IsEmpty()) return;
    const qint64 id = Value("ID").toLongLong();
    if (id == 0) return;
    TZConnection& conn = q.Connection() ? *q.Connection() : DB();
    std::unique_ptr<TZReadOnlyQuery> r(CreateROQuery(&conn));
    // Read before the filters go and the insert begins, since after that qBestell no longer stands
    // on the source line. The separate result keeps the old values at hand.
    r->SQL().SetText(QStringLiteral("SELECT * FROM bestellen WHERE ID=") + QString::number(id));
    r->Open();
    if (r->IsEmpty()) return;
    BestellNoFilter(false);
    CallHandler(Owner(), QStringLiteral("spNewClick"), Find(QStringLiteral("spONew")));
    // The handler may have declined to start a new line. Without this check the copy would be
    // written into whatever line is current.
    if (q.State() != TDataSetState::Insert) return;
    q.DisableControls();
    // The destructor turns the controls back on at every way out, including an exception in one of
    // the writes below.
    struct Enable {
        TZQuery& q;
        ~Enable() { q.EnableControls(); }
    } enable{q};
    // Identity, quantity, archive flag and dates are not taken over. Foto_ID is missing from the
    // copy because it gets a value of its own further down.
    static const char* const skipped[] = {"ID", "Foto_ID", "Menge", "Archiv", "IDGUID", "IDGUIDT", "Termin1", "Termin2"};
    for (int i = 0; i < q.FieldCount(); ++i) {
        TField* f = q.Fields(i);
        const QString name = f->FieldName();
        bool skip = false;
        for (const char* s : skipped) skip = skip || name.compare(QLatin1String(s), Qt::CaseInsensitive) == 0;
        TField* src = skip ? nullptr : r->FindField(name);
        // Columns the source lacks and null or empty values are passed over, so that whatever the
        // new line already holds there stays.
        if (!src || src->IsNull() || src->AsVariant().toString().isEmpty()) continue;
        WriteField(q, name.toLatin1().constData(), src->AsVariant());
    }
    // These writes must follow the loop, which has copied Status, SDatum, Auftrag and the package
    // quantities from the old line; here the new line becomes open, dated today and without
    // quantity.
    WriteField(q, "Archiv", 0);
    WriteField(q, "SDatum", Clock::instance().today());
    WriteField(q, "Status", 0);
    for (const char* n : {"Termin1", "Termin2", "Menge", "Lief_MengeVPE", "Lief_MengeVPESum", "Lager_MengeVPESum", "Auftrag"})
        WriteField(q, n, QVariant());
    TField* foto = r->FindField(QStringLiteral("Foto_ID"));
    if (foto && !foto->IsNull() && foto->AsLargeInt() > 0) {
        // The new line gets the ID that FotoCopy returns, not the source's Foto_ID. A result of 0
        // or less leaves the field unwritten.
        const qint64 head = FotoCopy(conn, foto->AsLargeInt(), true);
        if (head > 0) WriteField(q, "Foto_ID", head);
    }
    CalcPreisstaffel(false);
    if (auto* m = FindAs<QWidget>(QStringLiteral("dbedBestellMenge"))) tmrSetFocus(m);
}

// Lets the user pick another part or variant for the current line, then derives the name, price
// and supplier offers from the choice. The IDs have to be in the line before the name and the
// offers are worked out, as the offer query reads Bauteil_ID back from it.
void TPageBestell::spBestellBauteilClick(QObject* sender) {
    TraceScope t(QStringLiteral("TfrmMain.spBestellBauteilClick"));
    TZQuery& q = *qBestell_;
    if (!q.Active() || ReadOnlyMode()) return;
    // A null ID counts as 0, so that an empty field and "nothing chosen" compare equal further
    // down.
    auto id = [this](const char* f) {
        const QVariant v = Value(f);
        return v.isNull() ? qint64(0) : v.toLongLong();
    };
    TAuswahlParams p;
    p.Mode = 1;
    p.BauteilID = int(id("Bauteil_ID"));
    p.VarianteID = int(id("BauteilVariante_ID"));
    auto* button = qobject_cast<QWidget*>(sender ? sender : Find(QStringLiteral("spBestellBauteil")));
    p.caption = button && !button->toolTip().isEmpty() ? button->toolTip() : QStringLiteral("Auswahl Bauteil");
    if (button) p.topLeft = button->mapToGlobal(QPoint(0, button->height()));
    p.SuchText = AuswahlSuchText();
    AuswahlPicker& picker = AuswahlPicker::instance();
    // Seeded with the present text, so that a cancelled pick gives this text back unless the
    // picker has put another one there.
    picker.SuchTextAtClose = p.SuchText;
    const std::optional<TAuswahlParams> r = picker.pick(p);
    // the search text is kept for the next pick, also when the picker was cancelled
    AuswahlSuchText() = r ? r->SuchText : picker.SuchTextAtClose;
    if (!r) return;
    // Choosing the same part and variant again ends here, before EditLine, and so does not put the
    // line into edit state.
    if (r->BauteilID == p.BauteilID && r->VarianteID == p.VarianteID) return;
    EditLine();
    auto* part = FindAs<QComboBox>(QStringLiteral("cboBestellBauteil"));
    // Both -1 (not listed) and index 0 fail this test and go on to the branch that writes the ID
    // directly.
    if (part && part->findData(qlonglong(r->BauteilID)) > 0) {
        SelectComboByObject("cboBestellBauteil", r->BauteilID);
        cboBestellBauteilChange(part);
    } else if (r->BauteilID > 0) {
        // a part the combo does not list: the line takes it as it is
        WriteField(q, "Bauteil_ID", qlonglong(r->BauteilID));
        WriteField(q, "BauteilVariante_ID", QVariant());
    }
    const qint64 variant = r->VarianteID > 0 ? r->VarianteID : 0;
    // No variant is stored as null, not as 0.
    const QVariant variantValue = variant > 0 ? QVariant(qlonglong(variant)) : QVariant();
    WriteField(q, "BauteilVariante_ID", variantValue);
    if (auto* cases = FindAs<QComboBox>(QStringLiteral("cboBestellCase"))) {
        SelectComboByObject("cboBestellCase", variant);
        cboBestellCaseChange(cases);
    }
    // Written a second time because the change handler of the case combo has run in between; the
    // picked variant has to stand whatever that handler did to the field.
    WriteField(q, "BauteilVariante_ID", variantValue);

    // the line's name and price from the variant
    TZConnection& conn = q.Connection() ? *q.Connection() : DB();
    std::unique_ptr<TZReadOnlyQuery> v(CreateROQuery(&conn));
    v->SQL().SetText(QStringLiteral("SELECT Bezeichnung, Gehause_ID, EPreis FROM bauteilvariante WHERE ID=") + QString::number(variant));
    v->Open();
    double ePreis = 0.0;
    if (!v->IsEmpty()) {
        TField* name = v->FieldByName(QStringLiteral("Bezeichnung"));
        if (!name->IsNull()) {
            const QString partText = part ? part->currentText() : QString();
            const QString variantName = name->AsString();
            // The part's name is put in front unless the variant's name already contains it:
            // "BC547" and "B" give "BC547 B", while "BC547B" stays as it is. Without the combo
            // partText is empty, which every string contains, so the variant's name stands alone.
            WriteField(q, "Bezeichnung", variantName.contains(partText) ? variantName : partText + QLatin1Char(' ') + variantName);
        }
        ePreis = StrToFloatDefAny(v->FieldByName(QStringLiteral("EPreis"))->AsVariant().toString(), 0.0);
        const qint64 package = v->FieldByName(QStringLiteral("Gehause_ID"))->AsLargeInt();
        if (package > 0) {
            std::unique_ptr<TZReadOnlyQuery> g(CreateROQuery(&conn));
            g->SQL().SetText(QStringLiteral("SELECT Bezeichnung FROM gehause WHERE ID=") + QString::number(package));
            g->Open();
            const QString packageName = g->IsEmpty() ? QString() : g->Fields(0)->AsString();
            // The package is added to the name as the line holds it now, so "BC547 B" with package
            // "TO92" becomes "BC547 B TO92". This must come after the name has been written.
            if (!packageName.isEmpty()) WriteField(q, "Bezeichnung", Value("Bezeichnung").toString() + QLatin1Char(' ') + packageName);
        }
    }
    // the supplier offers up to the line's quantity
    const double menge = Value("Menge").toDouble();
    std::unique_ptr<TZReadOnlyQuery> o(CreateROQuery(&conn));
    // The last argument and the binding of EPMenge hang on the same condition, menge above 0;
    // change them together.
    o->SQL().SetText(BestellPickOfferSql(id("Bauteil_ID"), variant, menge > 0.0).join(QLatin1Char('\n')));
    if (menge > 0.0) o->ParamByName(QStringLiteral("EPMenge"))->SetAsInteger(int(menge));
    o->Open();
    if (o->IsEmpty()) {
        // With no offer found the variant's own price is used, or 0 when there is no variant row.
        // Otherwise the supplier combo is refilled before the price scale is calculated.
        WriteField(q, "Lief1_EPreis", ePreis);
    } else {
        FillcboBestellLief();
        CalcPreisstaffel(false);
    }
    const bool named = !Value("Bezeichnung").toString().isEmpty();
    // The cursor goes to the next thing to fill in: the quantity if the line has a name, otherwise
    // the name.
    if (auto* w = FindAs<QWidget>(named ? QStringLiteral("dbedBestellMenge") : QStringLiteral("dbedBestellBez"))) tmrSetFocus(w);
}

void TPageBestell::ShowNewLine() {
    if (auto* pg = FindAs<TPageControl>(QStringLiteral("pgMain"))) pg->setActivePage(Tab());
    if (auto* m = FindAs<QWidget>(QStringLiteral("dbedBestellMenge"))) tmrSetFocus(m);
}

// Works out what is to be ordered, looks for an open line of the same thing, and appends a new
// line only if there is none or the user wants another. Part, variant, name and quantity are
// completed from the database before the append; the method itself does not post the new line.
void TPageBestell::DoBestellen(qint64 bauteilId, qint64 variantId, qint64 bauteilAdrId, qint64 projektId,
                               qint64 projektPosId, const QString& auftrag, double menge) {
    TraceScope t(QStringLiteral("TfrmMain.DoBestellen"));
    if (ReadOnlyMode()) return;
    TZQuery& q = *qBestell_;
    if (!q.Active()) spBestelltFilterSQLClick(nullptr);
    BestellNoFilter(false);
    std::unique_ptr<TZReadOnlyQuery> r(CreateROQuery(q.Connection() ? q.Connection() : &DB()));
    // All lookups share the one query r, and text() and id() read its latest result. Values needed
    // later must be copied out before the next run().
    auto run = [&r](const QStringList& lines) {
        r->Close();
        r->SQL().SetText(lines.join(QLatin1Char('\n')));
        r->Open();
        return !r->IsEmpty();
    };
    auto text = [&r](const char* f) { return r->FieldByName(QLatin1String(f))->AsString(); };
    auto id = [&r](const char* f) {
        TField* x = r->FieldByName(QLatin1String(f));
        return x->IsNull() ? qint64(0) : x->AsLargeInt();
    };

    // A variant given without a part is dropped; the project position may supply both below.
    qint64 part = bauteilId, variant = bauteilId == 0 ? 0 : variantId;
    QString name;
    if (part == 0 && projektId > 0 && projektPosId > 0) {
        if (run({QStringLiteral("SELECT * FROM projektpos WHERE ID=") + QString::number(projektPosId),
                 QStringLiteral(" AND Projekt_ID=") + QString::number(projektId)})) {
            part = id("Bauteil_ID");
            variant = id("BauteilVariante_ID");
            name = BestellPosName(text("Bezeichnung"), text("Wert"), text("Gehause"));
        }
    }
    // A variant is filled in only when there is no choice: if part 12 has the single variant 40,
    // the count is 1 and MAX(ID) is 40. With two variants it stays 0.
    if (variant == 0 && part > 0) {
        if (run({QStringLiteral("SELECT COUNT(ID) AS cID, MAX(ID) AS ID FROM bauteilvariante"),
                 QStringLiteral(" WHERE Bauteil_ID=") + QString::number(part)}) &&
            id("cID") == 1)
            variant = id("ID");
    }
    // an open line of the same thing
    const bool byName = part <= 0 && !name.isEmpty();
    r->Close();
    r->SQL().SetText(BestellOpenLineSql(part, variant, projektId, byName).join(QLatin1Char('\n')));
    if (byName) r->ParamByName(QStringLiteral("Bez"))->SetAsString(name);
    r->Open();
    if (!r->IsEmpty()) {
        const qint64 existing = id("ID");
        // Yes goes on to a second line for the same thing; no moves to the existing line and
        // leaves the data unchanged.
        if (!Dialogs::instance().yesNo(GetLangText(36), GetLangText(37))) {
            q.Locate(QStringLiteral("ID"), qlonglong(existing));
            if (auto* grid = FindAs<QWidget>(QStringLiteral("grdBestell"))) grid->update();
            ShowNewLine();
            return;
        }
    }
    // A quantity from the caller wins. Only without a positive one does the variant's
    // MengeBestellen count, and if that is not above 0 either, Menge is left unwritten.
    if (!(menge > 0.0) && variant > 0) {
        if (run({QStringLiteral("SELECT ID, MengeBestellen FROM bauteilvariante"), QStringLiteral(" WHERE ID=") + QString::number(variant)})) {
            // read as text: either decimal separator
            const double m = StrToFloatDefAny(r->FieldByName(QStringLiteral("MengeBestellen"))->AsVariant().toString(), 0.0);
            if (m > 0.0) menge = m;
        }
    }
    PostPending();
    q.Append();
    WriteField(q, "Status", 0);
    if (menge > 0.0) WriteField(q, "Menge", menge);
    if (projektId > 0) WriteField(q, "Projekt_ID", projektId);
    if (!auftrag.isEmpty()) WriteField(q, "Auftrag", auftrag);
    // Without a part there is nothing to look up: the line carries just the name from the project
    // position, and the part, supplier and price steps are left out.
    if (part <= 0) {
        WriteField(q, "Bezeichnung", name);
        ShowNewLine();
        return;
    }
    WriteField(q, "Bauteil_ID", part);
    if (variant > 0) WriteField(q, "BauteilVariante_ID", variant);
    if (bauteilAdrId > 0) {
        if (run({QStringLiteral("SELECT Adr_ID FROM bauteiladr"), QStringLiteral(" WHERE ID=") + QString::number(bauteilAdrId)})) {
            WriteField(q, "Lief1_Adr_ID", id("Adr_ID"));
            WriteField(q, "Lief1_BauteilAdr_ID", bauteilAdrId);
        }
        WriteField(q, "UseLief12", 1);
    }
    QString partName;
    if (run({QStringLiteral("SELECT Bezeichnung FROM bauteil") + QStringLiteral(" WHERE ID=") + QString::number(part)}))
        partName = text("Bezeichnung");
    QString lineName = partName;
    if (variant > 0 && run({QStringLiteral("SELECT Bezeichnung, Info FROM bauteilvariante") + QStringLiteral(" WHERE ID=") +
                            QString::number(variant)})) {
        // partName was copied out earlier because r now holds the variant's row;
        // text("Bezeichnung") here is the variant's name.
        lineName = BestellLineName(partName, text("Bezeichnung"));
        const QString info = text("Info");
        if (!info.isEmpty()) WriteField(q, "Info", info);
    }
    WriteField(q, "Bezeichnung", lineName);
    SelectComboByObject("cboBestellBauteil", part);
    // Reset before the handler is called, so that it does not find the ID of the line shown
    // before.
    LastBestellID = -1;
    dsBestellDataChange(nullptr, nullptr);
    CalcPreisstaffel(false);
    ShowNewLine();
}

}  // namespace vorak
