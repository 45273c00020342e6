/*
 * Turns datasets into printed lists: the current record becomes a PrintRow, the template is cut
 * into head, row block and tail, and each filled piece is collected in a ListRun. The head is
 * filled from the row Data stands on at entry, the block once for each printed row, the tail from
 * the last row. Sums grow during the loop and are replaced only in the joined text, which is then
 * written, logged and opened through the callbacks of ListPrintEnv. Pictures are looked up by ID
 * over the connection in that environment. A finished print leaves Data's cursor moved to the last
 * row.
 */
#include "exchange/htmlprint_data.h"

#include <memory>

#include "database/dataset.h"
#include "database/queryfactory.h"
#include "foundation/KvUtilK.h"
#include "foundation/htmlcodec.h"
#include "foundation/uErrMessages.h"

namespace vorak {

namespace {

// Kinds for which PrintRowOf also uses the plain string as display text, unless the field has its
// own OnGetText handler.
bool isMemo(TFieldKind k) {
    return k == TFieldKind::Memo || k == TFieldKind::FmtMemo || k == TFieldKind::WideMemo || k == TFieldKind::OraClob ||
           k == TFieldKind::Blob;
}

bool isDateKind(TFieldKind k) {
    return k == TFieldKind::Date || k == TFieldKind::DateTime || k == TFieldKind::TimeStamp;
}

// A missing field, NULL and a stored 0 all give 0; callers ask has() first where a missing column
// must be told apart.
qint64 intOf(const TDataSet& ds, const char* name) {
    const TField* f = ds.FindField(QLatin1String(name));
    return f && !f->IsNull() ? f->AsLargeInt() : 0;
}

bool has(const TDataSet& ds, const char* name) { return ds.FindField(QLatin1String(name)) != nullptr; }

double floatOf(const TDataSet& ds, const char* name) {
    const TField* f = ds.FindField(QLatin1String(name));
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

// Active is tested before IsEmpty, so a closed dataset is not asked for its rows.
bool usable(const TDataSet* ds) { return ds && ds->Active() && !ds->IsEmpty(); }

// One column of a picture query, by position as the driver gives it.
std::pair<qint64, qint64> twoIds(TZConnection& db, const QStringList& lines) {
    // Returns the second and third columns, not the first: "SELECT ID, Foto_ID, tree_typ_ID" gives
    // the pair (Foto_ID, tree_typ_ID). Each query must therefore list ID, or some other filler, in
    // front.
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&db));
    for (const QString& l : lines) q->SQL().Add(l);
    q->Open();
    // No row gives the same {0, 0} as NULL columns, so callers only need to test for an ID above
    // 0.
    if (q->IsEmpty() || q->FieldCount() < 2) return {0, 0};
    const qint64 a = q->Fields(1)->IsNull() ? 0 : q->Fields(1)->AsLargeInt();
    // The third column is optional; a two-column query gives 0 here and its caller takes only
    // .first.
    const qint64 b = q->FieldCount() > 2 && !q->Fields(2)->IsNull() ? q->Fields(2)->AsLargeInt() : 0;
    return {a, b};
}

// The output list and the running state of one print.
struct ListRun {
    QStringList out;
    double gPreis = 0, vpSum = 0, menge = 0;
    int n = 0;
};

// Joins the pieces with line feeds and replaces the sums over the whole text. This has to wait
// until the end: the head is filled before the first row is added, and yet it may show a total.
// The file is saved before env.open gets its name.
void writeOutput(const ListRun& run, const QString& file, const ListPrintEnv& env, bool html) {
    QString text = run.out.join(QLatin1Char('\n'));
    ReplaceSums(text, run.gPreis, run.vpSum, run.menge);
    TStringListUTF8 list;
    list.SetText(text);
    list.SaveToFile(file);
    if (env.log) env.log(file);
    if (env.open) env.open(file, html);
}

// "Print Liste, Main:" and "Print Liste, Detail:", each followed by the field names.
void logFields(const ListPrintEnv& env, TDataSet* main, TDataSet& data) {
    if (!env.log) return;
    if (main && main->Active()) {
        env.log(QStringLiteral("Print Liste, Main:"));
        env.log(FieldNameLine(*main));
    }
    env.log(QStringLiteral("Print Liste, Detail:"));
    env.log(FieldNameLine(data));
}

// Collects the sources of the output name in order of precedence: Data's Auftrag, else Main, else
// Data's Bezeichnung. The existence of the column decides, not its content, so an empty Auftrag
// still keeps Main out. The caller must have moved Data to the last row, whose values are read
// here.
ListNameInput nameInput(const QString& templateFile, TDataSet& data, TDataSet* main, bool html) {
    ListNameInput n;
    n.templateFile = templateFile;
    n.html = html;
    if (const TField* a = data.FindField(QStringLiteral("Auftrag"))) {
        n.auftrag = a->AsString();
    } else if (main) {
        n.mainGiven = true;
        if (TField* b = main->FindField(QStringLiteral("Bezeichnung"))) n.mainName = b->AsString();
        if (TField* a2 = main->FindField(QStringLiteral("Adr_ID"))) n.mainAdr = a2->DisplayText();
    } else if (const TField* b = data.FindField(QStringLiteral("Bezeichnung"))) {
        n.dataName = b->AsString();
    }
    return n;
}

}  // namespace

