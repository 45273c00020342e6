// The new part dialog on the program's schema: the line's texts recognised when it opens,
// OK creating what is missing, a failing write keeping the window and its IDs, the type
// picker, and the opener's answer.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "../bauteil_fixture.h"
#include "database/connection.h"
#include "parts/forms/fBauteilNeu.h"
#include "tablerows.h"
#include "ui/forms/modalresult.h"
#include "ui/typauswahl.h"

using namespace vorak;

namespace {

// Stands in for the type picker: it registers itself as the instance for its lifetime, so a local
// object is enough to answer the window's clicks. answer is the type to return, with 0 meaning
// cancelled.
class TypeAnswer : public TypAuswahlPicker {
public:
    TypeAnswer() { setInstance(this); }
    ~TypeAnswer() override { setInstance(nullptr); }
    std::optional<TypAuswahlResult> pick(const TypAuswahlRequest& r) override {
        // Records which type the window passed as preselected, 0 for none, before the answer is
        // decided; a cancelled call is therefore recorded too.
        asked.push_back(r.selectedId.value_or(0));
        if (answer == 0) return std::nullopt;
        TypAuswahlResult res;
        res.TypID = answer;
        return res;
    }
    int answer = 0;
    std::vector<int> asked;
};

class BauteilNeuWindow : public ::testing::Test {
protected:
    void SetUp() override {
        test::OpenPartsSchemaCopy(conn, dir);
        for (const char* sql : {
                 "INSERT INTO tree_typ (ID, Bezeichnung) VALUES (5, 'Transistor')",
                 "INSERT INTO tree_typ (ID, Bezeichnung) VALUES (6, 'Diode')",
                 "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 5, 'BC547')",
                 "INSERT INTO gehause (ID, Bezeichnung) VALUES (3, 'TO92')",
                 "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, ArtikelNr) VALUES (10, 1, 'B', 'A-1')",
             })
            conn.ExecSQL(QString::fromLatin1(sql));
        // The window's messages are recorded instead of shown, so a failing write cannot block the
        // test. TearDown takes the global instance away again before dialogs is destroyed.
        Dialogs::setInstance(&dialogs);
    }
    void TearDown() override { Dialogs::setInstance(nullptr); }
    // The four texts have to be set before FormShow, which looks them up in the database and sets
    // the controls accordingly. It is called directly so that this has happened before the window
    // is shown.
    std::unique_ptr<TfrmBauteilNeu> open(const char* part, const char* variant, const char* package, const char* article) {
        auto w = std::make_unique<TfrmBauteilNeu>(nullptr, &conn);
        w->BauteilBez = QString::fromUtf8(part);
        w->VariBez = QString::fromUtf8(variant);
        w->GehauseBez = QString::fromUtf8(package);
        w->VariArtikelNr = QString::fromUtf8(article);
        w->FormShow();
        w->show();
        return w;
    }
    QStringList rows(const QString& sql) { return test::tableRows(conn, sql); }

