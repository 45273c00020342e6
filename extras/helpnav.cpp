/*
 * Turns the text files of a help archive into a page list and a contents tree, and holds the rules
 * for moving between pages. CreateContextList builds the list first; ParseHelpContents then fills
 * the tree, whose nodes refer to pages by index and may append to that same list. Since pages are
 * added only at the end, indices already handed out stay valid. The remaining functions work on
 * plain values: they resolve paths, keep the history, find a context number for a control or
 * window, and decide which links may run an action or open in the browser.
 */
#include "extras/helpnav.h"

#include <QUrl>

#include "foundation/htmlcodec.h"

namespace vorak {

THelpPages CreateContextList(const QStringList& aliasLines, const QStringList& indexLines) {
    THelpPages pages;
    QStringList alias = aliasLines;
    // Runs parallel to alias by index, including lines without "=", which are dropped only in the
    // last loop.
    std::vector<int> numbers(std::size_t(alias.size()), 0);
    for (QString line : indexLines) {
        if (!line.startsWith(QLatin1String("#define "))) continue;
        line = line.mid(8);
        const int blank = int(line.indexOf(u' '));
        if (blank < 0) continue;
        bool ok = false;
        // The eight characters start at the blank, so "#define Intro 1010" yields " 1010" and 1010
        // after trimming. Other text within these characters makes the conversion fail, and the
        // line is skipped.
        int number = line.mid(blank, 8).trimmed().toInt(&ok);
        if (!ok) number = 0;
        // Zero marks a page without a number, so it can't be assigned as one.
        if (number == 0) continue;
        const QString name = line.left(blank);
        for (int i = 0; i < alias.size(); ++i) {
            const int eq = int(alias[i].indexOf(u'='));
            if ((eq >= 0 ? alias[i].left(eq) : alias[i]).trimmed().compare(name, Qt::CaseInsensitive) == 0) {
                numbers[std::size_t(i)] = number;
                // Only the first alias of a name receives the number. A later #define of the same
                // name overwrites it.
                break;
            }
        }
    }
    for (int i = 0; i < alias.size(); ++i) {
        const int eq = int(alias[i].indexOf(u'='));
        if (eq < 0) continue;
        QString path = alias[i].mid(eq + 1).trimmed();
        path.replace(u'\\', u'/');
        pages.push_back({path, numbers[std::size_t(i)]});
    }
    return pages;
}

int HelpPageForContext(const THelpPages& pages, int context) {
    for (int i = 0; i < int(pages.size()); ++i)
        if (pages[std::size_t(i)].context == context) return i;
    // No page carries the number, so the first page without one stands in for it.
    for (int i = 0; i < int(pages.size()); ++i)
        if (pages[std::size_t(i)].context == 0) return i;
    return -1;
}

int HelpPageIndex(THelpPages& pages, const QString& path, bool append) {
    QString p = path;
    // CreateContextList stores its paths with "/", so the path sought needs the same form to
    // match.
    p.replace(u'\\', u'/');
    for (int i = 0; i < int(pages.size()); ++i)
        if (pages[std::size_t(i)].path.compare(p, Qt::CaseInsensitive) == 0) return i;
    if (!append) return -1;
    pages.push_back({p, 0});
    return int(pages.size()) - 1;
}

// For a line such as <param name="Local" value="a.htm"> the text after value=" is cut at the next
// quote, giving a.htm. Without a closing quote the rest of the line is returned.
QString HelpParamValue(const QString& line) {
    QString v = line.trimmed();
    const QString key = QStringLiteral("value=\"");
    const int at = int(v.indexOf(key));
    if (at >= 0) v = v.mid(at + key.size());
    const int quote = int(v.indexOf(u'"'));
    return quote >= 0 ? v.left(quote) : v;
}

namespace {

// Reads one list level and calls itself for a nested <UL>. The line position at is shared by
// reference, so the outer level goes on after the </UL> that ended the inner one. current points
// to the node still being filled, or is null when parameters have no node to go to.
void parseLevel(const QStringList& lines, int& at, std::vector<THelpNode>& level, THelpPages& pages) {
    THelpNode* current = nullptr;
    while (at < lines.size()) {
        const QString line = lines[at++];
        if (line.contains(QLatin1String("</UL>"), Qt::CaseInsensitive)) return;
        if (line.contains(QLatin1String("<UL>"), Qt::CaseInsensitive)) {
            if (level.empty()) {
                parseLevel(lines, at, level, pages);  // no node yet: the level below the parent
            } else {
                parseLevel(lines, at, level.back().children, pages);
            }
            // After a nested list the node before it is closed, and parameters are ignored until
            // the next <LI>.
            current = nullptr;
            continue;
        }
        if (line.contains(QLatin1String("<LI>"), Qt::CaseInsensitive)) {
            level.push_back(THelpNode{});
            // push_back may move the nodes in memory, so the pointer has to be taken again from
            // the new last element.
            current = &level.back();
        }
        if (!current) continue;
        if (line.contains(QLatin1String("<param name=\"Name\""), Qt::CaseInsensitive)) {
            current->text = HTMLDecode(HelpParamValue(line));
        } else {
            const int p = int(line.indexOf(QLatin1String("<param name="), 0, Qt::CaseInsensitive));
            // 12 is the length of "<param name=", so the comparison starts at the quoted parameter
            // name.
            if (p >= 0 && line.mid(p + 12).startsWith(QLatin1String("\"Local\""), Qt::CaseInsensitive)) {
                current->data = HelpPageIndex(pages, HelpParamValue(line), true);
                // The page completes the node, so a Name that follows its Local line is not taken;
                // the text then stays "#".
                current = nullptr;
            }
        }
    }
}

}  // namespace

std::vector<THelpNode> ParseHelpContents(const QStringList& lines, THelpPages& pages) {
    std::vector<THelpNode> top;
    int at = 0;
    while (at < lines.size() && !lines[at].contains(QLatin1String("<UL>"), Qt::CaseInsensitive)) ++at;
    if (at >= lines.size()) return top;
    ++at;  // the first <UL>
    parseLevel(lines, at, top, pages);
    return top;
}

QString ResolveHelpPath(const QString& dir, const QString& path) {
    QString d = dir, p = path;
    p.replace(u'\\', u'/');
    d.replace(u'\\', u'/');
    while (p.startsWith(QLatin1String("../"))) {
        // Without removing the final slash, lastIndexOf would find that one and the path would not
        // go up. From "a/b/" the path "../c.htm" leads to "a/c.htm"; from "" the directory stays
        // empty.
        if (d.endsWith(u'/')) d.chop(1);
        const int slash = int(d.lastIndexOf(u'/'));
        d = slash >= 0 ? d.left(slash + 1) : QString();
        p = p.mid(3);
    }
    return d + p;
}

QString HelpDirOf(const QString& path) {
    const int slash = int(path.lastIndexOf(u'/'));
    return slash >= 0 ? path.left(slash + 1) : QString();
}

const QStringList& HelpDownloadExtensions() {
    static const QStringList ext{QStringLiteral(".zip"), QStringLiteral(".ini"), QStringLiteral(".sql"),
                                 QStringLiteral(".sh"),  QStringLiteral(".txt"), QStringLiteral(".reg"),
                                 QStringLiteral(".bat")};
    return ext;
}

bool IsHelpDownload(const QString& page) {
    const int dot = int(page.lastIndexOf(u'.'));
    // A slash after the last dot means the dot belongs to a directory, as in "v1.2/readme", which
    // has no extension.
    if (dot < 0 || page.indexOf(u'/', dot) >= 0) return false;
    // The list is in lower case, so the extension is lowered before the lookup and "A.ZIP"
    // matches.
    return HelpDownloadExtensions().contains(page.mid(dot).toLower());
}

void THelpHistory::Add(const QString& page) {
    // The forward list is left alone here. Forward calls this method too, and clearing the list
    // would lose the pages still ahead.
    if (history.isEmpty() || history.last() != page) history << page;
}

QString THelpHistory::Back() {
    if (!CanBack()) return {};
    // CanBack asks for two entries, so one remains after the take. From A, B, C this returns B,
    // keeps A, B and puts C on the forward list.
    forward << history.takeLast();
    return history.last();
}

QString THelpHistory::Forward() {
    if (!CanForward()) return {};
    const QString page = forward.takeLast();
    Add(page);
    return page;
}

int SearchHelpContext(const std::vector<THelpControl>& chain) {
    for (const THelpControl& c : chain) {
        // The active page is asked before the control itself, so its number wins when both are
        // set.
        if (c.pageControl && c.activePageContext > 0) return c.activePageContext;
        if (c.context > 0) return c.context;
    }
    return 0;
}

int WindowHelpContext(const QString& className) {
    static const std::pair<const char*, int> table[] = {
        {"TfrmDruckEtikett", 600},      {"TfrmBildSize", 560},        {"TfrmBauteil", 1010},
        {"TfrmBauteilNeu", 1020},       {"TfrmBauteilErzeuge", 1030}, {"TfrmBVerwandt", 1040},
        {"TfrmTecDataShowInline", 1140}, {"TfrmKisteTauschFach", 1170}, {"TfrmWebShop", 1250},
        {"TfrmPPosTest", 2020},         {"TfrmSchnell", 2030},        {"TfrmEinzelgeratErz", 2040},
        {"TfrmIntervall", 2050},        {"TfrmExpBestNr", 3010},      {"TfrmBestellDruck", 3020},
        {"TfrmSuchTecDataInline", 4010}, {"TfrmTypAuswahl", 7010},    {"TfrmTelParam", 8010},
        {"TfrmAdrInline", 8020},        {"TfrmCalcR", 9110},          {"TfrmCalcLM317", 9120},
        {"TfrmCalcLCD", 9130},          {"TfrmCalcLambda", 9140},     {"TfrmCalcURIP", 9150},
        {"TfrmTermParam", 9510},        {"TfrmTermCustom", 9520},     {"TfrmVersion", 9810},
        {"TfrmMP3Aend", 9910},          {"TfrmMP3Integrieren", 9920},
    };
    QString name = className;
    // Keeps what follows the last "::", so "vorak::TfrmSchnell" is looked up as "TfrmSchnell" and
    // gives 2030. The comparison is case-sensitive.
    if (const qsizetype colons = name.lastIndexOf(QLatin1String("::")); colons >= 0) name = name.mid(colons + 2);
    for (const auto& [cls, context] : table)
        if (name == QLatin1String(cls)) return context;
    return 0;
}

int FindHelpContext(const std::vector<THelpControl>& chain, QString* path) {
    for (std::size_t i = 0; i < chain.size(); ++i) {
        if (chain[i].context > 0) return chain[i].context;
        // Names are appended to what path already holds, and the name of chain[0] is not among
        // them. For a, b, c with only c having a number, " > b > c" is added.
        if (i + 1 < chain.size() && path) *path += QStringLiteral(" > ") + chain[i + 1].name;
    }
    return 0;
}

bool HelpLinkAction(const QString& link, QString* name) {
    // A link starting with "()" has no name and is refused. "btnKonfig()" gives "btnKonfig", which
    // HelpActionAllowed compares exactly, including case.
    const int at = int(link.indexOf(QLatin1String("()")));
    if (at < 1) return false;
    if (name) *name = link.left(link.size() - 2);
    return true;
}

bool HelpActionAllowed(const QString& name) {
    // the main window's actions a help page may start (configuration, version list,
    // translation editor, clearing the trace)
    static const QStringList allowed{QStringLiteral("btnKonfig"), QStringLiteral("btnInfoVersion"),
                                     QStringLiteral("btnLangTranslate"), QStringLiteral("spDebugClear")};
    return allowed.contains(name);
}

bool IsWebAddress(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

QString HelpOnlineAddress(const QString& templ, const QString& page) {
    // The page is encoded before it is inserted, so "a b&c/d.htm" becomes "a%20b%26c/d.htm" and
    // its "&" can't start another query parameter.
    const QString value = QString::fromLatin1(QUrl::toPercentEncoding(page, "/"));
    QString address = templ;
    address.replace(QLatin1String("$HELPFILE$"), value);
    // The check runs on the finished address, so a template without an http or https scheme also
    // ends as an empty string.
    return IsWebAddress(address) ? address : QString();
}

}  // namespace vorak
