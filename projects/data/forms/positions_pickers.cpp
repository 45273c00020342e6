// The part and variant choice of a position list, its status buttons and the position
// combos of the history and the cost lines; the rules without widgets are in
// projects/data/posrecords.*.
#include <QComboBox>
#include <QSignalBlocker>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/handlers.h"
#include "foundation/guardedrun.h"
#include "foundation/uErrMessages.h"
#include "parts/forms/listfillers_form.h"
#include "projects/data/forms/kosten_form.h"
#include "projects/data/forms/positions_form.h"
#include "ui/components.h"
#include "ui/datasetscope.h"
#include "ui/datasource.h"
#include "ui/fielddisplay_handlers.h"
#include "ui/forms/components.h"
#include "ui/forms/grideditors.h"

namespace vorak {

namespace {

bool HasRow(const TDataSet& ds) { return ds.Active() && (!ds.IsEmpty() || ds.State() == TDataSetState::Insert); }

qint64 IntOf(const TDataSet* ds, const char* name) {
    if (!ds || !HasRow(*ds)) return 0;
    const TField* f = ds->FindField(QLatin1String(name));
    return f && !f->IsNull() ? f->AsLargeInt() : 0;
}

// The list's own combo after it took the choice of sender (the grid's copy of it).
QComboBox* TakeChoice(QComboBox* own, QObject* sender) {
    auto* combo = qobject_cast<QComboBox*>(sender);
    if (own && combo && combo != own) {
        const QSignalBlocker block(own);
        own->setCurrentIndex(combo->currentIndex());
    }
    return own;
}

void SelectById(QComboBox* c, qint64 id) {
    const QSignalBlocker block(c);
    c->setCurrentIndex(c->findData(qlonglong(id)));
}

}  // namespace

void TProjektPositions::WirePickers() {
    const PositionKindInfo& k = positionKindInfo(kind_);
    const bool project = kind_ == RecordKind::Project;
    auto named = [this](const QString& name, std::function<void(QObject*)> fn) {
        RegisterHandler(owner_, name, [fn](QObject* s) { RunLogged([&] { fn(s); }); });
    };
    named(QLatin1String(k.partCombo) + QStringLiteral("Change"), [this](QObject* s) { PartChange(s); });
    named(QLatin1String(k.caseCombo) + QStringLiteral("Change"), [this](QObject* s) { CaseChange(s); });
    named(QLatin1String(project ? "spPPosStatusClick" : "spPGPosStatusClick"), [this](QObject* s) { StatusClick(s); });
    // the combos run their handlers by name, so the grid's copies of them do the same
    for (const char* c : {k.partCombo, k.caseCombo})
        if (auto* combo = FindAs<QComboBox>(c)) {
            const QString handler = QLatin1String(c) + QStringLiteral("Change");
            HandlersOf(combo).OnChange = [this, handler](QObject* s) { CallHandler(owner_, handler, s); };
        }
    // the arrow-key guard cboPPosKeyDown of these combos is the page's (its guard table)
}

void TProjektPositions::PartChange(QObject* sender) {
    // cboPPosBauteilChange / cboPGPosBauteilChange
    const PositionKindInfo& k = positionKindInfo(kind_);
    TZQuery& q = *q_;
    if (!q.Active()) return;
    QComboBox* own = TakeChoice(FindAs<QComboBox>(k.partCombo), sender);
    if (!own) return;
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(k.partCombo) + QStringLiteral("Change"));
    // a list that may not change shows the row's part again
    if (MainState().ReadOnlyMode || q.ReadOnly() || VersionView()) {
        if (IntOf(&q, "Bauteil_ID") > 0) SelectById(own, IntOf(&q, "Bauteil_ID"));
        else SelectFirstItems();
        return;
    }
    const qint64 part = own->currentIndex() >= 0 ? own->currentData().toLongLong() : 0;
    if (!WritePositionPart(q, part, own->currentText())) return;
    const int variants = part >= 1 ? PositionPartVariantCount(q.Connection() ? *q.Connection() : DB(), part) : 0;
    partShown_ = -1;
    if (variants == 1) {
        // the part's only variant is chosen with it
        DataChange(nullptr);
        if (auto* cases = FindAs<QComboBox>(k.caseCombo); cases && cases->count() > 1) {
            {
                const QSignalBlocker block(cases);
                cases->setCurrentIndex(1);
            }
            CaseChange(cases);
        }
        return;
    }
    if (TField* f = q.FindField(QStringLiteral("BauteilVariante_ID"))) f->Clear();
    DataChange(nullptr);
}

