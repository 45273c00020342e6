// Information labels: template expansion over a record, the barcode choice and the layout.
#include <gtest/gtest.h>

#include <QMap>
#include <QPdfWriter>

#include "labels/infolabel.h"
#include "labels/labeldevice.h"

using namespace vorak;

namespace {

// The lambda keeps its own copy of the map, so the view outlives the temporary list it was built
// from. The keys are scanned because a QMap lookup is case-sensitive: BEZEICHNUNG must find
// Bezeichnung. An unknown name gives nullopt, which differs from a field that is present but
// blank.
InfoRowView view(const QMap<QString, QString>& fields) {
    return [fields](const QString& name) -> std::optional<QString> {
        for (auto it = fields.begin(); it != fields.end(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it.value();
        return std::nullopt;
    };
}

struct Fixture {
    // Counts calls of src.linked, also those that find no record, so a test can tell a refused
    // table from a failed read.
    int linkedReads = 0;
    InfoLabelSources src;
    Fixture() {
        src.row = view({{"ID", "17"},
                        {"Bezeichnung", "BC547"},
                        {"Barcode", "4711"},
                        {"Kiste_ID", ""},
                        {"Adr_ID", "5"},
                        {"Notiz", "$ID$"},
                        {"TecData", R"({"Ic":"100mA","Pins":[1,2,3]})"}});
        src.tables = {"bauteil", "adr", "kiste", "foto"};
        // The lambda captures this, so a copied Fixture would go on counting in the original
        // object. Record 5 of adr is the one the row's Adr_ID points to.
        src.linked = [this](const QString& table, qint64 id) -> InfoRowView {
            ++linkedReads;
            if (table == "adr" && id == 5) return view({{"Bezeichnung", "Reichelt"}});
            return {};
        };
        // A fixed clock keeps the date results constant: 14 December 2026 is expected as
        // 14.12.2026 or as 26C14, where C takes the place of month 12.
        src.now = QDateTime(QDate(2026, 12, 14), QTime(9, 30));
    }
};

// Reduces a label to plain strings so that one comparison checks the number, order and text of its
// lines; a barcode line becomes a fixed marker.
QStringList texts(const InfoLabel& l) {
    QStringList out;
    for (const InfoLine& line : l.lines) out << (line.kind == InfoLine::Barcode ? QStringLiteral("<barcode>") : line.text);
    return out;
}

}  // namespace

TEST(InfoLabelExpand, TemplatesGiveTheirLines) {
    // A real newline, a backslash followed by n, and the UTF-8 pilcrow C2 B6 all end a line here,
    // while a doubled backslash stays as one. The NOTIZ row holds $ID$ and must come out
    // unchanged: inserted values are not expanded again.
    const struct {
        const char* tpl;
        QStringList lines;
    } cases[] = {
        {"$BEZEICHNUNG$\n$B$", {"BC547", "<barcode>"}},
        {"$BEZEICHNUNG$\\n$ID$\xc2\xb6x", {"BC547", "17", "x"}},
        {"$Bezeichnung$", {"$Bezeichnung$"}},
        {"$Ddd.mm.yyyy$", {"14.12.2026"}},
        {"$A$ $Da$", {"26C14 26C14"}},
        {"$DA$ $dA$", {"26C14 $dA$"}},  // the format "a" in either case; "$d" is no date
        {"x$D $y", {"xy"}},              // a blank format prints nothing
        {"a$$b", {"a$b"}},
        {"a\\\\nb", {"a\\nb"}},
        {"$TECDATA.ic$|$TECDATA.Pins$", {"100mA|[1, 2, 3]"}},
        {"$TECDATA$", {"Ic:100mA", "Pins:[1, 2, 3]"}},
        {"$NOTIZ$", {"$ID$"}},
        {"$NOTABLE.X$", {"$NOTABLE.X$"}},
        {"$UNKNOWN$", {"$UNKNOWN$"}},
        {"  \n\n $D$ ", {}},
        {"$B2D$x", {"x"}},
        {"unclosed $BEZ", {"unclosed $BEZ"}},
    };
    for (const auto& c : cases) {
        Fixture f;
        EXPECT_EQ(texts(ExpandInfoLabel(QString::fromUtf8(c.tpl), f.src)), c.lines) << c.tpl;
    }
}

// DATUM begins with D and so counts as a date format. The exact text is left open; the test asks
// just that something was replaced and no dollar sign remains.
TEST(InfoLabelExpand, DateFormatTakesEveryDPlaceholder) {
    Fixture f;
    const InfoLabel l = ExpandInfoLabel(QStringLiteral("$DATUM$"), f.src);
    ASSERT_EQ(l.lines.size(), 1u);
    EXPECT_NE(l.lines[0].text, QStringLiteral("$DATUM$"));
    EXPECT_FALSE(l.lines[0].text.contains(QLatin1Char('$')));
}

TEST(InfoLabelExpand, LinkedRecordsAreReadOnlyForSchemaTables) {
    Fixture f;
    EXPECT_EQ(texts(ExpandInfoLabel(QStringLiteral("$ADR.BEZEICHNUNG$"), f.src)), QStringList{"Reichelt"});
    EXPECT_EQ(f.linkedReads, 1);
    Fixture g;
    // None of these may reach the callback: the first two prefixes are not in src.tables, and adr
    // in lower case is no placeholder although the table exists.
    ExpandInfoLabel(QStringLiteral("$NOTABLE.X$ $ADR;DROP.X$ $adr.BEZEICHNUNG$"), g.src);
    EXPECT_EQ(g.linkedReads, 0);
}

TEST(InfoLabelExpand, StyleMarkers) {
    // Letters and size may come in either order. For alignment the last one wins, within a marker
    // (RC centres) and across markers (R then L gives left). A size of 300 is not taken and leaves
    // 14.
    const struct {
        const char* tpl;
        Qt::Alignment align;
        bool bold;
        int size;
    } cases[] = {
        {"$~B20$Titel", Qt::AlignHCenter, true, 20},
        {"$~20B$Titel", Qt::AlignHCenter, true, 20},
        {"$~R$$~L$Titel", Qt::AlignLeft, false, 14},
        {"$~RC$Titel", Qt::AlignHCenter, false, 14},
        {"$~R300$Titel", Qt::AlignRight, false, 14},
    };
    for (const auto& c : cases) {
        Fixture f;
        const InfoLabel l = ExpandInfoLabel(QString::fromUtf8(c.tpl), f.src);
        // ASSERT ends the test here, because lines[0] below must not be read from an empty label.
        ASSERT_EQ(l.lines.size(), 1u) << c.tpl;
        EXPECT_EQ(l.lines[0].text, QStringLiteral("Titel")) << c.tpl;
        EXPECT_EQ(l.lines[0].align, c.align) << c.tpl;
        EXPECT_EQ(l.lines[0].bold, c.bold) << c.tpl;
        EXPECT_EQ(l.lines[0].size, c.size) << c.tpl;
    }
}

TEST(InfoLabelExpand, PictureWithoutFotoLeavesNothing) {
    // The fixture row has no FOTO_ID, so no picture line is made; LOGO carries its picture number
    // in the placeholder itself.
    Fixture f;
    const InfoLabel l = ExpandInfoLabel(QStringLiteral("$FOTO_ID$"), f.src);
    EXPECT_TRUE(l.empty());
    const InfoLabel logo = ExpandInfoLabel(QStringLiteral("$LOGO:7$"), f.src);
    ASSERT_EQ(logo.lines.size(), 1u);
    EXPECT_EQ(logo.lines[0].kind, InfoLine::Picture);
    EXPECT_EQ(logo.lines[0].pictureId, 7);
}

TEST(InfoLabelBarcode, KindAndWidthByTable) {
    // Kind 0 lets the content decide: 4711 becomes Interleaved 2 of 5, 12 or 13 digits EAN-13,
    // letters Code 128. Kind 3 pads 1234 with eight zeros to twelve digits. Widths 0 to 4 double
    // from 0.125 to 2.0 mm, and 9 gives the same 0.25 as 1.
    const struct {
        const char* code;
        int kind, width;
        bool present;
        BarcodeKind expected;
        const char* text;
        double mm;
    } cases[] = {
        {"4711", 0, 1, true, BarcodeKind::Interleaved2of5, "4711", 0.25},
        {"ABC-1", 0, 2, true, BarcodeKind::Code128B, "ABC-1", 0.5},
        {"123456789012", 0, 0, true, BarcodeKind::Ean13, "123456789012", 0.125},
        {"4006381333931", 0, 4, true, BarcodeKind::Ean13, "4006381333931", 2.0},
        {"ABC", 1, 1, false, BarcodeKind::Code128B, "ABC", 0.25},
        {"1234", 3, 3, true, BarcodeKind::Ean13, "000000001234", 1.0},
        {"AB-1", 4, 9, true, BarcodeKind::Code39, "AB-1", 0.25},
        {"4711", 5, 1, false, BarcodeKind::Code128B, "4711", 0.25},
    };
    for (const auto& c : cases) {
        const InfoBarcode b = ChooseInfoBarcode(QString::fromLatin1(c.code), c.kind, c.width);
        EXPECT_EQ(b.present, c.present) << c.code;
        if (c.present) {
            EXPECT_EQ(b.kind, c.expected) << c.code;
            EXPECT_EQ(b.text, QString::fromLatin1(c.text)) << c.code;
        }
        EXPECT_DOUBLE_EQ(b.moduleMm, c.mm) << c.code;
    }
}

TEST(InfoLabelBarcode, BoxSettingsNeedMoreThanFourItems) {
    int kind = -1, width = -1;
    // With a leading 1 the code kind is the fourth item and the width the sixth. A leading 0 is
    // followed by two size items, which moves both by two places, so that text needs eight items
    // and seven are refused.
    EXPECT_TRUE(InfoBoxCodeSettings(QStringLiteral("1;10;Arial;5;2;3;0"), &kind, &width));
    EXPECT_EQ(kind, 5);
    EXPECT_EQ(width, 3);
    EXPECT_TRUE(InfoBoxCodeSettings(QStringLiteral("0;62;29;10;Arial;4;2;2"), &kind, &width));
    EXPECT_EQ(kind, 4);
    EXPECT_FALSE(InfoBoxCodeSettings(QStringLiteral("0;62;29;10;Arial;4;2"), &kind, &width));
    EXPECT_FALSE(InfoBoxCodeSettings(QString(), &kind, &width));

    Fixture f;
    // Kiste_ID 3 leads to settings with code kind 5, which prints no barcode, so the label stays
    // empty despite a valid Barcode value.
    f.src.row = view({{"Barcode", "4711"}, {"Kiste_ID", "3"}});
    f.src.boxSettings = [](qint64 id) { return id == 3 ? QStringLiteral("1;10;Arial;5;2;3;0") : QString(); };
    EXPECT_TRUE(ExpandInfoLabel(QStringLiteral("$B$"), f.src).empty());
}

