#include "projects/pages/forms/docfilter_form.h"

#include <QAction>
#include <QComboBox>
#include <QMouseEvent>
#include <QSignalBlocker>

#include <QFileInfo>
#include <tuple>
#include <QUrl>

#include "database/dataset.h"
#include "foundation/KvUtilK.h"
#include "foundation/dialogs.h"
#include "database/handlers.h"
#include "projects/data/docfilter.h"
#include "projects/data/forms/doku_form.h"
#include "projects/data/versions.h"
#include "ui/auswahl.h"
#include "ui/components.h"
#include "ui/datasetscope.h"
#include "ui/forms/components.h"
#include "ui/forms/grideditors.h"
#include "ui/fielddisplay_handlers.h"
#include "ui/forms/mainpage.h"
#include "ui/mainhost.h"

namespace vorak {

struct TDocFilters::Side {
    const char* dataset;
    const char* statusPrefix;
    const char* filterButton;
    const char* filterMenu;
    const char* menuHandler;
    const char* statusHandler;
    const char* filterHandler;
    const char* versionButton;
    const char* versionHandler;
    const char* dataChange;
    const char* doOpen;
    bool registerList;
};

namespace {

const TDocFilters::Side kSides[] = {
    {"qDoku", "spPDoku", "spPDokuFilter", "popPDokuStatus", "mnPDokuClick", "spPDokuStatusClick", "spPDokuFilterClick",
     "spPDokuVersion", "spPDokuVersionClick", "dsDokuDataChange", "DoOpenDoku", true},
    {"qPDoku", "spPPDoku", "spPPDokuFilter", "popPPDokuStatus", "mnPPDokuClick", "spPPDokuStatusClick",
     "spPPDokuFilterClick", "spPPDVersion", "spPPDVersionClick", "dsPDokuDataChange", "DoOpenPDoku", false},
    {"qPGDoku", "spPGDoku", "spPGDokuFilter", "popPGDokuStatus", "mnPGPDokuClick", "spPGDokuStatusClick",
     "spPGDokuFilterClick", "spPGDVersion", "spPGDVersionClick", "dsPGDokuDataChange", "DoOpenPGDoku", false},
};

QVariant Value(const TDataSet& ds, const char* name) { return DokuValue(ds, name); }

QList<QAction*> StatusItems(TPopupMenu* menu) {
    QList<QAction*> items;
    if (menu)
        for (QAction* a : menu->actions())
            if (a->isCheckable()) items << a;
    return items;
}

// The right release on a filter button shows its status menu.
class RightRelease : public QObject {
public:
    RightRelease(std::function<void()> fn, QObject* parent) : QObject(parent), fn_(std::move(fn)) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton)
            RunLogged(fn_);
        return false;
    }

private:
    std::function<void()> fn_;
};

}  // namespace

void OnRightRelease(QObject* target, std::function<void()> fn) {
    if (target) target->installEventFilter(new RightRelease(std::move(fn), target));
}

TDocFilters::TDocFilters(QWidget* owner) : QObject(owner), owner_(owner) {}

QObject* TDocFilters::Find(const char* name) const { return FindComponent(owner_, QLatin1String(name)); }

TDataSet* TDocFilters::Data(const char* name) const { return dynamic_cast<TDataSet*>(Find(name)); }

