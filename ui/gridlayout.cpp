/*
 * Stores and restores the column layout and sorting of a window's queries as lines of a TLangList,
 * and holds a few small helpers for base64, colours and key names. Loading reads the table file,
 * finds the window's query components and lets restoreQuery apply sort, order, width and
 * visibility to each. Saving replaces the lines of each query that takes part and writes the file
 * only if its content differs. Widths are stored relative to DesignPPI and converted on both
 * paths. Errors caught while loading go to one shared log sink.
 */
#include "ui/gridlayout.h"

#include <QFileInfo>
#include <QtDebug>
#include <cmath>
#include <exception>

#include "ui/components.h"

namespace vorak {

namespace {

// The static is built on first use, so the sink can be set or read at any point of start-up. The
// returned reference lets SetGridLayoutLogSink assign through it.
std::function<void(const QString&)>& logSink() {
    static std::function<void(const QString&)> s;
    return s;
}

void report(const QString& msg) {
    if (logSink())
        logSink()(msg);
    else
        qWarning().noquote() << msg;
}

// Empty, non-numeric and overflowing texts all give def; surrounding blanks are ignored.
int toIntDef(const QString& s, int def) {
    bool ok = false;
    const int v = s.trimmed().toInt(&ok);
    return ok ? v : def;
}

// Multiplies in double, so the product cannot overflow int, and rounds halves away from zero: 50 *
// 120 / 96 = 62.5 becomes 63. A zero denominator returns v unchanged.
int mulDiv(int v, int num, int den) { return den == 0 ? v : int(std::lround(double(v) * num / den)); }

// The caller owns the returned accessors, but the QObject pointers still belong to the window and
// must not be deleted.
std::vector<std::pair<QObject*, std::unique_ptr<TDataAccess>>> queriesOf(QObject* form) {
    std::vector<std::pair<QObject*, std::unique_ptr<TDataAccess>>> out;
    for (QObject* c : OwnedComponents(form)) {
        if (c->isWidgetType()) continue;
        auto a = DataAccess(c);
        if (a && a->kind() == TDataAccess::Kind::Query) out.emplace_back(c, std::move(a));
    }
    return out;
}

void restoreQuery(const QString& F, QObject* q, TDataAccess& d, const TLangList& list, bool restoreSort,
                  int screenPpi) {
    const QString K = F + QLatin1Char('.') + q->objectName();
    // the grids see the restored layout once, not one change per field
    struct Batch {
        // Ends the batch in its destructor, so endFieldChanges also runs when a later step throws.
        TDataAccess& d;
        explicit Batch(TDataAccess& a) : d(a) { d.beginFieldChanges(); }
        ~Batch() { d.endFieldChanges(); }
    } batch(d);
    // clearing a sort that is not there would only sort the rows again in their order
    if (!d.sortedFields().isEmpty()) d.setSortedFields(QString());
    const QStringList names = d.fieldNames();
    auto hasField = [&](const QString& n) {
        for (const QString& f : names)
            if (f.compare(n, Qt::CaseInsensitive) == 0) return true;
        return false;
    };
    if (restoreSort) {
        const QString v = list.value(K);
        if (!v.isEmpty()) {
            const QStringList parts = v.split(QLatin1Char(';'));
            // The value is field names followed by the sort type, so fewer than two parts cannot
            // be a sort.
            if (parts.size() >= 2) {
                QStringList seen, sorted;
                // The last part is the type and is left out. With fields NAME and CITY,
                // "NAME;CITY;name;OLD;1" sorts by NAME;CITY with type 1: the repeat is dropped
                // regardless of case, and the unknown OLD is dropped too.
                for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
                    const QString& p = parts.at(i);
                    if (seen.contains(p, Qt::CaseInsensitive)) continue;
                    seen << p;
                    if (!p.isEmpty() && hasField(p)) sorted << p;
                }
                d.setSortedFields(sorted.join(QLatin1Char(';')));
                const int type = toIntDef(parts.last(), 2);
                // An unreadable type has already become 2; a number outside 0 to 2 leaves the
                // current sort type in place.
                if (type >= 0 && type <= 2) d.setSortType(type);
            }
        }
    }
    const int count = int(names.size());
    // One slot per field, indexed by saved position, which puts the fields in order without
    // sorting. Slots that nobody claims keep an empty name and are skipped later.
    std::vector<std::pair<QString, QStringList>> slotList(static_cast<size_t>(count));
    for (const QString& n : names) {
        const QString v = list.value(K + QLatin1Char('.') + n);
        if (v.isEmpty()) continue;
        const QStringList parts = v.split(QLatin1Char(';'));
        // A column value is width;position;visible, and one with another number of parts is
        // ignored.
        if (parts.size() != 3) continue;
        const int pos = toIntDef(parts.at(1), -1);
        // The range check also guards the index into slotList. If two fields claim the same
        // position, the later one in names takes the slot.
        if (pos < 0 || pos >= count) continue;
        slotList[size_t(pos)] = {n, parts};
    }
    // Counts the fields placed so far, which closes gaps. With fields A, B, C and saved positions
    // C=0 and A=2, C moves to 0 and A to 1, leaving B last.
    int i = 0;
    for (const auto& [name, parts] : slotList) {
        if (name.isEmpty()) continue;
        // Looked up afresh each time, because every move can shift the indexes of the other
        // fields.
        const int cur = int(d.fieldNames().indexOf(name));
        if (cur < 0) continue;
        d.moveField(cur, i);
        // The field is already at i after the move, so an unreadable width falls back to its own
        // current width.
        int w = toIntDef(parts.at(0), d.displayWidth(i));
        if (screenPpi != DesignPPI) w = mulDiv(w, screenPpi, DesignPPI);
        d.setDisplayWidth(i, w);
        // Any text other than "0" counts as visible.
        d.setFieldVisible(i, parts.at(2) != QLatin1String("0"));
        ++i;
    }
}

}  // namespace

