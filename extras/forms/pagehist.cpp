/*
 * Sets up the global history sheet and keeps the links of the current entry in step with the
 * list's query. CreateComponents takes the list from the owner's THistoryLists, adds two link
 * combos with jump buttons and hooks up the quick search. A user's choice in a combo goes through
 * a named handler to cboProjektChange, which writes the query's fields; the list's OnDataChange
 * leads to LinksDataChange, which shows them again. The search either reopens the list through
 * DoOpenHist or moves to a matching row, depending on spFilterHist.
 */
#include "extras/forms/pagehist.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/handlers.h"
#include "foundation/uErrMessages.h"
#include "extras/extrashost.h"
#include "parts/forms/listfillers_form.h"
#include "projects/data/forms/history_form.h"
#include "projects/pages/forms/historyfilter_form.h"
#include "ui/forms/components.h"

namespace vorak {

namespace {

bool Editing(const TDataSet& ds) { return ds.State() == TDataSetState::Edit || ds.State() == TDataSetState::Insert; }

// Gives 0 when the query is closed or empty, the field is missing or its value is null. Callers
// can therefore treat 0 as "no link" and test with > 0.
qint64 RowId(const TDataSet& q, const char* field) {
    const TField* f = q.Active() && !q.IsEmpty() ? q.FindField(QLatin1String(field)) : nullptr;
    return f && !f->IsNull() ? f->AsLargeInt() : 0;
}

// Selects the item whose data is id without sending signals, so showing a row isn't taken for a
// change. For an id that isn't listed findData returns -1, which leaves the combo without a
// selection.
void ShowItem(QComboBox* c, qint64 id) {
    if (!c) return;
    const QSignalBlocker block(c);
    c->setCurrentIndex(c->findData(qlonglong(id)));
}

}  // namespace

void TPageHist::CreateComponents() {
    Tab()->setCaption(QStringLiteral("Historie"));
    Tab()->setProperty("HelpContext", 9200);
    THistoryLists* lists = nullptr;
    for (QObject* o : Owner()->children())
        if (auto* l = dynamic_cast<THistoryLists*>(o)) lists = l;
    // Without the global list the sheet stays unwired and list_ is null, which is why several
    // methods below test it.
    if (!lists || !(list_ = lists->List(HistoryList::Global))) return;
    list_->BuildGlobalTab();
    WireGlobalHistoryFilters(Owner(), *lists);
    // the list's number buttons come after the project page wired its own: they run the same routines
    for (const auto& [button, routine] : {std::pair{"spGetRMACode1", "spGetRMACodeClick"}, std::pair{"spGetErrorCode1", "spGetErrorCode1Click"}})
        if (auto* b = FindComponentAs<QAbstractButton>(Owner(), QLatin1String(button)))
            QObject::connect(b, &QAbstractButton::clicked, b,
                             [owner = Owner(), b, routine] { CallHandler(owner, QLatin1String(routine), b); });

    // the links of the entry: its project or its single unit
    auto* links = new QWidget(Tab());
    auto* row = new QHBoxLayout(links);
    row->setContentsMargins(2, 0, 2, 0);
    auto combo = [&](const char* name, const char* label, const char* jump, const char* hint, const char* labelName) {
        auto* l = labelName ? Make<QLabel>(QLatin1String(labelName), links) : new QLabel(links);
        l->setParent(links);
        l->setText(QString::fromUtf8(label));
        row->addWidget(l);
        auto* c = Make<QComboBox>(QLatin1String(name), links);
        c->setParent(links);
        c->setMinimumContentsLength(20);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->show();
        row->addWidget(c);
        auto* b = Make<TSpeedButton>(QLatin1String(jump), links);
        b->setParent(links);
        b->setText(QStringLiteral(">"));
        b->setToolTip(QString::fromUtf8(hint));
        b->show();
        row->addWidget(b);
        return std::pair{c, b};
    };
    auto [projekt, gotoProjekt] = combo("cboProjekt", "Projekt", "spGotoProjekt", "Gehe zu Projekt", "lbHistExProj");
    auto [einzel, gotoEinzel] = combo("cboProjektEinzel", "Einzelgerät", "spGotoProjektEinzel", "Gehe zu Einzelgerät", nullptr);
    row->addStretch(1);
    if (auto* col = qobject_cast<QVBoxLayout*>(Tab()->layout())) col->insertWidget(1, links);
    auto named = [this](const QString& n, std::function<void(QObject*)> fn) {
        RegisterHandler(Owner(), n, [fn](QObject* s) { Guarded([&] { fn(s); }); });
    };
    named(QStringLiteral("cboProjektChange"), [this](QObject* s) { cboProjektChange(s, false); });
    named(QStringLiteral("cboProjektEinzelChange"), [this](QObject* s) { cboProjektChange(s, true); });
    // activated fires only for a choice by the user, unlike currentIndexChanged, so selections
    // made in code don't write to the entry.
    QObject::connect(projekt, qOverload<int>(&QComboBox::activated), this,
                     [this, projekt] { CallHandler(Owner(), QStringLiteral("cboProjektChange"), projekt); });
    QObject::connect(einzel, qOverload<int>(&QComboBox::activated), this,
                     [this, einzel] { CallHandler(Owner(), QStringLiteral("cboProjektEinzelChange"), einzel); });
    QObject::connect(gotoProjekt, &QAbstractButton::clicked, this, [this] {
        Guarded([this] {
            if (TExtrasHost* h = ExtrasHost()) h->GotoProjekt(RowId(list_->Query(), "Projekt_ID"));
        });
    });
    QObject::connect(gotoEinzel, &QAbstractButton::clicked, this, [this] {
        Guarded([this] {
            if (TExtrasHost* h = ExtrasHost()) h->GotoEinzelgerat(RowId(list_->Query(), "Projekteinzel_ID"));
        });
    });
    // Assigned only once list_ is known to be set; LinksDataChange relies on that and doesn't test
    // it.
    list_->OnDataChange = [this] { LinksDataChange(); };

    if (auto* search = FindAs<QLineEdit>(QStringLiteral("edSchnellsucheHist"))) {
        search->setToolTip(QStringLiteral("Schnellsuche"));
        search->installEventFilter(this);
        QObject::connect(search, &QLineEdit::textChanged, this,
                         [this, search] { CallHandler(Owner(), QStringLiteral("edSchnellsucheHistChange"), search); });
    }
    named(QStringLiteral("edSchnellsucheHistChange"), [this](QObject*) { edSchnellsucheHistChange(); });
    // the toggled panel decides on panHistDet2 (after the toggle's own handler)
    if (auto* toggle = FindAs<TSpeedButton>(QStringLiteral("spHistDet")))
        QObject::connect(toggle, &QAbstractButton::clicked, this, [this] { Guarded([this] { DetailPanels(); }); });
    // cboHistKeyDown on the entry's link combos
    for (const char* n : {"cboProjekt", "cboProjektEinzel", "cboHPos", "cboHKost", "cboHVorg", "cboHAbrech", "cboHAdr", "cboHAdr1"})
        if (auto* c = FindAs<QComboBox>(QLatin1String(n))) c->installEventFilter(this);
}

// Sees the keys of the search edit and the link combos before the widgets do. The keypad flag is
// masked out, so Enter on the number pad counts as unmodified, while Shift+Return isn't taken here
// and goes on to the edit.
bool TPageHist::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !list_) return TMainPage::eventFilter(watched, event);
    auto* k = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers shift = k->modifiers() & ~Qt::KeypadModifier;
    if (watched->objectName() == QLatin1String("edSchnellsucheHist")) {
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && shift == Qt::NoModifier) {
            Guarded([&] { edSchnellsucheHistKeyDown(Qt::Key_Return, shift); });
            return true;
        }
        // The star isn't in the edit yet at this point. Returning false lets the edit insert it,
        // and textChanged then leads to edSchnellsucheHistChange, which finds the button down and
        // reopens the list once more.
        if (k->text() == QLatin1String("*")) Guarded([&] { edSchnellsucheHistKeyPress(k->text()); });
        return false;
    }
    if (qobject_cast<QComboBox*>(watched)) {
        // cboHistKeyDown: the arrows would change the entry's link while it is not edited
        const bool arrow = k->key() == Qt::Key_Left || k->key() == Qt::Key_Up || k->key() == Qt::Key_Right ||
                           k->key() == Qt::Key_Down;
        const TZQuery& q = list_->Query();
        // Swallows plain arrows only in browse state; while the entry is being edited or inserted
        // they move through the combo as usual.
        if (arrow && shift == Qt::NoModifier && q.Active() && q.State() == TDataSetState::Browse) return true;
    }
    return TMainPage::eventFilter(watched, event);
}

