/*
 * Builds the schema tree of the SQL console and keeps the word lists that come out of the same
 * pass. BuildDatabaseTreeOnce collects table, view and function names, has BuildDatabaseTree turn
 * them into a DbTree, and copies that into tree items. The completion and highlighter lists are
 * stored as properties on the form, where the two functions at the end read them back. The tree's
 * own root nodes are the only record that a build took place.
 */
#include "extras/forms/dbtree.h"

#include <QApplication>
#include <QHeaderView>
#include <QIcon>
#include <QStyle>
#include <QTreeWidget>
#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "database/tabledefs.h"
#include "foundation/uErrMessages.h"
#include "ui/components.h"

namespace vorak {

namespace {

// Writer and readers share these names; a property missing on the form reads back as an empty
// list.
const char* const kCompletionProperty = "SqlCompletionWords";
const char* const kHighlighterProperty = "SqlHighlighterTables";

// Icons for the image numbers of the tree; any set with these positions serves.
QIcon imageIcon(int image) {
    QStyle* st = QApplication::style();
    if (!st) return {};
    switch (image) {
        case 56: return st->standardIcon(QStyle::SP_DirIcon);
        case 76: return st->standardIcon(QStyle::SP_FileDialogDetailedView);
        case 77: return st->standardIcon(QStyle::SP_CommandLink);
        case 59: return st->standardIcon(QStyle::SP_DialogApplyButton);
        case 60: case 61: return st->standardIcon(QStyle::SP_ArrowRight);
        case 62: return st->standardIcon(QStyle::SP_FileIcon);
        case 63: return st->standardIcon(QStyle::SP_BrowserReload);
        case 64: return st->standardIcon(QStyle::SP_DriveHDIcon);
        default: return st->standardIcon(QStyle::SP_FileDialogInfoView);
    }
}

QTreeWidgetItem* makeItem(const QString& text, int image) {
    // The item has no parent yet, so the caller must attach it to a tree or another item, which
    // then owns it.
    auto* it = new QTreeWidgetItem(QStringList{text});
    it->setData(0, kDbTreeImageRole, image);
    it->setIcon(0, imageIcon(image));
    return it;
}

}  // namespace

QTreeWidget* CreateDatabaseTreeView(QObject* owner, QWidget* parent) {
    if (auto* tv = FindComponentAs<QTreeWidget>(owner, QStringLiteral("tvDatenbank"))) return tv;
    auto* tv = MakeComponent<QTreeWidget>(owner, QStringLiteral("tvDatenbank"), parent);
    tv->setHeaderHidden(true);
    tv->setColumnCount(1);
    return tv;
}

// Appends without clearing, so filling the same tree twice would list each node twice.
void FillDatabaseTreeView(QTreeWidget* tv, const DbTree& tree) {
    for (const DbTreeNode& n : tree.nodes) {
        QTreeWidgetItem* root = makeItem(n.name, n.image);
        for (const DbTreeColumn& c : n.columns) root->addChild(makeItem(c.text, c.image));
        tv->addTopLevelItem(root);
    }
}

bool BuildDatabaseTreeOnce(QTreeWidget* tv, QObject* form, TZConnection& conn, int dbType) {
    if (!tv || tv->topLevelItemCount() > 0) return false;
    TraceScope trace(QStringLiteral("BuildDatabaseTree"));
    InitTableList();
    QStringList tables, views, functions;
    {
        // The query lives only in this block and is freed before the column probe starts working
        // on the connection.
        std::unique_ptr<TZQuery> q(CreateQuery(&conn));
        // an optional table (mp3) is listed only when the database has it
        for (const QString& t : TableList()) {
            const TableDef* def = FindTableDef(t);
            // A name without a definition, or with one that isn't optional, is listed without
            // asking the database.
            if (def && def->optional && !TableExists(*q, t, dbType)) continue;
            tables << t;
        }
        GetViewList(*q, views, dbType);
        GetFunctionList(*q, functions, dbType);
    }
    DbTree tree;
    // The result is filled through a reference, so the nodes and words finished before an
    // exception are still in tree when the handler runs.
    try {
        BuildDatabaseTree(tables, views, functions, dbType, MakeDatasetColumnProbe(conn), tree);
    } catch (...) {
        // what was built stays: the tree is not built again on later visits
        FillDatabaseTreeView(tv, tree);
        if (form) {
            form->setProperty(kCompletionProperty, tree.completionWords);
            form->setProperty(kHighlighterProperty, tree.highlighterTables);
        }
        // Passes the same exception on to the caller after the partial result has been stored.
        throw;
    }
    FillDatabaseTreeView(tv, tree);
    if (form) {
        form->setProperty(kCompletionProperty, tree.completionWords);
        form->setProperty(kHighlighterProperty, tree.highlighterTables);
    }
    return true;
}

QStringList SqlCompletionWords(const QObject* form) {
    return form ? form->property(kCompletionProperty).toStringList() : QStringList();
}

QStringList SqlHighlighterTables(const QObject* form) {
    return form ? form->property(kHighlighterProperty).toStringList() : QStringList();
}

}  // namespace vorak
