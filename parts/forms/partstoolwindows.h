#pragma once
// The windows the parts page's tools open: the read-only list window (inventory, latest
// movements, duplicate barcodes) and the related-parts window. The
// page asks them through this interface; the windows install their implementation, tests a
// fake. Without one, nothing opens.
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace vorak {

struct PartListRequest {
    enum Kind { Inventory, Movements, Barcodes } kind = Inventory;
    QString caption;
    int helpContext = 0;
    qint64 partId = 0;          // Inventory: the part; Movements: the part whose newest row is shown
    QStringList sql;            // Barcodes: the list's statement
    QStringList barcodes;       // Barcodes: :BC0 ... in order
};
// The row chosen with OK: its part and variant.
struct PartListChoice {
    qint64 partId = 0;
    qint64 variantId = 0;
};
struct VerwandtAnswer {
    int result = 2;        // 1 OK, 2 Cancel, 7 No
    qint64 group = 0;      // the chosen group
    qint64 shownLast = 0;  // the group shown last (the next preset)
};

class PartsToolWindows {
public:
    virtual ~PartsToolWindows() = default;
    virtual std::optional<PartListChoice> ShowList(QWidget* owner, const PartListRequest& request);
    virtual VerwandtAnswer ShowVerwandt(QWidget* owner, qint64 variantId, qint64 preset);

    static PartsToolWindows& instance();
    static void setInstance(PartsToolWindows* windows);  // not owned; nullptr: none
};

}  // namespace vorak