void TPageHist::edSchnellsucheHistChange() {
    if (!list_) return;
    TraceScope t(QStringLiteral("TfrmMain.edSchnellsucheHistChange"));
    auto* button = FindAs<TSpeedButton>(QStringLiteral("spFilterHist"));
    if (button && button->Down()) {
        CallHandler(Owner(), QStringLiteral("DoOpenHist"), nullptr);
        return;
    }
    TZQuery& q = list_->Query();
    auto* e = FindAs<QLineEdit>(QStringLiteral("edSchnellsucheHist"));
    if (!e || !q.Active()) return;
    // An empty text returns to the first row. Otherwise Locate ignores case and accepts a prefix,
    // so "net" finds "Netzteil"; centring is requested only on a hit.
    if (e->text().isEmpty()) q.First();
    else if (q.Locate(QStringLiteral("Bezeichnung"), e->text(), loCaseInsensitive | loPartialKey))
        q.RequestCentreRow();
}

void TPageHist::edSchnellsucheHistKeyDown(int key, Qt::KeyboardModifiers shift) {
    if (key != Qt::Key_Return || shift != Qt::NoModifier) return;
    auto* button = FindAs<TSpeedButton>(QStringLiteral("spFilterHist"));
    auto* e = FindAs<QLineEdit>(QStringLiteral("edSchnellsucheHist"));
    if (!button) return;
    const bool release = button->Down() && !(e && e->text().contains(QLatin1Char('*')));
    button->setDown(!release);
    CallHandler(Owner(), QStringLiteral("DoOpenHist"), nullptr);
}

