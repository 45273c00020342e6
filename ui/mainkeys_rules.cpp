/*
 * Decides what the main window's keys and links mean, using only characters, page names and words,
 * and returns names of buttons, handlers and fields for the caller to act on. A control character
 * is first turned into a command; delete, copy, the extras menu and quick search then depend on
 * the page shown, which is given as a path from the main page inwards. The remaining functions are
 * independent helpers for page paths, digit keys, dates and link words.
 */
#include "ui/mainkeys_rules.h"

#include <vector>

namespace vorak {

// Codes 1 to 26 are Ctrl+A to Ctrl+Z, so 3 is Ctrl+C and 19 is Ctrl+S; 29 is Ctrl+]. Codes left
// out, such as Backspace 8, Tab 9, Enter 13 and Ctrl+V 22, yield no command.
std::optional<CharCommand> CharCommandOf(QChar c) {
    switch (c.unicode()) {
        case 2: return CharCommand::ReadOnlyToggle;
        case 3: return CharCommand::CopyText;
        case 4: return CharCommand::Delete;
        case 5: return CharCommand::ExtrasMenu;
        case 6: return CharCommand::QuickSearch;
        case 7: return CharCommand::CopyRecord;
        case 11: return CharCommand::Fach;
        case 14: return CharCommand::New;
        case 16: return CharCommand::Print;
        case 17: return CharCommand::Abort;
        case 18: return CharCommand::Refresh;
        case 19: return CharCommand::Save;
        case 20: return CharCommand::Back;
        case 23: return CharCommand::Wissen;
        case 29: return CharCommand::LagerMani;
        default: return std::nullopt;
    }
}

namespace {

// True when place begins with all names of prefix, so a row also covers the pages nested below it.
// An empty prefix would match every place.
bool startsWith(const QStringList& place, const QStringList& prefix) {
    if (prefix.size() > place.size()) return false;
    for (int i = 0; i < prefix.size(); ++i)
        if (place.at(i) != prefix.at(i)) return false;
    return true;
}

struct ButtonRow {
    QStringList place;
    PageButton del, copy;
};

PageButton b(const char* name) { return {PageButton::Button, QLatin1String(name)}; }
// Stands for a page without such a button, such as copying on the version pages.
const PageButton kNone{};
const PageButton kFocused{PageButton::Focused, {}};

// The table is searched from the top and the first matching row wins, so a shorter path placed
// before a longer one with the same start would hide it.
const std::vector<ButtonRow>& buttonRows() {
    static const std::vector<ButtonRow> rows = [] {
        const QString pp = QStringLiteral("tabPProjekt"), pg = QStringLiteral("tabPGeraet");
        const QString proj = QStringLiteral("tabProjekt");
        std::vector<ButtonRow> r = {
            {{"tabBauteil", "tabBBauteil"}, b("spBDelete"), b("spBCopy")},
            {{"tabBauteil", "tabBGehause"}, b("spBDelete1"), b("spBCopy1")},
            {{"tabBauteil", "tabBKiste"}, b("spBKDelete"), b("spBKCopy")},
            {{"tabBauteil", "tabBLief"}, b("spBDelete2"), b("spBCopy2")},
            {{proj, pp, "tabPUebers"}, b("spPDelete"), b("spPCopy")},
            {{proj, pp, "tabPPos"}, b("spPDelete1"), b("spPCopy1")},
            {{proj, pp, "tabPHistorie"}, b("spHDelete1"), b("spHCopy1")},
            {{proj, pp, "tabPPDoku"}, b("spPPDDelete"), b("spPPDCopy")},
            {{proj, pp, "tabPVersion"}, b("spPVDelete"), kNone},
            {{proj, pp, "tabPKost", "tabPKUeb"}, b("spPKDelete"), b("spPKCopy")},
            {{proj, pp, "tabPKost", "tabPKPos"}, b("spPKPDelete"), b("spPKPCopy")},
            {{proj, pg, "tabPGUebers"}, b("spPDelete"), b("spPCopy")},
            {{proj, pg, "tabPGPos"}, b("spPGDelete1"), b("spPGCopy1")},
            {{proj, pg, "tabPGHistorie"}, b("spHDelete2"), b("spHCopy2")},
            {{proj, pg, "tabPGDoku"}, b("spPGDDelete"), b("spPGDCopy")},
            {{proj, pg, "tabPGVersion"}, b("spPGVDelete"), kNone},
            {{proj, pg, "tabPGKost", "tabPGKUeb"}, b("spPGKDelete"), b("spPGKCopy")},
            {{proj, pg, "tabPGKost", "tabPGKPos"}, b("spPGKPDelete"), b("spPGKPCopy")},
            {{proj, "tabPEinzelgeraet"}, b("spPEDelete"), b("spPECopy")},
            {{proj, "tabPDoku"}, b("spPDDelete"), b("spPDCopy")},
            {{"tabAdr", "tabAdrUeb"}, b("spADelete"), b("spACopy")},
            {{"tabAdr", "tabAdrKontakt"}, b("spAKDelete"), b("spAKCopy")},
            {{"tabExtras", "tabExtraHistorie"}, b("spHDelete"), b("spHCopy")},
            {{"tabExtras", "tabExtraWissen"}, b("spWDelete"), b("spWCopy")},
            {{"tabExtras", "tabExtraLog"}, {PageButton::Handler, QStringLiteral("spDebugClearClick")}, kNone},
            {{"tabExtras", "tabExtraDatabase"}, b("spDDelete"), kNone},
            {{"tabExtras", "tabExtraMP3"}, b("spMDelete"), b("spMCopy")},
        };
        // These pages have a one-name path, so the row holds for whatever sub-page is open.
        for (const char* page : {"tabBestell", "tabSuche", "tabCase", "tabKiste", "tabTyp"})
            r.push_back({{QLatin1String(page)}, kFocused, kFocused});
        return r;
    }();
    return rows;
}

}  // namespace

// The path tabProjekt, tabPProjekt, tabPKost, tabPKPos finds spPKPDelete and spPKPCopy. A path
// that ends at tabPKost matches neither of its two longer rows and gets the default pair.
DeleteCopyButtons DeleteCopyButtonsOf(const QStringList& place) {
    for (const ButtonRow& r : buttonRows())
        if (startsWith(place, r.place)) return {r.del, r.copy};
    return {};
}

// Lists only real buttons; the handler entry and the focus-dependent pages are left out. Names can
// repeat: spPDelete and spPCopy occur twice, because the project and the device overview share
// them.
QStringList DeleteCopyButtonNames() {
    QStringList names;
    for (const ButtonRow& r : buttonRows())
        for (const PageButton* p : {&r.del, &r.copy})
            if (p->kind == PageButton::Button) names << p->name;
    return names;
}

std::optional<ExtrasMenu> ExtrasMenuOf(const QStringList& place, const QStringList& parents) {
    // value() returns an empty string for a missing level, so an empty path ends in nullopt
    // instead of an out-of-range access.
    const QString main = place.value(0);
    if (main == QLatin1String("tabBauteil")) return ExtrasMenu{QStringLiteral("spBExpClick"), QStringLiteral("spBExp")};
    if (main == QLatin1String("tabBestell")) return ExtrasMenu{QStringLiteral("spOExpClick"), QStringLiteral("spOExp")};
    if (main == QLatin1String("tabCase")) return ExtrasMenu{QStringLiteral("spCExpClick"), QStringLiteral("spCExp")};
    if (main == QLatin1String("tabExtras")) {
        if (place.value(1) == QLatin1String("tabExtraDatabase"))
            return ExtrasMenu{QStringLiteral("spExpClick"), QStringLiteral("spDExp")};
        return std::nullopt;
    }
    if (main == QLatin1String("tabProjekt")) {
        // Inside the project page the list of parents decides, not the path. The first position
        // sheet found wins, and the search ends at tabProjekt, so names after it have no
        // influence.
        for (const QString& p : parents) {
            if (p == QLatin1String("tabPPos")) return ExtrasMenu{QStringLiteral("spPPExpClick"), QStringLiteral("spPPExp")};
            if (p == QLatin1String("tabPKPos"))
                return ExtrasMenu{QStringLiteral("spPKPExpClick"), QStringLiteral("spPKPExp")};
            if (p == QLatin1String("tabProjekt")) break;
        }
        // Every other project sheet shares the general project menu.
        return ExtrasMenu{QStringLiteral("spPExpClick"), QStringLiteral("spPExp")};
    }
    return std::nullopt;
}

// A page not in the table, such as tabExtras or tabTyp, gives an empty name.
QString QuickSearchFieldOf(const QString& mainPage) {
    static const std::pair<const char*, const char*> fields[] = {
        {"tabBauteil", "edSchnellsuche"},     {"tabProjekt", "edSchnellsucheProj"},
        {"tabBestell", "edSchnellsucheBest"}, {"tabSuche", "edSuch"},
        {"tabCase", "edSchnellsucheCase"},    {"tabKiste", "edSchnellsucheKiste"},
        {"tabAdr", "edSchnellsucheAdr"},
    };
    for (const auto& [page, field] : fields)
        if (mainPage == QLatin1String(page)) return QLatin1String(field);
    return {};
}

// Each character of the path is one level's index: 0 to 9 as digits, then A to Z for 10 to 35. In
// "02A" position 2 gives 10. A position outside the text, a lower-case letter or another character
// gives 0, the same as a real "0".
int PagePathLevel(const QString& path, int pos) {
    if (pos < 0 || pos >= path.size()) return 0;
    const QChar c = path.at(pos);
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) return c.unicode() - '0';
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) return 10 + (c.unicode() - 'A');
    return 0;
}

