#pragma once
// The rules of the quick entry of positions ("Bauteile Schnelleingabe"): designators from a
// prefix, a number format and a range, the preview and when rows can be generated, and the
// text of a variant in its list.
#include <QString>
#include <QStringList>
#include <optional>

namespace vorak {

// GetValue: prefix + the number in the float format picture ("0" when empty).
QString QuickEntryDesignator(const QString& prefix, const QString& format, int number);

// A range field as a number: -1 when it is not one.
int QuickEntryNumber(const QString& text);

struct QuickEntryPreview {
    bool canGenerate = false;
    QString text;  // "R1 ... R10", "R5"; empty while generating is off
};
// edChange: Start ≥ 0, End ≥ Start or End = -1, and a part chosen.
QuickEntryPreview DecideQuickEntryPreview(const QString& prefix, const QString& format, const QString& start,
                                          const QString& end, bool partChosen);

struct QuickEntryRun {
    QStringList designators;
    QString nextStart;  // edStart and edEnd afterwards
};
// btnErzClick: End < Start → End := Start; nothing while generating is off.
std::optional<QuickEntryRun> QuickEntryGenerate(const QString& prefix, const QString& format, const QString& start,
                                                const QString& end, bool partChosen);

// The variant's text in the list: "Bez / CBez", or the one that is not empty.
QString QuickEntryVariantText(const QString& name, const QString& package);

}  // namespace vorak