void TDocFilters::CreateComponents() {
    auto named = [this](const QString& n, std::function<void(QObject*)> fn) {
        RegisterHandler(owner_, n, [fn](QObject* s) { RunLogged([&] { fn(s); }); });
    };
    auto clicked = [this](QObject* o, std::function<void(QObject*)> fn) {
        if (auto* b = qobject_cast<QAbstractButton*>(o))
            QObject::connect(b, &QAbstractButton::clicked, this, [fn, b] { RunLogged([&] { fn(b); }); });
    };
    for (const Side& side : kSides) {
        const Side* s = &side;
        named(QLatin1String(s->statusHandler), [this, s](QObject* o) { StatusClick(*s, o); });
        named(QLatin1String(s->filterHandler), [this, s](QObject* o) { FilterClick(*s, o); });
        named(QLatin1String(s->filterHandler).chopped(5) + QStringLiteral("MouseUp"), [this, s](QObject*) { ShowFilterMenu(*s); });
        named(QLatin1String(s->menuHandler), [this, s](QObject* o) { FilterMenuClick(*s, o); });
        named(QLatin1String(s->versionHandler), [this, s](QObject*) { CallHandler(owner_, QLatin1String(s->doOpen), nullptr); });
        for (const VersionStatusInfo& st : VersionStatuses())
            clicked(FindComponent(owner_, QLatin1String(s->statusPrefix) + QLatin1String(st.suffix)),
                    [this, s](QObject* o) { StatusClick(*s, o); });
        clicked(Find(s->filterButton), [this, s](QObject* o) { FilterClick(*s, o); });
        OnRightRelease(Find(s->filterButton), [this, s] { ShowFilterMenu(*s); });
        clicked(Find(s->versionButton), [this, s](QObject*) { CallHandler(owner_, QLatin1String(s->doOpen), nullptr); });
    }
    named(QStringLiteral("spPDokuArchivClick"), [this](QObject*) { CallHandler(owner_, QStringLiteral("DoOpenDoku"), nullptr); });
    clicked(Find("spPDokuArchiv"), [this](QObject*) { CallHandler(owner_, QStringLiteral("DoOpenDoku"), nullptr); });
    for (const char* c : {"cboPPDoku", "cboPGDoku"}) {
        const char* list = c[3] == 'P' && c[4] == 'P' ? "qPDoku" : "qPGDoku";
        named(QLatin1String(c) + QStringLiteral("Change"), [this, list](QObject* o) { DocComboChange(list, o); });
        if (auto* combo = qobject_cast<QComboBox*>(Find(c)))
            HandlersOf(combo).OnChange = [this, list](QObject* o) { RunLogged([&] { DocComboChange(list, o); }); };
    }
    // spPPDokuClick serves both choose buttons; the sender tells the list
    named(QStringLiteral("spPPDokuClick"), [this](QObject* o) {
        const bool device = o && o->objectName() == QLatin1String("spPGDoku");
        PickDocument(device ? "qPGDoku" : "qPDoku", device ? "cboPGDoku" : "cboPPDoku", o);
    });
    clicked(Find("spPPDoku"), [this](QObject* o) { PickDocument("qPDoku", "cboPPDoku", o); });
    clicked(Find("spPGDoku"), [this](QObject* o) { PickDocument("qPGDoku", "cboPGDoku", o); });
    named(QStringLiteral("spDirZielClick"), [this](QObject*) { DirTargetClick(); });
    named(QStringLiteral("spDirZielExecClick"), [this](QObject*) { DirTargetExecClick(); });
    clicked(Find("spDirZiel"), [this](QObject*) { DirTargetClick(); });
    clicked(Find("spDirZielExec"), [this](QObject*) { DirTargetExecClick(); });
    const std::tuple<const char*, const char*, const char*> topics[] = {
        {"qDoku", "spFilterDokuThema", nullptr},
        {"qPDoku", "spFilterPDokuThema", "cboPPDokuThema"},
        {"qPGDoku", "spFilterPGDokuThema", "cboPGDokuThema"}};
    for (const auto& [list, button, combo] : topics) {
        const char *l = list, *b = button, *c = combo;
        named(QLatin1String(b) + QStringLiteral("Click"), [this, l, b, c](QObject*) { TopicFilterClick(l, b, c); });
        clicked(Find(b), [this, l, b, c](QObject*) { TopicFilterClick(l, b, c); });
    }
    named(QStringLiteral("UnfilterDoku"), [this](QObject*) { UnfilterDoku(); });
}

void TDocFilters::StatusClick(const Side& side, QObject* sender) {
    if (!qobject_cast<TSpeedButton*>(sender)) return;
    TDataSet* ds = Data(side.dataset);
    if (!ds || !ds->Active()) return;
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(side.statusHandler));
    DocStatusClickInput in;
    in.registerList = side.registerList;
    in.listReadOnly = ds->ReadOnly() || DokuReadOnlyMode() || ds->IsEmpty();
    in.archiv = Value(*ds, "Archiv");
    in.version = Value(*ds, "Version");
    in.quelleDoku = Value(*ds, "QuelleDoku");
    // a locked row only shows its stored status again
    if (!DocStatusClickWrites(in)) {
        CallHandler(owner_, QLatin1String(side.dataChange), nullptr);
        return;
    }
    const int tag = Tag(sender);
    const QVariant status = Value(*ds, "Status");
    if (status.isValid() && !status.isNull() && status.toLongLong() == tag) return;
    if (!Editing(*ds)) ds->Edit();
    CallHandler(owner_, QStringLiteral("CheckActiveControlToDB"), nullptr);
    WriteLocked(ds->FindField(QStringLiteral("Status")), tag);
}

