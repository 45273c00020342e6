/*
 * Parses the typed range, decides whether it can be generated, and builds the preview or the
 * designators from the same check, so that both agree on what is allowed.
 */
#include "projects/data/quickentry.h"

#include "foundation/numberformat.h"

namespace vorak {

QString QuickEntryDesignator(const QString& prefix, const QString& format, int number) {
    return prefix + FormatFloat(format.isEmpty() ? QStringLiteral("0") : format, double(number));
}

int QuickEntryNumber(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : -1;
}

QuickEntryPreview DecideQuickEntryPreview(const QString& prefix, const QString& format, const QString& start,
                                          const QString& end, bool partChosen) {
    const int s = QuickEntryNumber(start), e = QuickEntryNumber(end);
    QuickEntryPreview p;
    // An end of -1 means no number was entered. Other negative numbers parse as they are and are
    // refused, since start must be at least 0.
    p.canGenerate = s >= 0 && (e >= s || e == -1) && partChosen;
    if (!p.canGenerate) return p;
    p.text = QuickEntryDesignator(prefix, format, s);
    if (e >= 1) p.text += QStringLiteral(" ... ") + QuickEntryDesignator(prefix, format, e);
    return p;
}

std::optional<QuickEntryRun> QuickEntryGenerate(const QString& prefix, const QString& format, const QString& start,
                                                const QString& end, bool partChosen) {
    if (!DecideQuickEntryPreview(prefix, format, start, end, partChosen).canGenerate) return std::nullopt;
    const int s = QuickEntryNumber(start);
    // Turns a missing end into a single entry: start 5 with an empty end yields one designator and
    // nextStart "6".
    const int e = std::max(QuickEntryNumber(end), s);
    QuickEntryRun r;
    for (int n = s; n <= e; ++n) r.designators << QuickEntryDesignator(prefix, format, n);
    r.nextStart = QString::number(e + 1);
    return r;
}

QString QuickEntryVariantText(const QString& name, const QString& package) {
    if (!name.isEmpty() && !package.isEmpty()) return name + QStringLiteral(" / ") + package;
    // When both are empty the result is empty as well.
    return name.isEmpty() ? package : name;
}

}  // namespace vorak
