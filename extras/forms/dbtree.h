#pragma once
// The database tree tvDatenbank of the SQL console: one root node per table, view and
// function, the columns of tables and views below it. It is built once, on the first visit
// of the console page with a connected database; the words of the SQL completion and the
// table names of the highlighter are kept on the main window.
#include <QStringList>

#include "extras/dbtree.h"

class QObject;
class QTreeWidget;
class QWidget;

namespace vorak {

class TZConnection;

// Makes tvDatenbank on parent (registered on owner) unless owner has one already; returns it.
QTreeWidget* CreateDatabaseTreeView(QObject* owner, QWidget* parent);

// Item roles: the image number of a node (56 table, 76 view, 77 function, 59-65 columns).
inline constexpr int kDbTreeImageRole = 0x0101;

// Adds the nodes of tree to tv (roots in order, their columns below).
void FillDatabaseTreeView(QTreeWidget* tv, const DbTree& tree);

// Builds the tree of conn's schema when tv has no nodes: the schema's table list, the views
// and functions of the database, the columns of every table and view. Fills form's
// SqlCompletionWords and SqlHighlighterTables. Returns false when tv had nodes already.
// A failing column query ends the build with its exception; the nodes added before stay.
bool BuildDatabaseTreeOnce(QTreeWidget* tv, QObject* form, TZConnection& conn, int dbType);

// The main window's completion words of the SQL console and the highlighter's table names.
QStringList SqlCompletionWords(const QObject* form);
QStringList SqlHighlighterTables(const QObject* form);

}  // namespace vorak
