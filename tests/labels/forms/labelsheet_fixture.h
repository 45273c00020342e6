#pragma once
// A small stock of boxes for the label sheet tests, the decoders that read printed codes
// back (libzbar for 1D, dmtxread for DataMatrix), and where the recorded labels landed.
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <map>
#include <zbar.h>

#include "../labels_testdb.h"
#include "labels/labelcontent.h"
#include "labels/labeldevice.h"
#include "labels/labelsheetrun.h"
#include "testutil.h"

namespace vorak::test {

// Box 3: compartments 2, 3 and 5 (stock rows 12, 13, 15); box 7: compartments 1..24 (stock
// rows 101..124); box 9: empty. Barcodes: row 13 its own, rows 12 and 15 their variant's.
class LabelStock : public ::testing::Test {
protected:
    void SetUp() override {
        db = ScratchDb::sqlite(dir.file(QStringLiteral("labels.sq3")));
        CreateLabelTables(*db);
        QStringList sql{
            QStringLiteral("INSERT INTO kiste (ID, Bezeichnung) VALUES (3, 'Box 3'), (7, 'Box 24'), (9, 'Leer')"),
            QStringLiteral("INSERT INTO gehause (ID, Bezeichnung) VALUES (1, 'SMD'), (2, 'THT')"),
            QStringLiteral("INSERT INTO bauteil (ID, Bezeichnung) VALUES (1, 'R 10k'), (2, 'LED rot'), (3, 'BC547')"),
            QStringLiteral("INSERT INTO bauteilvariante (ID, Bauteil_ID, Gehause_ID, Bezeichnung, ArtikelNr, Barcode) VALUES "
                           "(10, 1, 1, 'R 10k 0805', 'RC0805', '000010'), (20, 2, 2, '5mm', NULL, NULL), "
                           "(30, 3, 2, 'TO-92', 'BC547B', '000030')"),
            QStringLiteral("INSERT INTO bauteilkiste (ID, Kiste_ID, Bauteil_ID, BauteilVariante_ID, LagerNr, Barcode) VALUES "
                           "(12, 3, 1, 10, '2', NULL), (13, 3, 2, 20, '3', '4711'), (15, 3, 3, 30, '5', NULL)"),
        };
        for (int i = 1; i <= 24; ++i)
            sql << QStringLiteral("INSERT INTO bauteilkiste (ID, Kiste_ID, Bauteil_ID, BauteilVariante_ID, LagerNr, Barcode) "
                                  "VALUES (%1, 7, 1, 10, '%2', '%3')")
                       .arg(100 + i)
                       .arg(i)
                       .arg(700 + i);
        ExecAll(*db, sql);
    }

    // The settings of a plain sheet: 39,5 x 17,5 mm, only the compartment number shown.
    static LabelSheetSettings sheet(qint64 box) {
        LabelSheetSettings s;
        s.format = 0;
        s.width = QStringLiteral("39.5");
        s.height = QStringLiteral("17.5");
        s.fontName = QStringLiteral("DejaVu Sans");
        s.alignment = 0;
        s.fields.fill(false);
        s.fields[1] = true;
        s.kisteId = box;
        s.kisteName = QStringLiteral("Box");
        return s;
    }

    LabelSheetResult run(const LabelSheetSettings& s, LabelDevice& device, QStringList* trace = nullptr,
                         std::optional<LabelDataRow> row = std::nullopt) {
        FixedTextMeasurer measurer(device.resolutionY());
        std::function<void(const QString&)> log;
        if (trace) log = [trace](const QString& l) { *trace << l; };
        LabelSheetRun r(s, device, measurer, log);
        r.conn = db->conn.get();
        r.moduleMm = 0;
        r.dataRow = row;
        r.printDialog = [](LabelDevice&) { return true; };
        return r.Run();
    }

    ScopedDecimalSeparator point{QLatin1Char('.')};
    TempDir dir;
    std::unique_ptr<ScratchDb> db;
};

// An A4 page without margins at dpiX x dpiY.
inline void SetA4(RecordingLabelDevice& d, int dpiX, int dpiY) {
    const QRect a4(0, 0, int(std::lround(210 * dpiX / 25.4)), int(std::lround(297 * dpiY / 25.4)));
    d.setPaper(a4, a4);
}

// Where the labels landed: the header line "[..]" of each label by page and 1-based sheet
// position, the grid's top left corner taken from its raster lines.
struct PlacedLabel {
    int page;
    int position;
    QString header;
};
inline std::vector<PlacedLabel> PlacedLabels(const std::vector<LabelOp>& ops, int cols, int LW, int LH) {
    std::vector<PlacedLabel> out;
    int page = 1;
    double left = 1e9, top = 1e9;
    for (const LabelOp& op : ops) {
        if (op.kind == LabelOp::NewPage) {
            ++page;
            left = top = 1e9;
        } else if (op.kind == LabelOp::Line) {
            if (op.line.x1() == op.line.x2()) left = std::min(left, op.line.x1());
            if (op.line.y1() == op.line.y2()) top = std::min(top, op.line.y1());
        } else if (op.kind == LabelOp::Text && op.text.startsWith(QLatin1Char('['))) {
            const int col = int((op.pos.x() - left) / LW), row = int((op.pos.y() - top) / LH);
            out.push_back({page, row * cols + col + 1, op.text});
        }
    }
    return out;
}

// Every 1D symbol libzbar finds in the image, as their texts.
inline QStringList ZbarReadAll(const QImage& image) {
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    QByteArray data;
    for (int y = 0; y < grey.height(); ++y) data.append(reinterpret_cast<const char*>(grey.constScanLine(y)), grey.width());
    zbar::zbar_image_scanner_t* scanner = zbar::zbar_image_scanner_create();
    zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    for (zbar::zbar_symbol_type_t t : {zbar::ZBAR_EAN13, zbar::ZBAR_I25, zbar::ZBAR_CODE39, zbar::ZBAR_CODE128})
        zbar::zbar_image_scanner_set_config(scanner, t, zbar::ZBAR_CFG_ENABLE, 1);
    zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_I25, zbar::ZBAR_CFG_MIN_LEN, 2);
    zbar::zbar_image_t* img = zbar::zbar_image_create();
    zbar::zbar_image_set_format(img, zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(img, unsigned(grey.width()), unsigned(grey.height()));
    zbar::zbar_image_set_data(img, data.constData(), unsigned(data.size()), nullptr);
    QStringList out;
    if (zbar::zbar_scan_image(scanner, img) > 0)
        for (const zbar::zbar_symbol_t* s = zbar::zbar_image_first_symbol(img); s; s = zbar::zbar_symbol_next(s))
            out << QString::fromUtf8(zbar::zbar_symbol_get_data(s));
    zbar::zbar_image_destroy(img);
    zbar::zbar_image_scanner_destroy(scanner);
    out.sort();
    return out;
}

// The message dmtxread reads from an image; empty without the program.
inline QByteArray DmtxRead(const QImage& image, const QString& file) {
    image.save(file);
    QProcess p;
    p.start(QStringLiteral("dmtxread"), {file});
    p.waitForFinished(30000);
    return p.readAllStandardOutput();
}

inline bool HaveDmtxRead() { return !QStandardPaths::findExecutable(QStringLiteral("dmtxread")).isEmpty(); }

}  // namespace vorak::test
