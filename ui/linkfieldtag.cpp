/*
 * Ties a menu entry to a record field by keeping a weak pointer to the dataset and the field's
 * name, and looks the field up afresh on each request.
 */
#include "ui/linkfieldtag.h"

#include <QHash>
#include <QPointer>

#include "database/dataset.h"

namespace vorak {

namespace {
struct Tagged {
    QPointer<QObject> dataset;
    QString field;
};
QHash<const QObject*, Tagged>& Tags() {
    static QHash<const QObject*, Tagged> t;
    return t;
}
}  // namespace

void SetTagField(QObject* entry, TField* field) {
    if (!entry) return;
    auto& tags = Tags();
    if (!field || !field->DataSet()) {
        tags.remove(entry);
        return;
    }
    // Without this removal a later object at the same address would inherit the tag.
    if (!tags.contains(entry)) QObject::connect(entry, &QObject::destroyed, [entry] { Tags().remove(entry); });
    tags.insert(entry, Tagged{QPointer<QObject>(field->DataSet()), field->FieldName()});
}

TField* TagField(const QObject* entry) {
    const auto it = Tags().constFind(entry);
    if (it == Tags().constEnd()) return nullptr;
    auto* d = dynamic_cast<TDataSet*>(it->dataset.data());
    return d ? d->FindField(it->field) : nullptr;
}

}  // namespace vorak
