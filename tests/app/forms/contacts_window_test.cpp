// The contact persons of an address on the sheet "Kontakte" in the real main window: a new
// contact with the address's flags, the checks before saving, the project flag from
// references, deleting a contact that other rows name, the contact as clipboard text and the
// move menu's item for another contact kind.
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include "app/forms/fMain.h"
#include "database/dataset.h"
#include "mainwindow_fixture.h"
#include "orders/forms/pageadr.h"
#include "ui/components.h"
#include "ui/forms/components.h"

using namespace vorak;

namespace {

class Contacts : public test::MainWindowTest {
protected:
    // The address "Werkstatt" (private, project partner) shown with its contacts.
    void open(std::initializer_list<const char*> seed = {}) {
        ASSERT_NO_FATAL_FAILURE(start());
        exec({"INSERT INTO adr (ID, Bezeichnung, Privat, Projekt, Telefon) VALUES (101, 'Werkstatt', 1, 1, '0123 1')",
              "INSERT INTO adr (ID, Bezeichnung) VALUES (102, 'Andere')"});
        exec(seed);
        frm_->pgMain->setActivePage(FindComponentAs<TTabSheet>(frm_, QStringLiteral("tabAdr")));
        ASSERT_TRUE(CallHandler(frm_, QStringLiteral("spFilterAdrClick"), nullptr));
        TDataSet* adr = dataset("qAdr");
        ASSERT_TRUE(adr->Locate(QStringLiteral("ID"), 101));
        showTab("pgAdr", "tabAdrKontakt");
        k = dataset("qAdrK");
        ASSERT_TRUE(k && k->Active());
    }
    // Shows the address with this ID and its contacts.
    bool adrLocate(qint64 id) { return dataset("qAdr")->Locate(QStringLiteral("ID"), qlonglong(id)); }
    void newContact(const char* name) {
        click("spAKNew");
        type("DBEdit124", QString::fromLatin1(name));
        click("spAKSave");
    }
    TDataSet* k = nullptr;
};

} // namespace

TEST_F(Contacts, NewContactTakesTheAddressAndItsFlags) {
    open();
    newContact("Frau Meier");
    EXPECT_EQ(table(QStringLiteral(
                  "SELECT ID_ID, Privat, Projekt, Lieferant, Hersteller, Kunde, Gesperrt, KontaktArt FROM adr "
                  "WHERE Bezeichnung='Frau Meier'")),
              QStringList{"101|1|1|0|0|0|0|NULL"});
    EXPECT_EQ(k->State(), TDataSetState::Browse);
    EXPECT_EQ(k->RecordCount(), 1);
}

TEST_F(Contacts, EmptyNameAndDuplicateNameWithinTheAddress) {
    open({"INSERT INTO adr (ID, ID_ID, Bezeichnung) VALUES (201, 101, 'Meier')",
          "INSERT INTO adr (ID, ID_ID, Bezeichnung) VALUES (202, 102, 'Schulz')"});
    click("spAKNew");
    click("spAKSave");
    EXPECT_EQ(dialogs_.messages.value(0), QStringLiteral("Bitte Adress-Bezeichnung eingeben!"));
    EXPECT_EQ(k->State(), TDataSetState::Insert);
    EXPECT_EQ(FindComponentAs<TPageControl>(frm_, QStringLiteral("pgAdr"))->ActivePage()->objectName(),
              QStringLiteral("tabAdrKontakt"));
    click("spAKAbort");
    // "no" keeps the new contact open: the name is unique within an address
    struct Case {
        const char* name;
        bool answer;
        bool asked;
        TDataSetState state;
        const char* selected; // the contact shown afterwards
    } const cases[] = {{"Meier", true, true, TDataSetState::Browse, "Meier"},
                       {"Meier", false, true, TDataSetState::Insert, "Meier"},
                       {"Schulz", true, false, TDataSetState::Browse, "Schulz"}};
    for (const Case& c : cases) {
        dialogs_.questions.clear();
        dialogs_.yesAnswers = {c.answer};
        newContact(c.name);
        EXPECT_EQ(!dialogs_.questions.isEmpty(), c.asked) << c.name;
        EXPECT_EQ(k->State(), c.state) << c.name;
        EXPECT_EQ(k->FieldByName(QStringLiteral("Bezeichnung"))->AsString(), QLatin1String(c.selected)) << c.name;
        if (k->State() == TDataSetState::Insert)
            click("spAKAbort");
    }
    EXPECT_EQ(table(QStringLiteral("SELECT ID_ID, Bezeichnung FROM adr WHERE ID_ID IS NOT NULL ORDER BY ID")),
              (QStringList{"101|Meier", "102|Schulz", "101|Schulz"}));
}

TEST_F(Contacts, ProjectFlagFromReferencesOfAStoredContact) {
    open({"INSERT INTO adr (ID, ID_ID, Bezeichnung, Projekt) VALUES (201, 101, 'Kosten', 0)",
          "INSERT INTO adr (ID, ID_ID, Bezeichnung, Projekt) VALUES (202, 101, 'Projekt', 0)",
          "INSERT INTO adr (ID, ID_ID, Bezeichnung, Projekt) VALUES (203, 101, 'Keiner', 0)",
          "INSERT INTO kosten (ID, Bezeichnung, AdrK_ID) VALUES (301, 'KV 1', 201)",
          "INSERT INTO projekt (ID, Bezeichnung, Adr_ID) VALUES (401, 'Netzteil', 202)"});
    for (qint64 id : {201, 202, 203}) {
        ASSERT_TRUE(k->Locate(QStringLiteral("ID"), qlonglong(id)));
        type("DBEdit128", QStringLiteral("x"));
        click("spAKSave");
    }
    EXPECT_EQ(table(QStringLiteral("SELECT ID, Projekt FROM adr WHERE ID_ID=101 ORDER BY ID")),
              (QStringList{"201|1", "202|1", "203|0"}));
}

