/*
 * Puts running numbers and error codes into fields of the history, cost-estimate and project
 * lists. WireServiceCodes connects the buttons and registers the handlers by name; clicks end in
 * NumberClick or ErrorCodeClick, menu items in NextNumber. NumberClick asks the extension library
 * if ExtFunctionList has the function. Otherwise it opens popNrCode with one item and leaves the
 * dataset in that item's TagObject property, where NextNumber picks it up. The property must
 * therefore be set before the item's handler runs, or no number is drawn.
 */
#include "projects/pages/forms/servicecodes_form.h"

#include <QAbstractButton>
#include <QAction>
#include <QMouseEvent>
#include <QMenu>
#include <QWidget>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/handlers.h"
#include "foundation/extlibs.h"
#include "foundation/uErrMessages.h"
#include "orders/runningnumber.h"
#include "ui/components.h"
#include "ui/datasetscope.h"
#include "ui/forms/components.h"
#include "ui/mainhost.h"

namespace vorak {

namespace {

// A record still being inserted counts as a row, so the first entry of an empty list can get its
// number before it is posted.
bool HasRows(const TDataSet* ds) { return ds && ds->Active() && (!ds->IsEmpty() || ds->State() == TDataSetState::Insert); }

// Gives null for a null item, a missing TagObject property or an object that is no TDataSet;
// NextNumber then stops before drawing.
TDataSet* Target(QObject* item) {
    return item ? dynamic_cast<TDataSet*>(item->property("TagObject").value<QObject*>()) : nullptr;
}

TDataSet* Dataset(QWidget* owner, const char* name) { return dynamic_cast<TDataSet*>(FindComponent(owner, QLatin1String(name))); }

// Without a page control or an active page the result is empty and matches neither sheet name in
// mnProjAuftragClick, so no number is drawn.
QString ActiveProjectSheet(QWidget* owner) {
    auto* pg = FindComponentAs<TPageControl>(owner, QStringLiteral("pgProjMain"));
    return pg && pg->ActivePage() ? pg->ActivePage()->objectName() : QString();
}

ExtDbContext MainDbContext() {
    // the library is told where the data lives, never the password
    TZConnection& c = DB();
    ExtDbContext ctx;
    ctx.dbType = c.TypeIndex();
    ctx.protocol = c.Protocol();
    ctx.host = c.HostName();
    ctx.database = c.Database();
    ctx.user = c.User();
    ctx.port = c.Port();
    return ctx;
}

// The library functions take a 32-bit handle, so only the low 32 bits of winId() are passed on.
std::uint32_t WindowHandle(QWidget* owner) { return std::uint32_t(owner->winId() & 0xFFFFFFFFu); }

void LogLibraryError(const QString& answer) {
    if (TMainHost* h = TMainHost::instance()) h->LogMsg(QStringLiteral("E: DLL ") + answer, 0, 0xC0C0FF);
}

// Steps 1-6 of the number items: the target's field gets the next number of its settings row.
void NextNumber(QWidget* owner, QObject* item, const char* field, int parNr, const char* parName, const char* format) {
    TDataSet* ds = Target(item);
    if (!ds) return;
    TField* f = ds->FindField(QLatin1String(field));
    // These checks stand before the draw, so no number is used up for a row that cannot take it. A
    // field that already has text keeps it.
    if (!f || !HasRows(ds) || !f->AsString().isEmpty()) return;
    if (MainState().ReadOnlyMode || ds->ReadOnly()) return;
    // drawn first, in its own transaction: an error leaves the field empty
    TZQuery* q = dynamic_cast<TZQuery*>(ds);
    // The number is drawn over the dataset's own connection if it is a TZQuery that has one,
    // otherwise over the main connection.
    TZConnection& conn = q && q->Connection() ? *q->Connection() : DB();
    const QString text = DrawRunningNumber(conn, parNr, QLatin1String(parName), QLatin1String(format));
    // A row already being edited stays in that state. This function does not post, so the number
    // still depends on the row being saved.
    if (!Editing(*ds)) ds->Edit();
    WriteLocked(f, text);
    Q_UNUSED(owner);
}

// spGetRMACodeClick and the error-code buttons: the list of the button.
struct CodeButton {
    const char* button;
    const char* list;
};
// The digits of button and list do not run in step: spGetRMACode belongs to qHist1, while
// spGetRMACode1 belongs to qHist. The error-code table has the same shift.
const CodeButton kRmaButtons[] = {
    {"spGetRMACode", "qHist1"}, {"spGetRMACode2", "qHist2"}, {"spGetRMACode3", "qHist3"}, {"spGetRMACode1", "qHist"}};
const CodeButton kErrorButtons[] = {
    {"spGetErrorCode", "qHist1"}, {"spGetErrorCode3", "qHist3"}, {"spGetErrorCode2", "qHist2"}, {"spGetErrorCode1", "qHist"}};

// The number buttons: the field, the library function that may issue it and the item of the
// own numbering.
struct NumberKind {
    const char* trace;
    const char* field;
    const char* function;
    const char* item;
    // The string goes in with the field's present text and comes back with the answer. False means
    // there is nothing to use, and text starting with "Error: " is a message, not a number.
    bool (*call)(std::uint32_t, const ExtDbContext&, QString&);
};
const NumberKind kRma{"TfrmMain.spGetRMACodeClick", "RepNr", "RMACode", "mnHistRMA", &CallRMACode};
const NumberKind kKv{"TfrmMain.spGetKVCodeClick", "Auftrag", "KVAuftrag", "mnKVAuftrag", &CallKVAuftrag};

// spGetRMACodeClick / spGetKVCodeClick: the library's number when it offers one, otherwise
// the menu with the own numbering's one item.
void NumberClick(QWidget* owner, QObject* sender, const char* list, const NumberKind& kind) {
    TraceScope t(QLatin1String(kind.trace));
    TDataSet* ds = Dataset(owner, list);
    if (!ds) return;
    TField* f = ds->Active() ? ds->FindField(QLatin1String(kind.field)) : nullptr;
    const bool readOnly = MainState().ReadOnlyMode || ds->ReadOnly();
    if (!ExtFunctionList.contains(QLatin1String(kind.function))) {
        auto* menu = FindComponentAs<QMenu>(owner, QStringLiteral("popNrCode"));
        if (!menu) return;
        // The items share one menu, so all three are hidden first and then only the one of this
        // kind is shown; otherwise an item from an earlier click would remain.
        for (const char* other : {"mnHistRMA", "mnKVAuftrag", "mnProjAuftrag"})
            if (auto* a = FindComponentAs<QAction>(owner, QLatin1String(other))) a->setVisible(false);
        auto* item = FindComponentAs<QAction>(owner, QLatin1String(kind.item));
        if (!item) return;
        item->setVisible(true);
        // The same conditions that NextNumber tests again when the item is chosen: a row, an empty
        // field and write access.
        item->setEnabled(f && HasRows(ds) && f->AsString().isEmpty() && !readOnly);
        item->setProperty("TagObject", QVariant::fromValue<QObject*>(ds));
        auto* w = qobject_cast<QWidget*>(sender);
        // Opens at the lower left corner of the button, or at the mouse pointer when the sender is
        // no widget.
        menu->popup(w ? w->mapToGlobal(QPoint(0, w->height())) : QCursor::pos());
        return;
    }
    // Unlike the menu item, the library is also asked when the field already has text, and its
    // answer may replace that text.
    if (!f || !HasRows(ds)) return;
    QString text = f->AsString();
    if (!kind.call(WindowHandle(owner), MainDbContext(), text)) return;
    if (text.startsWith(QLatin1String("Error: "))) {
        LogLibraryError(text);
        return;
    }
    // An unchanged answer must not put the row into edit state: with "A1" in the field, "A1"
    // returns here and "A2" is written. In read-only mode the library has been asked, but its
    // answer is dropped.
    if (readOnly || text == f->AsString()) return;
    if (!Editing(*ds)) ds->Edit();
    f->SetAsString(text);
}

const CodeButton kKvButtons[] = {{"spGetKVCode", "qPKost"}, {"spGetPGKVCode", "qPGKost"}};

// The right button alone on a cost-estimate button runs its click.
class KvRightRelease : public QObject {
public:
    KvRightRelease(QObject* parent, QWidget* owner) : QObject(parent), owner_(owner) {}
    // Qt buttons emit clicked only for the left button, so the right one is caught here. The
    // result is false in every case, so the button still handles the event itself.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease) {
            auto* m = static_cast<QMouseEvent*>(e);
            // Only a release without modifier keys counts; Ctrl with the right button does nothing
            // here.
            if (m->button() == Qt::RightButton && m->modifiers() == Qt::NoModifier) {
                watched->setProperty("MouseButton", int(m->button()));
                CallHandler(owner_, QStringLiteral("spGetKVCodeMouseUp"), watched);
            }
        }
        return false;
    }

private:
    QWidget* owner_;
};

