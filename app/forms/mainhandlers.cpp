#include "app/forms/mainhandlers.h"

#include <QAction>
#include <QBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTreeWidget>

#include "app/appentry.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/handlers.h"
#include "extras/forms/dbtree.h"
#include "foundation/uErrMessages.h"
#include "media/forms/bildstrip.h"
#include "media/pictureinsert.h"
#include "orders/preisstaffel.h"
#include "ui/components.h"
#include "ui/forms/components.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/focustimer.h"
#include "ui/forms/pagebuttons_new_qt.h"
#include "ui/uitexts.h"

namespace vorak {

namespace {

bool editing(const TDataSet* ds) {
    return ds && (ds->State() == TDataSetState::Edit || ds->State() == TDataSetState::Insert);
}

void postIfEditing(TDataSet* ds) {
    if (editing(ds)) ds->Post();
}

// The data-aware edit's field, if the object is one.
TField* boundField(QObject* o) {
    if (auto* e = qobject_cast<TDBEdit*>(o)) return e->Field();
    if (auto* m = qobject_cast<TDBMemo*>(o)) return m->Field();
    return nullptr;
}

}  // namespace

TMainHandlers::TMainHandlers(QWidget* form, TMainHost* host) : QObject(form), form_(form), host_(host) {
    setObjectName(QStringLiteral("MainHandlers"));
    searchTimer_.setParent(this);
    searchTimer_.SetAction(1, [this] { Call(QStringLiteral("edSuchChange"), searchTimer_.Timer()); });
    searchTimer_.SetAction(2, [this] { Call(QStringLiteral("grdSucheDblClick"), searchTimer_.Timer()); });
    searchTimer_.SetAction(4, [this] {
        // the scan buffer holding only the start character is emptied; else 2D, then 1D
        QString buffer = form_->property("ScanBuffer").toString();
        if (buffer == QString(QChar(1))) {
            form_->setProperty("ScanBuffer", QString());
            return;
        }
        if (!Call(QStringLiteral("Calc2DScan"), searchTimer_.Timer()) || !form_->property("ScanAccepted").toBool())
            Call(QStringLiteral("Calc1DScan"), searchTimer_.Timer());
    });
    searchTimer_.SetAction(8, [this] { Call(QStringLiteral("edSchnellsucheChange"), searchTimer_.Timer()); });
    searchTimer_.SetAction(16, [this] { Call(QStringLiteral("edSchnellsucheCaseChange"), searchTimer_.Timer()); });
    searchTimer_.SetAction(32, [this] { Call(QStringLiteral("spFilterCaseExpClick"), nullptr); });
    RunOpenDialog = [this](TOpenDialog& d) { return d.Execute(form_) ? d.FileName : QString(); };
    ShowPopup = [](QWidget* menu, const QPoint& global) {
        if (auto* m = qobject_cast<QMenu*>(menu)) m->popup(global);
    };
    Connected = [this] { return Conn().Connected(); };
}

TMainHandlers::~TMainHandlers() = default;

TMainHandlers* TMainHandlers::Of(const QObject* form) {
    return form ? form->findChild<TMainHandlers*>(QStringLiteral("MainHandlers"), Qt::FindDirectChildrenOnly) : nullptr;
}

TMainHandlers* InstallMainHandlers(QWidget* form, TMainHost* host) {
    if (TMainHandlers* h = TMainHandlers::Of(form)) return h;
    auto* h = new TMainHandlers(form, host);
    h->Install();
    return h;
}

// ---- helpers by name --------------------------------------------------------------------

QObject* TMainHandlers::Component(const QString& name) const { return FindComponent(form_, name); }

TDataSet* TMainHandlers::Dataset(const QString& name) const { return dynamic_cast<TDataSet*>(Component(name)); }

bool TMainHandlers::Call(const QString& handler, QObject* sender) { return CallHandler(form_, handler, sender); }

void TMainHandlers::RefreshDisplay(const QString& handler, bool force) {
    if (force) form_->setProperty((handler + QStringLiteral("LastID")).toUtf8().constData(), -1);
    Call(handler);
}

void TMainHandlers::FocusLater(const QString& control) {
    auto* w = qobject_cast<QWidget*>(Component(control));
    if (!w) return;
    if (HasHandler(form_, QStringLiteral("tmrSetFocus"))) {
        Call(QStringLiteral("tmrSetFocus"), w);
        return;
    }
    if (!focusTimer_) focusTimer_ = new TFocusTimer(this);
    focusTimer_->tmrSetFocus(w);
}

TZConnection& TMainHandlers::Conn() const { return conn_ ? *conn_ : vorak::DB(); }

int TMainHandlers::DBType() const {
    const int type = Conn().TypeIndex();
    return type >= 0 ? type : DataBaseTypeIndex;
}

bool TMainHandlers::DBConnected() const { return Connected && Connected(); }

QTreeWidget* TMainHandlers::tvTyp() const { return FindComponentAs<QTreeWidget>(form_, QStringLiteral("tvTyp")); }

// ---- install ------------------------------------------------------------------------------

void TMainHandlers::Install() {
    if (installed_) return;
    installed_ = true;
    using Member = void (TMainHandlers::*)(QObject*);
    const std::pair<const char*, Member> pages[] = {
        // the sub-page switches of the parts, project and extras pages are theirs, called by name
        {"pgMain", &TMainHandlers::pgMainChange},       {"pgBauteil", nullptr},
        {"pgProjekt", nullptr},                         {"pgExtra", nullptr},
        {"pgProjMain", nullptr},                        {"pgPKost", nullptr},
        {"pgGeraet", nullptr},                          {"pgPGKost", nullptr},
        {"pgProjektEinzel", nullptr},
    };
    for (const auto& [name, change] : pages)
        if (auto* pc = FindComponentAs<TPageControl>(form_, QLatin1String(name))) wirePageControl(pc, change);

    const std::pair<const char*, Member> named[] = {
        {"pgMainChange", &TMainHandlers::pgMainChange},
        {"pgChange", &TMainHandlers::pgChange},
        {"spHandbuchClick", &TMainHandlers::spHandbuchClick},
        {"spHandbuchExecClick", &TMainHandlers::spHandbuchExecClick},
        {"spHandbuchMP3", &TMainHandlers::spHandbuchMP3},
    };
    for (const auto& [name, member] : named)
        if (!HasHandler(form_, QLatin1String(name)))
            RegisterHandler(form_, QLatin1String(name), [this, m = member](QObject* s) { (this->*m)(s); });
    RegisterHandler(form_, QStringLiteral("CheckActiveControlToDB"), [this](QObject*) { CheckActiveControlToDB(); });
    RegisterHandler(form_, QStringLiteral("CheckPostProjekt"), [this](QObject*) { CheckPostProjekt(); });
    RegisterHandler(form_, QStringLiteral("CheckPostPGeraet"), [this](QObject*) { CheckPostPGeraet(); });
    RegisterHandler(form_, QStringLiteral("CheckPostEinzelgerat"), [this](QObject*) { CheckPostEinzelgerat(); });

    buttons_ = new TRecordButtons(form_, *this);
    boundButtons_ << buttons_->Install();
    // The link buttons: "…Exec" opens the field's link, the other one chooses a file.
    static const QRegularExpression link(QStringLiteral("^spHandbuch(PDF)?\\d*(Exec)?$"));
    for (QObject* o : OwnedComponents(form_)) {
        auto* b = qobject_cast<QAbstractButton*>(o);
        const QRegularExpressionMatch m = b ? link.match(b->objectName()) : QRegularExpressionMatch();
        if (!m.hasMatch() || HasHandler(form_, b->objectName() + QStringLiteral("Click"))) continue;
        Member member = m.captured(2).isEmpty() ? &TMainHandlers::spHandbuchClick : &TMainHandlers::spHandbuchExecClick;
        if (b->objectName() == QLatin1String("spHandbuch12")) member = &TMainHandlers::spHandbuchMP3;
        connect(b, &QAbstractButton::clicked, this, [this, b, member] {
            DispatchGuarded(b, [&] {
                (this->*member)(b);
                return true;
            });
        });
        boundButtons_ << b->objectName();
    }
    form_->installEventFilter(this);
    placeDatabaseTree();
}

void TMainHandlers::placeDatabaseTree() {
    auto* sheet = FindComponentAs<TTabSheet>(form_, QStringLiteral("tabExtraDatabase"));
    if (!sheet) return;
    QTreeWidget* tv = FindComponentAs<QTreeWidget>(form_, QStringLiteral("tvDatenbank"));
    // a tree still waiting among the named components moves onto the console sheet
    if (tv && tv->parentWidget() && tv->parentWidget()->objectName() != QLatin1String("panNamedComponents")) return;
    if (!tv) tv = CreateDatabaseTreeView(form_, sheet);
    tv->setHeaderHidden(true);
    tv->setParent(sheet);
    auto* lay = qobject_cast<QBoxLayout*>(sheet->layout());
    if (!sheet->layout()) lay = new QHBoxLayout(sheet);
    if (lay) lay->insertWidget(0, tv, 1);
    tv->show();
}

bool TMainHandlers::eventFilter(QObject* watched, QEvent* event) {
    if (watched != form_) return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::DragEnter) {
        auto* e = static_cast<QDragEnterEvent*>(event);
        if (e->mimeData()->hasUrls()) e->acceptProposedAction();
        return false;
    }
    if (event->type() != QEvent::Drop) return false;
    auto* e = static_cast<QDropEvent*>(event);
    QStringList files;
    for (const QUrl& u : e->mimeData()->urls())
        if (u.isLocalFile()) files << u.toLocalFile();
    QWidget* target = form_->childAt(e->position().toPoint());
    DispatchGuarded(form_, [&] {
        FormDropFiles(target, files);
        return true;
    });
    e->acceptProposedAction();
    return true;
}

