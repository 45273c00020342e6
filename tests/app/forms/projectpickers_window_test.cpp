// The part and variant pickers of the project page in the window the program shows, on the
// lists that have no list class yet (their places hold a plain SELECT of the fixture), and
// the arrow guard of the position combos.
#include <QComboBox>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

#include "../../projects/data/positions_fixture.h"
#include "database/dataset.h"
#include "mainwindow_fixture.h"
#include "projectpage_fixture.h"
#include "projects/pages/forms/pageprojekt.h"
#include "ui/forms/grideditors.h"
#include "ui/components.h"
#include "ui/forms/components.h"

using namespace vorak;

namespace {

class ProjectPickersWindow : public test::ProjectPageTest {
protected:
    // The server the window runs on (none: SQLite).
    virtual const char* ServerKind() const { return nullptr; }
    void SetUp() override {
        ProjectPageTest::SetUp();
        if (const char* kind = ServerKind()) {
            VORAK_REQUIRE_SERVER(server, kind);
            useServer(server);
        }
        openProjects();
        exec({"INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (451, 1, 'R 10k')",
              "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (452, 1, 'C 100n')",
              "INSERT INTO bauteilvariante (ID, Bauteil_ID, Status, SMD, Bezeichnung, ArtikelNr, Barcode, VPreis, Art) "
              "VALUES (251, 451, 0, 1, '10k 0805', 'A1', 'B1', 0.02, 3)",
              "INSERT INTO bauteilvariante (ID, Bauteil_ID, Status, SMD, Bezeichnung) VALUES (252, 452, 0, 1, '100n 0603')",
              "INSERT INTO bauteilvariante (ID, Bauteil_ID, Status, SMD, Bezeichnung) VALUES (253, 452, 0, 1, '100n 0805')",
              "INSERT INTO kosten (ID, Projekt_ID, Bezeichnung) VALUES (791, 102, 'Angebot')",
              "INSERT INTO kostenpos (ID, Projekt_ID, Kosten_ID, Bezeichnung, Menge, Rabatt) "
              "VALUES (801, 102, 791, 'Widerstand', 100, 10)",
              "INSERT INTO projektdoku (ID, Projekt_ID, Bezeichnung, Bauteil_ID, BauteilVariante_ID) "
              "VALUES (811, 102, 'Plan', 451, 251)",
              "INSERT INTO projekteinzel (ID, Projekt_ID, Bezeichnung, EPreis) VALUES (821, 102, 'Gerät 1', 5)"});
    }
    // the list's place with a plain SELECT, its combos with the parts and the given variants
    TDataSet* list(const char* name, const char* table, const char* partCombo, const char* caseCombo,
                   const QList<qint64>& variants) {
        auto* q = dynamic_cast<TZQuery*>(dataset(name));
        EXPECT_NE(q, nullptr) << name;
        if (!q) return nullptr;
        q->Close();  // a list the page has opened already is read again with these rows
        q->SetConnection(&DB());
        q->SQL().SetText(QStringLiteral("SELECT * FROM ") + QLatin1String(table));
        q->Open();
        auto* parts = control<QComboBox>(partCombo);
        parts->clear();
        parts->addItem(QString(), 0);
        parts->addItem(QStringLiteral("R 10k"), 451);
        parts->addItem(QStringLiteral("C 100n"), 452);
        auto* cases = control<QComboBox>(caseCombo);
        cases->clear();
        cases->addItem(QString(), 0);
        for (qint64 v : variants) cases->addItem(QString::number(v), v);
        return q;
    }
    void choose(const char* combo, int index) {
        auto* c = control<QComboBox>(combo);
        c->setCurrentIndex(index);
        ASSERT_TRUE(CallHandler(frm_, QLatin1String(combo) + QStringLiteral("Change"), c));
    }
    QVariant field(TDataSet* d, const char* name) { return d->FieldByName(QLatin1String(name))->Value(); }
    // A cost position takes the part, its only variant and the variant's data; the empty entry clears.
    void costPositionCases() {
        TDataSet* d = list("qPKostPos", "kostenpos", "cboPKPBauteil", "cboPKPCase", {251});
        ASSERT_TRUE(d);
        choose("cboPKPBauteil", 1);
        EXPECT_EQ(d->State(), TDataSetState::Edit);  // not posted
        EXPECT_EQ(field(d, "Bauteil_ID").toLongLong(), 451);
        EXPECT_EQ(field(d, "BauteilVariante_ID").toLongLong(), 251);
        EXPECT_EQ(field(d, "Bezeichnung").toString(), QStringLiteral("10k 0805"));
        EXPECT_EQ(field(d, "ArtikelNr").toString(), QStringLiteral("A1"));
        EXPECT_EQ(field(d, "Barcode").toString(), QStringLiteral("B1"));
        EXPECT_EQ(field(d, "Art").toInt(), 3);
        EXPECT_DOUBLE_EQ(field(d, "VPreis").toDouble(), 0.02);
        EXPECT_DOUBLE_EQ(field(d, "VPSum").toDouble(), 1.8);
        // a variant without designation: the part's name
        exec("UPDATE bauteilvariante SET Bezeichnung='' WHERE ID=251");
        d->FieldByName(QStringLiteral("BauteilVariante_ID"))->Clear();
        choose("cboPKPCase", 1);
        EXPECT_EQ(field(d, "Bezeichnung").toString(), QStringLiteral("R 10k"));
        // the empty entry clears both
        choose("cboPKPBauteil", 0);
        EXPECT_TRUE(field(d, "Bauteil_ID").isNull());
        EXPECT_TRUE(field(d, "BauteilVariante_ID").isNull());
    }
    // A variant deleted after the combo was filled writes nothing.
    void deletedVariantCase() {
        TDataSet* d = list("qPKostPos", "kostenpos", "cboPKPBauteil", "cboPKPCase", {251});
        ASSERT_TRUE(d);
        // (the document row lets go of it first, as the servers' keys ask)
        exec("UPDATE projektdoku SET BauteilVariante_ID=NULL WHERE ID=811");
        exec("DELETE FROM bauteilvariante WHERE ID=251");
        choose("cboPKPCase", 1);
        EXPECT_EQ(d->State(), TDataSetState::Browse);
        EXPECT_TRUE(field(d, "BauteilVariante_ID").isNull());
        EXPECT_EQ(field(d, "Bezeichnung").toString(), QStringLiteral("Widerstand"));
        EXPECT_EQ(d->property("CaseBauteilID").toInt(), -1);  // the combo is refilled
    }
    // A document row takes the part (two variants: none), a single device the variant's price.
    void documentAndSingleDeviceCases() {
        TDataSet* doku = list("qPDoku", "projektdoku", "cboPPDokuBauteil", "cboPPDokuCase", {});
        ASSERT_TRUE(doku);
        // the stored part: nothing happens
        choose("cboPPDokuBauteil", 1);
        EXPECT_EQ(doku->State(), TDataSetState::Browse);
        // a part with two variants: the variant left open
        choose("cboPPDokuBauteil", 2);
        EXPECT_EQ(field(doku, "Bauteil_ID").toLongLong(), 452);
        EXPECT_TRUE(field(doku, "BauteilVariante_ID").isNull());
        EXPECT_EQ(field(doku, "Bezeichnung").toString(), QStringLiteral("Plan"));
        doku->Cancel();

        TDataSet* einzel = list("qPEinzel", "projekteinzel", "cboPEBauteil", "cboPECase", {251});
        ASSERT_TRUE(einzel);
        choose("cboPECase", 1);
        EXPECT_EQ(field(einzel, "BauteilVariante_ID").toLongLong(), 251);
        EXPECT_DOUBLE_EQ(field(einzel, "EPreis").toDouble(), 0.02);
        EXPECT_EQ(field(einzel, "ArtikelNr").toString(), QStringLiteral("A1"));
        einzel->Cancel();
    }
};

}  // namespace

