#include "ui/components.h"

#include <QHash>
#include <QSet>
#include <QVariant>
#include <map>

#include "foundation/missinghandler.h"
#include "foundation/uErrMessages.h"

namespace vorak {

namespace {
constexpr const char* kTag = "Tag";
constexpr const char* kShowHint = "ShowHint";

// The registry lives as a hidden child of the window, so it ends with the window.
class TComponentRegistry : public QObject {
public:
    explicit TComponentRegistry(QObject* form) : QObject(form) { setObjectName(QString()); }
    std::vector<QPointer<QObject>> items;
    QHash<QString, TNotifyEvent> handlers;
    std::vector<std::function<void()>> keptWindowSteps;
};

TComponentRegistry* registryOf(const QObject* form, bool create) {
    if (!form) return nullptr;
    for (QObject* c : form->children())
        if (auto* r = dynamic_cast<TComponentRegistry*>(c)) return r;
    return create ? new TComponentRegistry(const_cast<QObject*>(form)) : nullptr;
}

std::map<int, TDataAccessFactory>& factories() {
    static std::map<int, TDataAccessFactory> f;
    return f;
}
}  // namespace

int Tag(const QObject* obj) { return obj ? obj->property(kTag).toInt() : 0; }
void SetTag(QObject* obj, int tag) {
    if (obj) obj->setProperty(kTag, tag);
}
bool ShowHint(const QObject* obj) { return obj && obj->property(kShowHint).toBool(); }
void SetShowHint(QObject* obj, bool on) {
    if (obj) obj->setProperty(kShowHint, on);
}

void RegisterComponent(QObject* form, QObject* obj) {
    if (!form || !obj) return;
    auto* r = registryOf(form, true);
    for (const auto& p : r->items)
        if (p == obj) return;
    r->items.emplace_back(obj);
}

std::vector<QObject*> OwnedComponents(const QObject* form) {
    std::vector<QObject*> out;
    if (auto* r = registryOf(form, false))
        for (const auto& p : r->items)
            if (p) out.push_back(p.data());
    return out;
}

QObject* FindComponent(const QObject* form, const QString& name) {
    // the first of that name in the order the components were made: a component may be
    // renamed at any time (with its signals blocked, too), so no look-up is remembered
    if (auto* r = registryOf(form, false))
        for (const auto& p : r->items)
            if (p && p->objectName() == name) return p.data();
    return nullptr;
}

void RegisterHandler(QObject* form, const QString& name, TNotifyEvent handler) {
    if (auto* r = registryOf(form, true)) r->handlers.insert(name, std::move(handler));
}

void AddKeptWindowsStep(QObject* form, std::function<void()> step) {
    auto* r = registryOf(form, true);
    if (!r) return;
    r->keptWindowSteps.push_back(std::move(step));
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
