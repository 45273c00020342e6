// The addresses page: dialling the numbers of the current address and of its contacts with
// the phone buttons, through a modem on a serial line or an external program.
#include <QAbstractButton>
#include <QAction>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QToolButton>

#include "database/dataset.h"
#include "foundation/KvUtilK.h"
#include "foundation/uErrMessages.h"
#include "orders/forms/contactrules.h"
#include "orders/forms/fAdrInline.h"
#include "orders/forms/fTelParam.h"
#include "orders/forms/pageadr.h"
#include "ui/components.h"
#include "ui/deferredtimer.h"
#include "ui/forms/components.h"
#include "ui/forms/statusbutton.h"
#include "ui/mainhost.h"

namespace vorak {

namespace {

// Pairs of button name and dataset field. The contact names serve twice, on the page itself and
// inside the inline address frames, so a change here affects both.
const char* const kContactPhones[][2] = {{"spTelK1", "Telefon"}, {"spTelK2", "Telefon2"}, {"spTelKMob", "Mobil"}};
const char* const kAddressPhones[][2] = {{"spTel1", "Telefon"}, {"spTel2", "Telefon2"}, {"spTelMob", "Mobil"}};

// Lets a button come up without a toggled signal. Since listeners hear nothing of it, the picture
// has to be refreshed by hand afterwards. A null button is ignored, which lets callers pass the
// result of a failed lookup.
void SetUp(QAbstractButton* b) {
    if (!b) return;
    {
        const QSignalBlocker block(b);
        b->setChecked(false);
    }
    if (auto* t = qobject_cast<QToolButton*>(b)) UpdatePictureToggle(t, TPictureToggle::Tel);
}

// Closed or empty dataset, missing field and null value all read as an empty string, which
// spTelClick takes as "no number".
QString FieldText(TDataSet& ds, const char* name) {
    if (!ds.Active() || ds.IsEmpty()) return QString();
    TField* f = ds.FindField(QLatin1String(name));
    return f && !f->IsNull() ? f->AsString() : QString();
}

// Every phone button: a press remembers it in popTel's Tag (where the settings dialog opens),
// the right release opens popTel below it.
class TelButtonMouse : public QObject {
public:
    // The page is also the QObject parent, so the filter is deleted with it and page_ does not
    // dangle.
    explicit TelButtonMouse(TPageAdr* page) : QObject(page), page_(page) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonPress) page_->spTel1MouseDown(o);
        // The right release is swallowed after the menu is opened; other events, the press
        // included, still reach the button.
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
            page_->spTelMouseUp(o);
            return true;
        }
        return QObject::eventFilter(o, e);
    }

private:
    TPageAdr* page_;
};

}  // namespace