    test::TempDir dir;
    TZConnection conn{QStringLiteral("bauteilneu_window")};
    test::RecordingDialogs dialogs;
};

// The stored names are BC547, TO92 and A-1, the given ones are in lower case: part, package and
// article number are recognised regardless of case. Just the variant "C" is new, so OK has one row
// to add.
TEST_F(BauteilNeuWindow, ShowsWhatExistsAndOkAddsTheVariant) {
    auto w = open("bc547", "C", "to92", "a-1");
    EXPECT_EQ(w->edBauteilBez->text(), "BC547") << "the part as stored";
    EXPECT_TRUE(w->rbBauteilExist->isChecked());
    EXPECT_FALSE(w->spBauteilTyp->isEnabled());
    EXPECT_EQ(w->cboVGehause->currentText(), "TO92");
    EXPECT_FALSE(w->chkGeh->isChecked());
    EXPECT_TRUE(w->chkVari->isChecked());
    EXPECT_TRUE(w->lbArtExist->isVisible()) << "the article number is used";
    EXPECT_TRUE(w->btnOK->isEnabled()) << "and still OK";
    // "b" equals the stored variant B without regard to case. Unlike the used article number,
    // which is merely pointed out, an existing variant blocks OK.
    w->edVBez->setText(QStringLiteral("b"));
    EXPECT_FALSE(w->btnOK->isEnabled()) << "the variant exists";
    EXPECT_FALSE(w->chkVari->isChecked());
    w->edVBez->setText(QStringLiteral("C"));
    QTest::mouseClick(w->btnOK, Qt::LeftButton);
    EXPECT_EQ(w->result(), int(mrOk));
    EXPECT_EQ(w->BauteilID, 1);
    // The variant refers to the existing part 1 and package 3, while the article number is stored
    // as typed, in lower case.
    EXPECT_EQ(rows(QStringLiteral("SELECT Bauteil_ID, Bezeichnung, Gehause_ID, ArtikelNr FROM bauteilvariante WHERE ID=") +
                   QString::number(w->VariID)),
              QStringList{"1|C|3|a-1"});
}

TEST_F(BauteilNeuWindow, AFailingWriteKeepsTheWindowAndItsIds) {
    // Part and package are both missing here, so OK has to create them along with the variant. The
    // trigger lets the variant's insert fail, and no part or package may stay behind.
    conn.ExecSQL(QStringLiteral("CREATE TRIGGER no_variant BEFORE INSERT ON bauteilvariante BEGIN SELECT RAISE(ABORT, 'no'); END"));
    TypeAnswer types;
    types.answer = 6;
    // types is declared before the window and therefore outlives it; the click on the type button
    // below needs it as the current picker.
    auto w = open("1N4148", "", "DO35", "");
    EXPECT_FALSE(w->btnOK->isEnabled()) << "no type yet";
    QTest::mouseClick(w->spBauteilTyp, Qt::LeftButton);
    EXPECT_EQ(w->TypID, 6);
    ASSERT_TRUE(w->btnOK->isEnabled());
    EXPECT_TRUE(w->chkGeh->isChecked());
    QTest::mouseClick(w->btnOK, Qt::LeftButton);
    EXPECT_EQ(w->result(), 0) << "the window stays open";
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(dialogs.messages.size(), 1);
    // The IDs must be back at 0. If they kept the values of undone inserts, a second click on OK
    // would refer to rows that do not exist.
    EXPECT_EQ(w->BauteilID, 0);
    EXPECT_EQ(w->GehauseID, 0);
    EXPECT_EQ(w->VariID, 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM gehause")), QStringList{"1"});
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM bauteil")), QStringList{"1"});
}

TEST_F(BauteilNeuWindow, TypePickerWithTheSameTypeChangesNothing) {
    TypeAnswer types;
    auto w = open("New", "x", "", "");
    types.answer = 6;
    QTest::mouseClick(w->spBauteilTyp, Qt::LeftButton);
    const QString shown = w->edBauteilTyp->text();
    EXPECT_FALSE(shown.isEmpty());
    // A text the window would not write itself. If choosing the same type again ran the checks
    // once more, it would be replaced.
    w->edBauteilTyp->setText(QStringLiteral("marker"));
    QTest::mouseClick(w->spBauteilTyp, Qt::LeftButton);  // the same type again
    // The first call has no type to preselect, the second passes 6, the type chosen before.
    EXPECT_EQ(types.asked, (std::vector<int>{0, 6}));
    EXPECT_EQ(w->edBauteilTyp->text(), "marker") << "nothing rechecked";
}

TEST_F(BauteilNeuWindow, OpenerHandsBackBothIds) {
    // The seam is global, so its former content is put back at the end of the test. The
    // replacement runs in place of the modal loop and presses the button directly.
    const auto saved = BauteilNeuExecSeam();
    BauteilNeuExecSeam() = [](TfrmBauteilNeu& w) {
        QTest::mouseClick(w.btnOK, Qt::LeftButton);
        return w.result();
    };
    const std::optional<BauteilNeuResult> r = OpenBauteilNeu(nullptr, "BC547", "D", "", "", &conn);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->BauteilID, 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT Bezeichnung, Gehause_ID FROM bauteilvariante WHERE ID=") + QString::number(r->VariID)),
              QStringList{"D|NULL"});
    BauteilNeuExecSeam() = [](TfrmBauteilNeu& w) {
        w.reject();
        return w.result();
    };
    // Rejecting the window gives an empty optional, so the caller cannot mistake it for a result
    // with IDs.
    EXPECT_FALSE(OpenBauteilNeu(nullptr, "BC547", "E", "", "", &conn));
    BauteilNeuExecSeam() = saved;
}

}  // namespace