// ---- FindQueryHost ------------------------------------------------------------------------

QObject* TMainHandlers::PageControl(const QString& name) const { return FindComponentAs<TPageControl>(form_, name); }

bool TMainHandlers::IsPageControl(const QObject* o) const { return qobject_cast<const QTabWidget*>(o) != nullptr; }

QObject* TMainHandlers::ActiveSheet(const QObject* pageControl) const {
    auto* pc = qobject_cast<const TPageControl*>(pageControl);
    if (pc) return pc->ActivePage();
    auto* tw = qobject_cast<const QTabWidget*>(pageControl);
    return tw ? tw->currentWidget() : nullptr;
}

bool TMainHandlers::IsMenuItem(const QObject* o) const { return qobject_cast<const QAction*>(o) != nullptr; }

QObject* TMainHandlers::ActiveControl() const {
    if (ActiveControlOverride) return ActiveControlOverride;
    return form_->focusWidget();
}

int TMainHandlers::SearchKind() const {
    auto checked = [this](const char* n) {
        auto* rb = FindComponentAs<QAbstractButton>(form_, QLatin1String(n));
        return rb && rb->isChecked();
    };
    if (checked("rbSuchBaut")) return 1;
    if (checked("rbSuchHist")) return 2;
    if (checked("rbSuchWissen")) return 3;
    return 0;
}

