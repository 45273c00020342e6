#pragma once
// Rules of run-time caption editing that need no widgets: when a mouse release counts as a
// double click, which modifiers open the editor, and the keys a caption is stored under.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <Qt>

namespace vorak {

// A release within half a second of the previous one (on the clock of foundation/clock.h),
// or one the system reports as a double click, is a double click. Every release is recorded.
class TDoubleReleaseDetector {
public:
    static constexpr qint64 kIntervalMs = 500;
    bool Release(bool systemDoubleClick);

private:
    QDateTime last_;
};

// Exactly Shift and Alt, nothing else held.
bool IsCaptionEditModifiers(Qt::KeyboardModifiers modifiers);

// "<window>.<control>", the control's name alone without a window.
QString CaptionKey(const QString& formName, const QString& controlName);

// Names of controls whose captions are never edited at run time (the information page
// adds its product, credit, contact and link labels).
QStringList& CaptionEditSkipped();

}  // namespace vorak
