#pragma once
// Page switching of the main window without widgets: the page path of the history
// (one character per level: "0"-"9", then "A"-"Z" for 10..35), the history list, the
// "*" rule of the search fields.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vorak {

// ---- page paths ------------------------------------------------------------------------

// Tab indices of the page controls that take part in a path (-1 = unknown).
struct PageIndices {
    int main = 0;       // pgMain
    int bauteil = 0;    // pgBauteil (parts page)
    int projMain = 0;   // pgProjMain (projects page)
    int projekt = 0;    // pgProjekt (on tabPProjekt)
    int pkost = 0;      // pgPKost (on tabPKost)
    int geraet = 0;     // pgGeraet (on tabPGeraet)
    int geraetPos = 0;  // pgGeraetPos (on tabPGPos)
    int pgkost = 0;     // pgPGKost (on tabPGKost)
    int adr = 0;        // pgAdr (addresses page)
    int extra = 0;      // pgExtra (extras page)
};

// Indices of pgMain's pages and of the sub-pages that lead deeper.
enum MainPage { tabBauteil = 0, tabProjekt, tabBestell, tabSuche, tabCase, tabKiste, tabTyp, tabAdr, tabExtras };
inline constexpr int kTabPProjekt = 0, kTabPGeraet = 1, kTabPKost = 5, kTabPGPos = 1, kTabPGKost = 5;

QChar PageIndexChar(int index);     // '?' outside 0..35
int PageIndexFromChar(QChar c);     // -1 for any other character
QString PagePath(const PageIndices& p);
// The levels of a path as indices; nullopt when a character is no level index.
std::optional<std::vector<int>> DecodePagePath(const QString& path);

// slTabLast: starts with "00", at most 50 entries, the oldest dropped first.
class TPageHistory {
public:
    static constexpr int kMaxEntries = 50;
    TPageHistory() : own_{QStringLiteral("00")} {}
    TPageHistory(const TPageHistory&) = delete;
    TPageHistory& operator=(const TPageHistory&) = delete;
    // Keeps the entries in list (the main window's slTabLast) from now on.
    void Attach(QStringList* list) { entries_ = list ? list : &own_; }
    // Records the path of the page being left unless the guard (pgMain.Tag) is non-zero.
    void Record(const QString& path, int guardTag);
    const QStringList& Entries() const { return *entries_; }
    // Ctrl+T: takes the last entry (nullopt when empty).
    std::optional<QString> TakeLast();

private:
    QStringList own_;
    QStringList* entries_ = &own_;
};

// The page controls whose OnChanging records the history.
bool RecordsPageHistory(const QString& pageControlName);

// Help context of each page of pgMain (index 0..8).
int MainPageHelpContext(int mainIndex);

// ---- search field --------------------------------------------------------------------

struct SearchFieldSelection {
    QString text;
    int selStart = 0;
    int selLength = 0;
    bool operator==(const SearchFieldSelection&) const = default;
};
// An empty text becomes "*"; the selection starts after a leading "*" and runs to the end.
SearchFieldSelection StarSearchSelection(const QString& text);

}  // namespace vorak
