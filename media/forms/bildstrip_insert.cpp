// The picture menu's handlers of a strip: inserting a picture from the clipboard or a file as
// a new one or in place of the selected one, dropping a file on the strip, and deleting a
// picture. The rows, the set's order and the record's Foto_ID change in one transaction.
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <algorithm>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "database/recordcopy.h"
#include "foundation/configvalues.h"
#include "foundation/dialogs.h"
#include "foundation/uErrMessages.h"
#include "media/forms/bildstrip.h"
#include "media/forms/bildstrip_texts.h"
#include "media/forms/fBildSize.h"
#include "media/picturecache.h"
#include "media/pictureinsert.h"
#include "ui/forms/components.h"
#include "ui/forms/dbcontrols.h"
#include "ui/mainhost.h"

namespace vorak {

namespace {

bool Editing(const TDataSet& ds) { return ds.State() == TDataSetState::Edit || ds.State() == TDataSetState::Insert; }

// The flag goes back to its old value on both ways out, so a set that throws does not leave the
// field writable. The exception then goes on to the caller, whose handler undoes the rest.
void SetIgnoringReadOnly(TField* field, const std::function<void(TField*)>& set) {
    const bool ro = field->ReadOnly();
    field->SetReadOnly(false);
    try {
        set(field);
    } catch (...) {
        field->SetReadOnly(ro);
        throw;
    }
    field->SetReadOnly(ro);
}

// The text of the focused data-aware edit or memo of ds into its field when it differs.
void FocusedTextToField(TDataSet& ds) {
    // Text still being typed lives only in the control. LinkRecord posts the dataset, so without
    // this step the post would store the old value. An equal text is not assigned, and a control
    // of another dataset or a read-only field is left alone.
    QWidget* focus = QApplication::focusWidget();
    TField* field = nullptr;
    QString text;
    if (auto* e = qobject_cast<TDBEdit*>(focus)) {
        field = e->Field();
        text = e->text();
    } else if (auto* m = qobject_cast<TDBMemo*>(focus)) {
        field = m->Field();
        text = m->toPlainText();
    }
    if (field && field->DataSet() == &ds && !field->ReadOnly() && field->AsString() != text) field->SetAsString(text);
}

// Writes a picture about to be lost to the temporary directory; a failure is logged only.
void SaveBackup(const TBildDetail& tile) {
    const QString name = DeletedPictureName(tile.FotoID, tile.Bezeichnung, tile.BildTyp);
    const QString dir = TempDir.isEmpty() ? QDir::tempPath() + QLatin1Char('/') : TempDir;
    const QString path = QDir(dir).filePath(name);
    // A tile without a picture ends in the log just like a failed save, since neither leaves a
    // file. The caller is not told and carries on.
    if (tile.Picture.isNull() || !tile.Picture.save(path, tile.BildTyp.toLatin1().constData()))
        StripLog(QStringLiteral("Error on save deleted picture: ") + name);
}

// Moves the tile at from to to by swapping neighbours, their Index values with them.
void MoveTile(std::vector<std::unique_ptr<TBildDetail>>& tiles, size_t from, size_t to) {
    // Neighbour by neighbour, the tiles in between keep their order, and swapping Index back keeps
    // each number equal to its place. Moving 0 to 2 in A0 B1 C2 gives B0 A1 C2, then B0 C1 A2.
    // Equal from and to change nothing. Only the owning pointers move, so raw pointers such as
    // Selected stay valid.
    while (from < to) {
        std::swap(tiles[from], tiles[from + 1]);
        std::swap(tiles[from]->Index, tiles[from + 1]->Index);
        ++from;
    }
    while (from > to) {
        std::swap(tiles[from], tiles[from - 1]);
        std::swap(tiles[from]->Index, tiles[from - 1]->Index);
        --from;
    }
}

}  // namespace

// The main window's query is looked up on each call and preferred. The strip's own one is created
// at the first need and then kept. Since the query may be shared, EinfBild closes it and sets its
// connection before use, and closes it again at the end.
TZQuery& TBildStrip::Foto() {
    if (TMainHost* h = TMainHost::instance())
        if (auto* q = dynamic_cast<TZQuery*>(h->FindMainComponent(QStringLiteral("qFoto")))) return *q;
    if (!ownFoto_) ownFoto_.reset(CreateQuery(Connection));
    return *ownFoto_;
}

// The order matters: IsEmpty is asked only of a dataset that exists and is open.
bool TBildStrip::HasRecord() const { return DataSet && DataSet->Active() && !DataSet->IsEmpty(); }

void TBildStrip::mnBildEinfZWClick() { InsertFromClipboard(true); }
void TBildStrip::mnBildEinfDateiClick() { InsertFromDialog(true); }
void TBildStrip::mnBildEinfUebZWClick() { InsertFromClipboard(false); }
void TBildStrip::mnBildEinfUebDateiClick() { InsertFromDialog(false); }

void TBildStrip::mnBildCopyClick() {
    // What is copied is the image the tile holds in memory, not the stored bytes, so no query
    // runs.
    if (Selected && !Selected->Picture.isNull()) QApplication::clipboard()->setImage(Selected->Picture);
}

void TBildStrip::InsertFromClipboard(bool asNew) {
    TraceScope trace(QStringLiteral("TBildList.mnBildEinfZWClick"));
    if (!HasRecord()) return;
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (!mime || !mime->hasImage()) return;
    const QImage picture = QApplication::clipboard()->image();
    if (picture.isNull()) return;
    // EinfBild takes encoded bytes with their type, so the clipboard image is first written as a
    // BMP into memory. The buffer's position is at its end after the save; EinfBild goes back to 0
    // before it reads. The empty file name means that no BildDatei is written.
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    picture.save(&stream, "BMP");
    EinfBild(asNew, stream, QStringLiteral("BMP"), QString());
}

void TBildStrip::InsertFromDialog(bool asNew) {
    TraceScope trace(QStringLiteral("TBildList.mnBildEinfDateiClick"));
    if (!HasRecord()) return;
    QString title = QStringLiteral("Vorhandenes Bild auswählen");
    QString filter = PictureDialogFilter();
    TOpenDialog* oPic = nullptr;
    if (TMainHost* h = TMainHost::instance()) oPic = qobject_cast<TOpenDialog*>(h->FindMainComponent(QStringLiteral("oPic")));
    if (oPic) {
        oPic->Title = title;
        // A filter set on oPic wins over the built-in one, while a configured BildDir replaces its
        // initial directory. Without oPic the dialog gets the built-in filter and BildDir.
        if (!oPic->Filter.isEmpty()) filter = oPic->Filter;
        if (!BildDir.isEmpty()) oPic->InitialDir = BildDir;
    }
    const std::optional<QString> chosen =
        Dialogs::instance().chooseOpenFile(title, oPic ? oPic->InitialDir : BildDir, filter);
    if (!chosen || chosen->isEmpty()) return;
    if (oPic) oPic->FileName = *chosen;
    InsertFile(asNew, *chosen);
}

// A file that is missing, unreadable or cannot be opened ends the insert without a message. The
// file stays open until EinfBild returns, as that reads from it.
void TBildStrip::InsertFile(bool asNew, const QString& fileName) {
    const QFileInfo fi(fileName);
    if (!fi.isFile() || !fi.isReadable()) return;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return;
    EinfBild(asNew, file, PictureFileType(fileName), fileName);
}

void TBildStrip::BildEinfDatei(const QString& fileName) {
    TraceScope trace(QStringLiteral("TBildList.BildEinfDatei"));
    const TMainHost* host = TMainHost::instance();
    if (Locked || (host && host->ReadOnlyMode()) || !HasRecord()) return;
    InsertFile(true, fileName);
}

void TBildStrip::ReloadFromDatabase() {
    // Resetting the remembered ids and marking every tile makes the next load start afresh instead
    // of taking the record for unchanged. OnTimer is called directly, so the strip is current on
    // return, without the usual delay.
    LoadedFotoID.fill(-1);
    for (auto& d : Details) d->Reload = true;
    OnTimer();
}

void TBildStrip::LinkRecord(qint64 fotoID) {
    if (!DataSet || !DataSet->Active()) return;
    TField* link = DataSet->FindField(QStringLiteral("Foto_ID"));
    // An unchanged link leaves the dataset alone: adding a second picture to a set keeps the same
    // first id, so the record is neither edited nor posted.
    if (!link || link->AsLargeInt() == fotoID) return;
    const TMainHost* host = TMainHost::instance();
    // A dataset the user is already editing is not put into edit mode again, but the Post below
    // stores the whole record, the user's pending input included. That is why the focused
    // control's text is fetched first.
    if (Editing(*DataSet)) {
        if (host && host->FindMainComponent(DataSet->Name()) == DataSet) FocusedTextToField(*DataSet);
    } else {
        DataSet->Edit();
    }
    SetIgnoringReadOnly(link, [fotoID](TField* f) {
        // No picture is stored as an empty field, not as 0.
        if (fotoID > 0)
            f->SetAsLargeInt(fotoID);
        else
            f->Clear();
    });
    DataSet->Post();
}

void TBildStrip::EinfBild(bool asNew, QIODevice& stream, const QString& typ, const QString& fileName) {
    TraceScope trace(QStringLiteral("TBildList.EinfBild"));
    if (!Connection || stream.size() == 0) return;
    stream.seek(0);
    const QByteArray input = stream.readAll();
    QWidget* owner = Host ? Host->window() : nullptr;
    // Everything up to here only reads. When no picture comes back, the method ends with rows,
    // tiles and dataset untouched.
    const std::optional<TPreparedPicture> prepared = PreparePicture(
        input, typ, PictureEncoder(), [owner](qint64 best) { return TfrmBildSize::Ask(owner, best); });
    if (!prepared) return;
    // Decoded from the prepared bytes rather than the input, so the tile shows what is stored.
    QImage shown;
    shown.loadFromData(prepared->bytes);

    // Called only once the picture is settled, and before the dataset's state is noted below, so a
    // change of state made by the callback is already counted.
    if (OnBeforeChange) OnBeforeChange(*this);
    TZQuery& q = Foto();
    q.Close();
    q.SetConnection(Connection);
    // Both values are for the error path: they tell whether the edit mode was the user's and which
    // Foto_ID to put back.
    const bool datasetWasEditing = DataSet && Editing(*DataSet);
    const QVariant oldLink = DataSet && DataSet->Active() && DataSet->FindField(QStringLiteral("Foto_ID"))
                                 ? DataSet->FindField(QStringLiteral("Foto_ID"))->AsVariant()
                                 : QVariant();
    // Points at the tile itself, not at its slot in Details, so it outlives the push_back and the
    // reordering below.
    TBildDetail* target = nullptr;
    try {
        TransactionGuard tx(*Connection);
        // Replacing needs a selected tile in a set that belongs to the record. Otherwise the
        // picture is added as a new one, even when asNew is false.
        if (!asNew && !Details.empty() && OwnFirstSet && Selected) {
            target = Selected;
            SaveBackup(*target);  // the replaced picture is kept as a deleted one would be
        } else {
            // The pictures on show are not the record's own, so their tiles are freed and the new
            // picture starts a set for the record.
            if (!OwnFirstSet)
                for (auto& d : Details) d->SetInUse(false);
            const TBildDetail* first = Details.empty() ? nullptr : Details.front().get();
            // A set is one head row, with the other rows naming its ID in ID_ID. With 40 as head,
            // a new row 57 gets ID_ID 40. With no own picture in front, head is 0, ID_ID stays
            // empty and 57 becomes the head, which LinkRecord then writes to Foto_ID.
            const qint64 head = first && first->InUse && !first->Foreign ? first->FotoID : 0;
            q.SQL().SetText(QStringLiteral("SELECT * FROM foto WHERE ID=0"));
            q.Open();
            q.Append();
            q.FieldByName(QStringLiteral("Tabelle"))->SetAsString(FotoTabelle(DataSet ? DataSet->Name() : QString()));
            q.FieldByName(QStringLiteral("BildTyp"))->SetAsString(prepared->typ);
            if (head > 0) q.FieldByName(QStringLiteral("ID_ID"))->SetAsLargeInt(head);
            q.Post();
            const qint64 newId = q.FieldByName(QStringLiteral("ID"))->AsLargeInt();
            // A freed tile is reused before a new one is made; mnBildDeleteClick leaves such tiles
            // at the end of Details.
            for (auto& d : Details)
                if (!d->InUse) {
                    target = d.get();
                    break;
                }
            if (!target) {
                if (LogLevel >= 2)
                    StripLog((Details.empty() ? QStringLiteral(" AddBild (Einfg1): ") : QStringLiteral(" AddBild (Einfg2): ")) +
                             QString::number(Details.size()));
                Details.push_back(std::make_unique<TBildDetail>(this, int(Details.size())));
                target = Details.back().get();
                target->SetHint(MarkPos, Position ? Position->x : 0, Position ? Position->y : 0, Position ? Position->z : 0);
            }
            target->FotoID = newId;
            target->FileName.clear();
            target->Foreign = false;
            target->SetInUse(true);
            q.Close();
            FirstIndex = int(Details.size()) - 1;
            LoadedFotoID[0] = Details.front()->FotoID;
        }
        // the record's own pictures first
        for (bool swapped = true; swapped;) {
            swapped = false;
            for (size_t i = 1; i < Details.size(); ++i)
                if (Details[i]->InUse && !Details[i]->Foreign && Details[i - 1]->Foreign) {
                    MoveTile(Details, i, i - 1);
                    swapped = true;
                }
        }

        const QString hint = TileHint(StripLangText(15, "Bildgröße:"), StripLangText(16, "Byte"), prepared->bytes.size(),
                                      prepared->typ, target->FotoID, target->Foreign, false);
        target->Picture = shown;
        if (target->img) target->img->setToolTip(hint);
        if (TMainHost* h = TMainHost::instance()) h->SetStatusText(hint.section(QStringLiteral("\r\n"), 0, 0));

        q.Close();
        // New and replaced pictures meet here: the row is read again by its ID, and one piece of
        // code writes the bytes, name and type for both.
        q.SQL().SetText(QStringLiteral("SELECT * FROM foto WHERE ID = ") + QString::number(target->FotoID));
        q.Open();
        q.Edit();
        q.FieldByName(QStringLiteral("Bild"))->SetAsBytes(prepared->bytes);
        if (TField* name = DataSet ? DataSet->FindField(QStringLiteral("Bezeichnung")) : nullptr)
            q.FieldByName(QStringLiteral("Bezeichnung"))->SetAsString(name->AsString());
        q.FieldByName(QStringLiteral("BildTyp"))->SetAsString(prepared->typ);
        if (!fileName.isEmpty()) {
            const QString link = ShortenPictureLink(fileName);
            // Only a shortened link, one starting with "(", is stored; for other paths the field
            // is not written.
            if (link.startsWith(QLatin1Char('('))) q.FieldByName(QStringLiteral("BildDatei"))->SetAsString(link);
        }
        q.Post();
        if (q.FieldByName(QStringLiteral("ID"))->AsLargeInt() == 0) q.Refresh();
        target->BildTyp = prepared->typ;
        target->Bezeichnung = q.FieldByName(QStringLiteral("Bezeichnung"))->AsString();
        target->AendDatum = q.FieldByName(QStringLiteral("AendDatum"))->AsVariant();

        // Done before the commit so that the picture row and the record's link are kept or dropped
        // together.
        LinkRecord(Details.front()->FotoID);
        tx.Commit();
        OwnFirstSet = true;  // the first set is the record's own now
    } catch (...) {
        // The guard was declared inside the try block, so it is already gone when this runs, and
        // the reload below reads the table after the transaction has ended. The query may be
        // shared and must not stay in edit mode.
        if (Editing(q)) q.Cancel();
        q.Close();
        if (DataSet && Editing(*DataSet)) {
            // An edit begun by LinkRecord is cancelled whole. If the user was editing before, only
            // Foto_ID gets its old value back and the other input stays.
            if (!datasetWasEditing) {
                DataSet->Cancel();
            } else if (TField* link = DataSet->FindField(QStringLiteral("Foto_ID"))) {
                SetIgnoringReadOnly(link, [&](TField* f) { f->SetAsVariant(oldLink); });
            }
        }
        ReloadFromDatabase();
        throw;
    }
    q.Close();
    // A replaced picture keeps its ID, so the cache could still hold the old image under the same
    // key. It is dropped before the tile is loaded again.
    PictureCache().Drop(Connection->Name(), target->FotoID);
    target->Reload = true;
    Layout();
}

void TBildStrip::mnBildDeleteClick() {
    TraceScope trace(QStringLiteral("TBildList.mnBildDeleteClick"));
    if (!Selected || !Connection) return;
    if (!Dialogs::instance().yesNo(StripLangText(102, "Bild löschen"),
                                   StripLangText(103, "Soll das Bild wirklich gelöscht werden?")))
        return;
    TBildDetail* tile = Selected;
    const qint64 id = tile->FotoID;
    // The backup is written before the first change to the rows. Being a file, it stays even if
    // the deletion fails and is rolled back.
    SaveBackup(*tile);
    tile->SetInUse(false);
    const bool wasFirst = !Details.empty() && Details.front().get() == tile;
    const bool datasetWasEditing = DataSet && Editing(*DataSet);
    // The row to remove is the picture's own, unless it heads a set with further members; then it
    // is the first member's row.
    qint64 deleted = id;
    try {
        TransactionGuard tx(*Connection);
        std::unique_ptr<TZQuery> members(CreateQuery(Connection));
        members->SQL().SetText(QStringLiteral("SELECT * FROM foto WHERE ID_ID=") + QString::number(id) +
                               QStringLiteral(" ORDER BY ID"));
        members->Open();
        if (!members->IsEmpty()) {
            // the first member takes the head's place: every owner keeps pointing at the set
            std::unique_ptr<TZQuery> head(CreateQuery(Connection));
            head->SQL().SetText(QStringLiteral("SELECT * FROM foto WHERE ID=") + QString::number(id));
            head->Open();
            if (!head->IsEmpty()) {
                // Example: head 40 with members 41 and 42. The contents of 41 go into row 40, and
                // row 41 is deleted instead. Row 42 and every Foto_ID of 40 stay valid. ID_ID has
                // to be cleared, since the copied value would make row 40 a member of itself.
                CopyRecord(*members, *head);
                head->FieldByName(QStringLiteral("ID_ID"))->Clear();
                head->Post();
                deleted = members->FieldByName(QStringLiteral("ID"))->AsLargeInt();
            }
        }
        std::unique_ptr<TZQuery> del(CreateQuery(Connection));
        ExecQuerySQL(*del, QStringLiteral("DELETE FROM foto WHERE ID=") + QString::number(deleted));
        // The tiles have not been moved yet, so Details[1] is still the deleted tile's right
        // neighbour. If it is an own picture in use, it takes over the head's ID, 40 in the
        // example, and Foto_ID needs no change. Otherwise the record has no first picture left and
        // its link is cleared.
        TBildDetail* second = Details.size() > 1 ? Details[1].get() : nullptr;
        if (wasFirst && second && second->InUse && !second->Foreign) {
            second->FotoID = id;  // it now shows the head row
            second->Reload = true;
        } else if (wasFirst && DataSet && DataSet->Active()) {
            TField* link = DataSet->FindField(QStringLiteral("Foto_ID"));
            if (link && link->AsLargeInt() > 0) {
                if (!Editing(*DataSet)) DataSet->Edit();
                SetIgnoringReadOnly(link, [](TField* f) { f->Clear(); });
                DataSet->Post();
            }
        }
        tx.Commit();
    } catch (...) {
        // Only an edit begun here is cancelled. The reload also brings back the tile that was
        // taken out of use before the transaction.
        if (DataSet && Editing(*DataSet) && !datasetWasEditing) DataSet->Cancel();
        ReloadFromDatabase();
        throw;
    }
    // Both IDs may be stale: the head's row can hold another picture now, and the deleted row is
    // gone. Without members both are the same ID.
    PictureCache().Drop(Connection->Name(), id);
    PictureCache().Drop(Connection->Name(), deleted);
    // The tile object lives on for reuse, so the selection is reset here rather than left on a
    // tile without a picture.
    if (Selected == tile) Selected = nullptr;
    for (size_t i = 0; i < Details.size(); ++i)
        if (Details[i].get() == tile) {
            // The freed tile goes to the end and those behind it move up one place, which keeps
            // the remaining pictures together at the front.
            MoveTile(Details, i, Details.size() - 1);
            break;
        }
    Layout();
}

}  // namespace vorak
