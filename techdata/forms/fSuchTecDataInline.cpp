/*
 * Builds one row of a technical-data search: a parameter name, a number or text choice, three
 * bounds and an active flag, which together become SQL. The static functions put rows into a
 * container and take them out, keeping the container's minimum height and the rows' RowIndex in
 * step. User edits run through Changed() to the owner's OnSuchChange, and the owner then asks the
 * row for its SQL. Those requests read the widgets afresh through Criterion(), so no second copy
 * of the input can go stale. The database type fixed at construction selects the SQL form.
 */
#include "techdata/forms/fSuchTecDataInline.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "foundation/uErrMessages.h"
#include "techdata/tecdata.h"
#include "ui/colors.h"
#include "ui/components.h"
#include "ui/forms/components.h"
#include "ui/forms/fEdit.h"
#include "ui/forms/statusbutton.h"
#include "ui/forms/translateform.h"
#include "ui/mainhost.h"

namespace vorak {

namespace {

// The pages told that their database cannot search technical data (once each).
QList<QPointer<QObject>>& toldPages() {
    // One list shared by all rows in the program. QPointer turns null when its page is destroyed,
    // so a dead page is never mistaken for a new one at the same address.
    static QList<QPointer<QObject>> l;
    return l;
}

}  // namespace

// The container owns the panel and the panel owns the row, so the returned pointer is not the
// caller's to delete. A null container is allowed; the panel then gets no layout and no height
// bookkeeping. The callbacks are assigned after construction, so filling the row cannot reach
// them.
TfrmSuchTecDataInline* TfrmSuchTecDataInline::AddRow(QWidget* container, int rowIndex, SuchChange onSuchChange,
                                                     RowDelete onDelete) {
    auto* panel = new QWidget(container);
    panel->setObjectName(QStringLiteral("panSuchTecData") + QString::number(rowIndex));
    auto* lay = new QHBoxLayout(panel);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* row = new TfrmSuchTecDataInline(panel);
    lay->addWidget(row);
    const int h = row->edVon->sizeHint().height() + 6;
    panel->setFixedHeight(h);
    if (container) {
        auto* box = qobject_cast<QVBoxLayout*>(container->layout());
        if (!box) {
            box = new QVBoxLayout(container);
            box->setContentsMargins(0, 0, 0, 0);
            box->setSpacing(0);
            box->addStretch();
        }
        // The last layout item is the stretch that keeps the rows at the top. With two rows
        // present count() is 3, so the new panel goes in at index 2, just before the stretch.
        box->insertWidget(box->count() - 1, panel);
        container->setMinimumHeight(container->minimumHeight() + h);
    }
    row->OnSuchChange = std::move(onSuchChange);
    row->OnDelete = std::move(onDelete);
    // Must be set before show(): showEvent() may call TellUnsupported(), which finds the page
    // through RowPanel.
    row->RowPanel = panel;
    row->RowIndex = rowIndex;
    panel->show();
    row->show();
    return row;
}

// Takes the row out of the vector, then renumbers the rest: removing index 1 of three turns the
// old row 2 into row 1. An index outside the vector changes nothing and gives false.
bool TfrmSuchTecDataInline::RemoveRow(std::vector<TfrmSuchTecDataInline*>& rows, int index, QWidget* container) {
    if (index < 0 || index >= int(rows.size())) return false;
    TfrmSuchTecDataInline* row = rows[size_t(index)];
    rows.erase(rows.begin() + index);
    for (size_t i = 0; i < rows.size(); ++i) rows[i]->RowIndex = int(i);
    if (QWidget* panel = row->RowPanel) {
        if (container) container->setMinimumHeight(std::max(0, container->minimumHeight() - panel->height()));
        panel->hide();
        // Deferred because the call can come from the row's own spDel click through OnDelete;
        // deleting at once would destroy the button while its signal is still running.
        panel->deleteLater();
    }
    return true;
}

// A negative dbType stands for the program-wide DataBaseTypeIndex, read once here; a later change
// of it does not reach this row.
TfrmSuchTecDataInline::TfrmSuchTecDataInline(QWidget* parent, int dbType)
    : QWidget(parent), dbType_(dbType < 0 ? DataBaseTypeIndex : dbType) {
    setObjectName(QStringLiteral("frmSuchTecDataInline"));
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(2, 1, 2, 1);
    spDel = new TSpeedButton(this);
    spDel->setObjectName(QStringLiteral("spDel"));
    spDel->setToolTip(QStringLiteral("Entfernen"));
    cboParam = new QComboBox(this);
    cboParam->setObjectName(QStringLiteral("cboParam"));
    cboParam->setMaxVisibleItems(20);
    cboParam->setMinimumContentsLength(16);
    rbZahl = new QRadioButton(QStringLiteral("Zahl"), this);
    rbZahl->setObjectName(QStringLiteral("rbZahl"));
    rbZahl->setChecked(true);
    rbText = new QRadioButton(QStringLiteral("Text"), this);
    rbText->setObjectName(QStringLiteral("rbText"));
    auto bound = [this, lay](QLabel*& label, QLineEdit*& edit, const char* ln, const char* en, const char* text) {
        label = new QLabel(QString::fromUtf8(text), this);
        label->setObjectName(QLatin1String(ln));
        edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(en));
        lay->addWidget(label);
        lay->addWidget(edit);
    };
    lay->addWidget(spDel);
    lay->addWidget(cboParam);
    lay->addWidget(rbZahl);
    lay->addWidget(rbText);
    bound(lbVon, edVon, "lbVon", "edVon", ">=");
    bound(lbGleich, edGleich, "lbGleich", "edGleich", "=");
    bound(lbBis, edBis, "lbBis", "edBis", "<=");
    chkAktiv = new QCheckBox(QStringLiteral("Aktiv"), this);
    chkAktiv->setObjectName(QStringLiteral("chkAktiv"));
    chkAktiv->setChecked(true);
    lay->addWidget(chkAktiv);
    for (QObject* c : std::initializer_list<QObject*>{spDel, cboParam, rbZahl, rbText, lbVon, edVon, lbGleich, edGleich,
                                                      lbBis, edBis, chkAktiv})
        RegisterComponent(this, c);

