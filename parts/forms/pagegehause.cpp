#include "parts/forms/pagegehause.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLineEdit>
#include <QSplitter>
#include <exception>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/queryfactory.h"
#include "foundation/dialogs.h"
#include "foundation/uErrMessages.h"
#include "parts/forms/statusbuttons.h"
#include "parts/partspage.h"
#include "parts/partsrecords.h"
#include "ui/datasource.h"
#include "ui/forms/components.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/statusbutton.h"
#include "ui/mainhost.h"

namespace vorak {

TPageGehause::TPageGehause(QWidget* owner, TTabSheet* tab) : TMainPage(owner, tab) {}

TPageGehause::~TPageGehause() {
    if (dsGehause_) dsGehause_->OnDataChange = nullptr;
}


void TPageGehause::CreateComponents() {
    CreatePageControls();
    qGehause_ = std::make_unique<TZQuery>();
    qGehause_->SetName(QStringLiteral("qGehause"));
    qGehause_->SetConnection(&DB());
    qGehause_->SQL().SetText(QStringLiteral("SELECT * FROM gehause\nORDER BY Bezeichnung"));
    qGehauseB_ = std::make_unique<TZReadOnlyQuery>();
    qGehauseB_->SetName(QStringLiteral("qGehauseB"));
    qGehauseB_->SetConnection(&DB());
    dsGehause_ = std::make_unique<TDataSource>();
    dsGehause_->setObjectName(QStringLiteral("dsGehause"));
    dsGehause_->SetDataSet(qGehause_.get());
    dsGehauseB_ = std::make_unique<TDataSource>();
    dsGehauseB_->setObjectName(QStringLiteral("dsGehauseB"));
    dsGehauseB_->SetDataSet(qGehauseB_.get());
    for (QObject* o : std::initializer_list<QObject*>{qGehause_.get(), qGehauseB_.get(), dsGehause_.get(), dsGehauseB_.get()})
        RegisterComponent(Owner(), o);
    dsGehause_->OnDataChange = [this](TDataSource&, TField* f) { Guarded([this, f] { dsGehauseDataChange(f); }); };

    QWidget* page = Tab();
    QBoxLayout* bar = Bar(page);
    auto toggle = [&](const char* name, const char* text, const char* hint) {
        auto* b = Make<TSpeedButton>(QLatin1String(name), page);
        b->setText(QString::fromUtf8(text));
        b->setToolTip(QString::fromUtf8(hint));
        b->setCheckable(true);
        bar->addWidget(b);
        return b;
    };
    auto* filter = toggle("spFilterCase", "Filter", "Schnellsuche filtert die Liste");
    auto* filterTyp = toggle("spFilterCaseTyp", "Typ", "Nur Gehäuse dieses Typs");
    auto* quick = Make<QLineEdit>(QStringLiteral("edSchnellsucheCase"), page);
    quick->setPlaceholderText(QStringLiteral("Schnellsuche"));
    bar->addWidget(quick, 1);
    AddStatusButtons(Owner(), page, bar, PackageStatusButtons());
    // they show the package's status; changing it comes with the parts page states
    for (const PartsStatusButton& s : PackageStatusButtons())
        if (auto* b = FindAs<QWidget>(QLatin1String(s.name))) b->setEnabled(false);
    auto* split = new QSplitter(Qt::Vertical, page);
    auto* grid = Make<TDBGrid>(QStringLiteral("grdCase"), split);
    grid->SetDataSource(dsGehause_.get());
    auto* used = Make<TDBGrid>(QStringLiteral("grdGehauseB"), split);
    used->SetDataSource(dsGehauseB_.get());
    used->setEditTriggers(QAbstractItemView::NoEditTriggers);
    split->addWidget(grid);
    split->addWidget(used);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    Column(page)->addWidget(split, 1);
    for (TZQuery* q : {static_cast<TZQuery*>(qGehause_.get()), static_cast<TZQuery*>(qGehauseB_.get())}) {
        TDBGrid* g = q == qGehause_.get() ? grid : used;
        q->AfterOpen = [g, q](TDataSet&) {
            g->SetDataSource(g->DataSource());
            g->ApplyColumnWidths();
            (void)q;
        };
    }

    QObject::connect(filter, &QAbstractButton::clicked, this, [this] { Guarded([this] { spFilterCaseClick(); }); });
    QObject::connect(filterTyp, &QAbstractButton::clicked, this, [this] { Guarded([this] { DoOpenGehause(QString()); }); });
    QObject::connect(quick, &QLineEdit::textChanged, this, [this] { Guarded([this] { DoOpenGehause(QString()); }); });
    if (auto* pg = FindAs<TPageControl>(QStringLiteral("pgMain")))
        QObject::connect(pg, &QTabWidget::currentChanged, this, [this, pg] {
            if (pg->ActivePage() == Tab() && !qGehause_->Active() && DB().Connected())
                Guarded([this] { DoOpenGehause(QString()); });
        });
}

void TPageGehause::spFilterCaseClick() { DoOpenGehause(QString()); }

void TPageGehause::DoOpenGehause(const QString& ParTyp) {
    TraceScope t(QStringLiteral("TfrmMain.DoOpenGehause"));
    TZQuery& q = *qGehause_;
    if (q.State() == TDataSetState::Edit || q.State() == TDataSetState::Insert) q.Post();
    const bool open = q.Active() && !q.IsEmpty();
    const qint64 id = open ? q.FieldByName(QStringLiteral("ID"))->AsLargeInt() : 0;
    q.DisableControls();
    const QString typ = open ? q.FieldByName(QStringLiteral("Typ"))->AsString() : QString();
    q.Close();
    auto down = [this](const char* n) {
        auto* b = FindAs<QAbstractButton>(QLatin1String(n));
        return b && b->isChecked();
    };
    auto* quick = FindAs<QLineEdit>(QStringLiteral("edSchnellsucheCase"));
    const SqlText sql = GehauseSQL(down("spFilterCase"), down("spFilterCaseTyp"), quick ? quick->text() : QString(), ParTyp, typ,
                                   NoCaseExpr(DataBaseTypeIndex, QStringLiteral("Bezeichnung")));
    q.SQL().SetText(sql.text());
    for (const auto& [name, value] : sql.params) q.ParamByName(name)->SetValue(value);
    if (sql.pressFilterCaseTyp)
        if (auto* b = FindAs<QAbstractButton>(QStringLiteral("spFilterCaseTyp"))) {
            const QSignalBlocker block(b);
            b->setChecked(true);
        }
    try {
        q.Open();
    } catch (...) {
        q.EnableControls();
        throw;
    }
    if (id > 0 && q.Locate(QStringLiteral("ID"), qlonglong(id))) q.RequestCentreRow();
    q.EnableControls();
}

void TPageGehause::dsGehauseDataChange(TField*) {
    TZQuery& q = *qGehause_;
    const bool empty = !q.Active() || q.IsEmpty();
    auto text = [&](const char* n) { return empty ? QString() : q.FieldByName(QLatin1String(n))->AsString(); };
    auto enable = [this](const char* n, bool on) {
        if (auto* w = FindAs<QWidget>(QLatin1String(n))) w->setEnabled(on);
    };
    enable("spHandbuch6Exec", !text("Handbuch").isEmpty());
    enable("spHandbuch6", q.Active() && !q.ReadOnly() && !empty);
    enable("spCInfoEtikett", !text("Info").isEmpty());
    if (!empty) {
        const int status = q.FieldByName(QStringLiteral("Status"))->AsInteger();
        for (const PartsStatusButton& s : PackageStatusButtons())
            if (s.value == status)
                if (auto* b = FindAs<QAbstractButton>(QLatin1String(s.name))) {
                    const QSignalBlocker block(b);
                    b->setChecked(true);
                }
    }
    const qint64 id = empty ? 0 : q.FieldByName(QStringLiteral("ID"))->AsLargeInt();
    if (id == LastGehauseID) return;
    LastGehauseID = id;
    qGehauseB_->Close();
    qGehauseB_->SQL().SetText(GehauseBSQL(id).join(QLatin1Char('\n')));
    qGehauseB_->Open();
}

}  // namespace vorak
