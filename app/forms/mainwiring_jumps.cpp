/*
 * Connects the main window's jump commands to the controls that start them and gives the jump
 * logic in TJumps its view of the window. A click or double click goes by handler name through
 * CallHandler to a guarded lambda, which calls the TJumps method; that method then works on the
 * window through the host class. The host looks controls up by name at each call, so a missing one
 * is skipped or read as empty. WireJumps must have run before MainJumps returns anything but null.
 * The grid menus use the same jumps, fetched when a menu item is chosen.
 */
#include "app/forms/mainwiring_jumps.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QTreeView>
#include <memory>

#include "app/forms/fMain.h"
#include "app/forms/mainhandlers.h"
#include "app/jumps.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "foundation/guardedrun.h"
#include "foundation/uErrMessages.h"
#include "orders/articlelink.h"
#include "projects/data/forms/projektrecords_form.h"
#include "parts/forms/pagebauteil.h"
#include "projects/pages/forms/pageprojekt.h"
#include "ui/components.h"
#include "ui/forms/components.h"
#include "ui/datasource.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/focustimer.h"
#include "ui/forms/gridmenu.h"
#include "app/background.h"
#include <QApplication>
#include <QClipboard>
#include "ui/pagebuttons_new.h"

namespace vorak {

namespace {

// A handler's errors end in the application's error handling, never in the event loop.
void Guarded(QObject* sender, const std::function<void()>& fn) {
    // An exception from fn is handed to the application's handler together with the sender that
    // started the action. Qt does not support exceptions passing through its signal delivery, so
    // code run from a click needs this wrapper.
    RunGuarded(fn, [sender](const std::exception& e) { HandleApplicationException(sender, e); });
}

// Owns the TJumps object and is at the same time the host that object calls back, so both live
// exactly as long as each other. The window is the QObject parent and deletes the pair.
class TMainJumpHost : public QObject, public TJumpHost {
public:
    explicit TMainJumpHost(TfrmMain* frm) : QObject(frm), frm_(frm), jumps_(*this) {
        // The object name is the key by which hostOf finds this object again; changing it in one
        // place only would make MainJumps return null.
        setObjectName(QStringLiteral("mainJumps"));
    }
    TJumps& Jumps() { return jumps_; }

