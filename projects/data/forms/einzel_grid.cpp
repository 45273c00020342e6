// grdPGEinzelSelectEditor: the in-grid editors of the single-device grid. The name columns edit
// through copies of the detail combos; the cost estimate and its line through two combos of the
// grid's own, filled with the unit project's estimates and the estimate's lines.
#include <QComboBox>
#include <QKeyEvent>
#include <QSignalBlocker>

#include "database/connection.h"
#include "database/dataset.h"
#include "projects/data/forms/listhelpers.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "foundation/uErrMessages.h"
#include "projects/data/forms/currentrow.h"
#include "projects/data/forms/einzel_form.h"
#include "projects/data/posrecords.h"  // TColorToQColor
#include "ui/colors.h"
#include "ui/components.h"
#include "ui/datasetscope.h"
#include "ui/forms/components.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/grideditors.h"

namespace vorak {

namespace {

// Field names are matched in any letter case, which is why the lower-case "bauteilvariante" in
// SelectEditor still finds the column BauteilVariante.
bool Is(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

}  // namespace

// The columns the grid shows by name are edited through their editors.
const QStringList& TEinzelList::EditableNameColumns() {
    // SelectEditor picks an editor by these same names, so a column added here also needs a branch
    // there, unless grdSelectEditor already supplies its editor.
    static const QStringList names{QStringLiteral("Projekt"), QStringLiteral("Bauteil"), QStringLiteral("BauteilVariante"),
                                   QStringLiteral("Adr"),     QStringLiteral("AdrK"),    QStringLiteral("Kosten"),
                                   QStringLiteral("KostenPos")};
    return names;
}

// Without a grid nothing is set up and editors_ stays null. SelectEditor and CostCombo use
// editors_ unchecked, so they may run only after this has succeeded.
void TEinzelList::WireGridEditors() {
    if (!grid_) return;
    grid_->Model().SetEditableCalculated(EditableNameColumns());
    editors_ = new GridEditors(this);
    editors_->spNewClick = [this](TDataSet&) { CallHandler(owner_, QStringLiteral("spNewClick"), grid_); };
    // The grid's present delegate is handed over before setItemDelegate replaces it; read later,
    // itemDelegate() would return the new one.
    auto* delegate = new CellPaintingEditorDelegate(editors_, grid_, grid_->itemDelegate());
    delegate->OnSelectEditor = [this](QAbstractItemView* g, TField* field, QWidget*& editor) {
        RunLogged([&] { SelectEditor(g, field, editor); });
    };
    grid_->setItemDelegate(delegate);
}

// Builds each combo on first use and refills it for the current row on every call. With Projekt_ID
// 7, Kosten_ID 12 and KostenPos_ID 30, line = false lists the estimates of project 7 and selects
// 12; line = true lists the lines of estimate 12 and selects 30.
QComboBox* TEinzelList::CostCombo(bool line) {
    // A reference to the member, so the new combo is stored there. The QPointer turns null if the
    // widget is deleted elsewhere, and the next call then builds another.
    QPointer<QComboBox>& kept = line ? costLineCombo_ : costCombo_;
    if (!kept) {
        kept = new QComboBox;
        kept->setObjectName(line ? QStringLiteral("cboGrdPEKostPos") : QStringLiteral("cboGrdPEKost"));
        kept->setEditable(false);
        editors_->KeepShared(kept);
        HandlersOf(kept).OnChange = [this](QObject* s) { CallHandler(owner_, QStringLiteral("cboPGEKostChange"), s); };
        // the combo lives with the list, wherever the grid has parked it
        QObject::connect(this, &QObject::destroyed, kept.data(), &QObject::deleteLater);
    }
    TZQuery& q = *q_;
    const qint64 owner = RowInt(&q, line ? "Kosten_ID" : "Projekt_ID");
    const qint64 current = RowInt(&q, line ? "KostenPos_ID" : "Kosten_ID");
    // Blocked until the function returns, because clear, addItem and setCurrentIndex would
    // otherwise signal a change the user did not make.
    const QSignalBlocker block(kept);
    kept->clear();
    // Both combos share one change handler; the tag, -1 for the estimate and -2 for the line,
    // tells them apart.
    SetTag(kept, line ? -2 : -1);
    QPalette palette = kept->palette();
    if (ListEmptyOrClosed() || owner < 1) {
        // nothing to choose from: no selection, disabled in the button face
        kept->setEnabled(false);
        palette.setColor(QPalette::Button, TColorToQColor(clBtnFace));
        kept->setPalette(palette);
    } else {
        // The blank entry carries ID 0 and sits at index 0, the place the selection falls back to
        // below.
        kept->addItem(QString(), qlonglong(0));
        std::unique_ptr<TZReadOnlyQuery> r(CreateROQuery(q.Connection() ? q.Connection() : &DB()));
        r->SQL().SetText(QStringLiteral("SELECT ID, Bezeichnung\nFROM ") +
                         (line ? QStringLiteral("kostenpos\nWHERE Kosten_ID = ") : QStringLiteral("kosten\nWHERE Projekt_ID = ")) +
                         QString::number(owner) + QStringLiteral("\nORDER BY Bezeichnung"));
        r->Open();
        for (; !r->Eof(); r->Next()) {
            const QString name = r->Fields(1)->AsString();
            // Rows without a name are left out, so a unit pointing at one shows the blank entry.
            if (!name.isEmpty()) kept->addItem(name, qlonglong(r->Fields(0)->AsLargeInt()));
        }
        // findData gives -1 when the row's value is empty or not in the list, and max turns that
        // into 0, the blank entry.
        kept->setCurrentIndex(std::max(0, kept->findData(qlonglong(current))));
        kept->setEnabled(true);
        // The combo is reused, so the button-face colour from an earlier row without choices has
        // to be reset.
        kept->setPalette(QPalette());
    }
    kept->setGeometry(editors_->FocusedCellRect);
    return kept;
}

bool TEinzelList::ListEmptyOrClosed() const {
    // An open list without rows counts as empty only while browsing; during an insert the new
    // record already has values to choose by.
    return !q_->Active() || (q_->IsEmpty() && q_->State() == TDataSetState::Browse);
}

// Leaves editor null when the column gets no editor here. The shared grdSelectEditor is asked
// first, and the branches below serve only the columns it does not handle.
void TEinzelList::SelectEditor(QAbstractItemView* g, TField* field, QWidget*& editor) {
    editor = nullptr;
    if (!field || MainState().ReadOnlyMode || q_->ReadOnly()) return;
    editors_->ReadOnlyMode = false;
    if (editors_->grdSelectEditor(g, field, editor) && editor) return;
    editor = nullptr;
    const QString name = field->FieldName();
    // Fills the shared grid combo from a detail combo and places it over the focused cell. A tag
    // of 0 means that no tag is set here; a missing detail combo yields null.
    auto copyOf = [&](const char* comboName, int tag) -> QComboBox* {
        auto* source = FindAs<QComboBox>(comboName);
        if (!source) return nullptr;
        QComboBox* c = editors_->GetGridCombo();
        CopyObject(source, c, editors_->FocusedCellRect);
        if (tag) SetTag(c, tag);
        return c;
    };
    if (Is(name, "Projekt_ID") || Is(name, "Projekt")) {
        QComboBox* c = copyOf("cboPEProjekt", 0);
        if (!c) return;
        // the detail combo takes the chosen entry and writes the unit's project
        HandlersOf(c).OnChange = [this](QObject* s) {
            auto* copy = qobject_cast<QComboBox*>(s);
            auto* detail = FindAs<QComboBox>("cboPEProjekt");
            // The choice is passed on by index, not by ID, so both combos must hold the same
            // entries in the same order.
            if (copy && detail && detail->currentIndex() != copy->currentIndex()) detail->setCurrentIndex(copy->currentIndex());
        };
        editor = c;
    } else if (Is(name, "Bauteil_ID") || Is(name, "Bauteil")) {
        editor = copyOf("cboPEBauteil", 0);
    } else if (Is(name, "BauteilVariante_ID") || Is(name, "bauteilvariante")) {
        editor = copyOf("cboPECase", 0);
    } else if (Is(name, "Adr_ID") || Is(name, "Adr")) {
        editor = copyOf("cboPEAdr", -1);
    } else if (Is(name, "AdrK_ID") || Is(name, "AdrK")) {
        editor = copyOf("cboPEAdrK", -2);
    } else if (Is(name, "Kosten_ID") || Is(name, "Kosten")) {
        editor = CostCombo(false);
    } else if (Is(name, "KostenPos_ID") || Is(name, "KostenPos")) {
        editor = CostCombo(true);
    } else if (Is(name, "Kiste_ID")) {
        auto* boxes = FindAs<QComboBox>("cboKiste");
        if (!boxes) return;
        // The box list is loaded on first need only; later calls copy the entries already there.
        if (boxes->count() == 0 && Fillcbo) {
            const QSignalBlocker block(boxes);
            Fillcbo(QStringLiteral("kiste"), boxes, QString());
        }
        QComboBox* c = editors_->GetGridCombo();
        CopyObject(boxes, c, editors_->FocusedCellRect);
        // A null field, or a box no longer listed, gives -1 and so preselects the first entry.
        const int at = field->IsNull() ? -1 : c->findData(qlonglong(field->AsLargeInt()));
        {
            const QSignalBlocker block(c);
            c->setCurrentIndex(at >= 0 ? at : 0);
        }
        // cboGrdKisteChange: the chosen box into the field, 0 clears it
        HandlersOf(c).OnChange = [this, name](QObject* s) {
            RunLogged([&] {
                auto* box = qobject_cast<QComboBox*>(s);
                TZQuery& q = *q_;
                if (!box || !q.Active() || q.ReadOnly()) return;
                // The dataset must be in an edit state before the field is written; a running edit
                // or insert is continued.
                if (!Editing(q)) q.Edit();
                const qint64 id = box->currentIndex() >= 0 ? box->currentData().toLongLong() : 0;
                WriteLocked(q.FieldByName(name), id > 0 ? QVariant(qlonglong(id)) : QVariant());
            });
        };
        GuardArrowKeysWhileBrowsing(c, q_.get());
        editor = c;
    } else if (Is(name, "OptA") || Is(name, "OptB") || Is(name, "OptC")) {
        // The number also selects the holder: OptB gives 65, and 65 - 64 is slot 1 of the three in
        // optHolders_.
        const int text = Is(name, "OptA") ? 64 : Is(name, "OptB") ? 65 : 66;
        QComboBox*& holder = optHolders_[text - 64];
        if (!editors_->SelectEditorLangList(holder, editor, field, text, true)) return;
        // Attached only after SelectEditorLangList has succeeded, since holder starts out null.
        HandlersOf(holder).OnChange = [this](QObject* s) { RunLogged([&] { editors_->qOptABCEdit(s); }); };
    }
}

}  // namespace vorak
