/*
 * Wires the filter, status, version, topic, picker and target directory controls of three document
 * lists, both as routines registered by name and as signals of the widgets. A constant table names
 * the parts of each list, so one set of methods serves the three. Widgets and datasets are looked
 * up by name when a handler runs, and most handlers return quietly when theirs is absent or
 * closed. Handlers that write a field leave the record in edit state for others to post. A list's
 * status filter and topic filter exclude each other: the first reopens the list, the second
 * filters the loaded rows.
 */
#include "projects/pages/forms/docfilter_form.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QSignalBlocker>

#include <QFileInfo>
#include <tuple>
#include <QUrl>

#include "database/connection.h"
#include "database/dataset.h"
#include "foundation/KvUtilK.h"
#include "foundation/dialogs.h"
#include "database/handlers.h"
#include "projects/data/docfilter.h"
#include "projects/data/forms/doku_form.h"
#include "projects/data/forms/dokulist_form.h"
#include "projects/data/forms/listhelpers.h"
#include "projects/data/versions.h"
#include "projects/pages/forms/filterbutton.h"
#include "ui/auswahl.h"
#include "ui/components.h"
#include "ui/datasetscope.h"
#include "ui/forms/components.h"
#include "ui/forms/grideditors.h"
#include "ui/fielddisplay_handlers.h"
#include "ui/forms/mainpage.h"
#include "ui/mainhost.h"

namespace vorak {

// Names are stored instead of pointers because the widgets and datasets are resolved through Find
// and Data at the moment of use.
struct TDocFilters::Side {
    const char* dataset;
    const char* statusPrefix;
    const char* filterButton;
    const char* filterMenu;
    const char* menuHandler;
    const char* statusHandler;
    const char* versionButton;
    const char* versionHandler;
    const char* dataChange;
    const char* doOpen;
    bool registerList;
    const char* topicButton;  // the status filter's partner in its group
    // The null value also marks the register in TopicFilterClick and TopicFilterChoice, so it has
    // to agree with registerList, which StatusClick uses.
    const char* topicCombo;   // the lists' topic (the register takes the row's)
};

namespace {

// The handlers made in CreateComponents keep pointers to these entries, so the array must live as
// long as they do; static storage sees to that.
const TDocFilters::Side kSides[] = {
    {"qDoku", "spPDoku", "spPDokuFilter", "popPDokuStatus", "mnPDokuClick", "spPDokuStatusClick",
     "spPDokuVersion", "spPDokuVersionClick", "dsDokuDataChange", "DoOpenDoku", true,
     "spFilterDokuThema", nullptr},
    {"qPDoku", "spPPDoku", "spPPDokuFilter", "popPPDokuStatus", "mnPPDokuClick", "spPPDokuStatusClick",
     "spPPDVersion", "spPPDVersionClick", "dsPDokuDataChange", "DoOpenPDoku", false,
     "spFilterPDokuThema", "cboPPDokuThema"},
    {"qPGDoku", "spPGDoku", "spPGDokuFilter", "popPGDokuStatus", "mnPGPDokuClick", "spPGDokuStatusClick",
     "spPGDVersion", "spPGDVersionClick", "dsPGDokuDataChange", "DoOpenPGDoku", false,
     "spFilterPGDokuThema", "cboPGDokuThema"},
};

QVariant Value(const TDataSet& ds, const char* name) { return DokuValue(ds, name); }

// Takes the checkable actions only, which leaves out separators and plain commands. A null menu
// gives an empty list, so the result of a failed lookup can be passed straight in.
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
        // False lets the event travel on to the button, so the filter watches the release without
        // swallowing it.
        return false;
    }

private:
    std::function<void()> fn_;
};

}  // namespace

// The filter object is a child of target and is deleted with it. A second call for the same target
// adds a second filter, and both functions would then run on one release.
void OnRightRelease(QObject* target, std::function<void()> fn) {
    if (target) target->installEventFilter(new RightRelease(std::move(fn), target));
}

TDocFilters::TDocFilters(QWidget* owner, PopupFn popup) : QObject(owner), owner_(owner), popup_(std::move(popup)) {}

QObject* TDocFilters::Find(const char* name) const { return FindComponent(owner_, QLatin1String(name)); }

