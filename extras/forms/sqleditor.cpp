/*
 * Extends QScintilla for editing SQL: a lexer that also colours table names, a completion source
 * and an editor that keeps a change mark per line. Text changes arrive as Scintilla notifications
 * and set the modified mark, which MarkSaved later turns into the saved mark. Scintilla counts
 * positions in UTF-8 bytes while the public methods speak of columns in characters, so the
 * editor's methods convert between the two. Drags are offered to the callbacks first and fall back
 * to QScintilla's own handling.
 */
#include "extras/forms/sqleditor.h"

#include <QColor>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QSet>

#include "extras/sqlconsole.h"

namespace vorak {

namespace {

// Marker numbers are also bit positions in the masks: 1 gives mask 2 and 2 gives mask 4, so both
// together are 6.
constexpr int kModifiedMarker = 1;
constexpr int kSavedMarker = 2;

}  // namespace

// ---- lexer ----------------------------------------------------------------------------

TSqlLexer::TSqlLexer(QObject* parent) : QsciLexerSQL(parent) {
    const QColor green(0, 128, 0);
    for (int style : {Comment, CommentLine, CommentDoc, CommentLineHash, PlusComment, CommentDocKeyword})
        setColor(green, style);
    setColor(QColor(0, 0, 255), KeywordSet5);
}

const char* TSqlLexer::keywords(int set) const {
    // The returned pointer leads into tables_ and holds only until the names are set again. Set 5
    // is the one drawn in the KeywordSet5 style.
    if (set == 5) return tables_.constData();
    return QsciLexerSQL::keywords(set);
}

// Scintilla's SQL lexer compares words in lower case, so the names are lowered and joined with
// blanks: "Adr" and "Kiste" become "adr kiste". Without an attached editor the names are only
// stored.
void TSqlLexer::SetTableNames(const QStringList& names) {
    QStringList lower;
    for (const QString& n : names) lower << n.toLower();
    tables_ = lower.join(QLatin1Char(' ')).toUtf8();
    if (QsciScintilla* e = editor()) e->setLexer(this);  // the keyword lists are read on setting
}

bool TSqlLexer::IsKeyword(const QString& word) const {
    // Built once on the first call and shared by all lexers. It reads the base class's first set,
    // so table names set later do not count as keywords.
    static const QSet<QString> words = [this] {
        QSet<QString> s;
        const QString all = QString::fromLatin1(QsciLexerSQL::keywords(1));
        for (const QString& w : all.split(QLatin1Char(' '), Qt::SkipEmptyParts)) s.insert(w.toLower());
        return s;
    }();
    return words.contains(word.toLower());
}

// ---- completion -----------------------------------------------------------------------

TSqlCompletion::TSqlCompletion(QsciLexer* lexer, std::function<QStringList()> words)
    : QsciAbstractAPIs(lexer), words_(std::move(words)) {}

void TSqlCompletion::updateAutoCompletionList(const QStringList&, QStringList& list) {
    // the typed word is read from the editor: QScintilla's context splits at the "."
    auto* ed = qobject_cast<TSqlEditor*>(lexer() ? lexer()->editor() : nullptr);
    // Without a TSqlEditor behind the lexer, or without a word source, the list stays as it was
    // passed in; otherwise it is replaced, not extended.
    if (!ed || !words_) return;
    int line = 0, col = 0;
    ed->CaretLineColumn(&line, &col);
    list = CompletionProposals(words_(), CompletionTyped(ed->LineText(line), col));
}

// ---- editor ---------------------------------------------------------------------------

TSqlEditor::TSqlEditor(QWidget* parent) : QsciScintilla(parent) {
    Setup();
    // Scintilla reports changes made by code as well as typing, so loading a text marks its lines
    // too until ClearChangeMarks is called.
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char*, int, int linesAdded, int, int, int, int, int) {
                LinesChanged(position, type, linesAdded);
            });
    // trailing blanks go when a line is ended
    connect(this, &QsciScintillaBase::SCN_CHARADDED, this, [this](int c) {
        if (c != '\n') return;
        int line = 0, col = 0;
        CaretLineColumn(&line, &col);
        // The caret already stands on the new line, so the line just ended is the one above it.
        if (line > 0) TrimLineEnd(line - 1);
    });
}

