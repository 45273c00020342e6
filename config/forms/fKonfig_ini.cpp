// The configuration dialog's transfer between the configuration text and its fields: the
// rules are in config/konfig_ini.*; here the window's fields are found by their object names.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <memory>
#include <vector>

#include "config/forms/fKonfig.h"
#include "config/konfig_ini.h"
#include "ui/forms/components.h"

namespace vorak {

namespace {

// Lives as a child of the dialog, so that the language mark lasts from one transfer to the next.
class TKonfigFormFields final : public QObject, public TKonfigIniFields {
public:
    explicit TKonfigFormFields(TfrmKonfig* form) : QObject(form), form_(form) {
        // fieldsOf looks up this same name among the dialog's direct children. If the two literals
        // differed, each transfer would make a new object and kept_ would start at false again.
        setObjectName(QStringLiteral("KonfigIniFields"));
        // only a click of the user clears the mark, never a choice set by code
        if (auto* group = form->findChild<TRadioGroup*>(QStringLiteral("rgrpLanguage"))) {
            // The group serves only as a listener: idClicked follows a button's clicked signal,
            // which setChecked does not raise. It is a child of this object and goes with it.
            auto* clicks = new QButtonGroup(this);
            int id = 0;
            for (QAbstractButton* b : group->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
                clicks->addButton(b, id++);
            connect(clicks, &QButtonGroup::idClicked, this, [this](int) { kept_ = false; });
        }
    }

    // Any widget type counts here, so a name can exist and still get the empty answer from Text,
    // Index or Checked when its type is not one they look for.
    bool HasField(const QString& f) const override { return form_->findChild<QWidget*>(f) != nullptr; }

    QString Text(const QString& f) const override {
        if (auto* e = form_->findChild<QLineEdit*>(f)) return e->text();
        if (auto* c = form_->findChild<QComboBox*>(f)) return c->currentText();
        return {};
    }
    // Signals stay blocked while the value is set, so slots connected to the field do not take a
    // transfer for user input. An unknown name is ignored.
    void SetText(const QString& f, const QString& t) override {
        if (auto* e = form_->findChild<QLineEdit*>(f)) {
            const QSignalBlocker block(e);
            e->setText(t);
        } else if (auto* c = form_->findChild<QComboBox*>(f)) {
            const QSignalBlocker block(c);
            c->setCurrentText(t);
        }
    }
    // -1 stands both for no selection and for a name that is neither a radio group nor a combo
    // box.
    int Index(const QString& f) const override {
        if (auto* r = form_->findChild<TRadioGroup*>(f)) return r->ItemIndex();
        if (auto* c = form_->findChild<QComboBox*>(f)) return c->currentIndex();
        return -1;
    }
    void SetIndex(const QString& f, int i) override {
        if (auto* r = form_->findChild<TRadioGroup*>(f)) {
            // The radio buttons emit their own signals, so blocking the group alone would not
            // silence them. The blockers live in the vector until the end of this branch, after
            // setItemIndex has run.
            std::vector<std::unique_ptr<QSignalBlocker>> blocks;
            for (QAbstractButton* b : r->findChildren<QAbstractButton*>()) blocks.push_back(std::make_unique<QSignalBlocker>(b));
            r->setItemIndex(i);
        } else if (auto* c = form_->findChild<QComboBox*>(f)) {
            const QSignalBlocker block(c);
            c->setCurrentIndex(i);
        }
    }
    int Count(const QString& f) const override {
        if (auto* r = form_->findChild<TRadioGroup*>(f)) return r->itemCount();
        if (auto* c = form_->findChild<QComboBox*>(f)) return c->count();
        return 0;
    }
    // A missing check box reads as unchecked.
    bool Checked(const QString& f) const override {
        auto* c = form_->findChild<QCheckBox*>(f);
        return c && c->isChecked();
    }
    void SetChecked(const QString& f, bool on) override {
        if (auto* c = form_->findChild<QCheckBox*>(f)) {
            const QSignalBlocker block(c);
            c->setChecked(on);
        }
    }

    bool MainWindowExists() const override { return TfrmKonfig::MainWindowExists(); }
    bool DBConnected() const override { return TfrmKonfig::MainDBConnected(); }
    bool GlobalShown() const override { return form_->tabGlobal && form_->tabGlobal->TabVisible(); }
    int ReadRows() override { return form_->ReadSettingsRows(); }
    void WriteRows() override { form_->WriteSettingsRows(); }
    void ProtocolChanged() override { form_->cboProtocolChange(); }
    bool LanguageKept() const override { return kept_; }
    void SetLanguageKept(bool kept) override { kept_ = kept; }

private:
    // Borrowed: the form is also the QObject parent, so it deletes this object and outlives it.
    TfrmKonfig* form_;
    bool kept_ = false;
};

// The first transfer creates the object and later ones find it again. ReadIni and WriteIni both
// come through here and so share one kept_ mark.
TKonfigFormFields& fieldsOf(TfrmKonfig* form) {
    QObject* o = form->findChild<QObject*>(QStringLiteral("KonfigIniFields"), Qt::FindDirectChildrenOnly);
    // The class has no Q_OBJECT macro, so dynamic_cast has to tell the type. It also turns a null
    // result of the search into null.
    if (auto* f = dynamic_cast<TKonfigFormFields*>(o)) return *f;
    return *new TKonfigFormFields(form);
}

}  // namespace

void TfrmKonfig::ReadIni(const QString& text, TKonfigRows rows) { ReadKonfigIni(fieldsOf(this), text, rows); }

void TfrmKonfig::WriteIni(QString& text, TKonfigRows rows) { WriteKonfigIni(fieldsOf(this), text, rows); }

}  // namespace vorak
