#pragma once
// The document lists of a project or device (table projektdoku joined to the register doku)
// without widgets: the list statement with its version and status views, the re-read of a
// posted row, the statements of the update object, the lock rules of a row and the cell
// colours of the two document grids.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>

#include "ui/dbgridrules.h"

namespace vorak {

// The SELECT part shared by opening and re-reading, one line each.
const QStringList& PDokuSelectLines();

// DoOpenPDoku / DoOpenPGDoku: the list of the base ID (0: an empty list), the version family
// of main row (versionView), the status filter on the row's own Status.
struct PDokuViewInput {
    qint64 baseId = 0;
    bool versionView = false;
    qint64 mainId = 0;
    bool filterDown = false;
    QList<std::pair<int, bool>> items;
};
QStringList PDokuOpenSQL(const PDokuViewInput& in);

// The posted row re-read by its ID alone.
QStringList PDokuRefreshSQL();

// The statements of uPDoku / uPGDoku: the columns written, insert, modify and delete.
const QStringList& PDokuWrittenColumns();
QString PDokuInsertSQL();
QString PDokuModifySQL();
QString PDokuDeleteSQL();

// The register name of a source row; empty when the row has no register document.
QString PDokuSourceNameSQL(qint64 dokuId);

// The fields of PDokuEditFields in their order (without the list's prefix).
const QStringList& PDokuEditFieldNames();

// qPDokuEnable: what a row allows. Locked: a Version or the read-only mode; source: QuelleDoku.
struct PDokuLockInput {
    bool readOnlyMode = false;
    QVariant version, quelleDoku, dokuId;
};
struct PDokuLock {
    bool locked = false;
    bool source = false;
    bool sourceBox = false;     // chkPPDokuQuelle enabled (QuelleDoku writable)
    bool pictureReadOnly = true;
    bool fileButtons = false;   // date, manual and PDF choosers
    bool partCombo = false;     // cboPPDokuBauteil, also the document combo
    bool editsReadOnly = true;  // the own-text edits; the topic combo disabled
    bool faceColour = true;     // the edits in the button face
    bool editable = false;      // result: the row's own texts may be edited
};
PDokuLock DecidePDokuLock(const PDokuLockInput& in);

// The nine controls that show the register document on a source row: the suffix of the
// control (after the list's edit prefix), the row's own field and the joined field.
struct PDokuBoundControl {
    const char* own;
    const char* joined;
};
const QList<PDokuBoundControl>& PDokuBoundFields();

// dsPDokuDataChange: which buttons the row switches on.
struct PDokuDisplayInput {
    bool listActive = false, listEmpty = true, listReadOnly = false, readOnlyMode = false, versionView = false;
    QVariant quelleDoku, handbuch, handbuchPdf, dokuHandbuch, dokuHandbuchPdf, info;
    QVariant bauteilId, varianteId, dokuId, status, dokuStatus, idIdVersion;
};
struct PDokuDisplay {
    bool manualOpen = false, pdfOpen = false, infoLabel = false;
    bool gotoPart = false, gotoVariant = false, gotoDoku = false;
    int statusButton = -1;  // 0..5, -1 leaves the buttons
    bool newRow = false, copyRow = false, deleteRow = false;
};
PDokuDisplay DecidePDokuDisplay(const PDokuDisplayInput& in);

// grdPPDokuDrawColumnCell for the project and device documents.
struct PDokuCellInput {
    QString fieldName;
    QVariant status, dokuStatus, version, dokuId;
    bool inEditFields = false;
    bool datasetEmpty = false;
    bool fieldReadOnly = false;
    bool fieldIsBlob = false;
};
CellColors PDokuCellColors(const PDokuCellInput& in, const CellState& state);

}  // namespace vorak
