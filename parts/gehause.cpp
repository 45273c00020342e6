/*
 * Turns stored package values into what the packages page shows and back, and runs the package
 * queries. LibraryRefDisplay and LibraryRefLines read the stored JSON through the same two
 * helpers, so the grid and the editor agree; LibraryRefFromLines builds a new object from the
 * edited lines. Deleting takes two calls in order: GehauseBeforeDeleteAsk asks and may abort by
 * exception, then GehauseBeforeDelete changes the rows that refer to the package. The functions
 * keep no state of their own between calls.
 */
#include "parts/gehause.h"

#include <QDir>
#include <algorithm>
#include <QFileInfo>
#include <QSet>
#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "foundation/dialogs.h"
#include "foundation/orderedjson.h"
#include "foundation/uErrMessages.h"
#include "parts/partspage.h"
#include "ui/uitexts.h"

namespace vorak {

namespace {

// The stored value parsed; nullopt for NULL or an empty text, or for a text that is no JSON
// (then *raw holds it).
std::optional<OrderedJson> parseStored(const QVariant& stored, QString* raw) {
    if (!stored.isValid() || stored.isNull()) return std::nullopt;
    const QString text = stored.toString();
    if (text.trimmed().isEmpty()) return std::nullopt;
    std::optional<OrderedJson> v = ParseOrderedJson(text);
    // raw is written just for text that does not parse. A caller starting with an empty raw can so
    // tell NULL or blank text, where it stays empty, from text that is no JSON.
    if (!v && raw) *raw = text;
    return v;
}

QStringList memberStrings(const OrderedJson& v) {
    QStringList out;
    if (!v.is_object()) return out;
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it.value().is_string()) out << QString::fromStdString(it.value().get_ref<const std::string&>());
    return out;
}

// NULL becomes an empty text, so callers drop NULL and empty values with one isEmpty test.
std::vector<QString> readColumn(TZConnection& conn, const QString& sql) {
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(sql);
    q->Open();
    std::vector<QString> out;
    for (q->First(); !q->Eof(); q->Next()) out.push_back(q->Fields(0)->IsNull() ? QString() : q->Fields(0)->AsString());
    return out;
}

}  // namespace

QString GehauseLangText(int n) {
    // The list is asked only for an index it holds. A list that is loaded but too short for n also
    // falls through to the built-in text, whose escapes are expanded here.
    if (n >= 0 && n < slLanguage().size()) return GetLangText(n);
    return ExpandLangEscapes(BuiltInLangText(n));
}

QString LibraryRefDisplay(const QVariant& stored) {
    QString raw;
    const std::optional<OrderedJson> v = parseStored(stored, &raw);
    if (!v) return raw;
    return memberStrings(*v).join(QLatin1Char('|'));
}

QStringList LibraryRefLines(const QVariant& stored) {
    QString raw;
    const std::optional<OrderedJson> v = parseStored(stored, &raw);
    if (!v) return raw.isEmpty() ? QStringList() : QStringList{raw};
    return memberStrings(*v);
}

QVariant LibraryRefFromLines(const QStringList& lines) {
    OrderedJson o = OrderedJson::object();
    QSet<QString> seen;
    int n = 0;
    for (const QString& line : lines) {
        const QString t = line.trimmed();
        if (t.isEmpty() || seen.contains(t.toLower())) continue;
        seen.insert(t.toLower());
        // The counter moves only for a line that is kept, so the keys have no gaps, and the first
        // spelling of a repeat wins: " A:x ", "a:X", "", "B:y" give {"F1":"A:x","F2":"B:y"}.
        o[QStringLiteral("F%1").arg(++n).toStdString()] = t.toStdString();
    }
    if (n == 0) return QVariant();
    return WriteJsonOneLine(o);
}

