#include "database/upgrade.h"

#include <QFile>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/dblog.h"
#include "database/dialect.h"
#include "database/queryfactory.h"
#include "database/version.h"
#include "foundation/clock.h"
#include "foundation/uErrMessages.h"

#include <memory>

namespace vorak {

namespace {
UpdateProgress* progressWindow = nullptr;
}  // namespace

void SetUpdateProgress(UpdateProgress* p) { progressWindow = p; }

int UpdateProgressMaximum(int step) {
    switch (step) {
        case 66: return 16;
        case 67: return 5;
        case 68:
        case 69:
        case 70: return 2;
        default: return 0;
    }
}

QString CopyBeforeUpdateStep(TZConnection& conn, int type, int step) {
    if (type != dbtSQLite || step == 67) return {};
    const QString file = conn.Database();
    if (file.isEmpty() || !QFile::exists(file)) return {};
    const QString copy = file + QStringLiteral("_UP") + QString::number(step);
    if (QFile::exists(copy)) return {};
    if (!QFile::copy(file, copy))
        throw Exception(QStringLiteral("Cannot copy the database to ") + copy);
    return copy;
}

void SetDBVersion(TZConnection& conn, const QString& version) {
    conn.ExecSQL(QStringLiteral("UPDATE param SET ValText = :v WHERE ParNr = 1"), {{QStringLiteral("v"), version}});
}

void AppendToUpgradeLog(TZConnection& conn, const QStringList& lines) {
    if (lines.isEmpty()) return;
    QString memo;
    {
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
        q->SQL().SetText(QStringLiteral("SELECT ValMemo FROM param WHERE ParNr=1"));
        q->Open();
        if (!q->IsEmpty() && !q->Fields(0)->IsNull()) memo = q->Fields(0)->AsString();
        q->Close();
    }
    conn.ExecSQL(QStringLiteral("UPDATE param SET ValMemo = :m WHERE ParNr = 1"),
                 {{QStringLiteral("m"), AppendUpgradeLog(memo, lines, Clock::instance().today())}});
}

UpdateStepFrame::UpdateStepFrame(TZConnection& conn, int type, int step) : conn_(conn), type_(type), step_(step) {
    Log(QStringLiteral("Do Update ") + QString::number(step) + QStringLiteral(" from Database."));
    CopyBeforeUpdateStep(conn_, type_, step_);
    if (const int max = UpdateProgressMaximum(step_); max > 0 && progressWindow) {
        const QString n = QString::number(step_);
        progressWindow->Start(QStringLiteral("Mache Update ") + n,
                              QStringLiteral("\nVorak - Datenbankupdate ") + n +
                                  QStringLiteral("\nMache Update der Datenbank, bitte warten."),
                              max);
        progress_ = true;
    }
    if (type_ != dbtMySQL && !conn_.InTransaction()) conn_.BeginExclusive();
}

UpdateStepFrame::~UpdateStepFrame() {
    if (progress_ && progressWindow) progressWindow->Finish();
}

void UpdateStepFrame::Log(const QString& line, int colour) {
    dblog::Write(line, 0, colour);
    lines_ << line;
}

void UpdateStepFrame::Advance() {
    if (progress_ && progressWindow) progressWindow->Advance();
}

void UpdateStepFrame::End() {
    if (ended_) return;
    SetDBVersion(conn_, StepTargetVersion(step_));
    Log(QStringLiteral("Update ") + QString::number(step_) + QStringLiteral(" finish."));
    AppendToUpgradeLog(conn_, lines_);
    if (conn_.InTransaction()) conn_.Commit();
    ended_ = true;
}

}  // namespace vorak
