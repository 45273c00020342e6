/*
 * Keeps, for each window, its components in registration order with an index by name, plus
 * handlers that are called by name. The registry is made by the first registration for a window
 * and found through one process-wide hash; lookups never create it. Items are guarded pointers
 * that stay in the list after their object dies, so the positions in the index remain right.
 * Separately, an ordered map of factories is asked in turn for a TDataAccess to an object. The
 * shared tables have no lock, so calls belong on one thread.
 */
#include "ui/components.h"

#include <QHash>
#include <QProperty>
#include <QSet>
#include <QVariant>
#include <deque>
#include <map>

#include "foundation/missinghandler.h"
#include "foundation/uErrMessages.h"

namespace vorak {

namespace {
constexpr const char* kTag = "Tag";
constexpr const char* kShowHint = "ShowHint";

class TComponentRegistry;

// The registry of each window, found without walking the window's children.
QHash<const QObject*, TComponentRegistry*>& registries() {
    static QHash<const QObject*, TComponentRegistry*> r;
    return r;
}

// The registry lives as a hidden child of the window, so it ends with the window.
class TComponentRegistry : public QObject {
public:
    explicit TComponentRegistry(QObject* form) : QObject(form), form_(form) {
        setObjectName(QString());
        registries().insert(form, this);
    }
    // Runs while the window's QObject base deletes its children, so form_ may serve only as a hash
    // key here.
    ~TComponentRegistry() override { registries().remove(form_); }
    std::vector<QPointer<QObject>> items;
    QHash<QString, TNotifyEvent> handlers;
    std::vector<std::function<void()>> keptWindowSteps;

    // Positions of the items by name, valid until an item is renamed (a rename is seen even
    // with the item's signals blocked: the name is a bindable property).
    QHash<QString, std::vector<int>> byName;
    bool indexValid = false;
    // A notifier unsubscribes when it is destroyed, so each is kept as long as the registry.
    std::deque<QPropertyNotifier> nameWatch;

    void add(QObject* obj) {
        const int pos = int(items.size());
        items.emplace_back(obj);
        nameWatch.push_back(obj->bindableObjectName().addNotifier([this] { indexValid = false; }));
        if (indexValid) byName[obj->objectName()].push_back(pos);
    }
    // Rebuilds byName after a rename or on first use. Dead items are left out, and equal names
    // keep their positions ascending, which is registration order.
    void index() {
        if (indexValid) return;
        byName.clear();
        for (int i = 0; i < int(items.size()); ++i)
            if (QObject* o = items[std::size_t(i)].data()) byName[o->objectName()].push_back(i);
        indexValid = true;
    }

private:
    const QObject* form_;
};

TComponentRegistry* registryOf(const QObject* form, bool create) {
    if (!form) return nullptr;
    if (TComponentRegistry* r = registries().value(form)) return r;
    return create ? new TComponentRegistry(const_cast<QObject*>(form)) : nullptr;
}

std::map<int, TDataAccessFactory>& factories() {
    static std::map<int, TDataAccessFactory> f;
    return f;
}
}  // namespace

// An unset property reads as an invalid QVariant, which toInt() turns into 0.
int Tag(const QObject* obj) { return obj ? obj->property(kTag).toInt() : 0; }
void SetTag(QObject* obj, int tag) {
    if (obj) obj->setProperty(kTag, tag);
}
bool ShowHint(const QObject* obj) { return obj && obj->property(kShowHint).toBool(); }
void SetShowHint(QObject* obj, bool on) {
    if (obj) obj->setProperty(kShowHint, on);
}

// The duplicate check looks only at items with obj's current name. That is enough because index()
// runs first and takes in renames, so an object renamed since its first registration is still
// recognised.
void RegisterComponent(QObject* form, QObject* obj) {
    if (!form || !obj) return;
    auto* r = registryOf(form, true);
    r->index();
    for (int pos : r->byName.value(obj->objectName()))
        if (r->items[std::size_t(pos)] == obj) return;
    r->add(obj);
}

void RegisterNamedChildren(QObject* form) {
    if (!form) return;
    for (QObject* c : form->findChildren<QObject*>()) {
        const QString n = c->objectName();
        if (!n.isEmpty() && !n.startsWith(QLatin1String("qt_"))) RegisterComponent(form, c);
    }
}

std::vector<QObject*> OwnedComponents(const QObject* form) {
    std::vector<QObject*> out;
    if (auto* r = registryOf(form, false))
        for (const auto& p : r->items)
            if (p) out.push_back(p.data());
    return out;
}

QObject* FindComponent(const QObject* form, const QString& name) {
    // the first of that name in the order the components were made
    auto* r = registryOf(form, false);
    if (!r) return nullptr;
    r->index();
    const auto it = r->byName.constFind(name);
    if (it == r->byName.constEnd()) return nullptr;
    // An object may have died since the index was built; the next one of that name is then tried.
    for (int pos : *it)
        if (QObject* o = r->items[std::size_t(pos)].data()) return o;
    return nullptr;
}

void RegisterHandler(QObject* form, const QString& name, TNotifyEvent handler) {
    if (auto* r = registryOf(form, true)) r->handlers.insert(name, std::move(handler));
}

void AddKeptWindowsStep(QObject* form, std::function<void()> step) {
    auto* r = registryOf(form, true);
    if (!r) return;
    r->keptWindowSteps.push_back(std::move(step));
    // The handler reads the whole list when it runs, so registering it with the first step is
    // enough. Steps stay in the list and run again on the next call.
    if (r->keptWindowSteps.size() > 1) return;
    RegisterHandler(form, QStringLiteral("FreeKeptWindows"), [r](QObject*) {
        // a step may add none, but copy: each runs once, in the order the pages added them
        const std::vector<std::function<void()>> steps = r->keptWindowSteps;
        for (const auto& s : steps) s();
    });
}

bool HasHandler(const QObject* form, const QString& name) {
    auto* r = registryOf(form, false);
    return r && r->handlers.contains(name);
}

// The static set spans all windows and limits only the log line; ReportMissingHandler is reached
// on every call unless the name is a routine to come.
void NoteMissingHandler(const QString& name) {
    static QSet<QString> logged;
    if (!logged.contains(name)) {
        logged.insert(name);
        WriteLog(QStringLiteral("no handler: ") + name, 0, clLogTrace);
    }
    if (!IsRoutineToCome(name)) ReportMissingHandler(name);
}

bool CallHandler(const QObject* form, const QString& name, QObject* sender) {
    auto* r = registryOf(form, false);
    TNotifyEvent h;  // a copy: the handler may register others
    if (r) h = r->handlers.value(name);
    if (!h) {
        NoteMissingHandler(name);
        return false;
    }
    h(sender);
    return true;
}

// Ids start at 1 and are not reused; the map sorts by id, so DataAccess asks the factories in the
// order they were added.
int AddDataAccessFactory(TDataAccessFactory factory) {
    static int next = 0;
    factories().emplace(++next, std::move(factory));
    return next;
}

void RemoveDataAccessFactory(int id) { factories().erase(id); }

std::unique_ptr<TDataAccess> DataAccess(QObject* obj) {
    if (!obj) return nullptr;
    for (auto& [id, f] : factories())
        if (auto a = f(obj)) return a;
    return nullptr;
}

}  // namespace vorak
