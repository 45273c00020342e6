// Routines the windows call by name before the work that builds them has landed. Each line
// names who builds it; that work registers the routine (RegisterHandler on the main window)
// and removes its line here. A call to a name that is neither registered nor listed fails
// the test that makes it.
#include <QSet>

#include "ui/components.h"

namespace vorak {

const std::vector<TRoutineToCome>& RoutinesToCome() {
    // none at present: every routine the windows call by name is registered
    static const std::vector<TRoutineToCome> list = {};
    return list;
}

bool IsRoutineToCome(const QString& name) {
    static const QSet<QString> names = [] {
        QSet<QString> s;
        for (const TRoutineToCome& r : RoutinesToCome()) s.insert(QLatin1String(r.name));
        return s;
    }();
    return names.contains(name);
}

}  // namespace vorak
