#include "orders/importstatus.h"

namespace vorak {

bool ImportWanted(const StatusImportResult& r) {
    return r.modalResult == 1 && (r.rGrpIndex > 0 || r.aendArchiv || r.auftrag);
}

qint64 ImportSupplier(const StatusImportResult& r, qint64 defaultSupplier) {
    // the selected entry's address, whatever its place in the list
    return r.adrLiefIndex >= 0 && r.adrLiefId > 0 ? r.adrLiefId : defaultSupplier;
}

void ApplyImportOptions(const StatusImportResult& r, ImportLineValues& line) {
    if (r.rGrpIndex > 0) line.status = r.rGrpIndex - 1;
    if (r.aendArchiv) line.archiv = r.archiv ? 1 : 0;
    if (r.auftrag) line.auftrag = r.auftragText;
}

}  // namespace vorak
