#pragma once
// The parts page's dataset chain qBauteil -> qBVari with the event handlers of both, and
// the type defaults qBVTyp. What the page's windows do (tabs, buttons, focus, combos) goes
// through PartsPageHost, so the handlers run and are tested without widgets.
#include <QString>
#include <memory>

#include "database/dataset.h"
#include "techdata/tecdataframe.h"

namespace vorak {

class PartsPageHost {
public:
    virtual ~PartsPageHost() = default;
    // pgMain shows tabBauteil and pgBauteil shows tabBBauteil.
    virtual bool ShowsPartSubPage() const { return false; }
    virtual void SetTabVisible(const QString& /*tab*/, bool /*visible*/) {}
    virtual void ShowSubPage(const QString& /*tab*/) {}        // pgBauteil
    virtual void ShowMainPage(const QString& /*tab*/) {}       // pgMain
    virtual void SetButtonEnabled(const QString& /*button*/, bool /*enabled*/) {}
    virtual void FocusLater(const QString& /*control*/) {}     // tmrSetFocus
    // A library name of a combo (cboBauteilLib, cboBLagerLib, cboTypLib): inserted at
    // index 1 when missing.
    virtual void AddLibraryItem(const QString& /*combo*/, const QString& /*library*/) {}
    virtual qint64 SelectedBTypID() const { return 0; }        // tvBTyp, 0 when none
    virtual bool TypDatasetEmpty() const { return false; }     // qTyp
    virtual QString TabCaption(const QString& tab) const;      // tabPGeraet, tabPProjekt, tabPEinzelgeraet
    virtual void UnfilterBauteil() {}
    virtual void RefreshTyp() {}
    // The path of a type in the types page's tree ("A/B/C"; "" for ≤ 0 or an unknown type).
    virtual QString TypPath(qint64 /*typId*/) const { return {}; }
    virtual void dsBauteilDataChange() {}
    virtual void FillslLagerCase() {}
    virtual void qLagerBVarSetVID(qint64 /*variantId*/, bool /*withRelated*/) {}
    virtual void ClearOfferTextCache() {}                      // the orders page's supplier-row texts
    virtual void RefreshOtherPages() {}                        // qBestell, qProjekt, ... after a part delete
    virtual void RefreshPackageVariants(qint64 /*gehauseId*/, qint64 /*oldGehauseId*/) {}  // qGehauseB
    // A list of the main window refreshed keeping its current row (when open), and a routine
    // of the main window run on the next turn of the event loop, both by name.
    virtual void RefreshKeepIDOf(const QString& /*dataset*/) {}
    virtual void QueueRoutine(const QString& /*name*/) {}
    // Stock rows and offers of the current variant (opened by the variant's scroll).
    virtual TDataSet* qBKiste() { return nullptr; }
    virtual TDataSet* qBAdr() { return nullptr; }
    // Posts pending edits of the lists below the part (stock edits through the stock check).
    virtual void CheckPostBauteil();
    // The common before-close handler (posts a pending edit).
    virtual void qryBeforeClose(TDataSet& ds);
};

class PartsData {
public:
    PartsData(TZConnection* conn, PartsPageHost* host);
    ~PartsData();

    TZQuery qBauteil;
    TZQuery qBVari;
    TZReadOnlyQuery qBVTyp;

    // State of the main window used by the handlers.
    qint64 OldTypID = 0;
    qint64 BVariGehauseOld = 0;
    bool BVariSilentDelete = false;
    int BVariSQLDBType = -1;
    TTecDataShowFrame* TecDataBVari = nullptr;  // nullptr: the installed frame

    qint64 PartID() const;
    TZConnection* Connection() const { return conn_; }
    // Moves the chain (and the look-ups of the handlers) to another connection.
    void SetConnection(TZConnection* conn);

    // qBauteil
    void qBauteilAfterOpen(TDataSet& ds);
    void qBauteilAfterScroll(TDataSet* ds);  // nullptr forces the variant load
    void qBauteilBeforeScroll(TDataSet& ds);
    void qBauteilBeforeClose(TDataSet& ds);
    void qBauteilAfterClose(TDataSet& ds);
    void qBauteilBeforeEdit(TDataSet& ds);
    void qBauteilAfterEdit(TDataSet& ds);
    void qBauteilNewRecord(TDataSet& ds);
    void qBauteilCalcFields(TDataSet& ds);
    void qBauteilBeforePost(TDataSet& ds);
    void qBauteilAfterPost(TDataSet& ds);
    void qBauteilBeforeDeleteAsk(TDataSet& ds);  // before the transaction: the usage refusal, the question
    void qBauteilBeforeDelete(TDataSet& ds);
    void qBauteilTestDelete(qint64 bauteilId, qint64 varianteId);
    void RefreshBauteil();

    // qBVari
    void qBVariBeforeOpen(TDataSet& ds);
    void qBVariAfterOpen(TDataSet& ds);
    void qBVariAfterScroll(TDataSet& ds);
    // The stock and supplier tabs shown for a variant that is not of Art 1.
    void ShowVariantTabs(TDataSet& ds);
    void qBVariAfterClose(TDataSet& ds);
    void qBVariBeforeInsert(TDataSet& ds);
    void qBVariNewRecord(TDataSet& ds);
    void qBVariBeforeEdit(TDataSet& ds);
    void qBVariAfterEdit(TDataSet& ds);
    void qBVariBeforePost(TDataSet& ds);
    void qBVariAfterPost(TDataSet& ds);
    // The lists of the other pages that show variants follow a deleted one, then after-post.
    void qBVariAfterDelete(TDataSet& ds);
    void qBVariBeforeCancel(TDataSet& ds);
    void qBVariBeforeDeleteAsk(TDataSet& ds);  // before the transaction: the usage refusal, the question
    void qBVariBeforeDelete(TDataSet& ds);

    // Sub-page rules and the label text of "Summe Menge:".
    void ApplyRuleA();
    void ApplyRuleB();
    QString LagerSumText() const;

private:
    TTecDataShowFrame& Frame();
    void SetReadOnlyButtons(TDataSet& ds, const char* newBtn, const char* copyBtn, const char* deleteBtn);
    void AskDelete();  // the delete question (before the delete's transaction)
    TZConnection* conn_;
    PartsPageHost* host_;
    std::unique_ptr<PartsPageHost> ownHost_;
};

}  // namespace vorak
