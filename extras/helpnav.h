#pragma once
// The help window's rules without widgets: the page list from the archive's context files,
// the contents tree from its ".hhc" file, relative archive paths, downloads, the history, the
// context of a control chain, the links that run a main-window action and the online address.
#include <QString>
#include <QStringList>
#include <vector>

namespace vorak {

// A page of the archive with its context number (0: none).
struct THelpPage {
    QString path;
    int context = 0;
    bool operator==(const THelpPage&) const = default;
};
using THelpPages = std::vector<THelpPage>;

// From "Alias.h" (name=path) and "Index.h" (#define name number): every aliased page with the
// number of its name; lines without "=" go.
THelpPages CreateContextList(const QStringList& aliasLines, const QStringList& indexLines);
// The page of context, else the first page without a number; -1 when neither exists.
int HelpPageForContext(const THelpPages& pages, int context);
// The index of path (any case); appended (backslashes as "/") when missing and append is set.
int HelpPageIndex(THelpPages& pages, const QString& path, bool append);

struct THelpNode {
    QString text = QStringLiteral("#");
    int data = -1;  // index into the pages, -1 for none
    std::vector<THelpNode> children;
};
// The contents tree from the lines of an ".hhc" file (everything before the first "<UL>" is
// skipped); pages named by the contents and not yet known are appended without a number.
std::vector<THelpNode> ParseHelpContents(const QStringList& lines, THelpPages& pages);
// The value="..." of a <param> line.
QString HelpParamValue(const QString& line);

// path resolved against the archive directory dir ("" or ending in "/"): backslashes as "/",
// each leading "../" one directory up, never above the root.
QString ResolveHelpPath(const QString& dir, const QString& path);
// The directory part of a resolved path ("" or ending in "/").
QString HelpDirOf(const QString& path);

// ".zip", ".ini", ".sql", ".sh", ".txt", ".reg", ".bat": offered for saving, not shown.
const QStringList& HelpDownloadExtensions();
bool IsHelpDownload(const QString& page);

// The pages shown (current last) and those left with "back" (next last).
struct THelpHistory {
    QStringList history, forward;
    // A page shown with history: appended unless it is the last one already.
    void Add(const QString& page);
    bool CanBack() const { return history.size() > 1; }
    bool CanForward() const { return !forward.isEmpty(); }
    // Back: the page to show now (the new last entry); empty when there is none.
    QString Back();
    // Forward: the page to show (it is added to the history); empty when there is none.
    QString Forward();
};

// One control of the chain from the focused control up to the window.
struct THelpControl {
    QString name;
    int context = 0;
    bool pageControl = false;
    int activePageContext = 0;  // for a page control
};
// LaunchCHMHelp(-1): a page control whose active page has a context gives it, else the
// control's own; the first above 0 up the chain wins. 0 when none.
int SearchHelpContext(const std::vector<THelpControl>& chain);
// btnHelpClick's walk: the first context above 0 from chain[0] up, and the path of the names
// passed (" > " between them). For a focused page control chain[0] is its active page.
int FindHelpContext(const std::vector<THelpControl>& chain, QString* path);
// The help context of a window that sets none itself, by its class name (with or without the
// namespace); 0 for a class without a page.
int WindowHelpContext(const QString& className);

// A link "name()" (the "()" at the second character or later) names a main-window action.
bool HelpLinkAction(const QString& link, QString* name);
// The actions a page may run by such a link.
bool HelpActionAllowed(const QString& name);

// The address with $HELPFILE$ replaced by page as a query value ("/" kept, "&" as "%26");
// empty unless the result is an http or https address.
QString HelpOnlineAddress(const QString& templ, const QString& page);
// Only http:// and https:// go to the browser.
bool IsWebAddress(const QString& text);

}  // namespace vorak
