/*
 * Copies one project and the rows it refers to from the database in use into an SQLite file.
 * ExportProject opens the file, gives it the schema when bauteil is missing, and lets TProjectCopy
 * work inside one exclusive transaction. TProjectCopy follows the reference columns row by row,
 * mostly copying what a row points to before the row itself. inFile is asked before a row is
 * inserted, so the file doubles as the list of rows already visited, and shared parts or pictures
 * arrive once.
 */
#include "exchange/projectexport.h"

#include <QUuid>
#include <memory>

#include "database/connection.h"
#include "database/creators.h"
#include "database/dataset.h"
#include "database/dialect.h"
#include "database/queryfactory.h"
#include "database/recordcopy.h"
#include "exchange/transfer.h"
#include "foundation/uErrMessages.h"

namespace vorak {

namespace {

QString n(qint64 id) { return QString::number(id); }

// A missing column, a NULL and a stored 0 all give 0, which the Copy methods take as "no
// reference".
qint64 idOf(const TDataSet& ds, const char* field) {
    const TField* f = ds.FindField(QLatin1String(field));
    return f && !f->IsNull() ? f->AsLargeInt() : 0;
}

class TProjectCopy {
public:
    TProjectCopy(TZConnection& source, TZConnection& file) : source_(source), file_(file) {}

    void Run(qint64 project) {
        // 5. the project and its versions
        forEach(QStringLiteral("SELECT * FROM projekt WHERE ID=") + n(project) + QStringLiteral("\n OR ID_ID_Version=") + n(project),
                [&](TDataSet& p) {
                    // The return skips this row and what hangs on it; the loop goes on with the
                    // next version.
                    if (inFile(QStringLiteral("projekt"), idOf(p, "ID"))) return;
                    CopyFoto(idOf(p, "Foto_ID"));
                    CopyAdr(idOf(p, "Adr_ID"));
                    CopyBauteil(idOf(p, "Bauteil_ID"), idOf(p, "BauteilVariante_ID"));
                    copyRow(p, QStringLiteral("projekt"));
                    CopyVersion(idOf(p, "ProjektVersion_ID"));
                });
        // 6. the positions of the base project
        forEach(QStringLiteral("SELECT * FROM projektpos WHERE Projekt_ID=") + n(project), [&](TDataSet& pos) {
            // Positions are tested one by one, even when the project row was already in the file,
            // so positions added since an earlier export still get in.
            if (inFile(QStringLiteral("projektpos"), idOf(pos, "ID"))) return;
            CopyFoto(idOf(pos, "Foto_ID"));
            CopyBauteil(idOf(pos, "Bauteil_ID"), idOf(pos, "BauteilVariante_ID"));
            copyRow(pos, QStringLiteral("projektpos"));
        });
        // 7. the history, without its links to positions, costs and addresses
        forEach(QStringLiteral("SELECT * FROM historie WHERE Projekt_ID=") + n(project), [&](TDataSet& h) {
            if (inFile(QStringLiteral("historie"), idOf(h, "ID"))) return;
            CopyFoto(idOf(h, "Foto_ID"));
            // No kosten rows are copied by this class, so a kept Kosten_ID would point at nothing
            // in the file.
            copyRow(h, QStringLiteral("historie"), {"ProjektPos_ID", "Kosten_ID", "Adr_ID", "AdrK_ID"});
        });
    }

private:
    // Runs fn on every row of sql on the database in use.
    template <class F>
    void forEach(const QString& sql, F&& fn) {
        // Each call owns its query, so fn may call forEach again while this cursor is still open;
        // the nested walks below depend on that.
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&source_));
        q->SQL().SetText(sql);
        q->Open();
        for (q->First(); !q->Eof(); q->Next()) fn(*q);
    }
    bool inFile(const QString& table, qint64 id) {
        // Asked on the file's own connection, so it also sees rows posted earlier in the still
        // uncommitted transaction.
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&file_));
        q->SQL().SetText(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ID=") + n(id));
        q->Open();
        return !q->IsEmpty();
    }
    // The current row of src into the file's table; the columns of cleared stay null.
    void copyRow(TDataSet& src, const QString& table, std::initializer_list<const char*> cleared = {}) {
        TZQuery dst;
        dst.SetConnection(&file_);
        // The callers have already found the ID missing, so this result is empty and only gives
        // dst the table's columns.
        dst.SQL().SetText(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ID=") + n(idOf(src, "ID")));
        dst.Open();
        CopyRecordAppend(src, dst, false);
        // Without a pending insert there is nothing to clear or post.
        if (dst.State() != TDataSetState::Insert) return;
        for (const char* c : cleared)
            if (TField* f = dst.FindField(QLatin1String(c))) f->Clear();
        dst.Post();
    }
    // A row by ID not in the file yet: before runs first (with the source row), then the row.
    template <class F>
    void copyOne(const QString& table, qint64 id, F&& before) {
        // For the tree tables this test also ends the climb to the parents: type 7 with parent 3,
        // itself without a parent, calls CopyTyp(3), then CopyTyp(0), which returns; row 3 is
        // written first, then row 7.
        if (id <= 0 || inFile(table, id)) return;
        forEach(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ID=") + n(id), [&](TDataSet& row) {
            before(row);
            copyRow(row, table);
        });
    }
    void CopyFoto(qint64 id) {
        if (id <= 0 || inFile(QStringLiteral("foto"), id)) return;
        // the picture and the pictures linked to it
        forEach(QStringLiteral("SELECT * FROM foto WHERE ID=") + n(id) + QStringLiteral("\n OR ID_ID=") + n(id), [&](TDataSet& f) {
            // A linked picture may have come in earlier through its own reference, so each row is
            // tested again.
            if (!inFile(QStringLiteral("foto"), idOf(f, "ID"))) copyRow(f, QStringLiteral("foto"));
        });
    }
    void CopyAdr(qint64 id) {
        copyOne(QStringLiteral("adr"), id, [&](TDataSet& a) { CopyFoto(idOf(a, "Foto_ID")); });
    }
    void CopyGehause(qint64 id) {
        copyOne(QStringLiteral("gehause"), id, [&](TDataSet& g) { CopyFoto(idOf(g, "Foto_ID")); });
    }
    void CopyTyp(qint64 id) {
        copyOne(QStringLiteral("tree_typ"), id, [&](TDataSet& t) {
            CopyTyp(idOf(t, "ID_ID"));
            CopyFoto(idOf(t, "Foto_ID"));
        });
    }
    void CopyKiste(qint64 id) {
        copyOne(QStringLiteral("kiste"), id, [&](TDataSet& k) {
            CopyKiste(idOf(k, "ID_ID"));
            CopyFoto(idOf(k, "Foto_ID"));
        });
    }
    void CopyVersion(qint64 id) {
        copyOne(QStringLiteral("projektversion"), id, [&](TDataSet& v) {
            CopyVersion(idOf(v, "ID_ID"));
            CopyBauteil(idOf(v, "Bauteil_ID"), idOf(v, "BauteilVariante_ID"));
            CopyFoto(idOf(v, "Foto_ID"));
        });
    }
    // Part and variant are tested separately, because one part can be used with several variants:
    // for part 5 with variants 8 and 9, the second call skips the part and still adds variant 9.
    void CopyBauteil(qint64 part, qint64 variant) {
        if (part <= 0) return;
        copyOne(QStringLiteral("bauteil"), part, [&](TDataSet& b) {
            CopyTyp(idOf(b, "tree_typ_ID"));
            CopyFoto(idOf(b, "Foto_ID"));
        });
        // the variant only when it belongs to this part
        bool withVariant = false;
        if (variant > 0 && !inFile(QStringLiteral("bauteilvariante"), variant)) {
            forEach(QStringLiteral("SELECT * FROM bauteilvariante WHERE ID=") + n(variant), [&](TDataSet& v) {
                // A variant of another part is left out, and the supplier rows taken below are
                // then those without a variant.
                if (idOf(v, "Bauteil_ID") != part) return;
                CopyGehause(idOf(v, "Gehause_ID"));
                // the variant's boxes: those its stock places lie in, with their parents
                forEach(QStringLiteral("SELECT DISTINCT Kiste_ID FROM bauteilkiste WHERE BauteilVariante_ID=") + n(variant) +
                            QStringLiteral(" ORDER BY Kiste_ID"),
                        [&](TDataSet& k) { CopyKiste(idOf(k, "Kiste_ID")); });
                CopyAdr(idOf(v, "Adr_ID"));
                CopyFoto(idOf(v, "Foto_ID"));
                copyRow(v, QStringLiteral("bauteilvariante"));
                withVariant = true;
            });
        }
        // A supplier row without a variant may hold NULL or 0 there, so both are asked for.
        forEach(QStringLiteral("SELECT * FROM bauteiladr\n WHERE Bauteil_ID=") + n(part) +
                    (withVariant ? QStringLiteral("\n AND BauteilVariante_ID=") + n(variant)
                                 : QStringLiteral("\n AND (BauteilVariante_ID IS NULL OR BauteilVariante_ID=0)")),
                [&](TDataSet& o) {
                    if (inFile(QStringLiteral("bauteiladr"), idOf(o, "ID"))) return;
                    CopyAdr(idOf(o, "Adr_ID"));
                    CopyFoto(idOf(o, "Foto_ID"));
                    copyRow(o, QStringLiteral("bauteiladr"));
                });
    }

    TZConnection& source_;
    TZConnection& file_;
};

}  // namespace

