// The music page's directory scan ("Verzeichnis einlesen"): the tree chosen in oDirDlgMP3
// counted and read into the library under the shared progress window; afterwards the list
// reopened and the number of library files not met shown in the status bar.
#include <QApplication>
#include <QCoreApplication>
#include <QProgressBar>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "foundation/configvalues.h"
#include "foundation/dialogs.h"
#include "media/forms/pagemp3.h"
#include "media/mp3scan.h"
#include "ui/forms/fPBar.h"
#include "ui/mainhost.h"

namespace vorak {

void TPageMP3::mnMP3ReadVerzClick() {
    TraceScope t(QStringLiteral("TfrmMain.mnMP3ReadVerzClick"));
    if (ReadOnly()) return;
    const std::optional<QString> chosen = Dialogs::instance().chooseDirectory(QStringLiteral("Verzeichnis einlesen"), MP3Dir);
    if (!chosen || chosen->isEmpty() || !QFileInfo(*chosen).isDir()) return;
    const QString dir = *chosen;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Cleanup {
        ~Cleanup() {
            FreeProgressWindow();
            QApplication::restoreOverrideCursor();
        }
    } cleanup;
    TfrmPBar* bar = OpenProgressWindow();
    if (bar) {
        bar->HideMessage();
        bar->pBar->setRange(0, 100);
        bar->pBar->setValue(0);
        bar->show();
    }
    QCoreApplication::processEvents();
    const int count = MP3CountVerz(dir);
    if (bar) bar->pBar->setMaximum(qMax(1, count));
    QHash<QString, qint64> known;
    {
        std::unique_ptr<TZQuery> scan(CreateQuery(q_->Connection()));
        scan->SQL().SetText(MP3ScanSQL());
        // an empty text, not NULL: "Handbuch = NULL" would hide every record
        scan->ParamByName(QStringLiteral("Bez1"))->SetAsString(QStringLiteral(""));
        scan->Open();
        for (scan->First(); !scan->Eof(); scan->Next())
            known.insert(scan->FieldByName(QStringLiteral("Handbuch"))->AsString(),
                         scan->FieldByName(QStringLiteral("ID"))->AsLargeInt());
        TMainHost* host = TMainHost::instance();
        MP3ReadVerz(dir, *scan, known, [&](const QString& path) {
            if (!bar || bar->pBar->value() >= bar->pBar->maximum()) return;
            bar->pBar->setValue(bar->pBar->value() + 1);
            const int step = qMax(30, bar->pBar->maximum() / qMax(1, bar->pBar->width()));
            if (bar->pBar->value() % step != 0) return;
            if (host) host->SetStatusText(path);
            bar->repaint();
            QCoreApplication::processEvents();
        });
    }
    q_->Close();
    CheckMP3();
    if (TMainHost* host = TMainHost::instance())
        host->SetStatusText(known.isEmpty() ? QString() : QString::number(known.size()));
}

}  // namespace vorak
