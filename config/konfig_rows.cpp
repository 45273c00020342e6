/*
 * Moves the settings rows of the table param to and from the dialog's fields. The array kRows
 * drives both passes in its own order: openRow selects a row, then the entry's read rule fills
 * fields, or its write rule gathers column values in a TKonfigRowWrite without touching the
 * record. Reading first creates missing rows with their start values where the entry allows it;
 * writing posts a row only if it is new or counts as changed. A pass runs in one transaction and
 * shares one TKonfigRowContext, whose log lines and flags are acted on after the commit.
 */
#include "config/konfig_rows.h"

#include <QDateTime>
#include <algorithm>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/params.h"
#include "foundation/numberformat.h"
#include "foundation/sqlliterals.h"
#include "foundation/uErrMessages.h"
#include "techdata/webabfrage.h"

namespace vorak {

// What one pass over the rows carries from row to row.
class TKonfigRowContext {
public:
    explicit TKonfigRowContext(TKonfigRowFields& f) : fields(f) {}
    TKonfigRowFields& fields;
    int isoLevel = 0;
    QStringList logLines;  // written after the commit
    // distributor settings that take effect after the commit
    bool farnellPosted = false, mouserPosted = false;
};

namespace {

using std::nullopt;
// Farnell and Mouser lists are joined with tabs, Nexar and Digi-Key lists with bars. Reading and
// writing have to agree on this, or stored lists no longer split into the expected items.
const QChar kTab = QLatin1Char('\t');
const QChar kBar = QLatin1Char('|');

QString str(const char* s) { return QString::fromUtf8(s); }
QString F(TDataSet& row, const char* column) { return row.FieldByName(str(column))->AsString(); }
bool isNull(TDataSet& row, const char* column) { return row.FieldByName(str(column))->IsNull(); }
int I(TDataSet& row, const char* column) { return row.FieldByName(str(column))->AsInteger(); }
// A null that still carries its type. isNull() is true for it, which same() and the check for an
// appended row without values in WriteKonfigRows rely on.
QVariant nullInt() { return QVariant(QMetaType::fromType<int>()); }
QVariant nullText() { return QVariant(QMetaType::fromType<QString>()); }

// A text as the post stores it: outer blanks and control characters cut, empty as NULL.
QString storedForm(const QString& s) {
    // Cuts codes up to 32, thus also tabs and line breaks: a tab, de and a blank become de. Write
    // rules compare in this form, otherwise a text typed with outer blanks would differ from the
    // stored one at every save.
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= 32) ++b;
    while (e > b && s[e - 1].unicode() <= 32) --e;
    return s.mid(b, e - b);
}
// Only an empty text turns into NULL here; a text of blanks passes as it is, which is why
// writeTrimmed trims first.
QVariant textValue(const QString& s) { return s.isEmpty() ? nullText() : QVariant(s); }

QStringList memoLines(const QString& memo) {
    QString t = memo;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = t.split(QLatin1Char('\n'));
    // One trailing empty piece is just the end of the last line: anna, newline, x, newline gives
    // two lines. A second one is kept, so a user with an empty password still gives two lines,
    // while an empty memo gives none.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// ---- read and write rules ----

template <const char* Field>
void readText(TKonfigRowContext& c, TDataSet& row) {
    c.fields.SetText(str(Field), F(row, "ValText"));
}
template <const char* Field>
void writeText(TKonfigRowContext& c, TDataSet&, bool, TKonfigRowWrite& out) {
    // out.changed stays unset, so WriteKonfigRows compares this value with the column through
    // same().
    out.values.emplace_back(QStringLiteral("ValText"), textValue(c.fields.Text(str(Field))));
}
template <const char* Field>
void writeTrimmed(TKonfigRowContext& c, TDataSet&, bool, TKonfigRowWrite& out) {
    out.values.emplace_back(QStringLiteral("ValText"), textValue(c.fields.Text(str(Field)).trimmed()));
}
template <const char* Field>
void readMemo(TKonfigRowContext& c, TDataSet& row) {
    c.fields.SetText(str(Field), F(row, "ValMemo"));
}
template <const char* Field>
void writeMemo(TKonfigRowContext& c, TDataSet&, bool, TKonfigRowWrite& out) {
    out.values.emplace_back(QStringLiteral("ValMemo"), textValue(c.fields.Text(str(Field))));
}

// A string literal cannot be a template argument, but a named array with static storage can. An
// instance such as readText<edCaption> is then a plain function whose address fits into kRows.
constexpr char edBarcodeFormat[] = "edBarcodeFormat";
constexpr char edBestellAuftFormat[] = "edBestellAuftFormat";
constexpr char edHistRMAFormat[] = "edHistRMAFormat";
constexpr char edKVAuftragFormat[] = "edKVAuftragFormat";
constexpr char edProjektAuftFormat[] = "edProjektAuftFormat";
constexpr char edCaption[] = "edCaption";
constexpr char edDateFormat[] = "edDateFormat";
constexpr char memVerzBauteil[] = "memVerzBauteil";
constexpr char memVerzProjekt[] = "memVerzProjekt";
constexpr char memTechData[] = "memTechData";
constexpr char edPEBarcodeFormat[] = "edPEBarcodeFormat";
constexpr char edInfoBauteilV[] = "edInfoBauteilV";
constexpr char edInfoBauteilK[] = "edInfoBauteilK";
constexpr char edInfoEinzelgerat[] = "edInfoEinzelgerat";

void writeBarcode(TKonfigRowContext& c, TDataSet& row, bool appended, TKonfigRowWrite& out) {
    writeText<edBarcodeFormat>(c, row, appended, out);
    // ValInt goes into extra, which is written along with a changed row but does not itself count
    // as a change. A stored number is kept; NULL becomes 1, the start value in kRows.
    if (appended || isNull(row, "ValInt")) out.extra.emplace_back(QStringLiteral("ValInt"), 1);
}
template <const char* Field>
void writeCounterText(TKonfigRowContext& c, TDataSet& row, bool appended, TKonfigRowWrite& out) {
    writeText<Field>(c, row, appended, out);
    // Only a new row gets the start value, 0 as in kRows. For an existing row ValInt is left out,
    // so editing the format does not reset it.
    if (appended) out.extra.emplace_back(QStringLiteral("ValInt"), 0);
}

void readIso(TKonfigRowContext& c, TDataSet& row) { c.isoLevel = I(row, "ValInt"); }
void writeIso(TKonfigRowContext& c, TDataSet& row, bool appended, TKonfigRowWrite& out) {
    const int level = std::clamp(c.fields.Index(QStringLiteral("cboISO9001")), 0, 1);
    out.values.emplace_back(QStringLiteral("ValInt"), level);
    // NULL counts as a change even against level 0: the row then gets a real 0 and a log line with
    // nothing before the arrow.
    const bool changed = appended || isNull(row, "ValInt") || I(row, "ValInt") != level;
    out.changed = changed;
    // The old value has to be taken now, before WriteKonfigRows overwrites the column. The line
    // waits in the context because the transaction can still fail.
    if (changed)
        c.logLines << QStringLiteral("Parameter param.ISO9001Konform: %1 -> %2")
                          .arg(appended || isNull(row, "ValInt") ? QString() : QString::number(I(row, "ValInt")))
                          .arg(level);
}

void readCaption(TKonfigRowContext& c, TDataSet& row) {
    if (!isNull(row, "ValText")) c.fields.SetText(QStringLiteral("edCaption"), F(row, "ValText"));
}

void readProxy(TKonfigRowContext& c, TDataSet& row) {
    c.fields.SetText(QStringLiteral("edProxy"), F(row, "ValText"));
    c.fields.SetText(QStringLiteral("edProxyPort"), isNull(row, "ValInt") ? QString() : QString::number(I(row, "ValInt")));
    const QStringList lines = memoLines(F(row, "ValMemo"));
    if (lines.size() >= 1) c.fields.SetText(QStringLiteral("edProxyUser"), lines.at(0));
    if (lines.size() >= 2) c.fields.SetText(QStringLiteral("edProxyPwd"), lines.at(1));
    if (lines.size() >= 2) RegisterSecret(lines.at(1));
}
void writeProxy(TKonfigRowContext& c, TDataSet& row, bool, TKonfigRowWrite& out) {
    const QString host = c.fields.Text(QStringLiteral("edProxy"));
    bool ok = false;
    int port = c.fields.Text(QStringLiteral("edProxyPort")).trimmed().toInt(&ok);
    if (!ok) port = 0;
    const QString user = c.fields.Text(QStringLiteral("edProxyUser"));
    const QString pwd = c.fields.Text(QStringLiteral("edProxyPwd"));
    RegisterSecret(pwd);
    // no account: no memo, so an untouched proxy row stays as it was created
    const QString memo = user.isEmpty() && pwd.isEmpty() ? QString() : user + QLatin1Char('\n') + pwd + QLatin1Char('\n');
    // The host is compared in the form the post gives ValText, the memo as it is, since memos are
    // not cut. User anna without a password is compared as anna and two newlines.
    out.changed = storedForm(host) != F(row, "ValText") || port != I(row, "ValInt") || memo != F(row, "ValMemo");
    out.values.emplace_back(QStringLiteral("ValText"), textValue(host));
    out.values.emplace_back(QStringLiteral("ValInt"), port < 1 ? nullInt() : QVariant(port));
    out.values.emplace_back(QStringLiteral("ValMemo"), textValue(memo));
}

void writeTecData(TKonfigRowContext& c, TDataSet&, bool, TKonfigRowWrite& out) {
    const QString cleaned = CleanTecDataList(c.fields.Text(QStringLiteral("memTechData")));
    // The cleaned list goes back into the field, so the dialog shows what is stored. This happens
    // before the commit and is not undone if a later row fails.
    c.fields.SetText(QStringLiteral("memTechData"), cleaned);
    out.values.emplace_back(QStringLiteral("ValMemo"), textValue(cleaned));
}

QString pixelText(double v) { return FormatFloat(QStringLiteral("0.0##"), v); }
void readPixel(TKonfigRowContext& c, TDataSet& row) {
    c.fields.SetText(QStringLiteral("ed2DCodePixel"), pixelText(row.FieldByName(QStringLiteral("ValFloat"))->AsFloat()));
}
void writePixel(TKonfigRowContext& c, TDataSet& row, bool appended, TKonfigRowWrite& out) {
    const QString text = c.fields.Text(QStringLiteral("ed2DCodePixel"));
    // Comparing the shown texts protects digits the field cannot show: a stored 0.33333 reads as
    // 0.333, and while that text is untouched the row is not posted. Typing 1 for 1.0 does count
    // as a change.
    out.changed = appended || pixelText(row.FieldByName(QStringLiteral("ValFloat"))->AsFloat()) != text;
    out.values.emplace_back(QStringLiteral("ValFloat"), StrToFloatDefAny(text.trimmed(), 0.0));
}

void readMengeGrund(TKonfigRowContext& c, TDataSet& row) {
    c.fields.SetChecked(QStringLiteral("chkBauteilMengeGrund"), I(row, "ValInt") > 0);
}
void writeMengeGrund(TKonfigRowContext& c, TDataSet& row, bool appended, TKonfigRowWrite& out) {
    // A stored 2 reads as on but differs from 1, so the next save with the box still checked
    // rewrites it as 1.
    const int on = c.fields.Checked(QStringLiteral("chkBauteilMengeGrund")) ? 1 : 0;
    // the created row holds NULL, which reads as off
    out.changed = appended || I(row, "ValInt") != on;
    out.values.emplace_back(QStringLiteral("ValInt"), on);
}

// The address combo as reading leaves it: the supplier list, the stored ID selected.
void readAddress(TKonfigRowContext& c, TDataSet& row, const QString& combo) {
    c.fields.SelectAddress(combo, isNull(row, "ValInt") ? -1 : I(row, "ValInt"));
}
int storedAddress(TDataSet& row) { return isNull(row, "ValInt") ? -1 : I(row, "ValInt"); }

// A distributor list without its credentials is stored as nothing: the created row
// stays untouched, and no trailing empty item is cut off by the post.
QString credentialList(const QStringList& items, QChar sep, bool noCredentials) {
    // With country de and no key the joined text would be de and a tab; cut to de it would split
    // into one item, which readFarnell ignores. Country and currency are therefore not stored
    // without credentials.
    return noCredentials ? QString() : JoinParamList(items, sep);
}

void readFarnell(TKonfigRowContext& c, TDataSet& row) {
    readAddress(c, row, QStringLiteral("cboWebAdrFarnell"));
    const QStringList items = SplitParamList(F(row, "ValText"), kTab);
    // Exactly country and key, in the order writeFarnell joins them. Another number of items
    // leaves both fields alone, but the address, kept in ValInt, is already selected by then.
    if (items.size() != 2) return;
    c.fields.SelectListed(QStringLiteral("cboWebLandFarnell"), items.at(0));
    c.fields.SetText(QStringLiteral("edWebKeyFarnell"), items.at(1));
    RegisterSecret(items.at(1));
}
void writeFarnell(TKonfigRowContext& c, TDataSet& row, bool appended, TKonfigRowWrite& out) {
    const int adr = c.fields.SelectedAddress(QStringLiteral("cboWebAdrFarnell"));
    const QString key = c.fields.Text(QStringLiteral("edWebKeyFarnell"));
    RegisterSecret(key);
    const QString list = credentialList({c.fields.Text(QStringLiteral("cboWebLandFarnell")), key}, kTab, key.isEmpty());
    out.changed = appended || adr != storedAddress(row) || storedForm(list) != F(row, "ValText");
    out.values.emplace_back(QStringLiteral("ValInt"), adr);
    out.values.emplace_back(QStringLiteral("ValText"), textValue(list));
    // out.changed was set just above, so the dereference is valid. The flag makes WriteKonfigRows
    // renew WebFarnell, which keeps its settings when the row is not posted.
    if (*out.changed) c.farnellPosted = true;
}

void readMouser(TKonfigRowContext& c, TDataSet& row) {
    readAddress(c, row, QStringLiteral("cboWebAdrMouser"));
    const QStringList items = SplitParamList(F(row, "ValText"), kTab);
    if (items.size() != 3) return;
    c.fields.SelectListed(QStringLiteral("cboWebLandMouser"), items.at(0));
    c.fields.SelectListed(QStringLiteral("cboWebWaehrungMouser"), items.at(1));
    c.fields.SetText(QStringLiteral("edWebKeyMouser"), items.at(2));
    RegisterSecret(items.at(2));
}
void writeMouser(TKonfigRowContext& c, TDataSet& row, bool appended, TKonfigRowWrite& out) {
    const int adr = c.fields.SelectedAddress(QStringLiteral("cboWebAdrMouser"));
    const QString key = c.fields.Text(QStringLiteral("edWebKeyMouser"));
    RegisterSecret(key);
    const QString list = credentialList({c.fields.Text(QStringLiteral("cboWebLandMouser")),
                                         c.fields.Text(QStringLiteral("cboWebWaehrungMouser")), key},
                                        kTab, key.isEmpty());
    // A newly chosen country or currency does not count while the key is empty, because the list
    // is then empty whatever the combos show.
    out.changed = appended || adr != storedAddress(row) || storedForm(list) != F(row, "ValText");
    out.values.emplace_back(QStringLiteral("ValInt"), adr);
    out.values.emplace_back(QStringLiteral("ValText"), textValue(list));
    if (*out.changed) c.mouserPosted = true;
}

void readNexar(TKonfigRowContext& c, TDataSet& row) {
    const QStringList items = SplitParamList(F(row, "ValText"), kBar);
    if (items.size() <= 1) return;
    c.fields.SetText(QStringLiteral("edWebKeyNexarClientID"), items.at(0));
    c.fields.SetText(QStringLiteral("edWebKeyNexarClientSecret"), items.at(1));
    RegisterSecret(items.at(0));
    RegisterSecret(items.at(1));
}
void writeNexar(TKonfigRowContext& c, TDataSet&, bool, TKonfigRowWrite& out) {
    const QString id = c.fields.Text(QStringLiteral("edWebKeyNexarClientID"));
    const QString secret = c.fields.Text(QStringLiteral("edWebKeyNexarClientSecret"));
    RegisterSecret(id);
    RegisterSecret(secret);
    out.values.emplace_back(QStringLiteral("ValText"),
                            textValue(credentialList({id, secret}, kBar, id.isEmpty() && secret.isEmpty())));
}

void readDigiKey(TKonfigRowContext& c, TDataSet& row) {
    readAddress(c, row, QStringLiteral("cboDigikeyWebAdr"));
    const QStringList items = SplitParamList(F(row, "ValText"), kBar);
    // The credentials need two items, each combo below just its own, so a shorter list fills what
    // it has. With id|secret|CHF the currency is set, while site and language stay as they are.
    if (items.size() > 1) {
        c.fields.SetText(QStringLiteral("edDigikeyWebKeyClientID"), items.at(0));
        c.fields.SetText(QStringLiteral("edDigikeyWebKeyClientSecret"), items.at(1));
        RegisterSecret(items.at(0));
        RegisterSecret(items.at(1));
    }
    const struct {
        int item;
        const char* combo;
        const char* fallback;
    } listed[] = {{2, "cboDigikeyWebWaehrung", "EUR"}, {3, "cboDigikeyWebLocaleSite", "DE"}, {4, "cboDigikeyWebLang", "de"}};
    for (const auto& l : listed)
        if (items.size() > l.item) {
            // An item that is present but empty takes the fallback: id|secret||AT selects EUR and
            // AT.
            const QString v = items.at(l.item).isEmpty() ? str(l.fallback) : items.at(l.item);
            c.fields.SelectListed(str(l.combo), v);
        }
}
void writeDigiKey(TKonfigRowContext& c, TDataSet& row, bool appended, TKonfigRowWrite& out) {
    const int adr = c.fields.SelectedAddress(QStringLiteral("cboDigikeyWebAdr"));
    const QString id = c.fields.Text(QStringLiteral("edDigikeyWebKeyClientID"));
    const QString secret = c.fields.Text(QStringLiteral("edDigikeyWebKeyClientSecret"));
    RegisterSecret(id);
    RegisterSecret(secret);
    QString site = c.fields.Text(QStringLiteral("cboDigikeyWebLocaleSite"));
    QString lang = c.fields.Text(QStringLiteral("cboDigikeyWebLang"));
    if (site.isEmpty()) site = QStringLiteral("DE");
    if (lang.isEmpty()) lang = QStringLiteral("de");
    const QString old = F(row, "ValText");
    // The stored list is the base: its first five items are replaced and later ones carried over.
    // A list of seven keeps items 5 and 6, counted from 0; a shorter one is padded to five so that
    // the indexes below exist.
    QStringList items = SplitParamList(old, kBar);
    const bool further = items.size() > 5;
    while (items.size() < 5) items << QString();
    items[0] = id;
    items[1] = secret;
    items[2] = c.fields.Text(QStringLiteral("cboDigikeyWebWaehrung"));
    items[3] = site;
    items[4] = lang;
    // Without credentials the list is dropped, except when it has further items, which would be
    // lost with it.
    const QString text = credentialList(items, kBar, id.isEmpty() && secret.isEmpty() && !further);
    out.changed = appended || adr != storedAddress(row) || storedForm(text) != old;
    out.values.emplace_back(QStringLiteral("ValInt"), adr);
    out.values.emplace_back(QStringLiteral("ValText"), textValue(text));
}

// An entry holds number, name, whether reading creates the row, the start values of ValText,
// ValInt and ValFloat, and the two rules. nullopt leaves a column unset, whereas an empty text is
// set as such. Caption is the one row that reading does not create. Number 40 stands twice and is
// told apart by name; another shared number would need the same treatment in openRow.
const TKonfigRow kRows[] = {
    {10, "BarcodeFormat", true, "######KKKKKK", 1, nullopt, readText<edBarcodeFormat>, writeBarcode},
    {11, "BestellAuftragFormat", true, "$Dyyyy$/$Dmm$/EK######", 0, nullopt, readText<edBestellAuftFormat>,
     writeCounterText<edBestellAuftFormat>},
    {12, "ISO9001Konform", true, nullopt, 0, nullopt, readIso, writeIso},
    {13, "RMANrFormat", true, "RMA######", 0, nullopt, readText<edHistRMAFormat>, writeCounterText<edHistRMAFormat>},
    {15, "KVNrFormat", true, "KV######", 0, nullopt, readText<edKVAuftragFormat>, writeCounterText<edKVAuftragFormat>},
    {16, "ProjektAuftragFormat", true, "P######", nullopt, nullopt, readText<edProjektAuftFormat>,
     writeText<edProjektAuftFormat>},
    {5, "Caption", false, nullopt, nullopt, nullopt, readCaption, writeText<edCaption>},
    {14, "DateFormat", true, "", nullopt, nullopt, readText<edDateFormat>, writeText<edDateFormat>},
    {4, "Proxy", true, "", nullopt, nullopt, readProxy, writeProxy},
    {17, "VerzBauteil", true, nullopt, nullopt, nullopt, readMemo<memVerzBauteil>, writeMemo<memVerzBauteil>},
    {18, "VerzProjekt", true, nullopt, nullopt, nullopt, readMemo<memVerzProjekt>, writeMemo<memVerzProjekt>},
    {23, "TecData", true, nullopt, nullopt, nullopt, readMemo<memTechData>, writeTecData},
    {24, "PEBarcodeFormat", true, "PPPPBBBBBBVVVVVV######", nullopt, nullopt, readText<edPEBarcodeFormat>,
     writeText<edPEBarcodeFormat>},
    {25, "2DCodePixelSize", true, nullopt, nullopt, 0.0, readPixel, writePixel},
    {31, "BauteilVarianteInfo", true, nullopt, nullopt, nullopt, readText<edInfoBauteilV>, writeTrimmed<edInfoBauteilV>},
    {32, "BauteilMengeGrund", true, nullopt, nullopt, nullopt, readMengeGrund, writeMengeGrund},
    {33, "BauteilKisteInfo", true, nullopt, nullopt, nullopt, readText<edInfoBauteilK>, writeTrimmed<edInfoBauteilK>},
    {34, "EinzelInfo", true, nullopt, nullopt, nullopt, readText<edInfoEinzelgerat>, writeTrimmed<edInfoEinzelgerat>},
    {40, "Farnell", true, nullopt, -1, nullopt, readFarnell, writeFarnell},
    {40, "Mouser", true, nullopt, -1, nullopt, readMouser, writeMouser},
    {41, "NexarAPI", true, nullopt, nullopt, nullopt, readNexar, writeNexar},
    {42, "DigiKeyAPI", true, nullopt, -1, nullopt, readDigiKey, writeDigiKey},
};

// Opens the row's statement on qry; for reading, the address combos are filled first.
void openRow(TKonfigRowContext& c, TZQuery& qry, const TKonfigRow& r, bool reading) {
    if (reading) {
        // The list has to be filled before the read rule selects the stored ID in it. The entry is
        // recognised by its read function, so a new row with an address combo needs its own line
        // here.
        if (r.read == readFarnell) c.fields.FillSuppliers(QStringLiteral("cboWebAdrFarnell"));
        if (r.read == readMouser) c.fields.FillSuppliers(QStringLiteral("cboWebAdrMouser"));
        if (r.read == readDigiKey) c.fields.FillSuppliers(QStringLiteral("cboDigikeyWebAdr"));
    }
    qry.Close();
    if (r.parNr == 40) {
        qry.SQL().SetText(QStringLiteral("SELECT * FROM param WHERE ParNr=40 And ParName= :ParName "));
        qry.ParamByName(QStringLiteral("ParName"))->SetAsString(str(r.parName));
    } else {
        // ParName is not part of this search: a row stored under another name is found too, and
        // gets the name from kRows when it is next posted.
        qry.SQL().SetText(QStringLiteral("SELECT * FROM param WHERE ParNr=") + QString::number(r.parNr));
    }
    qry.Open();
    qry.First();
}

bool same(TField* f, const QVariant& v) {
    // No value equals NULL as well as an empty text, so an untouched date format, created with an
    // empty text, is not posted.
    if (!v.isValid() || v.isNull()) return f->IsNull() || f->AsString().isEmpty();
    if (f->IsNull()) return false;
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong: return f->AsInteger() == v.toInt();
        case QMetaType::Double: return f->AsFloat() == v.toDouble();
        default: {
            // the post trims text columns, not memos
            const bool trimmed = f->Kind() == TFieldKind::String || f->Kind() == TFieldKind::FixedChar;
            return f->AsString() == (trimmed ? storedForm(v.toString()) : v.toString());
        }
    }
}

}  // namespace

