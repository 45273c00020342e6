/*
 * Sends the storage place of one box as a text line to the function held by LedLineSender.
 * WireStorageLed finds or creates the LED button of the project and the device side, and a click
 * runs Press through the registered handler. Press takes the current position and stock row,
 * queries the candidate boxes, settles on one and builds the line from its row. Without a
 * configured COMPort or without a sender nothing goes out.
 */
#include "projects/pages/forms/storageled_form.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QWidget>
#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "foundation/configvalues.h"
#include "foundation/uErrMessages.h"
#include "parts/ledline.h"
#include "projects/data/forms/positions_form.h"
#include "projects/pages/forms/pageprojekt.h"
#include "ui/auswahl.h"
#include "ui/components.h"
#include "ui/datasetscope.h"
#include "ui/forms/components.h"

namespace vorak {

namespace {

struct LedSide {
    RecordKind kind;
    const char* button;   // spPLED / spPGLED
    const char* handler;  // spPLEDClick / spPGLEDClick
    const char* panel;    // panPPosKiste / panPGPosKiste
    bool indented;        // how the candidate statement is written
};

const LedSide kLedSides[] = {{RecordKind::Project, "spPLED", "spPLEDClick", "panPPosKiste", false},
                             {RecordKind::Device, "spPGLED", "spPGLEDClick", "panPGPosKiste", true}};

bool HasRows(const TDataSet* ds) { return ds && ds->Active() && !ds->IsEmpty(); }

// A missing or null field reads as 0, which Press takes as "no box preselected" for ID and as "not
// 1" for Art.
qint64 IntOf(const TDataSet& ds, const char* field) {
    const TField* f = ds.FindField(QLatin1String(field));
    return f && !f->IsNull() ? f->AsLargeInt() : 0;
}

void Press(QWidget* owner, TPageProjekt& page, const LedSide& side) {
    auto* led = FindComponentAs<QWidget>(owner, QLatin1String(side.button));
    // The handler can also be called by name without a click, so port and button state are tested
    // again. isHidden() looks only at the button's own flag, not at its parents.
    if (COMPort.isEmpty() || !led || led->isHidden() || !led->isEnabled()) return;
    TProjektPositions* positions = page.Positions(side.kind);
    TDataSet* pos = positions ? &positions->Query() : nullptr;
    TDataSet* stock = positions && positions->StockList ? positions->StockList() : nullptr;
    if (!HasRows(pos) || !HasRows(stock)) return;
    const TField* box = stock->FindField(QStringLiteral("Kiste_ID"));
    if (!box || box->IsNull() || IntOf(*pos, "Art") == 1) return;
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(side.handler));
    qint64 preselected = 0;
    // The current stock row counts as the user's choice only while the panel is really on screen;
    // otherwise preselected stays 0.
    if (auto* panel = FindComponentAs<QWidget>(owner, QLatin1String(side.panel)); panel && panel->isVisible())
        preselected = IntOf(*stock, "ID");
    const qint64 variant = IntOf(*pos, "BauteilVariante_ID");
    const bool verwandt = IntOf(*pos, "Verwandt") != 0;
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&DB()));
    q->SQL().SetText(LedCandidatesSql(variant, verwandt, side.indented).join(QLatin1Char('\n')));
    q->Open();
    QList<qint64> candidates;
    for (q->First(); !q->Eof(); q->Next()) candidates << q->FieldByName(QStringLiteral("ID"))->AsLargeInt();
    if (candidates.isEmpty()) return;
    qint64 chosen = 0;
    // With candidates 4 and 9, a preselected 9 is taken, a preselected 5 ends without a line, and
    // no preselection opens the picker. A single candidate needs no question.
    if (preselected > 0) {
        if (!candidates.contains(preselected)) return;
        chosen = preselected;
    } else if (candidates.size() == 1) {
        chosen = candidates.first();
    } else {
        TAuswahlParams p;
        p.Mode = 9;
        p.BauteilID = int(IntOf(*pos, "Bauteil_ID"));
        p.VarianteID = int(variant);
        p.UseVerwandt = verwandt;
        p.OfferedRows = candidates;
        const std::optional<TAuswahlParams> r = AuswahlPicker::instance().pick(p);
        // A cancelled picker gives no value, and an answer outside the offered rows is refused
        // too.
        if (!r || !candidates.contains(qint64(r->BKisteID))) return;
        chosen = r->BKisteID;
    }
    // The loop above left the query at its end, so it must return to the chosen row before the
    // fields are read.
    if (!q->Locate(QStringLiteral("ID"), qlonglong(chosen))) return;
    auto v = [&q](const char* f) { return q->FieldByName(QLatin1String(f))->AsVariant(); };
    const QString line = BuildLedLine(v("Kiste_ID"), q->FieldByName(QStringLiteral("LagerNr"))->AsString(), v("LagerPosX"),
                                      v("LagerPosY"), v("LagerPosZ"));
    // The line is complete by now, so the query is released before the sender runs.
    q.reset();
    if (LedLineSender()) LedLineSender()(line);
}

}  // namespace

// One slot for the whole program, returned by reference so that a caller can assign it. It starts
// empty, and calling an empty std::function would throw, hence the test in Press.
std::function<void(const QString& line)>& LedLineSender() {
    static std::function<void(const QString&)> sender;
    return sender;
}

// The handlers keep a reference to page, so page must live as long as they can be called.
void WireStorageLed(QWidget* owner, TPageProjekt& page) {
    for (const LedSide& side : kLedSides) {
        // Points into the static table, so the lambdas may hold it after the loop.
        const LedSide* s = &side;
        RegisterHandler(owner, QLatin1String(s->handler),
                        [owner, &page, s](QObject*) { RunLogged([&] { Press(owner, page, *s); }); });
        // on the positions' top bar, after the order button; shown while a port is configured
        auto* top = FindComponentAs<QWidget>(owner, QLatin1String(positionKindInfo(s->kind).topPanel));
        auto* b = FindComponentAs<QAbstractButton>(owner, QLatin1String(s->button));
        if (!b) b = MakeComponent<TSpeedButton>(owner, QLatin1String(s->button), top ? top : owner);
        if (auto* bar = top ? qobject_cast<QBoxLayout*>(top->layout()) : nullptr) {
            bar->addWidget(b);
            // Set once at wiring; Press checks the port anew at each click.
            b->setVisible(!COMPort.isEmpty());
        }
        b->setText(QStringLiteral("LED"));
        b->setToolTip(QStringLiteral("Sende Kiste/Fach auf COM-Port"));
        QObject::connect(b, &QAbstractButton::clicked, owner,
                         [owner, s, b] { CallHandler(owner, QLatin1String(s->handler), b); });
    }
}

}  // namespace vorak
