#pragma once
// The document register of the tests: "Schaltplan" (1, status 2) with its version rows 2 and
// 3, "Stückliste" (4, archived), "Handbuch" (5, status NULL), "Layout" (6, Version "1.0");
// project "Netzteil" (101) with an own document (11), a link to "Schaltplan" (12) with its
// version copy (14), and device "Messgerät" (106) with a link to "Schaltplan" (13).
#include <QList>
#include <QString>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <utility>

namespace vorak::test {

// The status filter's items 0..5 in menu order, the given ones checked.
inline QList<std::pair<int, bool>> CheckedStatuses(std::initializer_list<int> tags) {
    QList<std::pair<int, bool>> items;
    for (int t = 0; t <= 5; ++t) items << std::pair<int, bool>(t, std::find(tags.begin(), tags.end(), t) != tags.end());
    return items;
}

struct DokuFixture {
    static void seed(const std::function<void(const QString&)>& exec, bool withProjects = true) {
        static const char* const docs[] = {
            "INSERT INTO doku (ID, Bezeichnung, Status, Archiv) VALUES (1, 'Schaltplan', 2, 0)",
            "INSERT INTO doku (ID, ID_ID_Version, Bezeichnung, Status, Version) VALUES (2, 1, 'Schaltplan', 2, 'A')",
            "INSERT INTO doku (ID, ID_ID_Version, Bezeichnung, Status, Version, Archiv) VALUES (3, 1, 'Schaltplan', 1, 'B', 0)",
            "INSERT INTO doku (ID, Bezeichnung, Status, Archiv) VALUES (4, 'Stückliste', 0, 1)",
            "INSERT INTO doku (ID, Bezeichnung) VALUES (5, 'Handbuch')",
            "INSERT INTO doku (ID, Bezeichnung, Status, Version) VALUES (6, 'Layout', 1, '1.0')",
        };
        static const char* const projects[] = {
            "INSERT INTO projekt (ID, Typ, Bezeichnung, Status) VALUES (101, 0, 'Netzteil', 0)",
            "INSERT INTO projekt (ID, Typ, Bezeichnung, Status) VALUES (106, 1, 'Messgerät', 0)",
        };
        static const char* const links[] = {
            "INSERT INTO projektdoku (ID, Projekt_ID, Bezeichnung, Status) VALUES (11, 101, 'Eigenes', 0)",
            "INSERT INTO projektdoku (ID, Projekt_ID, Doku_ID, Bezeichnung) VALUES (12, 101, 1, 'Plan')",
            "INSERT INTO projektdoku (ID, Projekt_ID, Doku_ID, Bezeichnung) VALUES (13, 106, 1, 'Plan')",
            "INSERT INTO projektdoku (ID, ID_ID_Version, Projekt_ID, Doku_ID, Bezeichnung) VALUES (14, 12, 101, 1, 'Plan')",
        };
        for (const char* s : docs) exec(QString::fromUtf8(s));
        if (withProjects)
            for (const char* s : projects) exec(QString::fromUtf8(s));
        for (const char* s : links) exec(QString::fromUtf8(s));
    }
};

}  // namespace vorak::test