TEST_F(Contacts, DeleteClearsTheReferencesToTheContact) {
    open({"INSERT INTO adr (ID, ID_ID, Bezeichnung) VALUES (201, 101, 'Meier')",
          "INSERT INTO historie (ID, Bezeichnung, Adr_ID, AdrK_ID) VALUES (301, 'Anruf', 101, 201)",
          "INSERT INTO opl (ID, Bezeichnung, AdrK_ID) VALUES (401, 'Rückruf', 201)"});
    ASSERT_TRUE(k->Locate(QStringLiteral("ID"), 201));
    click("spAKDelete");
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM adr WHERE ID=201")).toInt(), 0);
    EXPECT_EQ(table(QStringLiteral("SELECT ID, Adr_ID, AdrK_ID FROM historie")), QStringList{"301|101|NULL"});
    EXPECT_EQ(table(QStringLiteral("SELECT ID, AdrK_ID FROM opl")), QStringList{"401|NULL"});
    EXPECT_TRUE(k->IsEmpty());
}

TEST_F(Contacts, FailingDeleteChangesNothing) {
    open({"INSERT INTO adr (ID, ID_ID, Bezeichnung) VALUES (201, 101, 'Meier')",
          "INSERT INTO historie (ID, Bezeichnung, Adr_ID, AdrK_ID) VALUES (301, 'Anruf', 101, 201)",
          "INSERT INTO opl (ID, Bezeichnung, AdrK_ID) VALUES (401, 'Rückruf', 201)",
          "CREATE TRIGGER opl_locked BEFORE UPDATE ON opl BEGIN SELECT RAISE(ABORT, 'opl gesperrt'); END"});
    ASSERT_TRUE(k->Locate(QStringLiteral("ID"), 201));
    click("spAKDelete");
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM adr WHERE ID=201")).toInt(), 1);
    EXPECT_EQ(table(QStringLiteral("SELECT ID, AdrK_ID FROM historie")), QStringList{"301|201"});
    EXPECT_TRUE(logLines().join(QLatin1Char('\n')).contains(QLatin1String("opl gesperrt")));
}

TEST_F(Contacts, ClipboardTextFallsBackToTheAddress) {
    open({"INSERT INTO adr (ID, ID_ID, Bezeichnung, Telefon2) VALUES (201, 101, 'Meier', '0999')",
          "INSERT INTO adr (ID, ID_ID, Bezeichnung) VALUES (202, 101, 'Schulz')"});
    QClipboard* cb = QGuiApplication::clipboard();
    ASSERT_TRUE(k->Locate(QStringLiteral("ID"), 201));
    click("spAdrKCpy");
    EXPECT_EQ(cb->text(), QStringLiteral("Meier\nT: 0999\n"));
    ASSERT_TRUE(k->Locate(QStringLiteral("ID"), 202));
    click("spAdrKCpy");
    EXPECT_EQ(cb->text(), QStringLiteral("Schulz\nT: 0123 1\n"));
}

TEST_F(Contacts, KindColumnAndLifeNumber) {
    open(
        {"INSERT INTO adr (ID, ID_ID, Bezeichnung, KontaktArt, GebDatum) VALUES (201, 101, 'Meier', 9, '1990-02-01')"});
    EXPECT_EQ(k->FieldByName(QStringLiteral("KontaktArt"))->Text(), QStringLiteral("9"));
    EXPECT_EQ(control<QLabel>("lbAdrLvK")->text(), QStringLiteral("Lv.4"));
    EXPECT_TRUE(control<QWidget>("spAdrKCpy")->isEnabled());
    EXPECT_FALSE(control<QWidget>("spAKSave")->isEnabled());
}

TEST_F(Contacts, MoveToAnotherKindNeedsKindsAndAContact) {
    open({"INSERT INTO adr (ID, ID_ID, Bezeichnung) VALUES (201, 101, 'Meier')"});
    auto* menu = control<QMenu>("popPosMove");
    struct Case {
        bool kinds, contact, enabled;
    } const cases[] = {{false, true, false}, {true, false, false}, {true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("kinds %1 contact %2").arg(c.kinds).arg(c.contact).toStdString());
        frm_->PageAdr->AdrKontaktArtList.clear();
        if (c.kinds) frm_->PageAdr->AdrKontaktArtList.append({QStringLiteral("Einkauf"), 2});
        ASSERT_TRUE(adrLocate(c.contact ? 101 : 102));
        SetTag(menu, 4);
        emit menu->aboutToShow();
        EXPECT_TRUE(control<QAction>("mnMoveAdrKontakt")->isVisible());
        EXPECT_EQ(control<QAction>("mnMoveAdrKontakt")->isEnabled(), c.enabled);
    }
}
