// The addresses page: the contact persons of the current address on the sheet "Kontakte"
// and on one sub-page per contact kind (a TfrmAdrInline each), and the move of a contact to
// another kind. The sheets' rules are in orders/forms/contactrules.h.
#include <QAction>
#include <QBoxLayout>
#include <QMenu>

#include "database/connection.h"
#include "database/dataset.h"
#include "foundation/configvalues.h"
#include "foundation/uErrMessages.h"
#include "orders/adrinline.h"
#include "orders/forms/contactrules.h"
#include "orders/forms/fAdrInline.h"
#include "orders/forms/pageadr.h"
#include "ui/datasetscope.h"
#include "ui/fielddisplay_handlers.h"
#include "ui/forms/components.h"
#include "ui/forms/formplaceform.h"
#include "ui/gridlayout.h"

namespace vorak {

// Builds and runs the contact lists of the address page: a main list held in contacts_ and one
// frame with its own dataset per contact kind. CreateContacts must run first, as the qAdrK
// handlers pass their calls straight on to contacts_ without a null check. AdrTabCheckAdd then
// adds the kind sheets and the menu items that move a contact. LoadContactLists points the main
// list and the frames at one address, and a move to another kind refreshes the open lists so that
// they agree again.
void TPageAdr::CreateContacts(QWidget* sheet) {
    if (!sheet) return;
    contacts_ = std::make_unique<ContactRules>(this, Owner(), -1);
    contacts_->Build(sheet);
    CreatePhoneListMenu();
    CreateDialling();
    RegisterHandler(Owner(), QStringLiteral("AdrTabCheckAdd"), [this](QObject*) { Guarded([this] { AdrTabCheckAdd(); }); });
    RegisterHandler(Owner(), QStringLiteral("PostContactFrame"),
                    [this](QObject*) { Guarded([this] { PostContactFrame(); }); });
    RegisterHandler(Owner(), QStringLiteral("mnMoveAdrKontaktMoveXClick"),
                    [this](QObject* s) { Guarded([this, s] { mnMoveAdrKontaktMoveXClick(s); }); });
}

TZQuery& TPageAdr::qAdrK() { return contacts_->qAdrK(); }
void TPageAdr::qAdrKAfterOpen() { contacts_->AfterOpen(); }
void TPageAdr::qAdrKAfterClose() { contacts_->AfterClose(); }
void TPageAdr::qAdrKAfterEdit() { contacts_->AfterEdit(); }
void TPageAdr::qAdrKBeforePost() { contacts_->BeforePost(); }
void TPageAdr::qAdrKAfterPost() { contacts_->AfterPost(); }
void TPageAdr::qAdrKBeforeDelete() { contacts_->BeforeDelete(); }
void TPageAdr::qAdrKAfterDelete() { contacts_->AfterDelete(); }
void TPageAdr::qAdrKNewRecord() { contacts_->NewRecord(); }
void TPageAdr::dsAdrKDataChange() { contacts_->DataChange(); }
void TPageAdr::qAdrKFlagEdit(const QString& field, QObject* sender) { contacts_->FlagEdit(field, sender); }
void TPageAdr::spAdrKCpyClick() { contacts_->spAdrKCpyClick(); }
void TPageAdr::spGeburtstagKClick() { contacts_->spGeburtstagKClick(); }
bool TPageAdr::edAdrKIKeyDown(int key, Qt::KeyboardModifiers shift) { return contacts_->edAdrKIKeyDown(key, shift); }

// The main list and the frames get the same pair of ids. Callers pass the address's own ID as
// owner when its ID_ID is not 1 or more.
void TPageAdr::LoadContactLists(qint64 id, qint64 owner) {
    contacts_->Reload(id, owner);
    for (TfrmAdrInline* f : AdrInlineList) f->Rules().Reload(id, owner);
}

// ---- the kind sub-pages ----------------------------------------------------------------------

void TPageAdr::AdrTabCheckAdd() {
    TraceScope t(QStringLiteral("TfrmMain.AdrTabCheckAdd"));
    auto* pg = FindAs<TPageControl>(QStringLiteral("pgAdr"));
    auto* contactsTab = FindAs<TTabSheet>(QStringLiteral("tabAdrKontakt"));
    // More than two pages mean that the kind sheets exist, so a second call adds nothing. Adding a
    // fixed page to pgAdr means raising this limit, or the sheets are not built at all.
    if (!pg || !contactsTab || pg->PageCount() > 2) return;
    const ContactKinds kinds = ReadContactKinds(DB());
    auto* move = FindAs<QAction>(QStringLiteral("mnMoveAdrKontakt"));
    QMenu* items = nullptr;
    // The submenu is made with the first item unless the action already has one. The tag carries
    // the kind number that mnMoveAdrKontaktMoveXClick reads back.
    auto addItem = [&](const QString& caption, int tag) {
        if (!move) return;
        if (!items) {
            items = move->menu();
            if (!items) {
                items = new QMenu(Owner());
                move->setMenu(items);
            }
        }
        QAction* a = items->addAction(caption);
        SetTag(a, tag);
        QObject::connect(a, &QAction::triggered, this, [this, a] { Guarded([this, a] { mnMoveAdrKontaktMoveXClick(a); }); });
    };
    if (!kinds.isEmpty()) addItem(contactsTab->caption(), kMoveToNoKindTag);
    for (const auto& [caption, kind] : kinds) {
        auto* sheet = new TTabSheet(pg, caption);
        SetTag(sheet, -1);
        sheet->setTabVisible(contactsTab->TabVisible());
        auto* panel = new TPanel(sheet);
        panel->setFrameShape(QFrame::NoFrame);
        auto* lay = new QVBoxLayout(sheet);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addWidget(panel);
        auto* frameLayout = new QVBoxLayout(panel);
        frameLayout->setContentsMargins(0, 0, 0, 0);
        auto* frame = new TfrmAdrInline(this, panel);
        frameLayout->addWidget(frame);
        // This list and AdrKontaktArtList each grow by one per pass, so the same index in both
        // means the same sheet.
        AdrInlineList.append(frame);
        BindFramePhones(frame);
        frame->setGeometry(0, 0, panel->width(), panel->height());
        // The name must be set before the layout check below, which skips a frame without one.
        frame->SetKontaktArtName(caption);
        frame->SetKontaktArt(kind);
        frame->show();
        if (!TableFile.isEmpty() && !frame->KontaktArtName().isEmpty())
            LoadGridLayout(frame, TableFile, TableSaveSort, ScreenPPI(frame));
        // When an address is already open, the new frame is loaded here instead of waiting for the
        // next LoadContactLists. ID 12 with ID_ID 5 gives Reload(12, 5); with ID_ID NULL or 0 it
        // gives Reload(12, 12).
        if (qAdr_->Active()) {
            const QVariant id = Value("ID"), owner = Value("ID_ID");
            const qint64 i = id.isValid() && !id.isNull() ? id.toLongLong() : 0;
            frame->Rules().Reload(i, owner.isValid() && !owner.isNull() && owner.toLongLong() >= 1 ? owner.toLongLong() : i);
        }
        AdrKontaktArtList.append({caption, kind});
        addItem(caption, int(kind));
    }
}

void TPageAdr::mnMoveAdrKontaktMoveXClick(QObject* sender) {
    TraceScope t(QStringLiteral("TfrmMain.mnMoveAdrKontaktMoveXClick"));
    TDataSet* ds = PosMoveDataSet;
    if (!sender || !ds || !ds->Active() || ds->IsEmpty()) return;
    TField* kind = ds->FindField(QStringLiteral("KontaktArt"));
    if (!kind) return;
    EditIfBrowsing(*ds);
    const int tag = Tag(sender);
    // The menu item's tag is stored as the kind, so tag 3 writes 3, while the tag for no kind
    // writes NULL.
    WriteLocked(kind, tag == kMoveToNoKindTag ? QVariant() : QVariant(qlonglong(tag)));
    ds->Post();
    TZQuery& main = qAdrK();
    // The refresh has to follow the post, since it reads the stored rows. The main list is skipped
    // when it is the dataset just posted.
    if (main.Active() && &main != ds) main.Refresh();
    for (TfrmAdrInline* f : AdrInlineList)
        if (f->qAdrK().Active()) f->qAdrK().Refresh();
}

void TPageAdr::PostContactFrame() {
    auto* pg = FindAs<TPageControl>(QStringLiteral("pgAdr"));
    TTabSheet* shown = pg ? pg->ActivePage() : nullptr;
    // Only a frame inside the shown page is posted; an edit on a hidden sheet stays pending.
    for (TfrmAdrInline* f : AdrInlineList)
        if (shown && shown->isAncestorOf(f) && Editing(f->qAdrK())) f->qAdrK().Post();
}

}  // namespace vorak
