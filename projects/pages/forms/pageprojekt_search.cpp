// The quick searches of the projects page: locate by name while the filter button is up,
// reopen the list with the text as a pattern while it is down; Enter and "*" switch the
// mode. The table of fields is projects/pages/quicksearch.*.
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "database/dataset.h"
#include "projects/pages/forms/pageprojekt.h"
#include "projects/pages/quicksearch.h"
#include "ui/components.h"
#include "ui/datasetscope.h"
#include "ui/forms/components.h"

namespace vorak {

namespace {

// Enter without modifiers and a typed "*" run the field's routines by name; the key goes
// on to the edit either way.
class QuickSearchKeys : public QObject {
public:
    // The edit is passed as the parent, so the filter goes away together with the field it
    // watches. owner_ is the form on which the named routines are registered and is not owned
    // here.
    QuickSearchKeys(QObject* owner, QString field, QObject* parent) : QObject(parent), owner_(owner), field_(std::move(field)) {}
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        // The key travels to the routines as dynamic properties of the edit, which is also the
        // sender. Enter on the keypad is reported as Return because QuickSearchKeyDown tests for
        // Key_Return alone.
        watched->setProperty("Key", k->key() == Qt::Key_Enter ? int(Qt::Key_Return) : k->key());
        // Qt adds KeypadModifier to keypad keys; left in, it would make keypad Enter fail the test
        // for no modifiers.
        watched->setProperty("Shift", int(k->modifiers() & ~Qt::KeypadModifier));
        CallHandler(owner_, field_ + QStringLiteral("KeyDown"), watched);
        // The test is on the text and not on the key code, since the key that produces "*" differs
        // between keyboard layouts.
        if (k->text() == QLatin1String("*")) {
            watched->setProperty("KeyChar", k->text());
            CallHandler(owner_, field_ + QStringLiteral("KeyPress"), watched);
        }
        return false;
    }

private:
    QObject* owner_;
    QString field_;
};

}  // namespace

// Registers the routines of each table row by name on the form and connects the edits to them. The
// calls go through the names, so other code can start the same routines with a sender of its own.
void TPageProjekt::CreateQuickSearches() {
    auto named = [this](const QString& name, std::function<void(QObject*)> fn) {
        RegisterHandler(Owner(), name, [fn](QObject* s) { Guarded([&] { fn(s); }); });
    };
    for (const QuickSearchRow& row : QuickSearchRows()) {
        const QString field = QLatin1String(row.field);
        // The registered routines keep this address, so the table behind QuickSearchRows() must
        // stay in place for as long as they can be called.
        const QuickSearchRow* r = &row;
        named(field + QStringLiteral("Change"), [this, r](QObject*) { QuickSearchChange(*r); });
        // Enter and "*" switch the filter button, so a row without a button gets the Change
        // routine alone.
        if (row.button) {
            named(field + QStringLiteral("KeyDown"), [this, r](QObject* s) {
                if (s) QuickSearchKeyDown(*r, s->property("Key").toInt(), Qt::KeyboardModifiers(s->property("Shift").toInt()));
            });
            named(field + QStringLiteral("KeyPress"), [this, r](QObject* s) {
                if (s) QuickSearchKeyPress(*r, s->property("KeyChar").toString());
            });
            if (auto* b = FindAs<TSpeedButton>(QLatin1String(row.button))) {
                b->setText(QStringLiteral("Y"));
                b->setCheckable(true);
                b->setToolTip(field == QLatin1String("edSchnellsuchePEinzel") ? QStringLiteral("Filter auf Einzelgeräte")
                                                                              : QStringLiteral("Filter auf Projekt"));
            }
        }
        auto* edit = FindAs<QLineEdit>(field);
        // A missing edit skips the wiring only; the routines registered above can still be called
        // by name.
        if (!edit) continue;
        if (row.button) {
            edit->setToolTip(QStringLiteral("Schnellsuche"));
            edit->installEventFilter(new QuickSearchKeys(Owner(), field, edit));
        }
        QObject::connect(edit, &QLineEdit::textChanged, edit,
                         [this, edit, field] { CallHandler(Owner(), field + QStringLiteral("Change"), edit); });
    }
}

void TPageProjekt::QuickSearchChange(const QuickSearchRow& row) {
    auto* edit = FindAs<QLineEdit>(QLatin1String(row.field));
    auto* list = dynamic_cast<TDataSet*>(FindComponent(Owner(), QLatin1String(row.list)));
    if (!edit) return;
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(row.field) + QStringLiteral("Change"));
    auto* button = row.button ? FindAs<TSpeedButton>(QLatin1String(row.button)) : nullptr;
    // In filter mode the reopen routine takes over. This comes before the check for an open list,
    // so a closed list does not stop it.
    if (button && button->Down()) {
        CallHandler(Owner(), QLatin1String(row.reopen), button);
        return;
    }
    if (!list || !list->Active()) return;
    const QString text = edit->text();
    QString column = QStringLiteral("Bezeichnung");
    if (!row.button) {
        // the position search: the list's sort column, named beside the field
        column = PositionSearchColumn(list->SortedFields());
        // If the sort column is not a field of the list, the label keeps its earlier text, while
        // the search below still uses the column.
        const TField* f = list->FindField(column);
        if (auto* label = FindAs<QLabel>(QStringLiteral("lbPPosSuchIn")); label && f)
            label->setText(QLatin1Char('(') + f->DisplayLabel() + QLatin1Char(')'));
    }
    // An emptied field goes back to the first row. Otherwise upper and lower case count the same
    // and the beginning is enough: "kon" finds "Kondensator".
    if (text.isEmpty()) {
        list->First();
    } else if (list->Locate(column, text, loCaseInsensitive | loPartialKey)) {
        list->RequestCentreRow();
    }
}

void TPageProjekt::QuickSearchKeyDown(const QuickSearchRow& row, int key, Qt::KeyboardModifiers shift) {
    if (key != Qt::Key_Return || shift != Qt::NoModifier || !row.button) return;
    auto* button = FindAs<TSpeedButton>(QLatin1String(row.button));
    auto* edit = FindAs<QLineEdit>(QLatin1String(row.field));
    if (!button) return;
    // An empty result means that Enter changes nothing; otherwise it holds the new button state,
    // which depends on the row's rule, the present state and the text.
    const std::optional<bool> down = QuickSearchEnter(row.enter, button->Down(), edit ? edit->text() : QString());
    if (!down) return;
    // The state is set before the Click routine runs, so that routine already finds the new mode.
    button->setDown(*down);
    CallHandler(Owner(), QLatin1String(row.button) + QStringLiteral("Click"), button);
}

// "*" only ever switches the filter on. With the button already down it is an ordinary character
// of the text, and the routine leaves the mode alone.
void TPageProjekt::QuickSearchKeyPress(const QuickSearchRow& row, const QString& typed) {
    auto* button = row.button ? FindAs<TSpeedButton>(QLatin1String(row.button)) : nullptr;
    if (typed != QLatin1String("*") || !button || button->Down()) return;
    button->setDown(true);
    CallHandler(Owner(), QLatin1String(row.button) + QStringLiteral("Click"), button);
}

}  // namespace vorak