// Gives null for an unknown name and for a component that is no dataset, so callers need a single
// check for both.
TDataSet* TDocFilters::Data(const char* name) const { return dynamic_cast<TDataSet*>(Find(name)); }

// Needs the page's widgets to exist already: a button or combo not found here gets no signal
// connection, although its routine is still registered by name. Run it once, since a second run
// would connect the buttons again and each click would then be handled twice.
void TDocFilters::CreateComponents() {
    auto named = [this](const QString& n, std::function<void(QObject*)> fn) {
        RegisterHandler(owner_, n, [fn](QObject* s) { RunLogged([&] { fn(s); }); });
    };
    // Accepts null, because qobject_cast of null is null; a missing button is simply skipped.
    // Using this object as context ends the connection when it is destroyed.
    auto clicked = [this](QObject* o, std::function<void(QObject*)> fn) {
        if (auto* b = qobject_cast<QAbstractButton*>(o))
            QObject::connect(b, &QAbstractButton::clicked, this, [fn, b] { RunLogged([&] { fn(b); }); });
    };
    for (const Side& side : kSides) {
        const Side* s = &side;
        named(QLatin1String(s->statusHandler), [this, s](QObject* o) { StatusClick(*s, o); });
        // the status filter: the button ticks the row's status (none as "nicht freigegeben") or
        // all, the list reopens with the ticked statuses
        const QString doOpen = QLatin1String(s->doOpen);
        FilterButtonBinding f = ReopenFilterBinding(owner_, QLatin1String(s->filterButton), QLatin1String(s->filterMenu),
                                                    QLatin1String(s->menuHandler), QLatin1String(s->dataset),
                                                    [this, doOpen] { CallHandler(owner_, doOpen, nullptr); });
        f.showPopup = popup_;
        // one group with the topic filter: the topic lets go, and its filter with it
        f.pressed = [this, s] { ReleaseTopicFilter(*s); };
        BindFilterButton(owner_, std::move(f));
        named(QLatin1String(s->versionHandler), [this, s](QObject*) { CallHandler(owner_, QLatin1String(s->doOpen), nullptr); });
        // The button names are put together from prefix and suffix: "spPDoku" and "NichtFrg" give
        // "spPDokuNichtFrg".
        for (const VersionStatusInfo& st : VersionStatuses())
            clicked(FindComponent(owner_, QLatin1String(s->statusPrefix) + QLatin1String(st.suffix)),
                    [this, s](QObject* o) { StatusClick(*s, o); });
        clicked(Find(s->versionButton), [this, s](QObject*) { CallHandler(owner_, QLatin1String(s->doOpen), nullptr); });
    }
    named(QStringLiteral("spPDokuArchivClick"), [this](QObject*) { CallHandler(owner_, QStringLiteral("DoOpenDoku"), nullptr); });
    clicked(Find("spPDokuArchiv"), [this](QObject*) { CallHandler(owner_, QStringLiteral("DoOpenDoku"), nullptr); });
    for (const char* c : {"cboPPDoku", "cboPGDoku"}) {
        // The fourth and fifth letters tell the combos apart: "cboPPDoku" has P and P and gets
        // qPDoku, "cboPGDoku" has P and G and gets qPGDoku. Another combo name added to the loop
        // would fall to qPGDoku unless it starts the same way.
        const char* list = c[3] == 'P' && c[4] == 'P' ? "qPDoku" : "qPGDoku";
        named(QLatin1String(c) + QStringLiteral("Change"), [this, list](QObject* o) { DocComboChange(list, o); });
        if (auto* combo = qobject_cast<QComboBox*>(Find(c)))
            HandlersOf(combo).OnChange = [this, list](QObject* o) { RunLogged([&] { DocComboChange(list, o); }); };
    }
    // spPPDokuClick serves both choose buttons; the sender tells the list
    named(QStringLiteral("spPPDokuClick"), [this](QObject* o) {
        // Without a sender, or with an unknown one, the project list is taken.
        const bool device = o && o->objectName() == QLatin1String("spPGDoku");
        PickDocument(device ? "qPGDoku" : "qPDoku", device ? "cboPGDoku" : "cboPPDoku", o);
    });
    clicked(Find("spPPDoku"), [this](QObject* o) { PickDocument("qPDoku", "cboPPDoku", o); });
    // spPPDBauteilClick serves both part buttons of the lists, the sender tells the list
    named(QStringLiteral("spPPDBauteilClick"), [this](QObject* o) {
        PickPart(o && o->objectName() == QLatin1String("spPGDBauteil") ? RecordKind::Device : RecordKind::Project, o);
    });
    for (const RecordKind kind : {RecordKind::Project, RecordKind::Device})
        clicked(Find(dokuListKindInfo(kind).partButton), [this, kind](QObject* o) { PickPart(kind, o); });
    clicked(Find("spPGDoku"), [this](QObject* o) { PickDocument("qPGDoku", "cboPGDoku", o); });
    named(QStringLiteral("spDirZielClick"), [this](QObject*) { DirTargetClick(); });
    named(QStringLiteral("spDirZielExecClick"), [this](QObject*) { DirTargetExecClick(); });
    clicked(Find("spDirZiel"), [this](QObject*) { DirTargetClick(); });
    clicked(Find("spDirZielExec"), [this](QObject*) { DirTargetExecClick(); });
    for (const Side& side : kSides) {
        const Side* s = &side;
        named(QLatin1String(s->topicButton) + QStringLiteral("Click"), [this, s](QObject*) { TopicFilterClick(*s); });
        clicked(Find(s->topicButton), [this, s](QObject*) { TopicFilterClick(*s); });
        named(QLatin1String(s->topicButton) + QStringLiteral("MouseUp"), [this, s](QObject*) { TopicFilterChoice(*s); });
        // The signal path acts on a plain right click only; with a modifier key held nothing
        // happens. The routine registered as MouseUp above makes no such check, so a caller by
        // name gets the choice in either case.
        OnRightRelease(Find(s->topicButton), [this, s] {
            if (QGuiApplication::keyboardModifiers() == Qt::NoModifier) TopicFilterChoice(*s);
        });
    }
    named(QStringLiteral("UnfilterDoku"), [this](QObject*) { UnfilterDoku(); });
}