    TDataSet* DataSetByName(const QString& name) override {
        return dynamic_cast<TDataSet*>(frm_->FindMainComponent(name));
    }
    void ShowTab(const QString& pageControl, const QString& tab) override {
        auto* pc = FindComponentAs<TPageControl>(frm_, pageControl);
        auto* sheet = FindComponentAs<TTabSheet>(frm_, tab);
        // The page is switched only when the sheet really belongs to the named page control. A
        // wrong pairing of names, or a missing control, leaves the display as it is.
        if (pc && sheet && sheet->PageControl() == pc) pc->setActivePage(sheet);
    }
    QString ActiveTab(const QString& pageControl) override {
        auto* pc = FindComponentAs<TPageControl>(frm_, pageControl);
        TTabSheet* sheet = pc ? pc->ActivePage() : nullptr;
        // An empty string stands for both a missing page control and one without an active page;
        // callers cannot tell the two apart.
        return sheet ? sheet->objectName() : QString();
    }
    void FocusParent(QObject* sender) override {
        auto* b = qobject_cast<TSpeedButton*>(sender);
        if (b && b->parentWidget()) b->parentWidget()->setFocus();
    }
    bool IsSpeedButton(QObject* sender) override { return qobject_cast<TSpeedButton*>(sender) != nullptr; }
    void UnfilterBauteil() override { CallRoutine(QStringLiteral("UnfilterBauteil")); }
    bool SpFilterAdrDown() override { return ButtonDown(QStringLiteral("spFilterAdr")); }
    void SetSpFilterAdrDown(bool down) override { SetButtonDown(QStringLiteral("spFilterAdr"), down); }
    void spFilterAdrClick() override { CallRoutine(QStringLiteral("spFilterAdrClick")); }
    // The jumps the host offers lead back into the same TJumps object, so a jump requested through
    // the host shares its state with one started by a button.
    void GotoBauteil(qint64 b, qint64 v, qint64 k) override { jumps_.GotoBauteil(b, v, k); }
    void GotoGehause(qint64 id) override { jumps_.GotoGehause(id); }
    void GotoProjekt(qint64 id) override { jumps_.GotoProjekt(id); }
    void GotoKiste(qint64 id) override { jumps_.GotoKiste(id); }
    void GotoProjektGerat(qint64 id) override { jumps_.GotoProjektGerat(id); }
    void GotoGeraet(qint64 id) override { jumps_.GotoGeraet(id); }
    void GotoEinzelgerat(qint64 id) override { jumps_.GotoEinzelgerat(id); }
    void GotoBestellen(qint64 id, int archiv) override { jumps_.GotoBestellen(id, archiv); }
    // Repaints and timers are processed, but mouse and key events stay queued. Without the
    // exclusion the user could start a second jump while the first is still halfway through.
    void ProcessMessages() override { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }
    void FormNeuberechnung() override { CallRoutine(QStringLiteral("FormNeuberechnung")); }
    void CalendarClick(TField* field) override { vorak::CalendarClick(field); }
    void CheckActiveControlToDB() override {
        if (TMainHandlers* h = TMainHandlers::Of(frm_)) h->CheckActiveControlToDB();
    }
    QString GetUrlBestnr(qint64 adrId, const QString& bestNr) override { return vorak::GetUrlBestnr(DB(), adrId, bestNr); }
    QString EditText(const QString& editName) override {
        auto* e = FindComponentAs<QLineEdit>(frm_, editName);
        return e ? e->text() : QString();
    }
    void SetShopAddress(const QString& buttonName, const QString& address) override {
        // The address is kept on the button as a property, and the button is enabled only when
        // there is one. An empty address thus both clears the old value and greys the button out.
        if (auto* b = FindComponentAs<QWidget>(frm_, buttonName)) {
            b->setProperty("ShopAddress", address);
            b->setEnabled(!address.isEmpty());
        }
    }
    bool ButtonDown(const QString& name) override {
        auto* b = FindComponentAs<QAbstractButton>(frm_, name);
        return b && b->isChecked();
    }
    void SetButtonDown(const QString& name, bool down) override {
        // TSpeedButton is tried first because it has its own setDown. In the reverse order one
        // that also counts as a QAbstractButton would be given setChecked and never get here.
        if (auto* s = FindComponentAs<TSpeedButton>(frm_, name))
            s->setDown(down);
        else if (auto* b = FindComponentAs<QAbstractButton>(frm_, name))
            b->setChecked(down);
    }
    // Runs a routine by name, trying the special cases first: the three CheckPost methods, the
    // part page change, the two tree selections. Whatever is left goes to the handlers registered
    // on the window, whose result is returned.
    bool CallRoutine(const QString& name, QObject* sender = nullptr) override {
        TMainHandlers* h = TMainHandlers::Of(frm_);
        // The comma operator runs the check first and then yields true as the result. Without a
        // handlers object the name falls through to the registered handlers.
        if (h && name == QLatin1String("CheckPostProjekt")) return h->CheckPostProjekt(), true;
        if (h && name == QLatin1String("CheckPostPGeraet")) return h->CheckPostPGeraet(), true;
        if (h && name == QLatin1String("CheckPostEinzelgerat")) return h->CheckPostEinzelgerat(), true;
        if (name == QLatin1String("pgBauteilChange"))
            return CallHandler(frm_, name, FindComponent(frm_, QStringLiteral("pgBauteil")));
        if (TProjektRecords* r = records(name)) {
            r->SelectionChanged();
            return true;
        }
        // a button's click handler gets its button
        if (!sender && name.endsWith(QLatin1String("Click")))
            sender = FindComponent(frm_, name.left(name.size() - 5));
        return CallHandler(frm_, name, sender);
    }
    // Returns the first row only, one entry per column in the order of the select list. No row
    // gives an empty list, so callers must check the size before they index it. The SQL text is
    // run as it is given.
    QVariantList LookupRow(const QString& sql) override {
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&DB()));
        q->SQL().SetText(sql);
        q->Open();
        QVariantList row;
        if (!q->IsEmpty())
            for (int i = 0; i < q->FieldCount(); ++i) row << q->Fields(i)->AsVariant();
        q->Close();
        return row;
    }
    void FocusLater(const QString& control, bool selectAll) override {
        auto* w = FindComponentAs<QWidget>(frm_, control);
        if (!w) return;
        // Text is selected at once and only in a line edit; the focus itself is left to
        // tmrSetFocus. For other widgets selectAll has no effect.
        if (auto* e = qobject_cast<QLineEdit*>(w); e && selectAll) e->selectAll();
        tmrSetFocus(w);
    }
    void SelectTreeRoot(const QString& tree) override {
        auto* tv = FindComponentAs<QTreeView>(frm_, tree);
        // An empty tree has no root to select, so its current index is left alone.
        if (!tv || !tv->model() || tv->model()->rowCount() == 0) return;
        tv->setCurrentIndex(tv->model()->index(0, 0));
    }
    void TreeGotoHandOver(bool device, qint64 id) override {
        if (!frm_->PageProjekt) return;
        // The id is only stored as SelectID in the state of the device or project records; the
        // tree is not moved here.
        if (TProjektRecords* r = frm_->PageProjekt->Records(device ? RecordKind::Device : RecordKind::Project))
            r->State().SelectID = id;
    }
    // 0 stands for no project when the project page does not exist; GetPGeraetID follows the same
    // rule.
    qint64 GetProjektID() override { return frm_->PageProjekt ? frm_->PageProjekt->GetProjektID() : 0; }
    qint64 GetPGeraetID() override { return frm_->PageProjekt ? frm_->PageProjekt->GetPGeraetID() : 0; }
    TDataSet* GridDataSet(QObject* sender) override {
        auto* grid = dynamic_cast<TDBGrid*>(sender);
        // Null comes back for a sender that is no TDBGrid and for a grid without a data source.
        return grid && grid->DataSource() ? grid->DataSource()->DataSet() : nullptr;
    }
    TDataSet* FindQuery(QObject* sender) override {
        TMainHandlers* h = TMainHandlers::Of(frm_);
        return h ? h->FindQuery(sender) : nullptr;
    }

private:
    // Maps the two tree selection routines to their records object. Null for other names, or
    // without a project page, makes CallRoutine go on to the registered handlers.
    TProjektRecords* records(const QString& routine) const {
        if (!frm_->PageProjekt) return nullptr;
        if (routine == QLatin1String("tvProjektSelectionChanged")) return frm_->PageProjekt->Records(RecordKind::Project);
        if (routine == QLatin1String("tvPGeraetSelectionChanged")) return frm_->PageProjekt->Records(RecordKind::Device);
        return nullptr;
    }