// An empty function switches reporting back to qWarning.
void SetGridLayoutLogSink(std::function<void(const QString&)> sink) { logSink() = std::move(sink); }

// The try block surrounds the whole loop: an exception ends the restore, queries already done keep
// their new layout, and current names the one that failed in the report.
void LoadGridLayout(QObject* form, const TLangList& list, bool restoreSort, int screenPpi) {
    if (!form) return;
    const QString F = form->objectName();
    QString current;
    try {
        for (auto& [q, d] : queriesOf(form)) {
            current = q->objectName();
            restoreQuery(F, q, *d, list, restoreSort, screenPpi);
        }
    } catch (const std::exception& e) {
        report(QStringLiteral("ErrRaise: ") + QString::fromUtf8(e.what()) + QStringLiteral(" LoadGridLayout ") + current);
    }
}

void LoadGridLayout(QObject* form, const QString& tableFile, bool restoreSort, int screenPpi) {
    if (tableFile.isEmpty() || !QFileInfo(tableFile).isFile()) return;
    TLangList list;
    try {
        list.loadFromFile(tableFile);
    } catch (const std::exception& e) {
        report(QStringLiteral("ErrRaise: ") + QString::fromUtf8(e.what()) + QStringLiteral(" LoadGridLayout"));
        // Without a readable list no query is touched.
        return;
    }
    LoadGridLayout(form, list, restoreSort, screenPpi);
}

// Restores a single query, for example one whose layout must be applied apart from the rest of the
// window. Anything that is not of kind Query is ignored.
void LoadGridLayoutOf(QObject* form, QObject* query, const QString& tableFile, bool restoreSort, int screenPpi) {
    if (!form || !query || tableFile.isEmpty() || !QFileInfo(tableFile).isFile()) return;
    try {
        auto d = DataAccess(query);
        if (!d || d->kind() != TDataAccess::Kind::Query) return;
        TLangList list;
        list.loadFromFile(tableFile);
        restoreQuery(form->objectName(), query, *d, list, restoreSort, screenPpi);
    } catch (const std::exception& e) {
        report(QStringLiteral("ErrRaise: ") + QString::fromUtf8(e.what()) + QStringLiteral(" LoadGridLayout ") +
               query->objectName());
    }
}