// Builds the popTel menu, the dialler, its timer and the button bindings. The mouse filter must
// exist before bind runs, since bind installs it on each button; BindFramePhones relies on it in
// the same way.
void TPageAdr::CreateDialling() {
    auto* pop = Make<TPopupMenu>(QStringLiteral("popTel"), Owner());
    auto* konfig = Make<QAction>(QStringLiteral("mnTelKonfig"), pop);
    konfig->setText(QStringLiteral("Konfiguration"));
    pop->addAction(konfig);
    QObject::connect(konfig, &QAction::triggered, this, [this] { Guarded([this] { mnTelKonfigClick(); }); });
    RegisterHandler(Owner(), QStringLiteral("mnTelKonfigClick"), [this](QObject*) { Guarded([this] { mnTelKonfigClick(); }); });
    telMouse_ = new TelButtonMouse(this);
    // The dialler gets its line opener and its log as functions; without a main host the log text
    // is dropped.
    Dialer = std::make_unique<TelDialer>(OpenSerialTelLine, [](const QString& text, int colour) {
        if (TMainHost* h = TMainHost::instance()) h->LogMsg(text, 0, colour);
    });
    // Ticks once a second while a call is watched. It is only created here; DialNumber starts it
    // after a successful dial, HangUp and tmrTelTimer stop it.
    tmrTel_ = new TDeferredTimer(this, QStringLiteral("tmrTel"), 1000);
    QObject::connect(tmrTel_, &TDeferredTimer::timeout, this, [this] { Guarded([this] { tmrTelTimer(); }); });
    // A missing button or dataset is skipped. The lambda keeps the bare field pointer, which holds
    // because the names are string literals from the tables above.
    auto bind = [this](QObject* form, const char* name, TDataSet* ds, const char* field) {
        auto* b = FindComponentAs<QAbstractButton>(form, QLatin1String(name));
        if (!b || !ds) return;
        b->setCheckable(true);
        b->installEventFilter(telMouse_);
        AttachPictureToggle(qobject_cast<QToolButton*>(b), TPictureToggle::Tel);  // spTelPaint
        QObject::connect(b, &QAbstractButton::clicked, this, [this, b, ds, field] { Guarded([this, b, ds, field] { spTelClick(b, *ds, field); }); });
    };
    for (const auto& p : kAddressPhones) bind(Owner(), p[0], qAdr_.get(), p[1]);
    for (const auto& p : kContactPhones) bind(Owner(), p[0], &qAdrK(), p[1]);
    // the frames made later bind theirs through BindFramePhones
}

void TPageAdr::spTelClick(QAbstractButton* button, TDataSet& ds, const char* field) {
    TraceScope t(QStringLiteral("TfrmMain.spTelClick"));
    // The button is checkable and has already toggled when clicked arrives: up now means it was
    // down before, so this click ends the call.
    if (!button->isChecked()) {
        HangUp();
        return;
    }
    const QString number = FieldText(ds, field);
    // Nothing to dial, so the button must not stay down, or the next click would be taken as
    // hanging up.
    if (number.isEmpty()) {
        SetUp(button);
        return;
    }
    DialNumber(button, number, FieldText(ds, "Bezeichnung"));
}

void TPageAdr::DialNumber(QObject* sender, const QString& number, const QString& name) {
    TraceScope t(QStringLiteral("TfrmMain.DialNumber"));
    auto* button = qobject_cast<QAbstractButton*>(sender);
    if (Tel.Waehlart == 1) {
        // the program dials on its own; the button does not stay down
        SetUp(button);
        // A missing program ends the call attempt silently; the button is already up by then.
        if (Tel.EXE.isEmpty() || !FileExistsU8(Tel.EXE)) return;
        const QString digits = ProgramDialDigits(CleanPhoneNumber(number));
        if (TMainHost* h = TMainHost::instance())
            h->LogMsg(QStringLiteral("Dial EXE: ") + Tel.EXE + QLatin1Char(' ') + ProgramDialText(Tel.EXEParam, digits, name));
        RunProgram(Tel.EXE, ProgramDialArguments(Tel.EXEParam, digits, name));
        return;
    }
    // A dialler that is already connected goes on without a look at the port setting.
    if (!Dialer->Connected() && Tel.Port.isEmpty()) {
        // no port yet: the settings first; still none, no call and no message
        mnTelKonfigClick();
        if (Tel.Port.isEmpty()) {
            ReleasePhoneButtons();
            return;
        }
    }
    // Only a dialled call needs watching, so only that case starts the timer. Without a modem all
    // phone buttons come up again.
    switch (Dialer->Dial(Tel, number)) {
        case TelDialer::Result::Dialled: tmrTel_->start(); break;
        case TelDialer::Result::NoDigits: break;  // the button stays down; its next click hangs up
        case TelDialer::Result::NoModem: ReleasePhoneButtons(); break;
    }
}

void TPageAdr::HangUp() {
    TraceScope t(QStringLiteral("TfrmMain.HangUp"));
    // The dialler is told only in mode 0; the timer stops in either mode, and stopping an idle one
    // does no harm.
    if (Tel.Waehlart == 0) Dialer->HangUp();
    tmrTel_->stop();
}