void TDocFilters::StatusClick(const Side& side, QObject* sender) {
    // The sender's tag becomes the status further down, so a call without a speed button has
    // nothing to write.
    if (!qobject_cast<TSpeedButton*>(sender)) return;
    TDataSet* ds = Data(side.dataset);
    if (!ds || !ds->Active()) return;
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(side.statusHandler));
    DocStatusClickInput in;
    in.registerList = side.registerList;
    // An empty list counts as read-only here, so a status click does not append a row, unlike the
    // document pickers below.
    in.listReadOnly = ds->ReadOnly() || DokuReadOnlyMode() || ds->IsEmpty();
    in.archiv = Value(*ds, "Archiv");
    in.version = Value(*ds, "Version");
    in.quelleDoku = Value(*ds, "QuelleDoku");
    // a locked row only shows its stored status again
    if (!DocStatusClickWrites(in)) {
        // The click may already have changed which button is down, so the list's data-change
        // routine is called to bring the display back to the record.
        CallHandler(owner_, QLatin1String(side.dataChange), nullptr);
        return;
    }
    const int tag = Tag(sender);
    const QVariant status = Value(*ds, "Status");
    // The status already stored is not written again, which avoids opening an edit for nothing.
    // NULL does not count as 0: with a stored NULL and a button of tag 0 the code goes on and
    // writes 0.
    if (status.isValid() && !status.isNull() && status.toLongLong() == tag) return;
    if (!Editing(*ds)) ds->Edit();
    CallHandler(owner_, QStringLiteral("CheckActiveControlToDB"), nullptr);
    WriteLocked(ds->FindField(QStringLiteral("Status")), tag);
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
    // NULL is compared as 0, and so is a combo without a selection, so setting the combo to the
    // row's own value opens no edit. An empty list has no row to compare with and passes on to the
    // append below.
    if ((now.isNull() || !now.isValid() ? 0 : now.toLongLong()) == id && !ds->IsEmpty()) return;
    // A row is appended only when the list is empty and no edit is under way; a record already
    // being edited keeps its state and its other pending values.
    if (ds->IsEmpty() && !Editing(*ds)) ds->Append();
    else if (!Editing(*ds)) ds->Edit();
    // No document is stored as NULL, not as the ID 0.
    if (id > 0) field->SetAsLargeInt(id);
    else field->Clear();
}

