#pragma once
// Component model shared by every window.
//
// A window keeps a registry of its components in creation order: widgets, menu actions,
// popup menus, datasets, persistent fields, file-dialog descriptors and timers. A
// component is found by its exact objectName; the window's own objectName is its name.
// Translation, the table file, the read-only rules and the generic handlers walk this
// registry, so "owned components in component order" always means it.
//
// Tag is an int property (default 0), ShowHint a bool property (default false); a
// component's hint is its toolTip. Click handlers for components that other subsystems
// implement (detail toggles, terminal, calculator) are registered by name per window.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace vorak {

int Tag(const QObject* obj);
void SetTag(QObject* obj, int tag);
bool ShowHint(const QObject* obj);
void SetShowHint(QObject* obj, bool on);

// Appends obj to form's registry (once). obj keeps its own parent.
void RegisterComponent(QObject* form, QObject* obj);
// The registered components still alive, in registration order.
std::vector<QObject*> OwnedComponents(const QObject* form);
// Registers every named child of form (at any depth, in creation order) as its component, so
// that the language files, the text dump and the by-name lookups reach a window's controls
// however it made them; Qt's own helpers ("qt_…") are left out.
void RegisterNamedChildren(QObject* form);
QObject* FindComponent(const QObject* form, const QString& name);
template <class T>
T* FindComponentAs(const QObject* form, const QString& name) {
    return qobject_cast<T*>(FindComponent(form, name));
}

// Creates a component, names it, registers it with form and returns it.
template <class T, class... Args>
T* MakeComponent(QObject* form, const QString& name, Args&&... args) {
    T* obj = new T(std::forward<Args>(args)...);
    obj->setObjectName(name);
    RegisterComponent(form, obj);
    return obj;
}

// Handlers registered by component name; CallHandler returns false when none exists.
// A call to a name without handler writes "no handler: <name>" to the log once per name
// and, unless the name is one of RoutinesToCome(), goes to the missing-handler hook of
// foundation/missinghandler.h (the test mains fail the running test there). Code that
// asks only whether a page offers a routine uses HasHandler first.
using TNotifyEvent = std::function<void(QObject* sender)>;
void RegisterHandler(QObject* form, const QString& name, TNotifyEvent handler);
bool HasHandler(const QObject* form, const QString& name);
// One step of "FreeKeptWindows" (the windows a page keeps until shutdown or a reload): the
// steps run in the order the pages added them; no page's step replaces another's.
void AddKeptWindowsStep(QObject* form, std::function<void()> step);
bool CallHandler(const QObject* form, const QString& name, QObject* sender);
void NoteMissingHandler(const QString& name);

// Routines that windows call by name but that later work builds: the name and who builds it
// (subsystem and issue). The list lives in ui/routinestocome.cpp; whoever builds one
// registers it and takes its line out.
struct TRoutineToCome {
    const char* name;
    const char* builder;
};
const std::vector<TRoutineToCome>& RoutinesToCome();
bool IsRoutineToCome(const QString& name);

// Access to datasets and persistent fields for the generic window code. The dataset
// layer registers a factory that recognises its own objects; tests register fakes.
class TDataAccess {
public:
    enum class Kind { Query, MemDataset, Field };
    virtual ~TDataAccess() = default;
    virtual Kind kind() const = 0;

    // Kind::Field: the persistent field itself.
    virtual QString fieldName() const { return {}; }
    virtual QString displayLabel() const { return {}; }
    virtual void setDisplayLabel(const QString&) {}

    // Datasets (Query and MemDataset): fields in field-list order.
    virtual bool isOpen() const { return false; }
    virtual QStringList fieldNames() const { return {}; }
    virtual QStringList fieldDefNames() const { return fieldNames(); }
    virtual QString fieldLabel(int) const { return {}; }
    virtual void setFieldLabel(int, const QString&) {}
    virtual int displayWidth(int) const { return 0; }
    virtual void setDisplayWidth(int, int) {}
    virtual bool fieldVisible(int) const { return true; }
    virtual void setFieldVisible(int, bool) {}
    // Moves field i to position pos; the other fields shift as in a field list.
    virtual void moveField(int, int) {}
    virtual QString sortedFields() const { return {}; }
    virtual void setSortedFields(const QString&) {}
    virtual int sortType() const { return 0; }
    virtual void setSortType(int) {}
    // Changes of the field properties between these two reach the controls at once, at the end.
    virtual void beginFieldChanges() {}
    virtual void endFieldChanges() {}
};
using TDataAccessFactory = std::function<std::unique_ptr<TDataAccess>(QObject*)>;
// Factories are asked in registration order; the first non-null answer counts.
// The returned id removes the factory again.
int AddDataAccessFactory(TDataAccessFactory factory);
void RemoveDataAccessFactory(int id);
std::unique_ptr<TDataAccess> DataAccess(QObject* obj);

}  // namespace vorak
