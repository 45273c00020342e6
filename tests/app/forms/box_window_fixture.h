#pragma once
// The box window opened the way the user opens it: the boxes page's "Fächer" button on a box,
// the window driven by the test while it is shown, the seams restored afterwards.
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

#include "mainwindow_fixture.h"
#include "parts/forms/fKisteTausch.h"
#include "parts/forms/fKisteTauschDlg.h"
#include "parts/forms/fKisteTauschFach.h"

namespace vorak::test {

class BoxWindowTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        saved_ = KisteTauschSeam();
    }
    void TearDown() override {
        KisteTauschSeam() = saved_;
        TfrmKisteTauschFach::SetRunner({});
        TfrmKisteTauschDlg::SetRunner({});
        MainWindowTest::TearDown();
    }
    // After start() and the rows: the boxes page on the box whose field has value, optionally
    // the program switched to read-only, then "Fächer"; drive runs while the window is shown.
    void openOn(const char* field, const QVariant& value, const std::function<void(TfrmKisteTausch&)>& drive,
                bool readOnly = false) {
        wiring_->OpenDataset(QStringLiteral("qBauteil"));
        frm_->show();
        showTab("pgMain", "tabKiste");
        TDataSet* kiste = dataset("qKiste");
        ASSERT_TRUE(kiste);
        if (kiste->Active()) kiste->Refresh();
        else wiring_->OpenDataset(QStringLiteral("qKiste"));
        ASSERT_TRUE(kiste->Locate(QLatin1String(field), value));
        if (readOnly) frm_->ToggleReadOnly();
        int shown = 0;
        KisteTauschSeam().Exec = [&](KisteTauschWindow& w) {
            ++shown;
            drive(dynamic_cast<TfrmKisteTausch&>(w));
        };
        click("spKFach");
        EXPECT_EQ(shown, 1);
    }
    // The box node, or its compartment whose text starts with text and a blank or ends there
    // (the demo's compartments carry positions: "B1 X:2 Y:1").
    static QTreeWidgetItem* node(TfrmKisteTausch& w, const QString& box, const QString& text = {}) {
        for (int i = 0; i < w.tvKiste->topLevelItemCount(); ++i) {
            QTreeWidgetItem* b = w.tvKiste->topLevelItem(i);
            if (!box.isEmpty() && b->text(0) != box) continue;
            if (text.isEmpty()) return b;
            for (int c = 0; c < b->childCount(); ++c)
                if (b->child(c)->text(0).section(QLatin1Char(' '), 0, 0) == text) return b->child(c);
        }
        return nullptr;
    }

private:
    KisteTauschShow saved_;
};

}  // namespace vorak::test