void TDocFilters::PickDocument(const char* list, const char* comboName, QObject* sender) {
    TDataSet* ds = Data(list);
    // The field is checked here once, and the write at the end relies on it without another test.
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
    // A cancelled picker and the document already linked both leave the record untouched, before
    // any edit is opened.
    if (!r || r->DokuID == current) return;
    if (ds->IsEmpty() && !Editing(*ds)) ds->Append();
    else if (!Editing(*ds)) ds->Edit();
    if (auto* combo = qobject_cast<QComboBox*>(Find(comboName))) {
        // With its signals blocked the combo only follows the choice; otherwise its change could
        // start DocComboChange, which writes the same field. A document the combo does not hold
        // gives index -1 and an empty selection, but its ID is still stored below.
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(combo->findData(qlonglong(r->DokuID)));
    }
    TField* field = ds->FindField(QStringLiteral("Doku_ID"));
    if (r->DokuID > 0) field->SetAsLargeInt(r->DokuID);
    else field->Clear();
}

namespace {

// Without an installed expander the stored text is used as it is.
QString ExpandLink(const QString& stored) {
    const FieldDisplay& fd = MainFieldDisplay();
    return fd.ExpandLinkPath ? fd.ExpandLinkPath(stored, false) : stored;
}

}  // namespace

void TDocFilters::PickPart(RecordKind kind, QObject* sender) {
    const DokuListKindInfo& k = dokuListKindInfo(kind);
    TDataSet* ds = Data(k.query);
    // A part can be chosen for an existing row only; an empty list ends here and gets no new one.
    if (!ds || !ds->Active() || ds->IsEmpty() || ds->ReadOnly() || DokuReadOnlyMode()) return;
    TraceScope t(QStringLiteral("TfrmMain.spPPDBauteilClick"));
    const qint64 was = DokuIntValue(*ds, "Bauteil_ID"), wasVariant = DokuIntValue(*ds, "BauteilVariante_ID");
    const std::optional<TAuswahlParams> r = PickPartBelow(qobject_cast<QWidget*>(sender), was, wasVariant);
    // Part and variant are compared together, so a new variant of the same part still counts as a
    // change.
    if (!r || (r->BauteilID == was && r->VarianteID == wasVariant)) return;
    // the part through its combo and the combo's own handler, then the variant
    auto* part = qobject_cast<QComboBox*>(Find(k.partCombo));
    if (r->BauteilID != was) {
        if (part && part->findData(qlonglong(r->BauteilID)) >= 0) {
            SelectComboData(part, r->BauteilID);
            CallHandler(owner_, QLatin1String(k.partCombo) + QStringLiteral("Change"), part);
        } else if (TField* f = ds->FindField(QStringLiteral("Bauteil_ID"))) {
            // a part the combo does not list (yet)
            if (!Editing(*ds)) ds->Edit();
            if (r->BauteilID > 0) f->SetAsLargeInt(r->BauteilID);
            else f->Clear();
        }
    }
    // Needed again here: when only the variant changed, the part branch was skipped and nothing
    // has opened the edit yet.
    if (!Editing(*ds)) ds->Edit();
    TField* variant = ds->FindField(QStringLiteral("BauteilVariante_ID"));
    if (!variant) return;
    if (r->VarianteID > 0) variant->SetAsLargeInt(r->VarianteID);
    else variant->Clear();
    auto* variants = qobject_cast<QComboBox*>(Find(k.caseCombo));
    auto* q = dynamic_cast<TZQuery*>(ds);
    // The combo is refilled only when it lacks the chosen variant, as it can after a change of
    // part. The query's own connection is preferred, with the general one as fallback.
    if (variants && variants->findData(qlonglong(r->VarianteID)) < 0)
        FillVariantCombo(variants, q && q->Connection() ? *q->Connection() : DB(), r->BauteilID, r->VarianteID);
    SelectComboData(variants, r->VarianteID);
}

