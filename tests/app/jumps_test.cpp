// Jumps between pages and the web-shop buttons, against a recording main window.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "app/jumps.h"
#include "database/dataset.h"
#include "foundation/uErrMessages.h"
#include "testutil.h"

using namespace vorak;

namespace {

// Records centring requests of one dataset.
class JumpCentreLink : public TDataLink {
public:
    // The list is held by reference, so all links of one host write into the same calls list, in
    // one common order with the host's own entries. That list must outlive the link.
    JumpCentreLink(QStringList& calls, QString name) : calls_(calls), name_(std::move(name)) {}
    // Events other than CentreRow pass unrecorded, so a test sees the centring but not the
    // scrolling or editing that led to it.
    void DataEvent(TDataEvent e, TField*, int row) override {
        if (e == TDataEvent::CentreRow) calls_ << QString("centre %1 row %2").arg(name_).arg(row);
    }

private:
    QStringList& calls_;
    QString name_;
};

// Stands in for the main window: datasets in memory instead of pages, and the requests a jump
// makes are written to calls as text. Tests compare that list as a whole, so a missing, extra or
// reordered step fails. A few methods also change the datasets, because the handlers go on to look
// at the result.
class JumpHost : public TJumpHost {
public:
    JumpHost() {
        // Row numbers in the expected calls count from 0 in this order: part 12 is "centre
        // qBauteil row 2".
        add("qBauteil", {"ID"}, {{10}, {11}, {12}});
        // Variant 100 is the current row at first and holds package 7, which is where
        // GotoGehause(7) comes from.
        add("qBVari", {"ID", "Gehause_ID"}, {{100, 7}, {101, 0}});
        // The current row 500 belongs to variant 101, the second row of qBVari; the jump from the
        // supplier row therefore expects "centre qBVari row 1".
        add("qBAdr", {"ID", "BauteilVariante_ID", "Adr_ID"}, {{500, 101, 3}, {501, 0, 4}});
        add("qBKiste", {"ID", "Kiste_ID", "Haltbar"}, {{1, 0, QVariant()}});
        add("qAdr", {"ID"}, {{1}, {2}, {3}, {4}});
        add("qHist", {"ID", "Projekt_ID"}, {{1, 0}});
        // The order line points to part 12, variant 101, supplier row 500 and supplier 3. The
        // second supplier and the project are 0, so the cases about a zero ID need no preparation.
        add("qBestell", {"ID", "Bauteil_ID", "BauteilVariante_ID", "Lief1_BauteilAdr_ID", "Lief1_Adr_ID",
                         "Lief2_Adr_ID", "Projekt_ID", "Lief2_BauteilAdr_ID"},
            {{1, 12, 101, 500, 3, 0, 0, 0}});
        // Each panel has one row with part and variant 0. A case fills in only the panel its
        // button should read, so a handler that read another panel would find 0.
        for (const char* panel : {"qPPos", "qProjekt", "qPKostPos", "qPGeraet", "qPVers", "qPDoku", "qPGPos",
                                  "qPGDoku", "qPGVers", "qPGKostPos", "qPEinzel"})
            add(panel, {"ID", "Bauteil_ID", "BauteilVariante_ID"}, {{1, 0, 0}});
        // part 12 and address 4 are hidden by the page filters
        ds("qBauteil")->OnFilterRecord = [](TDataSet& d) { return d.FieldByName("ID")->AsInteger() != 12; };
        // With the filter on, a jump to part 12 can succeed only after UnfilterBauteil.
        ds("qBauteil")->SetFiltered(true);
        ds("qAdr")->OnFilterRecord = [](TDataSet& d) { return d.FieldByName("ID")->AsInteger() != 4; };
        // The filter is on although filterAdrDown starts as false; the address case sets the flag
        // itself.
        ds("qAdr")->SetFiltered(true);
    }

    // An unknown name throws here, so a typing error in a test shows at once; DataSetByName
    // answers the same question for the handlers with nullptr.
    TMemDataset* ds(const QString& name) { return sets_.at(name).get(); }
    // Changes the current row, which is the first one unless something has moved the dataset.
    void set(const QString& name, const QString& field, const QVariant& v) {
        ds(name)->Edit();
        ds(name)->FieldByName(field)->SetAsVariant(v);
        ds(name)->Post();
    }