    SetFormFontHeight(this);
    ScaleForm(this, ScaleFormular());
    const QString own = objectName();
    // The row carries this name only while TranslateDialog runs; its own name is put back straight
    // after.
    setObjectName(QStringLiteral("frmSuchTecDataInline_Lng"));
    TranslateDialog(this);  // both language files, then the table when connected
    setObjectName(own);
    edVon->clear();
    edGleich->clear();
    edBis->clear();
    // A failed read of the names is logged and leaves the list empty, so the row can still be
    // built.
    try {
        if (DB().Connected()) cboParam->addItems(TecDataNames(DB()));
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("E: ") + QString::fromUtf8(e.what()) + QStringLiteral(" TfrmSuchTecDataInline.FormCreate"),
                 0, clLogError);
    }
    // Adding items to an empty combo box selects the first one. Without this reset a new row would
    // start with a parameter nobody chose.
    cboParam->setCurrentIndex(-1);

    // Connected only now, so the presets above do not report changes. Switching from Zahl to Text
    // toggles both radio buttons, so Changed() runs twice for one click.
    connect(cboParam, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { Changed(); });
    connect(rbZahl, &QRadioButton::toggled, this, [this] { Changed(); });
    connect(rbText, &QRadioButton::toggled, this, [this] { Changed(); });
    for (QLineEdit* e : {edVon, edGleich, edBis}) connect(e, &QLineEdit::textChanged, this, [this] { Changed(); });
    connect(chkAktiv, &QCheckBox::toggled, this, [this] { Changed(); });
    connect(spDel, &QToolButton::clicked, this, [this] {
        if (OnDelete) OnDelete(this, RowIndex);
    });
    edVon->installEventFilter(this);

    if (!Supported()) {
        cboParam->setToolTip(TecDataSearchUnsupportedText());
        chkAktiv->setEnabled(false);
    }
}

