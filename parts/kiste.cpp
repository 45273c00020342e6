/*
 * Serves the storage box page: it builds the SQL and columns of the content list, forms the texts
 * of storage places, answers look-ups on boxes and projects, and books stock changes. KisteBSQL
 * gives the statement for one box, and ApplyKisteBFields sets up the fields of the dataset it
 * fills. The KisteContent methods run their booking inside RunStockAction, look there whether the
 * rows still exist, and return true only when something was booked. Place texts are put together
 * in three separate loops, in BuildFachText1, BuildFachText2 and FillslKisteLagerNr, whose layout
 * has to stay the same.
 */
#include "parts/kiste.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <cmath>
#include <memory>

#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/queryfactory.h"
#include "foundation/dialogs.h"
#include "foundation/uErrMessages.h"
#include "parts/bewegung.h"
#include "ui/fielddisplay.h"
#include "ui/fielddisplay_handlers.h"

namespace vorak {

namespace {

bool isSet(const QVariant& v) { return v.isValid() && !v.isNull(); }

const QString kWarnCaption = QStringLiteral("Lagerbewegung");

}  // namespace

// The condition on m.Kiste_ID drops variants without a stock row, so the LEFT JOIN on bauteilkiste
// acts as an inner join, and a variant with two stock rows in the box is listed twice. Rows with
// Geloescht set are left out. GPreis is NULL when the amount or the price is NULL.
QStringList KisteBSQL(qint64 boxId) {
    return {QStringLiteral("SELECT b.ID AS Bauteil_ID, l.ID AS BauteilVariante_ID, m.ID AS BauteilKiste_ID, b.Bezeichnung AS Bezeichnung,"),
            QStringLiteral("b.Beschreibung, l.Bezeichnung AS LBez, m.Menge, l.Einheit AS VEinheit,"),
            QStringLiteral("l.EPreis, (m.Menge * l.EPreis) AS GPreis,"),
            QStringLiteral("c.Bezeichnung AS CBez, m.LagerNr, m.LagerPosX, m.LagerPosY, m.LagerPosZ, l.Bemerkung,"),
            QStringLiteral("m.Haltbar, m.BWare, l.RoHS, l.Kennz, l.Gewicht, l.Barcode, l.SMD, l.ArtikelNr, l.ArtikelNr2, l.Status"),
            QStringLiteral("FROM bauteilvariante l"),
            QStringLiteral("LEFT JOIN bauteil b ON (b.ID = l.Bauteil_ID)"),
            QStringLiteral("LEFT JOIN gehause c ON (c.ID = l.Gehause_ID)"),
            QStringLiteral("LEFT JOIN bauteilkiste m ON (l.ID = m.BauteilVariante_ID)"),
            QStringLiteral("WHERE m.Kiste_ID = ") + QString::number(boxId),
            QStringLiteral(" AND m.Geloescht IS NULL"),
            QStringLiteral("ORDER BY LagerNr, Bezeichnung, LBez")};
}

namespace {
// A list field's title, format, option list and visibility.
struct BoxFieldPlan {
    const char* name;
    // A null label or format leaves what the field already has.
    const char* label;
    const char* format;
    // There is no "leave as it is" here: a field named in a plan is shown or hidden by it, while
    // one not named keeps its state.
    bool visible;
    // 0 leaves the field's tag untouched.
    int tag;  // the option list of the column's text
};

// Fields are looked up by name and missing ones skipped, so a plan may name columns that a query
// lacks. N is deduced from the array, so a new entry needs no count to be changed.
template <std::size_t N>
void ApplyBoxFieldPlan(TDataSet& q, const BoxFieldPlan (&plan)[N]) {
    for (const BoxFieldPlan& p : plan)
        if (TField* f = q.FindField(QString::fromUtf8(p.name))) {
            // Labels are read as UTF-8 because of titles such as "Gehäuse"; the formats are plain
            // ASCII.
            if (p.label) f->SetDisplayLabel(QString::fromUtf8(p.label));
            if (p.format) f->SetDisplayFormat(QLatin1String(p.format));
            if (p.tag) f->SetTag(p.tag);
            f->SetVisible(p.visible);
        }
}
}  // namespace

void ApplyKisteBFields(TDataSet& q) {
    static const BoxFieldPlan plan[] = {
        {"Bauteil_ID", nullptr, nullptr, false, 0},   {"BauteilVariante_ID", nullptr, nullptr, false, 0},
        {"BauteilKiste_ID", nullptr, nullptr, false, 0}, {"Bezeichnung", "Bauteil", nullptr, true, 0},
        {"LBez", "Variante", nullptr, true, 0},       {"Menge", nullptr, "0.####", true, 0},
        {"VEinheit", nullptr, nullptr, false, 0},     {"EPreis", nullptr, "0.00###", true, 0},
        {"GPreis", nullptr, "0.00###", true, 0},      {"CBez", "Gehäuse", nullptr, true, 0},
        {"BWare", nullptr, nullptr, true, 67},        {"RoHS", nullptr, nullptr, true, 63},
        {"Gewicht", nullptr, "0.0##", true, 0},       {"ArtikelNr2", nullptr, nullptr, false, 0},
    };
    q.BeginFieldChanges();
    ApplyBoxFieldPlan(q, plan);
    // GPreis is an expression of the query and not a stored column, so there is nothing an edit
    // could be written to.
    if (TField* f = q.FindField(QStringLiteral("GPreis"))) f->SetReadOnly(true);
    q.EndFieldChanges();
    FieldDisplay& fd = MainFieldDisplay();
    fd.BindFieldText(q, QStringLiteral("Beschreibung"), FieldText::Beschreibung);
    fd.BindFieldText(q, QStringLiteral("Haltbar"), FieldText::DatumDisplay);
    // These texts depend on the tags set by the plan above, 67 for BWare and 63 for RoHS. SMD has
    // no tag there and takes the Ja/Nein text instead.
    fd.BindFieldText(q, QStringLiteral("BWare"), FieldText::slLanguage);
    fd.BindFieldText(q, QStringLiteral("RoHS"), FieldText::slLanguage);
    fd.BindFieldText(q, QStringLiteral("SMD"), FieldText::JaNeinDisplay);
}

// Works like ApplyKisteBFields for the parts list of a package, but plans no stock row key and
// binds no text to Haltbar or BWare.
void ApplyGehauseBFields(TDataSet& q) {
    // part and variant by name; the keys stay for the jumps but are not shown
    static const BoxFieldPlan plan[] = {
        {"Bauteil_ID", nullptr, nullptr, false, 0}, {"BauteilVariante_ID", nullptr, nullptr, false, 0},
        {"Bezeichnung", "Bauteil", nullptr, true, 0}, {"LBez", "Variante", nullptr, true, 0},
        {"Menge", nullptr, "0.####", true, 0},       {"EPreis", nullptr, "0.00###", true, 0},
        {"GPreis", nullptr, "0.00###", true, 0},     {"RoHS", nullptr, nullptr, true, 63},
        {"Gewicht", nullptr, "0.0##", true, 0},      {"ArtikelNr2", nullptr, nullptr, false, 0},
    };
    q.BeginFieldChanges();
    ApplyBoxFieldPlan(q, plan);
    q.EndFieldChanges();
    FieldDisplay& fd = MainFieldDisplay();
    fd.BindFieldText(q, QStringLiteral("Beschreibung"), FieldText::Beschreibung);
    fd.BindFieldText(q, QStringLiteral("RoHS"), FieldText::slLanguage);
    fd.BindFieldText(q, QStringLiteral("SMD"), FieldText::JaNeinDisplay);
}

bool KisteHasStockRows(TZConnection& conn, qint64 boxId) {
    std::unique_ptr<TZQuery> q(CreateQuery(&conn));
    // Geloescht is not looked at, unlike in KisteBSQL, so a box whose content list is empty can
    // still have stock rows here.
    q->SQL().SetText(QStringLiteral("SELECT ID FROM bauteilkiste WHERE Kiste_ID = ") + QString::number(boxId));
    SQLAddLimitOne(*q, conn.TypeIndex() >= 0 ? conn.TypeIndex() : DataBaseTypeIndex);
    q->Open();
    const bool used = !q->IsEmpty();
    q->Close();
    return used;
}

bool KisteOutBoxEnabled(const KisteOutBoxInput& in) {
    // Both lists need a current row, the boxes must differ and the variant must be the same. The
    // test above 0 keeps two unset variants, 0 and 0, from counting as equal.
    return in.contentRows && in.sideRows && in.sideBoxId != in.shownBoxId && in.contentVariantId > 0 &&
           in.sideVariantId == in.contentVariantId;
}

qint64 KisteDuplicateID(TZConnection& conn, const QString& name) {
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(QStringLiteral("SELECT ID FROM kiste WHERE Bezeichnung = :Bezeichnung"));
    q->ParamByName(QStringLiteral("Bezeichnung"))->SetValue(name);
    q->Open();
    // Without an ORDER BY the database decides which row is returned when several boxes share the
    // name.
    return q->IsEmpty() ? 0 : q->Fields(0)->AsLargeInt();
}

QStringList KisteLagerorte(TZConnection& conn) {
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(QStringLiteral("SELECT DISTINCT Lagerort FROM kiste\nORDER BY Lagerort"));
    q->Open();
    QStringList out;
    for (q->First(); !q->Eof(); q->Next()) {
        const QString v = q->Fields(0)->AsString();
        // The rows come sorted, so comparing with the last place taken is enough to drop a repeat.
        if (v.isEmpty() || (!out.isEmpty() && out.last() == v)) continue;
        out << v;
    }
    return out;
}

int KisteProjekt(TZConnection& conn, qint64 boxId) {
    if (boxId <= 0) return 0;
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    // BKiste_ID is tried first, so a project linked through it wins over one linked through
    // Kiste_ID. Within one column the lowest ID wins.
    for (const char* column : {"BKiste_ID", "Kiste_ID"}) {
        // The same query object serves both rounds, so it is closed before it gets new SQL.
        q->Close();
        q->SQL().SetText(QStringLiteral("SELECT ID FROM projekt WHERE %1 = %2 ORDER BY ID")
                             .arg(QLatin1String(column))
                             .arg(boxId));
        q->Open();
        if (!q->IsEmpty()) return q->Fields(0)->AsInteger();
    }
    return 0;
}

// Unset values leave no gap: "A3", 2, NULL, 5 give "A3 X:2 Z:5", and without a number the text
// starts at "X:2". Positions are rounded to whole numbers, halves away from zero, so 2.5 shows as
// 3.
QString BuildFachText1(const QVariant& lagerNr, const QVariant& x, const QVariant& y, const QVariant& z) {
    QString text = isSet(lagerNr) ? lagerNr.toString() : QString();
    const std::pair<const char*, const QVariant*> positions[] = {{"X:", &x}, {"Y:", &y}, {"Z:", &z}};
    for (const auto& [label, value] : positions) {
        if (!isSet(*value)) continue;
        if (!text.isEmpty()) text += QLatin1Char(' ');
        text += QLatin1String(label) + QString::number(qint64(std::llround(value->toDouble())));
    }
    return text;
}

QString BuildFachText1(const TDataSet& ds) {
    if (!ds.Active() || ds.IsEmpty()) return QString();
    auto value = [&ds](const char* name) {
        // A field the dataset lacks counts as NULL, so its part of the text is left out.
        const TField* f = ds.FindField(QLatin1String(name));
        return f && !f->IsNull() ? f->AsVariant() : QVariant();
    };
    return BuildFachText1(value("LagerNr"), value("LagerPosX"), value("LagerPosY"), value("LagerPosZ"));
}

// Assigning a fresh value resets the null flags along with the positions.
void InitFachRec(TKisteFach& fach) { fach = TKisteFach(); }

// The positions are whole numbers here, so nothing is rounded, and the flags tell an unset
// position from a real 0. LagerNr has no flag; an empty one simply drops out.
QString BuildFachText2(const TKisteFach& fach) {
    QString text = fach.LagerNr;
    const struct {
        const char* label;
        int value;
        bool null;
    } positions[] = {{"X:", fach.LagerPosX, fach.LagerPosXNull},
                     {"Y:", fach.LagerPosY, fach.LagerPosYNull},
                     {"Z:", fach.LagerPosZ, fach.LagerPosZNull}};
    for (const auto& p : positions) {
        if (p.null) continue;
        if (!text.isEmpty()) text += QLatin1Char(' ');
        text += QLatin1String(p.label) + QString::number(p.value);
    }
    return text;
}

void FillslKisteLagerNr(TZConnection& conn, IdTextCache& list) {
    TraceScope t(QStringLiteral("TfrmMain.FillslKisteLagerNr"));
    // The count has to be taken before clear.
    const int before = list.count();
    list.clear();
    list.reserve(before);  // a refill holds about as many places as the last one
    // every row is read once, in order: no dataset is built for it
    const QString sql = QStringList{QStringLiteral("SELECT b.ID, b.Bezeichnung, b.LagerNr, b.LagerPosX, b.LagerPosY, b.LagerPosZ, "),
                                    QStringLiteral(" k.Bezeichnung as Ki "), QStringLiteral(" FROM bauteilkiste b "),
                                    QStringLiteral(" LEFT JOIN kiste k ON (b.Kiste_ID = k.ID)")}
                            .join(QLatin1Char('\n'));
    // These are column positions in the SELECT above, so both must change together.
    enum { cId, cBez, cNr, cX, cY, cZ, cKi };
    ReadRawRows(conn, sql, [&list](const TRawRow& row) {
        QString text = row.Text(cKi);
        // The box's name leads; a stock row without one falls back to its own Bezeichnung.
        if (text.isEmpty()) text = row.Text(cBez);
        // BuildFachText1 of the row's values, without a QVariant per value
        QString fach = row.IsNull(cNr) ? QString() : row.Text(cNr);
        const std::pair<const char*, int> positions[] = {{"X:", cX}, {"Y:", cY}, {"Z:", cZ}};
        for (const auto& [label, column] : positions) {
            if (row.IsNull(column)) continue;
            if (!fach.isEmpty()) fach += QLatin1Char(' ');
            fach += QLatin1String(label) + QString::number(qint64(std::llround(row.Number(column))));
        }
        // Box "Regal" with number "A3" and X 2 gives "Regal [A3 X:2]"; a row without any place
        // data gets no brackets.
        if (!fach.isEmpty()) text += QStringLiteral(" [") + fach + QLatin1Char(']');
        list.add(row.Integer(cId), text);
    });
}

// Empty parts leave no separator behind: "R1", "", "0805", "X7" give "R1 / 0805 / X7".
QString HistPPosText(const QString& pbez, const QString& symbol, const QString& gbez, const QString& bart) {
    QString text = pbez;
    for (const QString& v : {symbol, gbez, bart}) {
        if (v.isEmpty()) continue;
        if (!text.isEmpty()) text += QStringLiteral(" / ");
        text += v;
    }
    return text;
}

QList<QPair<QString, qint64>> HistPPosItems(TZConnection& conn, int projektId) {
    // The empty entry with ID 0 comes first and stands for no position, so the query's rows start
    // at index 1.
    QList<QPair<QString, qint64>> items{{QString(), 0}};
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(QStringList{QStringLiteral("SELECT p.ID AS ID, p.Bezeichnung AS PBez, b.ArtikelNr AS BArt,"),
                                 QStringLiteral(" p.Symbol, g.Bezeichnung AS GBez FROM projektpos p"),
                                 QStringLiteral(" LEFT JOIN bauteilvariante b ON (b.ID=p.BauteilVariante_ID)"),
                                 QStringLiteral(" LEFT JOIN gehause g ON (g.ID=b.Gehause_ID)"),
                                 QStringLiteral(" WHERE Projekt_ID=") + QString::number(projektId),
                                 QStringLiteral(" ORDER BY PBez, BArt, Symbol, GBez")}
                         .join(QLatin1Char('\n')));
    q->Open();
    // Reads the row the query stands on, so it must be called before Next moves on.
    auto text = [&q](const char* n) { return q->FieldByName(QLatin1String(n))->AsString(); };
    for (q->First(); !q->Eof(); q->Next())
        items.append({HistPPosText(text("PBez"), text("Symbol"), text("GBez"), text("BArt")),
                      q->FieldByName(QStringLiteral("ID"))->AsLargeInt()});
    return items;
}

std::optional<double> ParseCountedAmount(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^-?(\\d+([.,]\\d*)?|[.,]\\d+)$"));
    QString t = text.trimmed();
    // This has to come before the match, since the pattern knows only the ASCII minus.
    t.replace(QChar(0x2212), QLatin1Char('-'));  // the typographic minus
    if (!re.match(t).hasMatch()) return std::nullopt;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    // A digit string too large for a double ends here as no amount.
    if (!ok || !std::isfinite(v)) return std::nullopt;
    // A count below zero is taken as an empty place, so "-3" gives 0.
    return v < 0 ? 0.0 : v;
}

QString KisteMoveRefusedText() {
    return QStringLiteral("Umbuchung nicht möglich: kein anderer Lagerplatz gewählt.");
}

StockMovement KisteContent::refs(int projektId) {
    StockMovement m;
    m.ProjektID = projektId;
    return m;
}

bool KisteContent::rowExists(qint64 rowId) {
    // An ID of 0 or less means no row is selected, and no query is run for it.
    if (rowId <= 0) return false;
    QSqlQuery q = s_.exec(QStringLiteral("SELECT ID FROM bauteilkiste WHERE ID=") + QString::number(rowId));
    return q.next();
}

bool KisteContent::remove(qint64 rowId, int projektId) {
    // Returning early from the lambda still ends the action normally, so ok alone would report a
    // vanished row as removed. booked is set after removeRow returns, and an exception there
    // leaves it false.
    bool booked = false;
    const bool ok = RunStockAction(QStringLiteral("TfrmMain.spKDelClick"), [&] {
        if (!rowExists(rowId)) return;
        s_.removeRow(rowId, refs(projektId));
        booked = true;
    });
    return ok && booked;
}

bool KisteContent::correct(qint64 rowId, const QString& typed, int projektId) {
    // The text is checked before the action starts, so a typing error shows a warning and never
    // reaches the stock.
    const std::optional<double> qty = ParseCountedAmount(typed);
    if (!qty) {
        Dialogs::instance().message(kWarnCaption, StockAmountWarning(typed), DialogKind::Warning);
        return false;
    }
    bool booked = false;
    const bool ok = RunStockAction(QStringLiteral("TfrmMain.spKKorrClick"), [&] {
        if (!rowExists(rowId)) return;
        // The typed amount is the new total and not a difference. When it equals the present
        // stock, realChange is 0 and the method returns false without a message.
        booked = s_.setCounted(rowId, *qty, refs(projektId)).realChange != 0.0;
    });
    return ok && booked;
}

bool KisteContent::moveOut(qint64 rowId, qint64 targetId, int projektId) {
    bool refused = false;
    bool booked = false;
    const bool ok = RunStockAction(QStringLiteral("TfrmMain.spKOutBoxClick"), [&] {
        // Both rows are looked up inside the action, just before the transfer, because the lists
        // on screen may be older than the data. Moving a row onto itself is refused as well.
        if (targetId == rowId || !rowExists(targetId) || !rowExists(rowId)) {
            refused = true;
            return;
        }
        s_.transfer(rowId, targetId, refs(projektId));
        booked = true;
    });
    // The warning waits until the action has ended, so an open dialog does not hold it up.
    if (refused) Dialogs::instance().message(kWarnCaption, KisteMoveRefusedText(), DialogKind::Warning);
    return ok && booked;
}

}  // namespace vorak
