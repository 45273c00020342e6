/*
 * Decides whether a mouse release counts as a double click, and supplies the modifier check,
 * storage key and skip list for caption editing.
 */
#include "ui/captionedit_rules.h"

#include "foundation/clock.h"

namespace vorak {

bool TDoubleReleaseDetector::Release(bool systemDoubleClick) {
    const QDateTime now = Clock::instance().now();
    // A clock set back gives a negative gap, which never counts; exactly 500 ms is already too
    // long.
    const bool quick = last_.isValid() && last_.msecsTo(now) >= 0 && last_.msecsTo(now) < kIntervalMs;
    last_ = now;
    return quick || systemDoubleClick;
}

bool IsCaptionEditModifiers(Qt::KeyboardModifiers modifiers) {
    return modifiers == (Qt::ShiftModifier | Qt::AltModifier);
}

QString CaptionKey(const QString& formName, const QString& controlName) {
    return formName.isEmpty() ? controlName : formName + QLatin1Char('.') + controlName;
}

QStringList& CaptionEditSkipped() {
    static QStringList names;
    return names;
}

}  // namespace vorak