void TDocFilters::FilterClick(const Side& side, QObject* sender) {
    auto* button = qobject_cast<TSpeedButton*>(sender);
    TDataSet* ds = Data(side.dataset);
    if (!button || !ds || !ds->Active()) return;
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(side.filterHandler));
    const QList<QAction*> items = StatusItems(qobject_cast<TPopupMenu*>(Find(side.filterMenu)));
    QList<int> tags;
    for (QAction* a : items) tags << Tag(a);
    const bool down = button->Down();
    const QList<bool> checks = DocStatusFilterChecks(down, Value(*ds, "Status"), tags);
    for (int i = 0; i < items.size(); ++i) items[i]->setChecked(checks[i]);
    if (!down) button->setDown(false);
    CallHandler(owner_, QLatin1String(side.doOpen), nullptr);
}

void TDocFilters::FilterMenuClick(const Side& side, QObject* sender) {
    // the item toggled itself; the filter is down while one item is unchecked
    auto* menu = qobject_cast<TPopupMenu*>(Find(side.filterMenu));
    auto* item = qobject_cast<QAction*>(sender);
    if (!menu || (item && !menu->actions().contains(item))) return;
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(side.menuHandler));
    bool all = true;
    for (QAction* a : StatusItems(menu)) all = all && a->isChecked();
    if (auto* b = qobject_cast<TSpeedButton*>(Find(side.filterButton))) b->setDown(!all);
    CallHandler(owner_, QLatin1String(side.doOpen), nullptr);
}