// There is no numbering of our own to fall back on: without HistErrorCode in the library the click
// has no effect. An existing code is handed to the library and may be replaced.
void ErrorCodeClick(QWidget* owner, const char* list) {
    TraceScope t(QStringLiteral("TfrmMain.spGetErrorCodeClick"));
    if (!ExtFunctionList.contains(QStringLiteral("HistErrorCode"))) return;
    TDataSet* ds = Dataset(owner, list);
    TField* f = ds && ds->Active() ? ds->FindField(QStringLiteral("RepFehler")) : nullptr;
    if (!f || !HasRows(ds)) return;
    QString text = f->AsString();
    if (!CallHistErrorCode(WindowHandle(owner), MainDbContext(), text)) return;
    if (text.startsWith(QLatin1String("Error: "))) {
        LogLibraryError(text);
        return;
    }
    if (MainState().ReadOnlyMode || ds->ReadOnly() || text == f->AsString()) return;
    if (!Editing(*ds)) ds->Edit();
    WriteLocked(f, text);  // read-only in the project-page lists: lifted for the one write
}

}  // namespace

// Needs the buttons to exist already, since one that is not found is skipped. Run it once per
// owner: a second run would connect the clicks again, and one click would then act twice.
void WireServiceCodes(QWidget* owner) {
    auto named = [owner](const QString& name, std::function<void(QObject*)> fn) {
        // Copies fn into the registered handler, because the handler is called long after this
        // function has returned.
        RegisterHandler(owner, name, [fn](QObject* s) { RunLogged([&] { fn(s); }); });
    };
    named(QStringLiteral("mnHistRMAClick"), [owner](QObject* s) { NextNumber(owner, s, "RepNr", 13, "RMANrFormat", "RMA######"); });
    named(QStringLiteral("mnKVAuftragClick"), [owner](QObject* s) { NextNumber(owner, s, "Auftrag", 15, "KVNrFormat", "KV######"); });
    named(QStringLiteral("mnProjAuftragClick"), [owner](QObject* s) {
        // the project's numbers on its sub-page, the device's on its; no row read elsewhere
        const QString sheet = ActiveProjectSheet(owner);
        if (sheet == QLatin1String("tabPProjekt"))
            NextNumber(owner, s, "Auftrag", 16, "ProjektAuftragFormat", "P######");
        else if (sheet == QLatin1String("tabPGeraet"))
            NextNumber(owner, s, "Auftrag", 21, "GeraetAuftragFormat", "G######");
    });
    for (const CodeButton& b : kRmaButtons) {
        // Copies the pointer to the literal for the lambda, so the click does not depend on the
        // loop variable.
        const char* list = b.list;
        if (auto* w = FindComponentAs<QAbstractButton>(owner, QLatin1String(b.button)))
            QObject::connect(w, &QAbstractButton::clicked, w, [owner, w, list] { RunLogged([&] { NumberClick(owner, w, list, kRma); }); });
    }
    // Called by name, the handler finds the list through the sender's object name; a null or
    // unknown sender does nothing.
    RegisterHandler(owner, QStringLiteral("spGetRMACodeClick"), [owner](QObject* s) {
        for (const CodeButton& b : kRmaButtons)
            if (s && s->objectName() == QLatin1String(b.button)) RunLogged([&] { NumberClick(owner, s, b.list, kRma); });
    });
    for (const CodeButton& b : kErrorButtons) {
        const char* list = b.list;
        if (auto* w = FindComponentAs<QAbstractButton>(owner, QLatin1String(b.button)))
            QObject::connect(w, &QAbstractButton::clicked, w, [owner, list] { RunLogged([&] { ErrorCodeClick(owner, list); }); });
    }
    named(QStringLiteral("spGetErrorCodeClick"), [owner](QObject* s) {
        // Two buttons share this handler: spGetErrorCode3 leads to qHist3, any other sender, even
        // null, to qHist1.
        ErrorCodeClick(owner, s && s->objectName() == QLatin1String("spGetErrorCode3") ? "qHist3" : "qHist1");
    });
    named(QStringLiteral("spGetErrorCode2Click"), [owner](QObject*) { ErrorCodeClick(owner, "qHist2"); });
    // the cost estimates' order numbers
    auto kvList = [](QObject* s) { return s && s->objectName() == QLatin1String("spGetPGKVCode") ? "qPGKost" : "qPKost"; };
    named(QStringLiteral("spGetKVCodeClick"), [owner, kvList](QObject* s) { NumberClick(owner, s, kvList(s), kKv); });
    named(QStringLiteral("spGetKVCodeMouseUp"), [owner](QObject* s) { CallHandler(owner, QStringLiteral("spGetKVCodeClick"), s); });
    for (const CodeButton& b : kKvButtons)
        if (auto* w = FindComponentAs<QAbstractButton>(owner, QLatin1String(b.button))) {
            // Goes through the registered name, so left click and right release take the same path
            // into NumberClick.
            QObject::connect(w, &QAbstractButton::clicked, w,
                             [owner, w] { CallHandler(owner, QStringLiteral("spGetKVCodeClick"), w); });
            // The button is the filter's parent and deletes it with itself.
            w->installEventFilter(new KvRightRelease(w, owner));
        }
    named(QStringLiteral("spGetErrorCode1Click"), [owner](QObject*) { ErrorCodeClick(owner, "qHist"); });
}

}  // namespace vorak
