/*
 * Connects the link buttons of the main window to two handlers, one that stores a chosen file in
 * the record behind the button and one that opens the stored link. Install finds the buttons by
 * their names and has to run after they exist. Both handlers ask the records host for the dataset
 * of the sender and then pick the field from the button's name. The choosing handler also asks the
 * pages host which sheets are shown, to find a start directory, and takes its dialogs from the
 * window's component registry.
 */
#include "ui/forms/linkbuttons.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QRegularExpression>

#include "database/dataset.h"
#include "database/handlers.h"
#include "foundation/guardedrun.h"
#include "foundation/storedlinks.h"
#include "foundation/uErrMessages.h"
#include "ui/components.h"
#include "ui/forms/components.h"
#include "ui/mainhost.h"
#include "ui/pagebuttons.h"
#include "ui/pagebuttons_new.h"

namespace vorak {

namespace {

bool editing(const TDataSet* ds) {
    return ds && (ds->State() == TDataSetState::Edit || ds->State() == TDataSetState::Insert);
}

}  // namespace

TLinkButtons::TLinkButtons(QWidget* form, PageButtonsHost& records, FindQueryHost& pages, TMainHost* main)
    : QObject(form), form_(form), records_(records), pages_(pages), host_(main) {
    // Of() finds the object by this name among the direct children of the window.
    setObjectName(QStringLiteral("LinkButtons"));
    // The default runner turns a cancelled dialog into an empty string, which spHandbuchClick
    // takes as no choice. A replacement has to do the same.
    RunOpenDialog = [this](TOpenDialog& d) { return d.Execute(form_) ? d.FileName : QString(); };
}

TLinkButtons::~TLinkButtons() = default;

TLinkButtons* TLinkButtons::Of(const QObject* form) {
    return form ? form->findChild<TLinkButtons*>(QStringLiteral("LinkButtons"), Qt::FindDirectChildrenOnly) : nullptr;
}

TDataSet* TLinkButtons::Dataset(const QString& name) const { return dynamic_cast<TDataSet*>(FindComponent(form_, name)); }

QStringList TLinkButtons::Install() {
    QStringList bound;
    // A second call returns an empty list, as connecting again would run the handlers twice per
    // click.
    if (installed_) return bound;
    installed_ = true;
    using Member = void (TLinkButtons::*)(QObject*);
    const std::pair<const char*, Member> named[] = {
        {"spHandbuchClick", &TLinkButtons::spHandbuchClick},
        {"spHandbuchExecClick", &TLinkButtons::spHandbuchExecClick},
    };
    // A handler the window already has under one of these names is left in place.
    for (const auto& [name, member] : named)
        if (!HasHandler(form_, QLatin1String(name)))
            RegisterHandler(form_, QLatin1String(name), [this, m = member](QObject* s) { (this->*m)(s); });
    // "…Exec" opens the field's link, the other one chooses a file
    static const QRegularExpression link(QStringLiteral("^spHandbuch(PDF)?\\d*(Exec)?$"));
    // "spHandbuch17Exec" matches with "Exec" as its second group and gets the opening handler;
    // "spHandbuchPDF18" matches with that group empty and gets the choosing one.
    for (QObject* o : OwnedComponents(form_)) {
        auto* b = qobject_cast<QAbstractButton*>(o);
        const QRegularExpressionMatch m = b ? link.match(b->objectName()) : QRegularExpressionMatch();
        if (!m.hasMatch() || HasHandler(form_, b->objectName() + QStringLiteral("Click"))) continue;
        const Member member = m.captured(2).isEmpty() ? &TLinkButtons::spHandbuchClick : &TLinkButtons::spHandbuchExecClick;
        // With this object as the context, the connection ends when either it or the button is
        // destroyed.
        connect(b, &QAbstractButton::clicked, this, [this, b, member] {
            DispatchGuarded(b, [&] {
                (this->*member)(b);
                return true;
            });
        });
        bound << b->objectName();
    }
    return bound;
}

// Returns the dialog registered under name, or makes it as a copy of oDlg's title, filter and
// extension settings. Without oDlg the result is nullptr for every name. The copy is taken once,
// so later changes to oDlg do not reach a dialog made before.
TOpenDialog* TLinkButtons::linkDialog(const QString& name) {
    auto* oDlg = FindComponentAs<TOpenDialog>(form_, QStringLiteral("oDlg"));
    if (name == QLatin1String("oDlg") || !oDlg) return oDlg;
    if (auto* d = FindComponentAs<TOpenDialog>(form_, name)) return d;
    auto* d = MakeComponent<TOpenDialog>(form_, name, form_);
    d->Title = oDlg->Title;
    d->Filter = oDlg->Filter;
    d->DefaultExt = oDlg->DefaultExt;
    d->FilterIndex = oDlg->FilterIndex;
    SetTag(d, -1);
    return d;
}

void TLinkButtons::spHandbuchClick(QObject* sender) {
    TraceScope trace(QStringLiteral("spHandbuchClick"));
    TDataSet* ds = records_.FindQuery(sender);
    // Nothing is asked for when the record could not be changed afterwards.
    if (!ds || ds->ReadOnly() || records_.ReadOnlyMode()) return;
    const bool pdf = qobject_cast<TSpeedButton*>(sender) && sender->objectName().contains(QLatin1String("PDF"));
    TField* field = ds->FindField(pdf ? QStringLiteral("HandbuchPDF") : QStringLiteral("Handbuch"));
    if (!field) return;
    // The three page dialogs are made up front from oDlg, whichever of them this click ends up
    // using.
    for (const char* n : {"oDlgProjekt", "oDlgGeraet", "oDlgDoku"}) linkDialog(QLatin1String(n));
    TOpenDialog* dialog = linkDialog(QStringLiteral("oDlg"));
    if (!dialog) return;
    QString start = field->DisplayText();
    if (!start.isEmpty()) {
        const QFileInfo fi(start);
        // A stored path that no longer exists is dropped, and the start directory then comes from
        // the page below.
        if (!fi.exists()) {
            start.clear();
        } else {
            dialog->FileName = start;
            // For a stored file the dialog starts in its directory with the file preselected; a
            // stored directory is itself the start.
            start = fi.isDir() ? fi.absoluteFilePath() : fi.absolutePath();
        }
    }
    if (start.isEmpty()) {
        auto sheet = [this](const char* pc) {
            QObject* s = pages_.ActiveSheet(pages_.PageControl(QLatin1String(pc)));
            return s ? s->objectName() : QString();
        };
        const QString main = sheet("pgMain");
        QString macro = QStringLiteral("($H)");
        // Outside these sheets the plain oDlg and ($H) stay in use. On them the active sheet of
        // pgProjMain decides, with the project dialog and ($P) for any sheet other than the two
        // named.
        if (main == QLatin1String("tabProjekt") ||
            (main == QLatin1String("tabExtras") && sheet("pgExtra") == QLatin1String("tabExtraHistorie"))) {
            const QString sub = sheet("pgProjMain");
            if (sub == QLatin1String("tabPGeraet")) {
                dialog = linkDialog(QStringLiteral("oDlgGeraet"));
                macro = QStringLiteral("($G)");
            } else if (sub == QLatin1String("tabPDoku")) {
                dialog = linkDialog(QStringLiteral("oDlgDoku"));
                macro = QStringLiteral("($D)");
            } else {
                dialog = linkDialog(QStringLiteral("oDlgProjekt"));
                macro = QStringLiteral("($P)");
            }
            // A page macro that expands to nothing falls back to ($H); the dialog chosen for the
            // page stays.
            if (ExpandLinkPath(macro, false).isEmpty()) macro = QStringLiteral("($H)");
        }
        start = ExpandLinkPath(macro, false);
    }
    dialog->InitialDir = start;
    const QString chosen = RunOpenDialog ? RunOpenDialog(*dialog) : QString();
    if (chosen.isEmpty()) return;
    // The dataset goes into edit state after a file is chosen, so a cancelled dialog leaves the
    // record untouched. The change is not posted here.
    if (!editing(ds)) ds->Edit();
    field->SetAsString(ShortenLinkPath(chosen));
}

void TLinkButtons::spHandbuchExecClick(QObject* sender) {
    TraceScope trace(QStringLiteral("spHandbuchExecClick"));
    TDataSet* ds = records_.FindQuery(sender);
    if (!ds || !ds->Active()) return;
    QString name = QStringLiteral("Handbuch");
    if (qobject_cast<TSpeedButton*>(sender)) {
        const QString n = sender->objectName();
        if (n.contains(QLatin1String("PDF"))) name = QStringLiteral("HandbuchPDF");
        // These two buttons switch to another field when QuelleDoku of the open qPDoku is not 0:
        // "spHandbuch17Exec" then reads DokuHandbuch, and "spHandbuchPDF18Exec" reads
        // DokuHandbuchPDF.
        if (n == QLatin1String("spHandbuch17Exec") || n == QLatin1String("spHandbuchPDF18Exec")) {
            TDataSet* doku = Dataset(QStringLiteral("qPDoku"));
            TField* quelle = doku && doku->Active() ? doku->FindField(QStringLiteral("QuelleDoku")) : nullptr;
            if (quelle && quelle->AsInteger() != 0) name = QStringLiteral("Doku") + name;
        }
    }
    TField* field = ds->FindField(name);
    if (!field) return;
    const QString text = field->DisplayText();
    if (text.isEmpty()) return;
    const QFileInfo fi(text);
    // The test chooses the status text: an existing file or directory is shown as it is, anything
    // else as a web address with its scheme. OpenStoredLink gets the unchanged field text in both
    // cases.
    if (fi.exists()) {
        if (host_) host_->SetStatusText(records_.LangText(12) + u' ' + text, 0);
    } else {
        if (host_) host_->SetStatusText(records_.LangText(11) + u' ' + WebLinkWithScheme(text), 0);
    }
    OpenStoredLink(text);
}

}  // namespace vorak
