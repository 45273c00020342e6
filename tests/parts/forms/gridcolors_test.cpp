// Cell colours of the parts grid and of the stock grids, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "database/dataset.h"
#include "parts/bkiste.h"
#include "parts/forms/gridcolors.h"
#include "ui/colors.h"
#include "ui/datasource.h"
#include "ui/forms/dbgrid.h"

using namespace vorak;

namespace {

// The members are declared dataset, source, grid, so they are destroyed in the reverse order. The
// grid goes first and never refers to a source or dataset that is already gone.
struct GridFixture {
    TMemDataset ds;
    TDataSource src;
    TDBGrid grid;

    // The resolver gives clWindow and the other system colours fixed values, so results don't
    // depend on the desktop palette. It is installed for the whole program, which is why the
    // destructor takes it out again.
    GridFixture(const char* name, const QList<QPair<const char*, TFieldKind>>& fields) {
        SetSystemColorResolver([](TColor c) { return c == clWindow ? clWhite : TColor{0xC0C0C0}; });
        ds.setObjectName(QLatin1String(name));
        for (const auto& [n, k] : fields) ds.AddField(QLatin1String(n), k, k == TFieldKind::String ? 40 : 0);
        ds.Open();
    }
    ~GridFixture() { SetSystemColorResolver({}); }
    // Values go by position, in the order the fields were passed to the constructor. A null
    // QVariant skips the assignment, so that field stays unset in the posted row.
    void row(const QList<QVariant>& values) {
        ds.Append();
        for (int i = 0; i < values.size(); ++i)
            if (!values[i].isNull()) ds.Fields(i)->SetValue(values[i]);
        ds.Post();
    }
    void show() {
        src.SetDataSet(&ds);
        grid.SetDataSource(&src);
        grid.resize(600, 300);
        // the cursor on the last row, the cells asked about elsewhere
        ds.Last();
        // The last row becomes the current one, so a test must append one row more than it asks
        // about.
        grid.setCurrentIndex(grid.Model().index(ds.RecordCount() - 1, 0));
        QApplication::processEvents();
    }
    // Asks the delegate directly instead of reading pixels. The field name is turned into a model
    // column through the grid's model.
    TColor brush(int row, const char* field) {
        auto* d = static_cast<TDBGridDelegate*>(grid.itemDelegate());
        return d->CellColorsFor(grid.Model().index(row, grid.Model().ColumnOf(ds.FieldByName(QLatin1String(field)))),
                                false)
            .brush;
    }
};

TEST(PartsPageGridColors, PartsGridShadesTheTypePathAndSkipsThePageColourTable) {
    GridFixture f("qBauteil", {{"Bezeichnung", TFieldKind::String}, {"Status", TFieldKind::Integer},
                               {"tree_typ", TFieldKind::String}, {"ID", TFieldKind::Integer}});
    f.row({QStringLiteral("R 10k"), 2, QStringLiteral("Passiv/Widerstand"), 1});
    f.row({QStringLiteral("C 100n"), QVariant(), QStringLiteral("Passiv"), 2});
    f.show();
    // This has to be read before SetBauteilCellDrawing, because the call below replaces the
    // drawing this value comes from.
    const TColor generic = f.brush(0, "Status");
    SetBauteilCellDrawing(f.grid);
    EXPECT_NE(generic, clWindow);  // the shared table colours a status ...
    EXPECT_EQ(f.brush(0, "Status"), clWindow);  // ... the parts grid does not
    EXPECT_EQ(f.brush(0, "Bezeichnung"), clWindow);
    EXPECT_EQ(f.brush(0, "tree_typ"), TColor{0xF0F0F0});
}

TEST(SideGridColors, StockRowsFollowTheReferenceVariant) {
    GridFixture f("qLagerBVar", {{"BauteilVariante_ID", TFieldKind::Integer}, {"Kiste", TFieldKind::String},
                                 {"Menge", TFieldKind::Float}, {"MengeMin", TFieldKind::Float},
                                 {"Status", TFieldKind::Integer}, {"KStatus", TFieldKind::Integer}});
    f.row({11, QStringLiteral("Box 4"), 10.0, QVariant(), 0, 0});        // own, no minimum
    f.row({12, QStringLiteral("Sperrkiste"), 4.0, 5.0, 5, 8});           // related, below minimum
    f.row({11, QStringLiteral("Regal 1"), 1.0, 1.0, QVariant(), QVariant()});  // own, at minimum
    f.row({11, QStringLiteral("Ende"), 0.0, QVariant(), 0, 0});          // current row
    // The lambda captures this variable by reference, so the later assignment changes the
    // reference variant without installing the drawing again.
    qint64 reference = 11;
    SetStockCellDrawing(f.grid, [&reference] { return std::optional<qint64>(reference); });
    f.show();
    struct Case {
        int row;
        const char* field;
        TColor brush;
    };
    // With reference 11, rows 0 and 2 are own rows and row 1 (variant 12) is not. MengeMin
    // compares with Menge: 4 below 5 is red, 1 equal to 1 is yellow, and an unset minimum keeps
    // the row's green.
    const Case cases[] = {
        {0, "Kiste", clStockLightGreen},    {0, "MengeMin", clStockLightGreen}, {1, "Kiste", clWindow},
        {1, "MengeMin", clStockRed},        {2, "MengeMin", clStockYellow},     {0, "Status", RGBToColor(160, 255, 160)},
        {1, "Status", clStockTeal},         {1, "KStatus", KisteStatusColor(8)}, {2, "Status", BKisteStatusColor({})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.brush(c.row, c.field), c.brush) << c.row << " " << c.field;
    // another current variant: the related row is now the own one
    reference = 12;
    // Row 1 now matches 12 and turns green while row 0 loses its green. The red stays, as 4 is
    // still below 5.
    EXPECT_EQ(f.brush(1, "Kiste"), clStockLightGreen);
    EXPECT_EQ(f.brush(0, "Kiste"), clWindow);
    EXPECT_EQ(f.brush(1, "MengeMin"), clStockRed);
}

TEST(SideGridColors, AnUnknownListPaintsNothingOfItsOwn) {
    GridFixture f("qFremd", {{"BauteilVariante_ID", TFieldKind::Integer}, {"MengeMin", TFieldKind::Float}});
    f.row({11, QVariant()});
    f.row({11, QVariant()});
    // The callback returns an empty optional, so there is no reference variant to compare with.
    SetStockCellDrawing(f.grid, [] { return std::optional<qint64>(); });
    f.show();
    EXPECT_EQ(f.brush(0, "MengeMin"), clWindow);
}

}  // namespace