void TPageHist::edSchnellsucheHistKeyPress(const QString& typed) {
    auto* button = FindAs<TSpeedButton>(QStringLiteral("spFilterHist"));
    if (typed != QLatin1String("*") || !button || button->Down()) return;
    button->setDown(true);
    CallHandler(Owner(), QStringLiteral("DoOpenHist"), nullptr);
}

// Writes the chosen owner into the current entry. A closed or read-only query, or the program's
// read-only mode, ends it before any field is touched. When the sender is another combo, its index
// is copied to the page's own one, which relies on both listing the same items in the same order.
void TPageHist::cboProjektChange(QObject* sender, bool einzel) {
    if (!list_) return;
    TZQuery& q = list_->Query();
    auto* own = FindAs<QComboBox>(einzel ? QStringLiteral("cboProjektEinzel") : QStringLiteral("cboProjekt"));
    auto* from = qobject_cast<QComboBox*>(sender);
    if (!own || !from || !q.Active() || q.ReadOnly() || MainState().ReadOnlyMode) return;
    if (from != own) {
        const QSignalBlocker block(own);
        own->setCurrentIndex(from->currentIndex());
    }
    const qint64 id = std::max<qint64>(0, from->currentIndex() >= 0 ? from->currentData().toLongLong() : 0);
    const char* field = einzel ? "Projekteinzel_ID" : "Projekt_ID";
    // Choosing the id already stored does nothing, so the row isn't put into edit state
    // needlessly. An empty list in browse state is let through even for id 0, which RowId also
    // gives there, and gets a new entry by Append below.
    if (id == RowId(q, field) && !(q.IsEmpty() && q.State() == TDataSetState::Browse)) return;
    if (q.IsEmpty() && q.State() == TDataSetState::Browse) q.Append();
    else if (!Editing(q)) q.Edit();
    // Position and cost estimate hang on the former project, so they are cleared together with the
    // other owner before the new id is set. Changing the project from 12 to 15 clears
    // Projekteinzel_ID, ProjektPos_ID and Kosten_ID, then stores 15; an id of 0 leaves Projekt_ID
    // null as well.
    for (const char* n : {einzel ? "Projekt_ID" : "Projekteinzel_ID", "ProjektPos_ID", "Kosten_ID"})
        if (TField* f = q.FindField(QLatin1String(n)); f && !f->IsNull()) f->Clear();
    TField* f = q.FieldByName(QLatin1String(field));
    if (id > 0) f->SetAsLargeInt(id);
    else f->Clear();
}