void TDocFilters::DirTargetClick() {
    TDataSet* ds = Data("qDoku");
    if (!ds || !ds->Active() || !ds->FindField(QStringLiteral("DirZiel")) || DokuReadOnlyMode()) return;
    TraceScope t(QStringLiteral("TfrmMain.spDirZielClick"));
    auto* pages = qobject_cast<TPageControl*>(Find("pgProjMain"));
    // The sheet's name is the key under which the last directory is remembered; without an active
    // sheet the key is the empty name.
    const QString sheet = pages && pages->ActivePage() ? pages->ActivePage()->objectName() : QString();
    // an existing stored path wins; else where this sub-page's dialog was last closed; the
    // first time the sub-page's folder
    QString start = ExpandLink(Value(*ds, "DirZiel").toString());
    // A stored path that does not exist on this machine is dropped, so that the next candidate
    // gets its turn.
    if (!start.isEmpty() && !QFileInfo::exists(start)) start.clear();
    if (start.isEmpty()) start = lastDirs_.value(sheet);
    if (start.isEmpty()) {
        start = ExpandLink(DirTargetStartMacro(sheet));
        // Text that still begins with "(" after expansion is taken as an unresolved macro, and the
        // dialog then starts from ($H) instead.
        if (start.isEmpty() || start.startsWith(QLatin1Char('('))) start = ExpandLink(QStringLiteral("($H)"));
    }
    const std::optional<QString> dir = Dialogs::instance().chooseDirectory(QStringLiteral("Auswahl Zielverzeichnis"), start);
    if (!dir) return;
    // Remembered in memory per sub-page, and only after a confirmed dialog; a cancelled one leaves
    // both the start directory and the record as they were.
    lastDirs_.insert(sheet, *dir);
    if (ds->IsEmpty() && !Editing(*ds)) ds->Append();
    else if (!Editing(*ds)) ds->Edit();
    const FieldDisplay& fd = MainFieldDisplay();
    // The path is stored in shortened form where a shortener is installed, so code that reads
    // DirZiel has to pass it through ExpandLink first, as both directory routines here do.
    ds->FieldByName(QStringLiteral("DirZiel"))->SetAsString(fd.ShortenLinkPath ? fd.ShortenLinkPath(*dir) : *dir);
}

// Writes nothing, and therefore works in read-only mode too, unlike DirTargetClick.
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
    // Whatever does not exist as a path arrives here, including a directory that has since been
    // removed.
    const QString link = DirTargetLink(target);
    if (host) host->SetStatusText(fd.LangText(11) + QLatin1Char(' ') + link, 0);
    StartBrowser(link);
}

// Undoes the topic filter without a reopen, because it only hides rows that are already loaded.
// Does nothing while the button is up, so a filter set by other means stays in place.
void TDocFilters::ReleaseTopicFilter(const Side& side) {
    auto* topic = qobject_cast<TSpeedButton*>(Find(side.topicButton));
    if (!topic || !topic->Down()) return;
    topic->setDown(false);
    topics_.remove(QLatin1String(side.dataset));
    if (TDataSet* ds = Data(side.dataset)) {
        ds->SetFilter(nullptr);
        ds->SetFiltered(false);
    }
}

void TDocFilters::ReleaseStatusPartner(const Side& side) {
    auto* status = qobject_cast<TSpeedButton*>(Find(side.filterButton));
    if (!status || !status->Down()) return;
    status->setDown(false);
    if (auto* menu = qobject_cast<TPopupMenu*>(Find(side.filterMenu))) {
        // The menu is put into the state of a released button before the reopen below, because the
        // list opens with the statuses ticked at that moment.
        FilterMenuState all = ReadFilterMenu(menu);
        all.buttonClicked(false, {});
        WriteFilterMenu(menu, all);
    }
    CallHandler(owner_, QLatin1String(side.doOpen), nullptr);
}

