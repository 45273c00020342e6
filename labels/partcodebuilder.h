#pragma once
// The 2D part code: an ISO/IEC 15434 message (format 06) naming the part, variant, stock
// place, box, position or single device of a record, for DataMatrix labels. Values lose
// every character below 32, so a value can never end an element or the message.
//
//   PartCodeContext ctx;  ctx.page = PartCodePage::Parts;  ctx.dataset = byName;
//   QString code = GenerateBarcode2DString(DB(), false, nullptr, ctx);   // "" without element
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

namespace vorak {

class TDataSet;
class TZConnection;

enum class PartCodePage { Parts, Boxes, Orders, ProjectPositions, DevicePositions, SingleDevices, Other };

struct PartCodeContext {
    PartCodePage page = PartCodePage::Other;
    std::function<TDataSet*(const QString&)> dataset;  // the page datasets by name
    bool stockTabShowing = false;  // parts page: tabBKiste
    bool kisteToggleDown = false;  // orders page: spBestelltKiste
    std::function<QString(const TDataSet&, qint64 adrId)> adrText;  // a dataset's Adr_ID as displayed
};

// The element list with the fixed elements: adding an identifier drops the fixed one.
class PartCodeBuilder {
public:
    void SetFixed(std::vector<std::pair<QString, QString>> fixed) { fixed_ = std::move(fixed); }
    void Add(const QString& identifier, const QString& value);
    void AddWhenSet(const QString& identifier, const QString& value) {
        if (!value.isEmpty()) Add(identifier, value);
    }
    // Elements, then the remaining fixed ones, framed; "" without any element.
    QString Text(bool withFixed) const;
    const QStringList& Elements() const { return elements_; }

private:
    QStringList elements_;
    std::vector<std::pair<QString, QString>> fixed_;
};

// A value without control characters (below 32).
QString PartCodeValue(const QString& value);
// The fixed elements of param 26 in ValInt order (rows without identifier skipped).
std::vector<std::pair<QString, QString>> ReadFixedPartCodeElements(TZConnection& conn);
// The message of a given dataset's current record, or of the page's record without one.
QString GenerateBarcode2DString(TZConnection& conn, bool withFixed, TDataSet* given, const PartCodeContext& ctx);

}  // namespace vorak