std::span<const TKonfigRow> KonfigRows() { return kRows; }

QString CleanTecDataList(const QString& text) {
    QString t = text;
    // Quotes go first, so that lines differing only in quotes are equal before sorting: a quoted
    // b, a, a blank line and a quoted a give a and b.
    t.remove(QLatin1Char('"'));
    t.remove(QLatin1Char('\''));
    QStringList lines = memoLines(t);
    // Sorting brings equal lines together, which the comparison with the last output line needs.
    // Case is ignored for the order but not for equality, so Typ and typ both stay.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QStringList out;
    for (const QString& l : lines) {
        if (l.trimmed().isEmpty()) continue;
        if (!out.isEmpty() && out.last() == l) continue;
        out << l;
    }
    return out.join(QLatin1Char('\n'));
}

int ReadKonfigRows(TKonfigRowFields& fields, TZQuery& qry, TZConnection& db) {
    TKonfigRowContext c(fields);
    qry.SetConnection(&db);
    // Reading needs a transaction with a commit because it also inserts rows. If a row fails, the
    // exception leaves before the commit, but fields filled by earlier rows keep their new values.
    TransactionGuard tx(db);
    for (const TKonfigRow& r : kRows) {
        openRow(c, qry, r, true);
        if (qry.IsEmpty()) {
            if (!r.created) {
                qry.Close();
                continue;
            }
            qry.Append();
            qry.FieldByName(QStringLiteral("ParNr"))->SetAsInteger(r.parNr);
            qry.FieldByName(QStringLiteral("ParName"))->SetAsString(str(r.parName));
            if (r.valText) qry.FieldByName(QStringLiteral("ValText"))->SetAsString(str(*r.valText));
            if (r.valInt) qry.FieldByName(QStringLiteral("ValInt"))->SetAsInteger(*r.valInt);
            if (r.valFloat) qry.FieldByName(QStringLiteral("ValFloat"))->SetAsFloat(*r.valFloat);
            qry.Post();  // the before-post handler stamps AendDatum and the identity
        }
        // A created row is read like a found one, after its post, so the fields show the start
        // values from kRows.
        r.read(c, qry);
        qry.Close();
    }
    tx.Commit();
    return c.isoLevel;
}