void TPageHist::LinksDataChange() {
    TZQuery& q = list_->Query();
    const qint64 projekt = RowId(q, "Projekt_ID");
    const qint64 einzel = RowId(q, "Projekteinzel_ID");
    ShowItem(FindAs<QComboBox>(QStringLiteral("cboProjekt")), projekt);
    ShowItem(FindAs<QComboBox>(QStringLiteral("cboProjektEinzel")), einzel);
    auto enable = [this](const char* n, bool on) {
        if (auto* w = FindAs<QWidget>(QLatin1String(n))) w->setEnabled(on);
    };
    enable("spGotoProjekt", projekt > 0);
    enable("spGotoProjektEinzel", einzel > 0);
    // the positions and cost estimates of the entry's project, only when the project changed
    auto* pos = FindAs<QComboBox>(QStringLiteral("cboHPos"));
    auto* kost = FindAs<QComboBox>(QStringLiteral("cboHKost"));
    // Both lists depend on the project alone, so stepping between entries of one project doesn't
    // fill them again. filledFor_ starts at 0, so entries without a project cause no fill until
    // one with a project has been shown.
    if (projekt != filledFor_) {
        filledFor_ = projekt;
        if (pos) {
            const QSignalBlocker block(pos);
            FillcboHistPPos(int(projekt), pos, q.Connection() ? *q.Connection() : DB());
        }
        if (kost) {
            const QSignalBlocker block(kost);
            kost->clear();
            if (TExtrasHost* h = ExtrasHost())
                for (const auto& [text, id] : h->FillcboItems(QStringLiteral("kosten"),
                                                              QStringLiteral("Projekt_ID=") + QString::number(projekt)))
                    kost->addItem(text, qlonglong(id));
        }
    }
    // Must follow the refill, because ShowItem can only find an item that is already listed.
    ShowItem(pos, RowId(q, "ProjektPos_ID"));
    ShowItem(kost, RowId(q, "Kosten_ID"));
    const bool writable = !q.ReadOnly();
    // Each owner combo is locked while the other owner is set, so the set one must be emptied
    // before the entry can change sides.
    enable("cboProjekt", einzel == 0 && writable);
    enable("cboProjektEinzel", projekt == 0 && writable);
    DetailPanels();
}

void TPageHist::DetailPanels() {
    auto* outer = FindAs<QWidget>(QStringLiteral("panHist"));
    auto* top = FindAs<QWidget>(QStringLiteral("panTopExtraHist"));
    auto* det = FindAs<QWidget>(QStringLiteral("panHistDet"));
    auto* det2 = FindAs<QWidget>(QStringLiteral("panHistDet2"));
    auto* det3 = FindAs<QWidget>(QStringLiteral("panHistDet3"));
    if (!outer || !top || !det || !det2 || !det3 || !list_) return;
    // isVisibleTo asks whether the panel would show if panHist did, so the result holds even while
    // the sheet is in the background.
    const bool show2 = det3->isVisibleTo(outer) && RowId(list_->Query(), "Projekt_ID") > 0;
    det2->setVisible(show2);
    // the heights are the laid-out ones: only on the window as shown
    if (!outer->isVisible()) return;
    int h = top->height() + det->height() + 23;
    if (show2) {
        if (auto* vorg = FindAs<QWidget>(QStringLiteral("cboHVorg"))) det2->setFixedHeight(vorg->y() + vorg->height() + 2);
        // After setFixedHeight the maximum is already the new height, whereas height() may be the
        // old one until the layout runs. With cboHVorg at y 30 and 22 high, the panel adds 30 + 22
        // + 2 = 54.
        h += det2->maximumHeight() < QWIDGETSIZE_MAX ? det2->maximumHeight() : det2->height();
    }
    if (det3->isVisibleTo(outer)) h += det3->height();
    if (outer->minimumHeight() < h) outer->setMinimumHeight(h);
}

}  // namespace vorak