    TfrmMain* frm_;
    TJumps jumps_;
};

// TMainJumpHost declares no Q_OBJECT, so findChild cannot tell it from other QObjects by type and
// the search rests on the name. No other child of the window may be called "mainJumps".
TMainJumpHost* hostOf(const QObject* frm) { return frm ? frm->findChild<TMainJumpHost*>(QStringLiteral("mainJumps")) : nullptr; }

}  // namespace

// Null until WireJumps has run for this window, and for a null window; the pointer belongs to the
// host and must not be deleted.
TJumps* MainJumps(const QObject* frm) {
    TMainJumpHost* h = hostOf(frm);
    return h ? &h->Jumps() : nullptr;
}

namespace {
using JumpHandler = void (TJumps::*)(QObject*);
// handler name, the method, the buttons that run it
const std::vector<std::tuple<const char*, JumpHandler, std::vector<const char*>>>& jumpHandlers() {
    // Built once and shared by WireJumps and JumpButtonNames, so a button added here is both wired
    // and listed. A handler with an empty button list, such as grdLagerKisteDblClick, is still
    // registered; the grids reach it by name.
    static const std::vector<std::tuple<const char*, JumpHandler, std::vector<const char*>>> handlers = {
        {"spGotoBauteil1Click", &TJumps::spGotoBauteil1Click,
         {"spGotoBauteil1", "spGotoBauteil2", "spGotoBauteil3", "spGotoBauteil4", "spGotoBauteil5", "spGotoBauteil6",
          "spGotoBauteil7", "spGotoBauteil8", "spGotoBauteil9", "spGotoBauteil10", "spGotoBauteil11"}},
        {"spGotoBauteilLG1Click", &TJumps::spGotoBauteilLG1Click,
         {"spGotoBauteilLG1", "spGotoBauteilLG2", "spGotoBauteilLG3", "spGotoBauteilLG4", "spGotoBauteilLG5",
          "spGotoBauteilLG6", "spGotoBauteilLG7", "spGotoBauteilLG8", "spGotoBauteilLG9", "spGotoBauteilLG10",
          "spGotoBauteilLG11"}},
        {"spGotoBauteilClick", &TJumps::spGotoBauteilClick, {"spGotoBauteil"}},
        {"spGotoBauteilLGClick", &TJumps::spGotoBauteilLGClick, {"spGotoBauteilLG"}},
        {"spGotoBauteilA1Click", &TJumps::spGotoBauteilA1Click, {"spGotoBauteilA1"}},
        {"spGotoBauteilA2Click", &TJumps::spGotoBauteilA2Click, {"spGotoBauteilA2"}},
        {"spGotoAdrL1Click", &TJumps::spGotoAdrL1Click, {"spGotoAdrL1"}},
        {"spGotoAdrL2Click", &TJumps::spGotoAdrL2Click, {"spGotoAdrL2"}},
        {"spGotoProjektBestellClick", &TJumps::spGotoProjektBestellClick, {"spGotoProjektBestell"}},
        {"spGotoProjektClick", &TJumps::spGotoProjektClick, {"spGotoProjekt"}},
        {"spGotoCaseClick", &TJumps::spGotoCaseClick, {"spGotoCase"}},
        {"spGotoKisteClick", &TJumps::spGotoKisteClick, {"spGotoKiste"}},
        {"spGotoLagerClick", &TJumps::spGotoLagerClick, {"spGotoLager"}},
        {"spGotoBestL1OnlineClick", &TJumps::spGotoBestL1OnlineClick, {"spGotoBestL1Online"}},
        {"spGotoBestL2OnlineClick", &TJumps::spGotoBestL2OnlineClick, {"spGotoBestL2Online"}},
        {"spGotoLiefOnlineClick", &TJumps::spGotoLiefOnlineClick, {"spGotoLiefOnline"}},
        {"spGotoHerstOnlineClick", &TJumps::spGotoHerstOnlineClick, {"spGotoHerstOnline"}},
        {"spGotoLiefArtikelNrOnlineClick", &TJumps::spGotoLiefArtikelNrOnlineClick, {"spGotoLiefArtikelNrOnline"}},
        {"spHaltbarBisClick", &TJumps::spHaltbarBisClick, {"spHaltbarBis"}},
        {"spGotoAdrClick", &TJumps::spGotoAdrClick,
         {"spGotoAdrLG", "spGotoAdr", "spGotoAdrP", "spGotoAdrH1", "spGotoAdrPK", "spGotoAdrPG", "spGotoAdrH2",
          "spGotoAdrPGK", "spGotoAdrPE", "spGotoAdrH3", "spGotoAdrH"}},
        {"spGotoBestell2Click", &TJumps::spGotoBestell2Click, {"spGotoBestell2"}},
        {"spGotoProjekt2Click", &TJumps::spGotoProjekt2Click, {"spGotoProjekt2"}},
        {"spGotoProjekt3Click", &TJumps::spGotoProjekt3Click, {"spGotoProjekt3"}},
        {"spGotoDoku1Click", &TJumps::spGotoDoku1Click, {"spGotoDoku1", "spGotoDoku2"}},
        {"spGotoKisteLagerClick", &TJumps::spGotoKisteLagerClick, {"spGotoKisteLager"}},
        {"spGotoLager4Click", &TJumps::spGotoLager4Click, {"spGotoLager4"}},
        {"spGotoLager3Click", &TJumps::spGotoLager3Click, {"spGotoLager3"}},
        {"spGotoLager5Click", &TJumps::spGotoLager5Click, {"spGotoLager5"}},
        {"grdBProjektDblClick", &TJumps::grdBProjektDblClick, {"spGotoProjekt1"}},
        {"grdLagerKisteDblClick", &TJumps::grdLagerKisteDblClick, {}},
    };
    return handlers;
}
}  // namespace

