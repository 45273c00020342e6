/*
 * Runs the uninstall as a small dialog with two questions: its own Yes, then a second one listing
 * the files by path. After both, ExecuteUninstall gets the plan the list was made from, so what is
 * shown and what is deleted come from one PlanUninstall result. Messages go through the Out and
 * Err callbacks, which the constructor points at stdout and stderr, and the window closes with a
 * modal result.
 */
#include "config/forms/fUninstall.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <cstdio>

#include "config/forms/fKonfig.h"
#include "config/uninstall.h"
#include "foundation/dialogs.h"
#include "foundation/guardedrun.h"
#include "foundation/paths.h"
#include "foundation/uErrMessages.h"
#include "ui/forms/statusbutton.h"

namespace vorak {

namespace {
void writeLine(FILE* f, const QString& line) {
    std::fprintf(f, "%s\n", line.toLocal8Bit().constData());
    std::fflush(f);
}
}  // namespace

TfrmUninstall::TfrmUninstall(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmUninstall"));
    setWindowTitle(QStringLiteral("Vorak Uninstall"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    Out = [](const QString& s) { writeLine(stdout, s); };
    Err = [](const QString& s) { writeLine(stderr, s); };
    auto* v = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Want you delete the Vorak database and the konfiguration files?"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    v->addWidget(Label1);
    auto* h = new QHBoxLayout;
    h->addStretch(1);
    btnYes = new QPushButton(QStringLiteral("&Yes"), this);
    btnYes->setObjectName(QStringLiteral("btnYes"));
    // With autoDefault off, Enter presses btnNo even while the focus is on this button.
    btnYes->setAutoDefault(false);
    btnNo = new QPushButton(QStringLiteral("&No"), this);
    btnNo->setObjectName(QStringLiteral("btnNo"));
    btnNo->setDefault(true);  // Enter presses it; Escape rejects, as it does
    h->addWidget(btnYes);
    h->addWidget(btnNo);
    v->addLayout(h);
    auto guarded = [this](QObject* sender, std::function<void()> fn) {
        DispatchGuarded(sender, [&] {
            fn();
            return true;
        });
    };
    connect(btnYes, &QPushButton::clicked, this, [this, guarded] { guarded(btnYes, [this] { btnYesClick(); }); });
    connect(btnNo, &QPushButton::clicked, this, [this, guarded] { guarded(btnNo, [this] { btnNoClick(); }); });
    // Runs once the widgets exist and before the size is measured: fixing the size first would
    // freeze the unscaled one.
    FormCreate();
    adjustSize();
    setFixedSize(sizeHint());
    // Subtracts half the window, as move() sets the top left corner: 400 by 100 on a screen
    // centred at (960, 540) starts at (761, 491).
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
}

void TfrmUninstall::FormCreate() {
    TraceScope trace(QStringLiteral("TfrmUninstall.FormCreate"));
    SetFormFontHeight(this);
    ScaleForm(this, ScaleFormular());
}

void TfrmUninstall::btnNoClick() { done(mrCancel); }

// Saying no to the file list returns without done(), so the window stays open for another choice.
void TfrmUninstall::btnYesClick() {
    TraceScope trace(QStringLiteral("TfrmUninstall.btnYesClick"));
    KonfigSearch search;
    search.programPath = ProgramPath;
    search.args = KonfigArguments();
    search.home = qEnvironmentVariable("HOME");
    const UninstallPlan plan = PlanUninstall(search);
    // nothing is deleted before the user has seen the list
    if (!Dialogs::instance().yesNo(windowTitle(),
                                   QStringLiteral("Folgende Dateien werden gelöscht:\n") + plan.paths.join(QLatin1Char('\n'))))
        return;
    Out(QStringLiteral(" Delete database and konfiguration files..."));
    // Paths handed back are reported as not deleted; they do not change the result, which is mrYes
    // even then.
    for (const QString& path : ExecuteUninstall(plan)) Err(QStringLiteral("Cannot delete: ") + path);
    done(mrYes);
}

}  // namespace vorak
