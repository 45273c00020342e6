/*
 * Copies values between datasets by matching field names, for a whole row or a single field.
 * CopyRecord overwrites the current row of the destination and converts by the destination's field
 * kind; CopyRecordAppend adds a row and chooses mainly by the source's kind. Both lift a field's
 * read-only flag for the write and put it back afterwards. CopyFieldValue handles one pair of
 * fields and leaves edit state and posting to its caller.
 */
#include "database/recordcopy.h"

#include "database/dblog.h"

namespace vorak {

namespace {
// Ignores case, since databases differ in how they report column names. f must not be null.
bool nameIs(const TField* f, const char* n) { return f->FieldName().compare(QLatin1String(n), Qt::CaseInsensitive) == 0; }
}  // namespace

void CopyRecord(TDataSet& source, TDataSet& dest) {
    if (dest.State() != TDataSetState::Edit && dest.State() != TDataSetState::Insert) dest.Edit();
    // The destination's fields lead, so source fields without a counterpart are ignored and
    // destination fields without one keep their value.
    for (int i = 0; i < dest.FieldCount(); ++i) {
        TField* d = dest.Fields(i);
        // Calculated fields get their value from the dataset and cannot be stored.
        if (d->Calculated()) continue;
        const bool ro = d->ReadOnly();
        d->SetReadOnly(false);
        TField* s = source.FindField(d->FieldName());
        if (!s) {
            d->SetReadOnly(ro);
            continue;
        }
        try {
            if (s->IsNull()) {
                // A null is copied as a null; reading it through a typed getter would lose the
                // difference from 0 or an empty text.
                d->Clear();
            } else if (nameIs(d, "AendDatum")) {
                d->SetAsDateTime(s->AsDateTime());
            } else if (nameIs(d, "ID") || nameIs(d, "Foto_ID") || nameIs(d, "IDGUID") || nameIs(d, "IDGUIDT")) {
                // key, picture link and global identity stay with the destination
            } else {
                // The destination's kind picks the getter, so the source value is converted on
                // reading: an integer source going into a string field is read as text.
                switch (d->Kind()) {
                    case TFieldKind::String: case TFieldKind::Bytes: case TFieldKind::VarBytes: case TFieldKind::Memo:
                    case TFieldKind::FmtMemo: case TFieldKind::FixedWideChar: case TFieldKind::WideMemo:
                    case TFieldKind::WideString:
                        d->SetAsString(s->AsString());
                        break;
                    case TFieldKind::Smallint: case TFieldKind::Integer: case TFieldKind::Word: case TFieldKind::Boolean:
                    case TFieldKind::AutoInc: case TFieldKind::Largeint:
                        d->SetAsInteger(s->AsInteger());
                        break;
                    case TFieldKind::Float: case TFieldKind::Currency: case TFieldKind::Date: case TFieldKind::Time:
                    case TFieldKind::DateTime: case TFieldKind::TimeStamp: case TFieldKind::BCD:
                        // Dates and times travel as numbers, like the other kinds in this group.
                        d->SetAsFloat(s->AsFloat());
                        break;
                    case TFieldKind::Variant: d->SetAsVariant(s->AsVariant()); break;
                    case TFieldKind::Blob: case TFieldKind::Graphic: d->SetAsBytes(s->AsBytes()); break;
                    default:
                        // A kind not listed above is logged and its field left unchanged; the copy
                        // goes on with the next field.
                        dblog::Write(QStringLiteral("E: Cannot decode FieldTyp: ") + source.Name() + QLatin1Char('.') +
                                     d->FieldName() + QLatin1Char(' ') + FieldKindName(d->Kind()));
                        break;
                }
            }
        } catch (...) {
            // The flag is restored before the error goes on, so a failed conversion does not leave
            // the field writable.
            d->SetReadOnly(ro);
            throw;
        }
        d->SetReadOnly(ro);
    }
}

void CopyRecordAppend(TDataSet& source, TDataSet& dest, bool post) {
    if (!source.Active() || !dest.Active() || source.IsEmpty()) return;
    const TField* sid = source.FindField(QStringLiteral("ID"));
    const TField* did = dest.FindField(QStringLiteral("ID"));
    // Keeps a row from being appended to a dataset that already stands on it. Only dest's current
    // row is compared, so the same ID elsewhere in dest is not noticed here.
    if (sid && did && !dest.IsEmpty() && !did->IsNull() && sid->AsVariant() == did->AsVariant()) return;
    dest.Append();
    for (int i = 0; i < source.FieldCount(); ++i) {
        TField* s = source.Fields(i);
        TField* d = dest.FindField(s->FieldName());
        // Null values are skipped rather than cleared, so such a field keeps whatever Append gave
        // it.
        if (!d || d->Calculated() || s->IsNull() || nameIs(d, "IDGUID") || nameIs(d, "IDGUIDT")) continue;
        const bool ro = d->ReadOnly();
        d->SetReadOnly(false);
        switch (s->Kind()) {
            case TFieldKind::Blob: case TFieldKind::Graphic: case TFieldKind::Memo: case TFieldKind::FmtMemo:
            case TFieldKind::WideMemo: case TFieldKind::OraBlob: case TFieldKind::OraClob:
                // For large source fields the destination decides: a blob, a graphic or a field
                // named "Bild" takes the raw bytes, anything else the text.
                if (d->Kind() == TFieldKind::Blob || d->Kind() == TFieldKind::Graphic || nameIs(d, "Bild"))
                    d->SetAsBytes(s->AsBytes());
                else
                    d->SetAsString(s->AsString());
                break;
            case TFieldKind::Date: case TFieldKind::Time: case TFieldKind::DateTime: case TFieldKind::TimeStamp:
                d->SetAsFloat(s->AsFloat());
                break;
            default:
                if (nameIs(s, "Bild")) d->SetAsBytes(s->AsBytes());
                else d->SetAsVariant(s->AsVariant());
                break;
        }
        d->SetReadOnly(ro);
    }
    // The loop above skips both fields; clearing them here also removes a value that Append may
    // have filled in.
    for (const char* n : {"IDGUID", "IDGUIDT"})
        if (TField* d = dest.FindField(QLatin1String(n))) d->Clear();
    if (post) dest.Post();
}

// Writes nothing when either pointer is null or both values are null, and never copies into the
// identity fields. The destination's dataset must already accept edits.
void CopyFieldValue(TField* source, TField* dest) {
    if (!source || !dest) return;
    if (source->IsNull() && dest->IsNull()) return;
    dest->SetReadOnly(false);
    if (nameIs(dest, "ID") || nameIs(dest, "IDGUID") || nameIs(dest, "IDGUIDT")) return;
    if (source->IsNull()) {
        dest->Clear();
        return;
    }
    // Floating-point and date kinds are passed as numbers, without a detour through formatted
    // text; the other kinds go as strings.
    switch (source->Kind()) {
        case TFieldKind::Float: case TFieldKind::Date: case TFieldKind::Time: case TFieldKind::DateTime:
        case TFieldKind::TimeStamp:
            dest->SetAsFloat(source->AsFloat());
            break;
        default: dest->SetAsString(source->AsString()); break;
    }
}

}  // namespace vorak
