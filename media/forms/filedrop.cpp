/*
 * Routes files dropped on a window to the control under the pointer. An event filter installed
 * once per window collects the local paths of a drop, finds the child widget at that position and
 * passes both to FormDropFiles. That function decides by target: a data-aware edit bound to a link
 * or directory field receives a shortened path, a picture strip receives a picture, and other
 * targets ignore the drop. Either way at most one of the dropped files is used.
 */
#include "media/forms/filedrop.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QWidget>

#include "database/dataset.h"
#include "foundation/guardedrun.h"
#include "foundation/storedlinks.h"
#include "foundation/uErrMessages.h"
#include "media/forms/bildstrip.h"
#include "media/pictureinsert.h"
#include "ui/components.h"
#include "ui/forms/dbcontrols.h"

namespace vorak {

namespace {

bool editing(const TDataSet* ds) {
    return ds && (ds->State() == TDataSetState::Edit || ds->State() == TDataSetState::Insert);
}

// The data-aware edit's field, if the object is one.
TField* boundField(QObject* o) {
    if (auto* e = qobject_cast<TDBEdit*>(o)) return e->Field();
    if (auto* m = qobject_cast<TDBMemo*>(o)) return m->Field();
    return nullptr;
}

// Files dropped on the main window go to FormDropFiles with the control under the pointer.
class FileDropFilter : public QObject {
public:
    // The window is the filter's parent, so the filter is deleted with it. The object name is the
    // mark by which InstallFileDrop recognises a window that already has one.
    explicit FileDropFilter(QWidget* form) : QObject(form), form_(form) {
        setObjectName(QStringLiteral("FileDrop"));
        form->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != form_) return QObject::eventFilter(watched, event);
        if (event->type() == QEvent::DragEnter) {
            auto* e = static_cast<QDragEnterEvent*>(event);
            if (e->mimeData()->hasUrls()) e->acceptProposedAction();
            // Returning false lets the window still handle the drag itself; only a drop is
            // consumed.
            return false;
        }
        if (event->type() != QEvent::Drop) return false;
        auto* e = static_cast<QDropEvent*>(event);
        QStringList files;
        // URLs that aren't local files are left out, so the list can be empty; FormDropFiles then
        // changes nothing.
        for (const QUrl& u : e->mimeData()->urls())
            if (u.isLocalFile()) files << u.toLocalFile();
        QWidget* target = form_->childAt(e->position().toPoint());
        DispatchGuarded(form_, [&] {
            FormDropFiles(target, files);
            return true;
        });
        e->acceptProposedAction();
        return true;
    }

private:
    QWidget* form_;
};

}  // namespace

void InstallFileDrop(QWidget* form) {
    if (!form || form->findChild<QObject*>(QStringLiteral("FileDrop"), Qt::FindDirectChildrenOnly)) return;
    new FileDropFilter(form);
}

void FormDropFiles(QObject* target, const QStringList& fileNames) {
    TraceScope trace(QStringLiteral("FormDropFiles"));
    if (!target) return;
    if (TField* field = boundField(target)) {
        const QString fn = field->FieldName();
        // Eight characters is the length of the prefix, so a field named "handbuch2" counts as a
        // link too.
        const bool link = fn.left(8).compare(QLatin1String("Handbuch"), Qt::CaseInsensitive) == 0;
        const bool dir = fn.compare(QLatin1String("DirZiel"), Qt::CaseInsensitive) == 0;
        if (!link && !dir) return;
        for (const QString& raw : fileNames) {
            const QString entry = raw.trimmed();
            const QFileInfo fi(entry);
            // A directory field skips plain files: dropping a.txt and then an existing folder
            // stores the folder.
            if (!fi.exists() || (dir && !fi.isDir())) continue;
            TDataSet* ds = field->DataSet();
            // A row already in Edit or Insert stays in that state. The new value isn't posted
            // here.
            if (!editing(ds)) ds->Edit();
            field->SetAsString(ShortenLinkPath(entry));
            return;
        }
        return;
    }
    // a picture strip: its inner panel or one of its pictures; the host panel's Tag names it
    TBildStrip* strip = nullptr;
    for (TBildStrip* s : TBildStrip::StripList()) {
        if (!s->panPic || (target != s->panPic && target->parent() != s->panPic)) continue;
        QWidget* host = s->panPic->parentWidget();
        // The strip counts only if its host has a nonzero Tag and its BildList property points
        // back to this strip. The search ends at the first strip owning the target, so a failed
        // check means the drop is ignored.
        if (host && Tag(host) != 0 && host->property("BildList").value<void*>() == static_cast<void*>(s)) strip = s;
        break;
    }
    if (!strip) return;
    for (const QString& raw : fileNames) {
        const QString entry = raw.trimmed();
        const QFileInfo fi(entry);
        if (!IsPictureFileName(entry) || !fi.isFile() || !fi.isReadable()) continue;
        strip->BildEinfDatei(entry);
        return;
    }
}

}  // namespace vorak
