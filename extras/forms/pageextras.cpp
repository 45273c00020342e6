#include "extras/forms/pageextras.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/forms/components.h"

namespace vorak {

void TPageExtras::CreateComponents() {
    CreatePageControls();
    // The log list.
    TTabSheet* log = Sheet(QStringLiteral("tabExtraLog"));
    Column(log)->addWidget(Make<QListWidget>(QStringLiteral("lstDebug"), log));
    auto* pause = Make<QCheckBox>(QStringLiteral("chkDebugPause"), QStringLiteral("&Pause Log"), log);
    Column(log)->addWidget(pause);
    Column(log)->addWidget(Make<QPushButton>(QStringLiteral("btnKonfig"), QStringLiteral("&Optionen"), log));
    // The SQL console's editors: generated SQL is put into the first one for the user to run.
    TTabSheet* db = Sheet(QStringLiteral("tabExtraDatabase"));
    auto* sql = Make<TPageControl>(QStringLiteral("pgExDbSQL"), db);
    auto* sql1 = Make<TTabSheet>(QStringLiteral("tabSQL1"), sql, QStringLiteral("SQL 1"));
    auto* memo = Make<QPlainTextEdit>(QStringLiteral("memDebugSQL"), sql1);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Column(sql1)->addWidget(memo);
    Column(db)->addWidget(sql, 1);
}

}  // namespace vorak