void TSqlEditor::Setup() {
    setUtf8(true);
    setAutoIndent(true);
    setBraceMatching(SloppyBraceMatch);
    SendScintilla(SCI_STYLESETBOLD, STYLE_BRACELIGHT, 1L);
    setIndentationsUseTabs(false);
    setTabWidth(4);
    setWhitespaceVisibility(WsVisible);
    setEdgeMode(EdgeNone);
    setMarginType(0, NumberMargin);
    setMarginWidth(0, QStringLiteral("00000"));
    setMarginLineNumbers(0, true);
    // the change marks: yellow for modified, green for saved lines
    setMarginType(1, SymbolMargin);
    setMarginWidth(1, 4);
    // The margin shows just these two markers. A marker that no margin shows would colour the
    // background of the whole line instead.
    setMarginMarkerMask(1, (1 << kModifiedMarker) | (1 << kSavedMarker));
    markerDefine(FullRectangle, kModifiedMarker);
    markerDefine(FullRectangle, kSavedMarker);
    setMarkerBackgroundColor(QColor(255, 220, 0), kModifiedMarker);
    setMarkerBackgroundColor(QColor(0, 190, 0), kSavedMarker);
    setAcceptDrops(true);
    // In a scroll area the drag events arrive at the viewport, so it has to accept drops as well.
    viewport()->setAcceptDrops(true);
}

// The lexer is shared with the other editor, not copied. The options set in Setup are the same for
// every editor and need no transfer.
void TSqlEditor::TakeSettingsFrom(const TSqlEditor& other) {
    if (other.lexer()) setLexer(other.lexer());
    setFont(other.font());
    AcceptsDrag = other.AcceptsDrag;
    OnDragDrop = other.OnDragDrop;
}

void TSqlEditor::LinesChanged(int position, int type, int linesAdded) {
    // Styling and other notifications change no text and must not mark a line.
    if (!(type & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT))) return;
    const int first = int(SendScintilla(SCI_LINEFROMPOSITION, long(position)));
    const int last = first + (linesAdded > 0 ? linesAdded : 0);
    for (int l = first; l <= last && l < lines(); ++l) {
        markerDelete(l, kSavedMarker);
        // Scintilla keeps a second copy when a marker is added twice, and one delete removes one
        // copy, so the mark is added only where it is missing.
        if (!(markersAtLine(l) & (1u << kModifiedMarker))) markerAdd(l, kModifiedMarker);
    }
}

// Lines saved earlier and untouched since keep their saved mark; lines never changed get none.
void TSqlEditor::MarkSaved() {
    for (int l = 0; l < lines(); ++l)
        if (markersAtLine(l) & (1u << kModifiedMarker)) {
            markerDelete(l, kModifiedMarker);
            markerAdd(l, kSavedMarker);
        }
    setModified(false);
}

void TSqlEditor::ClearChangeMarks() {
    markerDeleteAll(kModifiedMarker);
    markerDeleteAll(kSavedMarker);
    setModified(false);
}

QList<int> TSqlEditor::MarkedLines(bool saved) const {
    QList<int> out;
    const unsigned bit = 1u << (saved ? kSavedMarker : kModifiedMarker);
    for (int l = 0; l < lines(); ++l)
        if (markersAtLine(l) & bit) out << l;
    return out;
}

// Removes blanks and tabs at the end of a line and leaves its line break alone.
void TSqlEditor::TrimLineEnd(int line) {
    const QString t = LineText(line);
    int end = int(t.size());
    while (end > 0 && (t[end - 1] == QLatin1Char(' ') || t[end - 1] == QLatin1Char('\t'))) --end;
    // Leaving early avoids an empty replacement on lines that have nothing to trim.
    if (end == t.size()) return;
    const long start = SendScintilla(SCI_POSITIONFROMLINE, long(line));
    // Turns the character count into a byte position: for "für" followed by blanks, end is 3 but
    // the position is start + 4, as the ü takes two bytes.
    const long from = SendScintilla(SCI_POSITIONRELATIVE, start, long(end));
    const long to = SendScintilla(SCI_GETLINEENDPOSITION, long(line));
    SendScintilla(SCI_SETTARGETRANGE, from, to);
    // Replacing the target with nothing deletes the range without touching the selection, so
    // typing goes on undisturbed.
    SendScintilla(SCI_REPLACETARGET, 0UL, "");
}