    TDataSet* DataSetByName(const QString& name) override {
        auto it = sets_.find(name);
        return it == sets_.end() ? nullptr : it->second.get();
    }
    void ShowTab(const QString& pc, const QString& tab) override { calls << "show " + pc + "/" + tab; }
    void FocusParent(QObject* s) override { calls << "focus parent of " + s->objectName(); }
    // The filter really has to go, not just be logged: otherwise the search for part 12 that
    // follows would still miss it.
    void UnfilterBauteil() override {
        calls << "UnfilterBauteil";
        ds("qBauteil")->SetFiltered(false);
    }
    bool SpFilterAdrDown() override { return filterAdrDown; }
    void SetSpFilterAdrDown(bool d) override {
        calls << QString("spFilterAdr down=%1").arg(d);
        filterAdrDown = d;
    }
    // The filter takes the state of the button, as set before the click. Clicking without first
    // setting it to up would leave address 4 hidden.
    void spFilterAdrClick() override {
        calls << "spFilterAdrClick";
        ds("qAdr")->SetFiltered(filterAdrDown);
    }
    // Logs the request and, if gotoReaches is set, moves to the part and then to the variant.
    // Otherwise both datasets stay where they were, which is how a handler meets a jump that did
    // not arrive.
    void GotoBauteil(qint64 b, qint64 v, qint64 k) override {
        calls << QString("GotoBauteil(%1,%2,%3)").arg(b).arg(v).arg(k);
        if (gotoReaches) {
            ds("qBauteil")->SetFiltered(false);
            ds("qBauteil")->Locate("ID", b);
            ds("qBVari")->Locate("ID", v);
        }
    }
    void GotoGehause(qint64 id) override { calls << QString("GotoGehause(%1)").arg(id); }
    void GotoProjekt(qint64 id) override { calls << QString("GotoProjekt(%1)").arg(id); }
    void GotoKiste(qint64 id) override { calls << QString("GotoKiste(%1)").arg(id); }
    void ProcessMessages() override { calls << "ProcessMessages"; }
    void FormNeuberechnung() override { calls << "FormNeuberechnung"; }
    void CalendarClick(TField* f) override { calls << "CalendarClick(" + (f ? f->FieldName() : "-") + ")"; }
    void CheckActiveControlToDB() override { calls << "CheckActiveControlToDB"; }
    // The number is logged as it was passed, so the log shows whether it was already encoded. The
    // placeholder is replaced in a copy; webText keeps it for the next call.
    QString GetUrlBestnr(qint64 adrId, const QString& nr) override {
        calls << QString("GetUrlBestnr(%1,%2)").arg(adrId).arg(nr);
        QString web = webText;
        return web.isEmpty() ? QString() : web.replace("%BestNr%", nr);
    }
    // A control that the test did not fill reads as empty text.
    QString EditText(const QString& name) override { return edits.value(name); }
    // Only whether there is an address is logged; its text is seen in the "open" entry, if one
    // follows.
    void SetShopAddress(const QString& button, const QString& address) override {
        calls << QString("%1 enabled=%2").arg(button).arg(!address.isEmpty());
    }
    bool OpenBrowser(const QString& url) override {
        calls << "open " + url;
        return true;
    }