void TProjektPositions::CaseChange(QObject* sender) {
    // cboPPosCaseChange / cboPGPosCaseChange
    const PositionKindInfo& k = positionKindInfo(kind_);
    TZQuery& q = *q_;
    if (!q.Active()) return;
    QComboBox* own = TakeChoice(FindAs<QComboBox>(k.caseCombo), sender);
    if (!own) return;
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(k.caseCombo) + QStringLiteral("Change"));
    if (MainState().ReadOnlyMode || q.ReadOnly() || VersionView()) {
        SelectById(own, IntOf(&q, "BauteilVariante_ID"));
        return;
    }
    const qint64 variant = own->currentIndex() >= 0 ? own->currentData().toLongLong() : 0;
    auto* part = FindAs<QComboBox>(k.partCombo);
    const bool written = WritePositionVariant(q.Connection() ? *q.Connection() : DB(), q, variant,
                                              part ? part->currentText() : QString(), CalcTotal);
    if (!written && variant != IntOf(&q, "BauteilVariante_ID")) {
        // the variant is gone: the combo is filled again from what the row holds
        partShown_ = -1;
        ShowPartAndVariant(nullptr);
    }
}

void TProjektPositions::StatusClick(QObject* sender) {
    // spPPosStatusClick / spPGPosStatusClick
    TZQuery& q = *q_;
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(kind_ == RecordKind::Project ? "spPPosStatusClick" : "spPGPosStatusClick"));
    auto* button = qobject_cast<TSpeedButton*>(sender);
    // a device shown as a version row keeps its positions' status
    const bool deviceVersion = kind_ == RecordKind::Device && IntOf(Record(), "ProjektVersion_ID") != 0;
    if (button && HasRow(q) && !q.ReadOnly() && !MainState().ReadOnlyMode && !deviceVersion &&
        IntOf(&q, "Status") != Tag(button)) {
        if (!Editing(q)) q.Edit();
        if (HasHandler(owner_, QStringLiteral("CheckActiveControlToDB")))
            CallHandler(owner_, QStringLiteral("CheckActiveControlToDB"), button);
        TField* f = q.FieldByName(QStringLiteral("Status"));
        const bool locked = f->ReadOnly();
        f->SetReadOnly(false);
        f->SetAsInteger(Tag(button));
        f->SetReadOnly(locked);
    }
    // the buttons show the row's status
    DataChange(ds_.get());
}

void TProjektPositions::FillPositionCombos() {
    const bool project = kind_ == RecordKind::Project;
    auto* hist = FindAs<QComboBox>(project ? "cboH1Pos" : "cboH2Pos");
    if (!hist) return;
    FillcboHistPPos(int(RecordId()), hist, q_->Connection() ? *q_->Connection() : DB());
    SelectById(hist, IntOf(dynamic_cast<TDataSet*>(Find(project ? "qHist1" : "qHist2")), "ProjektPos_ID"));
    auto* cost = FindAs<QComboBox>(project ? "cboPKPPos" : "cboPGKPPos");
    if (!cost) return;
    // the cost line's position combo: the same items, its change handler quiet
    CopyPositionComboItems(hist, cost);
    SelectById(cost, IntOf(dynamic_cast<TDataSet*>(Find(project ? "qPKostPos" : "qPGKostPos")), "ProjektPos_ID"));
    if (!project) {
        auto* part = FindAs<QWidget>("cboPGKPBauteil");
        cost->setEnabled(part && part->isEnabled() && cost->count() > 1);
    }
}

void TProjektPositions::ApplyFieldOrder() {
    TZQuery& q = *q_;
    QStringList names;
    for (int i = 0; i < q.FieldCount(); ++i) names << q.Fields(i)->FieldName().toLower();
    names.sort();
    // once per column list: a column the user moved keeps its place over a reopen
    if (names == orderedFields_) return;
    orderedFields_ = names;
    int at = 0;
    for (const PositionFieldInfo& info : PositionFields())
        if (TField* f = q.FindField(QLatin1String(info.column))) f->SetIndex(at++);
}

}  // namespace vorak
