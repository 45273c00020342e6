#pragma once
// The phone list of the addresses page: every main address with its numbers and mail
// addresses, each followed by its contact persons that have a number, drawn as a tree in the
// name column. The statements of the menu's checks and of the print, and the rows as a pure
// function of the addresses and their contacts.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace vorak {

enum class PhoneListVariant { All, NotPrivate, PrivateOnly };

// One address or contact as the print reads it.
struct PhoneEntry {
    QString Bezeichnung, Firma, Name, Telefon, Telefon2, Mobil, EMail, EMail2;
    QVariant Privat;  // NULL counts as 0
};
// An address with the contacts its contact query returned.
struct PhoneAddress {
    PhoneEntry address;
    QList<PhoneEntry> contacts;
};
// One row of the list: the five cells, lines separated by LF.
struct PhoneListRow {
    QString Bezeichnung, Firma, Name, Telefon, EMail;
    bool operator==(const PhoneListRow&) const = default;
};

// The variant of a menu item: mnAdrPDruck private only, mnAdrNPDruck not private, else all.
PhoneListVariant PhoneListVariantOf(const QString& itemName);
// The statements of the print (":idid" and ":Telefon" bound by the caller).
QStringList PhoneListAddressSql(PhoneListVariant variant);
QStringList PhoneListContactSql(PhoneListVariant variant);
// The menu's checks: any number at all; the main addresses of a privacy; their contacts.
QStringList PhoneListAnyNumberSql();
QStringList PhoneListScanAddressSql(bool privat);
QStringList PhoneListScanContactSql(bool privat);
class TZConnection;
// The menu's checks on conn: a number anywhere; a main address of that privacy with a number
// of its own or of one of its contacts of that privacy (stops at the first).
bool PhoneListAnyNumber(TZConnection& conn);
bool PhoneListScan(TZConnection& conn, bool privat);
// The addresses of a variant with their contacts that have a number.
QList<PhoneAddress> ReadPhoneList(TZConnection& conn, PhoneListVariant variant);

// The rows of the list in order.
QList<PhoneListRow> BuildPhoneList(const QList<PhoneAddress>& addresses, PhoneListVariant variant);
// The heading ("Adresse - F9" and "&Telefon" give "Adresse - F9 - Telefon") and the file name
// without folder ("Adresse-F9-Telefon" + "-Priv"/"-NPriv" + ".htm").
QString PhoneListTitle(const QString& pageCaption, const QString& phoneLabel);
QString PhoneListFileName(const QString& title, PhoneListVariant variant);

}  // namespace vorak