    // Filled by the host and by its centring links. Tests clear it after their setup and before
    // calling a handler.
    QStringList calls;
    bool filterAdrDown = false;
    // False plays a part or variant that could not be reached.
    bool gotoReaches = true;
    bool speedSender = false;  // what IsSpeedButton says of every sender
    bool IsSpeedButton(QObject*) override { return speedSender; }
    // The supplier's web address with %BestNr% where the order number goes; empty means a supplier
    // without one.
    QString webText;
    QMap<QString, QString> edits;

private:
    // Builds one dataset from a field list and rows. Each row needs a value for every field, in
    // the same order, since the values are assigned by index.
    void add(const QString& name, QStringList fields, std::initializer_list<QVariantList> rows) {
        auto m = std::make_unique<TMemDataset>();
        m->SetName(name);
        for (const auto& f : fields) m->AddField(f, f == "Haltbar" ? TFieldKind::Date : TFieldKind::Integer);
        m->Open();
        for (const auto& r : rows) {
            m->Append();
            for (int i = 0; i < int(fields.size()); ++i) m->Fields(i)->SetAsVariant(r.at(i));
            m->Post();
        }
        // Makes the first row current; the handlers read their IDs from the current row, so the
        // order of the seeded rows matters.
        m->First();
        // The link is attached after the rows are in, so loading them records nothing. It is held
        // by pointer because the dataset keeps its address while the vector grows.
        links_.push_back(std::make_unique<JumpCentreLink>(calls, name));
        m->AddLink(links_.back().get());
        sets_[name] = std::move(m);
    }
    std::map<QString, std::unique_ptr<TMemDataset>> sets_;
    std::vector<std::unique_ptr<JumpCentreLink>> links_;
};

// Collects the trace lines written during its lifetime. "F:  spGotoCaseClick" is kept as
// "spGotoCaseClick": the four characters of the prefix are cut off. The hook holds this object's
// address, so it must not be copied or moved.
struct Traced {
    QStringList lines;
    // Read before the constructor body raises the level, so the destructor can put the earlier
    // value back.
    int old = LogLevel;
    Traced() {
        LogLevel = 2;
        SetLogHook([this](const QString& m, int, TColor) {
            if (m.startsWith("F:  ")) lines << m.mid(4);
        });
    }
    ~Traced() {
        // The hook goes first, because it writes into lines, which ends with this object.
        SetLogHook({});
        LogLevel = old;
    }
};

}  // namespace