// Returns whether lines were touched, not whether the result differs: rewriting an identical
// layout removes and adds lines and still gives true. A caller that needs a real difference must
// compare the lines.
bool SaveGridLayout(QObject* form, TLangList& list, bool saveSort, int screenPpi) {
    if (!form) return false;
    bool changed = false;
    const QString F = form->objectName();
    for (auto& [q, d] : queriesOf(form)) {
        // Queries with a negative Tag or no name are not saved, and lines already stored for them
        // stay.
        if (Tag(q) < 0 || q->objectName().isEmpty()) continue;
        const QString K = F + QLatin1Char('.') + q->objectName();
        // The trailing '=' or '.' keeps a query named Q1 from also matching the lines of Q10.
        const QString eq = K + QLatin1Char('='), dot = K + QLatin1Char('.');
        // Runs backwards so that a removal does not shift the lines still to be checked. It also
        // clears entries of fields that no longer exist, and the sort line, which returns only
        // with saveSort.
        for (int i = list.count() - 1; i >= 0; --i) {
            const QString& l = list.lines.at(i);
            if (l.startsWith(eq, Qt::CaseInsensitive) || l.startsWith(dot, Qt::CaseInsensitive)) {
                list.lines.removeAt(i);
                changed = true;
            }
        }
        if (saveSort)
            changed |= list.setValueKeep(K, d->sortedFields() + QLatin1Char(';') + QString::number(d->sortType()));
        const QStringList names = d->fieldNames();
        for (int i = 0; i < names.size(); ++i) {
            int w = d->displayWidth(i);
            // The inverse of the scaling in restoreQuery, so a layout saved at one resolution fits
            // another, apart from rounding.
            if (screenPpi != DesignPPI) w = mulDiv(w, DesignPPI, screenPpi);
            // The operator |= evaluates its right side even when changed is already true, so each
            // line is written. A visible first column of width 120 is stored as "120;0;1".
            changed |= list.setValueKeep(K + QLatin1Char('.') + names.at(i),
                                         QString::number(w) + QLatin1Char(';') + QString::number(i) + QLatin1Char(';') +
                                             (d->fieldVisible(i) ? QLatin1Char('1') : QLatin1Char('0')));
        }
    }
    return changed;
}

void SaveGridLayout(QObject* form, const QString& tableFile, bool saveSort, int screenPpi) {
    if (tableFile.isEmpty()) return;
    const QFileInfo fi(tableFile);
    // A write-protected file is left alone without a report.
    if (fi.exists() && !fi.isWritable()) return;
    TLangList list;
    // Loading the old content first keeps the lines of other windows in the saved file.
    if (fi.exists()) list.loadFromFile(tableFile);
    const QStringList before = list.lines;
    // an unchanged layout leaves the file (and its time stamp) alone
    if (SaveGridLayout(form, list, saveSort, screenPpi) && (!fi.exists() || list.lines != before))
        list.saveToFile(tableFile);
}

// Encodes from the stream's current position. Since 1536 is a multiple of 3, full blocks become
// 2048 characters without padding and can simply be joined: 1540 bytes give 2048 + 8 = 2056
// characters.
QString StreamToBase64(QIODevice& stream) {
    QByteArray out;
    for (;;) {
        const QByteArray block = stream.read(1536);
        if (block.isEmpty()) break;
        out += block.toBase64();
        // Such a block ends in padding, which may stand only at the end of base64 text, so nothing
        // can be appended after it.
        if (block.size() % 3 != 0) break;
    }
    return QString::fromLatin1(out);
}

// Moves each channel 31 steps towards the middle: 0 becomes 31, 255 becomes 224. Results stay
// within 31 to 224, so no clamping is needed. Alpha is not carried over.
QColor SoftenColor(const QColor& color) {
    auto soft = [](int c) { return c < 128 ? c + 31 : c - 31; };
    const QColor rgb = color.toRgb();
    return QColor(soft(rgb.red()), soft(rgb.green()), soft(rgb.blue()));
}