void TPageAdr::tmrTelTimer() {
    // False means the call is still to be watched, and the timer ticks on. True ends the watch and
    // brings the buttons up.
    if (!Dialer->Poll()) return;
    tmrTel_->stop();
    ReleasePhoneButtons();
}

void TPageAdr::ReleasePhoneButtons() {
    for (const auto& p : kAddressPhones) SetUp(FindAs<QAbstractButton>(QLatin1String(p[0])));
    for (const auto& p : kContactPhones) SetUp(FindAs<QAbstractButton>(QLatin1String(p[0])));
    // the frames' buttons too, or their next click would only hang up
    for (TfrmAdrInline* f : AdrInlineList)
        for (const auto& p : kContactPhones) SetUp(FindComponentAs<QAbstractButton>(f, QLatin1String(p[0])));
}

// Does for a frame made later what CreateDialling does for the page, with the frame's own contact
// dataset. It must run after CreateDialling, which makes telMouse_.
void TPageAdr::BindFramePhones(TfrmAdrInline* frame) {
    for (const auto& p : kContactPhones) {
        auto* b = FindComponentAs<QAbstractButton>(frame, QLatin1String(p[0]));
        if (!b) continue;
        b->setCheckable(true);
        b->installEventFilter(telMouse_);
        AttachPictureToggle(qobject_cast<QToolButton*>(b), TPictureToggle::Tel);  // spTelPaint
        TDataSet* ds = &frame->qAdrK();
        const char* field = p[1];
        QObject::connect(b, &QAbstractButton::clicked, this, [this, b, ds, field] { Guarded([this, b, ds, field] { spTelClick(b, *ds, field); }); });
    }
}

void TPageAdr::spTel1MouseDown(QObject* sender) {
    if (QObject* pop = Find(QStringLiteral("popTel"))) pop->setProperty("TagObject", QVariant::fromValue(sender));
}

void TPageAdr::spTelMouseUp(QObject* sender) {
    auto* b = qobject_cast<QAbstractButton*>(sender);
    auto* pop = FindAs<QMenu>(QStringLiteral("popTel"));
    if (!b || !pop) return;
    // The lower left corner of the button in screen coordinates; it is kept in LastPopupPos as
    // well as handed to ShowPopup.
    LastPopupPos = b->mapToGlobal(QPoint(0, b->height()));
    ShowPopup(pop, LastPopupPos);
}

void TPageAdr::mnTelKonfigClick() {
    TraceScope t(QStringLiteral("TfrmMain.mnTelKonfigClick"));
    TfrmTelParam frm(Owner());
    frm.SetSettings(Tel);
    QObject* spTel1 = Find(QStringLiteral("spTel1"));
    QObject* pop = Find(QStringLiteral("popTel"));
    // The dialog opens below the phone button pressed last, or below spTel1 when none is
    // remembered.
    auto* at = qobject_cast<QWidget*>(pop ? pop->property("TagObject").value<QObject*>() : nullptr);
    if (!at) at = qobject_cast<QWidget*>(spTel1);
    if (at) frm.move(at->mapToGlobal(QPoint(0, at->height())));
    // Back to spTel1, so a button pressed earlier does not place the next dialog.
    if (pop) pop->setProperty("TagObject", QVariant::fromValue(spTel1));
    // RunTelParam, when set, takes the place of the modal exec and must give the same kind of
    // result.
    const int result = RunTelParam ? RunTelParam(frm) : frm.exec();
    if (result != QDialog::Accepted) return;
    // The new settings count from here on, even when saving them fails; the failure is only
    // logged.
    Tel = frm.Settings();
    const QString error = SaveTelefonSettings ? SaveTelefonSettings(Tel) : QString();
    if (!error.isEmpty())
        if (TMainHost* h = TMainHost::instance()) h->LogMsg(error, 0, int(clLogError));
}

}  // namespace vorak
