// The window with the project fixture seeded and the projects page shown.
#pragma once

#include <QCoreApplication>
#include <gtest/gtest.h>

#include "../../projects/data/projekt_fixture.h"
#include "database/dataset.h"
#include "mainwindow_fixture.h"

namespace vorak::test {

class ProjectPageTest : public MainWindowTest {
protected:
    void openProjects() {
        start();
        // on a server the parts' type must exist, and the orphan (parent missing) is refused
        if (scratch_ && value(QStringLiteral("SELECT COUNT(*) FROM tree_typ WHERE ID=1")).toInt() == 0)
            exec("INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Typ')");
        ProjektFixture::seed([this](const QString& sql) {
            if (!scratch_ || !sql.contains(QLatin1String("'Waise'"))) exec(sql);
        });
        frm_->show();
        showTab("pgMain", "tabProjekt");
        settle();
    }
    void locate(qint64 id, const char* list = "qProjekt") {
        ASSERT_TRUE(dataset(list)->Locate(QStringLiteral("ID"), qlonglong(id))) << id;
        settle();
    }
};

}  // namespace vorak::test
