#pragma once
// The SQL console of the extras page: the database tree, the SQL editors, the execute
// button, the result grid qDebug with its memo and record buttons, and the export menu's
// list entries. The rules without widgets are in extras/sqlconsole.h.
// Sheet: tabExtraDatabase of pgExtra.
#include <QPoint>
#include <QPointer>
#include <memory>

#include "database/dataset.h"
#include "ui/forms/mainpage.h"

class QObject;
class QTreeWidget;

namespace vorak {

class TDataSource;
class TSqlEditor;
class TSqlLexer;

class TPageDatabase : public TMainPage {
public:
    TPageDatabase(QWidget* owner, TTabSheet* tab);
    ~TPageDatabase() override;
    void CreateComponents() override;

    // Runs the active editor's text.
    void btnDebugSQLClick();
    void btnDebugSqlNewClick();
    void grdDebugCellClick();
    void grdDebugDblClick();
    void tvDatenbankDblClick();
    void memDebugSQLDragDrop(TSqlEditor* target, QObject* source, QPoint pos);
    // The dataset handlers of qDebug.
    void qDebugAfterOpen();
    void qDebugAfterClose();
    void qDebugAfterEdit();
    void qDebugAfterPost();

    // The editor of the active SQL tab (nullptr without one).
    TSqlEditor* ActiveEditor() const;
    TZQuery* DebugQuery() const { return qDebug_; }

private:
    void RunStatements(TSqlEditor* editor, const QString& text, const QString& oneLine);
    void RunMultiInsert(TSqlEditor* editor, const QString& text);
    void SetUpResultFields();
    void SetEnabled(const char* name, bool on);
    QPointer<TZQuery> qDebug_;
    std::unique_ptr<TDataSource> dsDebug_;
    TSqlLexer* lexer_ = nullptr;
};

}  // namespace vorak
