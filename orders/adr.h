#pragma once
// Address records: the rules of the addresses page without widgets. The birthday input and
// its marks, the life number, the address filter, the clean-up before a delete, the kind
// flags set from references, the clipboard text, web and mail targets, the statements of
// the parts and orders lists of an address, and the two address caches.
//
//   const BirthdayInput in = ParseBirthday("5.3.87", QDate::currentDate());
//   if (in.kind == BirthdayInput::Date) field->SetAsDateTime(QDateTime(in.date, {}));
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "foundation/uErrMessages.h"

namespace vorak {

class IdTextCache;
class TDataSet;
class TZConnection;
struct PartsStatusButton;

// ---- birthday --------------------------------------------------------------------------

// The birthday typed into GebDatum: day and month, the year optional (two digits are put
// in this century or the last by the current year + 10; no year stores 1900). Null: the
// text is empty (the field is cleared); Unchanged: unreadable, the field stays as it is.
struct BirthdayInput {
    enum Kind { Null, Date, Unchanged };
    Kind kind = Unchanged;
    QDate date;
};
BirthdayInput ParseBirthday(const QString& text, const QDate& today);

// The birthday edit's colours: today green, tomorrow yellow, yesterday red, with a softened
// black font; otherwise the defaults (marked false). 29 February is marked on 28 February
// in a common year.
struct BirthdayMarkColors {
    static constexpr TColor kDefault = 0x20000000u;  // clDefault: the control's own colour
    TColor color = kDefault;
    TColor font = kDefault;
    bool marked = false;
};
BirthdayMarkColors BirthdayMark(const std::optional<QDate>& birthday, const QDate& today);

// "Lv." + the repeated digit sum of the date written ddmmyyyy; "" without a date.
QString LifeNumber(const std::optional<QDate>& birthday);

// ---- filter ----------------------------------------------------------------------------

// The kind items of popAdrChk in menu order (Tag 0 to 5).
constexpr int kAdrKindCount = 6;
using AdrKinds = std::array<bool, kAdrKindCount>;
// The kind-filter button is down when at least one but not every kind is marked.
bool AdrKindFilterDown(const AdrKinds& marks);

struct AdrFilter {
    QStringList lines;            // the statement of qAdr, a line each
    std::optional<QString> like;  // the value of :Like1 when the statement has it
    bool contacts = false;        // contact persons are listed (the "Kontakt" column shown first)
};
// The statement of the address list: the quick-search text (matched only while the filter
// button is down), the kind marks of popAdrChk.
AdrFilter AdrFilterSql(const QString& text, bool filterDown, const AdrKinds& marks);

// ---- records ---------------------------------------------------------------------------

// The statements that clear the references to an address before it is deleted: per offer
// of the address the two order-line updates; then the references of parts, order lines,
// projects, history, single devices, open points and cost estimates, and the references
// to the address's contact persons from every row (also of other addresses).
struct AdrDeletePlan {
    QStringList offerLines;      // run before the offers are deleted
    QStringList referenceLines;  // run after the offers, before the contact persons
};
AdrDeletePlan AdrDeleteStatements(qint64 id, const QList<qint64>& offerIds);

// The reference checks that set an unset kind flag of a stored address (any row sets it).
struct AdrFlagCheck {
    QString flag;
    QStringList lines;
};
std::vector<AdrFlagCheck> AdrFlagChecks(qint64 id);

// The text fields of an address as the clipboard text reads them.
struct AdrRecordText {
    QString Bezeichnung, Firma, Strasse, PLZ, Ort, Land, Telefon, Telefon2, Mobil, EMail, EMail2;
};
// The clipboard lines of an address; empty when nothing is set.
QStringList AdrClipboardLines(const AdrRecordText& r);

// The web address of an address's Internet field: a placeholder "<BESTELLNR>" after the
// sixth character is dropped, a missing scheme becomes "http://". "" for an empty text.
QString WebTarget(const QString& text);
// A mail address as a mailto link; the address is the link's path, so "?" or "&" in it
// adds no header. Invalid for an empty (or blank) address.
QUrl MailTarget(const QString& address);

// The parts the address supplies or makes (qAdrB), and its order lines (qAdrB1, :AdrID).
QStringList AdrPartsSql(qint64 id);
QStringList AdrOrdersSql();

// The address status buttons spAdrS0..7 and the status text (their hints).
const QList<PartsStatusButton>& AddressStatusButtons();
QString AdrStatusText(const QVariant& status);

// The condition of the address choices of a kind: main addresses whose flag is set.
QString AdrChoiceWhere(const QString& flag);

// The caches of main addresses and of contact persons: the statement, and the fill (the
// blocked ones with " (" + blockedCaption + ")").
QStringList AdrCacheSql(bool contacts);
void FillAdrCache(TZConnection& conn, IdTextCache& cache, bool contacts, const QString& blockedCaption);
// "Kontakt von: " + the name of the main address id ("" for id <= 0 or an unknown one);
// the list is filled first when empty.
QString AdrContactOfText(qint64 id, IdTextCache& mainList, const std::function<void()>& fill);

// The ID of a main address named name, 0 when none (contact persons are not looked at).
qint64 AdrDuplicateID(TZConnection& conn, const QString& name);
// Sets each unset kind flag of the stored address that a reference calls for.
void AdrSetFlagsFromReferences(TDataSet& ds, TZConnection& conn);
// The clean-up before the address of ds is deleted: the generic question and pictures,
// the offers with their pictures, the references, the contact persons. Runs inside the
// dataset's delete transaction.
void AdrBeforeDelete(TDataSet& ds, TZConnection& conn);

}  // namespace vorak
