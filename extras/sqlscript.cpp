/*
 * Scans a script once from left to right and collects the current statement in a piece of text.
 * Comments, quoted text and dollar quotes are taken over as whole stretches, so a ";" in them is
 * never looked at. The first words decide whether the statement has a body, and inside a body the
 * words also move the nesting depth. A ";" at depth 0 closes the piece and resets all of that
 * state for the next one.
 */
#include "extras/sqlscript.h"

namespace vorak {

namespace {

bool wordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

bool is(const QString& word, const char* kw) { return word.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0; }

// A statement whose body may hold ";" between BEGIN and END.
bool opensBody(const QStringList& head) {
    if (head.size() >= 2 && is(head[0], "EXECUTE") && is(head[1], "BLOCK")) return true;
    if (head.isEmpty() || !is(head[0], "CREATE")) return false;
    // Words between CREATE and the object kind are passed over, so CREATE OR REPLACE TRIGGER is
    // found at index 3.
    for (qsizetype i = 1; i < head.size(); ++i)
        if (is(head[i], "TRIGGER") || is(head[i], "PROCEDURE") || is(head[i], "FUNCTION")) return true;
    return false;
}

}  // namespace

bool RunsOneStatementPerCall(int dbType) { return dbType >= 0 && dbType <= 3; }

QStringList SplitScriptStatements(const QString& text) {
    QStringList out;
    QString piece;      // the statement so far
    bool code = false;  // it holds more than blanks and comments
    QStringList head;   // its first words (enough to tell a body statement)
    bool body = false;  // a statement with a BEGIN … END body
    int depth = 0;      // open BEGIN/CASE of that body
    QString lastWord;
    auto finish = [&] {
        const QString s = piece.trimmed();
        if (code && !s.isEmpty()) out << s;
        // Everything starts afresh here: a leftover depth would keep the next statement from
        // ending at its own ";".
        piece.clear();
        code = false;
        head.clear();
        body = false;
        depth = 0;
        lastWord.clear();
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = text[i];
        if (c == QLatin1Char('-') && i + 1 < n && text[i + 1] == QLatin1Char('-')) {
            const qsizetype e = text.indexOf(QLatin1Char('\n'), i);
            const qsizetype end = e < 0 ? n : e;  // the line break stays
            piece += text.mid(i, end - i);
            i = end;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && text[i + 1] == QLatin1Char('*')) {
            const qsizetype e = text.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype end = e < 0 ? n : e + 2;
            piece += text.mid(i, end - i);
            i = end;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            qsizetype e = i + 1;
            while (e < n) {
                if (text[e] == close) {
                    // Square brackets know no doubling, the first "]" ends them. In 'it''s' the
                    // two quotes in the middle are skipped as a pair and the last one closes.
                    if (close != QLatin1Char(']') && e + 1 < n && text[e + 1] == close) {
                        e += 2;  // a doubled quote stays inside
                        continue;
                    }
                    break;
                }
                ++e;
            }
            const qsizetype end = e < n ? e + 1 : n;
            piece += text.mid(i, end - i);
            code = true;
            i = end;
            continue;
        }
        if (c == QLatin1Char('$') && (i == 0 || !wordChar(text[i - 1]))) {
            // PostgreSQL's dollar quote $tag$ … $tag$ (function bodies)
            qsizetype t = i + 1;
            while (t < n && (text[t].isLetterOrNumber() || text[t] == QLatin1Char('_'))) ++t;
            // "$$" passes as a quote with an empty tag, but a tag starting with a digit does not,
            // so a parameter such as $1 is read as a word.
            if (t < n && text[t] == QLatin1Char('$') && !(t > i + 1 && text[i + 1].isDigit())) {
                const QString tag = text.mid(i, t + 1 - i);
                const qsizetype e = text.indexOf(tag, t + 1);
                const qsizetype end = e < 0 ? n : e + tag.size();
                piece += text.mid(i, end - i);
                code = true;
                i = end;
                continue;
            }
        }
        if (wordChar(c)) {
            qsizetype e = i;
            while (e < n && wordChar(text[e])) ++e;
            const QString word = text.mid(i, e - i);
            piece += word;
            code = true;
            i = e;
            if (head.size() < 8) {
                head << word;
                // Tested again with each new word, since the kind may come late; after eight words
                // without a match the statement counts as having no body.
                if (!body) body = opensBody(head);
            }
            if (body) {
                // For BEGIN, CASE, END CASE, END the depth goes 1, 2, 1 (CASE after END adds
                // nothing) and 0.
                if (is(word, "BEGIN") || is(word, "CASE")) {
                    // "END CASE" closes the CASE statement it ends, it opens none
                    if (!(is(word, "CASE") && is(lastWord, "END"))) ++depth;
                } else if (is(lastWord, "END") && (is(word, "IF") || is(word, "LOOP") || is(word, "WHILE") ||
                                                   is(word, "REPEAT") || is(word, "FOR"))) {
                    // END IF inside one BEGIN goes from 1 to 0 at END and back to 1 at IF, so the
                    // ";" after it does not cut the body.
                    ++depth;  // that END closed a control statement, not a block: undo it
                }
                if (is(word, "END") && depth > 0) --depth;
            }
            lastWord = word;
            continue;
        }
        if (c == QLatin1Char(';') && depth == 0) {
            ++i;
            finish();
            continue;
        }
        if (!c.isSpace()) {
            // A sign between two words parts them: in "END; IF" the IF begins a new statement and
            // must not undo the END.
            lastWord.clear();
            code = true;
        }
        piece += c;
        ++i;
    }
    finish();
    return out;
}

}  // namespace vorak