void TDocFilters::TopicFilterClick(const Side& side) {
    TDataSet* ds = Data(side.dataset);
    auto* button = qobject_cast<TSpeedButton*>(Find(side.topicButton));
    if (!ds || !ds->Active() || !button) return;
    const char* topicCombo = side.topicCombo;
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(side.topicButton) + QStringLiteral("Click"));
    // A pending edit is posted first, since a reopen or a new filter can take the cursor off the
    // row being edited.
    if (Editing(*ds)) ds->Post();
    // one group with the status filter: that lets go and the list shows every status again
    if (button->Down()) {
        ReleaseStatusPartner(side);
        // Releasing the partner can reopen the list through a routine called by name, so the
        // pointer and the open state from before are not relied on.
        ds = Data(side.dataset);
        if (!ds || !ds->Active()) return;
    }
    if (button->Down()) {
        // the register takes the row's topic, the lists the text of their topic combo
        auto* combo = topicCombo ? qobject_cast<QComboBox*>(Find(topicCombo)) : nullptr;
        // The register's topic is read after the possible reopen, so it comes from the row that is
        // current then. A list whose topic combo is not found also falls back to its row.
        const QString topic = combo ? combo->currentText() : Value(*ds, "Thema").toString();
        ds->SetFilter(DocTopicFilter(topic, false, topicCombo != nullptr));
        topics_[QLatin1String(side.dataset)] = topic;
    } else {
        ds->SetFilter(nullptr);
        topics_.remove(QLatin1String(side.dataset));
    }
    // Switched last, so that the filter is in place before it takes effect; with the button up
    // this turns filtering off.
    ds->SetFiltered(button->Down());
}

void TDocFilters::TopicFilterChoice(const Side& side) {
    TDataSet* ds = Data(side.dataset);
    auto* button = qobject_cast<TSpeedButton*>(Find(side.topicButton));
    // ChooseTopic is installed from outside; until then the right click has no effect.
    if (!ds || !ds->Active() || !button || !ChooseTopic) return;
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(side.topicButton) + QStringLiteral("MouseUp"));
    const bool registerList = side.topicCombo == nullptr;
    const QString key = QLatin1String(side.dataset);
    // the register starts from the topic in force, else the row's; the lists from the row's
    const QString current = registerList && ds->Filtered() && topics_.contains(key) ? topics_.value(key)
                                                                                   : Value(*ds, "Thema").toString();
    const bool device = QLatin1String(side.dataset) == QLatin1String("qPGDoku");
    // The register belongs to no single project or device, so its owner is 0; a list also passes 0
    // while OwnerId is not installed.
    const qint64 owner = !registerList && OwnerId ? OwnerId(device) : 0;
    QString chosen;
    if (ChooseTopic(button, registerList ? QStringLiteral("doku") : QStringLiteral("projektdoku"), current, registerList,
                    owner, chosen) != 1)
        return;
    // The list may have been closed or reopened while the choice was open, so it is looked up
    // again before anything is posted.
    ds = Data(side.dataset);
    if (!ds || !ds->Active()) return;
    if (Editing(*ds)) ds->Post();
    // The star has a meaning for the register only: "Motor*" there gives the topic "Motor" with
    // its sub-topics, while in the other lists it would stay part of the topic.
    const bool withSubTopics = registerList && chosen.endsWith(QLatin1Char('*'));
    const QString topic = withSubTopics ? chosen.chopped(1) : chosen;
    // A right click does not toggle the button, so it is set down here to match the filter that
    // follows.
    button->setDown(true);
    ReleaseStatusPartner(side);
    ds = Data(side.dataset);
    if (!ds || !ds->Active()) return;
    ds->SetFilter(DocTopicFilter(topic, withSubTopics, !registerList));
    // Kept with its star, so the next choice on the register starts with the sub-topics still
    // included.
    topics_[key] = chosen;
    ds->SetFiltered(true);
}

void TDocFilters::UnfilterDoku() {
    TraceScope t(QStringLiteral("TfrmMain.UnfilterDoku"));
    // Stays false when only the topic filter was released: that filter works on loaded rows, and
    // clearing it needs no reopen.
    bool changed = false;
    if (auto* topic = qobject_cast<TSpeedButton*>(Find("spFilterDokuThema")); topic && topic->Down()) {
        topic->setDown(false);
        if (TDataSet* ds = Data("qDoku")) {
            topics_.remove(QStringLiteral("qDoku"));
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
        // Each status is ticked again before the reopen, so the released filter button and its
        // menu agree.
        for (QAction* a : StatusItems(qobject_cast<TPopupMenu*>(Find("popPDokuStatus")))) a->setChecked(true);
        changed = true;
    }
    // one reopen shows the register in its plain view
    if (changed) CallHandler(owner_, QStringLiteral("DoOpenDoku"), nullptr);
}

}  // namespace vorak
