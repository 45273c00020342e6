/*
 * Lists the data files compiled into the program and reads one by name and type. The first call of
 * ResourceList registers the Qt resource file before it builds the table, and FindResource goes
 * through that list, so the registration is done before a file is opened.
 */
#include "resources/resources.h"

#include <QFile>

// Outside any namespace: the initialiser of the compiled-in resource file.
static void initVorakResources() { Q_INIT_RESOURCE(vorak_resources); }

namespace vorak {

const std::vector<TResourceEntry>& ResourceList() {
    static const std::vector<TResourceEntry> list = [] {
        initVorakResources();
        const QString base = QStringLiteral(":/vorak/res/");
        return std::vector<TResourceEntry>{
            {QStringLiteral("smdcodes"), QStringLiteral("CSV"), base + QStringLiteral("smdcodes.csv")},
            {QStringLiteral("Lupe"), QStringLiteral("CUR"), base + QStringLiteral("Lupe.cur")},
            {QStringLiteral("PopMenu"), QStringLiteral("CUR"), base + QStringLiteral("PopMenu.cur")},
            {QStringLiteral("Alias"), QStringLiteral("H"), base + QStringLiteral("Alias.h")},
            {QStringLiteral("Index"), QStringLiteral("H"), base + QStringLiteral("Index.h")},
            {QStringLiteral("Hilfe"), QStringLiteral("ZIP"), base + QStringLiteral("Hilfe.zip")},
            {QStringLiteral("Spruch"), QStringLiteral("ZIP"), base + QStringLiteral("Spruch.zip")},
        };
    }();
    return list;
}

std::optional<QByteArray> FindResource(const QString& name, const QString& type) {
    for (const TResourceEntry& e : ResourceList()) {
        if (e.name.compare(name, Qt::CaseInsensitive) != 0 || e.type.compare(type, Qt::CaseInsensitive) != 0) continue;
        QFile f(e.path);
        // A listed file that cannot be opened gives nullopt just like an unknown name, so callers
        // cannot tell the two apart. An empty file gives an empty array instead.
        if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
        return f.readAll();
    }
    return std::nullopt;
}

}  // namespace vorak