QString TSqlEditor::LineText(int line) const {
    QString t = text(line);
    while (t.endsWith(QLatin1Char('\n')) || t.endsWith(QLatin1Char('\r'))) t.chop(1);
    return t;
}

void TSqlEditor::ReplaceLine(int line, const QString& newText, int caretColumn) {
    const long start = SendScintilla(SCI_POSITIONFROMLINE, long(line));
    // This position lies before the line break, so the break survives the replacement.
    const long end = SendScintilla(SCI_GETLINEENDPOSITION, long(line));
    const QByteArray utf8 = newText.toUtf8();
    SendScintilla(SCI_SETTARGETRANGE, start, end);
    SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(utf8.size()), utf8.constData());
    // The start is still valid after the replacement because nothing in front of it changed.
    SendScintilla(SCI_GOTOPOS, SendScintilla(SCI_POSITIONRELATIVE, start, long(caretColumn)));
}

void TSqlEditor::CaretLineColumn(int* line, int* column) const {
    const long pos = SendScintilla(SCI_GETCURRENTPOS);
    *line = int(SendScintilla(SCI_LINEFROMPOSITION, pos));
    const long start = SendScintilla(SCI_POSITIONFROMLINE, long(*line));
    *column = int(SendScintilla(SCI_COUNTCHARACTERS, start, pos));
}

// Scintilla answers with the position nearest to the point, so a point beyond the end of a line
// gives that line's last column.
void TSqlEditor::LineColumnAt(QPoint pos, int* line, int* column) const {
    const long p = SendScintilla(SCI_POSITIONFROMPOINT, long(pos.x()), long(pos.y()));
    *line = int(SendScintilla(SCI_LINEFROMPOSITION, p));
    const long start = SendScintilla(SCI_POSITIONFROMLINE, long(*line));
    *column = int(SendScintilla(SCI_COUNTCHARACTERS, start, p));
}

// The reverse of LineColumnAt, with the result again relative to the viewport.
QPoint TSqlEditor::PointOf(int line, int column) const {
    const long start = SendScintilla(SCI_POSITIONFROMLINE, long(line));
    const long p = SendScintilla(SCI_POSITIONRELATIVE, start, long(column));
    return {int(SendScintilla(SCI_POINTXFROMPOSITION, 0L, p)), int(SendScintilla(SCI_POINTYFROMPOSITION, 0L, p))};
}

void TSqlEditor::dragEnterEvent(QDragEnterEvent* e) {
    // With no callback set, or when it refuses the source, the base class decides about the drag;
    // the move and drop handlers follow the same rule.
    if (AcceptsDrag && AcceptsDrag(e->source())) {
        e->acceptProposedAction();
        return;
    }
    QsciScintilla::dragEnterEvent(e);
}

void TSqlEditor::dragMoveEvent(QDragMoveEvent* e) {
    if (AcceptsDrag && AcceptsDrag(e->source())) {
        // the caret follows the mouse
        SendScintilla(SCI_GOTOPOS, SendScintilla(SCI_POSITIONFROMPOINT, long(e->position().toPoint().x()),
                                                 long(e->position().toPoint().y())));
        e->acceptProposedAction();
        return;
    }
    QsciScintilla::dragMoveEvent(e);
}

void TSqlEditor::dropEvent(QDropEvent* e) {
    if (AcceptsDrag && AcceptsDrag(e->source())) {
        e->acceptProposedAction();
        // The drop counts as handled even when no OnDragDrop is set; the base class then inserts
        // nothing.
        if (OnDragDrop) OnDragDrop(this, e->source(), e->position().toPoint());
        return;
    }
    QsciScintilla::dropEvent(e);
}

}  // namespace vorak
