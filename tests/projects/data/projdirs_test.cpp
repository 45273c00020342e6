// Directory templates: the path macros first, then the fields of the current row, the date
// parts and the compact date; a field value that would climb out of the directory refuses
// the line.
#include <gtest/gtest.h>

#include <QMap>

#include "projects/data/projdirs.h"

using namespace vorak;

namespace {

// Expands one template against a two-field row and the fixed time 14 December 2026, 10:05:07, so a
// date placeholder has one known result: $Dhh$$Dnn$$Dss$ becomes 100507.
DirLine Expand(const char* line, const char* bezeichnung) {
    const QMap<QString, QString> row{{QStringLiteral("Bezeichnung"), QString::fromUtf8(bezeichnung)},
                                     {QStringLiteral("SNr"), QStringLiteral("S 7")}};
    // This lookup ignores case, yet $bezeichnung$ stays as it is in the table below. The
    // upper-case rule therefore sits in ExpandDirTemplate, and a strict lookup here would hide its
    // loss.
    const DirFieldLookup fields = [&row](const QString& name) -> std::optional<QString> {
        for (auto it = row.begin(); it != row.end(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it.value();
        return std::nullopt;
    };
    const DirMacroExpander macros = [](const QString& s) {
        QString out = s;
        return out.replace(QStringLiteral("($P)"), QStringLiteral("/data/projekte"));
    };
    return ExpandDirTemplate(QString::fromUtf8(line), fields, QDateTime(QDate(2026, 12, 14), QTime(10, 5, 7)), macros);
}

TEST(ProjDirs, TemplateLanguage) {
    // Spaces inside a value become underscores, so S 7 gives S_7. $$ yields one dollar sign, a
    // lone $ disappears, and an unknown name stays in the path. In 26C14 the month 12 is written
    // as C.
    const struct {
        const char* line;
        const char* bezeichnung;
        const char* path;
        bool refused;
    } cases[] = {
        {"($P)/$BEZEICHNUNG$/Doku", "Netzteil 5V", "/data/projekte/Netzteil_5V/Doku", false},
        {"($P)/$SNR$-$BEZEICHNUNG$", "A", "/data/projekte/S_7-A", false},
        {"$bezeichnung$/x", "Netzteil", "$bezeichnung$/x", false},
        {"$ BEZEICHNUNG$/x", "Netzteil", "$ BEZEICHNUNG$/x", false},
        {"$Dyyyy$/$Dmm$", "Netzteil", "2026/12", false},
        {"$Dhh$$Dnn$$Dss$", "Netzteil", "100507", false},
        {"$Da$-$A$-$DA$", "Netzteil", "26C14-26C14-26C14", false},
        {"x$D$y$D $z", "Netzteil", "xyz", false},
        {"a$$b", "Netzteil", "a$b", false},
        {"a$b", "Netzteil", "ab", false},
        {"$UNBEKANNT$", "Netzteil", "$UNBEKANNT$", false},
        {"($P)/$BEZEICHNUNG$", "Gruppe/Netzteil", "/data/projekte/Gruppe/Netzteil", false},
        {"($P)/$BEZEICHNUNG$", "../../x", "/data/projekte/../../x", true},
        {"($P)/$BEZEICHNUNG$/a", "..", "/data/projekte/../a", true},
        {"($P)/$BEZEICHNUNG$/a", ".", "/data/projekte/./a", true},
        {"($P)/$BEZEICHNUNG$", "Netzteil..2", "/data/projekte/Netzteil..2", false},
    };
    for (const auto& c : cases) {
        const DirLine d = Expand(c.line, c.bezeichnung);
        EXPECT_EQ(d.path, QString::fromUtf8(c.path)) << c.line << " / " << c.bezeichnung;
        // A refused line still carries its expanded path, so both results are compared. In these
        // cases a line is refused when the value forms a whole . or .. segment; Netzteil..2 passes
        // because its dots are part of a longer name.
        EXPECT_EQ(d.refused, c.refused) << c.line << " / " << c.bezeichnung;
    }
}

// A value holding placeholder text is not read again as a placeholder.
TEST(ProjDirs, ValuesAreNotExpandedAgain) {
    EXPECT_EQ(Expand("$BEZEICHNUNG$", "$SNR$").path, QStringLiteral("$SNR$"));
}

}  // namespace
