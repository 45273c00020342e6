/*
 * Runs a list of stock rows together with its picture strip and location text. The constructor
 * wires the events: opening and refreshing fetch the parameters through SetParams, closing
 * remembers the row, and opening finds that row again. Row changes arrive through
 * Source.OnDataChange and end in ShowCurrentRow, which uses LastShownID to skip work for a row
 * already shown. SetVID is the way in when the master's variant changes.
 */
#include "parts/sidegrid.h"

namespace vorak {

namespace {

// Gives 0 for a closed or empty set, a missing field and NULL alike, so callers need one test for
// "no ID".
qint64 IdOf(const TDataSet& ds, const char* field) {
    if (!ds.Active() || ds.IsEmpty()) return 0;
    const TField* f = ds.FindField(QLatin1String(field));
    return f && !f->IsNull() ? f->AsLargeInt() : 0;
}

void Relocate(TDataSet& ds, qint64 id) {
    if (id > 0 && ds.Locate(QStringLiteral("ID"), qlonglong(id))) ds.RequestCentreRow();
}

}  // namespace

TSideGrid::TSideGrid(SideGrid kind, const QString& queryName, TZConnection* conn) : Kind(kind), conn_(conn) {
    Query.SetName(queryName);
    Query.SetConnection(conn);
    Query.SQL().SetText(SideGridSQL(kind).join(QLatin1Char('\n')));
    Source.setObjectName(QStringLiteral("ds") + queryName.mid(1));
    Source.SetDataSet(&Query);
    Source.SetAutoEdit(false);
    Strip.Name = QStringLiteral("Bild") + queryName.mid(1);
    Strip.ReadOnly = true;
    // The box list remembers no row of its own; SetVID places it on the box shown instead.
    const bool keepsRow = kind != SideGrid::KKiste;
    Query.BeforeOpen = [this](TDataSet&) { SetParams(); };
    Query.BeforeRefresh = [this](TDataSet&) { SetParams(); };
    Query.BeforeClose = [this, keepsRow](TDataSet& ds) {
        // Has to happen before the close, while the current row can still be read.
        if (keepsRow) *ClosedRow = int(IdOf(ds, "ID"));
    };
    Query.AfterOpen = [this, keepsRow](TDataSet& ds) {
        ShowLocationColumns(ds);
        if (OnLocationText) OnLocationText(QString());
        // Forces the next ShowCurrentRow to do its work even when the reopened set stands on the
        // same row as before.
        LastShownID = -1;
        if (keepsRow) Relocate(ds, *ClosedRow);  // the row found again shows through its scroll
        ShowCurrentRow();  // else the row the set opened on
    };
    Query.AfterClose = [this](TDataSet&) {
        Strip.SetPosBauteil(-1, 0, 0, 0);
        Strip.Clear();
        LastShownID = -1;
    };
    Source.OnDataChange = [this](TDataSource&, TField*) { ShowCurrentRow(); };
}

// The grid shows where the rows lie and how much is there; the other columns stay hidden.
void TSideGrid::ShowLocationColumns(TDataSet& ds) {
    static const std::pair<const char*, const char*> shown[] = {
        {"KBez", "Kiste"},      {"Lagernr", "Lagernr"}, {"LagerPosX", "X"},    {"LagerPosY", "Y"},
        {"LagerPosZ", "Z"},     {"Menge", "Menge"},     {"MengeMin", "Min"},   {"Status", "Status"},
        {"VArtikelNr", "ArtikelNr"}, {"Lagerort", "Lagerort"}};
    for (int i = 0; i < ds.FieldCount(); ++i) ds.Fields(i)->SetVisible(false);
    int index = 0;
    for (const auto& [name, label] : shown)
        if (TField* f = ds.FindField(QLatin1String(name))) {
            f->SetVisible(true);
            f->SetDisplayLabel(QString::fromUtf8(label));
            // Counts the fields found, so a column the query lacks leaves no gap in the order.
            f->SetIndex(index++);
        }
}

TSideGrid::~TSideGrid() {
    // The handlers use Strip and the callbacks, which are destroyed before Source and Query
    // because they are declared after them. Cleared here, they cannot run on destroyed members.
    Source.OnDataChange = nullptr;
    Query.AfterClose = nullptr;
    Query.BeforeClose = nullptr;
    Source.SetDataSet(nullptr);
}

void TSideGrid::SetParams() {
    // Without a Master the values last given to SetVID apply. With one, its variant counts, not
    // the one passed to SetVID. The Verwandt flag for BVar and KKiste comes from SetVID in either
    // case, that of the position grids from the master.
    const SideGridMaster m = Master ? Master() : SideGridMaster{setterVariant_, useVerwandt_};
    switch (Kind) {
        case SideGrid::Bestell:
            Query.ParamByName(QStringLiteral("VID"))->SetAsInteger(m.variant);
            break;
        case SideGrid::BVar:
        case SideGrid::KKiste:
            Query.ParamByName(QStringLiteral("VID"))->SetAsInteger(m.variant);
            Query.ParamByName(QStringLiteral("ParUseVerwandt"))->SetAsInteger(useVerwandt_ ? 1 : 0);
            break;
        case SideGrid::PPos:
        case SideGrid::PGPos:
            Query.ParamByName(QStringLiteral("ParBauteilVariante_ID"))->SetAsInteger(m.variant);
            Query.ParamByName(QStringLiteral("ParUseVerwandt"))->SetAsInteger(m.useVerwandt ? 1 : 0);
            break;
    }
}

void TSideGrid::SetVID(qint64 variantId, bool useVerwandt) {
    // Closing first lets BeforeClose note the row of the old variant. The new values must be
    // stored before Open, since BeforeOpen reads them.
    Query.Close();
    useVerwandt_ = useVerwandt;
    setterVariant_ = variantId;
    if (variantId < 1) {
        Strip.Clear();
        return;
    }
    Query.Open();
    if (Kind == SideGrid::KKiste && ShownKisteID) {
        const qint64 k = ShownKisteID();
        if (k > 0 && Query.Locate(QStringLiteral("Kiste_ID"), qlonglong(k))) Query.RequestCentreRow();
    }
}

void TSideGrid::RefreshKeepingRow() {
    if (!Query.Active()) return;
    // Taken before the refresh, which may leave the set on another row or drop this one; a row
    // that is gone is simply not located.
    const qint64 id = IdOf(Query, "ID");
    Query.Refresh();
    Relocate(Query, id);
}

qint64 TSideGrid::CurrentVariant() const { return IdOf(Query, "BauteilVariante_ID"); }

void TSideGrid::ShowCurrentRow() {
    const qint64 id = IdOf(Query, "ID");
    // Repeated change events on one row stop here and cost no picture look-ups. An empty set goes
    // on, so that text and strip are cleared.
    if (Query.Active() && !Query.IsEmpty() && id == LastShownID) return;
    const bool empty = Empty();
    if (Kind == SideGrid::Bestell || Kind == SideGrid::BVar) {
        QString text;
        if (!empty) {
            auto v = [this](const char* n) { return Query.FieldByName(QLatin1String(n))->AsVariant(); };
            text = LocationText(v("KBez"), v("Lagernr"), v("LagerPosX"), v("LagerPosY"), v("LagerPosZ"));
        }
        if (OnLocationText) OnLocationText(text);
    }
    // An empty set is noted as -1, so the first row that appears later counts as changed.
    LastShownID = empty ? -1 : id;
    if (empty) {
        Strip.Clear();
        Strip.SetPosBauteil(-1, 0, 0, 0);
        return;
    }
    // the row's own pictures, then its box's; on the boxes page also the content row's
    // variant and part
    qint64 variantSet = 0, partSet = 0;
    if (Kind == SideGrid::KKiste && Content) {
        const SideGridContent c = Content();
        variantSet = TBildList::GetBVarianteFotoID(*conn_, c.variant);
        partSet = TBildList::GetBauteilFotoID(*conn_, c.part);
    }
    // the row names its box already: its picture is one look-up
    const qint64 boxFoto = Query.FindField(QStringLiteral("Kiste_ID")) ? TBildList::GetKisteFotoID(*conn_, IdOf(Query, "Kiste_ID"))
                                                                      : TBildList::GetBKisteFotoID(*conn_, id);
    // Sets left at 0 are those that do not apply: the variant and part sets are filled for the box
    // list alone.
    Strip.SetFotoID(true, IdOf(Query, "Foto_ID"), 0, 0, boxFoto, variantSet, partSet);
    const auto mark = PositionMark(Query.FieldByName(QStringLiteral("LagerPosX"))->AsVariant(),
                                   Query.FieldByName(QStringLiteral("LagerPosY"))->AsVariant());
    if (mark)
        Strip.SetPosBauteil(0, mark->x, mark->y, 0);
    else
        Strip.SetPosBauteil(-1, 0, 0, 0);
}

void RefreshQLager(qint64 variantId, const std::vector<TSideGrid*>& sets) {
    std::vector<SideSetState> states;
    // A null entry is passed on as an empty set with variant 0, which keeps the positions of
    // states and sets the same.
    for (TSideGrid* g : sets) states.push_back({!g || g->Empty(), g ? g->CurrentVariant() : 0});
    const std::vector<bool> choice = RefreshQLagerChoice(variantId, states);
    for (size_t i = 0; i < sets.size(); ++i)
        if (choice[i]) sets[i]->RefreshKeepingRow();
}

}  // namespace vorak