TEST_F(ProjectPickersWindow, CostPositionTakesThePartsOnlyVariantWithItsData) {
    costPositionCases();
}

TEST_F(ProjectPickersWindow, DeletedVariantWritesNothing) {
    deletedVariantCase();
}

TEST_F(ProjectPickersWindow, DocumentAndSingleDevicePickers) {
    documentAndSingleDeviceCases();
}

// The pickers' statements on the servers.
class ProjectPickersOnServer : public ProjectPickersWindow, public ::testing::WithParamInterface<const char*> {
protected:
    const char* ServerKind() const override { return GetParam(); }
};

TEST_P(ProjectPickersOnServer, CostPositionDocumentAndSingleDevicePickers) {
    costPositionCases();
    documentAndSingleDeviceCases();
}

TEST_P(ProjectPickersOnServer, DeletedVariantWritesNothing) { deletedVariantCase(); }

INSTANTIATE_TEST_SUITE_P(Servers, ProjectPickersOnServer, ::testing::Values("postgresql", "mysql"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

TEST_F(ProjectPickersWindow, ArrowKeysLeaveAPositionComboAloneWhileBrowsing) {
    test::PositionFixture::seed([this](const QString& sql) { exec(sql); });
    locate(test::ProjektFixture::Platine);
    showTab("pgProjekt", "tabPPos");
    settle();
    TDataSet* q = dataset("qPPos");
    ASSERT_TRUE(q->Active());
    auto* combo = control<QComboBox>("cboPPosBauteil");
    for (const char* part : {"R 10k", "C 100n"}) combo->addItem(QLatin1String(part));
    combo->setCurrentIndex(1);
    const int before = combo->currentIndex();
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->currentIndex(), before);
    EXPECT_EQ(q->State(), TDataSetState::Browse);
    // Shift passes, and so does every arrow while the row is edited
    // (the choice reaches the picker, which edits the row)
    QTest::keyClick(combo, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(q->State(), TDataSetState::Edit);
    q->Cancel();
    q->Edit();
    QTest::keyClick(combo, Qt::Key_Up);
    EXPECT_TRUE(CallHandler(frm_, QStringLiteral("cboPPosKeyDown"), combo));
    q->Cancel();
    // the guard of another list follows that list's state
    QObject key;
    key.setProperty("Key", int(Qt::Key_Down));
    key.setProperty("Shift", 0);
    dataset("qPGPos")->Close();
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("cboPGPosKeyDown"), &key));
    EXPECT_EQ(key.property("Key").toInt(), int(Qt::Key_Down));  // a closed list is not browsing
}