// Copies the values out of the record, so the row stays usable after the dataset has moved on, as
// mainRow is throughout a print.
PrintRow PrintRowOf(TDataSet& ds) {
    PrintRow row;
    row.reserve(size_t(ds.FieldCount()));
    for (int i = 0; i < ds.FieldCount(); ++i) {
        TField* f = ds.Fields(i);
        PrintField p;
        p.name = f->FieldName();
        const TFieldKind k = f->DataType();
        p.isDate = isDateKind(k);
        // AendDatum gets a date whatever its column type, but isDate stays false unless the type
        // is a date kind. A NULL or invalid value leaves date unset.
        if (!f->IsNull() && (p.isDate || p.name.compare(QLatin1String("AendDatum"), Qt::CaseInsensitive) == 0)) {
            const QDateTime t = f->AsDateTime();
            if (t.isValid()) p.date = t.date();
        }
        p.full = f->AsString();
        // A memo without a handler shows its whole text; with a handler, the handler's text wins
        // as for other kinds.
        p.display = isMemo(k) && !f->OnGetText ? p.full : f->DisplayText();
        row.push_back(std::move(p));
    }
    return row;
}

QString FieldNameLine(const TDataSet& ds) { return ds.FieldNames().join(QStringLiteral(", ")); }

// Collects the record with this ID together with the records that refer to it through ID_ID, so
// one ID can yield several pictures.
std::vector<PrintPicture> ReadPictures(TZConnection& db, qint64 fotoId) {
    std::vector<PrintPicture> out;
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&db));
    q->SQL().Add(QStringLiteral("SELECT * FROM foto WHERE ID=") + QString::number(fotoId));
    q->SQL().Add(QStringLiteral(" OR ID_ID=") + QString::number(fotoId));
    q->Open();
    TField* bild = q->FindField(QStringLiteral("Bild"));
    TField* typ = q->FindField(QStringLiteral("BildTyp"));
    // Records with a NULL Bild are skipped; a missing BildTyp column only leaves the type empty.
    for (q->First(); !q->Eof(); q->Next())
        if (bild && !bild->IsNull()) out.push_back({typ ? typ->AsString() : QString(), bild->AsBytes()});
    q->Close();
    return out;
}

QString PictureText(TZConnection& db, qint64 fotoId) { return ImageTags(ReadPictures(db, fotoId)); }