TEST(Jump, HandlersTable) {
    using Handler = void (TJumps::*)(QObject*);
    // One click: the sender's object name, the handler, an optional change to the seeded data, and
    // the complete lists of calls and trace lines expected. Where a jump does nothing, both lists
    // are empty, so not even a trace line may appear.
    struct Case {
        const char* name;
        const char* button;
        Handler handler;
        std::function<void(JumpHost&)> prepare;
        QStringList calls;
        QStringList traced;
    };
    const std::vector<Case> cases = {
        {"part of a project position, source 0", "spGotoBauteil1", &TJumps::spGotoBauteil1Click, nullptr, {}, {}},
        {"part hidden by the filter is found",
         "spGotoBauteil3",
         &TJumps::spGotoBauteil1Click,
         [](JumpHost& h) { h.set("qPKostPos", "Bauteil_ID", 12); },
         {"focus parent of spGotoBauteil3", "UnfilterBauteil", "centre qBauteil row 2", "show pgMain/tabBauteil",
          "show pgBauteil/tabBBauteil"},
         {"spGotoBauteil1Click[spGotoBauteil3]"}},
        {"part not found: no page change",
         "spGotoBauteil11",
         &TJumps::spGotoBauteil1Click,
         [](JumpHost& h) { h.set("qPEinzel", "Bauteil_ID", 99); },
         {"focus parent of spGotoBauteil11", "UnfilterBauteil"},
         {"spGotoBauteil1Click[spGotoBauteil11]"}},
        {"unknown sender", "spGotoBauteil12", &TJumps::spGotoBauteil1Click,
         [](JumpHost& h) { h.set("qPPos", "Bauteil_ID", 12); }, {}, {}},
        {"unknown sender of the variant jump", "btnOther", &TJumps::spGotoBauteilLG1Click, nullptr, {}, {}},
        {"variant of a device position",
         "spGotoBauteilLG7",
         &TJumps::spGotoBauteilLG1Click,
         [](JumpHost& h) {
             // Part and variant are both needed: a case below sets only the part, and with variant
             // 0 this handler does nothing.
             h.set("qPGPos", "Bauteil_ID", 11);
             h.set("qPGPos", "BauteilVariante_ID", 100);
         },
         {"focus parent of spGotoBauteilLG7", "GotoBauteil(11,100,0)", "ProcessMessages", "FormNeuberechnung"},
         {"spGotoBauteilLG1Click[spGotoBauteilLG7]"}},
        {"variant 0 does nothing", "spGotoBauteilLG1", &TJumps::spGotoBauteilLG1Click,
         [](JumpHost& h) { h.set("qPPos", "Bauteil_ID", 11); }, {}, {}},
        {"order line part",
         "spGotoBauteil",
         &TJumps::spGotoBauteilClick,
         nullptr,
         {"UnfilterBauteil", "centre qBauteil row 2", "show pgMain/tabBauteil", "show pgBauteil/tabBBauteil"},
         {"spGotoBauteilClick"}},
        {"order line variant without zero test",
         "spGotoBauteilLG",
         &TJumps::spGotoBauteilLGClick,
         [](JumpHost& h) {
             // Zeros go through as GotoBauteil(0,0,0), unlike in the shared variant handler, which
             // stops at variant 0.
             h.set("qBestell", "Bauteil_ID", 0);
             h.set("qBestell", "BauteilVariante_ID", 0);
         },
         {"focus parent of spGotoBauteilLG", "GotoBauteil(0,0,0)", "FormNeuberechnung"},
         {"spGotoBauteilLGClick"}},
        {"first supplier row reached",
         "spGotoBauteilA1",
         &TJumps::spGotoBauteilA1Click,
         nullptr,
         {"focus parent of spGotoBauteilA1", "GotoBauteil(12,101,0)", "centre qBAdr row 0", "show pgMain/tabBauteil",
          "show pgBauteil/tabBLief"},
         {"spGotoBauteilA1Click"}},
        {"first supplier row: part not reached",
         "spGotoBauteilA1",
         &TJumps::spGotoBauteilA1Click,
         [](JumpHost& h) { h.gotoReaches = false; },
         {"focus parent of spGotoBauteilA1", "GotoBauteil(12,101,0)"},
         {"spGotoBauteilA1Click"}},
        {"second supplier row 0", "spGotoBauteilA2", &TJumps::spGotoBauteilA2Click, nullptr, {}, {}},
        {"second supplier row reached, no focus step for a plain sender",
         "spGotoBauteilA2",
         &TJumps::spGotoBauteilA2Click,
         [](JumpHost& h) { h.set("qBestell", "Lief2_BauteilAdr_ID", 501); },
         {"GotoBauteil(12,101,0)", "centre qBAdr row 1", "show pgMain/tabBauteil", "show pgBauteil/tabBLief"},
         {"spGotoBauteilA2Click"}},
        {"second supplier row from its speed button",
         "spGotoBauteilA2",
         &TJumps::spGotoBauteilA2Click,
         [](JumpHost& h) {
             // Supplier row 501 is the second in qBAdr, hence "centre qBAdr row 1". Its own
             // variant is 0, yet the jump asks for 101, the variant of the order line.
             h.set("qBestell", "Lief2_BauteilAdr_ID", 501);
             // Adds the focus step in front; the other calls equal those for a plain sender.
             h.speedSender = true;
         },
         {"focus parent of spGotoBauteilA2", "GotoBauteil(12,101,0)", "centre qBAdr row 1", "show pgMain/tabBauteil",
          "show pgBauteil/tabBLief"},
         {"spGotoBauteilA2Click"}},
        {"second supplier row: variant not reached",
         "spGotoBauteilA2",
         &TJumps::spGotoBauteilA2Click,
         [](JumpHost& h) {
             h.set("qBestell", "Lief2_BauteilAdr_ID", 501);
             // The datasets stay on part 10 and variant 100, so neither centring nor a page change
             // may follow.
             h.gotoReaches = false;
         },
         {"GotoBauteil(12,101,0)"},
         {"spGotoBauteilA2Click"}},
        {"address jump releases the filter first",
         "spGotoAdrL1",
         &TJumps::spGotoAdrL1Click,
         [](JumpHost& h) {
             // Address 4 is hidden by the filter and is row 3 once the filter is released, which
             // is why the release must come before the centring.
             h.set("qBestell", "Lief1_Adr_ID", 4);
             h.filterAdrDown = true;
         },
         {"spFilterAdr down=0", "spFilterAdrClick", "centre qAdr row 3", "show pgMain/tabAdr", "show pgAdr/tabAdrUeb"},
         {"spGotoAdrL1Click"}},
        {"second supplier 0", "spGotoAdrL2", &TJumps::spGotoAdrL2Click, nullptr, {}, {}},
        {"project of the order line, 0", "spGotoProjektBestell", &TJumps::spGotoProjektBestellClick, nullptr, {}, {}},
        {"project of the work log",
         "spGotoProjekt",
         &TJumps::spGotoProjektClick,
         [](JumpHost& h) { h.set("qHist", "Projekt_ID", 8); },
         {"focus parent of spGotoProjekt", "GotoProjekt(8)"},
         {"spGotoProjektClick"}},
        {"package without zero test",
         "spGotoCase",
         &TJumps::spGotoCaseClick,
         nullptr,
         {"focus parent of spGotoCase", "GotoGehause(7)"},
         {"spGotoCaseClick"}},
        {"box without zero test",
         "spGotoKiste",
         &TJumps::spGotoKisteClick,
         nullptr,
         {"focus parent of spGotoKiste", "GotoKiste(0)"},
         {"spGotoKisteClick"}},
        {"variant of the supplier row",
         "spGotoLager",
         &TJumps::spGotoLagerClick,
         nullptr,
         {"centre qBVari row 1", "show pgBauteil/tabBGehause"},
         {"spGotoLagerClick"}},
        {"best-before date keeps its spelling",
         "spHaltbarBis",
         &TJumps::spHaltbarBisClick,
         nullptr,
         {"CalendarClick(Haltbar)"},
         {"spHalbarBisClick"}},
    };
    for (const auto& c : cases) {
        // Each case has its own host, so moved rows, changed values and released filters do not
        // reach the next one.
        JumpHost host;
        if (c.prepare) c.prepare(host);
        // Drops whatever the preparation recorded, leaving only the handler's own calls.
        host.calls.clear();
        TJumps jumps(host);
        QObject sender;
        // Shared handlers choose their source dataset by this name.
        sender.setObjectName(c.button);
        // Created right before the handler runs and gone at the end of the pass, so each case sees
        // only its own trace lines.
        Traced t;
        (jumps.*c.handler)(&sender);
        EXPECT_EQ(host.calls, c.calls) << c.name;
        EXPECT_EQ(t.lines, c.traced) << c.name;
        // Returning early must also leave the trace depth balanced, or later trace output would be
        // nested wrongly.
        EXPECT_EQ(TraceDepth(), 0) << c.name;
    }
}