void TDocFilters::ShowFilterMenu(const Side& side) {
    auto* button = qobject_cast<QWidget*>(Find(side.filterButton));
    auto* menu = qobject_cast<TPopupMenu*>(Find(side.filterMenu));
    if (!button || !menu) return;
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

void TDocFilters::DocComboChange(const char* list, QObject* sender) {
    // cboPPDokuChange / cboPGDokuChange: the chosen register document becomes the link
    auto* combo = qobject_cast<QComboBox*>(sender);
    TDataSet* ds = Data(list);
    if (!combo || !ds || !ds->Active() || ds->ReadOnly() || DokuReadOnlyMode()) return;
    TField* field = ds->FindField(QStringLiteral("Doku_ID"));
    if (!field) return;
    const qint64 id = combo->currentIndex() >= 0 ? combo->currentData().toLongLong() : 0;
    const QVariant now = Value(*ds, "Doku_ID");
    if ((now.isNull() || !now.isValid() ? 0 : now.toLongLong()) == id && !ds->IsEmpty()) return;
    if (ds->IsEmpty() && !Editing(*ds)) ds->Append();
    else if (!Editing(*ds)) ds->Edit();
    if (id > 0) field->SetAsLargeInt(id);
    else field->Clear();
}

void TDocFilters::PickDocument(const char* list, const char* comboName, QObject* sender) {
    TDataSet* ds = Data(list);
    if (!ds || !ds->Active() || !ds->FindField(QStringLiteral("Doku_ID")) || ds->ReadOnly() || DokuReadOnlyMode()) return;
    TraceScope t(QStringLiteral("TfrmMain.spPPDokuClick"));
    const QVariant now = Value(*ds, "Doku_ID");
    const qint64 current = now.isValid() && !now.isNull() ? now.toLongLong() : 0;
    TAuswahlParams p;
    p.Mode = 6;
    p.DokuID = int(current);
    auto* button = qobject_cast<QWidget*>(sender);
    p.caption = button && !button->toolTip().isEmpty() ? button->toolTip() : QStringLiteral("Auswahl Dokumentation");
    if (button) p.topLeft = button->mapToGlobal(QPoint(0, button->height()));
    const std::optional<TAuswahlParams> r = AuswahlPicker::instance().pick(p);
    if (!r || r->DokuID == current) return;
    if (ds->IsEmpty() && !Editing(*ds)) ds->Append();
    else if (!Editing(*ds)) ds->Edit();
    if (auto* combo = qobject_cast<QComboBox*>(Find(comboName))) {
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(combo->findData(qlonglong(r->DokuID)));
    }
    TField* field = ds->FindField(QStringLiteral("Doku_ID"));
    if (r->DokuID > 0) field->SetAsLargeInt(r->DokuID);
    else field->Clear();
}

namespace {

QString ExpandLink(const QString& stored) {
    const FieldDisplay& fd = MainFieldDisplay();
    return fd.ExpandLinkPath ? fd.ExpandLinkPath(stored, false) : stored;
}

}  // namespace

void TDocFilters::DirTargetClick() {
    TDataSet* ds = Data("qDoku");
    if (!ds || !ds->Active() || !ds->FindField(QStringLiteral("DirZiel")) || DokuReadOnlyMode()) return;
    TraceScope t(QStringLiteral("TfrmMain.spDirZielClick"));
    QString start = ExpandLink(Value(*ds, "DirZiel").toString());
    if (!start.isEmpty() && !QFileInfo::exists(start)) start.clear();
    if (start.isEmpty()) {
        auto* pages = qobject_cast<TPageControl*>(Find("pgProjMain"));
        const QString sheet = pages && pages->ActivePage() ? pages->ActivePage()->objectName() : QString();
        start = ExpandLink(DirTargetStartMacro(sheet));
        if (start.isEmpty() || start.startsWith(QLatin1Char('('))) start = ExpandLink(QStringLiteral("($H)"));
    }
    const std::optional<QString> dir = Dialogs::instance().chooseDirectory(QStringLiteral("Auswahl Zielverzeichnis"), start);
    if (!dir) return;
    if (ds->IsEmpty() && !Editing(*ds)) ds->Append();
    else if (!Editing(*ds)) ds->Edit();
    const FieldDisplay& fd = MainFieldDisplay();
    ds->FieldByName(QStringLiteral("DirZiel"))->SetAsString(fd.ShortenLinkPath ? fd.ShortenLinkPath(*dir) : *dir);
}

void TDocFilters::DirTargetExecClick() {
    TDataSet* ds = Data("qDoku");
    if (!ds || !ds->Active() || !ds->FindField(QStringLiteral("DirZiel"))) return;
    const QString target = ExpandLink(Value(*ds, "DirZiel").toString());
    if (target.isEmpty()) return;
    TraceScope t(QStringLiteral("TfrmMain.spDirZielExecClick"));
    const FieldDisplay& fd = MainFieldDisplay();
    TMainHost* host = TMainHost::instance();
    // a stored text is data: a local target is opened as a file, never run
    if (QFileInfo::exists(target)) {
        if (host) host->SetStatusText(fd.LangText(12) + QLatin1Char(' ') + target, 0);
        ExternalLauncher::instance().openUrl(QUrl::fromLocalFile(target).toString());
        return;
    }
    const QString link = DirTargetLink(target);
    if (host) host->SetStatusText(fd.LangText(11) + QLatin1Char(' ') + link, 0);
    StartBrowser(link);
}

void TDocFilters::TopicFilterClick(const char* list, const char* buttonName, const char* topicCombo) {
    TDataSet* ds = Data(list);
    auto* button = qobject_cast<TSpeedButton*>(Find(buttonName));
    if (!ds || !ds->Active() || !button) return;
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(buttonName) + QStringLiteral("Click"));
    if (Editing(*ds)) ds->Post();
    if (button->Down()) {
        // the register takes the row's topic, the lists the text of their topic combo
        auto* combo = topicCombo ? qobject_cast<QComboBox*>(Find(topicCombo)) : nullptr;
        const QString topic = combo ? combo->currentText() : Value(*ds, "Thema").toString();
        ds->SetFilter(DocTopicFilter(topic, false, topicCombo != nullptr));
    } else {
        ds->SetFilter(nullptr);
    }
    ds->SetFiltered(button->Down());
}

void TDocFilters::UnfilterDoku() {
    TraceScope t(QStringLiteral("TfrmMain.UnfilterDoku"));
    bool changed = false;
    if (auto* topic = qobject_cast<TSpeedButton*>(Find("spFilterDokuThema")); topic && topic->Down()) {
        topic->setDown(false);
        if (TDataSet* ds = Data("qDoku")) {
            ds->SetFilter(nullptr);
            ds->SetFiltered(false);
        }
    }
    for (const char* b : {"spPDokuArchiv", "spPDokuVersion"})
        if (auto* btn = qobject_cast<TSpeedButton*>(Find(b)); btn && btn->Down()) {
            btn->setDown(false);
            changed = true;
        }
    if (auto* filter = qobject_cast<TSpeedButton*>(Find("spPDokuFilter")); filter && filter->Down()) {
        filter->setDown(false);
        for (QAction* a : StatusItems(qobject_cast<TPopupMenu*>(Find("popPDokuStatus")))) a->setChecked(true);
        changed = true;
    }
    // one reopen shows the register in its plain view
    if (changed) CallHandler(owner_, QStringLiteral("DoOpenDoku"), nullptr);
}

}  // namespace vorak
