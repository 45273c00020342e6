#pragma once
// The main window's keyboard rules as data, without widgets: the character commands and
// the buttons, extras menus and quick-search fields they act on per page, the page path
// the back command reads, the bookmark record, and the words a Ctrl+click in a memo follows.
// A page place is the list of the active sheets' names from pgMain inwards, e.g.
// {"tabProjekt", "tabPProjekt", "tabPKost", "tabPKPos"}.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace vorak {

// ---- character commands --------------------------------------------------------------

enum class CharCommand {
    ReadOnlyToggle,  // #2 Ctrl+B
    CopyText,        // #3 Ctrl+C
    Delete,          // #4 Ctrl+D
    ExtrasMenu,      // #5 Ctrl+E
    QuickSearch,     // #6 Ctrl+F
    CopyRecord,      // #7 Ctrl+G
    Fach,            // #11 Ctrl+K
    New,             // #14 Ctrl+N
    Print,           // #16 Ctrl+P
    Abort,           // #17 Ctrl+Q
    Refresh,         // #18 Ctrl+R
    Save,            // #19 Ctrl+S
    Back,            // #20 Ctrl+T
    Wissen,          // #23 Ctrl+W
    LagerMani,       // #29 Ctrl+]
};
// The command of a character; nullopt for every character not in the table.
std::optional<CharCommand> CharCommandOf(QChar c);

// What a delete or copy shortcut presses.
struct PageButton {
    enum Kind { None, Button, Focused, Handler } kind = None;
    QString name;  // the button, or the handler of Handler
    bool operator==(const PageButton&) const = default;
};
struct DeleteCopyButtons {
    PageButton del, copy;
};
DeleteCopyButtons DeleteCopyButtonsOf(const QStringList& place);
// Every button the delete and copy shortcuts press.
QStringList DeleteCopyButtonNames();

// The extras menu of Ctrl+E: the handler and its button; nullopt when the page has none.
// On the projects page parents are the names of the focused control's parents, innermost
// first.
struct ExtrasMenu {
    QString handler, button;
    bool operator==(const ExtrasMenu&) const = default;
};
std::optional<ExtrasMenu> ExtrasMenuOf(const QStringList& place, const QStringList& parents);

// The quick-search field of Ctrl+F; empty when the page has none.
QString QuickSearchFieldOf(const QString& mainPage);

// ---- page path of the back command --------------------------------------------------

// The page index at pos (0-based) of a history path: "0"-"9" and "A"-"Z" are 0..35; any
// other character, or a position past the end, reads as 0.
int PagePathLevel(const QString& path, int pos);

// ---- bookmarks --------------------------------------------------------------------------

// The ten page bookmarks of Ctrl+Shift+digit / Ctrl+digit; datasets and sheets by name.
struct TShortCutMark {
    int Valid = 0;  // 0: nothing to restore
    QString Query;
    qint64 QueryID = 0;
    QString Query2;
    qint64 Query2ID = 0;
    QString Query3;
    qint64 Query3ID = 0;
    QString PageMain, PageBauteil, PageProjMain, PageProjekt, PagePKost, PageGeraet, PageAdr, PageExtra;
};
// The bookmark index of a virtual key: 0..9 for the main-row digits 48..57, else -1.
int ShortCutIndex(int vk);
// The extras sheets whose bookmark keeps the pages alone.
bool PagesOnlyExtrasSheet(const QString& sheet);

// ---- dates --------------------------------------------------------------------------------

// The keypad plus and minus on a date field: a day later or earlier, same time of day.
QDateTime StepDays(const QDateTime& value, int days);

// ---- link words ----------------------------------------------------------------------------

struct LinkWord {
    enum Kind { Web, Variant, Part, Wissen, Gehause, Path } kind = Path;
    QString text;    // Web: the address with its scheme; Path: the word
    qint64 id = 0;   // the record of a reference; 0 = not a number above 0: nothing happens
    bool operator==(const LinkWord&) const = default;
};
// The word (already expanded) by its lower-case prefix: web links, then "bauteilvariante.",
// "bauteil.", "wissen.", "gehause.", else a path.
LinkWord ClassifyLinkWord(const QString& word);

}  // namespace vorak