namespace {

class AddressPickersWindow : public test::ProjectPageTest {
protected:
    void SetUp() override {
        ProjectPageTest::SetUp();
        openProjects();
        exec({"INSERT INTO adr (ID, Bezeichnung, Projekt, Rabatt) VALUES (901, 'Kunde A', 1, 5)",
              "INSERT INTO adr (ID, ID_ID, Bezeichnung) VALUES (902, 901, 'Müller')",
              "INSERT INTO adr (ID, ID_ID, Bezeichnung) VALUES (903, 901, 'Maier')",
              "INSERT INTO adr (ID, Bezeichnung, Projekt) VALUES (904, 'Kunde B', 1)",
              "INSERT INTO adr (ID, Bezeichnung, Projekt) VALUES (905, 'Lieferant', 0)",
              "INSERT INTO projekteinzel (ID, Projekt_ID, Bezeichnung, Adr_ID, AdrK_ID, Rabatt) "
              "VALUES (821, 102, 'Gerät 1', 901, 902, 2)",
              "INSERT INTO projekteinzel (ID, Projekt_ID, Bezeichnung, Adr_ID) VALUES (822, 102, 'Gerät 2', 905)"});
        auto* q = dynamic_cast<TZQuery*>(dataset("qPEinzel"));
        ASSERT_NE(q, nullptr);
        // the page has opened the project's units already: the list is read again with these rows
        q->Close();
        q->SetConnection(&DB());
        q->SQL().SetText(QStringLiteral("SELECT * FROM projekteinzel WHERE ID > 800 ORDER BY ID"));
        q->Open();
        list_ = q;
        address_ = control<QComboBox>("cboPEAdr");
        contact_ = control<QComboBox>("cboPEAdrK");
        address_->clear();
        address_->addItem(QString(), 0);
        address_->addItem(QStringLiteral("Kunde A"), 901);
        address_->addItem(QStringLiteral("Kunde B"), 904);
        SetTag(contact_, 0);
        refresh();
    }
    void refresh() { ASSERT_TRUE(CallHandler(frm_, QStringLiteral("cboPEinzelAdrSelect"), nullptr)); }
    void choose(QComboBox* c, const QString& text) {
        c->setCurrentIndex(c->findText(text));
        ASSERT_TRUE(CallHandler(frm_, QStringLiteral("cboPEAdrChange"), c));
    }
    QVariant field(const char* name) { return list_->FieldByName(QLatin1String(name))->Value(); }
    TZQuery* list_ = nullptr;
    QComboBox* address_ = nullptr;
    QComboBox* contact_ = nullptr;
};

}  // namespace

TEST_F(AddressPickersWindow, RefreshSelectsTheRecordsPairAndLoadsContactsOnce) {
    EXPECT_EQ(address_->currentText(), QStringLiteral("Kunde A"));
    EXPECT_EQ(contact_->currentText(), QStringLiteral("Müller"));
    EXPECT_TRUE(contact_->isEnabled());
    EXPECT_EQ(Tag(contact_), 901);
    int fills = 0;
    const int listener = DB().AddStatementListener([&](const QString& sql, StatementKind) { fills += sql.contains(QLatin1String("ID_ID=901")); });
    refresh();
    EXPECT_EQ(fills, 0);  // the contacts of that address are loaded already
    DB().RemoveStatementListener(listener);
    // the record of an address that is not a project address: no selection, nothing written
    list_->Next();
    refresh();
    EXPECT_EQ(address_->currentIndex(), -1);
    EXPECT_EQ(field("Adr_ID").toLongLong(), 905);
    EXPECT_EQ(list_->State(), TDataSetState::Browse);
}