// These two handlers tell their buttons apart by the sender's name; without a sender there is no
// source to read, and the jump must end before the first call.
TEST(Jump, NullSenderOfSharedHandlersDoesNothing) {
    JumpHost host;
    host.calls.clear();
    TJumps jumps(host);
    jumps.spGotoBauteil1Click(nullptr);
    jumps.spGotoBauteilLG1Click(nullptr);
    EXPECT_TRUE(host.calls.isEmpty());
}

TEST(WebShop, AddressTable) {
    // One click on a shop button. supplierRow chooses between the supplier row's handler and the
    // order page's; the edit texts not meant for the chosen one stay empty. Supplier 3 appears in
    // both groups because the order line and the current supplier row both refer to it.
    struct Case {
        const char* name;
        QString web;
        QString editLief1;
        QString editLiefBestNr;
        QString editBArtNr;
        bool supplierRow;
        QStringList calls;
    };
    // In an order number this character is encoded as UTF-8, %C2%B5, before the address is
    // requested; in the address text of a supplier row it becomes %B5. One case has it in both
    // places.
    const QString mu(QChar(0x00B5));
    const std::vector<Case> cases = {
        {"order number encoded, http from the order page",
         "www.shop.de/s?q=%BestNr%",
         "A B/1",
         "",
         "",
         false,
         {"CheckActiveControlToDB", "GetUrlBestnr(3,A%20B%2F1)", "spGotoBestL1Online enabled=1",
          "open http://www.shop.de/s?q=A%20B%2F1"}},
        {"scheme kept",
         "HTTPS://shop.de/%BestNr%",
         "x",
         "",
         "",
         false,
         {"CheckActiveControlToDB", "GetUrlBestnr(3,x)", "spGotoBestL1Online enabled=1", "open HTTPS://shop.de/x"}},
        {"umlauts replaced, lower case kept, no micro on order page",
         QString::fromUtf8("www.Über-ß.de/äöü/µ/%BestNr%"),
         "1",
         "",
         "",
         false,
         {"CheckActiveControlToDB", "GetUrlBestnr(3,1)", "spGotoBestL1Online enabled=1",
          QString::fromUtf8("open http://www.Ueber-ss.de/äöü/µ/1")}},
        {"empty order number disables and opens nothing",
         "www.shop.de/%BestNr%",
         "",
         "",
         "",
         false,
         {"CheckActiveControlToDB", "spGotoBestL1Online enabled=0"}},
        {"supplier row: https and micro",
         QString::fromUtf8("shop.de/Ü/") + mu + "/%BestNr%",
         "",
         "10" + mu + "F",
         "ignored",
         true,
         {"CheckActiveControlToDB", "GetUrlBestnr(3,10%C2%B5F)", "spGotoLiefOnline enabled=1",
          "open https://shop.de/Ue/%B5/10%C2%B5F"}},
        {"supplier row falls back to the article number",
         "shop.de/%BestNr%",
         "",
         "",
         "ART-7",
         true,
         {"CheckActiveControlToDB", "GetUrlBestnr(3,ART-7)", "spGotoLiefOnline enabled=1",
          "open https://shop.de/ART-7"}},
        {"supplier without web text disables",
         "",
         "",
         "X1",
         "",
         true,
         {"CheckActiveControlToDB", "GetUrlBestnr(3,X1)", "spGotoLiefOnline enabled=0"}},
        {"address that is no web address is not opened",
         "javascript:alert(%BestNr%)",
         "",
         "1",
         "",
         true,
         {"CheckActiveControlToDB", "GetUrlBestnr(3,1)", "spGotoLiefOnline enabled=1"}},
    };
    for (const auto& c : cases) {
        JumpHost host;
        host.calls.clear();
        host.webText = c.web;
        host.edits["dbedBestellLief1Nr"] = c.editLief1;  // unsaved text of the edit
        // This number comes first; the article number below counts only when it is empty, as the
        // case with "ignored" shows.
        host.edits["dbedLiefBestNr"] = c.editLiefBestNr;
        host.edits["dbedBArtNr"] = c.editBArtNr;
        TJumps jumps(host);
        QObject sender;
        if (c.supplierRow)
            jumps.spGotoLiefOnlineClick(&sender);
        else
            jumps.spGotoBestL1OnlineClick(&sender);
        EXPECT_EQ(host.calls, c.calls) << c.name;
    }
}

