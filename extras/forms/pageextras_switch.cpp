// The sub-page switch of the extras page (pgExtraChange): the knowledge base and history lists
// opened, the statistics and music checks run, the dates search focused and the database tree
// built once.
#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>

#include "database/connection.h"
#include "database/dataset.h"
#include "extras/forms/dbtree.h"
#include "extras/forms/pageextras.h"
#include "foundation/uErrMessages.h"
#include "ui/components.h"
#include "ui/forms/components.h"
#include "ui/forms/pagechangehost.h"

namespace vorak {

namespace {

// Yields null when the name is missing or the component isn't a dataset, so the result is tested
// before Active() is called on it.
TDataSet* dataset(QObject* form, const QString& name) { return dynamic_cast<TDataSet*>(FindComponent(form, name)); }

}  // namespace

// Picks the work by the object name of pgExtra's active sheet; sender is only passed on to
// pgChange. Without a page-change host or a database connection nothing but FormNeuberechnung
// runs. Sheets with no branch here, such as tabExtraCalc, get just pgChange and FormNeuberechnung.
void TPageExtras::pgExtraChange(QObject* sender) {
    QWidget* form = Owner();
    if (!PageChange || !PageChange->DBConnected()) {
        CallHandler(form, QStringLiteral("FormNeuberechnung"), nullptr);
        return;
    }
    TraceScope trace(QStringLiteral("pgExtraChange"));
    PageChange->pgChange(sender);
    auto* pg = FindAs<TPageControl>(QStringLiteral("pgExtra"));
    // Stays empty without the page control or an active sheet, and then no branch matches.
    const QString sub = pg && pg->ActivePage() ? pg->ActivePage()->objectName() : QString();
    if (sub == QLatin1String("tabExtraWissen")) {
        OpenIfClosed(dataset(form, QStringLiteral("qWissen")));
    } else if (sub == QLatin1String("tabExtraHistorie")) {
        CallHandler(form, QStringLiteral("ClearKostNameCache"), nullptr);
        PageChange->Fillcbo(QStringLiteral("projekt"), FindAs<QComboBox>(QStringLiteral("cboProjekt")),
                            QStringLiteral("ID_ID_Version IS NULL"));
        PageChange->Fillcbo(QStringLiteral("projekteinzel"), FindAs<QComboBox>(QStringLiteral("cboProjektEinzel")),
                            QString());
        // qProjekt is opened before an inactive qHist. When qHist is already active, neither
        // dataset is opened and only RefreshAdr follows.
        TDataSet* hist = dataset(form, QStringLiteral("qHist"));
        if (!hist || !hist->Active()) {
            TDataSet* projekt = dataset(form, QStringLiteral("qProjekt"));
            if (!projekt || !projekt->Active()) CallHandler(form, QStringLiteral("qProjektDoOpen"), nullptr);
            OpenIfClosed(hist);
        }
        CallHandler(form, QStringLiteral("RefreshAdr"), nullptr);
    } else if (sub == QLatin1String("tabExtraInfo")) {
        CallHandler(form, QStringLiteral("CalcInfoStatistik"), nullptr);
    } else if (sub == QLatin1String("tabExtraMP3")) {
        CallHandler(form, QStringLiteral("CheckMP3"), nullptr);
    } else if (sub == QLatin1String("tabExtraTermin")) {
        // Gives the running trace a name of its own for this sheet, as the database branch does
        // with pgExtraChange2.
        TraceRename(QStringLiteral("pgExtraChange1"));
        PageChange->FocusLater(QStringLiteral("edTerminSuch"));
        ApplyStarRule(FindAs<QLineEdit>(QStringLiteral("edTerminSuch")));
        CallHandler(form, QStringLiteral("edTerminSuchChange"), nullptr);
    } else if (sub == QLatin1String("tabExtraDatabase")) {
        TraceRename(QStringLiteral("pgExtraChange2"));
        BuildDatabaseTreeOnce(FindAs<QTreeWidget>(QStringLiteral("tvDatenbank")), form, PageChange->Conn(),
                              PageChange->DBType());
    }
    // Runs after whichever branch was taken, so it comes after the datasets were opened.
    CallHandler(form, QStringLiteral("FormNeuberechnung"), nullptr);
}

}  // namespace vorak
