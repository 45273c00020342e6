/*
 * Gathers the data elements of a 2D part code from datasets and the database and leaves the
 * framing to PartCodeBuilder. GenerateBarcode2DString takes its record from a given stock list,
 * from another given dataset or from the datasets of the current page. Its branches share the
 * builder and the variable variant; if variant is above 0 at the end, the supplier name is looked
 * up and added as 1V. The small readers at the top turn a missing dataset or a NULL field into
 * empty text or 0, so the branches can read without checks of their own.
 */
#include "labels/partcodebuilder.h"

#include <QSqlQuery>
#include <QVariant>

#include "database/connection.h"
#include "database/dataset.h"
#include "foundation/numberformat.h"
#include "labels/labelquery.h"
#include "labels/scandecoder.h"

namespace vorak {

namespace {

TField* field(const TDataSet* ds, const char* name) {
    return ds && ds->Active() ? ds->FindField(QLatin1String(name)) : nullptr;
}

QString text(const TDataSet* ds, const char* name) {
    const TField* f = field(ds, name);
    return f && !f->IsNull() ? f->AsString() : QString();
}

// 0 stands for no id, so callers that follow a reference such as BauteilVariante_ID compare with >
// 0 first.
qint64 id(const TDataSet* ds, const char* name) {
    const TField* f = field(ds, name);
    return f && !f->IsNull() ? f->AsLargeInt() : 0;
}

bool hasRecord(const TDataSet* ds) { return ds && ds->Active() && !ds->IsEmpty(); }

// A quantity of 0 gives "0" and is still written, while NULL gives empty text and AddWhenSet then
// leaves the element out.
QString quantity(const TDataSet* ds, const char* name) {
    const TField* f = field(ds, name);
    return f && !f->IsNull() ? FormatFloat(QStringLiteral("0.####"), f->AsFloat()) : QString();
}

QString ddmmyy(const TDataSet* ds, const char* name) {
    const TField* f = field(ds, name);
    return f && !f->IsNull() ? f->AsDateTime().toString(QStringLiteral("ddMMyy")) : QString();
}

// The SQL has to name its parameter :ID and return the wanted text in its first column. No row and
// a NULL both give empty text.
QString firstName(TZConnection& conn, const QString& sql, qint64 key) {
    QSqlQuery q = RunLabelQuery(conn, sql, {{QStringLiteral("ID"), key}});
    return q.next() && !q.value(0).isNull() ? q.value(0).toString() : QString();
}

// Goes by the object name, not by the fields. ds must not be null, so the caller tests that first.
bool isStockList(const TDataSet* ds) {
    static const QStringList names = {QStringLiteral("qLagerBestell"), QStringLiteral("qLagerBVar"), QStringLiteral("qLagerPPos"),
                                      QStringLiteral("qLagerPGPos"), QStringLiteral("qLagerKKiste")};
    return names.contains(ds->objectName());
}

// Project or device positions (qPPos / qPGPos with their variant fields VBArtikelNr, VBBarcode).
void positionElements(PartCodeBuilder& b, const TDataSet* pos, qint64* variant) {
    if (!hasRecord(pos)) return;
    b.AddWhenSet(QStringLiteral("P"), text(pos, "Bezeichnung"));
    b.AddWhenSet(QStringLiteral("1P"), text(pos, "VBArtikelNr"));
    b.AddWhenSet(QStringLiteral("Q"), quantity(pos, "Menge"));
    b.AddWhenSet(QStringLiteral("S"), text(pos, "SNr"));
    if (const qint64 v = id(pos, "BauteilVariante_ID"); v > 0) {
        b.Add(QStringLiteral("I"), QString::number(v));
        *variant = v;
        b.AddWhenSet(QStringLiteral("B"), text(pos, "VBBarcode"));
    }
    // Added without a test, so a position with a record yields a message even if its other fields
    // are empty.
    b.Add(QStringLiteral("3I"), QString::number(id(pos, "ID")));
    b.AddWhenSet(QStringLiteral("3B"), text(pos, "Barcode"));
}

}  // namespace

std::vector<std::pair<QString, QString>> ReadFixedPartCodeElements(TZConnection& conn) {
    std::vector<std::pair<QString, QString>> out;
    QSqlQuery q = RunLabelQuery(conn, QStringLiteral("SELECT ValInt, ValText, ValMemo FROM param WHERE ParNr=26 ORDER BY ValInt"));
    // An identifier with an empty ValMemo is kept and becomes an element without a value.
    while (q.next())
        if (!q.value(1).toString().isEmpty()) out.emplace_back(q.value(1).toString(), q.value(2).toString());
    return out;
}

QString GenerateBarcode2DString(TZConnection& conn, bool withFixed, TDataSet* given, const PartCodeContext& ctx) {
    PartCodeBuilder b;
    // Has to come before the first Add: Add removes a fixed element with the same identifier, so a
    // fixed 1V, for example, gives way once a supplier is found.
    if (withFixed) b.SetFixed(ReadFixedPartCodeElements(conn));
    qint64 variant = 0;  // its supplier follows as 1V
    auto ds = [&](const char* name) { return ctx.dataset ? ctx.dataset(QLatin1String(name)) : nullptr; };

    // In a stock list, ID and Barcode belong to the stock row and go into 1I and 1B. The variant's
    // own data is therefore read from the database through BauteilVariante_ID. A row without a
    // variant adds nothing.
    if (given && isStockList(given)) {
        if (const qint64 v = id(given, "BauteilVariante_ID"); v > 0) {
            QSqlQuery q = RunLabelQuery(conn,
                                        QStringLiteral("SELECT b.Bezeichnung AS BBez, v.ArtikelNr, v.Bezeichnung, v.Barcode, v.ID, v.Adr_ID "
                                                       "FROM bauteilvariante v LEFT JOIN bauteil b ON (b.ID=v.Bauteil_ID) WHERE v.ID= :ID"),
                                        {{QStringLiteral("ID"), v}});
            if (q.next()) {
                b.Add(QStringLiteral("P"), q.value(0).toString());
                const QString art = q.value(1).toString();
                // The article number goes first, and the variant's name only fills in for it: with
                // no ArtikelNr and the Bezeichnung "0805" the element is 1P0805.
                b.AddWhenSet(QStringLiteral("1P"), art.isEmpty() ? q.value(2).toString() : art);
                b.AddWhenSet(QStringLiteral("B"), q.value(3).toString());
                b.Add(QStringLiteral("I"), QString::number(v));
            }
            b.AddWhenSet(QStringLiteral("1B"), text(given, "Barcode"));
            b.Add(QStringLiteral("1I"), QString::number(id(given, "ID")));
            variant = v;
        }
    } else if (given) {
        // Here the test is for the field, not its content: a present but empty BBezeichnung writes
        // a bare P, a dataset without the field writes none.
        if (field(given, "BBezeichnung")) b.Add(QStringLiteral("P"), text(given, "BBezeichnung"));
        const QString art = text(given, "ArtikelNr");
        b.AddWhenSet(QStringLiteral("1P"), art.isEmpty() ? text(given, "Bezeichnung") : art);
        b.AddWhenSet(QStringLiteral("B"), text(given, "Barcode"));
        if (field(given, "ID")) b.Add(QStringLiteral("I"), QString::number(id(given, "ID")));
        // The supplier comes from the dataset's own address, as displayed. variant stays 0 in this
        // branch, so the lookup at the end cannot add a second 1V.
        if (const qint64 adr = id(given, "Adr_ID"); adr > 0 && ctx.adrText) b.AddWhenSet(QStringLiteral("1V"), ctx.adrText(*given, adr));
    } else {
        switch (ctx.page) {
            case PartCodePage::Parts: {
                TDataSet* vari = ds("qBVari");
                if (!hasRecord(vari)) break;
                b.Add(QStringLiteral("P"), text(ds("qBauteil"), "Bezeichnung"));
                const QString art = text(vari, "ArtikelNr");
                b.AddWhenSet(QStringLiteral("1P"), art.isEmpty() ? text(vari, "Bezeichnung") : art);
                b.AddWhenSet(QStringLiteral("B"), text(vari, "Barcode"));
                b.Add(QStringLiteral("I"), QString::number(id(vari, "ID")));
                if (TDataSet* stock = ds("qBKiste"); ctx.stockTabShowing && hasRecord(stock)) {
                    b.AddWhenSet(QStringLiteral("1B"), text(stock, "Barcode"));
                    b.Add(QStringLiteral("1I"), QString::number(id(stock, "ID")));
                }
                if (id(vari, "Adr_ID") > 0) variant = id(vari, "ID");
                break;
            }
            case PartCodePage::Boxes: {
                TDataSet* kiste = ds("qKiste");
                if (!hasRecord(kiste)) break;
                b.AddWhenSet(QStringLiteral("P"), text(kiste, "Bezeichnung"));
                b.AddWhenSet(QStringLiteral("2B"), text(kiste, "Barcode"));
                b.Add(QStringLiteral("2I"), QString::number(id(kiste, "ID")));
                break;
            }
            case PartCodePage::Orders: {
                TDataSet* order = ds("qBestell");
                if (!hasRecord(order) || id(order, "BauteilVariante_ID") <= 0) break;
                b.Add(QStringLiteral("P"), text(order, "Bauteil"));
                const QString art = text(order, "ArtikelNr");
                b.AddWhenSet(QStringLiteral("1P"), art.isEmpty() ? text(order, "bauteilvariante") : art);
                b.AddWhenSet(QStringLiteral("B"), text(order, "Barcode"));
                variant = id(order, "BauteilVariante_ID");
                b.Add(QStringLiteral("I"), QString::number(variant));
                if (TDataSet* stock = ds("qLagerBestell"); ctx.kisteToggleDown && hasRecord(stock)) {
                    b.AddWhenSet(QStringLiteral("1B"), text(stock, "Barcode"));
                    b.Add(QStringLiteral("1I"), QString::number(id(stock, "ID")));
                }
                break;
            }
            case PartCodePage::ProjectPositions: positionElements(b, ds("qPPos"), &variant); break;
            case PartCodePage::DevicePositions: positionElements(b, ds("qPGPos"), &variant); break;
            case PartCodePage::SingleDevices: {
                TDataSet* e = ds("qPEinzel");
                if (!hasRecord(e)) break;
                b.AddWhenSet(QStringLiteral("P"), text(e, "Variante"));
                b.AddWhenSet(QStringLiteral("1P"), text(e, "GNr"));
                b.AddWhenSet(QStringLiteral("2P"), text(e, "FVersion"));
                b.AddWhenSet(QStringLiteral("Q"), quantity(e, "Menge"));
                b.AddWhenSet(QStringLiteral("9D"), ddmmyy(e, "BearbeiterD"));
                b.AddWhenSet(QStringLiteral("10D"), ddmmyy(e, "PrueferD"));
                b.AddWhenSet(QStringLiteral("S"), text(e, "SNr"));
                if (const qint64 v = id(e, "BauteilVariante_ID"); v > 0) {
                    b.Add(QStringLiteral("I"), QString::number(v));
                    variant = v;
                    // The dataset's Barcode field goes into 4B as the device's own, so the
                    // variant's barcode has to be fetched by id.
                    b.AddWhenSet(QStringLiteral("B"),
                                 firstName(conn, QStringLiteral("SELECT Barcode FROM bauteilvariante WHERE ID= :ID"), v));
                }
                b.Add(QStringLiteral("4I"), QString::number(id(e, "ID")));
                b.AddWhenSet(QStringLiteral("4B"), text(e, "Barcode"));
                if (const qint64 adr = id(e, "Adr_ID"); adr > 0) {
                    const QString name = firstName(conn, QStringLiteral("SELECT Bezeichnung FROM adr WHERE ID= :ID"), adr);
                    if (!name.isEmpty()) {
                        b.Add(QStringLiteral("1V"), name);
                        // The device's own supplier wins over the variant's. Without this reset
                        // the lookup below would add a second 1V, because Add drops only fixed
                        // duplicates. If the address has no name, variant is kept and its supplier
                        // is used.
                        variant = 0;
                    }
                }
                break;
            }
            case PartCodePage::Other: break;
        }
    }
    if (variant > 0) {
        const QString name = firstName(conn,
                                       QStringLiteral("SELECT a.Bezeichnung FROM bauteilvariante b LEFT JOIN adr a ON (a.ID = b.Adr_ID) "
                                                      "WHERE b.ID= :ID"),
                                       variant);
        // An empty name, from a variant without an address or from a missing row, adds nothing, so
        // a fixed 1V stays in the message.
        if (!name.isEmpty()) b.Add(QStringLiteral("1V"), name);
    }
    return b.Text(withFixed);
}

}  // namespace vorak
