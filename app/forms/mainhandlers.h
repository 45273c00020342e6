#pragma once
// The main window's shared handlers: the services many pages share (combo fill, pending
// edits, the search timer, the popup seam), the host of the generic record buttons
// (ui/forms/recordbuttons.h) and of the link buttons (ui/forms/linkbuttons.h), and the page
// switching with its history and the SQL console's database tree.
//
// One TMainHandlers is a child of the main window. It finds everything by component name,
// so it works on any window that registers the named components; a page that is not
// built yet simply has no such component, and its openers and record displays are reached
// by handler name (RegisterHandler/CallHandler on the window), so a missing one does
// nothing:
//   display refresh  "dsAdrDataChange", "dsKisteDataChange"
//   openers          "DoOpenGehause", "qPPosDoOpen", "qPGPosDoOpen"
//   page switches    "pgBauteilChange", "pgExtraChange", "pgMainChangeBestell",
//                    "pgMainChangeProjekt"; the sub-pages' own "<page control>Change"
//   page work        "qLagerKKIsteSetVID", "qBKisteBeforePost", "edSuchChange",
//                    "grdSucheDblClick", "Calc2DScan", "Calc1DScan", "edSchnellsucheChange",
//                    "edSchnellsucheCaseChange", "spFilterCaseExpClick", "FormNeuberechnung",
//                    "TypTreeCopyToBTyp", "PostContactFrame", "tmrSetFocus" (sender: control)
#include <QObject>
#include <QPointer>
#include <QPoint>
#include <QStringList>
#include <functional>

#include "ui/mainutils.h"
#include "ui/pagebuttons.h"
#include "ui/pageswitch.h"
#include "ui/mainhost.h"
#include "ui/pagebuttons_new.h"
#include "ui/forms/recordbuttons.h"
#include "ui/forms/pagechangehost.h"

class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace vorak {

class TDataSet;
class TFocusTimer;
class TPageControl;
class TZConnection;

class TMainHandlers : public QObject, public FindQueryHost, public RecordButtonsHost, public PageChangeHost {
    Q_OBJECT
public:
    // form: the main window (its component registry); host: its TMainHost.
    TMainHandlers(QWidget* form, TMainHost* host);
    ~TMainHandlers() override;
    static TMainHandlers* Of(const QObject* form);

    // Binds the page controls' change handlers and the link buttons, installs the record
    // buttons (TRecordButtons) and registers the handler names below on the window. Call
    // once all pages are built.
    void Install();
    // Names of the buttons Install bound: the record buttons and the link buttons.
    const QStringList& BoundButtons() const { return boundButtons_; }

    // ---- shared utilities -------------------------------------------------------------
    void Fillcbo(const QString& table, QComboBox* combo, const QString& where) override;
    void CheckActiveControlToDB();
    void CheckPostBauteil(bool skipParts);
    void CheckPostProjekt();
    void CheckPostPGeraet();
    void CheckPostEinzelgerat();
    void StartSuchTimer(int bits);
    TSearchTimer& SearchTimer() { return searchTimer_; }

    // ---- the window's popup seam ---------------------------------------------------------
    // Position of the last menu opened through it (tests read it; the menu opens there).
    QPoint LastPopupPos;
    std::function<void(QWidget* menu, const QPoint& global)> ShowPopup;

    // ---- page switching ---------------------------------------------------------------
    void pgMainChanging(QObject* sender, bool& allowChange);
    void pgMainChange(QObject* sender);
    void pgChange(QObject* sender) override;
    TPageHistory& History() { return history_; }
    // Path of the visible page; with changed/oldIndex the path as it was before changed
    // moved away from oldIndex.
    QString CurrentPagePath(const QObject* changed = nullptr, int oldIndex = -1) const;

    // ---- FindQueryHost ----------------------------------------------------------------
    QObject* PageControl(const QString& name) const override;
    bool IsPageControl(const QObject* o) const override;
    QObject* ActiveSheet(const QObject* pageControl) const override;
    bool IsMenuItem(const QObject* o) const override;
    QObject* ActiveControl() const override;
    int SearchKind() const override;
    void PostContactFrame() override;
    // The main window's active control (tests set it; nullptr = the focus widget).
    QPointer<QObject> ActiveControlOverride;

    // ---- PageButtonsHost --------------------------------------------------------------
    TDataSet* FindQuery(QObject* sender) override;
    bool ReadOnlyMode() const override;
    void* TypSelectedParentNode() override;
    QVariant TypNodeData(void* node) override;
    void TypAddNodeAndEdit(void* parent, const QString& text, qint64 id) override;
    void TypTreeCopyToBTyp() override;
    void QueueCall(std::function<void()> fn) override;
    void qPPosDoOpen() override;
    void qPGPosDoOpen() override;

    // ---- RecordButtonsHost --------------------------------------------------------------
    bool RefuseEdit(EditKind kind) const override;
    void PopupAt(QWidget* menu, const QPoint& global) override;
    TRecordButtons* Buttons() const { return buttons_; }

    // Helpers by name.
    TDataSet* Dataset(const QString& name) const;
    QObject* Component(const QString& name) const;
    bool Call(const QString& handler, QObject* sender = nullptr);
    void FocusLater(const QString& control) override;
    bool DBConnected() const override;
    // The database connection the pages work on (nullptr: DB()).
    void SetConnection(TZConnection* conn) { conn_ = conn; }
    TZConnection& Conn() const override;
    // Database type of that connection (its protocol; DataBaseTypeIndex when unknown).
    int DBType() const override;
    // Whether the pages do data work (default: the connection is connected).
    std::function<bool()> Connected;

private:
    void wirePageControl(TPageControl* pc, void (TMainHandlers::*change)(QObject*));
    void onPageChanged(TPageControl* pc, int index, void (TMainHandlers::*change)(QObject*));
    QTreeWidget* tvTyp() const;
    int mainTag() const;  // pgMain.Tag: the history records nothing while it is non-zero
    void placeDatabaseTree();

    QWidget* form_;
    TMainHost* host_;
    TZConnection* conn_ = nullptr;
    TSearchTimer searchTimer_;
    TPageHistory history_;
    TFocusTimer* focusTimer_ = nullptr;
    QStringList boundButtons_;
    TRecordButtons* buttons_ = nullptr;
    bool installed_ = false;
};

// Makes the handlers of form (once) and installs them; returns them.
TMainHandlers* InstallMainHandlers(QWidget* form, TMainHost* host);

}  // namespace vorak