QStringList FootprintSnippets(const QStringList& dirs, int dirIndex, const QString& library) {
    if (dirs.isEmpty() || library.isEmpty()) return {};
    const QString dir = dirIndex >= 0 && dirIndex < dirs.size() ? dirs.at(dirIndex) : dirs.first();
    // The parts are joined without a separator, so the entries of dirs must already end in one:
    // "C:/fp/" and "SMD" give "C:/fp/SMD.pretty".
    const QDir pretty(dir + library + QStringLiteral(".pretty"));
    if (!pretty.exists()) return {};
    QStringList out;
    const QFileInfoList files =
        pretty.entryInfoList({QStringLiteral("*.kicad_mod")}, QDir::Files | QDir::Hidden, QDir::Name);
    // completeBaseName cuts the last extension only, so dots inside a footprint name survive:
    // "QFN-0.5.kicad_mod" gives "QFN-0.5".
    for (const QFileInfo& f : files) out << library + QLatin1Char(':') + f.completeBaseName();
    return out;
}

std::vector<CaseLibItem> CaseLibItems(TZConnection& conn, const QStringList& dirs, QStringList* ignored) {
    std::vector<CaseLibItem> out;
    if (dirs.isEmpty()) {
        for (const QString& v : readColumn(conn, QStringLiteral("SELECT DISTINCT Library FROM gehause\n"
                                                                "WHERE NOT(Library IS NULL)\nORDER BY Library")))
            if (!v.isEmpty()) out.push_back({v, -1});
        return out;
    }
    // One set serves all directories, which makes the lower index win. Names are compared with
    // regard to case and without their last extension, so "A.pretty" and "A.txt" in the same
    // directory also count as a repeat.
    QSet<QString> names;
    for (int i = 0; i < dirs.size(); ++i) {
        const QDir d(dirs.at(i));
        for (const QFileInfo& e : d.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
            const QString name = e.completeBaseName();
            if (names.contains(name)) {
                if (ignored) *ignored << QStringLiteral("W: KiCAD Footprint file ignored: ") + dirs.at(i) + e.fileName();
                continue;
            }
            names.insert(name);
            out.push_back({name, i});
        }
    }
    return out;
}

QStringList GehauseTypen(TZConnection& conn) {
    QStringList out;
    for (const QString& v : readColumn(conn, QStringLiteral("SELECT DISTINCT Typ FROM gehause\nORDER BY Typ")))
        if (!v.isEmpty() && !out.contains(v)) out << v;
    return out;
}

std::optional<TColor> GehauseCellColor(const QString& fieldName, const QVariant& status) {
    if (fieldName.compare(QLatin1String("LibraryRef"), Qt::CaseInsensitive) == 0) return clBtnFace;
    if (fieldName.compare(QLatin1String("Status"), Qt::CaseInsensitive) != 0) return std::nullopt;
    if (!status.isValid() || status.isNull()) return clWindow;
    return StatusButtonColor(PackageStatusButtons(), status);
}

QString GehauseStatusText(const QVariant& status) { return StatusButtonText(PackageStatusButtons(), status); }

