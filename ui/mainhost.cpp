/*
 * Keeps two program-wide pointers, the main host as a plain pointer it does not own and the top
 * dialog as a QPointer that clears itself.
 */
#include "ui/mainhost.h"

#include <QPointer>

namespace vorak {

namespace {
TMainHost*& current() {
    static TMainHost* h = nullptr;
    return h;
}
QPointer<QObject>& topDialog() {
    static QPointer<QObject> d;
    return d;
}
}  // namespace

QObject* TopDialog() { return topDialog().data(); }
void SetTopDialog(QObject* dialog) { topDialog() = dialog; }
TMainHost* TMainHost::instance() { return current(); }
void TMainHost::setInstance(TMainHost* host) { current() = host; }

}  // namespace vorak
