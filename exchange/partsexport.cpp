/*
 * Exports parts as CSV or XML text and builds the SQL pieces for the search. PartsSearchPattern
 * gives the value for :Like1, PartsTypePredicate the type condition that PartsCsvSql adds to its
 * statement, and PartsCsvText writes the rows of that statement, with headings tied to its column
 * order. PartsXmlText walks a dataset of parts instead and runs its own queries for the variants,
 * stock and offers of each one. Picture columns named Bild are left out of both formats.
 */
#include "exchange/partsexport.h"

#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/dialect.h"
#include "database/queryfactory.h"
#include "exchange/gridexport.h"

namespace vorak {

namespace {

// True for a blank, a control character such as a line break, a quote or the separator ";".
bool needsQuotes(const QString& s) {
    for (const QChar c : s)
        if (c == QLatin1Char(' ') || c.unicode() < 32 || c == QLatin1Char('"') || c == QLatin1Char(';')) return true;
    return false;
}

// NULL becomes an empty cell without quotes. Quotes inside a quoted value are doubled: a"b;c is
// written as "a""b;c".
QString csvValue(const TField& f) {
    if (f.IsNull()) return {};
    QString s = ExportFieldText(f);
    if (!needsQuotes(s)) return s;
    return QLatin1Char('"') + s.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

bool isBild(const TField& f) { return f.FieldName().compare(QLatin1String("Bild"), Qt::CaseInsensitive) == 0; }

// The attributes of the current record, "Bild" left out; tree_typ_ID becomes Typ.
QString attributes(const TDataSet& ds, const std::function<QString(qint64)>* typePath = nullptr) {
    // Each attribute starts with a blank, so the result can follow the element name directly. NULL
    // fields are kept as empty attributes. Only the parts pass typePath; variants, stock and
    // offers keep tree_typ_ID under its own name if they have it.
    QString out;
    for (int i = 0; i < ds.FieldCount(); ++i) {
        const TField& f = *ds.Fields(i);
        if (isBild(f)) continue;
        QString name = f.FieldName();
        QString value = f.IsNull() ? QString() : ExportFieldText(f);
        if (typePath && name.compare(QLatin1String("tree_typ_ID"), Qt::CaseInsensitive) == 0) {
            name = QStringLiteral("Typ");
            value = f.IsNull() ? QString() : (*typePath)(f.AsLargeInt());
        }
        out += QLatin1Char(' ') + XmlName(name) + QStringLiteral("=\"") + XmlAttributeText(value) + QLatin1Char('"');
    }
    return out;
}

// Two blanks a level: level 3 gives six.
QString indent(int level) { return QString(2 * level, QLatin1Char(' ')); }

}  // namespace

// Gives nullopt when there is nothing to search for, else a LIKE pattern that matches from the
// start of the text: BC5 becomes BC5% and BC5*7 becomes BC5%7%. A leading "*" makes it match
// anywhere.
std::optional<QString> PartsSearchPattern(const QString& text, bool filterDown) {
    if (!filterDown || text.isEmpty() || text == QLatin1String("**")) return std::nullopt;
    // Escaping comes before "*" is turned into "%"; the other way round, the new wildcards would
    // be escaped as well.
    QString p = EscapeLike(text);
    if (!p.endsWith(QLatin1Char('*'))) p += QLatin1Char('*');
    p.replace(QLatin1Char('*'), QLatin1Char('%'));
    return p;
}

// ID 0 stands for parts without a type: the list 0, 5 gives (tree_typ_ID IS NULL OR
// tree_typ_ID=5). The brackets keep the OR terms together when the caller puts AND in front. An
// empty list means no restriction.
QString PartsTypePredicate(const QList<qint64>& typeIds) {
    if (typeIds.isEmpty()) return {};
    QStringList terms;
    for (qint64 id : typeIds)
        terms << (id == 0 ? QStringLiteral("tree_typ_ID IS NULL") : QStringLiteral("tree_typ_ID=") + QString::number(id));
    return QLatin1Char('(') + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// With search set, the caller must bind :Like1. The left joins keep parts without variants or
// stock; a part with two variants of three stock entries each gives six rows. The order of the
// selected columns is relied on by the heading list in PartsCsvText.
QStringList PartsCsvSql(bool search, const QList<qint64>& typeIds, int dbType) {
    QStringList l = {QStringLiteral("SELECT b.Bezeichnung AS Bauteil,"),
                     QStringLiteral("  l.Bezeichnung AS LBez, c.Bezeichnung AS Gehause, l.SMD,"),
                     QStringLiteral("  m.Menge, m.MengeV, m.MengeMin, m.Bezeichnung AS KBez, k.Bezeichnung AS Kiste, m.LagerNr, "
                                    "m.LagerPosX, m.LagerPosY, m.LagerPosZ,"),
                     QStringLiteral("  l.Barcode, l.ArtikelNr, l.ArtikelNr2, m.Barcode AS KBarcode"),
                     QStringLiteral("FROM bauteil b"),
                     QStringLiteral("LEFT JOIN bauteilvariante l ON (b.ID = l.Bauteil_ID)"),
                     QStringLiteral("LEFT JOIN gehause c ON (c.ID = l.Gehause_ID)"),
                     QStringLiteral("LEFT JOIN bauteilkiste m ON (l.ID = m.BauteilVariante_ID)"),
                     QStringLiteral("LEFT JOIN kiste k ON (k.ID = m.Kiste_ID)")};
    // The type condition opens the WHERE clause itself unless the search has already done so.
    QString connector = QStringLiteral("WHERE ");
    if (search) {
        // the quick search's "%" and "_" are literal: escaped, with the escape character named
        const QString esc = LikeEscapeClause(dbType);
        l << QStringLiteral("WHERE (b.Bezeichnung LIKE :Like1") + esc + QLatin1Char(' ')
          << QStringLiteral(" OR b.Info LIKE :Like1") + esc + QLatin1Char(' ')
          << QStringLiteral(" OR b.Beschreibung LIKE :Like1") + esc + QStringLiteral(" )");
        connector = QStringLiteral("AND ");
    }
    const QString types = PartsTypePredicate(typeIds);
    if (!types.isEmpty()) l << connector + types;
    l << QStringLiteral("ORDER BY Bauteil");
    return l;
}

// Writes a heading line and one line for each row, ending in a line feed, as UTF-8 with a byte
// order mark in front. The cursor of rows is moved and not put back.
QByteArray PartsCsvText(TDataSet& rows) {
    std::vector<TField*> fields;
    for (int i = 0; i < rows.FieldCount(); ++i)
        if (!isBild(*rows.Fields(i))) fields.push_back(rows.Fields(i));
    // the names as the query spells them: engines report some in their own case
    static const char* const names[] = {"Bauteil", "LBez",     "Gehause",   "SMD",       "Menge",     "MengeV",
                                        "MengeMin", "KBez",    "Kiste",     "LagerNr",   "LagerPosX", "LagerPosY",
                                        "LagerPosZ", "Barcode", "ArtikelNr", "ArtikelNr2", "KBarcode"};
    QStringList header;
    // Headings are matched by position, so a column added to PartsCsvSql must be added to the list
    // at the same place. Columns beyond the list fall back to the dataset's field name.
    for (std::size_t i = 0; i < fields.size(); ++i)
        header << (i < std::size(names) ? QLatin1String(names[i]) : fields[i]->FieldName());
    QString text = header.join(QLatin1Char(';')) + QLatin1Char('\n');
    for (rows.First(); !rows.Eof(); rows.Next()) {
        QStringList line;
        for (TField* f : fields) line << csvValue(*f);
        text += line.join(QLatin1Char(';')) + QLatin1Char('\n');
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

// Builds one Component_Data element for each part, holding its variants with their stock, then its
// offers. The body is collected apart from the root element, so that the root can be closed in
// short form when there are no parts. The loop moves the caller's dataset, and the guard below
// puts it back.
QByteArray PartsXmlText(TDataSet& parts, TZConnection& conn, const std::function<QString(qint64)>& typePath,
                        const QString& dateTime) {
    // one query object per kind, given new SQL for each part or variant
    std::unique_ptr<TZReadOnlyQuery> variants(CreateROQuery(&conn));
    std::unique_ptr<TZReadOnlyQuery> stock(CreateROQuery(&conn));
    std::unique_ptr<TZReadOnlyQuery> offers(CreateROQuery(&conn));
    const QString end = QStringLiteral("\r\n");
    // The root tag is left open, without its final bracket, until it is known whether the body is
    // empty.
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n") + indent(1) +
                   QStringLiteral("<Components_and_Details DateTime=\"") + XmlAttributeText(dateTime) + QLatin1Char('"');
    QString body;
    parts.DisableControls();
    const TBookmark mark = parts.GetBookmark();
    // Runs on every way out, exceptions included: it returns to the remembered record if the
    // bookmark is still valid and only then enables the controls, so they do not follow the loop.
    struct Back {
        TDataSet& ds;
        const TBookmark& mark;
        ~Back() {
            if (ds.BookmarkValid(mark)) ds.GotoBookmark(mark);
            ds.EnableControls();
        }
    } back{parts, mark};
    for (parts.First(); !parts.Eof(); parts.Next()) {
        const QString part = QString::number(parts.FieldByName(QStringLiteral("ID"))->AsLargeInt());
        body += indent(2) + QStringLiteral("<Component_Data") + attributes(parts, &typePath) + QLatin1Char('>') + end;
        variants->Close();
        variants->SQL().SetText(QStringLiteral("SELECT l.*, c.Bezeichnung AS Gehause\nFROM bauteilvariante l\n"
                                               "LEFT JOIN gehause c ON (c.ID = l.Gehause_ID)\nWHERE l.Bauteil_ID = ") +
                                part + QStringLiteral("\nORDER BY Bezeichnung"));
        variants->Open();
        // A part without variants still gets an empty element, so the structure is the same for
        // each part; the offers below do likewise.
        if (variants->IsEmpty()) {
            body += indent(3) + QStringLiteral("<bauteilvariante/>") + end;
        } else {
            body += indent(3) + QStringLiteral("<bauteilvariante>") + end;
            for (variants->First(); !variants->Eof(); variants->Next()) {
                stock->Close();
                stock->SQL().SetText(QStringLiteral("SELECT l.*, k.Bezeichnung AS Kiste\nFROM bauteilkiste l\n"
                                                    "LEFT JOIN kiste k ON (k.ID = l.Kiste_ID)\nWHERE l.BauteilVariante_ID = ") +
                                     QString::number(variants->FieldByName(QStringLiteral("ID"))->AsLargeInt()) +
                                     QStringLiteral("\nORDER BY Bezeichnung, LagerNr, PosX"));
                stock->Open();
                // The tag is left open here, since the stock query decides whether it ends at once
                // or encloses a list.
                const QString data = indent(4) + QStringLiteral("<Data") + attributes(*variants);
                if (stock->IsEmpty()) {
                    body += data + QStringLiteral("/>") + end;
                    // Skips only the stock list of this variant; the enclosing element is closed
                    // after the loop.
                    continue;
                }
                body += data + QLatin1Char('>') + end + indent(5) + QStringLiteral("<bauteilkiste>") + end;
                for (stock->First(); !stock->Eof(); stock->Next())
                    body += indent(6) + QStringLiteral("<Data") + attributes(*stock) + QStringLiteral("/>") + end;
                body += indent(5) + QStringLiteral("</bauteilkiste>") + end + indent(4) + QStringLiteral("</Data>") + end;
            }
            body += indent(3) + QStringLiteral("</bauteilvariante>") + end;
        }
        offers->Close();
        // Offers are selected by part, not by variant, so they stand beside the variants; LagerBez
        // names the variant an offer refers to and is empty if there is none.
        offers->SQL().SetText(QStringLiteral("SELECT l.*, a.Bezeichnung AS Adr, b.Bezeichnung AS LagerBez\nFROM bauteiladr l\n"
                                             "LEFT JOIN adr a ON (a.ID = l.Adr_ID)\n"
                                             "LEFT JOIN bauteilvariante b ON (b.ID = l.BauteilVariante_ID)\nWHERE l.Bauteil_ID = ") +
                              part + QStringLiteral("\nORDER BY LagerBez, Adr"));
        offers->Open();
        if (offers->IsEmpty()) {
            body += indent(3) + QStringLiteral("<BauteilAdr/>") + end;
        } else {
            body += indent(3) + QStringLiteral("<BauteilAdr>") + end;
            for (offers->First(); !offers->Eof(); offers->Next())
                body += indent(4) + QStringLiteral("<Data") + attributes(*offers) + QStringLiteral("/>") + end;
            body += indent(3) + QStringLiteral("</BauteilAdr>") + end;
        }
        body += indent(2) + QStringLiteral("</Component_Data>") + end;
    }
    // Without parts the result is the XML declaration and a self-closed root element. The text is
    // encoded as UTF-8 to agree with that declaration.
    if (body.isEmpty()) return (text + QStringLiteral("/>") + end).toUtf8();
    return (text + QLatin1Char('>') + end + body + indent(1) + QStringLiteral("</Components_and_Details>") + end).toUtf8();
}

}  // namespace vorak
