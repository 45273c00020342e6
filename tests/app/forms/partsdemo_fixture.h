#pragma once
// The main window on the demo rows with the parts page shown on the part BC547.
#include <QCoreApplication>

#include "../../../bench/parts_page_db.h"
#include "database/dataset.h"
#include "mainwindow_fixture.h"

namespace vorak::test {

class PartsDemoWindowTest : public MainWindowTest {
protected:
    void openDemo() {
        ASSERT_NO_FATAL_FAILURE(start());
        bench::FillDemoDb(DB());
        wiring_->OpenDataset(QStringLiteral("qGehause"));  // the package combo of the variants
        if (TDataSet* typ = dataset("qTyp"); typ && typ->Active()) typ->Refresh();  // the types seeded after the start
        wiring_->OpenDataset(QStringLiteral("qBauteil"));
        frm_->resize(1100, 760);
        frm_->show();
        showTab("pgMain", "tabBauteil");
        showTab("pgBauteil", "tabBBauteil");
        TDataSet* parts = dataset("qBauteil");
        ASSERT_TRUE(parts && parts->Active());
        ASSERT_TRUE(parts->Locate(QStringLiteral("Bezeichnung"), QStringLiteral("BC547")));
        QCoreApplication::processEvents();
    }
};

}  // namespace vorak::test
