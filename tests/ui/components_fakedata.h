/*
 * Lets code that works on components run without a database. FakeData keeps the whole state in
 * public members and registers itself on its form, FakeAccess reads and writes that state through
 * the TDataAccess interface, and FakeDataScope installs the factory that joins the two. Adapters
 * keep no copy of their own, so a test can change a FakeData directly and see it through an
 * adapter, or the other way round.
 */
#pragma once
// Small stand-ins for queries, in-memory datasets and persistent fields, recognised by
// the component model through a data-access factory installed for the test's lifetime.
#include <QObject>
#include <vector>

#include "ui/components.h"

namespace vorak::test {

struct FakeField {
    QString name;
    QString label;
    int width = 64;
    bool visible = true;
};

class FakeData : public QObject {
public:
    TDataAccess::Kind kind = TDataAccess::Kind::Query;
    bool open = true;
    std::vector<FakeField> fields;
    QString sorted;
    int sortType = 0;
    // Kind::Field
    QString fieldName, label;

    // The form is the QObject parent as well as the registry, so a FakeData made with new is
    // deleted with its form.
    FakeData(QObject* form, const QString& name, TDataAccess::Kind k, std::vector<FakeField> f = {})
        : QObject(form), kind(k), fields(std::move(f)) {
        setObjectName(name);
        RegisterComponent(form, this);
    }
    // Names come in the present order, so they show the effect of moveField.
    QStringList names() const {
        QStringList n;
        for (const auto& f : fields) n << f.name;
        return n;
    }
};

// Holds a plain pointer and owns nothing: the FakeData must outlive its adapter.
class FakeAccess : public TDataAccess {
public:
    explicit FakeAccess(FakeData* d) : d_(d) {}
    Kind kind() const override { return d_->kind; }
    QString fieldName() const override { return d_->fieldName; }
    QString displayLabel() const override { return d_->label; }
    void setDisplayLabel(const QString& t) override { d_->label = t; }
    bool isOpen() const override { return d_->open; }
    QStringList fieldNames() const override { return d_->names(); }
    // Field indices are not checked here or in the methods below; callers must stay within the
    // size of the list.
    QString fieldLabel(int i) const override { return d_->fields[size_t(i)].label; }
    void setFieldLabel(int i, const QString& t) override { d_->fields[size_t(i)].label = t; }
    int displayWidth(int i) const override { return d_->fields[size_t(i)].width; }
    void setDisplayWidth(int i, int w) override { d_->fields[size_t(i)].width = w; }
    bool fieldVisible(int i) const override { return d_->fields[size_t(i)].visible; }
    void setFieldVisible(int i, bool v) override { d_->fields[size_t(i)].visible = v; }
    // The target counts positions after the removal: moving 0 to 2 in A, B, C gives B, C, A. The
    // field is copied first because erase destroys its place in the vector.
    void moveField(int from, int to) override {
        FakeField f = d_->fields[size_t(from)];
        d_->fields.erase(d_->fields.begin() + from);
        d_->fields.insert(d_->fields.begin() + to, f);
    }
    QString sortedFields() const override { return d_->sorted; }
    void setSortedFields(const QString& s) override { d_->sorted = s; }
    int sortType() const override { return d_->sortType; }
    void setSortType(int t) override { d_->sortType = t; }

private:
    FakeData* d_;
};

// Installs the factory for FakeData objects for its lifetime.
class FakeDataScope {
public:
    FakeDataScope()
        : id_(AddDataAccessFactory([](QObject* o) -> std::unique_ptr<TDataAccess> {
              // FakeData has no Q_OBJECT macro, so qobject_cast could not recognise it;
              // dynamic_cast can, and gives null for other objects.
              if (auto* d = dynamic_cast<FakeData*>(o)) return std::make_unique<FakeAccess>(d);
              return nullptr;
          })) {}
    ~FakeDataScope() { RemoveDataAccessFactory(id_); }

private:
    int id_;
};

}  // namespace vorak::test
