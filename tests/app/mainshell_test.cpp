#include <QDir>
#include <QFile>
#include <QHash>
#include <gtest/gtest.h>

#include "app/mainshell.h"
#include "testutil.h"

using namespace vorak;

namespace {

TEST(Creation, StartLinesLayout) {
    TStartInfo s;
    s.date = QDate(2026, 3, 4);
    s.qtVersion = QStringLiteral("6.4.2");
    s.compiler = QStringLiteral("GCC 12.2.0");
    s.dataLayerVersion = QStringLiteral("QtSql 6.4.2");
    s.buildDateTime = QStringLiteral("Mar  4 2026 10:00:00");
    s.platform = QStringLiteral("xcb");
    s.revision = QStringLiteral("1a2b3c4");
    s.dirty = true;
    s.actualDpi = 144;
    EXPECT_EQ(FormatStartLines(s),
              (QStringList{QStringLiteral("04.03.26 Start program V4.2.24827-64 (Unix)"),
                           QStringLiteral(" IDE: Qt 6.4.2, GCC 12.2.0, Zeos QtSql 6.4.2"),
                           QStringLiteral(" Compile: Mar  4 2026 10:00:00, xcb SVN: 1a2b3c4M"),
                           QStringLiteral(" DesignDPI: 96 / ActualDPI: 144")}));
}

TEST(ShowActivate, ClampOnShow) {
    const TBounds work{0, 0, 1600, 1000};
    struct C {
        const char* what;
        TBounds in, out;
    } cases[] = {
        {"inside", {100, 100, 900, 700}, {100, 100, 900, 700}},
        {"partly below", {100, 700, 900, 1300}, {100, 400, 900, 1000}},
        {"taller than the work area", {100, 50, 900, 1250}, {100, 0, 900, 1000}},
        {"above and left", {-20, -40, 780, 560}, {0, 0, 800, 600}},
        {"wider and right", {900, 10, 2700, 500}, {0, 10, 1600, 500}},
    };
    for (const auto& c : cases) EXPECT_EQ(ClampOnShow(c.in, work), c.out) << c.what;
}

TEST(ReadOnly, RefuseEditTable) {
    struct C {
        bool ro;
        int level;
        EditKind kind;
        bool refused;
    } cases[] = {
        {false, 0, EditKind::New, false},   {false, 0, EditKind::Delete, false}, {true, 0, EditKind::New, true},
        {true, 0, EditKind::Copy, true},    {true, 0, EditKind::Delete, true},   {false, 1, EditKind::New, false},
        {false, 1, EditKind::Copy, false},  {false, 1, EditKind::Delete, true},  {false, 2, EditKind::Delete, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RefuseEditRule(c.ro, c.level, c.kind), c.refused) << c.ro << c.level << int(c.kind);
}

TEST(ReadOnly, StatusPanelColour) {
    EXPECT_EQ(StatusPanelRgb(0), -1);
    EXPECT_EQ(StatusPanelRgb(-1), -1);
    EXPECT_EQ(StatusPanelRgb(0xA0FFA0), 0xA0FFA0);
    EXPECT_EQ(StatusPanelRgb(0xC0C0FF), 0xFFC0C0);  // a TColor holds blue in its high byte
}

// Datasets as small fixtures: open, empty, writable and the current row.
struct FixtureEnv : TRuleEnv {
    bool rwMode = true;
    QHash<QString, TDsView> sets;
    QHash<QString, QVariantHash> rows;
    bool rw() const override { return rwMode; }
    TDsView ds(const QString& n) const override {
        TDsView v = sets.value(n);
        const QVariantHash row = rows.value(n);
        v.field = [row](const QString& f) { return row.value(f); };
        return v;
    }
    int comboCount(const QString&) const override { return 0; }
    void open(const QString& n, QVariantHash row, bool writable = true) {
        sets[n] = TDsView{true, false, writable, false, {}};
        rows[n] = std::move(row);
    }
    void openEmpty(const QString& n) { sets[n] = TDsView{true, true, true, false, {}}; }
};

bool enabled(const FixtureEnv& env, const char* control) {
    bool on = false, found = false;
    for (const auto& [n, e] : EvaluateEnableRules(env))
        if (n == QLatin1String(control)) {
            on = e;
            found = true;
        }
    EXPECT_TRUE(found) << control;
    return on;
}

TEST(ReadOnly, EnableRulesOnFixtures) {
    struct C {
        const char* what;
        std::function<void(FixtureEnv&)> setup;
        const char* control;
        bool on;
    } cases[] = {
        {"spBNew in RW", [](FixtureEnv&) {}, "spBNew", true},
        {"spBNew in RO", [](FixtureEnv& e) { e.rwMode = false; }, "spBNew", false},
        {"spBDelete, qBauteil empty", [](FixtureEnv& e) { e.openEmpty("qBauteil"); }, "spBDelete", false},
        {"spBDelete, qBauteil filled", [](FixtureEnv& e) { e.open("qBauteil", {{"ID", 5}}); }, "spBDelete", true},
        {"spBDelete, filled, RO", [](FixtureEnv& e) { e.open("qBauteil", {{"ID", 5}}); e.rwMode = false; },
         "spBDelete", false},
        {"btnLagerManiP with stock 0", [](FixtureEnv& e) { e.open("qBVari", {{"ID", 3}, {"Menge", 0}}); },
         "btnLagerManiP", true},
        {"btnLagerManiM with stock 0", [](FixtureEnv& e) { e.open("qBVari", {{"ID", 3}, {"Menge", 0}}); },
         "btnLagerManiM", false},
        {"btnLagerManiM with stock", [](FixtureEnv& e) { e.open("qBVari", {{"ID", 3}, {"Menge", 2.5}}); },
         "btnLagerManiM", true},
        {"edLagerMani, qBVari closed", [](FixtureEnv&) {}, "edLagerMani", false},
        {"spHaltbarBis, qBVari filled, stock list closed", [](FixtureEnv& e) { e.open("qBVari", {{"ID", 3}}); },
         "spHaltbarBis", true},
        {"spBestellLief1SetStaffel complete",
         [](FixtureEnv& e) {
             e.open("qBestell", {{"Bauteil_ID", 4}, {"Lief1_BestellNr", "X-1"}, {"Lief1_Adr_ID", 2}, {"Lief1_EPreis", 0.1}});
         },
         "spBestellLief1SetStaffel", true},
        {"spBestellLief1SetStaffel without price",
         [](FixtureEnv& e) {
             e.open("qBestell", {{"Bauteil_ID", 4}, {"Lief1_BestellNr", "X-1"}, {"Lief1_Adr_ID", 2}, {"Lief1_EPreis", 0}});
         },
         "spBestellLief1SetStaffel", false},
        {"spBestellCalc, status 1", [](FixtureEnv& e) { e.open("qBestell", {{"Status", 1}}); }, "spBestellCalc", false},
        {"spBestellCalc, status 0", [](FixtureEnv& e) { e.open("qBestell", {{"Status", 0}}); }, "spBestellCalc", true},
        {"spPNew1 on a version row", [](FixtureEnv& e) { e.open("qProjekt", {{"ProjektVersion_ID", 9}}); }, "spPNew1",
         false},
        {"spPNew1 on a project", [](FixtureEnv& e) { e.open("qProjekt", {{"ProjektVersion_ID", 0}}); }, "spPNew1", true},
        {"spPDokuDatum archived", [](FixtureEnv& e) { e.open("qDoku", {{"Archiv", 1}}); }, "spPDokuDatum", false},
        {"cboPECase needs a part", [](FixtureEnv& e) { e.open("qPEinzel", {{"Bauteil_ID", 0}}); }, "cboPECase", false},
        {"mnPGPEPreis, device positions closed", [](FixtureEnv&) {}, "mnPGPEPreis", false},
        {"mnPGPEPreis with device positions", [](FixtureEnv& e) { e.open("qPGPos", {{"ID", 801}}); }, "mnPGPEPreis", true},
        {"mnPGPEPreis with device positions, RO",
         [](FixtureEnv& e) {
             e.open("qPGPos", {{"ID", 801}});
             e.rwMode = false;
         },
         "mnPGPEPreis", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FixtureEnv env;
        c.setup(env);
        EXPECT_EQ(enabled(env, c.control), c.on);
    }
}

TEST(ReadOnly, RelatedVariantStockRowStaysReadOnly) {
    FixtureEnv env;
    env.open("qBVari", {{"ID", 3}});
    env.open("qBKiste", {{"BauteilVariante_ID", 7}});
    bool related = false;
    const auto rules = DatasetReadOnlyRules(env, false, &related);
    EXPECT_TRUE(related);
    auto ro = [&](const char* n) {
        for (const auto& r : rules)
            if (r.dataset == QLatin1String(n)) return r.readOnly;
        ADD_FAILURE() << n;
        return false;
    };
    EXPECT_TRUE(ro("qBKiste"));
    EXPECT_FALSE(ro("qPEinzel"));
    env.open("qBKiste", {{"BauteilVariante_ID", 3}});
    DatasetReadOnlyRules(env, false, &related);
    EXPECT_FALSE(related);
}

}  // namespace

namespace {

struct StepLog {
    QStringList lines;
    TStepLog fn() {
        return [this](const QString& t, int) { lines << t; };
    }
};

TEST(Creation, StartCopyThroughALinkToTheDatabaseDeletesNothing) {
    test::TempDir dir;
    const QString db = dir.path() + QStringLiteral("/Vorak.sq3");
    test::writeFileBytes(db, "database");
    const QString link = dir.path() + QStringLiteral("/copy.sq3");
    ASSERT_TRUE(QFile::link(db, link));
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.path());
    StepLog log;
    for (const QString& same : {link, QStringLiteral("./Vorak.sq3"), dir.path() + QStringLiteral("/x/../Vorak.sq3")})
        EXPECT_FALSE(StartCopyDatabase(db, same, log.fn())) << same.toStdString();
    QDir::setCurrent(before);
    EXPECT_EQ(test::readFileBytes(db), QByteArray("database"));
    EXPECT_TRUE(log.lines.isEmpty());
}

TEST(Creation, StartCopyReplacesTheOldCopyWhenComplete) {
    test::TempDir dir;
    const QString db = dir.path() + QStringLiteral("/Vorak.sq3");
    const QString copy = dir.path() + QStringLiteral("/Sicherung.sq3");
    test::writeFileBytes(db, "neu");
    test::writeFileBytes(copy, "alt");
    StepLog log;
    EXPECT_TRUE(StartCopyDatabase(db, copy, log.fn()));
    EXPECT_EQ(test::readFileBytes(copy), QByteArray("neu"));
    EXPECT_FALSE(QFile::exists(copy + QStringLiteral(".tmp")));
    EXPECT_EQ(log.lines, QStringList{QStringLiteral("Do copy database ") + copy});
    // a copy that cannot be written leaves the old one in place
    const QString blocked = dir.path() + QStringLiteral("/nodir/x.sq3");
    EXPECT_THROW(StartCopyDatabase(db, blocked, log.fn()), std::exception);
}

TEST(Creation, StartRunOnlyTrustedFilesInTheirOwnDirectory) {
    test::TempDir dir;
    const QString prog = dir.path() + QStringLiteral("/start.sh");
    test::writeFileBytes(prog, "#!/bin/sh\n");
    QFile::setPermissions(prog, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString before = QDir::currentPath();
    QString started, workDir;
    auto starter = [&](const QString& p, const QString& w) {
        started = p;
        workDir = w;
        return true;
    };
    StepLog log;
    EXPECT_TRUE(StartRunProgram(prog, log.fn(), starter));
    EXPECT_EQ(started, prog);
    EXPECT_EQ(workDir, dir.path());
    EXPECT_EQ(QDir::currentPath(), before);
    EXPECT_EQ(log.lines.value(0), QStringLiteral("Do run command ") + prog);

    // writable by others: refused, nothing started
    QFile::setPermissions(prog, QFile::permissions(prog) | QFile::WriteOther);
    started.clear();
    EXPECT_FALSE(StartRunProgram(prog, log.fn(), starter));
    EXPECT_TRUE(started.isEmpty());
    EXPECT_TRUE(log.lines.last().startsWith(QLatin1String("E: Run command refused (")));
    EXPECT_FALSE(StartRunProgram(dir.path() + QStringLiteral("/missing"), log.fn(), starter));
}

}  // namespace

namespace {

TEST(Creation, HelpFileIsLookedForInItsThreePlaces) {
    struct C {
        QStringList present;
        const char* found;
    } cases[] = {
        {{QStringLiteral("/opt/vorak/vorak.chm"), QStringLiteral("../Hilfe/Vorak.chm")}, "/opt/vorak/vorak.chm"},
        {{QStringLiteral("./Vorak.chm"), QStringLiteral("../Hilfe/Vorak.chm")}, "./Vorak.chm"},
        {{QStringLiteral("../Hilfe/Vorak.chm")}, "../Hilfe/Vorak.chm"},
        {{}, ""},
    };
    for (const C& c : cases)
        EXPECT_EQ(FindHelpFileFor(QStringLiteral("/opt/vorak/vorak"), [&](const QString& f) { return c.present.contains(f); }),
                  QLatin1String(c.found));
}

TEST(Creation, HistoryComboItemsSplitAtBarsOutsideQuotes) {
    EXPECT_EQ(HistoryComboItems(QStringLiteral("Reparatur|\"Wartung|Pflege\"|Test")),
              (QStringList{QString(), QStringLiteral("Reparatur"), QStringLiteral("Wartung|Pflege"), QStringLiteral("Test")}));
    EXPECT_EQ(HistoryComboItems(QString()), QStringList{QString()});
}

TEST(Creation, DataEditsAcceptArithmeticAndTheOtherSeparator) {
    struct C {
        bool isFloat, isInt64;
        char sep;
        const char* extra;
    } cases[] = {{true, false, ',', "*/."}, {true, false, '.', "*/,"}, {true, false, '\'', "*/.,"},
                 {false, true, ',', "*/"},  {false, false, ',', ""}};
    for (const C& c : cases)
        EXPECT_EQ(ExtraValidChars(c.isFloat, c.isInt64, QLatin1Char(c.sep)), QLatin1String(c.extra)) << c.sep;
}

}  // namespace