void WriteKonfigRows(TKonfigRowFields& fields, TZQuery& qry, TZConnection& db, const QString& user) {
    TKonfigRowContext c(fields);
    qry.SetConnection(&db);
    {
        TransactionGuard tx(db);
        for (const TKonfigRow& r : kRows) {
            openRow(c, qry, r, false);
            const bool appended = qry.IsEmpty();
            TKonfigRowWrite w;
            if (appended) {
                qry.Append();
                qry.FieldByName(QStringLiteral("ParNr"))->SetAsInteger(r.parNr);
                if (r.parNr == 4) qry.FieldByName(QStringLiteral("ValText"))->SetAsString(QString());
            }
            // Runs after Append, so the rule can read the columns of a new row too. It sees the
            // old values of a found row, as nothing from w is in the record yet.
            r.write(c, qry, appended, w);
            // a row reading never creates is appended only to hold a value
            if (appended && !r.created &&
                std::all_of(w.values.begin(), w.values.end(), [](const auto& v) { return v.second.isNull(); })) {
                // This concerns Caption: with no row and an empty edCaption the append is taken
                // back, so the row stays missing and the next reading skips it.
                qry.Cancel();
                qry.Close();
                continue;
            }
            bool changed = appended;
            if (!appended) {
                // A rule's own answer wins; otherwise its values are compared column by column.
                // w.extra stays out of this, so a NULL ValInt in the barcode row is filled when
                // its text changes, not before.
                if (w.changed) {
                    changed = *w.changed;
                } else {
                    for (const auto& [column, value] : w.values)
                        if (!same(qry.FieldByName(column), value)) changed = true;
                }
            }
            if (changed) {
                if (!appended) qry.Edit();
                qry.FieldByName(QStringLiteral("ParName"))->SetAsString(str(r.parName));
                for (const auto* list : {&w.values, &w.extra})
                    for (const auto& [column, value] : *list) qry.FieldByName(column)->SetValue(value);
                qry.Post();
            }
            qry.Close();
        }
        // The inner block ends the guard's life here. What follows runs only after a successful
        // commit; an exception before it leaves the log and the web settings untouched.
        tx.Commit();
    }
    for (const QString& line : c.logLines) WriteLog(line + QStringLiteral(" (") + user + QLatin1Char(')'), 0);
    if (c.farnellPosted) {
        WebFarnell.ApiKey = fields.Text(QStringLiteral("edWebKeyFarnell"));
        WebFarnell.Country = fields.Text(QStringLiteral("cboWebLandFarnell"));
        WebFarnell.AdrID = fields.SelectedAddress(QStringLiteral("cboWebAdrFarnell"));
    }
    if (c.mouserPosted) {
        WebMouser.ApiKey = fields.Text(QStringLiteral("edWebKeyMouser"));
        WebMouser.Country = fields.Text(QStringLiteral("cboWebLandMouser"));
        // Mouser has one combo for the country, and its value serves as the language too.
        WebMouser.Language = WebMouser.Country;
        WebMouser.Currency = fields.Text(QStringLiteral("cboWebWaehrungMouser"));
        WebMouser.AdrID = fields.SelectedAddress(QStringLiteral("cboWebAdrMouser"));
    }
    // No flag here: the Digi-Key settings are taken from the fields after every successful save,
    // whether or not their row was posted.
    WebDigiKey.ClientId = fields.Text(QStringLiteral("edDigikeyWebKeyClientID"));
    WebDigiKey.ClientSecret = fields.Text(QStringLiteral("edDigikeyWebKeyClientSecret"));
    WebDigiKey.Currency = fields.Text(QStringLiteral("cboDigikeyWebWaehrung"));
    WebDigiKey.Country = fields.Text(QStringLiteral("cboDigikeyWebLocaleSite"));
    WebDigiKey.Language = fields.Text(QStringLiteral("cboDigikeyWebLang"));
    WebDigiKey.AdrID = fields.SelectedAddress(QStringLiteral("cboDigikeyWebAdr"));
}

}  // namespace vorak
