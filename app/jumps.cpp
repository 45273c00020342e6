/*
 * Carries out the clicks on the jump and web shop buttons. A jump handler reads a record ID from
 * the current row of a page dataset, then either passes it to a Goto operation of the host or
 * locates the row in the target dataset and shows its page. A shop handler gets an address for an
 * order or article number from the host, and openShop stores it for the button and opens it.
 * Datasets, pages and edits are reached through host_ alone, and an ID of 0 means that there is
 * nothing to jump to.
 */
#include "app/jumps.h"

#include <QUrl>

#include "database/dataset.h"
#include "foundation/KvUtilK.h"
#include "foundation/htmlcodec.h"
#include "foundation/uErrMessages.h"
#include "techdata/shopaddress.h"

namespace vorak {

namespace {
// The eleven panels whose buttons share spGotoBauteil1Click and spGotoBauteilLG1Click.
const char* const kPanelDataSets[11] = {"qPPos",  "qProjekt", "qPKostPos", "qPGeraet", "qPVers",     "qPDoku",
                                        "qPGPos", "qPGDoku",  "qPGVers",   "qPGKostPos", "qPEinzel"};

// Index 0..10 of the panel of a button named prefix + 1..11; -1 for any other sender.
int panelOf(QObject* sender, const QString& prefix) {
    // The rest of the name must be exactly the decimal number. With the prefix "spGotoBauteil",
    // "spGotoBauteil11" gives 10, the panel of qPEinzel. "spGotoBauteilLG3" fails because "LG3" is
    // no number, and "spGotoBauteil03" fails because 3 is written back as "3".
    if (!sender) return -1;
    const QString name = sender->objectName();
    if (!name.startsWith(prefix)) return -1;
    bool ok = false;
    const int n = name.mid(prefix.size()).toInt(&ok);
    if (!ok || n < 1 || n > 11 || name.mid(prefix.size()) != QString::number(n)) return -1;
    return n - 1;
}

// A missing or closed dataset, an unknown field and a null value all give 0, so callers need a
// single test.
qint64 fieldValue(TDataSet* ds, const QString& field) {
    if (!ds || !ds->Active()) return 0;
    TField* f = ds->FindField(field);
    return f && !f->IsNull() ? f->AsLargeInt() : 0;
}

QString senderName(QObject* s) { return s ? s->objectName() : QString(); }
}  // namespace

bool TJumpHost::OpenBrowser(const QString& url) { return StartBrowser(url); }

// Centring is requested only after a successful locate. Callers use the result to decide whether
// to change the page, so a failed jump leaves the user where they were.
bool TJumps::LocateAndCentre(TDataSet* ds, qint64 id) {
    if (!ds || !ds->Active()) return false;
    if (!ds->Locate(QStringLiteral("ID"), QVariant::fromValue(id))) return false;
    ds->RequestCentreRow();
    return true;
}

qint64 TJumps::value(const char* dataSet, const char* field) {
    return fieldValue(host_.DataSetByName(QString::fromLatin1(dataSet)), QString::fromLatin1(field));
}

void TJumps::spGotoBauteil1Click(QObject* Sender) {
    const int panel = panelOf(Sender, QStringLiteral("spGotoBauteil"));
    if (panel < 0) return;
    const qint64 id = value(kPanelDataSets[panel], "Bauteil_ID");
    if (id == 0) return;
    TraceScope trace(QStringLiteral("spGotoBauteil1Click[") + senderName(Sender) + QLatin1Char(']'));
    host_.FocusParent(Sender);
    // The filter is lifted before the locate, since a filtered-out part would not be found. It
    // stays lifted even if the locate then fails.
    host_.UnfilterBauteil();
    if (LocateAndCentre(host_.DataSetByName(QStringLiteral("qBauteil")), id)) {
        host_.ShowTab(QStringLiteral("pgMain"), QStringLiteral("tabBauteil"));
        host_.ShowTab(QStringLiteral("pgBauteil"), QStringLiteral("tabBBauteil"));
    }
}

void TJumps::spGotoBauteilLG1Click(QObject* Sender) {
    const int panel = panelOf(Sender, QStringLiteral("spGotoBauteilLG"));
    if (panel < 0) return;
    // The variant decides whether there is a jump at all. A part ID of 0 is passed on, and
    // GotoBauteil ignores it.
    const qint64 variant = value(kPanelDataSets[panel], "BauteilVariante_ID");
    if (variant == 0) return;
    const qint64 part = value(kPanelDataSets[panel], "Bauteil_ID");
    TraceScope trace(QStringLiteral("spGotoBauteilLG1Click[") + senderName(Sender) + QLatin1Char(']'));
    host_.FocusParent(Sender);
    host_.GotoBauteil(part, variant, 0);
    host_.ProcessMessages();
    host_.FormNeuberechnung();
}

void TJumps::spGotoBauteilClick(QObject*) {
    const qint64 id = value("qBestell", "Bauteil_ID");
    if (id == 0) return;
    TraceScope trace(QStringLiteral("spGotoBauteilClick"));
    host_.UnfilterBauteil();
    if (LocateAndCentre(host_.DataSetByName(QStringLiteral("qBauteil")), id)) {
        host_.ShowTab(QStringLiteral("pgMain"), QStringLiteral("tabBauteil"));
        host_.ShowTab(QStringLiteral("pgBauteil"), QStringLiteral("tabBBauteil"));
    }
}

void TJumps::spGotoBauteilLGClick(QObject* Sender) {
    TraceScope trace(QStringLiteral("spGotoBauteilLGClick"));
    host_.FocusParent(Sender);
    // Zero IDs are not tested here: GotoBauteil does nothing for part 0, and for variant 0 it
    // stops at the part's own sheet. The recalculation runs in either case.
    host_.GotoBauteil(value("qBestell", "Bauteil_ID"), value("qBestell", "BauteilVariante_ID"), 0);
    host_.FormNeuberechnung();
}

void TJumps::supplierRowJump(const char* field, QObject* Sender, const char* traceName, bool anySender) {
    const qint64 supplierRow = value("qBestell", field);
    if (supplierRow == 0) return;
    TraceScope trace(QString::fromLatin1(traceName));
    // Part and variant are read before the focus change and the jump, so the check below compares
    // against what the order line held at the click.
    const qint64 part = value("qBestell", "Bauteil_ID");
    const qint64 variant = value("qBestell", "BauteilVariante_ID");
    if (anySender || host_.IsSpeedButton(Sender)) host_.FocusParent(Sender);
    host_.GotoBauteil(part, variant, 0);
    // GotoBauteil reports no result, so the current rows tell whether it arrived. If the order
    // line names part 12 but qBauteil still stands on 9, the jump ends here instead of looking for
    // the offer under the wrong part.
    if (value("qBauteil", "ID") != part || value("qBVari", "ID") != variant) return;
    if (LocateAndCentre(host_.DataSetByName(QStringLiteral("qBAdr")), supplierRow)) {
        host_.ShowTab(QStringLiteral("pgMain"), QStringLiteral("tabBauteil"));
        host_.ShowTab(QStringLiteral("pgBauteil"), QStringLiteral("tabBLief"));
    }
}

void TJumps::spGotoBauteilA1Click(QObject* Sender) {
    supplierRowJump("Lief1_BauteilAdr_ID", Sender, "spGotoBauteilA1Click", true);
}
void TJumps::spGotoBauteilA2Click(QObject* Sender) {
    supplierRowJump("Lief2_BauteilAdr_ID", Sender, "spGotoBauteilA2Click", false);
}

void TJumps::addressJump(const char* field, QObject*, const char* traceName) {
    const qint64 id = value("qBestell", field);
    if (id == 0) return;
    TraceScope trace(QString::fromLatin1(traceName));
    // The button is released before its click routine is called, so the routine finds it up. The
    // address is located afterwards, when the filter can no longer hide it.
    if (host_.SpFilterAdrDown()) {
        host_.SetSpFilterAdrDown(false);
        host_.spFilterAdrClick();
    }
    if (LocateAndCentre(host_.DataSetByName(QStringLiteral("qAdr")), id)) {
        host_.ShowTab(QStringLiteral("pgMain"), QStringLiteral("tabAdr"));
        host_.ShowTab(QStringLiteral("pgAdr"), QStringLiteral("tabAdrUeb"));
    }
}

void TJumps::spGotoAdrL1Click(QObject* Sender) { addressJump("Lief1_Adr_ID", Sender, "spGotoAdrL1Click"); }
void TJumps::spGotoAdrL2Click(QObject* Sender) { addressJump("Lief2_Adr_ID", Sender, "spGotoAdrL2Click"); }

void TJumps::spGotoProjektBestellClick(QObject* Sender) {
    const qint64 id = value("qBestell", "Projekt_ID");
    if (id == 0) return;
    TraceScope trace(QStringLiteral("spGotoProjektBestellClick"));
    host_.FocusParent(Sender);
    host_.GotoProjekt(id);
}

void TJumps::spGotoProjektClick(QObject* Sender) {
    const qint64 id = value("qHist", "Projekt_ID");
    if (id == 0) return;
    TraceScope trace(QStringLiteral("spGotoProjektClick"));
    host_.FocusParent(Sender);
    host_.GotoProjekt(id);
}

void TJumps::spGotoCaseClick(QObject* Sender) {
    TraceScope trace(QStringLiteral("spGotoCaseClick"));
    host_.FocusParent(Sender);
    host_.GotoGehause(value("qBVari", "Gehause_ID"));
}

void TJumps::spGotoKisteClick(QObject* Sender) {
    TraceScope trace(QStringLiteral("spGotoKisteClick"));
    host_.FocusParent(Sender);
    host_.GotoKiste(value("qBKiste", "Kiste_ID"));
}

void TJumps::spGotoLagerClick(QObject*) {
    const qint64 id = value("qBAdr", "BauteilVariante_ID");
    if (id == 0) return;
    TraceScope trace(QStringLiteral("spGotoLagerClick"));
    // Only the sub-page changes; pgMain is left as it is.
    if (LocateAndCentre(host_.DataSetByName(QStringLiteral("qBVari")), id))
        host_.ShowTab(QStringLiteral("pgBauteil"), QStringLiteral("tabBGehause"));
}

void TJumps::spHaltbarBisClick(QObject*) {
    TraceScope trace(QStringLiteral("spHalbarBisClick"));
    TDataSet* ds = host_.DataSetByName(QStringLiteral("qBKiste"));
    host_.CalendarClick(ds ? ds->FindField(QStringLiteral("Haltbar")) : nullptr);
}

// The one flag serves both switches of the free function. The vorak:: qualifier is needed, because
// the plain name would find this member again and recurse.
QString TJumps::ShopAddress(QString address, bool supplierRow) {
    return vorak::ShopAddress(std::move(address), supplierRow, supplierRow);
}

// The address is stored even when empty, because that is what disables the button. The stored text
// is the raw address; the scheme prefix and replacements are applied only to the URL that is
// opened, and a URL that fails the check is logged at most.
void TJumps::openShop(const QString& buttonName, const QString& address, bool supplierRow) {
    host_.SetShopAddress(buttonName, address);
    if (address.isEmpty()) return;
    const QString url = ShopAddress(address, supplierRow);
    if (!IsBrowserAddress(url)) {
        if (LogLevel >= 1) WriteLog(QStringLiteral("W: Invalid shop URL: ") + url, 0, clLogNote);
        return;
    }
    host_.OpenBrowser(url);
}

void TJumps::orderShop(const char* editName, const char* adrField, const char* buttonName) {
    // Runs before the edit and the supplier's ID are read, so both reads see the state after
    // pending input has been handled.
    host_.CheckActiveControlToDB();
    const QString nr = host_.EditText(QString::fromLatin1(editName));
    QString address;
    // Without an order number the host is not asked. The address stays empty, so openShop disables
    // the button and opens nothing.
    if (!nr.isEmpty()) address = host_.GetUrlBestnr(value("qBestell", adrField), URLEncode(nr));
    openShop(QString::fromLatin1(buttonName), address, false);
}

void TJumps::spGotoBestL1OnlineClick(QObject*) {
    TraceScope trace(QStringLiteral("spGotoBestL1OnlineClick"));
    orderShop("dbedBestellLief1Nr", "Lief1_Adr_ID", "spGotoBestL1Online");
}

void TJumps::spGotoBestL2OnlineClick(QObject*) {
    TraceScope trace(QStringLiteral("spGotoBestL2OnlineClick"));
    orderShop("dbedBestellLief2Nr", "Lief2_Adr_ID", "spGotoBestL2Online");
}

void TJumps::spGotoLiefOnlineClick(QObject*) {
    TraceScope trace(QStringLiteral("spGotoLiefOnlineClick"));
    host_.CheckActiveControlToDB();
    QString nr = host_.EditText(QStringLiteral("dbedLiefBestNr"));
    // The supplier's order number comes first, then the variant's article number. If both are
    // empty the host is still asked, with an empty number, and decides itself what address that
    // gives.
    if (nr.isEmpty()) nr = host_.EditText(QStringLiteral("dbedBArtNr"));
    const QString address = host_.GetUrlBestnr(value("qBAdr", "Adr_ID"), nr.isEmpty() ? QString() : URLEncode(nr));
    openShop(QStringLiteral("spGotoLiefOnline"), address, true);
}

void TJumps::spGotoHerstOnlineClick(QObject*) {
    TraceScope trace(QStringLiteral("spGotoHerstOnlineClick"));
    const qint64 adr = value("qBVari", "Adr_ID");
    // Leaves before openShop, so without a manufacturer the button keeps its stored address and
    // state.
    if (adr == 0) return;
    host_.CheckActiveControlToDB();
    // the edits' texts, or the fields where the page shows the variant in its grid
    TDataSet* variants = host_.DataSetByName(QStringLiteral("qBVari"));
    auto text = [&](const char* edit, const char* field) {
        QString t = host_.EditText(QLatin1String(edit));
        if (t.isEmpty() && variants && variants->Active())
            if (TField* f = variants->FindField(QLatin1String(field))) t = f->AsString();
        return t;
    };
    // The article number wins over the designation, and for each the edit's text wins over the
    // field. The designation is looked at only if both sources of the article number are empty.
    QString nr = text("dbedBArtNr", "ArtikelNr");
    if (nr.isEmpty()) nr = text("dbedBautVarBez", "Bezeichnung");
    openShop(QStringLiteral("spGotoHerstOnline"), host_.GetUrlBestnr(adr, nr.isEmpty() ? QString() : URLEncode(nr)), true);
}

void TJumps::spGotoLiefArtikelNrOnlineClick(QObject*) {
    TraceScope trace(QStringLiteral("spGotoLiefArtikelNrOnlineClick"));
    host_.CheckActiveControlToDB();
    TDataSet* offers = host_.DataSetByName(QStringLiteral("qBAdr"));
    // Read from the offer's own row rather than from an edit, and as display text, so the number
    // is sent the way the grid shows it.
    TField* art = offers && offers->Active() ? offers->FindField(QStringLiteral("ArtikelNr")) : nullptr;
    const QString nr = art ? art->DisplayText() : QString();
    const QString address = nr.isEmpty() ? QString() : host_.GetUrlBestnr(value("qBAdr", "Adr_ID"), URLEncode(nr));
    openShop(QStringLiteral("spGotoLiefArtikelNrOnline"), address, true);
}

}  // namespace vorak
