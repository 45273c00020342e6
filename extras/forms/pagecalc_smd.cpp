// The SMD marking codes of the calculator page: the group under the first row, the
// marking-code table loaded once per run, and the result list of the typed code.
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QBoxLayout>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "extras/extrashost.h"
#include "extras/forms/pagecalc.h"
#include "extras/smdcodes.h"
#include "foundation/KvUtilK.h"
#include "foundation/uErrMessages.h"
#include "resources/resources.h"
#include "ui/datasource.h"
#include "ui/forms/components.h"
#include "ui/forms/layoutsteps.h"
#include "ui/layoutrules.h"
#include "ui/forms/dbgrid.h"

#ifndef VORAK_SMDCODE_HOST
// This default applies when the build doesn't define the macro. SmdSearchAddress puts the value
// between the scheme and the path, so it must be a bare host name with neither.
#define VORAK_SMDCODE_HOST "vorak.invalid"
#endif

namespace vorak {

namespace {

// The first six columns are read by position in edSMDCodeChange, so their order has to match the
// leading columns of the code table. NULL AS base only holds the fourth place; without it the
// housing and the description would move one column to the left. The LEFT JOINs keep variants that
// have no housing or no manufacturer.
const char* const kPartsSql =
    "SELECT l.SMD_Text AS stempel, l.Bezeichnung AS typ,\n"
    "  a.Bezeichnung AS hersteller, NULL AS base,\n"
    "  c.Bezeichnung AS gehaeuse, b.Bezeichnung AS Beschreibung, b.ID AS BID, l.ID AS LID\n"
    "FROM bauteil b, bauteilvariante l\n"
    "LEFT JOIN gehause c ON (c.ID = l.Gehause_ID)\n"
    "LEFT JOIN adr a ON (a.ID = l.Adr_ID)\n"
    "WHERE b.ID = l.Bauteil_ID AND l.SMD_Text LIKE :Like1\n"
    "ORDER BY stempel";

// Copies the field definitions and their display of one dataset into another (closed, empty).
void copyFields(const TMemDataset& from, TMemDataset& to) {
    to.ClearFields();
    for (int i = 0; i < from.FieldCount(); ++i) {
        const TField* f = from.Fields(i);
        to.AddField(f->FieldName(), f->DataType(), f->Size());
    }
    to.Open();
    // Source and target are paired by index here, which works because the loop above adds the
    // fields in the same order. Only the layout is copied, never the rows.
    for (int i = 0; i < from.FieldCount(); ++i) {
        const TField* f = from.Fields(i);
        TField* t = to.Fields(i);
        t->SetDisplayLabel(f->DisplayLabel());
        t->SetDisplayWidth(f->DisplayWidth());
        t->SetVisible(f->Visible());
    }
}

// A missing field and a NULL both give 0, which grdSmdCodeDblClick takes as "no part behind this
// row".
qint64 idOf(const TField* f) { return f && !f->IsNull() ? f->AsLargeInt() : 0; }

// Qt keeps override cursors on a stack, so each set needs exactly one restore. The destructor does
// that on every way out of the scope, exceptions included.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

QString TPageCalc::SmdSearchAddress() {
    return QStringLiteral("https://") + QLatin1String(VORAK_SMDCODE_HOST) + QStringLiteral("/service/smdcode.php");
}

// Two datasets work together here: qSmdCode_ holds the whole code table, and qSmdCode1_ holds the
// rows that match the typed code. The grid is bound to the second one only. The widgets call their
// handlers by name through the owner, and the name is looked up when the signal arrives, so
// registering the handlers after the connects is fine.
void TPageCalc::CreateSmdGroup(QWidget* parent, QBoxLayout* into) {
    qSmdCode_ = Make<TMemDataset>(QStringLiteral("qSmdCode"), Owner());
    qSmdCode1_ = Make<TMemDataset>(QStringLiteral("qSmdCode1"), Owner());
    dsSmdCode_ = new TDataSource(this);
    dsSmdCode_->setObjectName(QStringLiteral("dsSmdCode"));
    dsSmdCode_->SetDataSet(qSmdCode1_);
    RegisterComponent(Owner(), dsSmdCode_);

    auto* group = Make<QGroupBox>(QStringLiteral("grpSMDCode"), QStringLiteral("SMD Zahlencode"), parent);
    auto* g = new QGridLayout(group);
    g->setHorizontalSpacing(8);
    auto* code = Make<QLineEdit>(QStringLiteral("edSMDCode"), group);
    code->setMaxLength(6);
    code->setMaximumWidth(90);
    auto* value = Make<QLabel>(QStringLiteral("lbSMDC"), QString(), group);
    value->setMinimumWidth(90);
    value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* grid = Make<TDBGrid>(QStringLiteral("grdSmdCode"), group);
    grid->SetDataSource(dsSmdCode_);
    grid->SetNoDelete(true);
    grid->SetDisableInsert(true);
    // With editing off as well, a double click in the grid is free for the jump to the part.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* desc = Make<QLabel>(QStringLiteral("lbSMDCodeHalblDesc"),
                              QStringLiteral("Halbleiter-Codes aus einer Online-Referenz; weitere Codes online:"), group);
    auto* online = Make<QPushButton>(QStringLiteral("btnSmdCodeElKo"), QStringLiteral("Online suchen"), group);
    // the note is one line across the group (the window's layout fits its font to the width)
    g->addWidget(desc, 0, 0, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Code"), group), 1, 0);
    g->addWidget(code, 1, 1);
    g->addWidget(value, 2, 0, 1, 2);
    g->addWidget(online, 3, 0, 1, 2, Qt::AlignLeft);
    // Row 4 is an empty row that takes the spare height, so the input, the value and the button
    // stay together at the top. The grid spans rows 1 to 4 and grows with it.
    g->setRowStretch(4, 1);
    g->addWidget(grid, 1, 2, 4, 1);
    g->setColumnStretch(2, 1);
    into->addWidget(group, 1);

    QObject::connect(code, &QLineEdit::textChanged, this,
                     [this, code] { CallHandler(Owner(), QStringLiteral("edSMDCodeChange"), code); });
    QObject::connect(grid, &QAbstractItemView::doubleClicked, this,
                     [this, grid] { CallHandler(Owner(), QStringLiteral("grdSmdCodeDblClick"), grid); });
    QObject::connect(online, &QAbstractButton::clicked, this,
                     [this, online] { CallHandler(Owner(), QStringLiteral("btnSmdCodeElKoClick"), online); });
    // The inner lambda keeps its own copy of fn, because the handler lives on after this method
    // has returned.
    auto named = [this](const char* n, std::function<void()> fn) {
        RegisterHandler(Owner(), QLatin1String(n), [fn](QObject*) { Guarded(fn); });
    };
    named("LoadSmdCodes", [this] { LoadSmdCodes(); });
    named("edSMDCodeChange", [this] { edSMDCodeChange(); });
    named("grdSmdCodeDblClick", [this] { grdSmdCodeDblClick(); });
    named("btnSmdCodeElKoClick", [this] { btnSmdCodeElKoClick(); });
    AddLayoutStep(Owner(), this, [this] { LayOutSmdCodes(); });
}

void TPageCalc::LayOutSmdCodes() {
    // "Hg" has both an ascender and a descender, so its bounding box covers the height a row of
    // text needs.
    if (auto* grid = FindComponentAs<QTableView>(Owner(), QStringLiteral("grdSmdCode")))
        grid->verticalHeader()->setDefaultSectionSize(SmdCodeRowHeight(grid->fontMetrics().boundingRect(QStringLiteral("Hg")).height()));
    auto* label = FindComponentAs<QLabel>(Owner(), QStringLiteral("lbSMDCodeHalblDesc"));
    QWidget* group = FindComponentAs<QWidget>(Owner(), QStringLiteral("grpSMDCode"));
    if (!label || !group) return;
    // from the group's font each time: a narrow first layout must not keep the note small
    const QFont base = group->font();
    // QFontInfo gives the real pixel size, whereas QFont::pixelSize returns -1 for a font that was
    // set in points.
    const int start = QFontInfo(base).pixelSize();
    // The callback measures the whole note at a trial pixel size, so the fitting rule itself needs
    // no widgets or fonts.
    const int h = SmdLabelFontHeight(start, group->width(), label->x(), [&](int px) {
        QFont g = base;
        g.setPixelSize(px);
        return QFontMetrics(g).horizontalAdvance(label->text());
    });
    // If the starting size is kept, the label gets the group's font unchanged and not a copy
    // pinned to a pixel size.
    if (h == start) {
        label->setFont(base);
    } else {
        QFont f = base;
        f.setPixelSize(h);
        label->setFont(f);
    }
}

void TPageCalc::LoadSmdCodes() {
    QByteArray bytes;
    // The relative name is looked up in the current working directory. A file that can be opened
    // there takes precedence over the built-in resource, even if its content then fails to parse.
    QFile file(QStringLiteral("smdcodes.csv"));
    if (file.exists() && file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    else if (std::optional<QByteArray> r = FindResource(QStringLiteral("smdcodes"), QStringLiteral("CSV")))
        bytes = *r;
    qSmdCode_->ClearFields();
    SmdTable table;
    // When parsing fails the method leaves before Open. A table that has not been loaded yet then
    // stays inactive, and edSMDCodeChange tries again at the next change of the input.
    if (!ParseSmdTable(SmdLines(bytes), &table)) return;
    const WaitCursor wait;
    qSmdCode_->DisableControls();
    // The text columns come first and BID and LID last, so cell i of a row belongs to field i.
    // With six names the dataset has eight fields, and edSMDCodeChange gets back to six by
    // subtracting two.
    for (const QString& name : table.names) qSmdCode_->AddField(name, TFieldKind::String, 100);
    qSmdCode_->AddField(QStringLiteral("BID"), TFieldKind::Integer);
    qSmdCode_->AddField(QStringLiteral("LID"), TFieldKind::Integer);
    qSmdCode_->Open();
    for (int i = 0; i < qSmdCode_->FieldCount(); ++i) {
        TField* f = qSmdCode_->Fields(i);
        const SmdFieldLook look = SmdFieldDisplay(f->FieldName());
        f->SetDisplayLabel(look.label);
        f->SetDisplayWidth(look.width);
        f->SetVisible(look.visible);
    }
    for (const QStringList& row : table.rows) {
        qSmdCode_->Append();
        // A row may be shorter than the header; its remaining fields are then not written, and
        // neither are BID and LID.
        for (qsizetype i = 0; i < row.size(); ++i) qSmdCode_->Fields(int(i))->SetAsString(row.at(i));
        qSmdCode_->Post();
    }
    qSmdCode_->First();
    qSmdCode_->EnableControls();
}

// Runs at each change of the input and builds the result list anew: first the user's own parts
// from the database, then the matching rows of the code table.
void TPageCalc::edSMDCodeChange() {
    auto* edit = FindAs<QLineEdit>(QStringLiteral("edSMDCode"));
    if (!edit) return;
    if (!qSmdCode_->Active()) LoadSmdCodes();
    // The value is set before the second check, so it follows the input even when no code table
    // could be loaded.
    if (auto* l = FindAs<QLabel>(QStringLiteral("lbSMDC"))) l->setText(SmdValueText(edit->text()));
    if (!qSmdCode_->Active()) return;

    auto* grid = FindAs<TDBGrid>(QStringLiteral("grdSmdCode"));
    qSmdCode1_->DisableControls();
    // The destructor finishes the list on every way out: the early return for empty input, the
    // normal end and an exception from the query. Without it a failed query would leave the
    // controls of qSmdCode1_ disabled.
    struct Enable {
        TMemDataset* ds;
        TDBGrid* grid;
        ~Enable() {
            ds->First();
            ds->EnableControls();
            if (grid) grid->ApplyColumnWidths();
        }
    } enable{qSmdCode1_, grid};
    copyFields(*qSmdCode_, *qSmdCode1_);
    const QString input = edit->text().toUpper();
    TField* stempel = qSmdCode_->FindField(QStringLiteral("stempel"));
    // Empty input ends here, after the fields were rebuilt, so the grid keeps its columns but
    // shows no rows.
    if (input.isEmpty() || !stempel) return;
    const int strings = qSmdCode_->FieldCount() - 2;  // the table's columns before BID and LID

    // the user's parts first
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&DB()));
    q->SQL().SetText(QLatin1String(kPartsSql));
    // The pattern finds the text anywhere in SMD_Text and is only a coarse filter.
    // MatchingSmdCodes then decides which codes count, and one part can give several result rows,
    // one per code.
    q->ParamByName(QStringLiteral("Like1"))->SetAsString(QLatin1Char('%') + edit->text() + QLatin1Char('%'));
    q->Open();
    for (q->First(); !q->Eof(); q->Next()) {
        const QStringList codes = MatchingSmdCodes(q->Fields(0)->AsString(), input);
        for (const QString& c : codes) {
            qSmdCode1_->Append();
            qSmdCode1_->Fields(0)->SetAsString(c);
            // Field 0 already holds the code, so copying starts at 1. The query has six display
            // columns: with eight text columns in the table fields 1 to 5 are filled, with four
            // only 1 to 3.
            for (int i = 1; i < strings && i < 6; ++i) qSmdCode1_->Fields(i)->SetAsString(q->Fields(i)->AsString());
            qSmdCode1_->FieldByName(QStringLiteral("BID"))->SetAsLargeInt(idOf(q->FieldByName(QStringLiteral("BID"))));
            qSmdCode1_->FieldByName(QStringLiteral("LID"))->SetAsLargeInt(idOf(q->FieldByName(QStringLiteral("LID"))));
            qSmdCode1_->Post();
        }
    }
    // then the table's rows
    qSmdCode_->DisableControls();
    for (qSmdCode_->First(); !qSmdCode_->Eof(); qSmdCode_->Next()) {
        // stempel belongs to qSmdCode_, so it reads the value of the row the loop stands on.
        if (!SmdRowMatches(stempel->AsString(), input)) continue;
        qSmdCode1_->Append();
        for (int i = 0; i < qSmdCode_->FieldCount(); ++i) {
            const TField* f = qSmdCode_->Fields(i);
            // Equal indexes mean equal fields because copyFields built the target from this
            // dataset. NULLs are skipped, so BID and LID stay unset for table rows.
            if (!f->IsNull()) qSmdCode1_->Fields(i)->SetAsVariant(f->AsVariant());
        }
        qSmdCode1_->Post();
    }
    qSmdCode_->First();
    qSmdCode_->EnableControls();
}

void TPageCalc::grdSmdCodeDblClick() {
    if (!qSmdCode1_->Active() || qSmdCode1_->IsEmpty()) return;
    const qint64 part = idOf(qSmdCode1_->FindField(QStringLiteral("BID")));
    const qint64 variant = idOf(qSmdCode1_->FindField(QStringLiteral("LID")));
    // Both ids are needed, so a double click jumps only for rows that come from the user's parts;
    // rows of the code table do nothing.
    if (part <= 0 || variant <= 0) return;
    TExtrasHost* host = ExtrasHost();
    if (!host) return;
    host->UnfilterBauteil();
    host->GotoBauteil(part, variant, 0);
}

void TPageCalc::btnSmdCodeElKoClick() { StartBrowser(SmdSearchAddress()); }

}  // namespace vorak