QStringList JumpButtonNames() {
    QStringList names;
    // The names come straight from the table, whether or not the window has such a button.
    for (const auto& [name, method, buttons] : jumpHandlers())
        for (const char* b : buttons) names << QLatin1String(b);
    return names;
}

void WireJumps(TfrmMain* frm) {
    // An existing host means the window is already wired. Going on would connect every button a
    // second time, and one click would then jump twice.
    if (!frm || hostOf(frm)) return;
    auto* host = new TMainJumpHost(frm);
    TJumps& j = host->Jumps();
    for (const auto& [name, method, buttons] : jumpHandlers()) {
        const QString handler = QLatin1String(name);
        // Capturing j by reference reaches the TJumps object inside the host, not a variable of
        // this function, so it stays valid as long as the host does. The method pointer is copied
        // into the lambda.
        RegisterHandler(frm, handler, [frm, &j, method = method, handler](QObject* sender) {
            Guarded(sender, [&] { (j.*method)(sender); });
        });
        for (const char* b : buttons)
            if (auto* button = FindComponentAs<QAbstractButton>(frm, QLatin1String(b)))
                QObject::connect(button, &QAbstractButton::clicked, frm,
                                 [frm, handler, button] { CallHandler(frm, handler, button); });
    }
    // the stock grid's related variants show through the window's jump
    if (frm->PageBauteil)
        frm->PageBauteil->GotoBauteil = [frm](qint64 part, qint64 variant, qint64 row) {
            if (TJumps* jumps = MainJumps(frm)) jumps->GotoBauteil(part, variant, row);
        };
    // the double clicks of the grids that show stock rows and part uses
    const std::pair<const char*, const char*> grids[] = {{"grdLagerPPos", "grdLagerKisteDblClick"},
                                                         {"grdLagerPGPos", "grdLagerKisteDblClick"},
                                                         {"grdLagerBestell", "grdLagerKisteDblClick"},
                                                         {"grdKKiste", "grdLagerKisteDblClick"},
                                                         {"grdBProjekt", "grdBProjektDblClick"}};
    for (const auto& [name, handler] : grids)
        if (auto* grid = FindComponentAs<QAbstractItemView>(frm, QLatin1String(name)))
            QObject::connect(grid, &QAbstractItemView::doubleClicked, frm,
                             [frm, grid, h = QLatin1String(handler)] { CallHandler(frm, h, grid); });
}

