#pragma once
// The parts page's tool windows as the program shows them: the list window (TfrmBauteil)
// for the inventory, the latest movements and the duplicate barcodes, and the related-parts
// window (TfrmBVerwandt). InstallPartsListWindows puts them behind PartsToolWindows.
#include <QStringList>

#include "parts/forms/partstoolwindows.h"

namespace vorak {

class TZConnection;

class TPartsListWindows : public PartsToolWindows {
public:
    explicit TPartsListWindows(TZConnection* conn = nullptr) : conn_(conn) {}
    std::optional<PartListChoice> ShowList(QWidget* owner, const PartListRequest& request) override;
    VerwandtAnswer ShowVerwandt(QWidget* owner, qint64 variantId, qint64 preset) override;

private:
    TZConnection* conn_;  // nullptr: the main database
};

void InstallPartsListWindows();

// A document with its versions in the list window (the version menus' "Version Zeigen").
void ShowDocumentVersionList(QWidget* owner, const QString& caption, const QStringList& sql, int helpContext);

}  // namespace vorak
