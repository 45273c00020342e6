/*
 * Turns typed amounts and chosen stock rows into bookings through the stock service. Amount texts
 * are parsed first; lagerMani and transfer then do their database work inside RunStockAction,
 * which turns an exception into a warning. There a StockTransaction left without commit undoes its
 * changes. kisteManiNewMenge only computes a quantity for its caller, and the functions for keys,
 * enabling and the popup work on plain values without the database.
 */
#include "parts/bewegung.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <cmath>

#include "foundation/clock.h"
#include "foundation/dialogs.h"
#include "foundation/guardedrun.h"
#include "foundation/uErrMessages.h"
#include "parts/stocktexts.h"
#include "ui/auswahl.h"

namespace vorak {

namespace {

const QString kWarnCaption = QStringLiteral("Lagerbewegung");

// Plain positive decimal numbers with "." or "," as separator (no sign, no exponent).
std::optional<double> plainNumber(const QString& text) {
    // At most one separator is accepted: "12", "12," and ",5" match, while "-1", "1e3" and
    // "1.234,5" do not.
    static const QRegularExpression re(QStringLiteral("^(\\d+([.,]\\d*)?|[.,]\\d+)$"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch()) return std::nullopt;
    QString n = t;
    n.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = n.toDouble(&ok);
    // Digits alone can still exceed the range of a double, so a match is no guarantee of a finite
    // value.
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

void warn(const QString& text) { Dialogs::instance().message(kWarnCaption, text, DialogKind::Warning); }

}  // namespace

// Zero is kept apart from Invalid so that callers can stop silently on "0" and warn only about
// unreadable text. Blanks alone give 1, "0,0" gives Zero, "-2" gives Invalid.
StockAmount ParseStockAmount(const QString& text) {
    if (text.trimmed().isEmpty()) return {StockAmountKind::Ok, 1.0};
    const std::optional<double> v = plainNumber(text);
    if (!v) return {StockAmountKind::Invalid, 0.0};
    if (*v == 0.0) return {StockAmountKind::Zero, 0.0};
    return {StockAmountKind::Ok, *v};
}

QString StockAmountWarning(const QString& text) { return QStringLiteral("Ungültige Menge: ") + text; }

QString RelatedRowNotBookedText() {
    return QString::fromUtf8("Nichts gebucht: Der gewählte Lagerplatz gehört zu einer verwandten Variante. "
                             "Bitte zu dieser Variante wechseln, um dort zu buchen.");
}

// Unlike a button field, an empty text gives 0 here and not 1, so an empty popup field moves
// nothing.
double ParseTransferAmount(const QString& text) {
    const std::optional<double> v = plainNumber(text);
    return v ? *v : 0.0;
}

AmountKey FilterAmountKey(QChar key, QChar sep) {
    if (key == QLatin1Char('-')) return {AmountKeyAction::RunMinus, {}};
    if (key == QLatin1Char('+')) return {AmountKeyAction::RunPlus, {}};
    if (key == QLatin1Char(',') || key == QLatin1Char('.')) return {AmountKeyAction::Insert, sep};
    const ushort code = key.unicode();
    // Codes 1 to 31 have to pass because editing keys such as Backspace (8) arrive as characters
    // too.
    if ((code >= 1 && code <= 31) || (key >= QLatin1Char('0') && key <= QLatin1Char('9')) || key == sep)
        return {AmountKeyAction::Insert, key};
    return {AmountKeyAction::Drop, {}};
}

QString FilterAmountText(const QString& text, QChar sep) {
    QString out;
    for (const QChar c : text) {
        const AmountKey k = FilterAmountKey(c, sep);
        // Control characters pass the key filter but must not enter the text, hence the limit of
        // 32. With "," as separator, "+1.5" followed by a line break becomes "1,5".
        if (k.action == AmountKeyAction::Insert && k.ch.unicode() >= 32) out += k.ch;
    }
    return out;
}

StockManiEnabled StockManiEnabling(bool readOnly, qint64 id, bool editing, double quantity) {
    StockManiEnabled e;
    // editing admits a new row that has no ID yet; without it "+" would stay off until the row is
    // saved.
    e.plus = !readOnly && (id >= 1 || editing);
    e.minus = e.plus && quantity > 0;
    e.field = !readOnly;
    return e;
}

bool edKKorrEnabled(const QString& typed, const QString& shownQuantity) { return typed != shownQuantity; }

QString KisteManiCaption(const KisteManiRow& row) {
    QString c = StockUiText(166) + QStringLiteral(": ") + row.boxText;
    if (!row.lagernr.isEmpty()) c += QLatin1Char(' ') + row.lagernr;
    if (row.x != 0) c += QLatin1Char(' ') + QString::number(row.x);
    if (row.y != 0) c += QLatin1Char('/') + QString::number(row.y);
    if (row.z != 0) c += QLatin1Char('/') + QString::number(row.z);
    return c;
}

QList<KisteManiItem> KisteManiPopupItems(const QList<KisteManiRow>& rows, qint64 currentId, double amount) {
    QList<KisteManiItem> items;
    // The negated comparison also turns away NaN, which "amount <= 0" would let through.
    if (rows.size() < 2 || !(amount > 0)) return items;
    for (const KisteManiRow& r : rows) {
        // A row holding exactly the amount is still offered: 5 in stock serves a transfer of 5.
        if (r.id == currentId || r.menge < amount) continue;
        KisteManiItem item;
        item.id = r.id;
        item.plainCaption = KisteManiCaption(r);
        item.caption = item.plainCaption;
        item.caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        items << item;
    }
    return items;
}

// The test for above 0 keeps two unset IDs from counting as the same part.
bool MovementListNeedsRefresh(bool movementsTabShown, int shownPartId, int bookedPartId) {
    return movementsTabShown && bookedPartId > 0 && shownPartId == bookedPartId;
}

// An action that returns early without throwing does not count as a failure. Callers that need to
// know whether something was booked must record it themselves, as transfer does with short_.
bool RunStockAction(const QString& traceName, const std::function<void()>& action) {
    return RunGuarded(
        [&] {
            TraceScope trace(traceName);
            action();
        },
        [](const std::exception& e) {
            TraceRaise(&e, QString());
            warn(ExceptionMessage(e));
        },
        TGuardTrace::AsThrown);
}

// Reuses a row the variant already has, whatever its quantity, so a repeated call adds no second
// one.
qint64 StockButtons::AddEmptyBKiste(int variantId) {
    // Art IS NULL is tested separately because in SQL NULL<>1 is not true; without it variants
    // with no Art would be refused.
    QSqlQuery v = s_.exec(QStringLiteral("SELECT ID, Bauteil_ID FROM bauteilvariante WHERE ID=") +
                          QString::number(variantId) +
                          QStringLiteral(" AND ((Art<>1) OR (Art IS NULL)) AND Geloescht IS NULL"));
    if (!v.next()) return 0;
    const int part = v.value(1).toInt();
    v.finish();
    QSqlQuery k = s_.exec(QStringLiteral("SELECT * FROM bauteilkiste WHERE Bauteil_ID=") + QString::number(part) +
                          QStringLiteral(" AND BauteilVariante_ID=") + QString::number(variantId));
    if (k.next()) return k.value(QStringLiteral("ID")).toLongLong();
    k.finish();
    // lagerMani calls this with its own transaction open and expects the insert to be undone
    // together with the booking, so this commit must not end the outer transaction.
    StockTransaction t(s_);
    QVariantMap values{{QStringLiteral("Bauteil_ID"), part},
                       {QStringLiteral("BauteilVariante_ID"), variantId},
                       {QStringLiteral("AendDatum"), Clock::instance().now()},
                       {QStringLiteral("IDGUID"), StockNewGuid()},
                       {QStringLiteral("IDGUIDT"), StockDayNumber(Clock::instance().now())}};
    const qint64 id = s_.insertRow(QStringLiteral("bauteilkiste"), values);
    t.commit();
    return id;
}

// "-" stops at 0: 3 in stock and an amount of 5 give 0, not -2. "+" with an empty text turns 3
// into 4. A quantity not above 0 gives nullopt for "-", so the caller leaves the row alone.
std::optional<double> StockButtons::kisteManiNewMenge(int sign, double menge, const QString& amountText) {
    const StockAmount a = ParseStockAmount(amountText);
    if (a.kind == StockAmountKind::Invalid) {
        warn(StockAmountWarning(amountText));
        return std::nullopt;
    }
    if (a.kind == StockAmountKind::Zero) return std::nullopt;
    if (sign < 0) {
        if (!(menge > 0)) return std::nullopt;
        return std::max(0.0, menge - a.value);
    }
    return menge + a.value;
}

// Settles on one row and books it. A variant without rows gets one on "+"; otherwise the side
// grid's row comes first, then the picker when there are several rows, then the only row. Each way
// out before the booking leaves booked false.
LagerManiResult StockButtons::lagerMani(int sign, const LagerManiRequest& r) {
    LagerManiResult result;
    if (r.variantId <= 0) return result;
    const StockAmount amount = ParseStockAmount(r.amountText);
    if (amount.kind == StockAmountKind::Invalid) {
        warn(StockAmountWarning(r.amountText));
        return result;
    }
    if (amount.kind == StockAmountKind::Zero) return result;

    RunStockAction(sign < 0 ? QStringLiteral("btnLagerManiMClick") : QStringLiteral("btnLagerManiPClick"), [&] {
        // ids and mengen are filled in step, so one index serves both. The block around the query
        // ends it before any dialog opens.
        QList<qint64> ids;
        QList<double> mengen;
        {
            QSqlQuery q = s_.exec(QStringLiteral("SELECT ID, Menge, MengeV, AendDatum FROM bauteilkiste WHERE "
                                                 "BauteilVariante_ID=") +
                                  QString::number(r.variantId));
            while (q.next()) {
                ids << q.value(0).toLongLong();
                mengen << (q.value(1).isNull() ? 0.0 : q.value(1).toDouble());
            }
        }
        StockMovement refs;
        refs.BauteilID = r.bauteilId;
        refs.BauteilVarianteID = r.variantId;

        if (ids.isEmpty()) {
            if (sign < 0) return;
            // "+" on a variant without rows: the empty row and the booking in one transaction.
            QSqlQuery v = s_.exec(QStringLiteral("SELECT ID FROM bauteilvariante WHERE ID=") + QString::number(r.variantId) +
                                  QStringLiteral(" AND ((Art<>1) OR (Art IS NULL)) AND Geloescht IS NULL"));
            // Applies the same conditions as AddEmptyBKiste beforehand, so that nobody is asked
            // for a reason when no row can be created.
            if (!v.next()) return;
            v.finish();
            // Asked before the transaction opens, so that none is held while the dialog waits.
            if (s_.mengeGrund() > 0) refs.Grund = StockService::askReason();
            StockTransaction t(s_);
            const qint64 row = AddEmptyBKiste(r.variantId);
            // The variant may have changed while the reason was asked. Returning here drops the
            // open transaction.
            if (row == 0) return;
            result.booking = s_.book(row, amount.value, refs);
            t.commit();
            // Set only after the commit: if that throws, booked stays false although booking may
            // already be filled.
            result.rowId = row;
            result.booked = result.booking.journalled;
            return;
        }

        qint64 row = 0;
        int index = -1;
        // A current row in the side grid decides even when the variant has just one row, so a
        // related variant's row is refused and not silently replaced.
        if (r.sideGridShown && r.sideGridRowId != 0) {
            index = ids.indexOf(r.sideGridRowId);
            if (index < 0) {
                // a row of a related variant: its stock is that variant's to book
                warn(RelatedRowNotBookedText());
                return;
            }
            result.chosen = true;
        } else if (ids.size() >= 2) {
            const std::optional<AuswahlStockPlace> pick = PickStockPlace(r.bauteilId, r.variantId, amount.value);
            if (!pick) return;
            index = ids.indexOf(pick->BKisteID);
            // ids holds this variant's rows as read above; a picked row outside them is not
            // booked.
            if (index < 0) return;
            result.chosen = true;
        } else {
            index = 0;
        }
        row = ids.at(index);
        // Only an empty row is stopped here. Taking 5 from a row holding 2 goes on to s_.book.
        if (sign < 0 && !(mengen.at(index) > 0)) return;

        if (s_.mengeGrund() > 0) refs.Grund = StockService::askReason();
        result.booking = s_.book(row, sign * amount.value, refs);
        result.rowId = row;
        result.booked = result.booking.journalled;
    });
    return result;
}

// Refuses unusable arguments before touching the database. The shortage can only be judged inside
// the transaction, on the quantity read under the lock.
bool StockButtons::transfer(qint64 sourceId, qint64 targetId, double amount, const QString& reason) {
    if (!(amount > 0) || sourceId <= 0 || targetId <= 0) return false;
    if (sourceId == targetId) {
        warn(QStringLiteral("Umbuchung nicht möglich: Quelle und Ziel sind derselbe Lagerplatz."));
        return false;
    }
    // Carries the shortage out of the action, so the warning appears after the transaction has
    // ended and no row stays locked behind an open dialog.
    std::optional<double> short_;
    const bool ok = RunStockAction(QStringLiteral("mnKisteManiClick"), [&] {
        StockTransaction t(s_);
        // Both rows locked in ID order, so two opposite transfers cannot deadlock.
        double sourceMenge = 0;
        for (qint64 id : {std::min(sourceId, targetId), std::max(sourceId, targetId)}) {
            QSqlQuery q = s_.exec(s_.lockedReadSql(id));
            // The throw ends in RunStockAction, which warns and makes ok false. It covers a
            // missing target as well as a missing source.
            if (!q.next()) throw StockError(QStringLiteral("Lagereintrag %1 nicht gefunden").arg(id));
            if (id == sourceId) sourceMenge = q.value(1).isNull() ? 0.0 : q.value(1).toDouble();
        }
        if (sourceMenge < amount) {
            short_ = sourceMenge;
            return;  // rolled back: nothing changed
        }
        StockMovement refs;
        refs.Grund = reason;
        // Both bookings lie before the single commit, so an amount cannot leave the source without
        // reaching the target.
        s_.book(sourceId, -amount, refs);
        s_.book(targetId, amount, refs);
        t.commit();
    });
    // Must be tested before ok is returned, because the action ended normally in this case and ok
    // does not show the shortage.
    if (short_) {
        warn(QStringLiteral("Umbuchung nicht möglich: Bestand der Quelle ist nur noch %1.")
                 .arg(StockFormatQuantity(*short_)));
        return false;
    }
    return ok;
}

}  // namespace vorak