QString KeyCodeToName(int key) {
    struct Named {
        int code;
        const char* name;
    };
    static const Named fixed[] = {
        {0, "VK_UNKNOWN"}, {1, "VK_LBUTTON"}, {2, "VK_RBUTTON"}, {3, "VK_CANCEL"}, {4, "VK_MBUTTON"},
        {5, "VK_XBUTTON1"}, {6, "VK_XBUTTON2"}, {8, "VK_BACK"}, {9, "VK_TAB"}, {12, "VK_CLEAR"},
        {13, "VK_RETURN"}, {16, "VK_SHIFT"}, {17, "VK_CONTROL"}, {18, "VK_MENU"}, {19, "VK_PAUSE"},
        {20, "VK_CAPITAL"}, {21, "VK_KANA"}, {23, "VK_JUNJA"}, {24, "VK_FINAL"}, {25, "VK_KANJI"},
        {27, "VK_ESCAPE"}, {28, "VK_CONVERT"}, {29, "VK_NONCONVERT"}, {30, "VK_ACCEPT"}, {31, "VK_MODECHANGE"},
        {32, "VK_SPACE"}, {33, "VK_PRIOR"}, {34, "VK_NEXT"}, {35, "VK_END"}, {36, "VK_HOME"}, {37, "VK_LEFT"},
        {38, "VK_UP"}, {39, "VK_RIGHT"}, {40, "VK_DOWN"}, {41, "VK_SELECT"}, {42, "VK_PRINT"},
        {43, "VK_EXECUTE"}, {44, "VK_SNAPSHOT"}, {45, "VK_INSERT"}, {46, "VK_DELETE"}, {47, "VK_HELP"},
        {91, "VK_LWIN"}, {92, "VK_RWIN"}, {93, "VK_APPS"}, {95, "VK_SLEEP"}, {106, "VK_MULTIPLY"},
        {107, "VK_ADD"}, {108, "VK_SEPARATOR"}, {109, "VK_SUBTRACT"}, {110, "VK_DECIMAL"}, {111, "VK_DIVIDE"},
        {144, "VK_NUMLOCK"}, {145, "VK_SCROLL"}, {160, "VK_LSHIFT"}, {161, "VK_RSHIFT"}, {162, "VK_LCONTROL"},
        {163, "VK_RCONTROL"}, {164, "VK_LMENU"}, {165, "VK_RMENU"}, {166, "VK_BROWSER_BACK"},
        {167, "VK_BROWSER_FORWARD"}, {168, "VK_BROWSER_REFRESH"}, {169, "VK_BROWSER_STOP"},
        {170, "VK_BROWSER_SEARCH"}, {171, "VK_BROWSER_FAVORITES"}, {172, "VK_BROWSER_HOME"},
        {173, "VK_VOLUME_MUTE"}, {174, "VK_VOLUME_DOWN"}, {175, "VK_VOLUME_UP"}, {176, "VK_MEDIA_NEXT_TRACK"},
        {177, "VK_MEDIA_PREV_TRACK"}, {178, "VK_MEDIA_STOP"}, {179, "VK_MEDIA_PLAY_PAUSE"},
        {180, "VK_LAUNCH_MAIL"}, {181, "VK_LAUNCH_MEDIA_SELECT"}, {182, "VK_LAUNCH_APP1"},
        {183, "VK_LAUNCH_APP2"}, {186, "VK_OEM_1"}, {187, "VK_OEM_PLUS"}, {188, "VK_OEM_COMMA"},
        {189, "VK_OEM_MINUS"}, {190, "VK_OEM_PERIOD"}, {191, "VK_OEM_2"}, {192, "VK_OEM_3"}, {219, "VK_OEM_4"},
        {220, "VK_OEM_5"}, {221, "VK_OEM_6"}, {222, "VK_OEM_7"}, {223, "VK_OEM_8"}, {226, "VK_OEM_102"},
        {231, "VK_PROCESSKEY"}, {246, "VK_ATTN"}, {247, "VK_CRSEL"}, {248, "VK_EXSEL"}, {249, "VK_EREOF"},
        {250, "VK_PLAY"}, {251, "VK_ZOOM"}, {252, "VK_NONAME"}, {253, "VK_PA1"}, {254, "VK_OEM_CLEAR"},
        {255, "VK_UNDEFINED"}, {256, "VK_LCL_POWER"}, {257, "VK_LCL_CALL"}, {258, "VK_LCL_ENDCALL"},
        {259, "VK_LCL_AT"}};
    // Irregular names are searched first; the ranges below cover codes whose names can be
    // computed.
    for (const Named& n : fixed)
        if (n.code == key) return QString::fromLatin1(n.name);
    // Codes of digits and capital letters equal their character codes, so the key itself supplies
    // the last character.
    if (key >= 48 && key <= 57) return QStringLiteral("VK_") + QChar(key);
    if (key >= 65 && key <= 90) return QStringLiteral("VK_") + QChar(key);
    if (key >= 96 && key <= 105) return QStringLiteral("VK_NUMPAD") + QString::number(key - 96);
    // Subtracting 111 makes 112 F1 and 135 F24. A code that is in neither the table nor a range,
    // such as 7, gives an empty string.
    if (key >= 112 && key <= 135) return QStringLiteral("VK_F") + QString::number(key - 111);
    return {};
}

}  // namespace vorak
