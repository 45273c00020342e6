/*
 * Decides without any widget whether a status click may write, and builds the topic filter, the
 * link and the dialog start macro from plain values. The functions share no state and can be
 * called in any order.
 */
#include "projects/data/docfilter.h"

namespace vorak {

namespace {

bool Null(const QVariant& v) { return !v.isValid() || v.isNull(); }

}  // namespace

// NULL counts as 0 for Archiv and QuelleDoku and as empty for Version, so a row that never had
// them set is writable.
bool DocStatusClickWrites(const DocStatusClickInput& in) {
    if (in.listReadOnly) return false;
    if (in.registerList)
        return (Null(in.archiv) || in.archiv.toLongLong() == 0) && (Null(in.version) || in.version.toString().isEmpty());
    return Null(in.quelleDoku) || in.quelleDoku.toLongLong() == 0;
}

TFilter DocTopicFilter(const QString& topic, bool withSubTopics, bool alsoDokuThema) {
    using E = TFilterExpr;
    // an empty topic is the empty text, not NULL
    const QString t = topic.isEmpty() ? QStringLiteral("") : topic;
    TFilter f = E::Compare(QStringLiteral("Thema"), E::Op::Eq, t);
    if (alsoDokuThema) f = E::Or(f, E::Compare(QStringLiteral("DokuThema"), E::Op::Eq, t));
    // Returns before the sub-topic part, which would otherwise build the pattern "/%" from an
    // empty topic.
    if (topic.isEmpty()) return E::Or(f, E::IsNull(QStringLiteral("Thema")));
    if (withSubTopics) {
        QString pattern;
        for (QChar c : topic) {
            // Topic "A_1" becomes the pattern "A\_1/%", which finds "A_1/x" but not "AB1/x". The
            // backslash is escaped too, because it is the escape character itself.
            if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\')) pattern += QLatin1Char('\\');
            pattern += c;
        }
        f = E::Or(f, E::Like(QStringLiteral("Thema"), pattern + QStringLiteral("/%"), QLatin1Char('\\'), false));
    }
    return f;
}

// A text with a known scheme is returned unchanged, its upper and lower case included.
QString DirTargetLink(const QString& text) {
    for (const char* scheme : {"ftp://", "http://", "https://"})
        if (text.startsWith(QLatin1String(scheme), Qt::CaseInsensitive)) return text;
    return QStringLiteral("http://") + text;
}

QString DirTargetStartMacro(const QString& projectSheet) {
    if (projectSheet == QLatin1String("tabPGeraet")) return QStringLiteral("($G)");
    if (projectSheet == QLatin1String("tabPDoku")) return QStringLiteral("($D)");
    return QStringLiteral("($P)");
}

}  // namespace vorak