// 48 to 57 are the key codes of the digit row, so 51 gives 3. Keypad digits have other codes and
// give -1.
int ShortCutIndex(int vk) { return vk >= 48 && vk <= 57 ? vk - 48 : -1; }

bool PagesOnlyExtrasSheet(const QString& sheet) {
    for (const char* s : {"tabExtraCalc", "tabExtraLog", "tabExtraDatabase", "tabExtraInfo", "tabExtraTerminal"})
        if (sheet == QLatin1String(s)) return true;
    return false;
}

// Negative days step back.
QDateTime StepDays(const QDateTime& value, int days) { return value.addDays(days); }

namespace {
// The whole rest of the word has to be a number: "bauteil.12" gives 12, while "bauteil.12a", a
// negative number or one too large for 64 bits gives 0, which stands for no number.
qint64 numberAfter(const QString& word, int prefixLength) {
    bool ok = false;
    const qint64 n = word.mid(prefixLength).toLongLong(&ok);
    return ok && n > 0 ? n : 0;
}
}  // namespace

// Prefixes are compared in lower case, but the word is returned in its original spelling. Web
// addresses are tried first, then record references, and whatever is left, even an empty word,
// counts as a path.
LinkWord ClassifyLinkWord(const QString& word) {
    const QString l = word.toLower();
    for (const char* scheme : {"http://", "https://", "www.", "ftp://"})
        if (l.startsWith(QLatin1String(scheme)))
            return {LinkWord::Web, l.startsWith(QLatin1String("www.")) ? QStringLiteral("http://") + word : word, 0};
    // The dot belongs to the prefix and keeps "bauteilvariante.5" from matching "bauteil.", so the
    // order of these rows does not matter.
    const std::pair<const char*, LinkWord::Kind> refs[] = {
        {"bauteilvariante.", LinkWord::Variant},
        {"bauteil.", LinkWord::Part},
        {"wissen.", LinkWord::Wissen},
        {"gehause.", LinkWord::Gehause},
    };
    for (const auto& [prefix, kind] : refs) {
        const QLatin1String p(prefix);
        // The prefix alone settles the kind: "bauteil.x" is still a part link, with number 0.
        if (l.startsWith(p)) return {kind, word, numberAfter(word, int(p.size()))};
    }
    return {LinkWord::Path, word, 0};
}

}  // namespace vorak
