#pragma once
// The document register (table doku) without widgets: the register statement with its
// archive, version and status views, the duplicate-name check, the statements of archiving,
// unlinking and the list of projects that use a document, the lock rules of a register row
// and the status text shared by the document lists.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <utility>

#include "parts/partsrecords.h"  // SqlText
#include "ui/dbgridrules.h"

namespace vorak {

// The register's view: archive or active rows, the version family of one document (id) or
// the main rows, and the status filter (the filter menu's (tag, checked) in menu order).
struct DokuViewInput {
    bool archive = false;
    bool versionView = false;
    qint64 id = 0;
    bool filterDown = false;
    QList<std::pair<int, bool>> items;
};
// DoOpenDoku: the register statement, one line per condition. prefix "p." serves the
// document lists of projects and devices.
QString DokuStatusLine(const QList<std::pair<int, bool>>& items, const QString& prefix = QString());
QStringList DokuOpenSQL(const DokuViewInput& in);

// The remembered row of a reopen: the main row of a version row.
qint64 DokuReturnId(const QVariant& id, const QVariant& idIdVersion);

// The duplicate-name check among the active documents, the document's own rows excluded.
// Names are compared whole and case-folded (a "%" or "_" in a name is a plain character);
// a new row (no ID yet) uses 0.
SqlText DokuDuplicateSQL(qint64 id, const QString& name);

// The version rows follow their main row into or out of the archive.
QString DokuArchiveVersionsSQL(qint64 id, int archiv);
// A deleted document leaves the project and device documents that linked it unlinked.
QString DokuUnlinkSQL(qint64 id);

// The projects and devices that use a document: the read of their IDs and the list.
QStringList DokuUsersReadSQL(qint64 document);
QStringList DokuUsersSQL(const QList<qint64>& projects);
// tabPDokuResize: the width of the users' panel beside the register on a sheet of clientWidth
// (it leaves the register 30 pixels, and never drops below 1).
int DokuUsersPanelWidth(int panelWidth, int clientWidth);

// qDokuEnable: what a register row allows. A row with a Version or in the archive is frozen.
struct DokuLockInput {
    bool empty = true;
    bool readOnlyMode = false;
    QVariant version, archiv, idIdVersion;
};
struct DokuLock {
    bool open = false;          // the edits writable, the topic combo on, the edit fields writable
    bool pictureReadOnly = true;
    bool fileButtons = false;   // manual, PDF, target directory and date buttons
    bool archiveBox = false;    // dbPDokuArchiv enabled (qDokuArchiv writable)
};
DokuLock DecideDokuLock(const DokuLockInput& in);

// The edits and field names that follow the lock, in their order.
const QStringList& DokuLockedEdits();
const QStringList& DokuEditFieldNames();

// qDokuStatusGetText: "" on an empty list and for a NULL DokuStatus (a document row without a
// register link); 0..5 the current hint of the status's button; other values decimal.
QString DokuStatusText(bool listEmpty, const QString& fieldName, const QVariant& status,
                       const std::function<QString(int)>& hintOf);

// A view lists the row only when its archive flag matches the view.
bool DokuLeavesView(bool archiveView, const QVariant& archiv);

// grdPDokuDrawColumnCell: the status cell in the status colour (NULL as not released), the
// archive cell shaded on version rows and in read-only mode, the lockable cells (inEditFields)
// shaded on a frozen row (a Version), then the selection and read-only shading.
struct DokuCellInput {
    QString fieldName;
    QVariant status, version, idIdVersion;
    bool inEditFields = false;
    bool readOnlyMode = false;
    bool datasetEmpty = false;
    bool fieldReadOnly = false;
    bool fieldIsBlob = false;
};
CellColors DokuRegisterCellColors(const DokuCellInput& in, const CellState& state);

}  // namespace vorak