GehauseTypTree BuildGehauseTypTree(const QVariantList& values, const QVariant& currentTyp) {
    GehauseTypTree t;
    // IDs are handed out in creation order from 1. For "", "IC/Logic", "IC/Opamp" the empty node
    // gets 1, IC 2, Logic 3 and Opamp 4; the second IC finds node 2 again and adds nothing.
    int next = 0;
    const QString current = currentTyp.isNull() ? QString() : currentTyp.toString();
    if (values.isEmpty()) return t;
    auto isEmpty = [](const QVariant& v) { return !v.isValid() || v.isNull() || v.toString().isEmpty(); };
    // Only the first value decides whether there is an empty node, and the loop below skips empty
    // values, so the list must come sorted with them in front.
    if (isEmpty(values.first())) {
        t.nodes.push_back({++next, QString::fromLatin1(kNoTypeNode), {}});
        t.paths.insert(next, QString());
        if (current.isEmpty()) t.selectedId = next;
    }
    for (const QVariant& value : values) {
        if (isEmpty(value)) continue;
        QString text = value.toString();
        qsizetype lead = 0;
        while (lead < text.size() && text.at(lead) == QLatin1Char('/')) ++lead;
        // split keeps empty parts, so a doubled "/" inside a type makes a level with an empty
        // text.
        const QStringList levels = text.mid(lead).split(QLatin1Char('/'));
        std::vector<TypAuswahlNode>* siblings = &t.nodes;
        QString path;
        int deepest = 0;
        for (const QString& raw : levels) {
            const QString level = raw.trimmed();
            // deepest is 0 until the first level is placed, because real IDs start at 1. Testing
            // path alone would lose the "/" after a first level whose trimmed text is empty.
            path = path.isEmpty() && deepest == 0 ? level : path + QLatin1Char('/') + level;
            auto it = std::find_if(siblings->begin(), siblings->end(), [&](const TypAuswahlNode& n) { return n.text == level; });
            if (it == siblings->end()) {
                siblings->push_back({++next, level, {}});
                t.paths.insert(next, path);
                // push_back may move the elements and invalidates the iterator, so it is taken
                // again.
                it = siblings->end() - 1;
            }
            deepest = it->id;
            // This pointer into a node stays valid while the value is walked, since later levels
            // are added below that node and not beside it.
            siblings = &it->children;
        }
        // The comparison uses the untrimmed value with its leading "/", so currentTyp has to be
        // the text exactly as stored.
        if (!current.isEmpty() && text == current) t.selectedId = deepest;
    }
    return t;
}

qint64 GehauseDuplicateID(TZConnection& conn, const QString& name) {
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(QStringLiteral("SELECT ID FROM gehause WHERE Bezeichnung = :Bezeichnung"));
    q->ParamByName(QStringLiteral("Bezeichnung"))->SetValue(name);
    q->Open();
    return q->IsEmpty() ? 0 : q->Fields(0)->AsLargeInt();
}

void GehauseBeforeDeleteAsk(TDataSet& ds, TZConnection& conn) {
    TraceScope trace(QStringLiteral("TfrmMain.qGehauseBeforeDelete"));
    const QString id = QString::number(ds.FieldByName(QStringLiteral("ID"))->AsLargeInt());
    std::unique_ptr<TZQuery> q(CreateQuery(&conn));
    q->SQL().SetText(QStringLiteral("SELECT ID FROM bauteilvariante WHERE Gehause_ID = ") + id);
    // One row is enough to know that the package is in use. DataBaseTypeIndex stands in while the
    // connection has a negative type index.
    SQLAddLimitOne(*q, conn.TypeIndex() >= 0 ? conn.TypeIndex() : DataBaseTypeIndex);
    q->Open();
    const bool used = !q->IsEmpty();
    q->Close();
    if (!used) {
        qryBeforeDeleteAsk(ds);
        return;
    }
    if (!Dialogs::instance().yesNo(GehauseLangText(32), GehauseLangText(33))) {
        TraceClear();
        // The exception is what stops the delete; a plain return from this function means that it
        // may go on.
        throw SilentAbort();
    }
}

void GehauseBeforeDelete(TDataSet& ds, TZConnection& conn) {
    TraceScope trace(QStringLiteral("TfrmMain.qGehauseBeforeDelete"));
    const QString id = QString::number(ds.FieldByName(QStringLiteral("ID"))->AsLargeInt());
    std::unique_ptr<TZQuery> q(CreateQuery(&conn));
    // the variants that used it keep their rows, without the package
    ExecQuerySQL(*q, QStringLiteral("UPDATE bauteilvariante SET Gehause_ID = NULL WHERE Gehause_ID = ") + id);
    // FindField lets a dataset without this column pass, and then no picture is deleted.
    TField* foto = ds.FindField(QStringLiteral("Foto_ID"));
    if (foto && !foto->IsNull() && foto->AsLargeInt() > 0) {
        const QString f = QString::number(foto->AsLargeInt());
        // Rows that point to the picture through ID_ID go first, while the picture they refer to
        // still exists.
        ExecQuerySQL(*q, QStringLiteral("DELETE FROM foto WHERE ID_ID=") + f);
        ExecQuerySQL(*q, QStringLiteral("DELETE FROM foto WHERE ID=") + f);
    }
}

}  // namespace vorak
