// The status buttons and status filters of the document lists without widgets.
#include <gtest/gtest.h>

#include "projects/data/docfilter.h"

using namespace vorak;

namespace {

// The two kinds of list look at different fields. In the register a version or the archive flag
// blocks the click, and NULL or an empty text counts as not set. In a project list the source
// document decides: "1.0" with source 0 still writes, while source 5 does not. A read-only list
// blocks both kinds.
TEST(DocFilter, StatusClickWritesOnlyOnAnOpenRow) {
    struct Case {
        const char* what;
        bool registerList, readOnly;
        QVariant archiv, version, quelle;
        bool writes;
    };
    const Case cases[] = {
        {"register row in work", true, false, 0, QVariant(), QVariant(), true},
        {"register row, NULL flags", true, false, QVariant(), QString(), QVariant(), true},
        {"released register row", true, false, 0, QStringLiteral("1.0"), QVariant(), false},
        {"archived register row", true, false, 1, QVariant(), QVariant(), false},
        {"read-only register", true, true, 0, QVariant(), QVariant(), false},
        {"own project document", false, false, QVariant(), QVariant(), 0, true},
        {"project document released in the register", false, false, QVariant(), QStringLiteral("1.0"), 0, true},
        {"project document taken from the register", false, false, QVariant(), QVariant(), 5, false},
        {"read-only project list", false, true, QVariant(), QVariant(), 0, false},
    };
    for (const Case& c : cases) {
        DocStatusClickInput in;
        in.registerList = c.registerList;
        in.listReadOnly = c.readOnly;
        in.archiv = c.archiv;
        in.version = c.version;
        in.quelleDoku = c.quelle;
        EXPECT_EQ(DocStatusClickWrites(in), c.writes) << c.what;
    }
}

TEST(DocFilter, TargetLinksAndStarts) {
    const std::pair<const char*, const char*> links[] = {{"example.org", "http://example.org"},
                                                         {"HTTPS://x", "HTTPS://x"},
                                                         {"ftp://host/dir", "ftp://host/dir"},
                                                         {"file:///etc", "http://file:///etc"}};
    for (const auto& [text, link] : links) EXPECT_EQ(DirTargetLink(QLatin1String(text)), QLatin1String(link)) << text;
    EXPECT_EQ(DirTargetStartMacro(QStringLiteral("tabPGeraet")), QStringLiteral("($G)"));
    EXPECT_EQ(DirTargetStartMacro(QStringLiteral("tabPDoku")), QStringLiteral("($D)"));
    EXPECT_EQ(DirTargetStartMacro(QStringLiteral("tabPProjekt")), QStringLiteral("($P)"));
}

}  // namespace
