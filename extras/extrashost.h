#pragma once
// What the extras pages need of the main window above them: the jumps to a record of
// another page and the text of a part type. The main window's wiring installs the host;
// without one the jumps do nothing and a type shows its number.
#include <QList>
#include <QString>
#include <utility>

#include "ui/tablefile.h"

namespace vorak {

class TExtrasHost {
public:
    virtual ~TExtrasHost() = default;
    virtual void GotoBauteil(qint64 /*bauteilId*/, qint64 /*variantId*/, qint64 /*kisteId*/) {}
    virtual void GotoProjektGerat(qint64 /*id*/) {}
    virtual void GotoProjekt(qint64 /*id*/) {}
    virtual void GotoGeraet(qint64 /*id*/) {}
    virtual void GotoEinzelgerat(qint64 /*id*/) {}
    virtual void GotoBestellen(qint64 /*id*/, int /*archiv*/) {}
    virtual void GotoGehause(qint64 /*id*/) {}
    virtual void GotoKiste(qint64 /*id*/) {}
    // The entries of a link list as the main window's Fillcbo makes them: an empty first
    // entry (ID 0), then (text, ID) of each row of the table under the fixed condition.
    virtual QList<std::pair<QString, qint64>> FillcboItems(const QString& /*table*/, const QString& /*where*/) {
        return {{QString(), 0}};
    }
    // The terminal's port settings and the remembered conversion table of the table file.
    virtual TTerminalSettings TerminalSettings() { return {}; }
    virtual void SetTerminalSettings(const TTerminalSettings& /*settings*/) {}
    virtual QString TermConvName() { return {}; }
    virtual void SetTermConvName(const QString& /*name*/) {}
    // Clears the part filters of the parts page.
    virtual void UnfilterBauteil() {}
    // The part type's text as the parts page shows it (its path); empty when unknown.
    virtual QString TypText(qint64 /*typId*/) { return {}; }
};

TExtrasHost* ExtrasHost();
void SetExtrasHost(TExtrasHost* host);  // not owned; nullptr removes it

}  // namespace vorak
