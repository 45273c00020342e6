#include "orders/forms/fAdrInline.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QShowEvent>

#include "database/connection.h"
#include "database/dataset.h"
#include "foundation/configvalues.h"
#include "foundation/uErrMessages.h"
#include "media/forms/bildstrip.h"
#include "orders/adrinline.h"
#include "orders/forms/contactrules.h"
#include "orders/forms/pageadr.h"
#include "ui/components.h"
#include "ui/datasetscope.h"
#include "ui/forms/components.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/fEdit.h"
#include "ui/forms/formplaceform.h"
#include "ui/forms/statusbutton.h"
#include "ui/gridlayout.h"
#include "ui/mainhost.h"
#include "ui/windowbounds.h"

namespace vorak {

namespace {

template <class T>
T* Child(const QObject* form, const char* name) {
    return FindComponentAs<T>(form, QLatin1String(name));
}

int Width(const QObject* form, const char* name) {
    auto* w = Child<QWidget>(form, name);
    return w ? w->sizeHint().width() : 0;
}

}  // namespace

TfrmAdrInline::TfrmAdrInline(TPageAdr* page, QWidget* parent) : QWidget(parent), page_(page) {
    setObjectName(QStringLiteral("frmAdrInline"));
    setWindowTitle(QStringLiteral("frmAdrInline"));
    setWindowFlags(Qt::Widget | Qt::FramelessWindowHint);
    rules_ = std::make_unique<ContactRules>(page, this, 0);
    FormCreate();
}

TfrmAdrInline::~TfrmAdrInline() {
    try {
        FormDestroy();
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("E: ") + ExceptionMessage(e) + QStringLiteral(" TfrmAdrInline.FormDestroy"), 0, clLogError);
    }
    // the controls go before the dataset they show
    strip_.reset();
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    rules_.reset();
}

qint64 TfrmAdrInline::KontaktArt() const { return rules_->KontaktArt(); }
void TfrmAdrInline::SetKontaktArt(qint64 kind) { rules_->SetKontaktArt(kind); }
TZQuery& TfrmAdrInline::qAdrK() { return rules_->qAdrK(); }

void TfrmAdrInline::SetKontaktArtName(const QString& caption) {
    kontaktArtName_ = vorak::KontaktArtName(caption);
    setObjectName(kontaktArtName_);
}

void TfrmAdrInline::FormCreate() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    rules_->Build(this);
    // 1. font and scale
    SetFormFontHeight(this);
    if (ScaleFormular() != 100) ScaleForm(this, ScaleFormular());
    // 2. the main connection, read-only with the window
    TZQuery& k = rules_->qAdrK();
    k.SetConnection(&DB());
    k.SetReadOnly(TMainHost::instance() && TMainHost::instance()->ReadOnlyMode());
    // 3. no deleting under the quality rules
    if (ISO9001Konform == 1)
        if (auto* del = Child<QWidget>(this, "spAKDelete")) del->setVisible(false);
    // 4. every frame shares the translations of one name
    const QString own = objectName();
    setObjectName(QStringLiteral("frmAdrInline_Lng"));
    TranslateDialog(this);
    setObjectName(own);
    // 5. the phone buttons look like the address's
    if (auto* tel = qobject_cast<QAbstractButton*>(page_->Find(QStringLiteral("spTel1"))))
        for (const char* n : {"spTelK1", "spTelK2", "spTelKMob"})
            if (auto* b = Child<QAbstractButton>(this, n)) {
                b->setIcon(tel->icon());
                b->setText(tel->icon().isNull() ? tel->text() : QString());
            }
    // 6. the grids
    for (QObject* o : OwnedComponents(this)) AdaptDataGrid(o);
    // 7. the frame's own picture strip
    if (auto* host = Child<QWidget>(this, "panAdrKontaktBild")) {
        strip_ = std::make_unique<TBildStrip>(host, &DB(), &k, qobject_cast<QMenu*>(page_->Find(QStringLiteral("popBild"))),
                                              QString());
        host->setProperty("BildList", QVariant::fromValue(static_cast<void*>(strip_.get())));
    }
}

void TfrmAdrInline::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void TfrmAdrInline::FormShow() {
    const QString own = objectName();
    setObjectName(QStringLiteral("frmAdrInline_Lng"));
    TranslateDialog(this);
    setObjectName(own);
    FormlbChangeSetEvents(this);
    FormNeuberechnung();
}

void TfrmAdrInline::FormDestroy() {
    if (destroyed_) return;
    destroyed_ = true;
    TZQuery& k = rules_->qAdrK();
    if (Editing(k)) k.Post();
    if (!TableFile.isEmpty() && !kontaktArtName_.isEmpty()) SaveGridLayout(this, TableFile, TableSaveSort, ScreenPPI(this));
}

void TfrmAdrInline::FormNeuberechnung() {
    auto* det = Child<QWidget>(this, "panAdrDet1");
    auto* handbuch = Child<QWidget>(this, "dbedHandbuch11");
    auto* name = Child<QWidget>(this, "DBEdit124");
    auto* top = Child<QWidget>(this, "panTopAdrK");
    auto* main = Child<QWidget>(this, "panAdrKMain");
    if (!det || !handbuch || !name || !top || !main) return;
    ContactFrameLayoutIn in;
    in.handbuchTop = handbuch->mapTo(det, QPoint(0, 0)).y();
    in.handbuchHeight = handbuch->height();
    in.topBarHeight = top->height();
    in.nameEditHeight = name->height();
    if (auto* l = Child<QWidget>(this, "lbAdrKBez")) in.nameLabelLeft = l->x();
    for (const char* n : {"lbAdrKBez", "lbAdrKName", "lbAdrKStr", "lbAdrKPlz", "lbAdrKLand", "lbAdrKINet", "lbAdrKKundNr",
                          "lbAdrKHandbuch"})
        in.leftLabelWidths << Width(this, n);
    for (const char* n : {"lbAdrKTel", "lbAdrKTel2", "lbAdrKMobil", "lbAdrKFax", "lbAdrKMail", "lbAdrKMail2", "lbAdrKGebDatum"})
        in.rightLabelWidths << Width(this, n);
    in.detailWidth = det->width();
    for (const char* n : {"chkAdrKLief", "chkAdrKHerst", "chkAdrKKunde", "chkAdrKProjekt", "chkAdrKPrivat", "chkAdrKGesperrt"})
        in.checkBoxWidths << Width(this, n);
    auto* fax = Child<QWidget>(this, "DBEdit131");
    auto* notes = Child<QWidget>(this, "Panel30");
    in.faxEditWidth = fax ? fax->width() : 0;
    in.nameEditWidth = name->width();
    in.notePanelWidth = notes ? notes->width() : 0;
    const ContactFrameLayoutOut out = ContactFrameLayout(in);
    // the grid layout places the controls; the heights and the label column follow the rule
    det->setMinimumHeight(out.detailHeight);
    main->setMinimumHeight(out.mainMinHeight);
    if (auto* l = Child<QLabel>(this, "lbAdrKBez")) l->setMinimumWidth(out.nameEditLeft - in.nameLabelLeft - 8);
    if (auto* l = Child<QLabel>(this, "lbAdrKTel")) l->setMinimumWidth(in.rightLabelWidths.value(0) + out.phoneEditSpacing - 8);
    if (notes) {
        notes->update();
        if (out.notePanelMinWidth >= 0) notes->setMinimumWidth(out.notePanelMinWidth);
    }
}

}  // namespace vorak
