#pragma once
// The options of a distributor basket import (the dialog TfrmStatus): what it hands back and
// how the import reads it.
#include <QString>
#include <QVariant>

namespace vorak {

struct StatusImportResult {
    int modalResult = 0;  // 1 = OK
    int rGrpIndex = -1;   // 0 "Nicht ändern", i > 0 status i − 1
    bool aendArchiv = false, archiv = false;
    bool auftrag = false;  // chkAuftrag: new order number edAuftrag
    QString auftragText;
    bool auftragF = false;  // chkAuftragF: match only lines of order number edAuftragF
    QString auftragFText;
    int adrLiefIndex = -1;
    qint64 adrLiefId = 0;
};

// The import runs: OK and a new status, an archive change or a new order number.
bool ImportWanted(const StatusImportResult& r);
// The supplier whose basket is read: the selected entry (the first one too), else the default.
qint64 ImportSupplier(const StatusImportResult& r, qint64 defaultSupplier);

// The values of an imported or matched line the options change.
struct ImportLineValues {
    QVariant status, archiv;
    QVariant auftrag;
};
void ApplyImportOptions(const StatusImportResult& r, ImportLineValues& line);

}  // namespace vorak
