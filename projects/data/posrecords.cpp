/*
 * Keeps the rows of projektpos consistent while they are created, changed, versioned and deleted,
 * and derives what grids and the detail panel show for them. The functions that write to a dataset
 * leave the post to their caller. CopyPositionVersion and DeletePosition both rest on
 * StoredPositionStamp and InsertPositionCopy: a row with a version stamp is duplicated first and
 * then loses its stamp. CopyPositionVersion has to run before the change is posted, because the
 * copy is made from the stored state. IntOf turns NULL IDs into 0, which stands for no link.
 */
#include "projects/data/posrecords.h"
#include "projects/data/RecordKind.h"
#include "projects/data/versions.h"

#include <QGuiApplication>
#include <QPalette>
#include <cmath>
#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "database/recordcopy.h"
#include "foundation/uErrMessages.h"

namespace vorak {

namespace {

// Lifts a field's read-only flag for the scope.
class Writable {
public:
    // Remembers the flag before lifting it. A null field is accepted, so the result of FindField
    // can be passed unchecked.
    explicit Writable(TField* f) : f_(f), was_(f && f->ReadOnly()) {
        if (f_) f_->SetReadOnly(false);
    }
    // Restores the earlier flag on every way out of the scope, an exception included; a field that
    // was writable before stays writable.
    ~Writable() {
        if (f_) f_->SetReadOnly(was_);
    }
    // A copy would restore the flag a second time, perhaps while the original still needs it
    // lifted.
    Writable(const Writable&) = delete;
    Writable& operator=(const Writable&) = delete;

private:
    TField* f_;
    bool was_;
};

// NULL, an invalid variant and text that is no number give 0, so callers have one value to test.
qint64 IntOf(const QVariant& v) { return v.isValid() && !v.isNull() ? v.toLongLong() : 0; }

bool IsNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

bool Editing(const TDataSet& ds) { return ds.State() == TDataSetState::Edit || ds.State() == TDataSetState::Insert; }

QString Id(qint64 id) { return QString::number(id); }

// Values as the guard compares them: NULL equals NULL, numbers as numbers, the rest as text.
bool SameValue(const QVariant& a, const QVariant& b) {
    // A NULL on one side also equals an empty string on the other, so NULL turned into "" is no
    // change. NULL against the number 0 is a difference.
    if (IsNull(a) || IsNull(b)) {
        const bool emptyA = IsNull(a) || (a.typeId() == QMetaType::QString && a.toString().isEmpty());
        const bool emptyB = IsNull(b) || (b.typeId() == QMetaType::QString && b.toString().isEmpty());
        return emptyA && emptyB;
    }
    bool okA = false, okB = false;
    const double da = a.toDouble(&okA);
    const double db = b.toDouble(&okB);
    const auto numeric = [](const QVariant& v) {
        switch (v.typeId()) {
            case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
            case QMetaType::Double: case QMetaType::Float: case QMetaType::Bool: case QMetaType::Long:
                return true;
            default: return false;
        }
    };
    // One side has to be of a numeric type: 1.5 equals the text "1.5", while the texts "01" and
    // "1" stay different. The tolerance grows with the first value, from 1e-9 up to 1 to 0.001 at
    // 1000000.
    if (okA && okB && (numeric(a) || numeric(b))) return std::fabs(da - db) <= 1e-9 * std::max(1.0, std::fabs(da));
    return a.toString() == b.toString();
}

// Red is in the lowest byte, so 0x00A0A0FF is a light red. Status 7 is the one entry whose two
// colours differ. 0 has no entry, so the colour functions fall back to kClBtnFace for it.
const PositionStatusInfo kStatus[] = {
    {1, "O", 0x00A0A0FFu, 0x00A0A0FFu}, {2, "A", 0x00A0FFFFu, 0x00A0FFFFu}, {3, "F", 0x00A0FFA0u, 0x00A0FFA0u},
    {4, "P", 0x00FFA0A0u, 0x00FFA0A0u}, {5, "N", 0x0082CAC9u, 0x0082CAC9u}, {6, "", 0x00FFC0FFu, 0x00FFC0FFu},
    {7, "", 0x0000B0FFu, kClBtnFace},
};

}  // namespace

// ds must already accept field writes, as Edit is not called here. A list that lacks one of the
// fields gets the others.
void PositionDefaults(TDataSet& ds, qint64 baseId) {
    if (TField* f = ds.FindField(QStringLiteral("Projekt_ID"))) {
        const Writable w(f);
        // Without a base project the link becomes NULL rather than 0.
        baseId > 0 ? f->SetAsLargeInt(baseId) : f->Clear();
    }
    const std::pair<const char*, QVariant> defaults[] = {
        {"SMD", 0}, {"Top", 1}, {"Art", 0}, {"Druck", 1}, {"Menge", 1.0}};
    for (const auto& [name, value] : defaults)
        if (TField* f = ds.FindField(QLatin1String(name))) f->SetAsVariant(value);
}

// The -1 keeps a missing row apart from an unstamped one; DeletePosition needs this to report
// removed only for a row that was there.
qint64 StoredPositionStamp(TZConnection& conn, qint64 id) {
    std::unique_ptr<TZReadOnlyQuery> r(CreateROQuery(&conn));
    r->SQL().SetText(QStringLiteral("SELECT ProjektVersion_ID FROM projektpos WHERE ID=") + Id(id));
    r->Open();
    if (r->IsEmpty()) return -1;
    return IntOf(r->Fields(0)->AsVariant());
}

// Reads the stored row, not a dataset being edited, so the copy holds the state before the pending
// change. Fields are matched by name, which makes the column order irrelevant.
qint64 InsertPositionCopy(TZConnection& conn, qint64 id, const FotoCopyFn& fotoCopy) {
    TraceScope t(QStringLiteral("TfrmMain.qPPosCopyVersion"));
    std::unique_ptr<TZReadOnlyQuery> stored(CreateROQuery(&conn));
    stored->SQL().SetText(QStringLiteral("SELECT * FROM projektpos WHERE ID=") + Id(id));
    stored->Open();
    if (stored->IsEmpty()) return 0;
    std::unique_ptr<TZQuery> copy(CreateQuery(&conn));
    // This query serves to supply the columns; the copy itself is the row appended below.
    copy->SQL().SetText(QStringLiteral("SELECT * FROM projektpos WHERE ID=0"));
    copy->SetUpdateTable(QStringLiteral("projektpos"));
    copy->BeforePost = [](TDataSet& d) { qryBeforePost(d); };
    copy->Open();
    copy->Append();
    for (int i = 0; i < stored->FieldCount(); ++i) {
        TField* src = stored->Fields(i);
        if (TField* dst = copy->FindField(src->FieldName())) CopyFieldValue(src, dst);
    }
    // Must follow the loop, which would otherwise overwrite it with the row's own ID_ID_Version.
    copy->FieldByName(QStringLiteral("ID_ID_Version"))->SetAsLargeInt(id);
    const qint64 foto = IntOf(stored->FieldByName(QStringLiteral("Foto_ID"))->AsVariant());
    // The copy gets a picture set made for it instead of sharing the original's. With an empty
    // fotoCopy no set is made and the field stays as the loop left it.
    if (foto > 0 && fotoCopy) copy->FieldByName(QStringLiteral("Foto_ID"))->SetAsLargeInt(fotoCopy(foto, true));
    copy->Post();
    return IntOf(copy->FieldByName(QStringLiteral("ID"))->AsVariant());
}

// The stored stamp and the one in ds decide together. Stored 7, shown 7: copy and clear. Stored 7,
// shown NULL, as after a rolled-back post: copy again, since the first copy was rolled back too.
// Stored 0, shown 7: clear without a copy. Neither: nothing happens and ds does not enter Edit.
qint64 CopyPositionVersion(TZConnection& conn, TDataSet& ds, const FotoCopyFn& fotoCopy) {
    // A row being inserted has no stored state that a version could show.
    if (!ds.Active() || ds.State() == TDataSetState::Insert || ds.IsEmpty()) return 0;
    TField* idField = ds.FindField(QStringLiteral("ID"));
    TField* stampField = ds.FindField(QStringLiteral("ProjektVersion_ID"));
    const qint64 id = idField ? IntOf(idField->AsVariant()) : 0;
    if (id == 0 || !stampField) return 0;
    // the stored row decides: after a rolled-back post it still carries its stamp
    const qint64 stored = StoredPositionStamp(conn, id);
    const bool stampedHere = IntOf(stampField->AsVariant()) > 0;
    if (stored <= 0 && !stampedHere) return 0;
    const qint64 copyId = stored > 0 ? InsertPositionCopy(conn, id, fotoCopy) : 0;
    // Entered after the copy, so an error while copying leaves the row as it was.
    if (!Editing(ds)) ds.Edit();
    const Writable w(stampField);
    stampField->Clear();
    return copyId;
}

// Compares the fields of ds with the columns of the same name in the stored row and stops at the
// first difference that is not allowed. It writes nothing, so the caller can still refuse the
// change.
bool PositionChangeAllowedInVersionView(TZConnection& conn, TDataSet& ds) {
    const qint64 id = ds.FindField(QStringLiteral("ID")) ? IntOf(ds.FieldByName(QStringLiteral("ID"))->AsVariant()) : 0;
    std::unique_ptr<TZReadOnlyQuery> r(CreateROQuery(&conn));
    r->SQL().SetText(QStringLiteral("SELECT * FROM projektpos\nWHERE ID=") + Id(id));
    r->Open();
    if (r->IsEmpty()) return true;
    // IDGUID too: the shared before-post fills a missing one, and an edited one is never written
    static const char* const free[] = {"Status", "EPreis", "GPreis", "IDGUIDT", "AendDatum", "IDGUID"};
    for (int i = 0; i < ds.FieldCount(); ++i) {
        TField* f = ds.Fields(i);
        // Calculated fields, and below them fields whose name is no column of projektpos, have no
        // stored value to compare with.
        if (f->Calculated()) continue;
        TField* col = r->FindField(f->FieldName());
        if (!col) continue;
        bool skip = false;
        for (const char* n : free)
            if (f->FieldName().compare(QLatin1String(n), Qt::CaseInsensitive) == 0) skip = true;
        if (skip) continue;
        if (!SameValue(f->AsVariant(), col->AsVariant())) return false;
    }
    return true;
}

// The stamp and the existing copies choose the way. Stamp 0 without copies: the row is deleted.
// Stamp 7: a copy is made, then the row is marked. Stamp 0 with copies: the row is marked without
// a new copy. For a missing row, stamp -1, removed stays false.
PositionDeleteResult DeletePosition(TZConnection& conn, qint64 id, const FotoCopyFn& fotoCopy) {
    TraceScope t(QStringLiteral("TfrmMain.qPPosBeforeDelete"));
    PositionDeleteResult result;
    TransactionGuard tx(conn);
    const qint64 stamp = StoredPositionStamp(conn, id);
    std::unique_ptr<TZReadOnlyQuery> copies(CreateROQuery(&conn));
    copies->SQL().SetText(QStringLiteral("SELECT ID, ID_ID_Version FROM projektpos WHERE\nID_ID_Version=") + Id(id));
    copies->Open();
    // Copies point to this row through ID_ID_Version, so it has to stay in the table while one
    // exists.
    const bool referred = !copies->IsEmpty();
    copies->Close();
    if (!referred && stamp <= 0) {
        qryDeleteSub(QStringLiteral("projektpos"), QStringLiteral("ID"), id, &conn);
        result.removed = stamp == 0;
    } else {
        // Has to come before the UPDATE: the copy is read from the stored row and would otherwise
        // carry Geloescht=1 and no stamp.
        if (stamp > 0) result.copyId = InsertPositionCopy(conn, id, fotoCopy);
        conn.ExecSQL(QStringLiteral("UPDATE projektpos SET Geloescht=1, ProjektVersion_ID=NULL WHERE ID=") + Id(id));
    }
    conn.ExecSQL(QStringLiteral("UPDATE historie SET Projektpos_ID=NULL WHERE Projektpos_ID=") + Id(id));
    conn.ExecSQL(QStringLiteral("UPDATE kostenpos SET Projektpos_ID=NULL WHERE Projektpos_ID=") + Id(id));
    tx.Commit();
    return result;
}

bool WritePositionPart(TDataSet& ds, qint64 part, const QString& partText) {
    TField* partField = ds.FieldByName(QStringLiteral("Bauteil_ID"));
    if (part == IntOf(partField->AsVariant())) return false;
    if (!Editing(ds)) ds.Edit();
    // Taking the part away clears the link alone; Wert and Bezeichnung keep their texts.
    if (part == 0) {
        partField->Clear();
        return true;
    }
    partField->SetAsLargeInt(part);
    TField* wert = ds.FindField(QStringLiteral("Wert"));
    TField* name = ds.FindField(QStringLiteral("Bezeichnung"));
    // Compares with the old Bezeichnung, so it has to run before the next line replaces that. With
    // Wert and Bezeichnung both "10k" and the new part "22k", both become "22k"; a differing Wert
    // such as "5 V" stays.
    if (wert && (wert->IsNull() || (name && wert->AsString() == name->AsString()))) wert->SetAsString(partText);
    if (name) name->SetAsString(partText);
    return true;
}

// COUNT yields a row even for a part without variants, so 0 is the regular answer there. An empty
// result, a NULL or a failed conversion ends in 0 as well.
int PositionPartVariantCount(TZConnection& conn, qint64 part) {
    std::unique_ptr<TZReadOnlyQuery> r(CreateROQuery(&conn));
    r->SQL().SetText(QStringLiteral("SELECT MAX(ID) AS ID, COUNT(ID) AS CNT FROM bauteilvariante WHERE Bauteil_ID = ") + Id(part));
    r->Open();
    const TField* cnt = r->IsEmpty() ? nullptr : r->FindField(QStringLiteral("CNT"));
    bool ok = false;
    const int n = cnt && !cnt->IsNull() ? cnt->AsVariant().toInt(&ok) : 0;
    return ok ? n : 0;
}

// Reads the variant before touching ds, so a false result leaves the row and its state unchanged.
// The total is computed from the new price, which fixes the order of the steps.
bool WritePositionVariant(TZConnection& conn, TDataSet& ds, qint64 variant, const QString& partText,
                          const CalcTotalFn& calcTotal) {
    if (variant < 0) variant = 0;
    TField* variantField = ds.FieldByName(QStringLiteral("BauteilVariante_ID"));
    if (variant == IntOf(variantField->AsVariant())) return false;
    // Removing the variant clears the link alone; prices, package and texts stay.
    if (variant == 0) {
        if (!Editing(ds)) ds.Edit();
        variantField->Clear();
        return true;
    }
    std::unique_ptr<TZReadOnlyQuery> r(CreateROQuery(&conn));
    r->SQL().SetText(QStringLiteral("SELECT SMD, Gehause_ID, Barcode, ArtikelNr, EPreis, Art, Bezeichnung FROM bauteilvariante WHERE ID=") +
                     Id(variant));
    r->Open();
    const bool found = !r->IsEmpty();
    // a variant deleted meanwhile is not stored: the row keeps its variant and prices
    if (!found) return false;
    if (!Editing(ds)) ds.Edit();
    variantField->SetAsLargeInt(variant);
    // Reads from the open query, so each use has to come before r is closed below.
    auto stored = [&](const char* column) { return found ? r->FieldByName(QLatin1String(column))->AsVariant() : QVariant(); };
    // Lifts the read-only flag for the write and clears the field for NULL, so no value of the
    // former variant lingers. Fields the list lacks are skipped.
    auto put = [&ds](const char* field, const QVariant& v) {
        if (TField* f = ds.FindField(QLatin1String(field))) {
            const Writable w(f);
            IsNull(v) ? f->Clear() : f->SetAsVariant(v);
        }
    };
    if (found) put("SMD", stored("SMD"));
    put("Barcode", stored("Barcode"));
    put("ArtikelNr", stored("ArtikelNr"));
    put("EPreis", stored("EPreis"));
    // Needs EPreis to hold the new price already. A field the list lacks arrives as a null
    // pointer.
    if (calcTotal)
        calcTotal(ds.FindField(QStringLiteral("EPreis")), ds.FindField(QStringLiteral("Menge")),
                  ds.FindField(QStringLiteral("Rabatt")), ds.FindField(QStringLiteral("GPreis")));
    put("Art", stored("Art"));
    const QString variantName = IsNull(stored("Bezeichnung")) ? QString() : stored("Bezeichnung").toString();
    if (TField* wert = ds.FindField(QStringLiteral("Wert")); wert && !variantName.isEmpty()) {
        const TField* name = ds.FindField(QStringLiteral("Bezeichnung"));
        const QString w = wert->AsString();
        // Wert is replaced where it is empty or merely repeats a name. With partText "10k" and the
        // variant "10k 1%", a Wert of "10k" becomes "10k 1%", while "9k9" stays.
        if (w.isEmpty() || (name && w == name->AsString()) || w == partText) wert->SetAsString(variantName);
    }
    // Taken before Close, as r is used again for the package query.
    const qint64 package = IntOf(stored("Gehause_ID"));
    r->Close();
    if (package > 0) {
        r->SQL().SetText(QStringLiteral("SELECT Bezeichnung FROM gehause WHERE ID=") + Id(package));
        r->Open();
        // Without a package row Gehause keeps its earlier text instead of being cleared.
        if (!r->IsEmpty()) put("Gehause", r->Fields(0)->AsVariant());
        r->Close();
    }
    // Runs last, on a row that already has the new variant, its price and the total.
    PositionUnitPrice(ds, calcTotal);
    return true;
}

// "/A/B|C" gives A, B and C, while "A|B/C" gives "A|B" and C, because a "/" anywhere in the rest
// goes before an earlier "|". Each turn shortens the rest or ends the loop.
QStringList SplitVariantText(const QString& text) {
    QStringList names;
    QString rest = text;
    while (!rest.isEmpty()) {
        int i = 0;
        while (i < rest.size() && (rest[i] == QLatin1Char('/') || rest[i] == QLatin1Char('|'))) ++i;
        // With leading separators gone a cut lies at 1 or later, so no empty name is added: "A//B"
        // gives A and B.
        rest = rest.mid(i);
        if (rest.isEmpty()) break;
        int cut = rest.indexOf(QLatin1Char('/'));
        if (cut < 0) cut = rest.indexOf(QLatin1Char('|'));
        if (cut < 0) {
            names << rest;
            break;
        }
        names << rest.left(cut);
        rest = rest.mid(cut + 1);
    }
    return names;
}

// The pointer leads into the static table, so it stays valid and must not be freed.
const PositionStatusInfo* PositionStatusOf(int status) {
    for (const PositionStatusInfo& s : kStatus)
        if (s.status == status) return &s;
    return nullptr;
}

unsigned PositionStatusGridColor(const QVariant& status) {
    const PositionStatusInfo* s = PositionStatusOf(int(IntOf(status)));
    return s ? s->gridColor : kClBtnFace;
}

unsigned PositionStatusVersionColor(const QVariant& status) {
    const PositionStatusInfo* s = PositionStatusOf(int(IntOf(status)));
    return s ? s->versionColor : kClBtnFace;
}

// Built on the first call and shared afterwards, so the reference stays valid. Inserting an entry
// moves the grid columns after it.
const std::vector<PositionFieldInfo>& PositionFields() {
    using T = PositionFieldText;
    // LMenge, for example, is shown, read-only and has a number format, while Bauteil is a
    // calculated text of size 100. Some labels hold umlauts and have to be read as UTF-8, as
    // PositionFieldLabel does.
    static const std::vector<PositionFieldInfo> t = {
        {"ID", "ID", false, true, "", T::None, 0},
        {"Projekt_ID", "Projekt", false, true, "", T::ProjektName, 0},
        {"Foto_ID", "Foto_ID", false, true, "", T::None, 0},
        {"ID_ID_Version", "ID_ID_Version", false, true, "", T::None, 0},
        {"ProjektVersion_ID", "Version", false, true, "", T::VersionCaption, 0},
        {"Bezeichnung", "Bezeichnung", true, false, "", T::None, 0},
        {"ArtikelNr", "ArtikelNr", true, false, "", T::None, 0},
        {"Status", "Status", true, true, "", T::Status, 0},
        {"Bemerkung", "Bemerkung", true, false, "", T::Memo, 0},
        {"Bauteil", "Bauteil", true, false, "", T::None, 100},
        {"Bauteil_ID", "Bauteil ID", false, false, "", T::None, 0},
        {"BauteilVariante", "Variante", true, false, "", T::None, 200},
        {"BauteilVariante_ID", "Variante ID", false, false, "", T::None, 0},
        {"tree_typ", "Typ", false, true, "", T::None, 200},
        {"tree_typ_ID", "Typ ID", false, true, "", T::None, 0},
        {"Symbol", "Symbol", true, false, "", T::None, 0},
        {"Wert", "Wert", true, false, "", T::None, 0},
        {"Gehause", "Gehäuse", true, false, "", T::None, 0},
        {"Menge", "Menge", true, false, "0.####", T::None, 0},
        {"VEinheit", "Einheit", false, true, "", T::None, 0},
        {"EPreis", "EPreis", true, false, "0.00###", T::None, 0},
        {"Rabatt", "Rabatt", true, false, "0.0##", T::None, 0},
        {"GPreis", "GPreis", true, true, "0.00###", T::None, 0},
        {"Art", "Art", true, false, "", T::ArtProj, 0},
        {"Variante", "Best.Variante", true, false, "", T::None, 0},
        {"PosX", "Pos X", true, false, "0.0###", T::None, 0},
        {"PosY", "Pos Y", true, false, "0.0###", T::None, 0},
        {"PosZ", "Pos Z", false, false, "0.0###", T::None, 0},
        {"PosR", "Pos R", false, false, "0.0###", T::None, 0},
        {"Top", "Top", true, false, "", T::JaNein, 0},
        {"SMD", "SMD", true, false, "", T::JaNein, 0},
        {"Barcode", "Barcode", true, false, "", T::None, 0},
        {"Verwandt", "Verwandt", true, false, "", T::JaNein, 0},
        {"Kennz", "Kennz", true, false, "", T::None, 0},
        {"Handbuch", "Handbuch", true, false, "", T::Handbuch, 0},
        {"Info", "Info", true, false, "", T::None, 0},
        {"LMenge", "Lager Menge", true, true, "0.####", T::None, 0},
        {"VArtikelNr", "VArtikelNr", false, true, "", T::None, 0},
        {"VBarcode", "VBarcode", false, true, "", T::None, 0},
        {"VArtikelNr2", "VArtikelNr2", false, true, "", T::None, 0},
        {"VArt", "VArt", false, true, "", T::Art, 0},
        {"VHersteller", "VHersteller", false, true, "", T::None, 0},
        {"VPinout", "VPinout", false, true, "", T::None, 0},
        {"VStatus", "VStatus", true, true, "", T::VariantStatus, 0},
        {"GBez", "LagerGehäuse", true, true, "", T::None, 0},
        {"SNr", "SNr", true, false, "", T::None, 0},
        {"Druck", "Druck", false, false, "", T::None, 0},
        {"AendDatum", "AendDatum", false, true, "", T::AendDatum, 0},
        {"Geloescht", "Gelöscht", false, true, "", T::JaNeinDisplay, 0},
        {"IDGUID", "IDGUID", false, true, "", T::None, 0},
        {"IDGUIDT", "IDGUIDT", false, true, "", T::IDGUIDT, 0},
    };
    return t;
}

QString PositionFieldLabel(const PositionFieldInfo& field, bool device) {
    if (device && QLatin1String(field.column) == QLatin1String("VArt")) return QStringLiteral("LagerArt");
    return QString::fromUtf8(field.label);
}

unsigned PositionVersionCellColor(const VersionTextCache& cache, const QVariant& versionId) {
    // NULL and an uncached version both give -1. The size check below covers an index for which
    // the cache holds no status.
    const int i = versionId.isValid() && !versionId.isNull() ? cache.indexOf(versionId.toLongLong()) : -1;
    return i >= 0 && i < cache.statuses.size() ? VersionStatusColor(cache.statuses.at(i)) : kClBtnFace;
}

int PositionStatusButton(const QVariant& status) {
    const qint64 v = IntOf(status);
    // Statuses 6 and 7 have colours but no button, so they give -1.
    return v >= 0 && v <= 5 ? int(v) : -1;
}

QColor TColorToQColor(unsigned c) {
    // Has to be caught before the bytes are split, which would turn it into the near-black (15, 0,
    // 0).
    if (c == kClBtnFace) return QGuiApplication::palette().color(QPalette::Button);
    // For 0x0082CAC9 the bytes C9, CA and 82 give QColor(201, 202, 130).
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// For row 12 with base row 5 this finds 12, copies of 12, row 5 and the copies of 5. The brackets
// hold the OR terms together; without them the AND would bind to the last term alone and rows of
// other projects could appear.
QStringList PositionVersionRowsSQL(qint64 id, qint64 idIdVersion, qint64 baseId) {
    return {QStringLiteral("SELECT * FROM projektpos"),
            QStringLiteral("WHERE (ID=") + Id(id),
            QStringLiteral("  OR ID_ID_Version=") + Id(id),
            QStringLiteral("  OR ID=") + Id(idIdVersion),
            QStringLiteral("  OR ID_ID_Version=") + Id(idIdVersion) + QLatin1Char(')'),
            QStringLiteral("AND Projekt_ID=") + Id(baseId),
            QStringLiteral("ORDER BY Bezeichnung, Symbol")};
}

// Works from the input alone, without database or widgets; whatever is not set here keeps its
// default from PositionDisplay.
PositionDisplay DecidePositionDisplay(const PositionDisplayInput& in) {
    PositionDisplay d;
    const qint64 part = IntOf(in.bauteilId);
    const qint64 variant = IntOf(in.varianteId);
    d.gotoPart = part > 0;
    d.gotoVariant = variant > 0;
    d.partChoice = in.versionShown == 0 && in.listOpen && !in.listReadOnly && !in.listEmpty;
    d.manualOpen = !IsNull(in.handbuch) && !in.handbuch.toString().isEmpty();
    d.statusButton = PositionStatusButton(in.status);
    d.gotoPartVisible = part > 0;
    // A row with a variant but no part gets neither the goto nor the new-part button. The new-part
    // button is enabled once Wert has text.
    d.newPartVisible = !d.gotoPartVisible && variant == 0;
    d.newPartEnabled = d.newPartVisible && !IsNull(in.wert) && !in.wert.toString().isEmpty();
    // A mark needs both coordinates and Top; if one is NULL, markSide stays -1. Under the default
    // rounding mode 2.5 becomes 2 and 3.5 becomes 4.
    if (!IsNull(in.posX) && !IsNull(in.posY) && !IsNull(in.top)) {
        // rounding half to even, as the placement pictures expect
        d.markSide = int(IntOf(in.top));
        d.markX = int(std::nearbyint(in.posX.toDouble()));
        d.markY = int(std::nearbyint(in.posY.toDouble()));
        // PosR is optional: NULL counts as 0 and does not hide the mark.
        d.markZ = IsNull(in.posR) ? 0 : int(std::nearbyint(in.posR.toDouble()));
    }
    return d;
}

}  // namespace vorak
