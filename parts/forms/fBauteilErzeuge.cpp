/*
 * Creates a range of parts in one run: series, factor, unit and prefix give a preview of names,
 * and the ticked ones become parts, with variants for the listed cases and stock rows if a box is
 * chosen. UpdateList rebuilds the preview when an input changes; btnAnlegenClick asks, quiets the
 * parts page and calls Generate, which writes everything in one transaction. The writing goes
 * through the parts page's own queries, so their handlers are held back during the run and the
 * lists are refreshed afterwards. The create button stays disabled until a type has been picked.
 */
#include "parts/forms/fBauteilErzeuge.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "foundation/dialogs.h"
#include "foundation/numberformat.h"
#include "parts/eserie.h"
#include "parts/forms/pagebauteil.h"
#include "parts/liftedfield.h"
#include "parts/partspage.h"
#include "ui/components.h"
#include "ui/mainhost.h"
#include "ui/typauswahl.h"
#include "ui/uitexts.h"

namespace vorak {

namespace {

// Copies a tree item with its whole subtree, depth first: the children are collected into the node
// before it is moved to the output. The ID is taken from the user data of column 0.
void ToNodes(const QTreeWidgetItem* item, std::vector<TypAuswahlNode>& out) {
    TypAuswahlNode n{item->data(0, Qt::UserRole).toInt(), item->text(0), {}};
    for (int i = 0; i < item->childCount(); ++i) ToNodes(item->child(i), n.children);
    out.push_back(std::move(n));
}

// The statement must return the columns ID and B. Entries are appended without clearing, so an
// empty entry added beforehand stays on top.
void FillCombo(QComboBox* c, TZConnection& conn, const QString& sql) {
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(sql);
    q->Open();
    for (q->First(); !q->Eof(); q->Next())
        c->addItem(q->FieldByName(QStringLiteral("B"))->AsString(), qlonglong(q->FieldByName(QStringLiteral("ID"))->AsLargeInt()));
}

// True for a changed row and for a new one, the two states in which there is something to post or
// cancel.
bool Editing(const TDataSet& ds) { return ds.State() == TDataSetState::Edit || ds.State() == TDataSetState::Insert; }

}  // namespace

// Keeps references to the page and the parts object, so both must outlive the window. The controls
// are filled before the signals are connected, so none of the handlers runs on a half-built
// window.
TfrmBauteilErzeuge::TfrmBauteilErzeuge(TPageBauteil& page, TPartsPage& parts, QWidget* owner)
    : QDialog(owner), page_(page), L(parts) {
    setObjectName(QStringLiteral("frmBauteilErzeuge"));
    setWindowTitle(QStringLiteral("Bauteile automatisch generieren"));
    auto named = [this](auto* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    auto* col = new QVBoxLayout(this);
    auto* top = new QFormLayout;
    col->addLayout(top);
    cboReihe = named(new QComboBox(this), "cboReihe");
    cboReihe->addItems(ESeriesList());
    cboReihe->setCurrentText(QStringLiteral("E24"));
    top->addRow(QStringLiteral("&Reihe"), cboReihe);
    cboFaktor = named(new QComboBox(this), "cboFaktor");
    cboFaktor->addItems({QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("100")});
    top->addRow(QStringLiteral("&Faktor"), cboFaktor);
    cboEinheit = named(new QComboBox(this), "cboEinheit");
    cboEinheit->addItems({QStringLiteral("p"), QStringLiteral("n"), QString::fromUtf8("µ"), QStringLiteral("m"), QString(),
                          QStringLiteral("K"), QStringLiteral("M"), QStringLiteral("G")});
    cboEinheit->setCurrentText(QStringLiteral("K"));
    top->addRow(QStringLiteral("&Einheit"), cboEinheit);
    edPrefix = named(new QLineEdit(QStringLiteral("R"), this), "edPrefix");
    top->addRow(QString::fromUtf8("&Präfix"), edPrefix);
    edEinheit = named(new QLineEdit(QStringLiteral("Ohm"), this), "edEinheit");
    top->addRow(QString(), edEinheit);
    auto* typRow = new QHBoxLayout;
    edTyp = named(new QLineEdit(this), "edTyp");
    edTyp->setReadOnly(true);
    // The chosen type's ID is kept as the tag of this field, next to its readable path; 0 means
    // none chosen.
    SetTag(edTyp, 0);
    spBauteilTyp = named(new QToolButton(this), "spBauteilTyp");
    spBauteilTyp->setText(QStringLiteral("..."));
    spBauteilTyp->setToolTip(QStringLiteral("Auswahl Typ"));
    typRow->addWidget(edTyp, 1);
    typRow->addWidget(spBauteilTyp);
    top->addRow(QStringLiteral("&Typ"), typRow);
    auto* caseRow = new QHBoxLayout;
    cboCase = named(new QComboBox(this), "cboCase");
    spCaseAdd = named(new QToolButton(this), "spCaseAdd");
    spCaseAdd->setText(QStringLiteral("+"));
    spCaseAdd->setEnabled(false);
    caseRow->addWidget(cboCase, 1);
    caseRow->addWidget(spCaseAdd);
    top->addRow(QString::fromUtf8("&Gehäuse"), caseRow);
    lstCase = named(new QListWidget(this), "lstCase");
    lstCase->setMaximumHeight(90);
    top->addRow(QString(), lstCase);
    cboKiste = named(new QComboBox(this), "cboKiste");
    top->addRow(QStringLiteral("&Kiste"), cboKiste);
    lstVorschau = named(new QListWidget(this), "lstVorschau");
    col->addWidget(lstVorschau, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnAnlegen = named(new QPushButton(QStringLiteral("Anlegen"), this), "btnAnlegen");
    btnAnlegen->setEnabled(false);
    btnCancel = named(new QPushButton(QString::fromUtf8("&Schließen"), this), "btnCancel");
    buttons->addWidget(btnAnlegen);
    buttons->addWidget(btnCancel);
    col->addLayout(buttons);

    SetTopDialog(this);
    // Called by hand for the first preview, since no signal is connected yet.
    UpdateList();
    // ID 0 stands for no choice: cboCaseChange does not offer it for adding, and in the box combo
    // it means no stock rows.
    cboCase->addItem(QString(), qlonglong(0));
    FillCombo(cboCase, L.Conn(), QStringLiteral("SELECT ID, Bezeichnung AS B FROM gehause ORDER BY Bezeichnung"));
    cboCase->setCurrentIndex(0);
    cboKiste->addItem(QString(), qlonglong(0));
    FillCombo(cboKiste, L.Conn(), QStringLiteral("SELECT ID, Bezeichnung AS B FROM kiste ORDER BY Bezeichnung"));

    // Keeps exceptions from leaving the slots, which Qt does not support, and logs them. The
    // connections capture it by value because this local is gone when they fire.
    auto guarded = [](const std::function<void()>& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            if (TMainHost* h = TMainHost::instance()) h->LogMsg(QStringLiteral("E: ") + QString::fromUtf8(e.what()), 0);
        }
    };
    for (QComboBox* c : {cboReihe, cboFaktor, cboEinheit})
        connect(c, &QComboBox::currentIndexChanged, this, [this, guarded] { guarded([this] { UpdateList(); }); });
    // Setting a type also rebuilds the preview, but the names do not depend on it, so their number
    // and the ticks stay the same.
    for (QLineEdit* e : {edPrefix, edEinheit, edTyp})
        connect(e, &QLineEdit::textChanged, this, [this, guarded] { guarded([this] { UpdateList(); }); });
    for (QComboBox* c : {cboCase, cboKiste})
        connect(c, &QComboBox::currentIndexChanged, this, [this, guarded] { guarded([this] { cboCaseChange(); }); });
    connect(spBauteilTyp, &QToolButton::clicked, this, [this, guarded] { guarded([this] { spBauteilTypClick(); }); });
    connect(spCaseAdd, &QToolButton::clicked, this, [this, guarded] { guarded([this] { spCaseAddClick(); }); });
    connect(lstCase, &QListWidget::itemDoubleClicked, this,
            [this, guarded](QListWidgetItem* it) { guarded([this, it] { lstCaseDblClick(lstCase->row(it)); }); });
    connect(btnAnlegen, &QPushButton::clicked, this, [this, guarded] { guarded([this] { btnAnlegenClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // the form's labels by the control they stand for ("&Reihe" is lbReihe), so that they can
    // be translated
    for (int r = 0; r < top->rowCount(); ++r) {
        QLayoutItem* l = top->itemAt(r, QFormLayout::LabelRole);
        QLayoutItem* f = top->itemAt(r, QFormLayout::FieldRole);
        auto* label = l ? qobject_cast<QLabel*>(l->widget()) : nullptr;
        QWidget* field = f ? f->widget() : nullptr;
        // The type and case rows hold a layout instead of a single widget; its first widget, edTyp
        // or cboCase, gives the label its name.
        if (!field && f && f->layout() && f->layout()->count() > 0) field = f->layout()->itemAt(0)->widget();
        // Rows without a label are skipped, and a label that already has a name keeps it.
        if (!label || !field || !label->objectName().isEmpty()) continue;
        QString n = field->objectName();
        // "cboReihe" loses "cbo" and its label becomes "lbReihe". The remaining prefixes are tried
        // on the shortened name too, but the comparison is case sensitive, so "Einheit" does not
        // lose its "Ei" to "ed".
        for (const char* prefix : {"cbo", "ed", "lst"})
            if (n.startsWith(QLatin1String(prefix))) n = n.mid(int(qstrlen(prefix)));
        label->setObjectName(QStringLiteral("lb") + n);
    }
    // the controls by name, for the language files and the text dump
    RegisterNamedChildren(this);
}

TfrmBauteilErzeuge::~TfrmBauteilErzeuge() {
    // Another window may have become the top dialog since, so the entry is cleared only if it is
    // still this one.
    if (TopDialog() == this) SetTopDialog(nullptr);
}

qint64 TfrmBauteilErzeuge::TypID() const { return Tag(edTyp); }

// Rebuilds the preview from the inputs and carries the ticks over by row number, not by name.
void TfrmBauteilErzeuge::UpdateList() {
    const QString series = cboReihe->currentText();
    std::vector<bool> ticks;
    for (int i = 0; i < lstVorschau->count(); ++i) ticks.push_back(lstVorschau->item(i)->checkState() == Qt::Checked);
    lstVorschau->clear();
    const bool counting = ESeriesCounting(series);
    // A counting series takes no unit choice, so the combo is locked while one is selected.
    cboEinheit->setEnabled(!counting);
    const QStringList names = ESeriesNames(series, cboFaktor->currentText().toInt(), cboEinheit->currentText(),
                                           edPrefix->text(), edEinheit->text(), DecimalSeparator());
    // Ticks survive only if the number of names is unchanged: with the third row unticked, a list
    // of equal length keeps the third row unticked, while a longer or shorter one starts with
    // everything ticked. The first build has no old rows and also ticks all.
    if (ticks.size() != size_t(names.size())) ticks.clear();
    for (int i = 0; i < names.size(); ++i) {
        auto* it = new QListWidgetItem(names[i], lstVorschau);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(ticks.empty() || ticks[size_t(i)] ? Qt::Checked : Qt::Unchecked);
    }
}

void TfrmBauteilErzeuge::spBauteilTypClick() {
    TraceScope t(QStringLiteral("TfrmBauteilErzeuge.spBauteilTypClick"));
    TypAuswahlRequest req;
    // The types are copied from the tree widget of the owner window, without a query. If that tree
    // is not found, the request goes out with no nodes.
    if (auto* tv = FindComponentAs<QTreeWidget>(parentWidget(), QStringLiteral("tvTyp")))
        for (int i = 0; i < tv->topLevelItemCount(); ++i) ToNodes(tv->topLevelItem(i), req.nodes);
    // Preselects the type chosen earlier in this window, else the type of the part under the
    // page's cursor, else nothing.
    qint64 pre = TypID();
    if (pre <= 0 && L.qBauteil.Active() && !L.qBauteil.IsEmpty())
        pre = L.qBauteil.FieldByName(QStringLiteral("tree_typ_ID"))->AsLargeInt();
    if (pre > 0) req.selectedId = int(pre);
    req.ShowBild = true;
    req.LayoutNr = 1;
    req.topLeft = spBauteilTyp->mapToGlobal(QPoint(0, spBauteilTyp->height()));
    const std::optional<TypAuswahlResult> r = TypAuswahlPicker::instance().pick(req);
    // A cancelled choice leaves the earlier type and its path as they were.
    if (r && r->TypID > 0) {
        SetTag(edTyp, r->TypID);
        edTyp->setText(page_.TypPath(r->TypID));
    }
    // Judged by the stored type and not by the last choice, so the button stays enabled when a
    // later selection is cancelled.
    btnAnlegen->setEnabled(TypID() > 0);
}

// The add button is enabled only for a real case that is not in the list yet; with the empty entry
// or a listed case it is off.
void TfrmBauteilErzeuge::cboCaseChange() {
    const qint64 id = cboCase->currentData().toLongLong();
    bool listed = false;
    for (int i = 0; i < lstCase->count(); ++i) listed = listed || lstCase->item(i)->data(Qt::UserRole).toLongLong() == id;
    spCaseAdd->setEnabled(id > 0 && !listed);
}

void TfrmBauteilErzeuge::spCaseAddClick() {
    const qint64 id = cboCase->currentData().toLongLong();
    // Checked here as well, because this method does not rely on the button's state: a case
    // already listed is not added twice.
    for (int i = 0; i < lstCase->count(); ++i)
        if (lstCase->item(i)->data(Qt::UserRole).toLongLong() == id) return;
    if (id <= 0) return;
    auto* it = new QListWidgetItem(cboCase->currentText(), lstCase);
    it->setData(Qt::UserRole, qlonglong(id));
    spCaseAdd->setEnabled(false);
}

void TfrmBauteilErzeuge::lstCaseDblClick(int row) {
    // QListWidget returns null for a row outside the list, so a stale row number does nothing.
    QListWidgetItem* it = lstCase->item(row);
    if (!it) return;
    const QString name = it->text();
    // takeItem hands the item over to the caller, so it must be deleted here; the name was copied
    // before for the comparison that follows.
    delete lstCase->takeItem(row);
    // If the removed case is the one showing in the combo, it can be added again at once, without
    // changing the selection first.
    if (!spCaseAdd->isEnabled() && name == cboCase->currentText()) spCaseAdd->setEnabled(true);
}

void TfrmBauteilErzeuge::btnAnlegenClick() {
    if (lstVorschau->count() == 0) return;
    TraceScope t(QStringLiteral("TfrmBauteilErzeuge.btnAnlegenClick"));
    if (!Dialogs::instance().yesNo(GetLangText(100), GetLangText(101))) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Gives the cursor back on every way out, including the early return after an error.
    struct Cursor {
        ~Cursor() { QApplication::restoreOverrideCursor(); }
    } cursor;
    // Generate looks names up in L.qBauteil itself, so that list must not be narrowed by a filter
    // when the run starts. These two calls stand outside the try block: an exception from them
    // reaches the slot's wrapper and is only logged.
    L.CheckPostBauteil();
    page_.UnfilterBauteil();
    try {
        // the page's lists follow once at the end, not after every post of the run
        // (the variant's stock and offer lists too: they are read again with the refresh below)
        struct Quiet {
            std::vector<TDataSet*> sets;
            TDataSet& variants;
            TDataSet::Handler scrolled;
            // The scroll handler is put back before the controls are enabled again, so whatever
            // that sets off finds it in place.
            ~Quiet() {
                variants.AfterScroll = scrolled;
                for (TDataSet* d : sets) d->EnableControls();
            }
        } quiet{{&L.qBauteil, &L.qBVari, &L.qBKisteQ}, L.qBVari, L.qBVari.AfterScroll};
        // The saved copy of the scroll handler was taken when quiet was built, so it may be
        // cleared just below.
        for (TDataSet* d : quiet.sets) d->DisableControls();
        L.qBVari.AfterScroll = nullptr;
        // the types page's list of the type follows once, after the run (or its rollback)
        struct TypRefresh {
            TPartsPage& page;
            // An exception leaving a destructor would end the program, so a failed refresh is
            // logged here. The object is destroyed before quiet, and so while the lists are still
            // quiet, and after Generate has finished its transaction.
            ~TypRefresh() {
                try {
                    page.ReleaseTypRefresh();
                } catch (const std::exception& e) {
                    if (TMainHost* h = TMainHost::instance()) h->LogMsg(QStringLiteral("E: ") + QString::fromUtf8(e.what()), 0);
                }
            }
        } typRefresh{L};
        // Called once typRefresh exists, so the hold is released even if Generate throws.
        L.HoldTypRefresh();
        Generate(TypID(), cboKiste->currentData().toLongLong());
    } catch (const std::exception& e) {
        // Unwinding has already rolled back the transaction and restored the handlers. A
        // half-filled row is cancelled first, then the refresh removes rows from the lists that
        // the rollback took out of the database.
        for (TZQuery* q : {&L.qBauteil, &L.qBVari, &L.qBKisteQ}) {
            if (Editing(*q)) q->Cancel();
            if (q->Active()) q->Refresh();
        }
        if (L.qBVari.AfterScroll) L.qBVari.AfterScroll(L.qBVari);
        if (TMainHost* h = TMainHost::instance()) h->LogMsg(QStringLiteral("E: ") + QString::fromUtf8(e.what()), 0);
        Dialogs::instance().message(windowTitle(), QString::fromUtf8(e.what()), DialogKind::Error);
        return;
    }
    if (L.qBVari.Active()) L.qBVari.Refresh();
    // The handler was muted during the run, so it is called by hand after the refresh has settled
    // the current variant.
    if (L.qBVari.AfterScroll) L.qBVari.AfterScroll(L.qBVari);  // the variant's lists, once
    if (L.qBKisteQ.Active()) L.qBKisteQ.Refresh();
    // the other pages' part combos learn the new parts
    if (QObject* frm = parentWidget(); frm && HasHandler(frm, QStringLiteral("CopyPartCombos")))
        CallHandler(frm, QStringLiteral("CopyPartCombos"), nullptr);
}

// The whole range in one transaction: an error rolls back every part, variant and stock row.
void TfrmBauteilErzeuge::Generate(qint64 typ, qint64 box) {
    TZConnection& conn = L.Conn();
    QObject* frm = parentWidget();
    // Commit is the last statement of the method, so leaving earlier through an exception drops
    // all rows of the run.
    TransactionGuard tx(conn);
    // Read once before the loop: whether a name exists is judged by the state at the start of the
    // run.
    std::unique_ptr<TZReadOnlyQuery> parts(CreateROQuery(&conn));
    parts->SQL().SetText(QStringLiteral("SELECT ID, Bezeichnung, tree_typ_ID FROM bauteil ORDER BY Bezeichnung"));
    parts->Open();
    std::unique_ptr<TZReadOnlyQuery> variants(CreateROQuery(&conn));
    std::unique_ptr<TZReadOnlyQuery> packages(CreateROQuery(&conn));
    std::unique_ptr<TZQuery> stock(CreateQuery(&conn));
    stock->SetUpdateTable(QStringLiteral("bauteilkiste"));
    // The cases are needed only for variants, so with an empty case list this query stays closed;
    // the copying of SMD further down checks for that.
    if (lstCase->count() > 0) {
        packages->SQL().SetText(QStringLiteral("SELECT ID, Bezeichnung, SMD FROM gehause ORDER BY ID"));
        packages->Open();
    }
    TZQuery& b = L.qBauteil;
    TZQuery& v = L.qBVari;
    const TLocateOptions nocase = loCaseInsensitive;
    // Puts a variant into the chosen box unless it already has a row there, so repeating a run
    // adds no second row for the same pair. Box 0 means no stock row.
    auto addStock = [&](qint64 variant, qint64 part) {
        if (box <= 0) return;
        stock->Close();
        stock->SQL().SetText(QStringLiteral("SELECT * FROM bauteilkiste WHERE BauteilVariante_ID=") + QString::number(variant) +
                             QStringLiteral(" AND Kiste_ID=") + QString::number(box));
        stock->Open();
        if (!stock->IsEmpty()) return;
        stock->Append();
        stock->FieldByName(QStringLiteral("Bauteil_ID"))->SetAsLargeInt(part);
        stock->FieldByName(QStringLiteral("BauteilVariante_ID"))->SetAsLargeInt(variant);
        stock->FieldByName(QStringLiteral("Kiste_ID"))->SetAsLargeInt(box);
        stock->Post();
    };
    for (int i = 0; i < lstVorschau->count(); ++i) {
        if (lstVorschau->item(i)->checkState() != Qt::Checked) continue;
        const QString s = lstVorschau->item(i)->text();
        // the part: an existing one of another type is renamed and retyped, else a new one
        if (parts->Locate(QStringLiteral("Bezeichnung"), s, nocase)) {
            // Locate also moves the page's cursor to the part. If its type already matches,
            // nothing is edited or posted, and the loop goes on to its variants.
            if (b.Locate(QStringLiteral("Bezeichnung"), s, nocase) && b.FieldByName(QStringLiteral("tree_typ_ID"))->AsLargeInt() != typ)
                b.Edit();
        } else if (!CallHandler(frm, QStringLiteral("spNewClick"), FindComponent(frm, QStringLiteral("spBNew")))) {
            // Used only when the owner window did not handle the new-part call.
            b.Append();
        }
        // Covers the renamed and the new part alike; a part left unchanged is in neither state and
        // skips the post.
        if (Editing(b)) {
            b.FieldByName(QStringLiteral("Bezeichnung"))->SetAsString(s);
            SetLifted(b.FieldByName(QStringLiteral("tree_typ_ID")), qlonglong(typ));
            b.Post();
        }
        // Without listed cases the run creates parts only: no variants, and no stock rows even if
        // a box is chosen.
        if (lstCase->count() == 0) continue;
        // The part is looked up again by name because the cursor need not be on it after the post.
        if (!b.Locate(QStringLiteral("Bezeichnung"), s, nocase)) continue;
        const qint64 part = b.FieldByName(QStringLiteral("ID"))->AsLargeInt();
        // True when the loaded variants belong to a different part. An empty list does not count
        // as foreign, since it has no row to compare.
        auto foreign = [&] {
            return v.Active() && !v.IsEmpty() && v.FieldByName(QStringLiteral("Bauteil_ID"))->AsLargeInt() != part;
        };
        // Reloads the variants by parameter only if the page has not already done so for this
        // part.
        if (!v.Active() || foreign()) {
            v.Close();
            v.ParamByName(QStringLiteral("BauteilID"))->SetValue(qlonglong(part));
            v.Open();
        }
        // The searches ignore case but this comparison does not: a stored "r10K" of the same type
        // is found for "R10K", is not renamed, and gets no variants. The other two checks keep
        // variants from being written under a wrong part.
        if (b.FieldByName(QStringLiteral("Bezeichnung"))->AsString() != s || part < 1 || foreign()) continue;
        variants->Close();
        // The left join keeps variants without a case in the result; their case name is then null.
        variants->SQL().SetText(QStringList{QStringLiteral("SELECT v.ID, v.Gehause_ID, c.Bezeichnung, c.SMD FROM bauteilvariante v"),
                                            QStringLiteral(" LEFT JOIN gehause c ON (c.ID = v.Gehause_ID)"),
                                            QStringLiteral(" WHERE v.Bauteil_ID=") + QString::number(part)}
                                    .join(QLatin1Char('\n')));
        variants->Open();
        for (int p = 0; p < lstCase->count(); ++p) {
            const QString name = lstCase->item(p)->text();
            const qint64 pid = lstCase->item(p)->data(Qt::UserRole).toLongLong();
            bool have = false;
            // Compares by case name. Only the flag counts afterwards, since the cursor has already
            // moved one row past the match.
            for (variants->First(); !variants->Eof() && !have; variants->Next())
                have = variants->FieldByName(QStringLiteral("Bezeichnung"))->AsString() == name;
            if (have) {
                // An existing variant is not changed; at most it gets its missing stock row. It is
                // located by case ID in the page's own list, and if it is not there nothing is
                // added.
                if (v.Locate(QStringLiteral("Gehause_ID"), qlonglong(pid))) addStock(v.FieldByName(QStringLiteral("ID"))->AsLargeInt(), part);
                continue;
            }
            if (!CallHandler(frm, QStringLiteral("spNewClick"), FindComponent(frm, QStringLiteral("spBNew1")))) v.Append();
            SetLifted(v.FieldByName(QStringLiteral("Gehause_ID")), qlonglong(pid));
            // The new variant takes SMD from its case; if the case is not found, the field is left
            // as the new record set it.
            if (packages->Active() && packages->Locate(QStringLiteral("ID"), qlonglong(pid)))
                SetLifted(v.FieldByName(QStringLiteral("SMD")), packages->FieldByName(QStringLiteral("SMD"))->AsVariant());
            v.Post();
            // Read only after the post, when the row has its ID; below 1 there is no usable key,
            // and the stock row is left out.
            const qint64 vid = v.FieldByName(QStringLiteral("ID"))->AsLargeInt();
            if (vid >= 1) addStock(vid, part);
        }
        variants->Close();
    }
    // Reached only when all names are through; until here nothing of the run is permanent.
    tx.Commit();
}

std::function<void(TfrmBauteilErzeuge&)>& BauteilErzeugeExecSeam() {
    static std::function<void(TfrmBauteilErzeuge&)> seam = [](TfrmBauteilErzeuge& w) { w.exec(); };
    return seam;
}

// The window lives on the stack, so a replacement for the seam must be finished with it when it
// returns.
void OpenBauteilErzeuge(TPageBauteil& page, TPartsPage& parts, QWidget* owner) {
    TfrmBauteilErzeuge w(page, parts, owner);
    BauteilErzeugeExecSeam()(w);
}

}  // namespace vorak
