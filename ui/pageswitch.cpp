/*
 * Turns the tab position of the main window into a short text and back, and keeps a bounded list
 * of such texts as history. PagePath writes one character per level and DecodePagePath reverses
 * it, so both rest on the same index alphabet. The help context and search text rules are
 * independent of that.
 */
#include "ui/pageswitch.h"


namespace vorak {

QChar PageIndexChar(int index) {
    if (index >= 0 && index <= 9) return QChar(u'0' + index);
    if (index >= 10 && index <= 35) return QChar(u'A' + (index - 10));
    return u'?';
}

int PageIndexFromChar(QChar c) {
    if (c >= u'0' && c <= u'9') return c.unicode() - u'0';
    if (c >= u'A' && c <= u'Z') return c.unicode() - u'A' + 10;
    return -1;
}

// Only levels that are visible under the chosen page are written, so the length varies: main 1,
// projMain 1, geraet 5, pgkost 2 gives "1152", while main 8 with extra 10 gives "8A".
QString PagePath(const PageIndices& p) {
    QString path(PageIndexChar(p.main));
    switch (p.main) {
        case tabBauteil: path += PageIndexChar(p.bauteil); break;
        case tabAdr: path += PageIndexChar(p.adr); break;
        case tabExtras: path += PageIndexChar(p.extra); break;
        case tabProjekt:
            path += PageIndexChar(p.projMain);
            if (p.projMain == kTabPProjekt) {
                path += PageIndexChar(p.projekt);
                if (p.projekt == kTabPKost) path += PageIndexChar(p.pkost);
            } else if (p.projMain == kTabPGeraet) {
                path += PageIndexChar(p.geraet);
                if (p.geraet == kTabPGPos) path += PageIndexChar(p.geraetPos);
                else if (p.geraet == kTabPGKost) path += PageIndexChar(p.pgkost);
            }
            break;
        default: break;
    }
    return path;
}

// One '?' from an unknown index makes the whole path undecodable. An empty path gives an empty
// list, not nullopt.
std::optional<std::vector<int>> DecodePagePath(const QString& path) {
    std::vector<int> levels;
    for (QChar c : path) {
        const int i = PageIndexFromChar(c);
        if (i < 0) return std::nullopt;
        levels.push_back(i);
    }
    return levels;
}

// Equal paths in a row are all kept; nothing is merged.
void TPageHistory::Record(const QString& path, int guardTag) {
    if (guardTag != 0) return;
    entries_->append(path);
    while (entries_->size() > kMaxEntries) entries_->removeFirst();
}

std::optional<QString> TPageHistory::TakeLast() {
    if (entries_->isEmpty()) return std::nullopt;
    return entries_->takeLast();
}

bool RecordsPageHistory(const QString& name) {
    static const QStringList kControls = {QStringLiteral("pgMain"),  QStringLiteral("pgBauteil"),
                                          QStringLiteral("pgProjMain"), QStringLiteral("pgProjekt"),
                                          QStringLiteral("pgPKost"), QStringLiteral("pgGeraet"),
                                          QStringLiteral("pgPGKost"), QStringLiteral("pgExtra")};
    return kControls.contains(name);
}

int MainPageHelpContext(int mainIndex) {
    if (mainIndex < 0 || mainIndex > 8) return 0;
    return (mainIndex + 1) * 1000;
}

// Empty text gives "*" with the selection at 1 and length 0, "*abc" selects 1 to the end (length
// 3), "abc" selects everything from 0.
SearchFieldSelection StarSearchSelection(const QString& text) {
    SearchFieldSelection s{text.isEmpty() ? QStringLiteral("*") : text, 0, 0};
    s.selStart = s.text.startsWith(u'*') ? 1 : 0;
    s.selLength = static_cast<int>(s.text.size()) - s.selStart;
    return s;
}

}  // namespace vorak