// Appends up to three lookups to one text. IDs below 1 skip their part, so a line without a
// variant still shows the part's picture.
QString PartPictureText(TZConnection& db, qint64 partId, qint64 variantId) {
    QString out;
    if (partId > 0) {
        auto [foto, typ] = twoIds(db, {QStringLiteral("SELECT ID, Foto_ID, tree_typ_ID FROM bauteil WHERE ID=") +
                                       QString::number(partId)});
        // The type's picture is only a fallback: with Foto_ID NULL and tree_typ_ID 7, the Foto_ID
        // of tree_typ 7 is used; with a Foto_ID of its own, the type is not queried.
        if (foto < 1 && typ > 0)
            foto = twoIds(db, {QStringLiteral("SELECT ID, Foto_ID FROM tree_typ WHERE ID=") + QString::number(typ)}).first;
        if (foto > 0) out += PictureText(db, foto);
    }
    if (variantId > 0) {
        const auto [foto, gehause] = twoIds(db, {QStringLiteral("SELECT ID, Foto_ID, Gehause_ID FROM bauteilvariante"),
                                                 QStringLiteral("WHERE ID=") + QString::number(variantId)});
        if (foto > 0) out += PictureText(db, foto);
        // Unlike the type above, the package picture is added to the variant's own and does not
        // replace it.
        if (gehause > 0) {
            const qint64 g = twoIds(db, {QStringLiteral("SELECT ID, Foto_ID FROM gehause WHERE ID=") + QString::number(gehause)}).first;
            if (g > 0) out += PictureText(db, g);
        }
    }
    return out;
}

// Fills the head, then the block for each row that counts, then the tail. The result says only
// whether a supplier choice was posted: false is returned for a finished print as well as for one
// that stopped early, and file tells the two apart, being cleared first and set last.
bool PrintListe(const QString& templateFile, TDataSet* data, TDataSet* main, qint64 supplierId, const ListPrintEnv& env,
                QString* file) {
    TraceScope trace(QStringLiteral("PrintListe"));
    if (file) file->clear();
    if (!FileExistsU8(templateFile) || !usable(data)) return false;
    const bool html = IsHtmlTemplate(templateFile);
    logFields(env, main, *data);
    const QString text = TStringListUTF8::ReadText(templateFile);
    if (text.isEmpty()) return false;
    // The row count matters because a template without markers is still accepted for a list of at
    // most one row.
    const std::optional<TemplateCut> cut = CutListTemplate(text, data->RecordCount(), html);
    if (!cut) {
        if (env.markerMessage) env.markerMessage();
        return false;
    }
    const bool mainGiven = usable(main);
    // Main is read once; its cursor does not move during the print, so all pieces share this row.
    const PrintRow mainRow = mainGiven ? PrintRowOf(*main) : PrintRow();
    ListRun run;
    bool assigned = false;

    // Takes a fresh copy of Data's current record on every call. In the loop it must run after the
    // supplier choice is posted, or the block would show the old value. The callbacks refer to
    // locals of this function, which is fine as long as they are used only during the
    // FillListPiece call.
    auto fill = [&](const QString& piece) {
        const PrintRow row = PrintRowOf(*data);
        ListPieceInput in;
        in.main = mainGiven ? &mainRow : nullptr;
        in.data = &row;
        in.html = html;
        in.n = run.n;
        if (has(*data, "Lief1_Adr_ID"))
            in.supplierValue = [&](const QString& x) -> std::optional<QString> {
                // The Lief1_ column stands for both: if it is missing, the placeholder is skipped
                // even when the second supplier is the one printed.
                if (!data->FindField(QStringLiteral("Lief1_") + x)) return std::nullopt;
                QString prefix;
                // Picks the column set by supplier: for supplier 12 with Lief1_Adr_ID 7 and
                // Lief2_Adr_ID 12, X is read from Lief2_X. If neither matches, nullopt is
                // returned.
                if (intOf(*data, "Lief1_Adr_ID") == supplierId)
                    prefix = QStringLiteral("Lief1_");
                else if (intOf(*data, "Lief2_Adr_ID") == supplierId)
                    prefix = QStringLiteral("Lief2_");
                else
                    return std::nullopt;
                TField* f = data->FindField(prefix + x);
                return f ? f->DisplayText() : QString();
            };
        in.image = [&] {
            // The row's own Foto_ID comes first, followed by the pictures of part and variant when
            // Data has both ID columns; without a connection the text stays empty.
            QString t = has(*data, "Foto_ID") && env.db ? PictureText(*env.db, intOf(*data, "Foto_ID")) : QString();
            if (env.db && has(*data, "Bauteil_ID") && has(*data, "BauteilVariante_ID"))
                t += PartPictureText(*env.db, intOf(*data, "Bauteil_ID"), intOf(*data, "BauteilVariante_ID"));
            return t;
        };
        in.mainImage = [&] {
            return mainGiven && env.db && has(*main, "Foto_ID") ? PictureText(*env.db, intOf(*main, "Foto_ID")) : QString();
        };
        in.projectImage = env.projectImage;
        run.out << FillListPiece(piece, in, env.clock);
    };

    // run.n is still 0 here, and the row shown is the one Data stood on when the print was
    // started.
    fill(cut->head);
    const bool orderLines = has(*data, "Lief1_GPreis");
    for (data->First(); !data->Eof(); data->Next()) {
        // Only an explicit 0 suppresses the row; a NULL Druck or a dataset without that column
        // prints it.
        if (const TField* d = data->FindField(QStringLiteral("Druck")); d && !d->IsNull() && d->AsInteger() == 0) continue;
        // The sum columns exclude one another: a dataset with GPreis never reaches VPSum or the
        // supplier rule below.
        if (has(*data, "GPreis")) {
            run.gPreis += floatOf(*data, "GPreis");
        } else if (has(*data, "VPSum")) {
            run.vpSum += floatOf(*data, "VPSum");
        } else if (orderLines) {
            TField* use = data->FindField(QStringLiteral("UseLief12"));
            const int u = use && !use->IsNull() ? use->AsInteger() : 0;
            // A line with no choice yet is given to the printed supplier if it offers the part.
            // For supplier 12 with Lief2_Adr_ID 12 and UseLief12 at 0, a 2 is posted and
            // Lief2_GPreis is added below. A line already set to 1 keeps its choice and is left
            // out of supplier 12's list.
            if (use && u == 0 && supplierId != 0) {
                int choice = 0;
                if (intOf(*data, "Lief1_Adr_ID") == supplierId)
                    choice = 1;
                else if (intOf(*data, "Lief2_Adr_ID") == supplierId)
                    choice = 2;
                if (choice) {
                    data->Edit();
                    use->SetAsInteger(choice);
                    data->Post();
                    assigned = true;
                }
            }
            // Read again, since the value may just have been posted.
            const int now = use && !use->IsNull() ? use->AsInteger() : 0;
            if (intOf(*data, "Lief1_Adr_ID") == supplierId && now == 1)
                run.gPreis += floatOf(*data, "Lief1_GPreis");
            else if (intOf(*data, "Lief2_Adr_ID") == supplierId && now == 2)
                run.gPreis += floatOf(*data, "Lief2_GPreis");
            else
                continue;
        }
        // Reached only by rows that are printed, so quantity, row number and block count stay in
        // step; lines of another supplier have left by continue.
        if (has(*data, "Menge")) run.menge += floatOf(*data, "Menge");
        ++run.n;
        fill(cut->block);
    }
    // The tail and the file name are taken from the last record, even if that record itself was
    // not printed.
    data->Last();
    fill(cut->tail);
    const QString name = env.tempDir + ListFileName(nameInput(templateFile, *data, mainGiven ? main : nullptr, html));
    writeOutput(run, name, env, html);
    if (file) *file = name;
    return assigned;
}