void TMainHandlers::PostContactFrame() { Call(QStringLiteral("PostContactFrame")); }

// ---- PageButtonsHost ----------------------------------------------------------------------

TDataSet* TMainHandlers::FindQuery(QObject* sender) {
    if (!sender) return nullptr;
    if (auto* ds = dynamic_cast<TDataSet*>(sender)) return ds;
    // a form placed in a page with a dataset of its own (a contact kind's frame) names it
    for (QObject* o = sender; o; o = o->parent())
        if (auto* own = dynamic_cast<TDataSet*>(o->property("OwnDataSet").value<QObject*>())) return own;
    const QString name = vorak::FindQuery(sender, *this);
    return name.isEmpty() ? nullptr : Dataset(name);
}

bool TMainHandlers::ReadOnlyMode() const { return host_ && host_->ReadOnlyMode(); }

void* TMainHandlers::TypSelectedParentNode() { return TypTreeSelectedParent(tvTyp()); }

QVariant TMainHandlers::TypNodeData(void* node) { return TypTreeNodeData(node); }

void TMainHandlers::TypAddNodeAndEdit(void* parent, const QString& text, qint64 id) {
    if (QTreeWidget* tv = tvTyp()) TypTreeAddAndEdit(tv, parent, text, id);
}

void TMainHandlers::TypTreeCopyToBTyp() { Call(QStringLiteral("TypTreeCopyToBTyp")); }