// Can run many times for one row, so the steps here must bear repeating; TellUnsupported() keeps
// its own record for that.
void TfrmSuchTecDataInline::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    spDel->setText(QString());
    spDel->setIcon(QIcon(QPixmap::fromImage(MainImageList().image(53))));
    FormlbChangeSetEvents(this);
    if (!Supported()) TellUnsupported();
}

void TfrmSuchTecDataInline::TellUnsupported() {
    // The page is the container around the row panels, so three rows in one container give one
    // status message, not three.
    QObject* page = RowPanel ? RowPanel->parentWidget() : parentWidget();
    if (!page) page = this;
    QList<QPointer<QObject>>& told = toldPages();
    told.removeAll(QPointer<QObject>());
    for (const QPointer<QObject>& p : told)
        if (p == page) return;
    told.append(page);
    if (TMainHost* h = TMainHost::instance()) h->SetStatusText(TecDataSearchUnsupportedText());
}

void TfrmSuchTecDataInline::Changed() {
    if (OnSuchChange) OnSuchChange(this);
}

// Filters typing in edVon while Zahl is chosen; returning true swallows the key. Keys without
// text, such as the arrows, pass. A printable character is judged against the text before it is
// inserted.
bool TfrmSuchTecDataInline::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edVon && event->type() == QEvent::KeyPress && rbZahl->isChecked()) {
        const QString t = static_cast<QKeyEvent*>(event)->text();
        if (!t.isEmpty() && t.at(0).unicode() >= 32 && !TecDataVonKeyAccepted(t.at(0), edVon->text())) return true;
        // Of the control characters only backspace (8), tab (9), Enter (13) and Escape (27) get
        // through.
        if (!t.isEmpty() && t.at(0).unicode() < 32 && t.at(0).unicode() != 8 && t.at(0).unicode() != 13 &&
            t.at(0).unicode() != 9 && t.at(0).unicode() != 27)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

TTecDataCriterion TfrmSuchTecDataInline::Criterion() const {
    TTecDataCriterion c;
    // With nothing selected the name is explicitly empty, whatever the combo box shows.
    c.Name = cboParam->currentIndex() >= 0 ? cboParam->currentText() : QString();
    c.Number = rbZahl->isChecked();
    c.Von = edVon->text();
    c.Gleich = edGleich->text();
    c.Bis = edBis->text();
    c.Aktiv = chkAktiv->isChecked();
    c.RowIndex = RowIndex;
    return c;
}

// Both results are emptied first, so an exception on the way leaves no SQL from an earlier call
// behind. The statement goes into q before SetPathParam(), which works on that same query.
void TfrmSuchTecDataInline::GetSQL(QString& sql, TZQuery& q, const QString& prefix) {
    sql.clear();
    LastSQL.clear();
    const TTecDataSql s = TecDataCriterionSQL(dbType_, Criterion(), prefix);
    ApplyTecDataSql(q, s);
    SetPathParam(q);
    sql = s.text;
    LastSQL = sql;
}

// Does nothing where the database type is not supported, so callers need not test for it.
void TfrmSuchTecDataInline::SetPathParam(TZQuery& q) {
    if (Supported()) SetTecDataPathParam(q, dbType_, Criterion());
}

// The name goes to the caller and is also kept in Spalte; GetSpalteSQL() does the same with
// SpalteSQL. Both hold the state of the last call, not of later edits.
void TfrmSuchTecDataInline::GetSpalte(QString& name) {
    name = TecDataSpalte(Criterion().Name);
    Spalte = name;
}

void TfrmSuchTecDataInline::GetSpalteSQL(QString& sql, const QString& alias, const QString& prefix) {
    sql = TecDataSpalteSQL(dbType_, Criterion(), alias, prefix);
    SpalteSQL = sql;
}

void TfrmSuchTecDataInline::AddField(TDataSet& ds, int index) { TecDataAddField(ds, index, Criterion()); }

// Judged from the current input together with the database type, not from the check box alone.
bool TfrmSuchTecDataInline::TestAktiv() const { return TecDataTestAktiv(dbType_, Criterion()); }

}  // namespace vorak
