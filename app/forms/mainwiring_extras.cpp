/*
 * Gives the extras pages access to the main window through one globally registered host object,
 * which the window owns. Each jump fetches the window's TJumps at the moment of the call and does
 * nothing when there is none. Terminal settings are read from and written to the window's
 * TableState, so the pages and the window share one copy. WireExtras creates and registers the
 * host, then sets the help link and wires the help.
 */
#include "app/forms/mainwiring_extras.h"
#include "config/config.h"
#include "extras/forms/fHilfe.h"

#include "app/forms/fMain.h"
#include "app/forms/mainwiring_jumps.h"
#include "app/jumps.h"
#include "ui/mainutils.h"
#include "database/connection.h"
#include "extras/extrashost.h"
#include "parts/forms/pagetyp.h"
#include "ui/components.h"

namespace vorak {

namespace {

class TMainExtrasHost : public QObject, public TExtrasHost {
public:
    explicit TMainExtrasHost(TfrmMain* frm) : QObject(frm), frm_(frm) {}
    ~TMainExtrasHost() override {
        // Clears the global pointer only while it still points here, so a host registered later
        // stays in place. As a child of the window this object can go after the window's own
        // members, so frm_ must not be used here.
        if (ExtrasHost() == this) SetExtrasHost(nullptr);
    }
    void GotoBauteil(qint64 bauteilId, qint64 variantId, qint64 kisteId) override {
        if (TJumps* j = MainJumps(frm_)) j->GotoBauteil(bauteilId, variantId, kisteId);
    }
    void GotoProjektGerat(qint64 id) override {
        if (TJumps* j = MainJumps(frm_)) j->GotoProjektGerat(id);
    }
    void GotoProjekt(qint64 id) override {
        if (TJumps* j = MainJumps(frm_)) j->GotoProjekt(id);
    }
    void GotoGeraet(qint64 id) override {
        if (TJumps* j = MainJumps(frm_)) j->GotoGeraet(id);
    }
    void GotoEinzelgerat(qint64 id) override {
        if (TJumps* j = MainJumps(frm_)) j->GotoEinzelgerat(id);
    }
    void GotoBestellen(qint64 id, int archiv) override {
        if (TJumps* j = MainJumps(frm_)) j->GotoBestellen(id, archiv);
    }
    void GotoGehause(qint64 id) override {
        if (TJumps* j = MainJumps(frm_)) j->GotoGehause(id);
    }
    void GotoKiste(qint64 id) override {
        if (TJumps* j = MainJumps(frm_)) j->GotoKiste(id);
    }
    QList<std::pair<QString, qint64>> FillcboItems(const QString& table, const QString& where) override {
        QList<std::pair<QString, qint64>> out;
        // The vorak:: prefix is needed: inside the class the plain name finds this two-argument
        // member, which hides the free function. The items are repacked as text first, id second.
        for (const FillcboItem& it : vorak::FillcboItems(DB().Handle(), DB().TypeIndex(), table, where, QStringLiteral("Gesperrt")))
            out.push_back({it.text, it.id});
        return out;
    }
    TTerminalSettings TerminalSettings() override { return frm_ ? frm_->TableState.Terminal : TTerminalSettings{}; }
    void SetTerminalSettings(const TTerminalSettings& t) override {
        if (frm_) frm_->TableState.Terminal = t;
    }
    QString TermConvName() override { return frm_ ? frm_->TableState.TermConvName : QString(); }
    void SetTermConvName(const QString& name) override {
        if (frm_) frm_->TableState.TermConvName = name;
    }
    void UnfilterBauteil() override {
        // The handler is looked up before it is called, so a window on which UnfilterBauteil was
        // never registered simply skips the step.
        if (frm_ && HasHandler(frm_, QStringLiteral("UnfilterBauteil")))
            CallHandler(frm_, QStringLiteral("UnfilterBauteil"), frm_);
    }
    // The condition covers both pointers: without a window or without its type page the text is
    // empty.
    QString TypText(qint64 typId) override { return frm_ && frm_->PageTyp ? frm_->PageTyp->TypPath(typId) : QString(); }

private:
    TfrmMain* frm_;
};

}  // namespace

void WireExtras(TfrmMain* frm) {
    // The window is the QObject parent and deletes the host; the global registration only borrows
    // it. A second call would register a new host and leave the first alive as a child until the
    // window goes.
    SetExtrasHost(new TMainExtrasHost(frm));
    OnlineHelpLink = DefaultOnlineHelpLink();
    WireHelp(frm);
}

}  // namespace vorak
