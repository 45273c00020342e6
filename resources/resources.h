#pragma once
// The data compiled into the program, each under a name and a type:
//   smdcodes/CSV, Lupe/CUR, PopMenu/CUR, Alias/H, Index/H, Hilfe/ZIP, Spruch/ZIP.
//   if (auto csv = FindResource("smdcodes", "CSV")) parse(*csv);
// Read-only for the whole run.
#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace vorak {

struct TResourceEntry {
    QString name;
    QString type;
    QString path;  // in Qt's resource system
};

// The entries in registration order.
const std::vector<TResourceEntry>& ResourceList();
// The bytes of a resource; nullopt when no entry has that name and type (both without
// regard to case).
std::optional<QByteArray> FindResource(const QString& name, const QString& type);

}  // namespace vorak