void ExportProject(TZConnection& source, const QString& file, qint64 projectId) {
    TraceScope trace(QStringLiteral("TfrmMain.mnPExportClick"));
    // The random part keeps the connection name distinct from other connections open in the
    // process.
    TZConnection conn(QStringLiteral("ProjektExport_") + QUuid::createUuid().toString(QUuid::Id128));
    conn.SetProtocol(QStringLiteral("sqlite-3"));
    conn.SetDatabase(file);
    // Declared before the transaction guard and therefore destroyed after it: a rollback still
    // finds the connection open.
    struct Closing {
        TZConnection& c;
        ~Closing() { c.Disconnect(); }
    } closing{conn};
    conn.Connect();
    // The table bauteil stands for the whole schema; a file that has it is used as it is.
    if (!FileTableExists(conn, QStringLiteral("bauteil"))) {
        // the program's schema for SQLite, then a fresh connection that sees it; the schema
        // layer's state stays with the database in use
        SchemaStateGuard schema;
        conn.Disconnect();
        CreateTables(conn, dbtSQLite);
        // Column lists cached before the tables existed must not be used for the copy.
        TZQuery::ClearColumnCache();
        conn.Connect();
    }
    // an error rolls the whole copy back, so the file keeps what it held
    TransactionGuard tx(conn, /*exclusive=*/true);
    TProjectCopy(source, conn).Run(projectId);
    tx.Commit();
}

}  // namespace vorak
