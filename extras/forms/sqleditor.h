#pragma once
// The SQL editors of the console: QScintilla with the SQL lexer (comments green, the
// database's table names blue), line numbers, visible blanks, change marks for modified
// and saved lines, and drops of names from the database tree. The completion list of the
// first editor proposes the database's table and field names by the console's own rule.
#include <Qsci/qsciabstractapis.h>
#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>
#include <QByteArray>
#include <QPoint>
#include <QStringList>
#include <functional>

namespace vorak {

// The SQL lexer with the table names of the database as its fifth keyword set.
class TSqlLexer : public QsciLexerSQL {
    Q_OBJECT
public:
    explicit TSqlLexer(QObject* parent = nullptr);
    const char* keywords(int set) const override;
    void SetTableNames(const QStringList& names);
    // The lexer's own SQL keywords know the word (any case).
    bool IsKeyword(const QString& word) const;

private:
    QByteArray tables_;
};

// The completion of memDebugSQL: proposals from the main window's completion words.
class TSqlCompletion : public QsciAbstractAPIs {
    Q_OBJECT
public:
    TSqlCompletion(QsciLexer* lexer, std::function<QStringList()> words);
    void updateAutoCompletionList(const QStringList& context, QStringList& list) override;
    QStringList callTips(const QStringList&, int, QsciScintilla::CallTipsStyle, QList<int>&) override { return {}; }

private:
    std::function<QStringList()> words_;
};

class TSqlEditor : public QsciScintilla {
    Q_OBJECT
public:
    explicit TSqlEditor(QWidget* parent = nullptr);

    // The settings of another editor: lexer, options, font size and drop handling.
    void TakeSettingsFrom(const TSqlEditor& other);
    // Change marks: every modified line becomes a saved one; or none at all (a new text).
    void MarkSaved();
    void ClearChangeMarks();
    // Lines carrying the modified or the saved mark.
    QList<int> MarkedLines(bool saved) const;

    // The drop handling by the console: accepts a drag from source, places the caret
    // (DragOver) and inserts at a point (DragDrop); set by the page.
    std::function<bool(QObject* source)> AcceptsDrag;
    std::function<void(TSqlEditor* editor, QObject* source, QPoint pos)> OnDragDrop;

    // The text position (in characters of its line) under a viewport point.
    void LineColumnAt(QPoint pos, int* line, int* column) const;
    // The viewport point of a line and column (in characters).
    QPoint PointOf(int line, int column) const;
    // The line's text without its line break; replaces it and places the caret.
    QString LineText(int line) const;
    void ReplaceLine(int line, const QString& text, int caretColumn);
    // The caret's line and column in characters.
    void CaretLineColumn(int* line, int* column) const;

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void Setup();
    void LinesChanged(int position, int modificationType, int linesAdded);
    void TrimLineEnd(int line);
};

}  // namespace vorak
