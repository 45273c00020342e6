#include <QFile>
#include <gtest/gtest.h>

#include "database/dataset.h"
#include "database/queryfactory.h"
#include "database/upgrade.h"
#include "database/version.h"
#include "foundation/uErrMessages.h"
#include "schema_testdb.h"

using namespace vorak;
using namespace vorak::test;

namespace {

class RecordingProgress : public UpdateProgress {
public:
    RecordingProgress() { SetUpdateProgress(this); }
    ~RecordingProgress() override { SetUpdateProgress(nullptr); }
    void Start(const QString& caption, const QString& label, int maximum) override {
        starts << caption + "|" + label + "|" + QString::number(maximum);
    }
    void Advance() override { ++advanced; }
    void Finish() override { ++finished; }
    QStringList starts;
    int advanced = 0;
    int finished = 0;
};

class UpgradeFrame : public ::testing::Test {
protected:
    void SetUp() override {
        file = dir.file(QStringLiteral("f.sq3"));
        s = ScratchDb::sqlite(file);
        createTables(*s, {QStringLiteral("param")});
        ASSERT_TRUE(s->exec(QStringLiteral(
            "INSERT INTO param (ParNr, ParName, ValText, ValMemo) VALUES (1, 'DB-Version', 'V4.0.19C30', 'alt')")));
    }
    QString read(const char* column) {
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(s->conn.get()));
        q->SQL().SetText(QStringLiteral("SELECT %1 FROM param WHERE ParNr=1").arg(QLatin1String(column)));
        q->Open();
        const QString v = q->Fields(0)->AsString();
        q->Close();
        return v;
    }
    TempDir dir;
    QString file;
    std::unique_ptr<ScratchDb> s;
};

}  // namespace

TEST(UpgradeProgress, MaximaOfTheLongSteps) {
    const std::pair<int, int> cases[] = {{66, 16}, {67, 5}, {68, 2}, {69, 2}, {70, 2}, {71, 0}, {74, 0}, {65, 0}};
    for (const auto& [step, max] : cases) EXPECT_EQ(UpdateProgressMaximum(step), max) << step;
}

TEST_F(UpgradeFrame, CopyIsMadeOnceAndNeverForStep67) {
    struct Case {
        int step;
        bool copied;
    };
    const Case cases[] = {{66, true}, {67, false}, {74, true}};
    for (const Case& c : cases) {
        const QString copy = file + "_UP" + QString::number(c.step);
        EXPECT_EQ(!CopyBeforeUpdateStep(*s->conn, dbtSQLite, c.step).isEmpty(), c.copied) << c.step;
        EXPECT_EQ(QFile::exists(copy), c.copied) << c.step;
    }
    // A copy already there keeps its content.
    const QString existing = file + "_UP70";
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("frueher");
    }
    EXPECT_TRUE(CopyBeforeUpdateStep(*s->conn, dbtSQLite, 70).isEmpty());
    EXPECT_EQ(readFileBytes(existing), QByteArray("frueher"));
    // Servers keep no copy.
    EXPECT_TRUE(CopyBeforeUpdateStep(*s->conn, dbtPostgreSQL, 71).isEmpty());
    EXPECT_FALSE(QFile::exists(file + "_UP71"));
}

TEST_F(UpgradeFrame, EndWritesVersionFinishLineAndUpgradeLog) {
    LogCapture log;
    RecordingProgress progress;
    {
        UpdateStepFrame frame(*s->conn, dbtSQLite, 68);
        EXPECT_TRUE(s->conn->InTransaction());
        frame.Log(QStringLiteral("W: etwas"), 0xA0FFFF);
        frame.Advance();
        frame.End();
        EXPECT_FALSE(s->conn->InTransaction());
    }
    EXPECT_TRUE(log.has(QStringLiteral("Do Update 68 from Database.")));
    EXPECT_TRUE(log.has(QStringLiteral("Update 68 finish.")));
    EXPECT_EQ(read("ValText"), StepTargetVersion(68));
    const QString memo = read("ValMemo");
    EXPECT_TRUE(memo.startsWith(QStringLiteral("alt")));
    EXPECT_TRUE(memo.contains(QStringLiteral("W: etwas")));
    EXPECT_TRUE(memo.contains(QStringLiteral("Update 68 finish.")));
    ASSERT_EQ(progress.starts.size(), 1);
    EXPECT_EQ(progress.starts[0],
              QStringLiteral("Mache Update 68|\nVorak - Datenbankupdate 68\nMache Update der Datenbank, bitte warten.|2"));
    EXPECT_EQ(progress.advanced, 1);
    EXPECT_EQ(progress.finished, 1);
    EXPECT_TRUE(QFile::exists(file + "_UP68"));
}

TEST_F(UpgradeFrame, StepWithoutProgressWindowAndAbandonedStepRollsBack) {
    RecordingProgress progress;
    {
        UpdateStepFrame frame(*s->conn, dbtSQLite, 72);
        SetDBVersion(*s->conn, QStringLiteral("V9.9.99999"));
        // Left without End: the caller rolls the step back.
        s->conn->Rollback();
    }
    EXPECT_TRUE(progress.starts.isEmpty());
    EXPECT_EQ(read("ValText"), QStringLiteral("V4.0.19C30"));
    EXPECT_EQ(read("ValMemo"), QStringLiteral("alt"));
}
