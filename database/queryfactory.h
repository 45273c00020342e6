#pragma once
// Query factories and SQL adaptation.
//
//   std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery());   // on DB(), adapted at open
//   q->SQL().SetText("SELECT * FROM bauteil ORDER BY Bezeichnung"); q->Open();
//   if (TableExists(*q, "bauteil", DataBaseTypeIndex)) ...
//   ExecQuerySQL(*q, "DELETE FROM tmp");
//
// Queries from the factories belong to QueryOwner() until deleted by their caller.
#include <QObject>
#include <QString>
#include <QStringList>

#include "database/dataset.h"

namespace vorak {

QObject* QueryOwner();
void SetQueryOwner(QObject* owner);  // the main window once it exists; nullptr = process owner

TZQuery* CreateQuery(TZConnection* conn = nullptr);
// Before-post handler given to every query of CreateQuery (the generic handlers install it).
void SetDefaultBeforePost(TDataSet::Handler h);
TZReadOnlyQuery* CreateROQuery(TZConnection* conn = nullptr);

// Before-open adaptation of queries (ILIKE on PostgreSQL, case-free sort by Bezeichnung)
// and its logging. AdaptSQL is the pure rewrite.
void qryBeforeOpen(TDataSet& ds);
QString AdaptSQL(const QString& sql, int type);
// Level at which the adapted statement is logged (the trace level).
int QueryLogLevel();
void SetQueryLogLevel(int level);

QString GetFieldList(const QString& table, const QString& prefix);
void GetFieldList2(const QString& table, const QString& prefix, QStringList* list);

void ExecQuerySQL(TZQuery& q, const QString& sql = {});
void RefreshKeepID(TDataSet& ds);

bool TableExists(TZQuery& q, const QString& table, int type);
bool TableFieldExists(TZQuery& q, const QString& table, const QString& column, int type);
QString IndexFieldExists(TZQuery& q, const QString& table, const QString& column, int type);
// The statement IndexFieldExists opens (table and column bound as :Tab and :Col).
QString IndexFieldSQL();

// Append the names (view or function) to the list.
void GetViewList(TZQuery& q, QStringList& list, int type);
void GetFunctionList(TZQuery& q, QStringList& list, int type);
void SQLAddLimitOne(TZQuery& q, int type);
QString NoCaseExpr(int type, const QString& column);

}  // namespace vorak
