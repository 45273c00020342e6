// The detail edits above a position list: the first panel with the name, symbol, value,
// package and serial number of the current position, the second (shown by the detail
// toggle) with the manual link and the note.
#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <span>
#include <tuple>

#include "projects/data/forms/listhelpers.h"
#include "projects/data/forms/positions_form.h"
#include "ui/components.h"
#include "ui/datasource.h"
#include "ui/forms/components.h"
#include "ui/forms/dbcontrols.h"

namespace vorak {

namespace {

// One row describes the edit for both list kinds: fill takes the project or the device name and
// binds the same field either way. A row without a name for the current kind is left out with its
// label.
struct DetailEdit {
    const char* label;
    const char* project;  // edit names per side; nullptr: not on that side
    const char* device;
    const char* field;
    const char* projectLabel;  // the caption label's name per side; nullptr: unnamed
    const char* deviceLabel;
};

// first panel, then second panel
constexpr DetailEdit kFirst[] = {
    {"Bezeichnung", "DBEdit46", "DBEdit102", "Bezeichnung", "lbPPosBez", "lbPGPosBez"},
    {"Symbol", "DBEdit47", nullptr, "Symbol", "lbPPosSymbol", nullptr},
    {"Wert", "dbedPPosWert", "DBEdit146", "Wert", "lbPPosWert", "lbPGPosWert"},
    {"Gehäuse", "dbedPPosCase", "dbedPGPosCase", "Gehause", "lbPPosCase", "lbPGPosCase"},
    {"SNr", "dbedPPosSNr", "dbedPGPosSNr", "SNr", "lbPPosSNr", "lbPGPosSNr"},
};
// Order matters here: both pairs land in row 0, the manual in columns 0 and 1 and Info in 2 and 3.
// CreateDetailPanels relies on that when it puts the note into row 1.
constexpr DetailEdit kSecond[] = {
    {"Handbuch", "dbedHandbuch8", "dbedHandbuch16", "Handbuch", "lbPPosHandbuch", "lbPGPosHandbuch"},
    {"Info", "dbedPPosInfo", "dbedPGPosInfo", "Info", nullptr, nullptr},
};

}  // namespace

// Stacks the given top bar and the two edit panels in one outer panel and returns it for the
// sheet's layout. ds_ must exist before the call, since the edits, the check boxes and the memo
// are bound to it here.
QWidget* TProjektPositions::CreateDetailPanels(QWidget* sheet, QWidget* top) {
    const bool project = kind_ == RecordKind::Project;
    auto panel = [this](const char* name, QWidget* parent) {
        // a place another part of the window made before is taken over
        auto* p = FindAs<TPanel>(name);
        if (!p) p = MakeComponent<TPanel>(owner_, QLatin1String(name), parent);
        // Qt hides a widget when its parent changes, so the show() that follows is needed for a
        // panel that is taken over.
        p->setParent(parent);
        p->show();
        return p;
    };
    TPanel* outer = panel(project ? "panPPos" : "panPGPos", sheet);
    auto* col = new QVBoxLayout(outer);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    col->addWidget(top);
    auto fill = [&](TPanel* p, std::span<const DetailEdit> edits) {
        auto* grid = new QGridLayout(p);
        grid->setContentsMargins(2, 2, 2, 2);
        grid->setHorizontalSpacing(8);
        int row = 0, column = 0;
        for (const DetailEdit& d : edits) {
            const char* name = project ? d.project : d.device;
            // Skipping comes before the column is counted, so no gap is left: on the device side
            // Symbol is missing and Wert moves up to the second pair of row 0.
            if (!name) continue;
            auto* e = FindAs<TDBEdit>(name);
            if (!e) e = MakeComponent<TDBEdit>(owner_, QLatin1String(name), p);
            e->setParent(p);
            e->SetDataSource(ds_.get());
            e->SetDataField(QLatin1String(d.field));
            e->show();
            const char* labelName = project ? d.projectLabel : d.deviceLabel;
            QLabel* label = labelName ? MakeComponent<QLabel>(owner_, QLatin1String(labelName), p) : new QLabel(p);
            label->setText(QString::fromUtf8(d.label));
            grid->addWidget(label, row, column * 2);
            grid->addWidget(e, row, column * 2 + 1);
            // Three label and edit pairs go into a row. For a project the fifth entry, SNr, gets
            // row 1 and column 1, which is grid columns 2 and 3.
            if (++column == 3) {
                column = 0;
                ++row;
            }
        }
        col->addWidget(p);
    };
    TPanel* first = panel(project ? "panPPosDet" : "panPGPosDet", outer);
    fill(first, kFirst);
    if (auto* grid = qobject_cast<QGridLayout*>(first->layout()); grid && project) {
        // the board facts of a project position: SMD part, top side
        auto* checks = new QHBoxLayout;
        checks->setContentsMargins(0, 0, 0, 0);
        for (const auto& [name, text, field] : {std::tuple{"lbPPosSMD", "SMD", "SMD"}, std::tuple{"lbPPosTop", "Top", "Top"}}) {
            auto* c = MakeComponent<TDBCheckBox>(owner_, QLatin1String(name), first);
            c->setText(QLatin1String(text));
            c->SetDataSource(ds_.get());
            c->SetDataField(QLatin1String(field));
            checks->addWidget(c);
        }
        checks->addStretch(1);
        // The project's five pairs leave row 1 free from grid column 4 on, so the check boxes fit
        // into column 5. A sixth pair in kFirst would take that cell.
        grid->addLayout(checks, grid->rowCount() - 1, 5);
    }
    TPanel* second = panel(project ? "panPPosDet2" : "panPGPosDet2", outer);
    fill(second, kSecond);
    if (auto* grid = qobject_cast<QGridLayout*>(second->layout())) {
        // the manual's choice and opening beside its edit, the note below
        auto* buttons = new QHBoxLayout;
        buttons->setContentsMargins(0, 0, 0, 0);
        auto* edit = FindAs<QWidget>(project ? "dbedHandbuch8" : "dbedHandbuch16");
        // Row 0, column 1 is the fallback for the buttons when the edit is not in the grid.
        int er = 0, ec = 1, span = 1;
        if (const int at = edit ? grid->indexOf(edit) : -1; at >= 0) {
            // The cell has to be read before the edit is taken out, because its index is gone
            // afterwards. Both spans go into one variable since they are not used.
            grid->getItemPosition(at, &er, &ec, &span, &span);
            grid->removeWidget(edit);
            buttons->addWidget(edit, 1);
        }
        const QString manual = QLatin1String(project ? "spHandbuch8" : "spHandbuch16");
        for (const auto& [name, text, hint] : {std::tuple{manual, "...", "Handbuch wählen"},
                                               std::tuple{manual + QStringLiteral("Exec"), ">", "Handbuch öffnen"}}) {
            auto* b = qobject_cast<TSpeedButton*>(FindComponent(owner_, name));
            if (!b) b = MakeComponent<TSpeedButton>(owner_, name, second);
            b->setParent(second);
            b->setText(QString::fromUtf8(text));
            b->setToolTip(QString::fromUtf8(hint));
            b->setEnabled(false);
            b->show();
            buttons->addWidget(b);
        }
        grid->addLayout(buttons, er, ec);
        auto* memo = MakeComponent<TDBMemo>(owner_, QLatin1String(project ? "DBMemoProjektPos" : "DBMemoProjektGPos"), second);
        memo->SetDataSource(ds_.get());
        memo->SetDataField(QStringLiteral("Bemerkung"));
        memo->setMaximumHeight(60);
        grid->addWidget(new QLabel(QStringLiteral("Bemerkung"), second), 1, 0);
        // Spans columns 1 to 3, so the note is as wide as the manual and Info pairs above it
        // without the first label.
        grid->addWidget(memo, 1, 1, 1, 3);
    }
    second->hide();  // shown by the detail toggle
    // the toggle at the end of the top bar
    if (auto* bar = qobject_cast<QBoxLayout*>(top->layout())) {
        const char* name = project ? "spPPosDet" : "spPGPosDet";
        auto* toggle = FindAs<TSpeedButton>(name);
        if (!toggle) toggle = MakeComponent<TSpeedButton>(owner_, QLatin1String(name), top);
        toggle->setParent(top);
        toggle->setText(QStringLiteral("▼"));
        toggle->setToolTip(QStringLiteral("Details"));
        toggle->setCheckable(true);
        // The bar already holds what CreateComponents added before this call, so adding here puts
        // the toggle last.
        bar->addWidget(toggle);
        toggle->show();
    }
    return outer;
}

}  // namespace vorak
