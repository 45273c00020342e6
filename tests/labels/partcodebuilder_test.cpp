// The 2D part code of each record source, its fixed elements, and every code read back by
// the scan decoder with the same values.
#include <gtest/gtest.h>

#include <map>

#include "../database/schema_testdb.h"
#include "database/dataset.h"
#include "labels/partcodebuilder.h"
#include "labels/scandecoder.h"
#include "labels/scanvalues.h"

using namespace vorak;
using namespace vorak::test;

namespace {

// Group separator, record separator and end of transmission, the control characters that frame the
// code.
const QString GS(QChar(0x1D)), RS(QChar(0x1E)), EOT(QChar(4));

// Separators stand between the elements and after the 06 header, but not after the last element,
// where RS and EOT close the message.
QString framed(const QStringList& elements) { return "[)>" + RS + "06" + GS + elements.join(GS) + RS + EOT; }

// A one-row dataset with the named values (integers as numbers, the rest as texts).
std::unique_ptr<TMemDataset> record(const char* name, const std::vector<std::pair<const char*, QVariant>>& values) {
    // The fields are defined before Open, then one row is appended and posted.
    auto ds = std::make_unique<TMemDataset>();
    ds->setObjectName(QLatin1String(name));
    for (const auto& [f, v] : values) {
        // The column kind follows the type of the value. A null QVariant has none of the listed
        // types, so it makes a text column.
        const TFieldKind kind = v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong ? TFieldKind::Integer
                                : v.typeId() == QMetaType::Double                                 ? TFieldKind::Float
                                : v.typeId() == QMetaType::QDateTime                              ? TFieldKind::DateTime
                                                                                                  : TFieldKind::String;
        ds->AddField(QLatin1String(f), kind, kind == TFieldKind::String ? 100 : 0);
    }
    ds->Open();
    ds->Append();
    // Null values are skipped: the field exists but is never set, which is how the tests express a
    // NULL column.
    for (const auto& [f, v] : values)
        if (!v.isNull()) ds->FieldByName(QLatin1String(f))->SetAsVariant(v);
    ds->Post();
    return ds;
}

class PartCodeTest : public ::testing::Test {
protected:
    // Variant 123 has an article number, a barcode and address 5, while 124 has none of them; the
    // tests use the pair to show which elements appear and which drop out.
    void SetUp() override {
        db = ScratchDb::sqlite(dir.file(QStringLiteral("code.db")));
        createTables(*db, {QStringLiteral("adr"), QStringLiteral("bauteil"), QStringLiteral("bauteilvariante"),
                           QStringLiteral("param")});
        for (const char* sql : {"INSERT INTO adr (ID, Bezeichnung) VALUES (5,'Reichelt'),(6,'Kunde AG')",
                                "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1,1,'BC547')",
                                "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Barcode, ArtikelNr, Adr_ID) VALUES "
                                "(123,1,'TO-92','BC1','ART-1',5),(124,1,'SOT-23',NULL,NULL,NULL)"})
            db->conn->ExecSQL(QString::fromUtf8(sql));
    }
    // Builds the context anew on each call, so changes a test makes to the datasets or the two
    // flags take effect with the next call.
    QString code(PartCodePage page, bool withFixed = false, TDataSet* given = nullptr) {
        PartCodeContext ctx;
        ctx.page = page;
        // A name without a dataset gives nullptr. The map keeps ownership, so replacing an entry
        // destroys the dataset handed out before.
        ctx.dataset = [this](const QString& n) -> TDataSet* {
            auto it = datasets.find(n);
            return it == datasets.end() ? nullptr : it->second.get();
        };
        ctx.stockTabShowing = stockTab;
        ctx.kisteToggleDown = kisteToggle;
        // Knows address 6 alone; the name Reichelt for address 5 has to come from the adr table.
        ctx.adrText = [](const TDataSet&, qint64 id) { return id == 6 ? QStringLiteral("Kunde AG") : QString(); };
        return GenerateBarcode2DString(*db->conn, withFixed, given, ctx);
    }
    test::TempDir dir;
    std::unique_ptr<ScratchDb> db;
    std::map<QString, std::unique_ptr<TMemDataset>> datasets;
    bool stockTab = false, kisteToggle = false;
};

TEST_F(PartCodeTest, PartsPageGivesItsFiveElementsAndFixedOnesFollow) {
    datasets["qBauteil"] = record("qBauteil", {{"Bezeichnung", "BC547"}});
    datasets["qBVari"] = record("qBVari", {{"ID", 123}, {"ArtikelNr", "ART-1"}, {"Bezeichnung", "TO-92"}, {"Barcode", "BC1"}, {"Adr_ID", 5}});
    // An element is its identifier directly followed by the value, so PBC547 is P with BC547. The
    // supplier name under 1V is looked up from Adr_ID 5.
    const QStringList five = {"PBC547", "1PART-1", "BBC1", "I123", "1VReichelt"};
    EXPECT_EQ(code(PartCodePage::Parts), framed(five));

    db->conn->ExecSQL(QStringLiteral("INSERT INTO param (ID, ParNr, ParName, ValInt, ValText, ValMemo) VALUES "
                                     "(1,26,'F',2,'I','999'),(2,26,'F',1,'4L','DE'),(3,26,'F',0,'','skip')"));
    EXPECT_EQ(code(PartCodePage::Parts, true), framed(five + QStringList{"4LDE"}));
    EXPECT_EQ(code(PartCodePage::Parts, false), framed(five));
    EXPECT_EQ(code(PartCodePage::Other, true), framed({"4LDE", "I999"}));
    EXPECT_EQ(code(PartCodePage::Other, false), QString());

    // the stock place when its sub-page shows; the variant's own name without article number
    datasets["qBVari"] = record("qBVari", {{"ID", 124}, {"ArtikelNr", QVariant()}, {"Bezeichnung", "SOT-23"}, {"Barcode", QVariant()},
                                           {"Adr_ID", QVariant()}});
    datasets["qBKiste"] = record("qBKiste", {{"ID", 70}, {"Barcode", "SB70"}});
    stockTab = true;
    EXPECT_EQ(code(PartCodePage::Parts), framed({"PBC547", "1PSOT-23", "I124", "1BSB70", "1I70"}));
}

TEST_F(PartCodeTest, ControlCharactersLeaveValues) {
    // Control characters inside a value would be taken for the frame's own separators, so the name
    // comes out as Box4.
    datasets["qKiste"] = record("qKiste", {{"ID", 4}, {"Bezeichnung", "Box" + GS + "4" + RS + EOT}, {"Barcode", QVariant()}});
    EXPECT_EQ(code(PartCodePage::Boxes), framed({"PBox4", "2I4"}));
    EXPECT_EQ(PartCodeValue("a\tb\r\nc"), QStringLiteral("abc"));
}

TEST_F(PartCodeTest, EverySourceReadsBackWithTheSameValues) {
    struct Source {
        const char* name;
        std::function<QString()> make;
        QStringList elements;
    };
    // The record carries IDs and its own barcode; the part name, article number, variant barcode
    // and supplier are read through variant 123. Both datasets are declared before the sources
    // because the lambdas refer to them.
    auto stockList = record("qLagerBVar", {{"ID", 71}, {"BauteilVariante_ID", 123}, {"Barcode", "SB71"}});
    // The null BBezeichnung still gives a bare P, unlike other null fields, which leave no
    // element.
    auto other = record("qSonst", {{"ID", 8}, {"BBezeichnung", QVariant()}, {"Bezeichnung", "Name"}, {"Adr_ID", 6}});
    const std::vector<Source> sources = {
        {"stock list", [&] { return code(PartCodePage::Other, false, stockList.get()); },
         {"PBC547", "1PART-1", "BBC1", "I123", "1BSB71", "1I71", "1VReichelt"}},
        {"other dataset", [&] { return code(PartCodePage::Other, false, other.get()); }, {"P", "1PName", "I8", "1VKunde AG"}},
        {"boxes", [&] {
             datasets["qKiste"] = record("qKiste", {{"ID", 4}, {"Bezeichnung", "Box 4"}, {"Barcode", "KB4"}});
             return code(PartCodePage::Boxes);
         }, {"PBox 4", "2BKB4", "2I4"}},
        {"orders", [&] {
             // The order has no address, so 1VReichelt comes from variant 123, and the null
             // article number lets TO-92 take its place. The toggle set below brings in the stock
             // place and stays on for the sources that follow.
             datasets["qBestell"] = record("qBestell", {{"BauteilVariante_ID", 123}, {"Bauteil", "BC547"}, {"ArtikelNr", QVariant()},
                                                        {"bauteilvariante", "TO-92"}, {"Barcode", "BC1"}});
             datasets["qLagerBestell"] = record("qLagerBestell", {{"ID", 72}, {"Barcode", QVariant()}});
             kisteToggle = true;
             return code(PartCodePage::Orders);
         }, {"PBC547", "1PTO-92", "BBC1", "I123", "1I72", "1VReichelt"}},
        {"project positions", [&] {
             // Two barcodes are kept apart: VBBarcode of the variant goes under B, the position's
             // own under 3B. The amount 2.5 is written with a point.
             datasets["qPPos"] = record("qPPos", {{"ID", 50}, {"Bezeichnung", "R1"}, {"VBArtikelNr", "ART-1"}, {"Menge", 2.5},
                                                  {"SNr", QVariant()}, {"BauteilVariante_ID", 123}, {"VBBarcode", "BC1"},
                                                  {"Barcode", "PB50"}});
             return code(PartCodePage::ProjectPositions);
         }, {"PR1", "1PART-1", "Q2.5", "I123", "BBC1", "3I50", "3BPB50", "1VReichelt"}},
        {"single device", [&] {
             // The date 4 March 2026 becomes 040326, day first, and is taken from BearbeiterD
             // while PrueferD is null. The amount 1.0 shortens to Q1, and the device's own address
             // 6 is used rather than address 5 of its variant.
             datasets["qPEinzel"] = record("qPEinzel", {{"ID", 60}, {"Variante", "V2"}, {"GNr", "G-7"}, {"FVersion", "1.2"},
                                                        {"Menge", 1.0}, {"BearbeiterD", QDateTime(QDate(2026, 3, 4), QTime(9, 0))},
                                                        {"PrueferD", QVariant()}, {"SNr", "S-9"}, {"BauteilVariante_ID", 123},
                                                        {"Barcode", "EB60"}, {"Adr_ID", 6}});
             return code(PartCodePage::SingleDevices);
         }, {"PV2", "1PG-7", "2P1.2", "Q1", "9D040326", "SS-9", "I123", "BBC1", "4I60", "4BEB60", "1VKunde AG"}},
    };
    for (const Source& s : sources) {
        SCOPED_TRACE(s.name);
        // The datasets are filled here, one source at a time, so sources may replace each other's
        // entries.
        const QString text = s.make();
        EXPECT_EQ(text, framed(s.elements));
        const ScanDecoded d = ScanDecoder().decode(text);
        ASSERT_EQ(d.kind, ScanDecoded::Message);
        EXPECT_EQ(d.elements, s.elements);
        ScanValues values;
        for (const QString& e : d.elements) values.Add(e, false);
        for (const QString& e : s.elements) {
            const ScanElement parsed = ParseScanElement(e, false);
            // A negative row means the identifier has no place among the scan values, so there is
            // nothing to compare; such elements are covered by the list comparison above.
            if (parsed.row >= 0) {
                EXPECT_EQ(values.value(parsed.row), parsed.value) << e.toStdString();
            }
        }
    }
}

}  // namespace