void TMainHandlers::QueueCall(std::function<void()> fn) {
    QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

void TMainHandlers::qPPosDoOpen() { Call(QStringLiteral("qPPosDoOpen")); }

void TMainHandlers::qPGPosDoOpen() { Call(QStringLiteral("qPGPosDoOpen")); }

bool TMainHandlers::RefuseEdit(EditKind kind) const { return host_ && host_->RefuseEdit(kind); }

void TMainHandlers::PopupAt(QWidget* menu, const QPoint& global) {
    LastPopupPos = global;
    if (ShowPopup) ShowPopup(menu, global);
}

// ---- shared utilities ---------------------------------------------------------------------

void TMainHandlers::Fillcbo(const QString& table, QComboBox* combo, const QString& where) {
    if (!combo) return;
    TraceScope trace(QStringLiteral("Fillcbo.") + combo->objectName() + u'.' + table);
    // The change and close-up handlers stay detached while the list is rebuilt; the
    // blocker restores them also when the query fails.
    const QSignalBlocker block(combo);
    combo->clear();
    auto* blocked = FindComponentAs<QAbstractButton>(form_, QStringLiteral("chkAdrGesperrt"));
    const QString caption = blocked ? blocked->text() : QStringLiteral("Gesperrt");
    const std::vector<FillcboItem> items =
        FillcboItems(Conn().Handle(), DBType(), table, where, caption);
    for (const FillcboItem& it : items) combo->addItem(it.text, it.id);
}

TOpenDialog* TMainHandlers::linkDialog(const QString& name) {
    auto* oDlg = FindComponentAs<TOpenDialog>(form_, QStringLiteral("oDlg"));
    if (name == QLatin1String("oDlg") || !oDlg) return oDlg;
    if (auto* d = FindComponentAs<TOpenDialog>(form_, name)) return d;
    auto* d = MakeComponent<TOpenDialog>(form_, name, form_);
    d->Title = oDlg->Title;
    d->Filter = oDlg->Filter;
    d->DefaultExt = oDlg->DefaultExt;
    d->FilterIndex = oDlg->FilterIndex;
    SetTag(d, -1);
    return d;
}

void TMainHandlers::spHandbuchClick(QObject* sender) {
    TraceScope trace(QStringLiteral("spHandbuchClick"));
    TDataSet* ds = FindQuery(sender);
    if (!ds || ds->ReadOnly() || ReadOnlyMode()) return;
    const bool pdf = qobject_cast<TSpeedButton*>(sender) && sender->objectName().contains(QLatin1String("PDF"));
    TField* field = ds->FindField(pdf ? QStringLiteral("HandbuchPDF") : QStringLiteral("Handbuch"));
    if (!field) return;
    for (const char* n : {"oDlgProjekt", "oDlgGeraet", "oDlgDoku"}) linkDialog(QLatin1String(n));
    TOpenDialog* dialog = linkDialog(QStringLiteral("oDlg"));
    if (!dialog) return;
    QString start = field->DisplayText();
    if (!start.isEmpty()) {
        const QFileInfo fi(start);
        if (!fi.exists()) {
            start.clear();
        } else {
            dialog->FileName = start;
            start = fi.isDir() ? fi.absoluteFilePath() : fi.absolutePath();
        }
    }
    if (start.isEmpty()) {
        auto sheet = [this](const char* pc) {
            QObject* s = ActiveSheet(PageControl(QLatin1String(pc)));
            return s ? s->objectName() : QString();
        };
        const QString main = sheet("pgMain");
        QString macro = QStringLiteral("($H)");
        if (main == QLatin1String("tabProjekt") ||
            (main == QLatin1String("tabExtras") && sheet("pgExtra") == QLatin1String("tabExtraHistorie"))) {
            const QString sub = sheet("pgProjMain");
            if (sub == QLatin1String("tabPGeraet")) {
                dialog = linkDialog(QStringLiteral("oDlgGeraet"));
                macro = QStringLiteral("($G)");
            } else if (sub == QLatin1String("tabPDoku")) {
                dialog = linkDialog(QStringLiteral("oDlgDoku"));
                macro = QStringLiteral("($D)");
            } else {
                dialog = linkDialog(QStringLiteral("oDlgProjekt"));
                macro = QStringLiteral("($P)");
            }
            if (ExpandLinkPath(macro, false).isEmpty()) macro = QStringLiteral("($H)");
        }
        start = ExpandLinkPath(macro, false);
    }
    dialog->InitialDir = start;
    const QString chosen = RunOpenDialog ? RunOpenDialog(*dialog) : QString();
    if (chosen.isEmpty()) return;
    if (!editing(ds)) ds->Edit();
    field->SetAsString(ShortenLinkPath(chosen));
}

void TMainHandlers::spHandbuchMP3(QObject* sender) {
    TraceScope trace(QStringLiteral("spHandbuchMP3"));
    spHandbuchClick(sender);
    TDataSet* mp3 = Dataset(QStringLiteral("qMP3"));
    TField* path = mp3 && mp3->Active() ? mp3->FindField(QStringLiteral("Handbuch")) : nullptr;
    TField* kind = mp3 && mp3->Active() ? mp3->FindField(QStringLiteral("FileTyp")) : nullptr;
    // only a record being edited takes the mark (a cancelled choice leaves it alone)
    if (path && kind && editing(mp3) && path->AsString().endsWith(QLatin1String(".mp3"), Qt::CaseInsensitive))
        kind->SetAsInteger(1);
    Call(QStringLiteral("mnMP3ID3TagReadClick"));
}

void TMainHandlers::spHandbuchExecClick(QObject* sender) {
    TraceScope trace(QStringLiteral("spHandbuchExecClick"));
    TDataSet* ds = FindQuery(sender);
    if (!ds || !ds->Active()) return;
    QString name = QStringLiteral("Handbuch");
    if (qobject_cast<TSpeedButton*>(sender)) {
        const QString n = sender->objectName();
        if (n.contains(QLatin1String("PDF"))) name = QStringLiteral("HandbuchPDF");
        if (n == QLatin1String("spHandbuch17Exec") || n == QLatin1String("spHandbuchPDF18Exec")) {
            TDataSet* doku = Dataset(QStringLiteral("qPDoku"));
            TField* quelle = doku && doku->Active() ? doku->FindField(QStringLiteral("QuelleDoku")) : nullptr;
            if (quelle && quelle->AsInteger() != 0) name = QStringLiteral("Doku") + name;
        }
    }
    TField* field = ds->FindField(name);
    if (!field) return;
    const QString text = field->DisplayText();
    if (text.isEmpty()) return;
    const QFileInfo fi(text);
    if (fi.exists()) {
        if (host_) host_->SetStatusText(LangText(12) + u' ' + text, 0);
    } else {
        if (host_) host_->SetStatusText(LangText(11) + u' ' + WebLinkWithScheme(text), 0);
    }
    OpenStoredLink(text);
}

void TMainHandlers::FormDropFiles(QObject* target, const QStringList& fileNames) {
    TraceScope trace(QStringLiteral("FormDropFiles"));
    if (!target) return;
    if (TField* field = boundField(target)) {
        const QString fn = field->FieldName();
        const bool link = fn.left(8).compare(QLatin1String("Handbuch"), Qt::CaseInsensitive) == 0;
        const bool dir = fn.compare(QLatin1String("DirZiel"), Qt::CaseInsensitive) == 0;
        if (!link && !dir) return;
        for (const QString& raw : fileNames) {
            const QString entry = raw.trimmed();
            const QFileInfo fi(entry);
            if (!fi.exists() || (dir && !fi.isDir())) continue;
            TDataSet* ds = field->DataSet();
            if (!editing(ds)) ds->Edit();
            field->SetAsString(ShortenLinkPath(entry));
            return;
        }
        return;
    }
    // a picture strip: its inner panel or one of its pictures; the host panel's Tag names it
    TBildStrip* strip = nullptr;
    for (TBildStrip* s : TBildStrip::StripList()) {
        if (!s->panPic || (target != s->panPic && target->parent() != s->panPic)) continue;
        QWidget* host = s->panPic->parentWidget();
        if (host && Tag(host) != 0 && host->property("BildList").value<void*>() == static_cast<void*>(s)) strip = s;
        break;
    }
    if (!strip) return;
    for (const QString& raw : fileNames) {
        const QString entry = raw.trimmed();
        const QFileInfo fi(entry);
        if (!IsPictureFileName(entry) || !fi.isFile() || !fi.isReadable()) continue;
        strip->BildEinfDatei(entry);
        return;
    }
}

void TMainHandlers::CalcPreisSumme(TField* unitPrice, TField* quantity, TField* discount, TField* total) {
    TraceScope trace(QStringLiteral("CalcPreisSumme"));
    if (!quantity || !total || !unitPrice || !editing(quantity->DataSet())) return;
    const std::optional<double> t =
        CalcPreisSummeValue(unitPrice->AsVariant(), quantity->AsVariant(), discount ? discount->AsVariant() : QVariant());
    const bool ro = total->ReadOnly();
    total->SetReadOnly(false);
    if (!t) {
        if (!total->IsNull()) total->Clear();
    } else if (total->IsNull() || total->AsFloat() != *t) {
        total->SetAsFloat(*t);
    }
    total->SetReadOnly(ro);
}

void TMainHandlers::CheckActiveControlToDB() {
    TraceScope trace(QStringLiteral("CheckActiveControlToDB"));
    QObject* active = ActiveControl();
    auto* edit = qobject_cast<TDBEdit*>(active);
    TField* field = edit ? edit->Field() : nullptr;
    if (!field || !editing(field->DataSet())) return;
    const QString text = edit->text();
    if (field->OnSetText) field->OnSetText(*field, text);
    else field->SetAsString(text);
}

void TMainHandlers::CheckPostBauteil(bool skipParts) {
    TraceScope trace(QStringLiteral("CheckPostBauteil"));
    if (!skipParts) postIfEditing(Dataset(QStringLiteral("qBauteil")));
    postIfEditing(Dataset(QStringLiteral("qBVari")));
    postIfEditing(Dataset(QStringLiteral("qBAdr")));
    if (editing(Dataset(QStringLiteral("qBKiste")))) Call(QStringLiteral("qBKisteBeforePost"), nullptr);
}

void TMainHandlers::CheckPostProjekt() {
    TraceScope trace(QStringLiteral("CheckPostProjekt"));
    for (const char* n : {"qProjekt", "qPPos", "qHist1", "qPKost", "qPKostPos", "qPVers", "qPDoku"})
        postIfEditing(Dataset(QLatin1String(n)));
}

void TMainHandlers::CheckPostPGeraet() {
    TraceScope trace(QStringLiteral("CheckPostPGeraet"));
    for (const char* n : {"qPGeraet", "qPGPos", "qHist2", "qPGKost", "qPGKostPos", "qPGVers", "qPGDoku"})
        postIfEditing(Dataset(QLatin1String(n)));
}

void TMainHandlers::CheckPostEinzelgerat() {
    TraceScope trace(QStringLiteral("CheckPostEinzelgerat"));
    for (const char* n : {"qPEinzel", "qHist3"}) postIfEditing(Dataset(QLatin1String(n)));
}

void TMainHandlers::StartSuchTimer(int bits) { searchTimer_.StartSuchTimer(bits); }

}  // namespace vorak
