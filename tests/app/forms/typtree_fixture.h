#pragma once
// The program's main window on a new database of the engine given (the test's parameter:
// "sqlite", "postgresql" or "mariadb"), the rows of Seed() in it, the lists read again as
// after a reload of all data and the types page shown with its tree built and expanded.
#include <QApplication>
#include <QStringList>
#include <gtest/gtest.h>

#include "app/forms/fMain.h"
#include "app/forms/mainwiring.h"
#include "database/dbtypes.h"
#include "database/handlers.h"
#include "mainwindow_fixture.h"
#include "parts/forms/typtreeview.h"
#include "ui/components.h"

namespace vorak::test {

class TypeTreeWindowTest : public MainWindowTest, public ::testing::WithParamInterface<const char*> {
protected:
    virtual QStringList Seed() const = 0;
    void SetUp() override {
        MainWindowTest::SetUp();
        MainState() = TfrmMainState{};
        savedType_ = DataBaseTypeIndex;
        if (QLatin1String(GetParam()) != QLatin1String("sqlite")) {
            VORAK_REQUIRE_SERVER(server, GetParam());
            ASSERT_NO_FATAL_FAILURE(useServer(server));
        }
        ASSERT_NO_FATAL_FAILURE(start());
        for (const QString& sql : Seed()) exec(sql);
        wiring_->OpenDataset(QStringLiteral("qBauteil"));
        if (TDataSet* t = dataset("qTyp"); t && t->Active()) t->Refresh();
        frm_->show();
        showTab("pgMain", "tabTyp");
        ASSERT_TRUE(CallHandler(frm_, QStringLiteral("TypTreeOpen"), nullptr));
        tv = FindComponentAs<TTypTreeView>(frm_, QStringLiteral("tvTyp"));
        ASSERT_NE(tv, nullptr);
        tv->expandAll();
        QApplication::processEvents();
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        DataBaseTypeIndex = savedType_;
        MainState() = TfrmMainState{};
    }

    TTypTreeView* tv = nullptr;
    int savedType_ = 0;
};

}  // namespace vorak::test