// Like PrintListe but with a second query run for each row, and without the supplier rule. Main
// must be given, though it may be closed or empty; its placeholders then have no row to draw on.
bool PrintListeDet(const QString& templateFile, TDataSet* data, TZQuery* subData, TDataSet* main, const ListPrintEnv& env,
                   QString* file) {
    TraceScope trace(QStringLiteral("PrintListeDet"));
    if (file) file->clear();
    if (!FileExistsU8(templateFile) || !subData || !main || !usable(data)) return false;
    logFields(env, main, *data);
    const QString text = TStringListUTF8::ReadText(templateFile);
    if (text.isEmpty()) return false;
    const std::optional<DetTemplateCut> cut = CutDetTemplate(text);
    if (!cut) {
        if (env.markerMessage) env.markerMessage();
        return false;
    }
    if (env.logLevel == 1 && env.log) {
        if (main->Active()) env.log(QStringLiteral("PrintList Main: ") + FieldNameLine(*main));
        if (data->Active()) env.log(QStringLiteral("PrintList Data: ") + FieldNameLine(*data));
        if (subData->Active()) env.log(QStringLiteral("PrintList SubData: ") + FieldNameLine(*subData));
    }
    const bool mainGiven = usable(main);
    const PrintRow mainRow = mainGiven ? PrintRowOf(*main) : PrintRow();
    const PrintRow* mainPtr = mainGiven ? &mainRow : nullptr;
    ListRun run;
    // Head, row frames and tail all go through here with Data's current row; only the sub-rows are
    // filled by FillDetSubPiece.
    auto fillMain = [&](const QString& piece) {
        const PrintRow row = PrintRowOf(*data);
        run.out << FillDetMainPiece(piece, mainPtr, &row, run.n, env.clock);
    };
    fillMain(cut->head);
    bool subLogged = false;
    for (data->First(); !data->Eof(); data->Next()) {
        if (const TField* d = data->FindField(QStringLiteral("Druck")); d && !d->IsNull() && d->AsInteger() == 0) continue;
        // Rows with a quantity of zero are left out before they reach sums or numbering.
        if (const TField* m = data->FindField(QStringLiteral("Menge")); m && m->AsFloat() == 0) continue;
        if (has(*data, "GPreis"))
            run.gPreis += floatOf(*data, "GPreis");
        else if (has(*data, "VPSum"))
            run.vpSum += floatOf(*data, "VPSum");
        if (has(*data, "Menge")) run.menge += floatOf(*data, "Menge");
        ++run.n;
        // Closed and reopened so that the new VID takes effect; a NULL variant is passed as 0.
        subData->Close();
        subData->ParamByName(QStringLiteral("VID"))->SetAsInteger(intOf(*data, "BauteilVariante_ID"));
        subData->Open();
        // The field names are known only once the query is open, hence the logging inside the
        // loop, done for the first printed row only.
        if (!subLogged && env.log) {
            env.log(QStringLiteral("Print Liste, Detail Bauteil:"));
            env.log(FieldNameLine(*subData));
            subLogged = true;
        }
        // Formats must be set before PrintRowOf reads the display texts of the sub-rows.
        if (TField* e = subData->FindField(QStringLiteral("EPreis")))
            e->SetDisplayFormat(env.subFormat ? env.subFormat(QStringLiteral("EPreis")) : QStringLiteral("0.00###"));
        if (TField* m = subData->FindField(QStringLiteral("Menge"))) m->SetDisplayFormat(QStringLiteral("0.####"));
        // With no sub-rows, only the main frame is printed and the sub-list's head and tail are
        // dropped. A template without DETMAIN markers has an empty main frame, so the sub frame is
        // used in its place and the row still appears.
        if (subData->IsEmpty()) {
            fillMain(cut->mainHead.isEmpty() ? cut->subHead : cut->mainHead);
            fillMain(cut->mainTail.isEmpty() ? cut->subTail : cut->mainTail);
        } else {
            fillMain(cut->mainHead + cut->subHead);
            for (subData->First(); !subData->Eof(); subData->Next()) {
                const PrintRow sub = PrintRowOf(*subData);
                QString address;
                const TField* adr = subData->FindField(QStringLiteral("Adr_ID"));
                const TField* nr = subData->FindField(QStringLiteral("BestellNr"));
                // A shop address needs both columns, a non-empty order number and the callback;
                // otherwise it stays empty. The number is URL-encoded before it is handed over.
                if (adr && nr && !nr->AsString().isEmpty() && env.urlBestnr)
                    address = env.urlBestnr(adr->IsNull() ? 0 : adr->AsLargeInt(), URLEncode(nr->AsString()));
                // Sub-rows carry the number of their Data row, not a count of their own.
                run.out << FillDetSubPiece(cut->subBlock, sub, address, run.n, env.clock);
            }
            fillMain(cut->subTail + cut->mainTail);
        }
        subData->Close();
    }
    data->Last();
    fillMain(cut->tail);
    const QString name = env.tempDir + ListFileName(nameInput(templateFile, *data, mainGiven ? main : nullptr, true));
    writeOutput(run, name, env, true);
    if (file) *file = name;
    return false;
}

}  // namespace vorak