TEST_F(AddressPickersWindow, PairChoicesWriteAddressContactAndDiscount) {
    // the same pair again: nothing
    choose(address_, QStringLiteral("Kunde A"));
    EXPECT_EQ(list_->State(), TDataSetState::Browse);
    // a contact only: the discount stays
    choose(contact_, QStringLiteral("Maier"));
    EXPECT_EQ(field("AdrK_ID").toLongLong(), 903);
    EXPECT_DOUBLE_EQ(field("Rabatt").toDouble(), 2);
    // another address drops the contact and takes its discount (NULL stays NULL)
    choose(address_, QStringLiteral("Kunde B"));
    EXPECT_EQ(field("Adr_ID").toLongLong(), 904);
    EXPECT_TRUE(field("AdrK_ID").isNull());
    EXPECT_TRUE(field("Rabatt").isNull());
    choose(address_, QStringLiteral("Kunde A"));
    EXPECT_DOUBLE_EQ(field("Rabatt").toDouble(), 5);
    EXPECT_EQ(list_->State(), TDataSetState::Edit);  // not posted
    // a grid editor copying the contact combo (Tag -2) hands its choice to the pair
    CallHandler(frm_, QStringLiteral("cboPEinzelAdrSelect"), nullptr);
    QComboBox editor;
    for (int i = 0; i < contact_->count(); ++i) editor.addItem(contact_->itemText(i), contact_->itemData(i));
    SetTag(&editor, -2);
    editor.setCurrentIndex(editor.findText(QStringLiteral("Müller")));
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("cboPEAdrChange"), &editor));
    EXPECT_EQ(field("AdrK_ID").toLongLong(), 902);
    list_->Cancel();
}

TEST_F(AddressPickersWindow, ContactComboFollowsTheAddressAndTheReadOnlyMode) {
    choose(address_, QStringLiteral("Kunde B"));
    refresh();
    EXPECT_FALSE(contact_->isEnabled());  // no contacts
    list_->Cancel();
    frm_->ToggleReadOnly();
    ASSERT_TRUE(frm_->ReadOnlyMode());
    SetTag(contact_, 0);
    refresh();
    EXPECT_FALSE(contact_->isEnabled());
    frm_->ToggleReadOnly();
    // an empty list: the choice appends a single device with the address (the list's New
    // button on its bar, where the single-device page will put it)
    auto* spNew = new TSpeedButton(control<QWidget>("panTopPEinzelg1"));
    spNew->setObjectName(QStringLiteral("spPENew"));
    RegisterComponent(frm_, spNew);
    exec("DELETE FROM projekteinzel");
    list_->Close();
    list_->Open();
    choose(address_, QStringLiteral("Kunde B"));
    EXPECT_EQ(list_->State(), TDataSetState::Insert);
    EXPECT_EQ(field("Adr_ID").toLongLong(), 904);
    list_->Cancel();
}

TEST_F(AddressPickersWindow, FailingContactFillLeavesThePickerAttached) {
    // the contacts' fill fails; the other lists of the page fill as before
    frm_->PageProjekt->SetFillcbo([](const QString& table, QComboBox*, const QString&) {
        if (table == QLatin1String("adr")) throw std::runtime_error("fill failed");
    });
    // the second single device gets an address whose contacts are not loaded
    exec("UPDATE projekteinzel SET Adr_ID=904 WHERE ID=822");
    list_->Close();
    list_->Open();
    list_->Next();
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("cboPEinzelAdrSelect"), nullptr));
    EXPECT_TRUE(logLines().filter(QStringLiteral("fill failed")).size() >= 1);
    // the pair still writes: its picker was put back
    address_->setCurrentIndex(address_->findText(QStringLiteral("Kunde A")));
    HandlersOf(address_).OnChange(address_);
    EXPECT_EQ(list_->FieldByName(QStringLiteral("Adr_ID"))->AsLargeInt(), 901);
    list_->Cancel();
}

TEST_F(ProjectPickersWindow, PositionKeepsItsVariantWhenTheChosenOneIsGone) {
    test::PositionFixture::seed([this](const QString& sql) { exec(sql); });
    locate(test::ProjektFixture::Platine);
    showTab("pgProjekt", "tabPPos");
    settle();
    TDataSet* q = dataset("qPPos");
    ASSERT_TRUE(q->Locate(QStringLiteral("ID"), 701));
    settle();
    auto* cases = control<QComboBox>("cboPPosCase");
    // an entry of a variant deleted after the combo was filled
    cases->addItem(QStringLiteral("gelöscht"), qlonglong(299));
    cases->setCurrentIndex(cases->count() - 1);
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("cboPPosCaseChange"), cases));
    EXPECT_EQ(q->State(), TDataSetState::Browse);
    EXPECT_EQ(q->FieldByName(QStringLiteral("BauteilVariante_ID"))->AsLargeInt(), 211);
    EXPECT_EQ(cases->findData(qlonglong(299)), -1);  // filled again from the row
}
