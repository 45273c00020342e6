// The in-grid editors of the history grids (grdHist1SelectEditor ... grdHist3SelectEditor):
// copies of the detail combos for the code, estimate, position and address columns, and one
// plain effort edit shared by the grids that follows the rules of the list's effort edit.
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include "database/dataset.h"
#include "database/handlers.h"
#include "foundation/uErrMessages.h"
#include "projects/data/forms/history_form.h"
#include "ui/components.h"
#include "ui/datasetscope.h"
#include "ui/forms/components.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/grideditors.h"

namespace vorak {

namespace {

bool Is(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// The effort edit of the grids: made on first use, owned by the main window.
QLineEdit* SharedEffortEdit(QWidget* owner) {
    const QString name = QStringLiteral("edGrdAufwand");
    if (auto* e = FindComponentAs<QLineEdit>(owner, name)) return e;
    return MakeComponent<QLineEdit>(owner, name, owner);
}

}  // namespace

void THistoryList::WireGridEditors() {
    if (!grid_) return;
    editors_ = new GridEditors(this);
    editors_->spNewClick = [this](TDataSet&) { CallHandler(owner_, QStringLiteral("spNewClick"), grid_); };
    auto* delegate = new CellPaintingEditorDelegate(editors_, grid_, grid_->itemDelegate());
    delegate->OnSelectEditor = [this](QAbstractItemView* g, TField* field, QWidget*& editor) {
        RunLogged([&] { SelectEditor(g, field, editor); });
    };
    grid_->setItemDelegate(delegate);
}

QLineEdit* THistoryList::GridEffortEdit() {
    QLineEdit* e = SharedEffortEdit(owner_);
    const QString wired = QStringLiteral("historyGridWired") + QString::number(int(list_));
    if (!e->property(wired.toLatin1().constData()).toBool()) {
        // each list answers only while the edit works for it
        e->setProperty(wired.toLatin1().constData(), true);
        e->installEventFilter(this);
        auto mine = [this, e] { return e->property("historyGridList").toInt() == int(list_); };
        QObject::connect(e, &QLineEdit::textEdited, this, [this, e, mine] {
            if (mine()) RunLogged([&] { EffortChange(e); });
        });
        // leaving the cell takes the effort over once the grid has closed its editor (never in
        // the middle of the post that closed it)
        QObject::connect(e, &QLineEdit::editingFinished, this, [this, mine] {
            if (!mine()) return;
            QTimer::singleShot(0, this, [this] { RunLogged([this] { EffortExit(); }); });
        });
    }
    return e;
}

void THistoryList::SelectEditor(QAbstractItemView* g, TField* field, QWidget*& editor) {
    editor = nullptr;
    if (!field || MainState().ReadOnlyMode) return;
    editors_->ReadOnlyMode = false;
    if (editors_->grdSelectEditor(g, field, editor) && editor) return;
    editor = nullptr;
    const HistoryListInfo& k = Info();
    const QString name = field->FieldName();
    if (Is(name, "Aufwand")) {
        QLineEdit* e = GridEffortEdit();
        e->setProperty("historyGridList", int(list_));
        e->setReadOnly(field->ReadOnly() || q_->ReadOnly());
        e->setText(field->DisplayText());
        e->setGeometry(editors_->FocusedCellRect);
        editors_->KeepShared(e);
        editor = e;
        return;
    }
    struct Column {
        const char* field;
        const char* combo;
        int tag;  // 0: the source's own
        const char* handler;  // the change handler of the copy; nullptr: the source's
    };
    const QByteArray proc = QByteArray(k.procCombo) + "Change", bill = QByteArray(k.billCombo) + "Change";
    const QByteArray cost = k.costCombo ? QByteArray(k.costCombo) + "Change" : QByteArray();
    const QByteArray pos = k.posCombo ? QByteArray(k.posCombo) + "Change" : QByteArray();
    const Column columns[] = {
        {"Adr_ID", k.addressCombo, -1, nullptr},
        {"AdrK_ID", k.contactCombo, -2, nullptr},
        {"Vorgehen", k.procCombo, 0, proc.constData()},
        {"Abrechnung", k.billCombo, 0, bill.constData()},
        {"Kosten_ID", k.costCombo, 0, k.costCombo ? cost.constData() : nullptr},
        {"Projektpos_ID", k.posCombo, 0, k.posCombo ? pos.constData() : nullptr},
    };
    for (const Column& c : columns) {
        if (!Is(name, c.field) || !c.combo) continue;
        auto* source = FindAs<QComboBox>(c.combo);
        if (!source) return;
        QComboBox* copy = editors_->GetGridCombo();
        CopyObject(source, copy, editors_->FocusedCellRect);
        if (c.tag) SetTag(copy, c.tag);
        if (c.handler) {
            const QString handler = QLatin1String(c.handler);
            HandlersOf(copy).OnChange = [this, handler](QObject* s) { CallHandler(owner_, handler, s); };
        }
        editor = copy;
        return;
    }
}

}  // namespace vorak
