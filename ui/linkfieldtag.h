#pragma once
// The record field a menu entry acts on (the Tag of the link menu's entries): kept as the
// dataset and the field name, so an entry never holds a field that has gone.
#include <QObject>
#include <QString>

namespace vorak {

class TField;

void SetTagField(QObject* entry, TField* field);  // nullptr clears it
TField* TagField(const QObject* entry);            // nullptr when none or gone

}  // namespace vorak
