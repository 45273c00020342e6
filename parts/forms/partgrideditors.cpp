#include "parts/forms/partgrideditors.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QTimer>

#include "database/dataset.h"
#include "foundation/guardedrun.h"
#include "parts/storagepanel.h"
#include "ui/components.h"
#include "ui/fielddisplay_handlers.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/grideditors.h"
#include "ui/forms/memolinks.h"

namespace vorak {

namespace {

bool FieldNamed(const TField* f, const char* name) {
    return f && f->FieldName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// Stores a text into a field of the current record: NULL for an empty text, nothing when it
// holds that text already.
void StoreTextOf(TField* f, const QString& text) {
    if (!f || !f->DataSet()) return;
    if (f->AsString() == text) return;
    EditIfBrowsing(*f->DataSet());
    if (text.isEmpty()) f->Clear();
    else f->SetAsString(text);
}

// Errors of a cell's choice are shown as the window shows them, not thrown into the event loop.
void RunShown(QObject* context, const std::function<void()>& fn) {
    RunReported(context, fn);
}

}  // namespace

void InstallPartListEditors(QObject* frm, TDBGrid* grid, TDataSet& qBauteil, std::function<bool()> readOnlyMode) {
    if (!grid) return;
    auto* editors = new GridEditors(grid);
    // the cells keep the list's colours
    auto* delegate = new CellPaintingEditorDelegate(editors, grid, grid->itemDelegate());
    // the type path is shown in a read-only editor (its text can be copied)
    grid->Model().SetEditableCalculated({QStringLiteral("tree_typ")});
    QPointer<TDBGrid> g(grid);
    delegate->OnEditOutside = [frm, g, readOnlyMode](QAbstractItemView*, TField* field) {
        if ((readOnlyMode && readOnlyMode()) || !IsMemoColumn(field) || !g) return false;
        // the user asks for it (double click, F2, a key typed); Tab moving on from the cell
        // before shows the memo read-only in its cell
        const QAbstractItemView::EditTrigger asked = g->OpeningTrigger();
        if (asked == QAbstractItemView::AllEditTriggers || asked == QAbstractItemView::NoEditTriggers) return false;
        // after the edit trigger: the memo editor is a modal window of its own
        const QString name = field->FieldName();
        QTimer::singleShot(0, g, [frm, g, name] {
            TDataSet* ds = g ? g->DataSet() : nullptr;
            TMemoLinks* links = TMemoLinks::Of(frm);
            if (!ds || !links) return;
            RunShown(g, [&] { links->EditFieldMemo(ds->FindField(name), false); });
        });
        return true;
    };
    delegate->OnSelectEditor = [frm, editors, readOnlyMode, &qBauteil](QAbstractItemView* view, TField* field,
                                                                        QWidget*& editor) {
        editor = nullptr;
        if ((readOnlyMode && readOnlyMode()) || !field) return;
        if (editors->grdSelectEditor(view, field, editor)) return;
        if (FieldNamed(field, "Library")) {
            auto* source = FindComponentAs<QComboBox>(frm, QStringLiteral("cboBauteilLib"));
            if (!source) return;
            QComboBox* c = editors->GetGridCombo();
            CopyObject(source, c, editors->FocusedCellRect);
            {
                const QSignalBlocker block(c);
                const QString now = field->AsString();
                c->setCurrentIndex(c->findText(now));
                c->setEditText(now);
            }
            // the choice or the typed name is the part's library
            HandlersOf(c).OnChange = [c, &qBauteil](QObject*) {
                RunShown(c, [&] {
                    if (!qBauteil.Active() || qBauteil.ReadOnly()) return;
                    StoreTextOf(qBauteil.FieldByName(QStringLiteral("Library")), c->currentText());
                });
            };
            editor = c;
            return;
        }
        if (FieldNamed(field, "tree_typ")) {
            // the path as the cell shows it (a calculated text of the row)
            const QModelIndex at = view ? view->currentIndex() : QModelIndex();
            editor = editors->GetGridEdit(at.isValid() ? at.data(Qt::DisplayRole).toString() : field->DisplayText(), true);
            return;
        }
        editors->grdBeschreibungSelectEditor(view, field, editor);
    };
    grid->setItemDelegate(delegate);
}

QWidget* StockGradeEditor(GridEditors* editors, QComboBox*& holder, TField* field,
                          const std::function<void(TDataSet&)>& appendNew) {
    if (!editors || !field) return nullptr;
    QWidget* editor = nullptr;
    if (!editors->SelectEditorLangList(holder, editor, field, 67, true)) return nullptr;
    holder->setObjectName(QStringLiteral("BWareGridCombo"));
    // cboBKisteBWareChange: entry n is grade n, the empty entry no grade
    HandlersOf(holder).OnChange = [appendNew, editors, c = holder](QObject* sender) {
        RunShown(c, [&] {
            TField* f = editors->HolderField(c);
            if (!f || !f->DataSet()) return;
            TDataSet& ds = *f->DataSet();
            if (ds.ReadOnly()) return;
            if (NoRecords(ds)) {
                if (appendNew) appendNew(ds);
                else ds.Append();
            } else {
                EditIfBrowsing(ds);
            }
            const int i = static_cast<QComboBox*>(sender)->currentIndex();
            if (i > 0) f->SetAsInteger(i);
            else f->Clear();
        });
    };
    return editor;
}

QWidget* StockCompartmentEditor(GridEditors* editors, QComboBox* cboLagerNr, TField* field) {
    if (!editors || !cboLagerNr || !field) return nullptr;
    QComboBox* c = editors->GetGridCombo();
    CopyObject(cboLagerNr, c, editors->FocusedCellRect);
    {
        const QSignalBlocker block(c);
        const QString now = field->AsString();
        c->setCurrentIndex(c->findText(now));
        if (c->isEditable()) c->setEditText(now);
    }
    TDataSet* ds = field->DataSet();
    const QString name = field->FieldName();
    HandlersOf(c).OnChange = [c, ds, name](QObject*) {
        RunShown(c, [&] {
            if (!ds || !ds->Active() || ds->ReadOnly()) return;
            StoreTextOf(ds->FindField(name), c->currentText());
        });
    };
    return c;
}

}  // namespace vorak
