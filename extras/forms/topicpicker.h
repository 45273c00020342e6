#pragma once
// BuildThemaFilterMenu: the distinct topics of a table as a tree in the shared tree picker,
// below the speed button that asked; the chosen path (with "*" for its sub-topics) comes back.
// Only the fixed tables of the topic filters are listed: the table name never comes from the
// user.
#include <QString>
#include <functional>

class QObject;

namespace vorak {

class TZConnection;

struct TThemaPickerArgs {
    QObject* sender = nullptr;  // the speed button under which the picker opens
    QString table;              // "wissen", "doku" or "projektdoku"
    QString column = QStringLiteral("Thema");
    QString current;  // the path in force, "*" at its end for its sub-topics
    QString where;    // a fixed condition of the caller (not for "projektdoku")
    bool allowSubItems = false;
    TZConnection* conn = nullptr;
    qint64 projektId = 0;  // "projektdoku": the project (GetProjektID / GetPGeraetID)
};

// 1 when a node was confirmed (result: its path), 2 otherwise (result empty).
int BuildThemaFilterMenu(const TThemaPickerArgs& args, QString& result);

}  // namespace vorak
