// Routines the windows call by name before the work that builds them has landed. Each line
// names who builds it; that work registers the routine (RegisterHandler on the main window)
// and removes its line here. A call to a name that is neither registered nor listed fails
// the test that makes it.
#include <QSet>

#include "ui/components.h"

namespace vorak {

const std::vector<TRoutineToCome>& RoutinesToCome() {
    static const std::vector<TRoutineToCome> list = {
        // list fillers, boxes and box contents (S18, issue 23)
        // the grid context menu's items of other parts
        // what the jumps call of the projects and documents pages
        // parts filters and quick search (S23, S28b: issues 28, 34)
        // search page (S24, issue 29)
        // the address list's filter (address page)
        // projects and devices: the page state on a record change and the lists of other tabs
        // lists of the current project or device reopened by its list (S33, 0.13)
        // display handlers of the project page's dependent lists
        // positions (S30, S31: issues 36, 37)
        // the distributor basket export and order import of the orders page's Import/Export menu
        // web price window of the supplier offers
        // reload of all data, run by the database transfer after an import
        // toggles and menus the layout table restores by their click handlers
        {"mnTecVKonfigClick", "technical-data template editor TfrmTecDataDef (not filed yet)"},
        // address page, history, terminal, info and extras pages: no issue filed yet
        // the buttons of the information page and the console's export menu and 2D-code button
        // the music page's global tag change and import window (issue 99)
        {"mnMP3GlobAendClick", "music library editing (issue 99)"},
        {"mnMP3IntegrierenClick", "music library editing (issue 99)"},
    };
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
