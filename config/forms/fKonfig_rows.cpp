// The settings rows of table param that the configuration dialog shows on its pages
// "Globale Params", "Webabfrage" and the proxy fields of "Extras". The rules are in
// config/konfig_rows.*; here the window's fields are found by their object names.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>

#include "config/forms/fKonfig.h"
#include "config/konfig_rows.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "foundation/uErrMessages.h"
#include "ui/forms/components.h"

namespace vorak {

namespace {

// Has no state of its own beyond the form pointer, so one is made on the stack for each read or
// write of the rows.
class TKonfigDialogRowFields final : public TKonfigRowFields {
public:
    explicit TKonfigDialogRowFields(TfrmKonfig* form) : form_(form) {}

    QString Text(const QString& f) const override {
        if (auto* e = form_->findChild<QLineEdit*>(f)) return e->text();
        if (auto* m = form_->findChild<QPlainTextEdit*>(f)) return m->toPlainText();
        if (auto* c = form_->findChild<QComboBox*>(f)) return c->currentText();
        return {};
    }
    // Combo boxes have no branch here, so their names are ignored; they are set through
    // SelectListed or SelectAddress, which choose among existing entries.
    void SetText(const QString& f, const QString& t) override {
        if (auto* e = form_->findChild<QLineEdit*>(f)) {
            const QSignalBlocker block(e);
            e->setText(t);
        } else if (auto* m = form_->findChild<QPlainTextEdit*>(f)) {
            const QSignalBlocker block(m);
            m->setPlainText(t);
        }
    }
    int Index(const QString& f) const override {
        auto* c = form_->findChild<QComboBox*>(f);
        return c ? c->currentIndex() : -1;
    }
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
    // Selects only a text that is already in the list. Without a match the present selection stays
    // and false tells the caller so.
    bool SelectListed(const QString& f, const QString& text) override {
        auto* c = form_->findChild<QComboBox*>(f);
        if (!c) return false;
        const int i = c->findText(text, Qt::MatchExactly);
        if (i < 0) return false;
        const QSignalBlocker block(c);
        c->setCurrentIndex(i);
        return true;
    }
    // SelectAddress searches the item data of this list, so the list has to be filled before an
    // address is selected.
    void FillSuppliers(const QString& f) override {
        form_->Fillcbo(QStringLiteral("adr"), form_->findChild<QComboBox*>(f), QStringLiteral("Lieferant=1"));
    }
    void SelectAddress(const QString& f, int id) override {
        auto* c = form_->findChild<QComboBox*>(f);
        if (!c) return;
        // The id is kept in the property even when the list has no such entry. With id 7 missing,
        // Tag is 7, findData gives -1, the selection is cleared and SelectedAddress returns -1.
        c->setProperty("Tag", id);
        const QSignalBlocker block(c);
        c->setCurrentIndex(c->findData(id));
    }
    int SelectedAddress(const QString& f) const override {
        auto* c = form_->findChild<QComboBox*>(f);
        if (!c || c->currentIndex() < 0) return -1;
        // toInt gives 0 on failure too, so only ok separates a stored id of 0 from an entry
        // without a number. The latter is answered with -1, like no selection.
        bool ok = false;
        const int id = c->currentData().toInt(&ok);
        return ok ? id : -1;
    }

private:
    TfrmKonfig* form_;
};

// The shared gate of reading and writing. The pointer is tested first because the next condition
// uses it.
bool rowsShown(const TfrmKonfig& form) {
    return form.tabGlobal && form.tabGlobal->TabVisible() && TfrmKonfig::MainWindowExists() &&
           TfrmKonfig::MainDBConnected();
}

}  // namespace

// Gives 0 without touching the database when the page is hidden or there is no main window or
// connection; otherwise the result of ReadKonfigRows. The form's own query qry does the work.
int TfrmKonfig::ReadSettingsRows() {
    TraceScope trace(QStringLiteral("TfrmKonfig.ReadSettingsRows"));
    if (!rowsShown(*this)) return 0;
    TKonfigDialogRowFields fields(this);
    return ReadKonfigRows(fields, *qry, DB());
}

void TfrmKonfig::WriteSettingsRows() {
    TraceScope trace(QStringLiteral("TfrmKonfig.WriteSettingsRows"));
    // The same gate as for reading: while it is closed, ReadSettingsRows does not fill the fields,
    // so their contents must not reach the table either.
    if (!rowsShown(*this)) return;
    TKonfigDialogRowFields fields(this);
    // The login name comes from the environment and is an empty string when USER is not set.
    WriteKonfigRows(fields, *qry, DB(), qEnvironmentVariable("USER"));
}

}  // namespace vorak
