/*
 * Wraps a dataset in a TDataAccess so that generic window code can read and change its field
 * layout and sort settings. One factory picks the wrapper: it tells the two dataset classes apart
 * by dynamic_cast, and any other object yields null so that DataAccess goes on to the next
 * factory. The wrapper passes its calls straight to the dataset and caches nothing.
 */
#include "ui/components_dataset.h"

#include "database/dataset.h"
#include "ui/components.h"

namespace vorak {

namespace {
class DatasetAccess : public TDataAccess {
public:
    DatasetAccess(TDataSet* d, Kind k) : d_(d), k_(k) {}
    Kind kind() const override { return k_; }
    bool isOpen() const override { return d_->Active(); }
    QStringList fieldNames() const override { return d_->FieldNames(); }
    QString fieldLabel(int i) const override { return d_->Fields(i)->DisplayLabel(); }
    void setFieldLabel(int i, const QString& t) override { d_->Fields(i)->SetDisplayLabel(t); }
    int displayWidth(int i) const override { return d_->Fields(i)->DisplayWidth(); }
    void setDisplayWidth(int i, int w) override { d_->Fields(i)->SetDisplayWidth(w); }
    bool fieldVisible(int i) const override { return d_->Fields(i)->Visible(); }
    void setFieldVisible(int i, bool v) override { d_->Fields(i)->SetVisible(v); }
    void moveField(int from, int to) override { d_->Fields(from)->SetIndex(to); }
    QString sortedFields() const override { return d_->SortedFields(); }
    void setSortedFields(const QString& s) override { d_->SetSortedFields(s); }
    int sortType() const override { return d_->SortType(); }
    void setSortType(int t) override { d_->SetSortType(t); }
    void beginFieldChanges() override { d_->BeginFieldChanges(); }
    void endFieldChanges() override { d_->EndFieldChanges(); }

private:
    // Not owned: the dataset must outlive the wrapper, which the factory creates anew for each
    // request.
    TDataSet* d_;
    Kind k_;
};
}  // namespace

void RegisterDatasetComponents() {
    static bool done = false;
    // Without the flag, each further call would add another factory giving the same answers.
    if (done) return;
    done = true;
    AddDataAccessFactory([](QObject* o) -> std::unique_ptr<TDataAccess> {
        if (auto* m = dynamic_cast<TMemDataset*>(o)) return std::make_unique<DatasetAccess>(m, TDataAccess::Kind::MemDataset);
        if (auto* q = dynamic_cast<TZQuery*>(o)) return std::make_unique<DatasetAccess>(q, TDataAccess::Kind::Query);
        return nullptr;
    });
}

}  // namespace vorak