void WireGridMenus(TfrmMain* frm) {
    // Menus already present end the call, so repeated wiring does not create a second set.
    if (!frm || GridMenusOf(frm)) return;
    TGridMenus::Host host;
    host.readOnlyMode = [frm] { return frm->ReadOnlyMode(); };
    // The setting is read each time the menu asks, so a change made while the program runs is seen
    // without wiring again.
    host.defaultStockInfo = [] { return !BauteilKisteInfo.isEmpty(); };
    host.call = [frm](const QString& routine, QObject* sender) { CallHandler(frm, routine, sender); };
    // Ctrl+R (#18) to the character handling, which refreshes the list of the focused control
    host.refreshFocused = [frm](QObject* sender) {
        // The handler receives nothing but the sender, so the key has to be on it before the call.
        // With no sender the handler still runs, but without a key.
        if (sender) sender->setProperty("UTF8Key", QString(QChar(18)));
        CallHandler(frm, QStringLiteral("FormUTF8KeyPress"), sender);
    };
    // DoBestellen (part, variant, 0, 0, 0, "", 0): the item carries part and variant
    host.doBestellen = [frm](qint64 part, qint64 variant) {
        QObject* item = FindComponent(frm, QStringLiteral("mnPopBestellen"));
        if (item) {
            // Both ids are set on the menu item before the call, since the handler gets only that
            // item. If the item is not found, the handler is called with a null sender and no ids.
            item->setProperty("BauteilID", part);
            item->setProperty("VariID", variant);
        }
        CallHandler(frm, QStringLiteral("DoBestellen"), item);
    };
    host.gotoBautLgGeh = [frm](TField* field) {
        if (TJumps* j = MainJumps(frm)) j->mnGotoBautLgGehClick(field);
    };
    host.gotoBautKiste = [frm](qint64 variant, qint32 stockRow) {
        TJumps* j = MainJumps(frm);
        if (!j) return;
        // The click method takes only the variant, so the stock row is passed through the shared
        // jump state and must be stored before the call.
        j->State().GotoStockRowID = stockRow;
        j->mnGotoBautKisteClick(variant);
    };
    host.findQuery = [frm](QObject* sender) -> TDataSet* {
        TMainHandlers* h = TMainHandlers::Of(frm);
        return h ? h->FindQuery(sender) : nullptr;
    };
    host.setClipboard = [](const QString& text) {
        if (QClipboard* c = QApplication::clipboard()) c->setText(text);
    };
    // The host is moved into the menus and must not be used afterwards. The pointer is not kept
    // here; GridMenusOf finds the object again from the window.
    new TGridMenus(frm, std::move(host));
}

}  // namespace vorak
