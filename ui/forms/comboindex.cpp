#include "ui/forms/comboindex.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QHash>
#include <QPointer>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <limits>
#include <optional>
#include <vector>

namespace vorak {

namespace {

// Up to this many items findData is as quick as building a hash.
constexpr int kIndexedFrom = 64;
const char* const kIndexName = "vorakComboIdIndex";

bool IntegerData(const QVariant& v, qint64* id) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        *id = v.toLongLong();
        return true;
    case QMetaType::ULongLong: {
        const qulonglong u = v.toULongLong();
        if (u > qulonglong(std::numeric_limits<qint64>::max())) return false;
        *id = qint64(u);
        return true;
    }
    default:
        return false;
    }
}

// The combo's hash of its IDs, dropped by the first change of its items. The model's change
// signals stay unconnected while no hash is held, so filling a combo costs nothing extra.
class ComboIdIndex : public QObject {
public:
    explicit ComboIdIndex(QComboBox* combo) : QObject(combo), combo_(combo) {
        setObjectName(QLatin1String(kIndexName));
    }
    ~ComboIdIndex() override { Drop(); }

    // The row, or nullopt when the items hold data the hash cannot stand for.
    std::optional<int> Row(qint64 id) {
        if (!valid_ || model_ != combo_->model() || column_ != combo_->modelColumn() || root_ != combo_->rootModelIndex()) Build();
        if (!usable_) return std::nullopt;
        return rows_.value(id, -1);
    }

private:
    void Build() {
        Drop();
        model_ = combo_->model();
        column_ = combo_->modelColumn();
        root_ = combo_->rootModelIndex();
        usable_ = true;
        const int n = combo_->count();
        rows_.reserve(n);
        for (int i = 0; i < n; ++i) {
            const QVariant v = combo_->itemData(i);
            if (!v.isValid()) continue;  // never equal to an ID
            qint64 id = 0;
            if (!IntegerData(v, &id)) {
                usable_ = false;
                rows_.clear();
                break;
            }
            if (!rows_.contains(id)) rows_.insert(id, i);  // the first row, as findData finds it
        }
        valid_ = true;
        auto drop = [this] { Drop(); };
        QAbstractItemModel* m = model_;
        links_ = {connect(m, &QAbstractItemModel::rowsInserted, this, drop),
                  connect(m, &QAbstractItemModel::rowsRemoved, this, drop),
                  connect(m, &QAbstractItemModel::rowsMoved, this, drop),
                  connect(m, &QAbstractItemModel::columnsInserted, this, drop),
                  connect(m, &QAbstractItemModel::columnsRemoved, this, drop),
                  connect(m, &QAbstractItemModel::dataChanged, this, drop),
                  connect(m, &QAbstractItemModel::layoutChanged, this, drop),
                  connect(m, &QAbstractItemModel::modelReset, this, drop),
                  connect(m, &QObject::destroyed, this, drop)};
    }
    void Drop() {
        for (const QMetaObject::Connection& c : links_) disconnect(c);
        links_.clear();
        rows_.clear();
        valid_ = false;
    }

    QComboBox* combo_;
    QPointer<QAbstractItemModel> model_;
    int column_ = 0;
    QPersistentModelIndex root_;
    QHash<qint64, int> rows_;
    std::vector<QMetaObject::Connection> links_;
    bool valid_ = false;
    bool usable_ = false;
};

}  // namespace

int ComboRowOf(QComboBox* combo, qint64 id) {
    if (!combo) return -1;
    if (combo->count() < kIndexedFrom) return combo->findData(qlonglong(id));
    // the only child of that name is the index (no meta-object of its own to cast by)
    QObject* held = combo->findChild<QObject*>(QLatin1String(kIndexName), Qt::FindDirectChildrenOnly);
    auto* index = held ? static_cast<ComboIdIndex*>(held) : new ComboIdIndex(combo);
    if (const std::optional<int> row = index->Row(id)) return *row;
    return combo->findData(qlonglong(id));
}

void SelectComboRow(QComboBox* combo, qint64 id) {
    if (!combo) return;
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(ComboRowOf(combo, id));
}

void SetComboItems(QComboBox* combo, const ComboItems& items) {
    if (!combo) return;
    const QSignalBlocker block(combo);
    combo->clear();
    auto* model = qobject_cast<QStandardItemModel*>(combo->model());
    if (!model || combo->modelColumn() != 0 || combo->rootModelIndex().isValid()) {
        for (const auto& [text, data] : items) combo->addItem(text, data);
        return;
    }
    QList<QStandardItem*> rows;
    rows.reserve(items.size());
    for (const auto& [text, data] : items) {
        auto* item = new QStandardItem(text);
        if (data.isValid()) item->setData(data, Qt::UserRole);
        rows << item;
    }
    model->invisibleRootItem()->appendRows(rows);
}

}  // namespace vorak