TEST(WebShop, InvalidAddressIsLoggedAtLevelOne) {
    JumpHost host;
    // The bracket opened in the host is never closed, so the text starts like a web address but
    // does not parse as a URL.
    host.webText = "http://[bad/%BestNr%";
    host.edits["dbedBestellLief2Nr"] = "9";
    // The seeded second supplier is 0; 4 also proves that the second supplier's ID is passed on,
    // not the first one's 3.
    host.set("qBestell", "Lief2_Adr_ID", 4);
    QStringList lines;
    const int old = LogLevel;
    LogLevel = 1;
    SetLogHook([&](const QString& m, int, TColor) { lines << m; });
    TJumps(host).spGotoBestL2OnlineClick(nullptr);
    // Removed before lines goes out of scope, since the hook refers to it.
    SetLogHook({});
    LogLevel = old;
    // Comparing the whole list also shows that nothing else is logged at this level.
    EXPECT_EQ(lines, QStringList{"W: Invalid shop URL: http://[bad/9"});
    EXPECT_FALSE(host.calls.filter("open ").size());
    EXPECT_TRUE(host.calls.contains("GetUrlBestnr(4,9)"));
}

TEST(WebShop, ShopAddressRules) {
    EXPECT_EQ(TJumps::ShopAddress(QString::fromUtf8("ÄÖÜß äöü"), false), QString::fromUtf8("http://AeOeUess äöü"));
    EXPECT_EQ(TJumps::ShopAddress(QString::fromUtf8("µ"), false), QString::fromUtf8("http://µ"));
    EXPECT_EQ(TJumps::ShopAddress(QString::fromUtf8("µ"), true), "https://%B5");
}
